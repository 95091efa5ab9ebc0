import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as R from '../../../src/phone/js/rules.js';
import { holdings } from './fixtures.mjs';

test('redemption costs the mortgage plus ten per cent, an exact half to the even neighbour', () => {
  for (const [zalog, cost] of [[30, 33], [75, 82], [25, 28], [35, 38], [100, 110], [60, 66], [5, 6], [15, 16]])
    assert.equal(R.redeemCost(zalog), cost, String(zalog));
});

test('building needs the whole group unmortgaged, even levels and the money', () => {
  const cases = [
    ['incomplete group', holdings([6], [8]), 6, 1000, 'Нужна вся цветовая группа'],
    ['complete group', holdings([6], [8], [9]), 6, 1000, null],
    ['a mortgaged street in it', holdings([6], [8], [9, { inZalog: true }]), 6, 1000, 'В группе есть заложенная улица'],
    ['uneven', holdings([6, { level: 1 }], [8], [9]), 6, 1000, 'Стройте равномерно: сначала на других улицах группы'],
    ['even again', holdings([6, { level: 1 }], [8, { level: 1 }], [9]), 9, 1000, null],
    ['the hotel after four houses', holdings([1, { level: 4 }], [3, { level: 4 }]), 1, 1000, null],
    ['nothing above a hotel', holdings([1, { level: 5 }], [3, { level: 5 }]), 1, 1000, 'Уже стоит отель'],
    ['not enough money', holdings([1], [3]), 1, 49, 'Не хватает денег'],
    ['a station', holdings([5]), 5, 1000, 'Строить можно только на улицах'],
    ['not mine', holdings([1], [3]), 8, 1000, 'Строить можно только на улицах'],
  ];
  for (const [why, props, pos, money, reason] of cases)
    assert.equal(R.whyNotBuild(props, pos, money), reason, why);
});

test('buildings are sold evenly, the highest first', () => {
  const props = holdings([6, { level: 2 }], [8, { level: 1 }], [9, { level: 1 }]);
  assert.ok(R.canSellBuilding(props, 6));
  assert.ok(!R.canSellBuilding(props, 8));
  assert.ok(!R.canSellBuilding(holdings([1], [3]), 1));
  assert.equal(R.buildingRefund(props.get(6)), 25);
});

test('mortgage, redemption, sale to the bank and trade wait for the group to be free of buildings', () => {
  const built = holdings([1, { level: 1 }], [3]);
  assert.ok(!R.canMortgage(built, 3));
  assert.ok(!R.canSellToBank(built, 3));
  assert.ok(!R.canTrade(built, 3));
  const plain = holdings([1], [3, { inZalog: true }], [5]);
  assert.ok(R.canMortgage(plain, 1));
  assert.ok(!R.canMortgage(plain, 3));
  assert.ok(R.canRedeem(plain, 3, 33));
  assert.ok(!R.canRedeem(plain, 3, 32));
  assert.ok(!R.canRedeem(plain, 1, 1000));
  assert.ok(!R.canSellToBank(plain, 3), 'a mortgaged position is redeemed first');
  assert.ok(!R.canTrade(plain, 3));
  assert.ok(R.canSellToBank(plain, 5));
  assert.equal(R.sellTitle(plain.get(5)), 'SellPredpr');
  assert.equal(R.sellTitle(plain.get(1)), 'SellStreet');
  assert.equal(R.bankPrice(plain.get(5)), 100);
});

test('bids rise and stay within the balance; offers stay within what is held', () => {
  assert.equal(R.whyNotBid(100, 0, 500), null);
  assert.equal(R.whyNotBid(100, 100, 500), 'Ставка должна быть больше 100$');
  assert.equal(R.whyNotBid(600, 100, 500), 'Не хватает денег');
  assert.equal(R.whyNotBid(0, 0, 500), 'Введите сумму');
  assert.equal(R.whyNotBid(10.5, 0, 500), 'Введите сумму');
  assert.ok(R.canOfferMoney(0, -20));
  assert.ok(!R.canOfferMoney(1, -20));
  assert.ok(R.canOfferMoney(300, 300));
  assert.ok(!R.canOfferCards(2, 1));
  assert.ok(R.canPayDebt({ creditor: 0, sum: 200 }, 200));
  assert.ok(!R.canPayDebt({ creditor: 0, sum: 200 }, 199));
  assert.ok(!R.canPayPrisonFine(49));
  assert.ok(!R.canUsePrisonCard(0));
});

test('before a bankruptcy every building and then every position goes back to the bank', () => {
  const props = holdings([6, { level: 2 }], [8, { level: 1 }], [9, { level: 2 }], [5, { inZalog: true }], [1]);
  assert.deepEqual(R.liquidation(props), [
    ['SellHome', '6|2'], ['SellHome', '9|2'], ['SellHome', '6|1'], ['SellHome', '8|1'], ['SellHome', '9|1'],
    ['SellStreet', '1'], ['SellPredpr', '5'], ['SellStreet', '6'], ['SellStreet', '8'], ['SellStreet', '9'],
  ]);
  assert.equal(props.get(6).level, 2, 'the holdings are left as they are');
  assert.deepEqual(R.liquidation(new Map()), []);
});
