// The phone controller's screens (Preact with htm): joining, the lobby, the
// turn, property, auction, trade and the game menu. The game's state and
// rules live in client.js and rules.js; this file only shows them and turns
// touches into the client's decisions. Every text from the table is shown as
// text (Preact escapes it); no HTML is built from messages.

import { Component, html, render, useEffect, useState } from '../vendor/preact-htm.js';
import { Client, FIGURES } from './client.js';
import { Link } from './link.js';
import { newManagerId, parseFragment, validManagerId, validPin } from './protocol.js';
import * as rules from './rules.js';
import { RULES, isPlain, limitText, valueText } from './houserules.js';
import { WatchModel } from './watch.js';
import { GROUP_COLOURS, PlayersList, WatchApp, Watching } from './watchview.js';
import { BOT_LEVELS } from './lobbybots.js';

// ---------------------------------------------------------------- identity

const STORE_KEY = `estatica:${location.host}`;

function loadStored() {
  try {
    const s = JSON.parse(localStorage.getItem(STORE_KEY) || '{}');
    return s && typeof s === 'object' ? s : {};
  } catch {
    return {};
  }
}
function store(data) {
  try {
    localStorage.setItem(STORE_KEY, JSON.stringify(data));
  } catch {
    /* private mode: the seat is claimed by name instead */
  }
}

const stored = loadStored();
const fragment = parseFragment(location.hash);
const pins = {
  game: fragment.game ?? (validPin(stored.pins?.game) ? stored.pins.game : null),
  connect: fragment.connect ?? (validPin(stored.pins?.connect) ? stored.pins.connect : null),
};
const ids = {
  game: validManagerId(stored.game) ? stored.game : newManagerId(),
  connect: validManagerId(stored.connect) ? stored.connect : newManagerId(),
};

let link = null;
// The page at /watch watches the game and takes no seat (watchview.js).
const WATCHING = location.pathname === '/watch';
// Who plays in this game and whom the table's stand-in plays or played for, from the
// messages the player's own page hears; whom it played for is kept over a reload.
const seen = new WatchModel();
for (const id of Array.isArray(stored.standInsSeen) ? stored.standInsSeen : [])
  if (Number.isInteger(id) && id >= 1 && id <= 6) seen.player(id).wasStandIn = true;
// ?debug in the address logs every message on the console.
const debug = new URLSearchParams(location.search).has('debug');
const client = new Client({ ...stored, ...ids }, (title, value, stream) => link?.send(title, value, stream));
const ui = { status: 'connecting', refusal: null };

function persist() {
  // The onlookers' page keeps nothing: what is stored is the player's of this address, which
  // another page of the same browser may be playing.
  if (WATCHING) return;
  const standInsSeen = [...seen.players.values()].filter((p) => p.wasStandIn).map((p) => p.id);
  store({ ...client.saved(), pins, standInsSeen });
}
// Kept when the page's thread is idle, not in the middle of a tap or a message: a tap's
// answer then finds the thread free. Leaving the page keeps it at once.
const whenIdle = window.requestIdleCallback
  ? (fn) => window.requestIdleCallback(fn, { timeout: 500 })
  : (fn) => setTimeout(fn, 50);
let persistLater = false;
client.subscribe(() => {
  if (persistLater) return;
  persistLater = true;
  whenIdle(() => {
    persistLater = false;
    persist();
  });
});

function connect() {
  if (link) link.stop();
  ui.refusal = null;
  link = new Link({
    base: `ws://${location.host}`,
    ids,
    pins,
    onMessage: (title, value) => {
      if (debug) console.debug('<', title, value);
      seen.receive(title, value);
      // Back on its seat: the table's stand-in played it meanwhile.
      if (title === `StandIn|${client.id}` && value === '0') client.say('Пока вас не было, за вас играл бот');
      client.receive(title, value);
    },
    onStatus: (status, refusal) => {
      ui.status = status;
      ui.refusal = refusal;
      if (status === 'online') client.connected();
      client.changed();
    },
  });
  link.start();
  ui.status = 'connecting';
  client.changed();
}

setInterval(() => client.checkTimeouts(), 500);
window.addEventListener('pagehide', () => persist());
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') persist();
});

// The screen stays awake during a game where the browser allows it (a secure
// context); elsewhere nothing happens.
let wakeLock = null;
async function keepAwake(on) {
  try {
    if (on && !wakeLock && navigator.wakeLock && document.visibilityState === 'visible') {
      wakeLock = await navigator.wakeLock.request('screen');
      wakeLock.addEventListener('release', () => (wakeLock = null));
    } else if (!on && wakeLock) {
      await wakeLock.release();
      wakeLock = null;
    }
  } catch {
    wakeLock = null;
  }
}
document.addEventListener('visibilitychange', () => {
  keepAwake(client.phase === 'game');
  // Back from the background: pair again at once instead of waiting out the pause.
  if (document.visibilityState === 'visible' && link && ui.status === 'reconnecting') connect();
});

// ---------------------------------------------------------------- helpers

const figureSrc = (icon) => `assets/token${Math.min(FIGURES - 1, Math.max(0, (icon || 1) - 1))}.svg`;
const money = (n) => `${n}$`;
const playerName = (id) => client.players.get(id)?.name || `Игрок ${id}`;

function levelText(p) {
  if (p.kind !== 'street') return '';
  if (p.level >= 5) return 'отель';
  if (p.level > 0) return `домов: ${p.level}`;
  return '';
}

function Reason({ text }) {
  return text ? html`<p class="reason">${text}</p>` : null;
}

// A button that shows why it is disabled.
// A part of the screen drawn again only when one of its props changed (compared by
// identity): the page's other changes, a tap or a message, pass it by.
function drawnOnChange(draw) {
  return class extends Component {
    shouldComponentUpdate(next) {
      return Object.keys(next).some((key) => next[key] !== this.props[key]);
    }
    render(props) {
      return draw(props);
    }
  };
}

function Act({ label, why, onClick, kind = '', big = false }) {
  return html`<div>
    <button class=${`${kind} ${big ? 'big' : ''}`} disabled=${!!why} onClick=${onClick}>${label}</button>
    ${why && why !== true ? html`<${Reason} text=${why} />` : null}
  </div>`;
}

// ---------------------------------------------------------------- joining

function PinForm() {
  const [game, setGame] = useState(pins.game ?? '');
  const [peer, setPeer] = useState(pins.connect ?? '');
  const ok = validPin(game) && validPin(peer) && game !== peer;
  const wrong = ui.refusal?.reason === 'password';
  const submit = (e) => {
    e.preventDefault();
    if (!ok) return;
    pins.game = game;
    pins.connect = peer;
    persist();
    connect();
  };
  return html`<form class="screen" onSubmit=${submit}>
    <h1>Подключение к столу</h1>
    ${wrong
      ? html`<p class="banner" role="alert">Неверный PIN ${ui.refusal.channel === 'game' ? 'игры' : 'связи'}. Проверьте цифры на экране стола.</p>`
      : html`<p class="muted">Введите два PIN-кода, которые показывает экран стола.</p>`}
    <div class="pins">
      <div><label for="pin-g">PIN игры</label>
        <input id="pin-g" inputmode="numeric" maxlength="4" autocomplete="off" value=${game}
          onInput=${(e) => setGame(e.target.value.replace(/\D/g, ''))} /></div>
      <div><label for="pin-c">PIN связи</label>
        <input id="pin-c" inputmode="numeric" maxlength="4" autocomplete="off" value=${peer}
          onInput=${(e) => setPeer(e.target.value.replace(/\D/g, ''))} /></div>
    </div>
    <button class="primary big" type="submit" disabled=${!ok}>Подключиться</button>
  </form>`;
}

// `onPick` is the same function from one drawing to the next: a tap draws again only the
// figures it changed.
function FigureGrid({ chosen, onPick }) {
  const cells = [];
  for (let icon = 1; icon <= FIGURES; icon++)
    cells.push(html`<${Figure} icon=${icon} chosen=${icon === chosen} free=${client.figureFree(icon)} onPick=${onPick} />`);
  return html`<div class="figures">${cells}</div>`;
}

const Figure = drawnOnChange(({ icon, chosen, free, onPick }) => html`<button type="button" class=${chosen ? 'chosen' : ''}
  disabled=${!free} aria-label=${`Фигура ${icon}${free ? '' : ' (занята)'}`} aria-pressed=${chosen}
  onClick=${() => onPick(icon)}><img src=${figureSrc(icon)} alt="" /></button>`);

const pickInLobby = (icon) => client.setIcon(icon);

function JoinScreen() {
  const [name, setName] = useState(client.identity.name);
  const [icon, setIcon] = useState(client.figureFree(client.identity.icon) ? client.identity.icon : 0);
  const ok = name.trim().length > 0 && icon > 0 && client.figureFree(icon) && link?.online();
  return html`<div class="screen">
    <h1>Новый игрок</h1>
    <p class="muted">Занятые фигуры видны после входа: если ваша занята, выберите другую в лобби.</p>
    ${client.phase === 'full'
      ? html`<p class="banner" role="alert">Стол заполнен: за ним уже шесть игроков или идёт игра без свободных мест.</p>`
      : null}
    <label for="name">Ваше имя</label>
    <input id="name" type="text" maxlength="24" autocomplete="nickname" value=${name}
      onInput=${(e) => setName(e.target.value)} />
    <h2>Фигура</h2>
    <${FigureGrid} chosen=${icon} onPick=${setIcon} />
    <button class="primary big" disabled=${!ok || client.phase === 'joining'}
      onClick=${() => client.join(name, icon)}>${client.phase === 'joining' ? 'Подключаемся…' : 'За стол'}</button>
    <${WatchButton} />
  </div>`;
}

function LobbyScreen() {
  const me = client.identity;
  const [name, setName] = useState(me.name);
  return html`<div class="screen">
    <h1>Лобби</h1>
    ${client.notice ? html`<p class="notice" role="status">${client.notice}</p>` : null}
    <p class="muted">Вы — игрок ${client.id}. Когда все будут готовы (не меньше двух игроков), через 10 секунд начнётся игра.
      Имя и фигура появятся в списке стола, когда вы нажмёте «Я готов».</p>
    <label for="lname">Имя</label>
    <div class="row">
      <input id="lname" type="text" maxlength="24" value=${name} onInput=${(e) => setName(e.target.value)} />
    </div>
    <button disabled=${!name.trim() || name.trim() === me.name} onClick=${() => client.setName(name)}>Сменить имя</button>
    <h2>Фигура</h2>
    <${FigureGrid} chosen=${me.icon} onPick=${pickInLobby} />
    ${me.ready
      ? html`<p class="notice center" role="status">Вы готовы. Ждём остальных — отсчёт идёт на экране стола.</p>
          <button class="big" onClick=${() => client.setReady(false)}>Я не готов</button>`
      : html`<${Act} big kind="primary" label="Я готов" why=${!me.name ? 'Введите имя' : !me.icon ? 'Выберите фигуру' : null}
          onClick=${() => client.setReady(true)} />`}
    ${client.menuVisible ? html`<button onClick=${() => client.openMenu()}>Меню игры</button>` : null}
    ${client.id === 1 ? html`<h2>Убрать игрока, который не готов</h2>
      <div class="row">${[2, 3, 4, 5, 6].map((id) => html`<button aria-label=${`Убрать игрока ${id}`}
        onClick=${() => client.kick(id)}>${id}</button>`)}</div>` : null}
    ${client.house.autosave
      ? html`<button class="big" data-testid="continue" onClick=${() => client.continueAutosave()}>Продолжить игру</button>`
      : null}
    <${LobbyBotsSection} />
    <${HouseRulesSection} values=${client.house.values} refused=${client.house.refused}
      editable=${client.mayEditHouseRules} />
  </div>`;
}

// The table's automated players in the lobby: every phone sees them; the host adds one of a
// level and removes any. The table checks again and says why it refused.
function LobbyBotsSection() {
  const host = client.isBotHost();
  if (!host && client.lobbyBots.length === 0) return null;
  return html`<section data-testid="lobby-bots">
    <h2>Боты</h2>
    ${client.lobbyBots.length === 0 ? html`<p class="muted">За столом нет ботов.</p>` : null}
    ${client.lobbyBots.map((b) => html`<div class="row" data-testid=${`bot-${b.id}`}>
      <span>${b.name} — бот, ${b.level}</span>
      ${host ? html`<button aria-label=${`Убрать ${b.name}`} onClick=${() => client.removeBot(b.id)}>Убрать</button>` : null}
    </div>`)}
    ${host ? html`<p class="muted">Добавить бота:</p>
      <div class="row">${BOT_LEVELS.map((level) => html`<button data-testid=${`add-bot-${level}`}
        onClick=${() => client.addBot(level)}>${level}</button>`)}</div>` : null}
    ${client.botRefusal ? html`<p class="notice" role="status">${client.botRefusal}</p>` : null}
  </section>`;
}

// The house rules of the coming game: the first player's phone may change them, the others
// see them. The table checks every change again.
function HouseRuleEditor({ rule, value }) {
  const [text, setText] = useState(value);
  useEffect(() => setText(value), [value]);
  if (rule.kind === 'switch')
    return html`<button data-testid=${`rule-${rule.key}`} onClick=${() => client.setHouseRule(rule.key, value === '0' ? '-1' : '0')}>
      ${value === '0' ? 'Включить' : 'Выключить'}</button>`;
  return html`<div class="row">
    <input type=${rule.kind === 'time' ? 'text' : 'number'} inputmode=${rule.kind === 'time' ? 'text' : 'numeric'}
      placeholder=${rule.kind === 'time' ? '22:30' : ''} min=${rule.min} max=${rule.max} value=${text}
      data-testid=${`rule-${rule.key}`} aria-label=${rule.name} onInput=${(e) => setText(e.target.value)} />
    <button disabled=${text.trim() === value} onClick=${() => client.setHouseRule(rule.key, text)}>Задать</button>
  </div>`;
}

// Drawn again when the table tells other rules (a new `values`) or a refusal.
const HouseRulesSection = drawnOnChange(({ values, refused, editable }) => {
  return html`<section class="card" aria-label="Правила игры" data-testid="house-rules">
    <h2>Правила игры${isPlain(values) ? ' — обычные' : ''}</h2>
    ${editable ? html`<p class="muted">Вы первый игрок: правила задаёте вы.</p>` : null}
    ${refused ? html`<p class="notice" role="alert">${refused}</p>` : null}
    ${RULES.map((rule) => html`<div class="rule">
      <div><b>${rule.name}:</b> <span data-testid=${`value-${rule.key}`}>${valueText(rule, values[rule.key])}</span></div>
      <div class="muted">${rule.about}</div>
      ${editable ? html`<${HouseRuleEditor} rule=${rule} value=${values[rule.key]} />` : null}
    </div>`)}
  </section>`;
});

// Watching takes no seat: the page at /watch, with the game PIN in its fragment.
function WatchButton() {
  const to = validPin(pins.game) ? `/watch#g=${pins.game}` : '/watch';
  return html`<button class="big" data-testid="watch" onClick=${() => location.assign(to)}>Смотреть игру</button>`;
}

function ClaimScreen() {
  const list = [...client.claimable.entries()];
  return html`<div class="screen">
    <h1>Идёт игра</h1>
    ${client.claimSentAt
      ? html`<p class="notice" role="status">Возвращаем ваше место…</p>`
      : html`<p class="muted">Выберите своего игрока, чтобы вернуться в игру.</p>`}
    ${list.length === 0 ? html`<p class="muted">Свободных мест нет.</p>` : null}
    ${list.map(([id, name]) => html`<button class="big" disabled=${!!client.claimSentAt}
      onClick=${() => client.claim(id)}>${name || `Игрок ${id}`}</button>`)}
    <${WatchButton} />
  </div>`;
}

// ---------------------------------------------------------------- the game

function StatusBar() {
  const g = client.g;
  const me = client.identity;
  const turn = g.mine ? 'Ваш ход' : g.active ? `Ходит ${playerName(g.active)}` : 'Ожидание хода';
  return html`<header class="status">
    <img src=${figureSrc(me.icon)} alt="" />
    <div class="who">
      <div class="name">${me.name}</div>
      <div class=${`turn ${g.mine ? 'mine' : ''}`} data-testid="turn">${turn}${g.prison ? ' · в тюрьме' : ''}${g.cards ? ` · карточек: ${g.cards}` : ''}</div>
    </div>
    <div class=${`balance ${g.money < 0 ? 'negative' : ''}`} data-testid="balance">${money(g.money)}</div>
  </header>
  ${client.house.limit || client.house.jackpot !== null
    ? html`<div class="strip muted" data-testid="game-limit">${limitText(client.house.limit)}${client.house.limit && client.house.jackpot !== null ? ' · ' : ''}${client.house.jackpot !== null ? `джекпот стоянки: ${money(client.house.jackpot)}` : ''}</div>`
    : null}
  ${g.props.size
    ? html`<div class="strip" aria-label="Ваша собственность">${[...g.props.values()]
        .sort((a, b) => a.kvartal - b.kvartal || a.pole - b.pole)
        .map((p) => html`<span class=${`lot ${p.inZalog ? 'mortgaged' : ''}`} title=${p.name}
          style=${{ background: GROUP_COLOURS[p.kvartal] || '#555' }}>${p.kind === 'street' && p.level > 0 ? (p.level >= 5 ? 'О' : p.level) : ''}</span>`)}</div>`
    : null}`;
}

function PositionCard({ p, children }) {
  return html`<section class="card">
    <div class="band" style=${{ background: GROUP_COLOURS[p.kvartal] || '#555' }}></div>
    <h2>${p.name}</h2>
    <div class="dl">
      <span>Цена</span><span class="v">${money(p.cost)}</span>
      ${p.kind === 'street'
        ? html`<span>Рента</span><span class="v">${money(p.rent0)}</span>
          <span>С домом</span><span class="v">${money(p.rent1)}</span>
          <span>С отелем</span><span class="v">${money(p.rentHotel)}</span>
          <span>Дом / отель</span><span class="v">${money(p.costHome)} / ${money(p.costHotel)}</span>`
        : null}
      <span>Залог</span><span class="v">${money(p.zalog)}</span>
    </div>
    ${children}
  </section>`;
}

function DebtPanel() {
  const g = client.g;
  const debt = g.debts[0];
  const [sure, setSure] = useState(false);
  const to = debt.creditor === 0 ? 'банку' : `игроку ${playerName(debt.creditor)}`;
  return html`<section class="card" role="alert">
    <h2>Долг: ${money(debt.sum)} ${to}</h2>
    <p class="muted">Соберите деньги: заложите или продайте собственность, продайте дома. Затем оплатите.</p>
    <${Act} big kind="primary" label=${`Оплатить ${money(debt.sum)}`}
      why=${rules.canPayDebt(debt, g.money) ? null : `Не хватает ${money(debt.sum - g.money)}`} onClick=${() => client.payDebt()} />
    ${sure
      ? html`<p>Всё имущество уйдёт банку, и вы выбудете из игры.</p>
        <div class="row"><button class="danger" onClick=${() => client.declareBankruptcy()}>Да, я банкрот</button>
        <button onClick=${() => setSure(false)}>Отмена</button></div>`
      : html`<button class="danger" onClick=${() => setSure(true)}>Объявить банкротство</button>`}
  </section>`;
}

// Whom the table still waits for before it takes them as passing, and the seconds left.
function awaitedText(a) {
  if (!a.awaited || a.awaited.length === 0) return 'Ждём первую ставку';
  const names = a.awaited.map((id) => (id === client.id ? 'вас' : playerName(id))).join(', ');
  const left = Math.max(0, Math.ceil((a.waitUntil - client.now()) / 1000));
  return `Ждём ставку: ${names} — ${left} с`;
}

function AuctionPanel() {
  const a = client.g.auction;
  const [amount, setAmount] = useState('');
  const [, tick] = useState(0);
  useEffect(() => {
    const t = setInterval(() => tick((x) => x + 1), 1000);
    return () => clearInterval(t);
  }, []);
  const value = Number.parseInt(amount, 10);
  const why = a.canBid ? rules.whyNotBid(value, a.highest, client.g.money) : 'Это ваш лот';
  const left = a.lastBid ? Math.max(0, 10 - Math.floor((client.now() - a.lastBid) / 1000)) : null;
  const suggest = (step) => setAmount(String(a.highest + step));
  return html`<section class="card">
    <h2>Аукцион: ${a.lot}</h2>
    ${left === null
      ? html`<p class="center" aria-live="polite">${awaitedText(a)}</p>`
      : html`<p class="countdown" aria-live="polite">${left} с</p>`}
    <p class="muted center">Отсчёт — на экране стола: 10 секунд после последней ставки, когда все сделали ставки.</p>
    <ul class="bids">${a.bids.map((b) => html`<li class=${b.bid === a.highest ? 'top' : ''}><span>${b.name}</span><b>${money(b.bid)}</b></li>`)}</ul>
    ${a.canBid
      ? html`<div class="row">${[10, 50, 100].map((s) => html`<button class="small" onClick=${() => suggest(s)}>+${s}</button>`)}</div>
        <label for="bid">Ваша ставка</label>
        <input id="bid" inputmode="numeric" value=${amount} onInput=${(e) => setAmount(e.target.value.replace(/\D/g, ''))} />
        <${Act} big kind="primary" label="Сделать ставку" why=${amount === '' ? true : why}
          onClick=${() => client.bid(value) && setAmount('')} />
        ${a.hasBid ? null : html`<button onClick=${() => client.pass()}>Пас</button>
          <p class="muted">Пас — ставка 0$: отсчёт начнётся без вашей ставки.</p>`}`
      : html`<p class="muted">Вы не участвуете в торгах за свой лот.</p>`}
  </section>`;
}

function TurnTab() {
  const g = client.g;
  if (g.waiting) return html`<p class="notice center" role="status">Подождите: другой игрок действует.</p>`;
  if (g.debts.length) return html`<${DebtPanel} />`;
  if (g.auction) return html`<${AuctionPanel} />`;
  if (g.cardChoice)
    return html`<section class="card"><h2>Карточка: заплатите штраф или возьмите «Шанс»</h2>
      <${Act} big label=${`Заплатить ${money(rules.CARD_FINE)}`} why=${rules.canPayCardFine(g.money) ? null : 'Не хватает денег'}
        onClick=${() => client.chooseCard(true)} />
      <button class="big accent" onClick=${() => client.chooseCard(false)}>Взять «Шанс»</button></section>`;
  const offer = g.buyOffer;
  const kind = client.throwKind();
  return html`<div>
    ${offer
      ? html`<${PositionCard} p=${offer}>
          <${Act} big kind="primary" label=${`Купить за ${money(offer.cost)}`} why=${rules.canBuy(offer, g.money) ? null : 'Не хватает денег'}
            onClick=${() => client.buy()} />
          <div class="row"><button onClick=${() => client.decline(true)}>На аукцион</button>
          <button onClick=${() => client.decline(false)}>Отказаться</button></div>
        </${PositionCard}>`
      : null}
    ${g.mine && g.prison && g.canThrow && !offer
      ? html`<section class="card"><h2>Вы в тюрьме</h2>
          <p class="muted">Выбросьте дубль, заплатите штраф или используйте карточку.</p>
          <${Act} big kind="primary" label="Бросить кубики" why=${kind ? null : true} onClick=${() => client.throwDice()} />
          <${Act} label=${`Заплатить ${money(rules.PRISON_FINE)}`} why=${rules.canPayPrisonFine(g.money) ? null : 'Не хватает денег'}
            onClick=${() => client.payPrisonFine()} />
          <${Act} label=${`Использовать карточку (${g.cards})`} why=${g.cards > 0 ? null : 'Нет карточки'}
            onClick=${() => client.usePrisonCard()} /></section>`
      : kind
        ? html`<button class="primary big" onClick=${() => client.throwDice()}>${kind === 'Renta' ? 'Бросить кубики для ренты' : 'Бросить кубики'}</button>`
        : null}
    ${g.mine && client.canEndTurn() ? html`<button class="accent big" onClick=${() => client.endTurn()}>Завершить ход</button>` : null}
    ${!g.mine && !offer ? html`<p class="muted center">Ходит ${g.active ? playerName(g.active) : '…'}. Между ходами можно строить, закладывать и меняться.</p>` : null}
    ${g.mine && !kind && !offer && !client.canEndTurn() && !g.prison ? html`<p class="muted center">Ждём стол…</p>` : null}
  </div>`;
}

function PropertyTab() {
  const g = client.g;
  const [open, setOpen] = useState(null);
  const list = [...g.props.values()].sort((a, b) => a.kvartal - b.kvartal || a.pole - b.pole);
  if (list.length === 0) return html`<p class="muted center">У вас пока нет собственности.</p>`;
  return html`<ul class="props">${list.map((p) => html`<li>
    <button class=${`prop ${open === p.pole ? 'open' : ''}`} onClick=${() => setOpen(open === p.pole ? null : p.pole)}>
      <span class="chip" style=${{ background: GROUP_COLOURS[p.kvartal] || '#555' }}></span>
      <span class="title">${p.name}${p.inZalog ? html`<br /><span class="mortgaged">в залоге</span>` : null}</span>
      <span class="level">${levelText(p)}</span>
    </button>
    ${open === p.pole ? html`<${PropertyActions} p=${p} />` : null}
  </li>`)}</ul>`;
}

function PropertyActions({ p }) {
  const g = client.g;
  const pos = p.pole;
  const street = p.kind === 'street';
  // A sale to the bank cannot be undone: it asks once more.
  const [selling, setSelling] = useState(false);
  const whyNotSell = rules.whyNotSellToBank(g.props, pos);
  return html`<div class="card">
    ${street
      ? html`<${Act} kind="primary" label=${`${p.level >= 4 ? 'Построить отель' : 'Построить дом'} за ${money(rules.nextBuildingPrice(p))}`}
          why=${rules.whyNotBuild(g.props, pos, g.money)} onClick=${() => client.build(pos)} />
        <${Act} label=${`Продать ${p.level >= 5 ? 'отель' : 'дом'} за ${money(rules.buildingRefund(p))}`}
          why=${rules.whyNotSellBuilding(g.props, pos)} onClick=${() => client.sellBuilding(pos)} />`
      : null}
    ${p.inZalog
      ? html`<${Act} label=${`Выкупить за ${money(rules.redeemCost(p.zalog))}`} why=${rules.whyNotRedeem(g.props, pos, g.money)}
          onClick=${() => client.redeem(pos)} />`
      : html`<${Act} label=${`Заложить за ${money(p.zalog)}`} why=${rules.whyNotMortgage(g.props, pos)}
          onClick=${() => client.mortgage(pos)} />`}
    ${selling && !whyNotSell
      ? html`<div role="alert"><p>Продать «${p.name}» банку за ${money(rules.bankPrice(p))}? Выкупить обратно будет нельзя.</p>
        <div class="row"><button class="danger" onClick=${() => client.sellToBank(pos)}>Да, продать</button>
        <button onClick=${() => setSelling(false)}>Отмена</button></div></div>`
      : html`<${Act} kind="danger" label=${`Продать банку за ${money(rules.bankPrice(p))}`} why=${whyNotSell}
          onClick=${() => setSelling(true)} />`}
  </div>`;
}

// A proposal to me, shown on every tab and in the menu: it waits for an answer.
function TradeAsk() {
  const t = client.g.trade;
  if (!t || t.stage !== 'asked') return null;
  return html`<section class="card" role="alert"><h2>${playerName(t.partner)} предлагает обмен</h2>
    <div class="row"><button class="primary" onClick=${() => client.answerTrade(true)}>Принять</button>
    <button onClick=${() => client.answerTrade(false)}>Отказаться</button></div></section>`;
}

function TradeTab() {
  const g = client.g;
  const t = g.trade;
  if (!t) {
    const partners = client.partners();
    return html`<div><h2>Предложить обмен</h2>
      ${g.auction ? html`<p class="muted">Во время аукциона обмен недоступен.</p>` : null}
      ${partners.length === 0 ? html`<p class="muted">Не с кем меняться.</p>` : null}
      ${partners.map((p) => html`<button disabled=${!!g.auction} onClick=${() => client.proposeTrade(p.id)}>${p.name}</button>`)}
      <button class="small" onClick=${() => client.cancelAllTrades()}>Отменить все обмены</button></div>`;
  }
  if (t.stage === 'asking')
    return html`<section class="card"><h2>Обмен с ${playerName(t.partner)}</h2><p role="status">Ждём ответа…</p>
      <button onClick=${() => client.leaveTrade()}>Отменить</button></section>`;
  if (t.stage === 'asked') return html`<${TradeAsk} />`;
  return html`<${TradeComposer} t=${t} />`;
}

function TradeComposer({ t }) {
  const g = client.g;
  const [moneyText, setMoney] = useState(String(t.money || ''));
  const amount = moneyText === '' ? 0 : Number.parseInt(moneyText, 10);
  const toggle = (pos) => {
    const items = new Set(t.items);
    if (items.has(pos)) items.delete(pos);
    else items.add(pos);
    client.setOffer({ items });
  };
  const [withdrawing, setWithdrawing] = useState(false);
  const list = [...g.props.values()].sort((a, b) => a.pole - b.pole);
  return html`<section class="card">
    <h2>Обмен с ${t.partner ? playerName(t.partner) : 'партнёром'}</h2>
    <p class="muted">Соберите своё предложение. Предложение партнёра и согласие сторон — на экране стола.</p>
    <label for="tmoney">Деньги (у вас ${money(g.money)})</label>
    <div class="row"><input id="tmoney" inputmode="numeric" value=${moneyText} onInput=${(e) => setMoney(e.target.value.replace(/\D/g, ''))} />
      <button class="small" disabled=${!rules.canOfferMoney(amount, g.money) || amount === t.money}
        onClick=${() => client.setOffer({ money: amount })}>Предложить</button></div>
    ${!rules.canOfferMoney(amount, g.money) ? html`<${Reason} text="Не больше, чем у вас есть" />` : null}
    ${list.map((p) => {
      const why = rules.whyNotTrade(g.props, p.pole);
      return html`<label class=${`check ${why ? 'disabled' : ''}`}>
        <input type="checkbox" checked=${t.items.has(p.pole)} disabled=${!!why} onChange=${() => toggle(p.pole)} />
        <span>${p.name}${why ? html`<br /><small class="reason">${why}</small>` : null}</span></label>`;
    })}
    ${g.cards > 0
      ? html`<label class="check"><input type="checkbox" checked=${t.cards > 0} onChange=${() => client.setOffer({ cards: t.cards > 0 ? 0 : 1 })} />
          <span>Карточка «Выход из тюрьмы»</span></label>`
      : null}
    <p class="muted">Вы предлагаете: ${money(t.money)}${t.items.size ? `, собственность: ${t.items.size}` : ''}${t.cards ? ', карточка' : ''}.</p>
    ${!t.agreed
      ? html`<button class="primary big" onClick=${() => client.agreeTrade()}>Согласен</button>`
      : withdrawing
        ? html`<div role="alert"><p>Стол снимает согласие только с выходом из обмена. Выйти? Обмен можно предложить снова.</p>
            <div class="row"><button class="danger" onClick=${() => client.leaveTrade()}>Да, отозвать и выйти</button>
            <button onClick=${() => setWithdrawing(false)}>Отмена</button></div></div>`
        : html`<p class="notice" role="status">Вы согласны: обмен состоится, как только согласится партнёр.
            Изменение вашего предложения снимает согласие партнёра, ваше остаётся.</p>
            <button class="big" onClick=${() => setWithdrawing(true)}>Отозвать согласие</button>`}
    ${withdrawing && t.agreed ? null : html`<button onClick=${() => client.leaveTrade()}>Выйти из обмена</button>`}
  </section>`;
}

function MenuScreen() {
  const m = client.menu;
  const [name, setName] = useState('');
  const [sure, setSure] = useState(false);
  const [giveUp, setGiveUp] = useState(false);
  return html`<div class="screen">
    <h1>Меню игры</h1>
    <${TradeAsk} />
    ${m.notice ? html`<p class="notice" role="status">${m.notice}</p>` : null}
    ${client.phase === 'game'
      ? html`<label for="slot">Сохранить под именем</label>
        <input id="slot" type="text" maxlength="40" value=${name} onInput=${(e) => setName(e.target.value)} />
        <${Act} kind="primary" label="Сохранить" why=${name && !Client.validSlot(name) ? 'Без / \\ : и точек в начале' : name ? null : true}
          onClick=${() => client.saveGame(name) && client.listSaves()} />`
      : null}
    <h2>Сохранённые игры</h2>
    ${m.saves.length === 0 ? html`<p class="muted">Нет сохранённых игр.</p>` : null}
    ${m.saves.map((s) => html`<div class="card"><b>${s}</b>
      <div class="row"><button onClick=${() => client.loadGame(s)}>Загрузить</button>
      <button class="danger" onClick=${() => client.deleteGame(s)}>Удалить</button></div></div>`)}
    <button class="small" onClick=${() => client.listSaves()}>Обновить список</button>
    ${sure
      ? html`<div class="row"><button class="danger" onClick=${() => client.newGame()}>Да, новая игра</button>
          <button onClick=${() => setSure(false)}>Отмена</button></div>`
      : html`<button class="danger" onClick=${() => setSure(true)}>Новая игра</button>`}
    ${client.phase === 'game'
      ? giveUp
        ? html`<p>Всё ваше имущество уйдёт банку, и вы выбудете из игры.</p>
          <div class="row"><button class="danger" onClick=${() => { client.closeMenu(); client.declareBankruptcy(); }}>Да, сдаюсь</button>
          <button onClick=${() => setGiveUp(false)}>Отмена</button></div>`
        : html`<button class="danger" onClick=${() => setGiveUp(true)}>Сдаться</button>`
      : null}
    <button class="accent big" onClick=${() => client.closeMenu()}>Вернуться в игру</button>
  </div>`;
}

// The game's events, newest first; the player's own stand out. The list is drawn again
// only when an event came in, and each event keeps its item as newer ones come in above.
function LogTab() {
  const kept = client.log.entries;
  const players = seen.view();
  return html`${players.length ? html`<h2>Игроки</h2><${PlayersList} players=${players} me=${client.id} />` : null}
  <${LogList} newest=${kept[0]} count=${kept.length} me=${client.id} />`;
}

const LogList = drawnOnChange(({ me }) => {
  const kept = client.log.entries;
  const entries = client.log.view(me);
  return html`<section class="log">
    <h2>Журнал</h2>
    ${entries.length === 0 ? html`<p class="muted">Событий пока нет.</p>` : null}
    <ol class="events">${entries.map((e, i) => html`<li key=${kept[i]} class=${e.mine ? 'mine' : ''}>${e.text}</li>`)}</ol>
  </section>`;
});

const CHART_COLORS = ['#b73636', '#344fb9', '#b838ab', '#35b2b2', '#34b73d', '#bdb939'];

// Every player's worth by round, a line each in the players' colours.
function WorthChart({ ranking }) {
  const series = ranking.filter((p) => p.worthByRound.length > 0);
  const rounds = Math.max(1, ...series.map((p) => p.worthByRound.length - 1));
  const top = Math.max(1, ...series.flatMap((p) => p.worthByRound));
  const W = 320, H = 180, L = 44, B = 22;
  const x = (i) => L + (i / rounds) * (W - L - 6);
  const y = (v) => H - B - (Math.max(0, v) / top) * (H - B - 8);
  return html`<svg class="chart" viewBox="0 0 ${W} ${H}" role="img" aria-label="Состояние игроков по кругам">
    <line x1=${L} y1=${H - B} x2=${W - 4} y2=${H - B} stroke="#888" />
    <line x1=${L} y1="6" x2=${L} y2=${H - B} stroke="#888" />
    <text x=${L - 4} y="14" text-anchor="end" fill="#bbb" font-size="11">${top}$</text>
    <text x=${L - 4} y=${H - B} text-anchor="end" fill="#bbb" font-size="11">0</text>
    <text x=${W - 4} y=${H - 6} text-anchor="end" fill="#bbb" font-size="11">${rounds} кр.</text>
    ${series.map((p) => html`<polyline fill="none" stroke-width="2.5" stroke=${CHART_COLORS[(p.id - 1) % 6]}
      points=${p.worthByRound.map((v, i) => `${x(i).toFixed(1)},${y(v).toFixed(1)}`).join(' ')} />`)}
  </svg>`;
}

// The results of a finished game: ranking, awards, and the player's own figures.
function Results() {
  const r = client.log.finalResults();
  if (!r) return null;
  const mine = r.ranking.find((p) => p.id === client.id);
  return html`<section class="results card">
    <h2>Итоги игры</h2>
    <${WorthChart} ranking=${r.ranking} />
    <ol class="ranking">${r.ranking.map((p) => html`<li class=${p.id === client.id ? 'mine' : ''}>
      <span class="dot" style=${`background:${CHART_COLORS[(p.id - 1) % 6]}`}></span>${p.name} — ${p.worth}$</li>`)}</ol>
    ${r.awards.map((a) => html`<p class="award"><b>${a.title}</b> — ${a.name}, ${a.figure}</p>`)}
    ${mine
      ? html`<h2>Ваши итоги</h2><dl class="figures">
          <dt>Место</dt><dd>${mine.place}</dd>
          <dt>Состояние</dt><dd>${mine.worth}$</dd>
          <dt>Рента получена</dt><dd>${mine.rentIn}$</dd>
          <dt>Рента уплачена</dt><dd>${mine.rentOut}$</dd>
          <dt>Покупки</dt><dd>${mine.purchases}</dd>
          <dt>Постройки</dt><dd>${mine.buildings}</dd>
          <dt>Аукционы выиграны</dt><dd>${mine.auctions}</dd>
          <dt>Обмены</dt><dd>${mine.trades}</dd>
          <dt>Ходы в тюрьме</dt><dd>${mine.prisonTurns}</dd></dl>`
      : null}
  </section>`;
}

function GameScreen() {
  const [tab, setTab] = useState('turn');
  const g = client.g;
  // A notice goes after a few seconds (a tap takes it away at once).
  useEffect(() => {
    if (!client.notice) return undefined;
    const t = setTimeout(() => {
      client.notice = '';
      client.changed();
    }, 5000);
    return () => clearTimeout(t);
  }, [client.notice]);
  // A trade keeps its tab in front (the holdings stay reachable).
  const current = g.trade && tab !== 'props' ? 'trade' : tab;
  const tabs = [['turn', 'Ход'], ['props', `Имущество`], ['trade', 'Обмен'], ['log', 'Журнал'], ['menu', 'Меню']];
  return html`<div class="screen">
    ${client.notice ? html`<p class="notice" role="status" onClick=${() => { client.notice = ''; client.changed(); }}>${client.notice}</p>` : null}
    ${current !== 'trade' ? html`<${TradeAsk} />` : null}
    ${current === 'turn' ? html`<${TurnTab} />` : null}
    ${current === 'props' ? html`<${PropertyTab} />` : null}
    ${current === 'trade' ? html`<${TradeTab} />` : null}
    ${current === 'log' ? html`<${LogTab} />` : null}
    <nav class="tabs"><div class="inner">
      ${tabs.map(([key, label]) => html`<button class=${current === key ? 'on' : ''} aria-pressed=${current === key}
        onClick=${() => (key === 'menu' ? client.openMenu() : setTab(key))}><span class="label">${label}</span>${key === 'props' ? html`<span class="badge">${g.props.size}</span>` : null}</button>`)}
    </div></nav>
  </div>`;
}

function OutScreen({ over }) {
  return html`<div class="screen center">
    <h1>${over ? (client.won ? 'Вы победили!' : 'Игра окончена') : 'Вы банкрот'}</h1>
    <p class="muted">${over
      ? client.house.winner
        ? (client.won ? 'Время игры вышло — вы богаче всех.' : `Время игры вышло. Победил ${playerName(client.house.winner)}.`)
        : (client.won ? 'Все соперники выбыли.' : 'Победитель показан на экране стола.')
      : 'Ваше имущество вернулось банку. Игра для вас окончена.'}</p>
    ${over ? html`<${Results} />` : null}
    ${over || client.menuVisible ? html`<button class="big" onClick=${() => client.openMenu()}>Меню игры</button>` : null}
    ${over ? html`<${LogTab} />` : html`<${Watching} pin=${pins.game} />`}
  </div>`;
}

function App() {
  const [, redraw] = useState(0);
  useEffect(() => client.subscribe(() => redraw((x) => x + 1)), []);
  useEffect(() => {
    keepAwake(client.phase === 'game');
  });
  if (!pins.game || !pins.connect || ui.status === 'refused') return html`<${PinForm} />`;
  const banner = ui.status === 'reconnecting'
    ? html`<p class="banner" role="status">Связь потеряна — переподключение…</p>`
    : ui.status === 'connecting' ? html`<p class="banner info" role="status">Подключение к столу…</p>` : null;
  let body;
  if (client.menu.open) body = html`<${MenuScreen} />`;
  else if (client.phase === 'game') body = html`<${GameScreen} />`;
  else if (client.phase === 'lobby') body = html`<${LobbyScreen} />`;
  else if (client.phase === 'claim') body = html`<${ClaimScreen} />`;
  else if (client.phase === 'out' || client.phase === 'over') body = html`<${OutScreen} over=${client.phase === 'over'} />`;
  else body = html`<${JoinScreen} />`;
  return html`${banner}${client.phase === 'game' || client.phase === 'out' ? html`<${StatusBar} />` : null}${body}`;
}

const root = document.getElementById('app');
root.textContent = '';
if (WATCHING) {
  document.title = 'Estatica — смотреть игру';
  render(html`<${WatchApp} pins=${pins} />`, root);
} else {
  render(html`<${App} />`, root);
  if (pins.game && pins.connect) connect();
}
