// The table's automated players in the lobby as the phone knows them: the
// table's "LobbyBots" list (place, name, level of each), the levels the first
// person at the table may add ("AddBot"), and a refusal ("BotRefused"). The
// host is the first registered player who is not one of the bots: every place
// before his holds a bot.

import { parseInteger } from './protocol.js';

export const BOT_LEVELS = ['лёгкий', 'средний', 'сильный'];

// "3|Бот 1|сильный|4|Бот 2|лёгкий" -> [{id, name, level}]; a malformed triple is left out.
export function parseLobbyBots(value) {
  const parts = value === '' ? [] : String(value).split('|');
  const bots = [];
  for (let k = 0; k + 2 < parts.length; k += 3) {
    const id = parseInteger(parts[k]);
    if (id >= 1 && id <= 6 && BOT_LEVELS.includes(parts[k + 2]))
      bots.push({ id, name: parts[k + 1], level: parts[k + 2] });
  }
  return bots;
}

// Whether player `me` is the lobby's host, by the bots' places.
export function isHost(me, bots) {
  if (!(me >= 1)) return false;
  for (let k = 1; k < me; k++) if (!bots.some((b) => b.id === k)) return false;
  return !bots.some((b) => b.id === me);
}
