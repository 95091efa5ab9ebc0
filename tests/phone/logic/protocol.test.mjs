import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as P from '../../../src/phone/js/protocol.js';
import { position, positionText } from './fixtures.mjs';

test('the id of a title is the one digit after the first bar', () => {
  for (const [title, id] of [['Money|3', 3], ['Name|12', 1], ['Ready', 0], ['Ready|x', 0], ['IconNumberReserved|32', 3], ['StartAuktion|true', 0]])
    assert.equal(P.titleId(title), id, title);
});

test('integers are plain decimal text', () => {
  for (const [text, n] of [['0', 0], ['-70', -70], ['1500', 1500], [' 5 ', null], ['+5', null], ['1e3', null], ['', null], ['0x10', null], ['99999999999', null]])
    assert.equal(P.parseInteger(text), n, text);
});

test('a position text reads back as the position it encodes', () => {
  const p = position(8, { level: 3, allZOne: true, inZalog: false, owner: 2 });
  const text = P.encodePosition(p);
  assert.equal(text.split('\r\n').length, 21);
  assert.equal(text.split('\r\n')[14], '-1');
  assert.equal(text.split('\r\n')[16], '0');
  assert.deepEqual(P.parsePosition(text), p);
  // LF-only lines are accepted too.
  assert.deepEqual(P.parsePosition(text.replace(/\r\n/g, '\n')), p);
});

test('a malformed position text is no position', () => {
  const lines = positionText(1).split('\r\n');
  assert.equal(P.parsePosition(lines.slice(0, 10).join('\r\n')), null);
  const bad = [...lines];
  bad[2] = 'sixty';
  assert.equal(P.parsePosition(bad.join('\r\n')), null);
  const off = [...lines];
  off[5] = '40';
  assert.equal(P.parsePosition(off.join('\r\n')), null);
  assert.equal(P.parsePosition(undefined), null);
});

test('the offer stream: a BOM, the money line, one line per item, names cannot add items', () => {
  const text = P.encodeOffer(120, [{ name: 'Житная', pos: 1 }, { name: 'x|5\r\ny', pos: 3 }, { name: 'Выход из тюрьмы', pos: -1 }]);
  assert.equal(text, '\uFEFFДеньги|120\r\nЖитная|1\r\nx 5  y|3\r\nВыход из тюрьмы|-1\r\n');
  assert.equal(P.encodeOffer(-5, []), '\uFEFFДеньги|0\r\n');
});

test('the offer list of a completed trade', () => {
  assert.deepEqual(P.parseOfferList('Obmen2\r\n6\r\n-1\r\n'), { side: 2, positions: [6, -1] });
  assert.deepEqual(P.parseOfferList('Obmen1\r\n'), { side: 1, positions: [] });
  assert.deepEqual(P.parseOfferList('Obmen1\r\nabc\r\n77\r\n3\r\n'), { side: 1, positions: [3] });
  assert.equal(P.parseOfferList('Obmen3\r\n1'), null);
  assert.equal(P.parseOfferList(''), null);
});

test('frames: pairing, strings, streams as base64 of UTF-8, and nothing else', () => {
  assert.deepEqual(JSON.parse(P.frames.pair('{A}', '4827', 'X')), { t: 'pair', manager: '{A}', password: '4827', profile: 'X' });
  const bin = JSON.parse(P.frames.bin('ObmenPred|1', 'Деньги|5'));
  assert.equal(P.base64ToUtf8(bin.value), 'Деньги|5');
  assert.deepEqual(P.readFrame(JSON.stringify({ t: 'bin', hint: 'ObmenLike|1', value: P.utf8ToBase64('Obmen1\r\n') })),
    { t: 'bin', hint: 'ObmenLike|1', value: 'Obmen1\r\n' });
  assert.deepEqual(P.readFrame('{"t":"str","hint":"Active","value":null}'), { t: 'str', hint: 'Active', value: '' });
  for (const bad of ['nonsense', '[]', '{"t":"str"}', '{"t":"bin","hint":"x","value":"%%%"}', '{"t":"odd"}'])
    assert.equal(P.readFrame(bad), null, bad);
});

test('manager identifiers are GUIDs in braces, new each time', () => {
  const a = P.newManagerId();
  assert.match(a, /^\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\}$/);
  assert.ok(P.validManagerId(a));
  assert.notEqual(a, P.newManagerId());
  assert.ok(!P.validManagerId('has space'));
  assert.ok(!P.validManagerId('x'.repeat(65)));
});

test('the PINs come from the fragment of the join URL', () => {
  assert.deepEqual(P.parseFragment('#g=4827&c=6150'), { game: '4827', connect: '6150' });
  assert.deepEqual(P.parseFragment('#c=6150'), { game: null, connect: '6150' });
  assert.deepEqual(P.parseFragment('#g=48270&c=abcd'), { game: null, connect: null });
  assert.deepEqual(P.parseFragment(''), { game: null, connect: null });
});
