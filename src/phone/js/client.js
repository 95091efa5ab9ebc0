// The controller's client state: what its player knows, built from the
// table's messages, and the player's decisions as the messages they send.
// A decision checks the rules the table leaves to the controller (rules.js)
// and keeps the state the table does not report back (a purchase, a
// building, a mortgage, a card used). No browser needed: `send` is given.

import { parseInteger, parsePosition, parseOfferList, encodeOffer, validManagerId } from './protocol.js';
import * as rules from './rules.js';
import { GameLog } from './log.js';
import { EDITOR_ID, RULES, checkValue, freshHouse, receiveHouse } from './houserules.js';
import { BOT_LEVELS, isHost, parseLobbyBots } from './lobbybots.js';

export const START_MONEY = 1500;
export const FIGURES = 12;
// How long after its id a new player waits for the list of taken figures.
export const FIGURE_WAIT_MS = 300;
export const FIGURE_TAKEN = 'Эта фигура уже занята — выберите другую';

function freshGame() {
  return {
    money: START_MONEY,
    prison: false,
    cards: 0,
    props: new Map(),
    active: 0,
    mine: false, // my turn
    canThrow: false,
    mayEnd: false, // the table has said the turn's steps are done
    // The table said the throw under way was no double ("BrosokOk"), or it was a throw
    // from prison, after which none follows: a declined purchase offer then ends the steps.
    noDouble: false,
    buyOffer: null, // position I stand on and may buy
    declinedToAuction: false,
    renta: false, // throw for a utility rent
    cardChoice: false, // card 15: pay 10 or draw a chance card
    debts: [], // {creditor, sum}
    waiting: false,
    auction: null, // {lot, canBid, bids: [{name, bid}], highest, myBid, hasBid, lastBid}
    trade: null, // {partner, stage: 'asking'|'asked'|'open', money, items: Set, cards, sent, agreed}
  };
}

// What of an auction and a trade the page keeps over a reload, as plain data.
function keptAuction(a) {
  if (!a) return null;
  return { lot: a.lot, bids: a.bids.map((b) => ({ ...b })), highest: a.highest, myBid: a.myBid, hasBid: a.hasBid, lastBid: a.lastBid };
}
function keptTrade(t) {
  if (!t || t.stage !== 'open') return null;
  return { partner: t.partner, money: t.money, items: [...t.items], cards: t.cards, sent: t.sent, agreed: t.agreed };
}
// Stored dealings as they come back from local storage; anything malformed is dropped.
function keptDealings(d) {
  const a = d?.auction;
  const t = d?.trade;
  const int = Number.isInteger;
  const auction = a && typeof a.lot === 'string' && Array.isArray(a.bids) &&
    a.bids.every((b) => b && typeof b.name === 'string' && int(b.bid)) && int(a.highest)
    ? { lot: a.lot, bids: a.bids.map((b) => ({ name: b.name, bid: b.bid })), highest: a.highest,
      myBid: int(a.myBid) ? a.myBid : 0, hasBid: !!a.hasBid, lastBid: int(a.lastBid) ? a.lastBid : 0 }
    : null;
  const trade = t && int(t.partner) && int(t.money) && Array.isArray(t.items) && t.items.every(int) && int(t.cards)
    ? { partner: t.partner, money: t.money, items: [...t.items], cards: t.cards, sent: !!t.sent, agreed: !!t.agreed }
    : null;
  return { auction, trade };
}

export class Client {
  // identity: {game, connect} manager identifiers, plus what was kept of the
  // last session (id, name, icon, ready, inGame). send(title, value, stream?).
  constructor(identity, send, now = () => Date.now()) {
    this.send = send;
    this.now = now;
    this.identity = {
      game: identity.game,
      connect: identity.connect,
      id: identity.id ?? 0,
      name: identity.name ?? '',
      icon: identity.icon ?? 0,
      ready: !!identity.ready,
      inGame: !!identity.inGame,
    };
    // start: not registered; joining: AddPlayer sent; lobby; claim: a running game
    // lists absent players; game; out: bankrupt; over: the game has ended.
    this.phase = 'start';
    this.joinSentAt = 0;
    this.claimSentAt = 0;
    // The seat of a claim given up on: its state push, when it comes late, still seats us.
    this.lateClaim = 0;
    this.figureAt = 0;
    this.won = false;
    this.menuVisible = false;
    this.taken = new Map(); // figure (1..12) -> player id
    this.players = new Map(); // id -> {name, inGame}
    this.standIns = new Set(); // absent players the table's automated player plays for
    this.lobbyBots = []; // the table's automated players in the lobby: {id, name, level}
    this.botRefusal = '';
    this.claimable = new Map(); // id -> name
    this.menu = { open: false, saves: [], notice: '' };
    this.loading = null; // a load this page asked for: {name, inGame before it}, until answered
    this.notice = '';
    this.g = freshGame();
    this.house = freshHouse();
    // The running auction's bids and the trade of the last session (the table tells a
    // returning controller only that they run), taken back when the state push says so.
    this.kept = keptDealings(identity.dealings);
    // The game's log and, once it is over, its results.
    this.log = new GameLog(identity.log);
    this.listeners = new Set();
  }

  get id() {
    return this.identity.id;
  }

  subscribe(fn) {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }
  changed() {
    for (const fn of this.listeners) fn(this);
  }

  // What the page keeps in local storage, so a reload takes its seat back.
  saved() {
    const g = this.g;
    const now = this.phase === 'game' ? { auction: keptAuction(g.auction), trade: keptTrade(g.trade) } : {};
    return {
      ...this.identity,
      dealings: { auction: now.auction ?? this.kept.auction, trade: now.trade ?? this.kept.trade },
      log: this.log.saved(),
    };
  }

  say(text) {
    this.notice = text;
  }

  // ---------------------------------------------------------------- joining

  // Both channels are paired (again): take the seat back or register.
  connected() {
    const me = this.identity;
    if (me.id > 0 && me.inGame) {
      this.claim(me.id);
    } else {
      this.phase = 'start';
      if (me.name) this.join();
    }
    this.changed();
  }

  join(name = this.identity.name, icon = this.identity.icon) {
    this.identity.name = String(name).trim().slice(0, 24);
    this.identity.icon = icon;
    this.identity.id = 0;
    this.identity.inGame = false;
    // Every registration starts not ready: a phone back on a table started anew, or in a
    // new lobby, must not start a game nobody asked for.
    this.identity.ready = false;
    // The table lists the figures taken right after its answer; what was heard before may
    // be of a table that has gone since.
    this.taken.clear();
    this.phase = 'joining';
    this.joinSentAt = this.now();
    this.send('AddPlayer', this.identity.game);
    this.changed();
  }

  claim(id) {
    this.identity.id = id;
    this.identity.inGame = true;
    this.claimSentAt = this.now();
    this.send(`RequestId|${id}`, this.identity.game);
    this.changed();
  }

  // No answer to AddPlayer or RequestId in time: a full table, or a seat that is
  // no longer ours. Called by the page's timer.
  checkTimeouts(limitMs = 3000) {
    const t = this.now();
    if (this.figureAt && t - this.figureAt >= FIGURE_WAIT_MS) {
      this.claimFigure();
      this.changed();
    }
    if (this.phase === 'joining' && this.joinSentAt && t - this.joinSentAt > limitMs) {
      this.joinSentAt = 0;
      this.phase = 'full';
      this.changed();
    }
    if (this.claimSentAt && t - this.claimSentAt > limitMs) {
      // The seat is not ours (any more), or the table was started anew: ask the table
      // what is free. A confirmation that comes late still seats the player.
      this.lateClaim = this.giveUpClaim();
      this.join();
    }
  }

  // Forgets the seat an unanswered claim asked for, and the seats on offer; returns it.
  giveUpClaim() {
    const seat = this.identity.id;
    this.claimSentAt = 0;
    this.identity.inGame = false;
    this.identity.id = 0;
    this.claimable.clear();
    return seat;
  }

  // The lobby's host adds an automated player of a level, or removes one (the table checks).
  isBotHost() {
    return this.phase === 'lobby' && isHost(this.id, this.lobbyBots);
  }
  addBot(level) {
    if (!this.isBotHost() || !BOT_LEVELS.includes(level)) return false;
    this.botRefusal = '';
    this.send(`AddBot|${this.id}`, level);
    return true;
  }
  removeBot(id) {
    if (!this.isBotHost() || !this.lobbyBots.some((b) => b.id === id)) return false;
    this.botRefusal = '';
    this.send(`RemoveBot|${this.id}`, String(id));
    return true;
  }

  // The first player removes a lobby player who is not ready (the table checks both).
  kick(id) {
    if (this.phase !== 'lobby' || this.id !== 1 || !Number.isInteger(id) || id < 2 || id > 6) return false;
    this.send(`KickPlayer|${this.id}`, String(id));
    return true;
  }

  setName(name) {
    this.identity.name = String(name).trim().slice(0, 24);
    if (this.id > 0 && this.identity.name) this.send(`Name|${this.id}`, this.identity.name);
    this.changed();
  }

  figureFree(icon) {
    const holder = this.taken.get(icon);
    return holder === undefined || holder === this.id;
  }

  setIcon(icon) {
    if (!Number.isInteger(icon) || icon < 1 || icon > FIGURES || !this.figureFree(icon)) return false;
    this.identity.icon = icon;
    if (this.notice === FIGURE_TAKEN) this.notice = '';
    if (this.id > 0) this.send(`IconNumber|${this.id}`, String(icon));
    this.changed();
    return true;
  }

  setReady(ready) {
    if (this.id <= 0) return false;
    if (ready && (!this.identity.name || !this.identity.icon)) return false;
    this.identity.ready = ready;
    this.send(`${ready ? 'Ready' : 'NoReady'}|${this.id}`, '');
    this.changed();
    return true;
  }

  // ---------------------------------------------------------------- receiving

  receive(title, value) {
    this.log.receive(String(title), value == null ? '' : String(value));
    this.handle(String(title), value == null ? '' : String(value));
    this.changed();
  }

  handle(title, value) {
    if (this.lateClaim && title === `idChoise|${this.lateClaim}` && value === this.identity.name &&
      this.phase !== 'lobby' && !this.seated())
      this.identity.id = this.lateClaim;
    const me = this.id;
    const g = this.g;
    const bar = title.indexOf('|');
    const word = bar < 0 ? title : title.slice(0, bar);
    const rest = bar < 0 ? '' : title.slice(bar + 1);
    const addressed = parseInteger(rest);
    const forMe = me > 0 && addressed === me;
    const valueIsMe = me > 0 && parseInteger(value) === me;

    if (title === this.identity.game) return this.registered(value);
    if (this.houseMessage(word, value, forMe)) return;
    switch (word) {
      case 'LobbyBots':
        this.lobbyBots = parseLobbyBots(value);
        return;
      case 'BotRefused':
        if (forMe) this.botRefusal = value;
        return;
      case 'StandIn':
        // The table's automated player plays for absent player `addressed` (1), or no longer.
        if (addressed >= 1 && addressed <= 6) {
          if (value === '1') this.standIns.add(addressed);
          else this.standIns.delete(addressed);
        }
        return;
      case 'MenuVisible':
        this.menuVisible = value === 'true';
        if (value === 'true' && this.claimSentAt) {
          // Back on the link with a claim the table has not answered, and its lobby is
          // open: the table was started anew and our game is gone, so register again.
          this.giveUpClaim();
          if (this.identity.name) this.join();
          else this.phase = 'start';
          return;
        }
        if (value === 'true' && (this.phase === 'game' || this.phase === 'out') && !this.house.winner) {
          // The winner screen has closed: the game is over. It ends when one player
          // is left, so a player still in the game is the winner.
          this.won = this.phase === 'game';
          this.phase = 'over';
          this.identity.inGame = false;
        }
        return;
      case 'IconNumberReserved': {
        const [oldIcon, newIcon] = value.split('|').map(parseInteger);
        if (addressed === 32) {
          if (oldIcon) this.taken.delete(oldIcon);
          return;
        }
        if (!addressed) return;
        if (oldIcon && oldIcon !== newIcon && this.taken.get(oldIcon) === addressed) this.taken.delete(oldIcon);
        // The table does not check that a figure is free. When two players hold one,
        // the one who registered first (the lower id) keeps it.
        if (newIcon) {
          const holder = this.taken.get(newIcon);
          if (holder === undefined || holder >= addressed) this.taken.set(newIcon, addressed);
        }
        this.checkFigure();
        return;
      }
      case 'NewId': {
        const now = parseInteger(value);
        if (!now || !addressed) return;
        for (const [icon, holder] of this.taken) if (holder === addressed) this.taken.set(icon, now);
        if (forMe) this.identity.id = now;
        return;
      }
      case 'GameInProgress':
        // A running game lists its absent players (to a joining controller, or
        // after a saved game was loaded). A seated player looks for its own seat.
        this.loading = null;
        if (!this.seated()) this.enterClaim();
        return;
      case 'PlayerInGame': {
        const cut = value.indexOf('|');
        const id = parseInteger(cut < 0 ? value : value.slice(0, cut));
        const name = cut < 0 ? '' : value.slice(cut + 1);
        if (!id) return;
        if (this.seated()) {
          // My own seat listed as absent: the table lost me, or a game was loaded, whose
          // trade goes on with its offers emptied.
          if (id !== me) return;
          this.kept.trade = null;
          this.enterClaim();
        }
        this.claimable.set(id, name);
        if (this.phase === 'claim' && !this.claimSentAt && this.identity.name && name === this.identity.name)
          this.claim(id);
        return;
      }
      case 'NewGame':
        // The lobby is open again: everybody registers anew.
        this.g = freshGame();
        this.kept = keptDealings(null);
        this.players.clear();
        this.standIns.clear();
        this.lobbyBots = [];
        this.taken.clear();
        this.identity.inGame = false;
        this.identity.ready = false;
        this.menu.open = false;
        if (this.identity.name) this.join();
        else this.phase = 'start';
        return;
      case 'StartGame':
        if (me > 0 && this.phase === 'lobby') {
          this.g = freshGame();
          Object.assign(this.house, { limit: null, jackpot: null, winner: 0, refused: '' });
          this.phase = 'game';
          this.identity.inGame = true;
        }
        return;
      case 'AddObmenPlayer': {
        if (!addressed) return;
        const cut = value.lastIndexOf('|');
        const name = cut < 0 ? value : value.slice(0, cut);
        const flag = cut < 0 ? '-1' : value.slice(cut + 1);
        this.players.set(addressed, { name, inGame: flag !== 'False' && flag !== '0' });
        return;
      }
      case 'tuk':
        if (value === '123') this.menu.open = false;
        return;
      case 'MessSave':
        this.menu.notice = value === '1' ? 'Игра сохранена' : 'Не удалось сохранить игру (подробности на экране стола)';
        return;
      case 'MessLoad': {
        // The load this page asked for failed: nothing changed, the seat is still ours.
        const asked = this.loading;
        if (!asked || value !== '0') return;
        this.loading = null;
        this.identity.inGame = asked.inGame;
        if (this.openMenu()) this.menu.notice = 'Не удалось загрузить игру (подробности на экране стола)';
        return;
      }
      case 'GameSave':
        if (value && !this.menu.saves.includes(value)) this.menu.saves.push(value);
        return;
      case 'WaitPlayer':
        if (valueIsMe) g.waiting = true;
        return;
      case 'OutWaitPlayer':
        g.waiting = false;
        return;
      case 'ChatStavka': {
        if (!g.auction) return;
        const cut = value.lastIndexOf('|');
        const bid = parseInteger(value.slice(cut + 1));
        if (cut < 0 || bid === null) return;
        const name = value.slice(0, cut);
        const entry = g.auction.bids.find((b) => b.name === name);
        if (entry) entry.bid = bid;
        else g.auction.bids.push({ name, bid });
        g.auction.highest = Math.max(g.auction.highest, bid);
        g.auction.lastBid = this.now();
        return;
      }
      case 'AuktionWait': {
        // Whom the auction waits for before taking them as passing, and for how long.
        if (!g.auction) return;
        const cut = value.indexOf('|');
        const seconds = parseInteger(cut < 0 ? '' : value.slice(0, cut));
        if (seconds === null) return;
        g.auction.awaited = value.slice(cut + 1).split(',').map(parseInteger).filter((id) => id);
        g.auction.waitUntil = this.now() + seconds * 1000;
        return;
      }
      case 'EndAuktion':
        this.kept.auction = null;
        if (g.auction && g.declinedToAuction && g.mine && !g.canThrow && g.noDouble) g.mayEnd = true;
        g.auction = null;
        g.declinedToAuction = false;
        return;
      case 'StartAuktion': {
        if (g.auction && g.auction.lot === value && g.auction.bids.length === 0) return;
        const kept = this.kept.auction;
        this.kept.auction = null;
        g.auction = { lot: value, canBid: rest === 'true', bids: [], highest: 0, myBid: 0, hasBid: false, lastBid: 0 };
        if (kept && kept.lot === value) Object.assign(g.auction, kept, { canBid: rest === 'true' });
        return;
      }
      case 'AllCancelObmen':
        this.kept.trade = null;
        if (g.trade) this.say('Обмен отменён');
        g.trade = null;
        return;
      case 'ObmenOk':
        return this.tradeAnswer(addressed, value);
      case 'NedvijObmen': {
        const p = parsePosition(value);
        if (!p) return;
        if (forMe) g.props.set(p.pole, { ...p, owner: me });
        else if (g.props.has(p.pole)) g.props.delete(p.pole);
        return;
      }
      default:
        break;
    }

    // Titles addressed to one player by the value.
    if (valueIsMe) {
      switch (title) {
        case 'Active':
          g.active = me;
          g.mine = true;
          g.canThrow = true;
          g.mayEnd = false;
          g.renta = false;
          return;
        case 'NoTurn':
          g.mine = false;
          g.canThrow = false;
          g.mayEnd = false;
          return;
        case 'NextTurnOk':
          g.mayEnd = true;
          g.canThrow = false;
          return;
        case 'BrosokOk':
          g.noDouble = true;
          return;
        case 'Double':
        case 'DoubleBezPole':
          g.canThrow = true;
          g.mayEnd = false;
          return;
        case 'InPrison':
          g.prison = true;
          return;
        case 'OutPrison':
          g.prison = false;
          return;
        case 'StartGameId':
          // Not in an auction (any more).
          g.auction = null;
          this.kept.auction = null;
          return;
        default:
          break;
      }
    } else if (title === 'Active') {
      const id = parseInteger(value);
      if (id) {
        g.active = id;
        g.mine = false;
        g.canThrow = false;
        g.mayEnd = false;
      }
      return;
    }
    if (!forMe) return;

    // Titles addressed to me after the bar.
    switch (word) {
      case 'idChoise':
        // A state push begins: everything follows. It tells that an auction or a trade
        // runs, not its bids or partner: those of this session are kept for it.
        if (this.phase === 'game') {
          this.kept.auction ??= keptAuction(g.auction);
          this.kept.trade ??= keptTrade(g.trade);
        }
        this.g = freshGame();
        this.phase = 'game';
        this.claimSentAt = 0;
        this.lateClaim = 0;
        this.identity.inGame = true;
        this.identity.name = value || this.identity.name;
        this.claimable.clear();
        return;
      case 'PlayerName':
        if (value) this.identity.name = value;
        return;
      case 'PlayerFigure': {
        const f = parseInteger(value);
        if (f !== null && f >= 0) this.identity.icon = f + 1;
        return;
      }
      case 'Money': {
        const sum = parseInteger(value);
        if (sum !== null) g.money += sum;
        return;
      }
      case 'AddPrison':
        g.cards += 1;
        return;
      case 'AddLot': {
        const p = parsePosition(value);
        if (p) g.props.set(p.pole, { ...p, owner: me });
        return;
      }
      case 'DeleteLotAuk': {
        const pos = parseInteger(value);
        if (pos !== null) g.props.delete(pos);
        return;
      }
      case 'NedvijBuy': {
        const p = parsePosition(value);
        if (p) g.buyOffer = p;
        return;
      }
      case 'DoubleBezPole':
        g.canThrow = true;
        g.mayEnd = false;
        return;
      case 'TurnOf': {
        // A state push says whose turn it is: "Active" tells only when a turn begins.
        const who = parseInteger(value);
        if (who && who > 0) {
          g.active = who;
          g.mine = who === me;
        }
        return;
      }
      case 'Oplata': {
        const [creditor, sum] = value.split('|').map(parseInteger);
        if (creditor !== null && sum !== null && sum > 0) g.debts.push({ creditor, sum });
        return;
      }
      case 'RentaJkh':
        g.renta = true;
        return;
      case 'YouChose':
        g.cardChoice = true;
        return;
      case 'ObmenTo': {
        this.kept.trade = null;
        const partner = parseInteger(value);
        if (partner) g.trade = { partner, stage: 'asked', money: 0, items: new Set(), cards: 0, sent: false, agreed: false };
        return;
      }
      case 'ObmenNotAgreed':
        // The partner changed his offer (or the exchange could not be made): agree anew.
        if (g.trade) g.trade.agreed = false;
        this.say(value === '0'
          ? 'Обмен не состоялся: деньги не могут перейти'
          : 'Предложение изменилось: согласитесь снова, если обмен вас устраивает');
        return;
      case 'ObmenPlayerExit':
        this.kept.trade = null;
        this.say(value === '123' ? 'Обмен состоялся' : 'Партнёр вышел из обмена');
        g.trade = null;
        return;
      case 'ObmenLike': {
        // My side's list of a completed trade: what I gave away.
        const list = parseOfferList(value);
        if (!list) return;
        for (const pos of list.positions) {
          if (pos === -1) g.cards = Math.max(0, g.cards - 1);
          else g.props.delete(pos);
        }
        return;
      }
      default:
        return;
    }
  }

  // Playing a seat that the table has confirmed with a state push.
  seated() {
    return this.phase === 'game' && this.identity.inGame && !this.claimSentAt;
  }

  enterClaim() {
    if (this.phase !== 'claim') this.claimable.clear();
    this.phase = 'claim';
    this.joinSentAt = 0;
    this.claimSentAt = 0;
    this.identity.inGame = false;
  }

  registered(value) {
    const id = parseInteger(value);
    // A late answer after 'full' still seats the player.
    if (!id || id < 1 || id > 6 || (this.phase !== 'joining' && this.phase !== 'full')) return;
    this.identity.id = id;
    this.lateClaim = 0;
    this.phase = 'lobby';
    this.joinSentAt = 0;
    this.send('AddManager2', this.identity.connect);
    if (this.identity.name) this.send(`Name|${id}`, this.identity.name);
    // The house rules of the coming game, which the lobby shows (an addition: a table
    // without them does not answer, and the plain rules are shown).
    this.send(`HouseRulesAsk|${id}`, '');
    // The figures already taken follow the answer: choose once they are in.
    this.figureAt = this.now();
  }

  // ---------------------------------------------------------------- house rules

  // Only the first player's phone changes the rules, and only in the lobby.
  get mayEditHouseRules() {
    return this.id === EDITOR_ID && this.phase === 'lobby';
  }

  // Asks the table to set one rule; a value the table would refuse is not sent.
  setHouseRule(key, value) {
    const rule = RULES.find((r) => r.key === key);
    if (!rule || !this.mayEditHouseRules) return false;
    const reason = checkValue(rule, value);
    this.house.refused = reason ?? '';
    if (!reason) this.send(`HouseRule|${this.id}`, `${key}=${String(value).trim()}`);
    this.changed();
    return !reason;
  }

  // Goes on with the last evening: the offered autosave is loaded, and every phone claims its
  // player from the loaded game's list.
  continueAutosave() {
    const slot = this.house.autosave;
    if (!slot || this.phase !== 'lobby') return false;
    this.house.autosave = '';
    this.identity.inGame = false;
    this.send('LoadingGame', slot);
    this.changed();
    return true;
  }

  houseMessage(word, value, forMe) {
    if (word === 'HouseRuleRefused') {
      if (forMe) receiveHouse(this.house, word, value);
      return true;
    }
    if (word === 'AutosaveOffer') {
      if (forMe && this.phase === 'lobby') this.house.autosave = value;
      return true;
    }
    if (word === 'HouseGameOver') {
      // The game has ended on its limit: the richest player has won.
      const winner = parseInteger(value);
      this.house.winner = winner ?? 0;
      if (this.phase === 'game' || this.phase === 'out') {
        this.won = this.phase === 'game' && winner === this.id;
        this.phase = 'over';
        this.identity.inGame = false;
      }
      return true;
    }
    return receiveHouse(this.house, word, value);
  }

  // My figure held by a player who registered before me: choose another.
  checkFigure() {
    const me = this.identity;
    if (this.phase !== 'lobby' || this.id <= 0 || !me.icon || this.figureAt) return;
    const holder = this.taken.get(me.icon);
    if (holder === undefined || holder === this.id) return;
    me.icon = 0;
    if (me.ready) this.send(`NoReady|${this.id}`, '');
    me.ready = false;
    this.say(FIGURE_TAKEN);
  }

  // The chosen figure, once the table has listed the taken ones.
  claimFigure() {
    this.figureAt = 0;
    const id = this.id;
    if (this.phase !== 'lobby' || id <= 0) return;
    const holder = this.taken.get(this.identity.icon);
    // A player who registered after me gives way (checkFigure on his side).
    if (this.identity.icon && (holder === undefined || holder >= id)) {
      this.send(`IconNumber|${id}`, String(this.identity.icon));
      if (this.identity.ready) this.send(`Ready|${id}`, '');
    } else {
      if (this.identity.icon) this.say(FIGURE_TAKEN);
      this.identity.icon = 0;
      this.identity.ready = false;
    }
  }

  tradeAnswer(answering, value) {
    const g = this.g;
    if (!answering) return;
    if (answering === this.id) {
      // My own answer relayed, or a state push in a trade.
      if (value === '1' && (!g.trade || g.trade.stage !== 'open')) {
        // In a state push the trade of the last session comes back with its partner and
        // the offer the table holds.
        const kept = g.trade ? null : this.kept.trade;
        this.kept.trade = null;
        g.trade = { partner: g.trade?.partner ?? 0, stage: 'open', money: 0, items: new Set(), cards: 0, sent: false, agreed: false };
        if (kept) Object.assign(g.trade, kept, { stage: 'open', items: new Set(kept.items) });
      }
      return;
    }
    if (g.trade && g.trade.stage === 'asking' && g.trade.partner === answering) {
      if (value === '1') g.trade.stage = 'open';
      else {
        this.say('Игрок отказался от обмена');
        g.trade = null;
      }
    }
  }

  // ---------------------------------------------------------------- the turn

  // The throw button's action, or null when the player may not throw now.
  throwKind() {
    const g = this.g;
    if (!g.mine || g.waiting || g.debts.length || g.cardChoice || g.auction || g.trade) return null;
    if (g.renta) return 'Renta';
    if (!g.canThrow || g.buyOffer) return null;
    return g.prison ? 'Prison' : 'Peredv';
  }

  throwDice() {
    const kind = this.throwKind();
    if (!kind) return false;
    const g = this.g;
    // A new throw: its steps are done only when the table says so.
    g.mayEnd = false;
    if (kind === 'Renta') {
      g.renta = false;
    } else {
      g.canThrow = false;
      g.noDouble = kind === 'Prison';
    }
    this.send(`Brosok|${this.id}`, kind);
    this.changed();
    return true;
  }

  payPrisonFine() {
    const g = this.g;
    if (!g.mine || !g.prison || !g.canThrow || !rules.canPayPrisonFine(g.money)) return false;
    this.send(`GoOutOfPrison|${this.id}`, String(rules.PRISON_FINE));
    this.changed();
    return true;
  }

  usePrisonCard() {
    const g = this.g;
    if (!g.mine || !g.prison || !g.canThrow || !rules.canUsePrisonCard(g.cards)) return false;
    g.cards -= 1;
    this.send(`GoOutOfPrison|${this.id}`, 'PrisonCard');
    this.changed();
    return true;
  }

  buy() {
    const g = this.g;
    if (!g.mine || !rules.canBuy(g.buyOffer, g.money)) return false;
    const p = g.buyOffer;
    g.buyOffer = null;
    g.props.set(p.pole, { ...p, owner: this.id, level: p.kind === 'street' ? 0 : p.level, inZalog: false });
    this.send('BuyNedv', String(p.cost));
    this.changed();
    return true;
  }

  // Declines the offer; with `auction` the position goes up for auction.
  decline(auction = false) {
    const g = this.g;
    if (!g.buyOffer) return false;
    const p = g.buyOffer;
    g.buyOffer = null;
    if (auction) {
      g.declinedToAuction = true;
      this.send(`Auktion|${this.id}`, String(p.pole));
    } else if (!g.canThrow && g.noDouble) {
      // The table sends nothing for a declined offer; without a double pending the landing
      // was the turn's last step. After a double its "Double" follows: throw again.
      g.mayEnd = true;
    }
    this.changed();
    return true;
  }

  canEndTurn() {
    const g = this.g;
    return g.mine && g.mayEnd && !g.canThrow && !g.buyOffer && !g.debts.length && !g.renta &&
      !g.cardChoice && !g.auction && !g.trade && !g.waiting && g.money >= 0;
  }

  endTurn() {
    if (!this.canEndTurn()) return false;
    const g = this.g;
    g.mine = false;
    g.mayEnd = false;
    this.send(`EndTurn|${this.id}`, '');
    this.changed();
    return true;
  }

  chooseCard(fine) {
    const g = this.g;
    if (!g.cardChoice || (fine && !rules.canPayCardFine(g.money))) return false;
    g.cardChoice = false;
    this.send(fine ? 'Shtraf' : 'Shance', '');
    this.changed();
    return true;
  }

  payDebt() {
    const g = this.g;
    const debt = g.debts[0];
    if (!rules.canPayDebt(debt, g.money)) return false;
    g.debts.shift();
    this.send(`OplataDolga|${this.id}`, `${debt.creditor}|${debt.sum}`);
    this.changed();
    return true;
  }

  // Everything back to the bank, then out of the game.
  declareBankruptcy() {
    if (this.phase !== 'game') return false;
    const g = this.g;
    for (const [title, value] of rules.liquidation(g.props)) this.send(`${title}|${this.id}`, value);
    g.props.clear();
    g.debts = [];
    g.trade = null;
    this.send(`Bankrot|${this.id}`, '');
    this.phase = 'out';
    this.identity.inGame = false;
    this.changed();
    return true;
  }

  // ---------------------------------------------------------------- property

  prop(pos) {
    return this.g.props.get(pos);
  }

  build(pos) {
    const g = this.g;
    if (!rules.canBuild(g.props, pos, g.money)) return false;
    const p = g.props.get(pos);
    p.level = Math.max(0, p.level) + 1;
    this.send(`BuyHome|${this.id}`, `${pos}|${p.level}`);
    this.changed();
    return true;
  }

  sellBuilding(pos) {
    const g = this.g;
    if (!rules.canSellBuilding(g.props, pos)) return false;
    const p = g.props.get(pos);
    this.send(`SellHome|${this.id}`, `${pos}|${p.level}`);
    p.level -= 1;
    this.changed();
    return true;
  }

  mortgage(pos) {
    const g = this.g;
    if (!rules.canMortgage(g.props, pos)) return false;
    g.props.get(pos).inZalog = true;
    this.send(`InZalog|${this.id}`, String(pos));
    this.changed();
    return true;
  }

  redeem(pos) {
    const g = this.g;
    if (!rules.canRedeem(g.props, pos, g.money)) return false;
    g.props.get(pos).inZalog = false;
    this.send(`OutZalog|${this.id}`, String(pos));
    this.changed();
    return true;
  }

  sellToBank(pos) {
    const g = this.g;
    if (!rules.canSellToBank(g.props, pos)) return false;
    const p = g.props.get(pos);
    g.props.delete(pos);
    this.send(`${rules.sellTitle(p)}|${this.id}`, String(pos));
    this.changed();
    return true;
  }

  // ---------------------------------------------------------------- auction

  bid(amount) {
    const a = this.g.auction;
    if (!a || !a.canBid || !rules.canBid(amount, a.highest, this.g.money)) return false;
    a.myBid = amount;
    a.hasBid = true;
    this.send(`Stavka|${this.id}`, String(amount));
    this.changed();
    return true;
  }

  // The table's countdown starts only once every bidder has bid, so a player who wants
  // nothing of the lot passes with a bid of 0: it counts as his bid and never beats another.
  pass() {
    const a = this.g.auction;
    if (!a || !a.canBid || a.hasBid) return false;
    a.hasBid = true;
    this.send(`Stavka|${this.id}`, '0');
    this.changed();
    return true;
  }

  // ---------------------------------------------------------------- trade

  partners() {
    return [...this.players.entries()]
      .filter(([id, p]) => id !== this.id && p.inGame)
      .map(([id, p]) => ({ id, name: p.name }));
  }

  proposeTrade(partner) {
    const g = this.g;
    if (g.trade || g.auction || !this.partners().some((p) => p.id === partner)) return false;
    g.trade = { partner, stage: 'asking', money: 0, items: new Set(), cards: 0, sent: false, agreed: false };
    this.kept.trade = null;
    this.send(`ObmenQuestion|${this.id}`, String(partner));
    this.changed();
    return true;
  }

  answerTrade(yes) {
    const t = this.g.trade;
    if (!t || t.stage !== 'asked') return false;
    this.send(`ObmenAnsver|${this.id}`, yes ? '1' : '0');
    if (yes) t.stage = 'open';
    else this.g.trade = null;
    this.changed();
    return true;
  }

  // Composes my side: money, positions and prison cards; each change is sent at
  // once and withdraws the partner's agreement to the old offer.
  setOffer({ money = this.g.trade?.money, items = this.g.trade?.items, cards = this.g.trade?.cards } = {}) {
    const g = this.g;
    const t = g.trade;
    if (!t || t.stage !== 'open') return false;
    if (!rules.canOfferMoney(money, g.money) || !rules.canOfferCards(cards, g.cards)) return false;
    for (const pos of items) if (!rules.canTrade(g.props, pos)) return false;
    t.money = money;
    t.items = new Set(items);
    t.cards = cards;
    const list = [...t.items].sort((a, b) => a - b).map((pos) => ({ name: g.props.get(pos).name, pos }));
    for (let i = 0; i < cards; i++) list.push({ name: 'Выход из тюрьмы', pos: -1 });
    this.send(`ObmenPred|${this.id}`, encodeOffer(money, list), true);
    if (t.sent) this.send(`ObmenAtHandsNo|${this.id}`, '');
    // The table keeps my own agreement over a change of my offer.
    t.sent = true;
    this.changed();
    return true;
  }

  agreeTrade() {
    const t = this.g.trade;
    if (!t || t.stage !== 'open') return false;
    if (!t.sent) this.setOffer({});
    t.agreed = true;
    this.send(`ObmenAtHandsYes|${this.id}`, '');
    this.changed();
    return true;
  }

  leaveTrade() {
    const t = this.g.trade;
    if (!t) return false;
    if (t.stage === 'asked') return this.answerTrade(false);
    this.send(`ObmenExit|${this.id}`, '');
    this.g.trade = null;
    this.changed();
    return true;
  }

  cancelAllTrades() {
    this.send('CancelObmenAll', '');
    this.g.trade = null;
    this.changed();
  }

  // ---------------------------------------------------------------- menu

  openMenu() {
    if (this.id <= 0 && this.phase !== 'over') return false;
    this.menu = { open: true, saves: [], notice: '' };
    this.send('OpenMenu', String(this.id));
    this.send('GameMenu', '2');
    this.changed();
    return true;
  }

  closeMenu() {
    this.menu.open = false;
    this.send('GameMenu', '4');
    this.changed();
  }

  listSaves() {
    this.menu.saves = [];
    this.send('GameMenu', '2');
    this.changed();
  }

  newGame() {
    this.menu.open = false;
    this.send('GameMenu', '0');
    this.changed();
  }

  // A slot name is a plain file name: no path, no dots at the start.
  static validSlot(name) {
    const n = String(name ?? '').trim();
    return n.length > 0 && n.length <= 40 && !/[\\/:*?"<>|]|\.\./.test(n) && !n.startsWith('.');
  }

  saveGame(name) {
    if (!Client.validSlot(name)) return false;
    this.menu.notice = '';
    this.send('SavingGame', String(name).trim());
    this.changed();
    return true;
  }

  loadGame(name) {
    if (!this.menu.saves.includes(name)) return false;
    this.menu.open = false;
    // The loaded game's players are claimed anew from its list (unless the load fails).
    this.loading = { name, inGame: this.identity.inGame };
    this.identity.inGame = false;
    this.send('LoadingGame', name);
    this.changed();
    return true;
  }

  deleteGame(name) {
    if (!this.menu.saves.includes(name)) return false;
    this.menu.saves = this.menu.saves.filter((s) => s !== name);
    this.send('DeleteGame', name);
    this.changed();
    return true;
  }
}

export { validManagerId };
