import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Link } from '../../../src/phone/js/link.js';

// A WebSocket stand-in: the test plays the table.
class FakeSocket {
  static all = [];
  constructor(url) {
    this.url = url;
    this.sent = [];
    this.closed = false;
    FakeSocket.all.push(this);
  }
  send(data) { this.sent.push(JSON.parse(data)); }
  close() { this.closed = true; }
  serve(frame) { this.onmessage({ data: JSON.stringify(frame) }); }
}

function start() {
  FakeSocket.all = [];
  const timers = { pending: [], setTimeout(fn, ms) { this.pending.push({ fn, ms }); return this.pending.length; }, clearTimeout() { this.pending = []; } };
  const got = [];
  const statuses = [];
  const link = new Link({ base: 'ws://table:52020', ids: { game: '{G}', connect: '{C}' }, pins: { game: '4827', connect: '6150' },
    WebSocketImpl: FakeSocket, timers, onMessage: (...m) => got.push(m), onStatus: (s) => statuses.push(s) });
  link.start();
  for (const ws of FakeSocket.all) ws.onopen();
  return { link, timers, got, statuses, game: FakeSocket.all[0], connect: FakeSocket.all[1] };
}

test('both channels pair with their own manager and PIN; the heartbeat is answered on connect', () => {
  const { link, got, statuses, game, connect } = start();
  assert.equal(game.url, 'ws://table:52020/tether/EstaticaManager');
  assert.equal(connect.url, 'ws://table:52020/tether/EstaticaConnect');
  assert.deepEqual(game.sent[0], { t: 'pair', manager: '{G}', password: '4827', profile: 'EstaticaPhoneProfile' });
  assert.equal(connect.sent[0].password, '6150');
  assert.equal(link.send('AddPlayer', '{G}'), false, 'nothing is sent before pairing');
  game.serve({ t: 'paired', manager: '{T1}' });
  connect.serve({ t: 'paired', manager: '{T2}' });
  assert.deepEqual(statuses, ['online']);
  connect.serve({ t: 'str', hint: 'tuk', value: 'peer' });
  assert.deepEqual(connect.sent[1], { t: 'str', hint: 'Tuktuk', value: '{G}' });
  game.serve({ t: 'str', hint: 'Active', value: '1' });
  game.serve({ t: 'bin', hint: 'ObmenLike|1', value: Buffer.from('Obmen1\r\n').toString('base64') });
  game.onmessage({ data: 'garbage' });
  assert.deepEqual(got, [['Active', '1', false], ['ObmenLike|1', 'Obmen1\r\n', true]]);
  assert.ok(link.send('EndTurn|1', ''));
  assert.deepEqual(game.sent.at(-1), { t: 'str', hint: 'EndTurn|1', value: '' });
});

test('a wrong PIN stops the link with the channel that refused', () => {
  const { link, timers, statuses, connect } = start();
  connect.serve({ t: 'refused', reason: 'password' });
  assert.deepEqual(statuses, ['refused']);
  assert.deepEqual(link.refusal, { channel: 'connect', reason: 'password' });
  assert.equal(timers.pending.length, 0);
});

test('a dropped socket closes the other and pairs both again after a pause', () => {
  const { link, timers, statuses, game, connect } = start();
  game.serve({ t: 'paired', manager: '{T1}' });
  connect.serve({ t: 'paired', manager: '{T2}' });
  game.onclose();
  assert.ok(connect.closed);
  assert.deepEqual(statuses, ['online', 'reconnecting']);
  assert.equal(timers.pending.length, 1);
  timers.pending.shift().fn();
  assert.equal(FakeSocket.all.length, 4);
  const [game2, connect2] = FakeSocket.all.slice(2);
  game2.onopen();
  connect2.onopen();
  assert.equal(game2.sent[0].manager, '{G}', 'the same identifiers, so the seat can be claimed');
  game2.serve({ t: 'paired' });
  connect2.serve({ t: 'paired' });
  assert.equal(link.status, 'online');
  link.leave();
  assert.deepEqual(game2.sent.at(-1), { t: 'bye' });
});

test('a protocol refusal (the old socket still lives) is retried', () => {
  const { link, timers, statuses, game } = start();
  game.serve({ t: 'refused', reason: 'protocol' });
  game.onclose();
  assert.deepEqual(statuses, ['reconnecting']);
  assert.equal(timers.pending.length, 1);
  assert.equal(link.stopped, false);
});

test("an onlooker's link pairs the game channel alone, saying it watches, and pairs it again after a drop", () => {
  FakeSocket.all = [];
  const timers = { pending: [], setTimeout(fn, ms) { this.pending.push({ fn, ms }); return this.pending.length; }, clearTimeout() { this.pending = []; } };
  const statuses = [];
  const link = new Link({ base: 'ws://table:52020', ids: { game: '{W}', connect: '' }, pins: { game: '4827' }, watch: true,
    WebSocketImpl: FakeSocket, timers, onStatus: (s) => statuses.push(s) });
  link.start();
  assert.equal(FakeSocket.all.length, 1);
  const [game] = FakeSocket.all;
  assert.equal(game.url, 'ws://table:52020/tether/EstaticaManager');
  game.onopen();
  assert.deepEqual(game.sent[0], { t: 'pair', manager: '{W}', password: '4827', profile: 'EstaticaPhoneProfile', watch: true });
  game.serve({ t: 'paired', manager: '{T1}' });
  assert.deepEqual(statuses, ['online']);
  assert.ok(link.send('Smotret', ''));
  game.onclose();
  assert.deepEqual(statuses, ['online', 'reconnecting']);
  timers.pending[0].fn();
  assert.equal(FakeSocket.all.length, 2, 'one socket again, no connect channel');
  assert.equal(FakeSocket.all[1].url, 'ws://table:52020/tether/EstaticaManager');
});
