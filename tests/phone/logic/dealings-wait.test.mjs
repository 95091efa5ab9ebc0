// What the table tells the phone of the auction's wait for first bids and of a
// trade agreement that no longer stands.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { playing } from './fixtures.mjs';

test('an auction: whom the table waits for, and until when', () => {
  const { client, clock } = playing(2);
  client.receive('AuktionWait', '20|2,3'); // no auction yet: nothing to wait for
  client.receive('StartAuktion|true', 'Житная');
  client.receive('AuktionWait', '20|2,3');
  assert.deepEqual(client.g.auction.awaited, [2, 3]);
  assert.equal(client.g.auction.waitUntil, clock.t + 20000);
  clock.t += 3000;
  client.receive('AuktionWait', '17|3');
  assert.deepEqual(client.g.auction.awaited, [3]);
  assert.equal(client.g.auction.waitUntil, clock.t + 17000);
  client.receive('AuktionWait', '0|');
  assert.deepEqual(client.g.auction.awaited, []);
  client.receive('AuktionWait', 'x|3'); // malformed: kept as it was
  assert.deepEqual(client.g.auction.awaited, []);
});

test('a trade: a withdrawn agreement may be given again', () => {
  const { client, sent } = playing(1);
  client.receive('AddObmenPlayer|2', 'Боря|-1');
  assert.ok(client.proposeTrade(2));
  client.receive('ObmenOk|2', '1');
  assert.ok(client.agreeTrade());
  assert.equal(client.g.trade.agreed, true);
  client.receive('ObmenNotAgreed|2', '1'); // the partner's: not mine
  assert.equal(client.g.trade.agreed, true);
  client.receive('ObmenNotAgreed|1', '2');
  assert.equal(client.g.trade.agreed, false);
  assert.match(client.notice, /согласитесь снова/);
  assert.ok(client.agreeTrade());
  assert.equal(sent.filter(([t]) => t === 'ObmenAtHandsYes|1').length, 2);
});
