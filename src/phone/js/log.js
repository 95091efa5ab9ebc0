// The story of the game on the phone: the log of events ("Журнал") built
// from the table's "Sobytie" messages, and the results of a finished game
// ("Itogi…"). Plain data in, plain texts out: the page renders them as text.
// What the page keeps of it over a reload is bounded (LOG_LIMIT entries).

import { parseInteger } from './protocol.js';

export const LOG_LIMIT = 200;
export const LOG_STARTS_HERE = 'Журнал ведётся с этого момента';

const money = (n) => `${n}$`;
const quoted = (s) => `«${s}»`;

function building(level) {
  return level >= 5 ? 'отель' : `дом (${level}-й)`;
}

const PRISON_WAYS = {
  Dubl: 'по дублю',
  Shtraf: 'за 50$',
  Karta: 'по карточке',
  Srok: 'после трёх попыток',
};

function items(list, paid) {
  const parts = [];
  if (paid > 0) parts.push(money(paid));
  for (const item of list.split(';')) if (item) parts.push(item);
  return parts.length ? parts.join(', ') : 'ничего';
}

// The text of one event (its kind and fields) and the players it concerns.
// `name(id)` gives a player's name. Unknown kinds give null.
export function eventText(kind, f, name) {
  const n = (i) => parseInteger(f[i] ?? '') ?? 0;
  const t = (i) => f[i] ?? '';
  const who = name(n(0));
  switch (kind) {
    case 'Brosok':
      return n(3) < 0
        ? { text: `${who}: бросок ${n(1)} и ${n(2)} в тюрьме — без дубля`, ids: [n(0)] }
        : { text: `${who}: бросок ${n(1)} и ${n(2)} — на поле ${quoted(t(4))}`, ids: [n(0)] };
    case 'Start':
      return { text: `${who} проходит «Старт»: +${money(n(1))}`, ids: [n(0)] };
    case 'Pokupka':
      return { text: `${who} покупает ${quoted(t(3))} за ${money(n(2))}`, ids: [n(0)] };
    case 'Renta':
      return { text: `${who} платит ренту ${money(n(2))} игроку ${name(n(1))} за ${quoted(t(4))}`, ids: [n(0), n(1)] };
    case 'Nalog':
      return { text: `${who} платит налог ${money(n(1))}`, ids: [n(0)] };
    case 'Karta':
      return { text: `${who} тянет карточку «${n(1) > 16 ? 'Шанс' : 'Казна'}»: ${t(2)}`, ids: [n(0)] };
    case 'Tyurma':
      return { text: `${who} отправляется в тюрьму`, ids: [n(0)] };
    case 'IzTyurmy':
      return { text: `${who} выходит из тюрьмы ${PRISON_WAYS[t(1)] ?? ''}`.trim(), ids: [n(0)] };
    case 'Dom':
      return { text: `${who} строит ${building(n(2))} на ${quoted(t(4))} за ${money(n(3))}`, ids: [n(0)] };
    case 'ProdazhaDoma':
      return { text: `${who} продаёт ${building(n(2))} на ${quoted(t(4))}: +${money(n(3))}`, ids: [n(0)] };
    case 'Zalog':
      return { text: `${who} закладывает ${quoted(t(3))}: +${money(n(2))}`, ids: [n(0)] };
    case 'Vykup':
      return { text: `${who} выкупает ${quoted(t(3))} из залога за ${money(n(2))}`, ids: [n(0)] };
    case 'ProdazhaBanku':
      return { text: `${who} продаёт банку ${quoted(t(3))}: +${money(n(2))}`, ids: [n(0)] };
    case 'Auktion':
      return { text: `Аукцион: ${quoted(t(2))}${n(0) ? ` (выставляет ${who})` : ''}`, ids: n(0) ? [n(0)] : [] };
    case 'AuktionPobeda':
      return { text: `${who} выигрывает аукцион: ${quoted(t(3))} за ${money(n(2))}`, ids: [n(0)] };
    case 'AuktionBezPobeditelya':
      return { text: `Аукцион ${quoted(t(1))} закрыт без победителя`, ids: [] };
    case 'Obmen': {
      const paid = n(2);
      return {
        text: `Обмен: ${who} отдаёт ${items(t(5), paid)}; ${name(n(1))} отдаёт ${items(t(6), -paid)}`,
        ids: [n(0), n(1)],
      };
    }
    case 'Dolg':
      return { text: `${who}: долг ${money(n(2))} ${n(1) ? `игроку ${name(n(1))}` : 'банку'}`, ids: [n(0), n(1)] };
    case 'DolgOplachen':
      return { text: `${who} гасит долг ${money(n(2))} ${n(1) ? `игроку ${name(n(1))}` : 'банку'}`, ids: [n(0), n(1)] };
    case 'Bankrot':
      return { text: `${who} — банкрот`, ids: [n(0)] };
    case 'Pobeda':
      return { text: `${who} побеждает в игре!`, ids: [n(0)] };
    case 'Sohranenie':
      return { text: `Игра сохранена: ${quoted(t(0))}`, ids: [] };
    case 'Zagruzka':
      return { text: `Загружена игра ${quoted(t(0))}`, ids: [] };
    default:
      return null;
  }
}

function freshResults() {
  return { players: new Map(), awards: [] };
}

export class GameLog {
  // kept: what saved() gave before a reload (anything malformed is dropped).
  constructor(kept) {
    const ok = kept && Array.isArray(kept.entries) &&
      kept.entries.every((e) => e && typeof e.text === 'string' && Array.isArray(e.ids) && e.ids.every(Number.isInteger));
    this.entries = ok ? kept.entries.slice(0, LOG_LIMIT).map((e) => ({ text: e.text, ids: [...e.ids] })) : [];
    this.names = new Map();
    if (kept && kept.names && typeof kept.names === 'object')
      for (const [id, name] of Object.entries(kept.names))
        if (typeof name === 'string' && parseInteger(id)) this.names.set(parseInteger(id), name);
    this.results = freshResults();
  }

  name(id) {
    if (!id) return 'Банк';
    return this.names.get(id) ?? `Игрок ${id}`;
  }

  // The entries newest first, each marked when it concerns player `me`.
  view(me) {
    return this.entries.map((e) => ({ text: e.text, mine: me > 0 && e.ids.includes(me) }));
  }

  saved() {
    return { entries: this.entries.map((e) => ({ text: e.text, ids: e.ids })), names: Object.fromEntries(this.names) };
  }

  add(text, ids) {
    this.entries.unshift({ text, ids });
    if (this.entries.length > LOG_LIMIT) this.entries.length = LOG_LIMIT;
  }

  receive(title, value) {
    const bar = title.indexOf('|');
    const word = bar < 0 ? title : title.slice(0, bar);
    const addressed = parseInteger(bar < 0 ? '' : title.slice(bar + 1));
    switch (word) {
      case 'StartGame':
        this.entries = [];
        this.results = freshResults();
        return;
      case 'NewGame':
        this.results = freshResults();
        return;
      case 'AddObmenPlayer': {
        const cut = value.lastIndexOf('|');
        if (addressed) this.names.set(addressed, cut < 0 ? value : value.slice(0, cut));
        return;
      }
      case 'PlayerName':
        if (addressed && value) this.names.set(addressed, value);
        return;
      case 'StandIn':
        // The table's automated player plays for an absent player ("1"), or no longer.
        if (addressed)
          this.add(value === '1'
            ? `За игрока ${this.name(addressed)} играет бот`
            : `За игрока ${this.name(addressed)} больше не играет бот`, [addressed]);
        return;
      case 'idChoise':
        // A state push after the page lost what it kept: the log starts from here.
        if (this.entries.length === 0) this.add(LOG_STARTS_HERE, []);
        return;
      case 'Sobytie': {
        const fields = value.split('|');
        const kind = fields.shift();
        const e = eventText(kind, fields, (id) => this.name(id));
        if (e) this.add(e.text, e.ids.filter((id) => id > 0));
        if (kind === 'Zagruzka') this.results = freshResults();
        return;
      }
      case 'Itogi': {
        const v = value.split('|').map((x) => parseInteger(x) ?? 0);
        if (!addressed || v.length < 9) return;
        const [place, worth, rentIn, rentOut, purchases, buildings, auctions, trades, prisonTurns] = v;
        const p = this.results.players.get(addressed) ?? { worthByRound: [] };
        Object.assign(p, { id: addressed, place, worth, rentIn, rentOut, purchases, buildings, auctions, trades, prisonTurns });
        this.results.players.set(addressed, p);
        return;
      }
      case 'ItogiGrafik': {
        if (!addressed) return;
        const p = this.results.players.get(addressed) ?? { id: addressed, place: 0, worthByRound: [] };
        p.worthByRound = value.split(',').filter((x) => x !== '').map((x) => parseInteger(x) ?? 0);
        this.results.players.set(addressed, p);
        return;
      }
      case 'ItogiNagrada': {
        const [id, title, figure] = value.split('|');
        const who = parseInteger(id ?? '');
        if (who && title) this.results.awards.push({ id: who, title, figure: figure ?? '' });
        return;
      }
      default:
    }
  }

  // The results of the finished game: ranking (best first, with names) and awards; null
  // when the table sent none.
  finalResults() {
    const players = [...this.results.players.values()].filter((p) => p.place > 0).sort((a, b) => a.place - b.place);
    if (players.length === 0) return null;
    return {
      ranking: players.map((p) => ({ ...p, name: this.name(p.id) })),
      awards: this.results.awards.map((a) => ({ ...a, name: this.name(a.id) })),
    };
  }
}
