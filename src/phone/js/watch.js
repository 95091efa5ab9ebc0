// The onlooker's picture of the game: every player's balance, holdings (with
// the colour groups a player holds whole), prison and stand-in, whose turn it
// is, the running auction and trade, and the log. It is built from the
// table's watch push (the answer to "Smotret", docs/protocol.md) and from the
// broadcasts every controller hears. Plain data in, plain data out: no
// browser needed.

import { parseInteger, parsePosition } from './protocol.js';
import { GameLog, LOG_STARTS_HERE } from './log.js';

export const START_MONEY = 1500;
export const STAND_IN_NOW = 'за игрока играет бот';
export const STAND_IN_WAS = 'за игрока играл бот';

// The mark of a player the table's stand-in plays for, or played for; null for none.
export function standInMark(p) {
  if (p.standIn) return STAND_IN_NOW;
  return p.wasStandIn ? STAND_IN_WAS : null;
}

function freshPlayer(id) {
  return { id, name: `Игрок ${id}`, inGame: true, figure: -1, money: START_MONEY, prison: false, standIn: false, wasStandIn: false };
}

export class WatchModel {
  constructor() {
    this.log = new GameLog(null);
    // Set when the table's picture must be asked for again (a game starts, a load): the
    // page sends "Smotret" and clears it.
    this.wantsPush = false;
    // The players listed ("AddObmenPlayer") since the last start: the next game's.
    this.listed = new Set();
    this.reset(false);
  }

  reset(running) {
    this.running = running;
    this.over = false;
    this.players = new Map(); // id -> player
    this.board = new Map(); // field -> position (parsePosition's fields, owner included)
    this.active = 0;
    this.auction = null; // {lot, bids: [{name, bid}]}
    this.trade = null; // {asking, asked, open}
  }

  player(id) {
    if (!this.players.has(id)) this.players.set(id, freshPlayer(id));
    return this.players.get(id);
  }

  receive(title, value) {
    const t = String(title);
    const v = value == null ? '' : String(value);
    this.log.receive(t, v);
    this.handle(t, v);
  }

  setOwner(pole, owner, name = '') {
    const p = this.board.get(pole) ?? { pole, name, kind: '', kvartal: 0, streetCount: 0, level: 0, inZalog: false };
    this.board.set(pole, { ...p, owner });
  }

  handle(title, value) {
    const bar = title.indexOf('|');
    const word = bar < 0 ? title : title.slice(0, bar);
    const k = parseInteger(bar < 0 ? '' : title.slice(bar + 1));
    const valueId = parseInteger(value);
    const addressed = k !== null && k >= 1 && k <= 6;
    switch (word) {
      case 'Smotret':
        // The watch push begins: the picture as the table holds it follows.
        this.reset(value === '1');
        if (this.running && this.log.entries.length === 0) this.log.add(LOG_STARTS_HERE, []);
        return;
      case 'StartGame': {
        // The players of the game were named just before it ("AddObmenPlayer"); the rest
        // starts afresh.
        const named = [...this.players.values()].filter((p) => this.listed.has(p.id))
          .map((p) => ({ id: p.id, name: p.name, inGame: p.inGame, figure: p.figure }));
        this.listed.clear();
        this.reset(true);
        for (const p of named) Object.assign(this.player(p.id), p);
        this.wantsPush = true;
        return;
      }
      case 'NewGame':
        this.listed.clear();
        this.reset(false);
        this.wantsPush = true;
        return;
      case 'MenuVisible':
        // The winner screen has closed: the game is over.
        if (value === 'true' && this.running) this.over = true;
        return;
      case 'HouseGameOver':
        this.over = true;
        return;
      case 'AddObmenPlayer': {
        if (!addressed) return;
        const cut = value.lastIndexOf('|');
        const flag = cut < 0 ? '-1' : value.slice(cut + 1);
        this.listed.add(k);
        Object.assign(this.player(k), { name: cut < 0 ? value : value.slice(0, cut), inGame: flag !== 'False' && flag !== '0' });
        return;
      }
      case 'PlayerName':
        if (addressed && value) this.player(k).name = value;
        return;
      case 'idChoise':
        // Another controller's state push: its balance comes whole, its holdings anew.
        if (!addressed) return;
        Object.assign(this.player(k), { money: START_MONEY, prison: false });
        for (const p of this.board.values()) if (p.owner === k) this.board.set(p.pole, { ...p, owner: 0 });
        return;
      case 'IconNumberReserved': {
        // A figure taken in the lobby ("old|new", counted from 1).
        const chosen = parseInteger(value.slice(value.indexOf('|') + 1));
        if (addressed && chosen > 0) this.player(k).figure = chosen - 1;
        return;
      }
      case 'PlayerFigure':
        if (addressed && valueId !== null) this.player(k).figure = valueId;
        return;
      case 'Money':
        if (addressed && valueId !== null) this.player(k).money += valueId;
        return;
      case 'InPrison':
        if (valueId >= 1 && valueId <= 6) this.player(valueId).prison = true;
        return;
      case 'OutPrison':
        if (valueId >= 1 && valueId <= 6) this.player(valueId).prison = false;
        return;
      case 'Active':
        if (valueId >= 1 && valueId <= 6) this.active = valueId;
        return;
      case 'StandIn':
        if (!addressed) return;
        // "0" comes only for a stand-in that played: he was played for.
        this.player(k).standIn = value === '1';
        this.player(k).wasStandIn = true;
        return;
      case 'AddLot':
      case 'NedvijObmen': {
        const p = parsePosition(value);
        if (p && addressed) this.board.set(p.pole, { ...p, owner: k });
        return;
      }
      case 'NedvijBuy': {
        // The position offered: what the board knows of it until it is bought.
        const p = parsePosition(value);
        if (p && !(this.board.get(p.pole)?.owner > 0)) this.board.set(p.pole, { ...p, owner: 0 });
        return;
      }
      case 'DeleteLotAuk':
        if (valueId !== null && this.board.get(valueId)?.owner === k) this.setOwner(valueId, 0);
        return;
      case 'StartAuktion':
        if (this.auction && this.auction.lot === value) return; // once per bidder: the same auction
        this.auction = { lot: value, bids: [] };
        return;
      case 'ChatStavka': {
        const cut = value.lastIndexOf('|');
        const bid = parseInteger(value.slice(cut + 1));
        if (!this.auction || cut < 0 || bid === null) return;
        const name = value.slice(0, cut);
        const entry = this.auction.bids.find((b) => b.name === name);
        if (entry) entry.bid = bid;
        else this.auction.bids.push({ name, bid });
        return;
      }
      case 'EndAuktion':
        this.auction = null;
        return;
      case 'ObmenTo':
        if (addressed && valueId >= 1 && valueId <= 6) this.trade = { asking: valueId, asked: k, open: false };
        return;
      case 'ObmenOk':
        if (this.trade && this.trade.asked === k) {
          if (value === '1') this.trade.open = true;
          else this.trade = null;
        }
        return;
      case 'ObmenPlayerExit':
      case 'AllCancelObmen':
        this.trade = null;
        return;
      case 'Sobytie':
        this.event(value.split('|'));
        return;
      default:
    }
  }

  // The events that change what the board shows and that no other message tells.
  event([kind, ...f]) {
    const n = (i) => parseInteger(f[i] ?? '') ?? 0;
    const at = (i) => this.board.get(n(i));
    switch (kind) {
      case 'Pokupka':
        this.setOwner(n(1), n(0), f[3] ?? '');
        if (at(1)) at(1).level = 0;
        return;
      case 'ProdazhaBanku':
        this.setOwner(n(1), 0, f[3] ?? '');
        Object.assign(at(1), { level: 0, inZalog: false });
        return;
      case 'Dom':
        if (at(1)) at(1).level = n(2);
        return;
      case 'ProdazhaDoma':
        if (at(1)) at(1).level = Math.max(0, n(2) - 1);
        return;
      case 'Zalog':
      case 'Vykup':
        if (at(1)) at(1).inZalog = kind === 'Zalog';
        return;
      case 'Tyurma':
        if (n(0)) this.player(n(0)).prison = true;
        return;
      case 'IzTyurmy':
        if (n(0)) this.player(n(0)).prison = false;
        return;
      case 'Bankrot':
        if (n(0)) Object.assign(this.player(n(0)), { inGame: false, standIn: false });
        return;
      case 'Pobeda':
        this.over = true;
        return;
      case 'Zagruzka':
        // A saved game was loaded: everything may have changed.
        this.wantsPush = true;
        return;
      default:
    }
  }

  // Whether `owner` holds every position of the colour group of position `p`.
  groupWhole(p) {
    if (!p.kvartal || !p.streetCount) return false;
    let held = 0;
    for (const q of this.board.values()) if (q.kvartal === p.kvartal && q.owner === p.owner) held += 1;
    return held >= p.streetCount;
  }

  // Every player in id order with his holdings, grouped by colour as the board orders them.
  view() {
    return [...this.players.values()].sort((a, b) => a.id - b.id).map((pl) => ({
      ...pl,
      onTurn: this.running && pl.id === this.active,
      holdings: [...this.board.values()]
        .filter((p) => p.owner === pl.id)
        .sort((a, b) => a.kvartal - b.kvartal || a.pole - b.pole)
        .map((p) => ({ ...p, whole: this.groupWhole(p) })),
    }));
  }

  name(id) {
    return this.players.get(id)?.name ?? `Игрок ${id}`;
  }
}
