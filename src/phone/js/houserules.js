// The house rules as the phone knows them: the table's "HouseRules" value
// parsed into the rules in their order, each with its Russian name and
// one-line explanation, the bounds the table checks, and what is left of a
// limited game ("GameLimit") and the jackpot ("Jackpot"). Only the first
// player's phone may change a rule, only in the lobby; the table checks again
// and answers a refusal with "HouseRuleRefused".

import { parseInteger } from './protocol.js';

export const EDITOR_ID = 1;

export const RULES = [
  { key: 'StartMoney', name: 'Стартовые деньги', kind: 'number', min: 1, max: 100000, plain: '1500',
    about: 'Сколько денег у каждого игрока в начале игры.' },
  { key: 'Salary', name: 'Зарплата за круг', kind: 'number', min: 0, max: 10000, plain: '200',
    about: 'Сколько получает игрок, проходя поле «Старт».' },
  { key: 'FreeParkingJackpot', name: 'Джекпот на стоянке', kind: 'switch', plain: '0',
    about: 'Налоги и штрафы копятся на «Бесплатной стоянке»; вставший на неё забирает всё.' },
  { key: 'AuctionDeclined', name: 'Аукцион при отказе от покупки', kind: 'switch', plain: '0',
    about: 'Улица, от покупки которой отказались, всегда идёт на аукцион.' },
  { key: 'BankruptcyToCreditor', name: 'Имущество банкрота — кредитору', kind: 'switch', plain: '0',
    about: 'Деньги и имущество банкрота достаются его кредитору.' },
  { key: 'GameRounds', name: 'Кругов в игре', kind: 'number', min: 0, max: 1000, plain: '0',
    about: 'Игра кончается после стольких кругов (0 — без предела).' },
  { key: 'GameMinutes', name: 'Длительность игры, минут', kind: 'number', min: 0, max: 1440, plain: '0',
    about: 'Игра кончается после стольких минут, круг доигрывается (0 — без предела).' },
  { key: 'GameUntil', name: 'Конец игры в', kind: 'time', plain: '0',
    about: 'Игра кончается в это время (ЧЧ:ММ), круг доигрывается (0 — без предела).' },
];

export function freshHouse() {
  return {
    values: Object.fromEntries(RULES.map((r) => [r.key, r.plain])),
    known: false, // the table has told the rules
    refused: '', // the table's reason for the last refusal
    limit: null, // {kind: 'rounds'|'minutes', left}
    jackpot: null, // the pot, with the jackpot rule
    winner: 0, // the game ended on its limit: who won
    autosave: '', // the slot of the last evening, offered to the first phone of a table started anew
  };
}

// The value of "HouseRules": key=value parts joined by "|". Unknown keys and bad parts are
// left out; a missing rule keeps its plain value.
export function parseRules(text) {
  const values = Object.fromEntries(RULES.map((r) => [r.key, r.plain]));
  for (const part of String(text).split('|')) {
    const eq = part.indexOf('=');
    if (eq <= 0) continue;
    const key = part.slice(0, eq);
    const rule = RULES.find((r) => r.key === key);
    if (rule && checkValue(rule, part.slice(eq + 1)) === null) values[key] = part.slice(eq + 1);
  }
  return values;
}

// Why `value` is no good for `rule` (Russian), or null when the table would take it.
export function checkValue(rule, value) {
  const text = String(value).trim();
  if (rule.kind === 'switch')
    return text === '-1' || text === '0' ? null : `${rule.name}: нужно «вкл.» или «выкл.»`;
  if (rule.kind === 'time')
    return text === '0' || /^([01]?\d|2[0-3]):[0-5]\d$/.test(text) ? null : `${rule.name}: нужно время ЧЧ:ММ (например 22:30) или 0`;
  const n = parseInteger(text);
  if (n === null || n < rule.min || n > rule.max)
    return `${rule.name}: нужно целое число от ${rule.min} до ${rule.max}`;
  return null;
}

// What one rule reads like in the list.
export function valueText(rule, value) {
  if (rule.kind === 'switch') return value === '0' ? 'выкл.' : 'вкл.';
  if (rule.key.startsWith('Game') && value === '0') return 'без предела';
  return rule.key === 'StartMoney' || rule.key === 'Salary' ? `${value}$` : value;
}

export function isPlain(values) {
  return RULES.every((r) => values[r.key] === r.plain);
}

// A table message about the house rules; false when `word` is none of them.
export function receiveHouse(house, word, value) {
  switch (word) {
    case 'HouseRules':
      house.values = parseRules(value);
      house.known = true;
      house.refused = '';
      return true;
    case 'HouseRuleRefused':
      house.refused = String(value);
      return true;
    case 'GameLimit': {
      const [kind, left] = String(value).split('|');
      const n = parseInteger(left ?? '');
      house.limit = (kind === 'rounds' || kind === 'minutes') && n !== null && n >= 0 ? { kind, left: n } : null;
      return true;
    }
    case 'Jackpot': {
      const n = parseInteger(value);
      house.jackpot = n !== null && n >= 0 ? n : null;
      return true;
    }
    default:
      return false;
  }
}

export function limitText(limit) {
  if (!limit) return '';
  if (limit.kind === 'rounds') return limit.left > 0 ? `Осталось кругов: ${limit.left}` : 'Последний круг';
  return limit.left > 0 ? `До конца игры: ${limit.left} мин` : 'Время вышло: последний круг';
}
