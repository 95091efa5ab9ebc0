// The golden cases of tests/golden that the phone page and the table must compute alike
// (tests/unit/test_golden.cpp reads the same files, and checks the table's encoder wrote
// the position texts).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import * as P from '../../../src/phone/js/protocol.js';
import * as R from '../../../src/phone/js/rules.js';

const golden = (name) => JSON.parse(readFileSync(new URL(`../../golden/${name}`, import.meta.url), 'utf8'));
const arithmetic = golden('arithmetic.json');

test('numbers read as the table reads them', () => {
  assert.ok(arithmetic.decimal.length > 0);
  for (const [text, n] of arithmetic.decimal) assert.equal(P.parseInteger(text), n, JSON.stringify(text));
});

test('redemption, buildings and the bank cost what the table charges', () => {
  for (const [zalog, price] of arithmetic.redemption) assert.equal(R.redeemCost(zalog), price, String(zalog));
  for (const c of arithmetic.building) {
    const p = { kind: 'street', costHome: c.costHome, costHotel: c.costHotel };
    assert.equal(R.nextBuildingPrice({ ...p, level: c.level - 1 }), c.price, JSON.stringify(c));
    assert.equal(R.buildingRefund({ ...p, level: c.level }), c.refund, JSON.stringify(c));
  }
  for (const [cost, price] of arithmetic.bankPrice) assert.equal(R.bankPrice({ cost }), price, String(cost));
});

test('what may be built, sold or mortgaged', () => {
  assert.ok(arithmetic.holdings.length > 0);
  for (const c of arithmetic.holdings) {
    const props = new Map(c.own.map((h) => [h.pos, {
      pole: h.pos, kind: h.kind, kvartal: h.group, streetCount: h.groupSize, level: h.level,
      inZalog: h.mortgaged, costHome: h.costHome, costHotel: h.costHotel,
    }]));
    assert.equal(R.canBuild(props, c.pos, c.money), c.build, `${c.what}: build`);
    assert.equal(R.canSellBuilding(props, c.pos), c.sellBuilding, `${c.what}: sell a building`);
    assert.equal(R.canMortgage(props, c.pos), c.mortgage, `${c.what}: mortgage`);
  }
});

// The position text's lines in order, by the table's names of the fields and the page's.
const FIELDS = [
  ['name', 'name'], ['typeNedv', 'kind'], ['Cost', 'cost'], ['CostHome', 'costHome'], ['CostHotel', 'costHotel'],
  ['Pole', 'pole'], ['Nalog', 'nalog'], ['TekLevel', 'level'], ['LevelEmpty', 'rent0'], ['Level1', 'rent1'],
  ['Level2', 'rent2'], ['Level3', 'rent3'], ['Level4', 'rent4'], ['LevelHotel', 'rentHotel'], ['AllZOne', 'allZOne'],
  ['Zalog', 'zalog'], ['InZalog', 'inZalog'], ['SobstvennikId', 'owner'], ['Kvartal', 'kvartal'],
  ['StreetCount', 'streetCount'],
];

test("the table encoder's position texts read back, and the page writes them alike", () => {
  const { positions } = golden('positions.json');
  assert.ok(positions.length > 0);
  for (const { fields, text } of positions) {
    assert.equal(Object.keys(fields).length, FIELDS.length);
    const expected = Object.fromEntries(FIELDS.map(([table, page]) => [page, fields[table]]));
    assert.deepEqual(P.parsePosition(text), expected, fields.name || String(fields.Pole));
    assert.equal(P.encodePosition(expected), text);
  }
});
