// The client's side of the turn's steps, of registering again, and of what it
// keeps over a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { GAME_ID, CONNECT_ID, playing, positionText, recordingClient } from './fixtures.mjs';

test('the turn may end only once the table has said its steps are done, never during a walk', () => {
  // Each case: the messages and taps of a turn; whether "EndTurn" may be sent at the end.
  const cases = [
    ['a plain throw, the offer declined', ['throw', 'BrosokOk', 'offer', 'decline'], true],
    ['a double, the offer declined before its "Double": the next walk', ['throw', 'offer', 'decline', 'Double', 'throw'], false],
    ['that next walk ends with an offer declined', ['throw', 'offer', 'decline', 'Double', 'throw', 'BrosokOk', 'offer', 'decline'], true],
    ['a double declined to an auction before its "Double"', ['throw', 'offer', 'auction', 'StartAuktion', 'Double', 'EndAuktion'], false],
    ['a plain throw declined to an auction', ['throw', 'BrosokOk', 'offer', 'auction', 'StartAuktion', 'EndAuktion'], true],
    ['a double onto a field that asks nothing', ['throw', 'DoubleBezPole', 'throw'], false],
    ['a throw that frees from prison, the offer declined', ['prison', 'throw', 'OutPrison', 'offer', 'decline'], true],
    ['the table says so', ['throw', 'BrosokOk', 'NextTurnOk'], true],
  ];
  for (const [name, steps, mayEnd] of cases) {
    const { client, sent } = playing(1);
    client.receive('Active', '1');
    for (const step of steps) {
      if (step === 'throw') assert.ok(client.throwDice(), `${name}: ${step}`);
      else if (step === 'offer') client.receive('NedvijBuy|1', positionText(6));
      else if (step === 'decline') assert.ok(client.decline(false), `${name}: ${step}`);
      else if (step === 'auction') assert.ok(client.decline(true), `${name}: ${step}`);
      else if (step === 'prison') client.receive('InPrison', '1');
      else if (step === 'StartAuktion') client.receive('StartAuktion|false', 'Варшавское');
      else if (step === 'EndAuktion') client.receive('EndAuktion', '111');
      else client.receive(step, '1');
      if (step === 'throw') assert.equal(client.canEndTurn(), false, `${name}: while the token walks`);
    }
    assert.equal(client.canEndTurn(), mayEnd, name);
    assert.equal(client.endTurn(), mayEnd, name);
    assert.equal(sent.some(([t]) => t === 'EndTurn|1'), mayEnd, name);
  }
});

test('the player may buy with exactly the price in hand, not with less', () => {
  for (const [money, bought] of [[100, true], [99, false]]) {
    const { client, sent } = playing(1);
    client.receive('Active', '1');
    client.receive('Money|1', String(money - 1500));
    client.throwDice();
    client.receive('NedvijBuy|1', positionText(6)); // costs 100
    assert.equal(client.buy(), bought, String(money));
    assert.equal(sent.some(([t, v]) => t === 'BuyNedv' && v === '100'), bought, String(money));
  }
});

// Registers the client as `id` once its AddPlayer is out; returns what it sent after the answer.
function answer(r, id) {
  const from = r.sent.length;
  assert.deepEqual(r.sent.at(-1), ['AddPlayer', GAME_ID]);
  r.client.receive(GAME_ID, String(id));
  r.clock.t += 400;
  r.client.checkTimeouts();
  return r.sent.slice(from);
}

test('a returning phone registers not ready: on a table started anew and after a reload in the lobby', () => {
  // It sat in a game, ready from that game's lobby. The new table's lobby announces itself
  // when somebody registers, or says nothing at all.
  for (const lobby of ['announced', 'silent']) {
    const back = recordingClient({ id: 1, name: 'Боря', icon: 5, ready: true, inGame: true });
    back.client.receive('IconNumberReserved|1', '5|5'); // his figure at the table that went away
    back.client.connected();
    if (lobby === 'announced') back.client.receive('MenuVisible', 'true');
    else back.clock.t += 3500;
    back.client.checkTimeouts();
    assert.deepEqual(answer(back, 2), [['AddManager2', CONNECT_ID], ['Name|2', 'Боря'], ['HouseRulesAsk|2', ''], ['IconNumber|2', '5']], lobby);
    assert.equal(back.client.identity.ready, false, lobby);
    assert.equal(back.client.saved().ready, false, `${lobby}: nor is it kept ready`);
  }

  const reload = recordingClient({ id: 1, name: 'Аня', icon: 3, ready: true, inGame: false });
  reload.client.connected();
  assert.deepEqual(answer(reload, 1), [['AddManager2', CONNECT_ID], ['Name|1', 'Аня'], ['HouseRulesAsk|1', ''], ['IconNumber|1', '3']]);
  assert.equal(reload.client.identity.ready, false);
});

test('after a new game every phone registers its name and figure again, under its new number', () => {
  const r = playing(2, { name: 'Боря', icon: 5 });
  r.client.receive('NewGame', 'Start');
  assert.equal(r.client.phase, 'joining');
  assert.deepEqual(answer(r, 1), [['AddManager2', CONNECT_ID], ['Name|1', 'Боря'], ['HouseRulesAsk|1', ''], ['IconNumber|1', '5']]);
  assert.equal(r.client.phase, 'lobby');
  assert.ok(r.client.setReady(true));
});

test('the taken-figure warning goes once another figure is chosen', () => {
  const { client, clock } = recordingClient();
  client.join('Боря', 3);
  client.receive(GAME_ID, '2');
  client.receive('IconNumberReserved|1', '3|3');
  clock.t += 400;
  client.checkTimeouts();
  assert.match(client.notice, /занята/);
  assert.equal(client.setIcon(3), false);
  assert.match(client.notice, /занята/, 'still taken');
  assert.ok(client.setIcon(6));
  assert.equal(client.notice, '');
});

// A page reloaded with what the last one stored, seated again by the state push.
function reloaded(stored, push) {
  const r = recordingClient(JSON.parse(JSON.stringify(stored)));
  r.client.connected();
  for (const [t, v] of push) r.client.receive(t, v);
  return r.client;
}
const pushStart = [['idChoise|2', 'Боря'], ['PlayerName|2', 'Боря'], ['PlayerFigure|2', '4'], ['Money|2', '0']];
const pushEnd = [['AddObmenPlayer|1', 'Аня|True'], ['AddObmenPlayer|2', 'Боря|True']];

test('a reload during an auction keeps the bids; one after the auction does not bring them back', () => {
  const { client } = playing(2, { name: 'Боря' });
  client.receive('StartAuktion|true', 'Житная');
  client.receive('ChatStavka', 'Аня|100');
  assert.ok(client.bid(150));
  client.receive('ChatStavka', 'Боря|150');
  const stored = client.saved();

  const back = reloaded(stored, [...pushStart, ['NoTurn', '2'], ['StartAuktion|true', 'Житная'], ...pushEnd]);
  assert.deepEqual(back.g.auction.bids, [{ name: 'Аня', bid: 100 }, { name: 'Боря', bid: 150 }]);
  assert.equal(back.g.auction.highest, 150);
  assert.equal(back.bid(150), false, 'the bar is kept');
  assert.equal(back.pass(), false, 'a bid of my own was made');
  assert.ok(back.bid(200));

  // The auction ended while the page was away: the push says so and a later one starts afresh.
  const after = reloaded(stored, [...pushStart, ['StartGameId', '2'], ['NoTurn', '2'], ...pushEnd]);
  assert.equal(after.g.auction, null);
  after.receive('StartAuktion|true', 'Житная');
  assert.deepEqual(after.g.auction.bids, []);
});

test('a reload during a trade keeps the partner, my offer and my agreement', () => {
  const { client, sent } = playing(2, { name: 'Боря' });
  client.receive('AddObmenPlayer|1', 'Аня|-1');
  client.receive('AddLot|2', positionText(8, { owner: 2 }));
  client.receive('ObmenTo|2', '1');
  client.answerTrade(true);
  assert.ok(client.setOffer({ money: 70, items: [8] }));
  assert.ok(client.agreeTrade());
  const stored = client.saved();

  const back = reloaded(stored, [...pushStart, ['StartGameId', '2'], ['AddLot|2', positionText(8, { owner: 2 })],
    ['NoTurn', '2'], ...pushEnd, ['ObmenOk|2', '1']]);
  const t = back.g.trade;
  assert.deepEqual([t.stage, t.partner, t.money, [...t.items], t.agreed, t.sent], ['open', 1, 70, [8], true, true]);

  // My agreement stays on the table over a change of my own offer: so it does on the page.
  assert.ok(client.setOffer({ money: 80 }));
  assert.equal(client.g.trade.agreed, true);
  assert.deepEqual(sent.at(-1), ['ObmenAtHandsNo|2', '']);

  // Stored data that does not make sense is dropped.
  const broken = reloaded({ ...stored, dealings: { trade: { partner: 'x' }, auction: { lot: 3 } } },
    [...pushStart, ['NoTurn', '2'], ['StartAuktion|true', 'Житная'], ...pushEnd, ['ObmenOk|2', '1']]);
  assert.deepEqual([broken.g.trade.partner, broken.g.trade.money, broken.g.auction.bids], [0, 0, []]);
});

test('a loaded game brings no trade of the game before', () => {
  const { client } = playing(2, { name: 'Боря' });
  client.receive('ObmenTo|2', '1');
  client.answerTrade(true);
  client.setOffer({ money: 30 });
  client.receive('GameInProgress', '2');
  client.receive('PlayerInGame', '2|Боря');
  for (const [t, v] of [...pushStart, ['NoTurn', '2'], ...pushEnd, ['ObmenOk|2', '1']]) client.receive(t, v);
  assert.equal(client.g.trade.money, 0);
});
