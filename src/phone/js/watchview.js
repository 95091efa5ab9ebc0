// The onlooker's screens (Preact with htm): the page at /watch, and the view a
// player who has gone bankrupt keeps on his own phone. Each opens its own
// watching connection (the game channel only, paired with "watch", a new
// identifier every time: it holds no seat) and shows watch.js's picture of
// the game. Also the players' list that the player's page shows with the
// stand-in marks. Every text from the table is shown as text.

import { html, useEffect, useState } from '../vendor/preact-htm.js';
import { Link } from './link.js';
import { newManagerId, validPin } from './protocol.js';
import { WatchModel, standInMark } from './watch.js';

export const GROUP_COLOURS = {
  1: '#814300', 2: '#ACE2EB', 3: '#C10093', 4: '#FF8809', 5: '#B60000',
  6: '#FFEE09', 7: '#00AA12', 8: '#4300C1', 9: '#8E8E8E', 10: '#8E8E8E',
};
const money = (n) => `${n}$`;
const figureSrc = (figure) => `assets/token${Math.min(11, Math.max(0, figure))}.svg`;
const debug = typeof location !== 'undefined' && new URLSearchParams(location.search).has('debug');

// The players with their marks: name, out of the game, stand-in. With `withMoney` (the
// onlooker's view) also the balance, prison, the turn and the holdings by colour group.
export function PlayersList({ players, withMoney = false, me = 0 }) {
  return html`<ul class="players" data-testid="players">${players.map((p) => html`<li
      class=${`${p.onTurn ? 'on-turn' : ''} ${p.inGame ? '' : 'out'} ${p.id === me ? 'mine' : ''}`}
      data-testid=${`player-${p.id}`}>
    <div class="line">
      ${p.figure >= 0 ? html`<img src=${figureSrc(p.figure)} alt="" />` : null}
      <span class="pname">${p.name}</span>
      ${withMoney ? html`<span class="pmoney" data-testid=${`money-${p.id}`}>${money(p.money)}</span>` : null}
    </div>
    <div class="marks muted">
      ${p.onTurn ? html`<span class="turnmark">ходит</span>` : null}
      ${p.inGame ? null : html`<span>выбыл</span>`}
      ${withMoney && p.prison ? html`<span>в тюрьме</span>` : null}
      ${standInMark(p) ? html`<span class="standin" data-testid=${`standin-${p.id}`}>${standInMark(p)}</span>` : null}
    </div>
    ${withMoney && p.holdings.length
      ? html`<div class="strip inline" aria-label=${`Собственность: ${p.name}`}>${p.holdings.map((h) => html`<span
          class=${`lot ${h.inZalog ? 'mortgaged' : ''} ${h.whole ? 'whole' : ''}`} title=${h.name}
          style=${{ background: GROUP_COLOURS[h.kvartal] || '#555' }}>${h.kind === 'street' && h.level > 0 ? (h.level >= 5 ? 'О' : h.level) : ''}</span>`)}</div>`
      : null}
  </li>`)}</ul>`;
}

function WatchLog({ log }) {
  const entries = log.view(0);
  return html`<section class="log">
    <h2>Журнал</h2>
    ${entries.length === 0 ? html`<p class="muted">Событий пока нет.</p>` : null}
    <ol class="events">${entries.map((e) => html`<li>${e.text}</li>`)}</ol>
  </section>`;
}

// A watching connection for as long as the component is shown, and the game it sees.
export function Watching({ pin, heading = null }) {
  const [, redraw] = useState(0);
  const [state] = useState(() => ({ model: new WatchModel(), status: 'connecting', link: null }));
  useEffect(() => {
    const { model } = state;
    const changed = () => redraw((x) => x + 1);
    const link = new Link({
      base: `ws://${location.host}`,
      ids: { game: newManagerId(), connect: '' },
      pins: { game: pin },
      watch: true,
      onMessage: (title, value) => {
        if (debug) console.debug('watch <', title, value);
        model.receive(title, value);
        if (model.wantsPush) {
          model.wantsPush = false;
          link.send('Smotret', '');
        }
        changed();
      },
      onStatus: (status) => {
        state.status = status;
        // Every pairing, the first and after a drop, asks for the whole game.
        if (status === 'online') link.send('Smotret', '');
        changed();
      },
    });
    state.link = link;
    link.start();
    return () => link.leave();
  }, []);
  const { model, status } = state;
  const players = model.view();
  const turn = model.active ? `Ходит ${model.name(model.active)}` : 'Ожидание хода';
  return html`<div class="watch">
    ${status === 'reconnecting' ? html`<p class="banner" role="status">Связь потеряна — переподключение…</p>` : null}
    ${status === 'connecting' ? html`<p class="banner info" role="status">Подключение к столу…</p>` : null}
    ${status === 'refused' ? html`<p class="banner" role="alert">Неверный PIN игры. Проверьте цифры на экране стола.</p>` : null}
    ${heading}
    ${!model.running
      ? html`<p class="muted" data-testid="watch-waiting">Игра ещё не началась: как только она начнётся, здесь будут ходы, балансы и собственность игроков.</p>`
      : html`
        <p class="notice center" data-testid="watch-turn">${model.over ? 'Игра окончена' : turn}</p>
        ${model.auction
          ? html`<section class="card" data-testid="watch-auction"><h2>Аукцион: ${model.auction.lot}</h2>
              ${model.auction.bids.length === 0 ? html`<p class="muted">Ставок пока нет.</p>` : null}
              <ul>${model.auction.bids.map((b) => html`<li>${b.name}: ${money(b.bid)}</li>`)}</ul></section>`
          : null}
        ${model.trade
          ? html`<section class="card" data-testid="watch-trade"><h2>Обмен</h2>
              <p>${model.name(model.trade.asking)} и ${model.name(model.trade.asked)}${model.trade.open ? ' договариваются — предложения на экране стола' : ': ждём ответа'}</p></section>`
          : null}
        <h2>Игроки</h2>
        <${PlayersList} players=${players} withMoney />`}
    <${WatchLog} log=${model.log} />
  </div>`;
}

// The page at /watch: the game PIN (from the join card's address, or typed), then the game.
export function WatchApp({ pins }) {
  const [typed, setTyped] = useState(pins.game ?? '');
  const [pin, setPin] = useState(validPin(pins.game) ? pins.game : null);
  if (!pin)
    return html`<form class="screen" onSubmit=${(e) => {
      e.preventDefault();
      if (!validPin(typed)) return;
      setPin(typed);
    }}>
      <h1>Смотреть игру</h1>
      <p class="muted">Введите PIN игры, который показывает экран стола.</p>
      <label for="pin-w">PIN игры</label>
      <input id="pin-w" inputmode="numeric" maxlength="4" autocomplete="off" value=${typed}
        onInput=${(e) => setTyped(e.target.value.replace(/\D/g, ''))} />
      <button class="primary big" type="submit" disabled=${!validPin(typed)}>Смотреть</button>
    </form>`;
  return html`<div class="screen">
    <${Watching} pin=${pin} heading=${html`<h1>Вы смотрите игру</h1>
      <p class="muted">Вы не занимаете места за столом. <a href=${`/${location.hash}`}>Сесть за стол</a></p>`} />
  </div>`;
}
