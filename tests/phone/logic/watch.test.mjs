// The onlooker's picture of the game (watch.js): a whole recorded game of three
// automated players replayed as an onlooker hears it ends with every player's
// worth as the table counted it; a watch push in the middle of a game, the
// other controllers' state pushes and the stand-in marks.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { WatchModel, standInMark, STAND_IN_NOW, STAND_IN_WAS } from '../../../src/phone/js/watch.js';
import { LOG_STARTS_HERE } from '../../../src/phone/js/log.js';
import { encodePosition } from '../../../src/phone/js/protocol.js';

const recorded = readFileSync(new URL('./recorded-game.jsonl', import.meta.url), 'utf8')
  .split('\n').filter((l) => l).map((l) => JSON.parse(l));

const street = (pole, owner, extra = {}) => encodePosition({
  name: `Улица ${pole}`, kind: 'street', cost: 100, costHome: 50, costHotel: 50, pole, nalog: 0, level: 0,
  rent0: 6, rent1: 30, rent2: 90, rent3: 270, rent4: 400, rentHotel: 550, allZOne: false, zalog: 50,
  inZalog: false, owner, kvartal: 2, streetCount: 2, ...extra,
});

// Worth as the table counts it: cash, the price of every position (half while mortgaged),
// the price of its buildings (a hotel is four houses and the hotel).
function worth(model, id) {
  const p = model.view().find((x) => x.id === id);
  let sum = p.money;
  for (const h of p.holdings) {
    sum += h.inZalog ? Math.floor(h.cost / 2) : h.cost;
    if (h.kind === 'street') sum += h.level >= 5 ? 4 * h.costHome + h.costHotel : h.level * h.costHome;
  }
  return sum;
}

test('a whole recorded game ends with every worth the table counted', () => {
  const model = new WatchModel();
  const finals = new Map();
  let offersChecked = 0;
  for (const [title, value] of recorded) {
    // A position offered for sale is nobody's: the model has it free at that moment.
    if (title.startsWith('NedvijBuy|')) {
      const pole = Number(value.split('\r\n')[5]);
      assert.ok(!(model.board.get(pole)?.owner > 0), `field ${pole} is free when it is offered`);
      offersChecked += 1;
    }
    if (title.startsWith('Itogi|')) finals.set(Number(title.slice(6)), Number(value.split('|')[1]));
    model.receive(title, value ?? '');
  }
  assert.ok(offersChecked > 10);
  assert.ok(model.wantsPush, 'the start of the game asks for the picture again');
  // The players named before the start keep their names.
  assert.deepEqual(model.view().map((p) => [p.name, p.figure]), [['Бот 1', 5], ['Бот 2', 4], ['Аня', 2]]);
  assert.equal(finals.size, 3);
  const alive = model.view().filter((p) => p.inGame);
  assert.equal(alive.length, 1, 'one player is left');
  assert.ok(model.over);
  for (const p of alive) assert.equal(worth(model, p.id), finals.get(p.id), p.name);
  assert.ok(alive[0].holdings.length > 0);
});

test('the watch push mid-game, then the broadcasts: balances, holdings, turn, auction, trade', () => {
  const model = new WatchModel();
  const push = [
    ['Smotret', '1'],
    ['AddObmenPlayer|1', 'Аня|True'], ['PlayerFigure|1', '4'], ['Money|1', '-100'],
    ['AddLot|1', street(6, 1)], ['AddLot|1', street(8, 1, { level: 2 })],
    ['AddObmenPlayer|2', 'Борис|True'], ['PlayerFigure|2', '0'], ['Money|2', '50'], ['InPrison', '2'],
    ['StandIn|2', '1'],
    ['AddObmenPlayer|3', 'Вера|False'], ['PlayerFigure|3', '2'], ['Money|3', '-1500'],
    ['Active', '2'],
    ['StartAuktion|false', 'Улица 9'],
    ['ObmenTo|3', '1'], ['ObmenOk|3', '1'],
  ];
  for (const [t, v] of push) model.receive(t, v);
  let [a, b, c] = model.view();
  assert.deepEqual([a.name, a.money, a.figure, a.onTurn], ['Аня', 1400, 4, false]);
  assert.deepEqual(a.holdings.map((h) => [h.pole, h.level, h.whole]), [[6, 0, true], [8, 2, true]]);
  assert.deepEqual([b.money, b.prison, b.onTurn, standInMark(b)], [1550, true, true, STAND_IN_NOW]);
  assert.equal(c.inGame, false);
  assert.deepEqual(model.auction, { lot: 'Улица 9', bids: [] });
  assert.deepEqual(model.trade, { asking: 1, asked: 3, open: true });
  assert.equal(model.log.view(0).at(-1).text, LOG_STARTS_HERE);

  const live = [
    ['StartAuktion|true', 'Улица 9'], // the repeats of one auction
    ['ChatStavka', 'Аня|120'], ['ChatStavka', 'Борис|0'], ['ChatStavka', 'Аня|140'],
    ['ObmenPlayerExit|3', '1'],
    ['Sobytie', 'ProdazhaDoma|1|8|2|25|Улица 8'],
    ['Sobytie', 'Zalog|1|6|50|Улица 6'],
    ['Money|1', '75'],
    ['Sobytie', 'IzTyurmy|2|Shtraf'],
    ['StandIn|2', '0'],
    ['NedvijBuy|2', street(11, 0, { kvartal: 3, streetCount: 3 })],
    ['Sobytie', 'Pokupka|2|11|140|Улица 11'],
    ['Active', '1'],
  ];
  for (const [t, v] of live) model.receive(t, v);
  assert.deepEqual(model.auction.bids, [{ name: 'Аня', bid: 140 }, { name: 'Борис', bid: 0 }]);
  assert.equal(model.trade, null);
  [a, b] = model.view();
  assert.deepEqual(a.holdings.map((h) => [h.pole, h.level, h.inZalog]), [[6, 0, true], [8, 1, false]]);
  assert.equal(a.money, 1475);
  assert.ok(a.onTurn);
  assert.deepEqual([b.prison, standInMark(b), b.holdings.map((h) => h.pole)], [false, STAND_IN_WAS, [11]]);
  // The log tells of the stand-in in plain words.
  const texts = model.log.view(0).map((e) => e.text);
  assert.ok(texts.includes('За игрока Борис играет бот'));
  assert.equal(texts[1 + texts.indexOf('Борис покупает «Улица 11» за 140$')], 'За игрока Борис больше не играет бот');

  model.receive('EndAuktion', '111');
  model.receive('DeleteLotAuk|1', '8');
  model.receive('AddLot|2', street(8, 2));
  assert.equal(model.auction, null);
  assert.deepEqual(model.view()[1].holdings.map((h) => h.pole), [8, 11]);
  assert.equal(model.view()[0].holdings.some((h) => h.whole), false, 'the group is split');
});

test("another controller's state push replaces that player's balance and holdings", () => {
  const model = new WatchModel();
  for (const [t, v] of [['Smotret', '1'], ['AddObmenPlayer|1', 'Аня|True'], ['Money|1', '-300'], ['AddLot|1', street(6, 1)]])
    model.receive(t, v);
  for (const [t, v] of [['idChoise|1', 'Аня'], ['PlayerName|1', 'Аня'], ['PlayerFigure|1', '3'], ['Money|1', '-300'],
    ['StartGameId', '1'], ['AddLot|1', street(6, 1)], ['NoTurn', '1'], ['AddObmenPlayer|1', 'Аня|True']])
    model.receive(t, v);
  const [a] = model.view();
  assert.deepEqual([a.money, a.holdings.length], [1200, 1]);
});

test('a new game, a start and a load ask for the picture again; the lobby has none', () => {
  const model = new WatchModel();
  model.receive('Smotret', '0');
  assert.equal(model.running, false);
  for (const [t, v] of [['StartGame', '1'], ['NewGame', 'Start'], ['Sobytie', 'Zagruzka|вечер']]) {
    model.wantsPush = false;
    model.receive(t, v);
    assert.ok(model.wantsPush, t);
  }
  model.receive('Smotret', '1');
  model.receive('AddObmenPlayer|1', 'Аня|True');
  model.receive('StandIn|1', '1');
  model.receive('Smotret', '1');
  assert.equal(model.view().length, 0, 'each push starts afresh');
});
