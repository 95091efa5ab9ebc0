// The game rules the table leaves to the controller: enough money, complete
// groups, even building, mortgage rules, rising bids, cards held, what may be
// traded. Each check takes the player's own positions (a Map pos -> position
// object of protocol.parsePosition) and returns true or false; `why*`
// functions give the Russian reason a button is disabled.

export const PRISON_FINE = 50;
export const CARD_FINE = 10;
export const MAX_LEVEL = 5; // four houses, then the hotel

// The arithmetic below is the table's (src/state/dealingrules.*); the cases of
// tests/golden/arithmetic.json hold both to it.
const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;

// Zalog x 1.1 rounded to the nearest integer, an exact half to the even one
// (30 -> 33, 75 -> 82, 25 -> 28), in integers so no float error decides it,
// within 32 bits.
export function redeemCost(zalog) {
  const tenfold = zalog * 11;
  const q = Math.floor(tenfold / 10);
  const r = tenfold - q * 10;
  const rounded = r > 5 || (r === 5 && q % 2 !== 0) ? q + 1 : q;
  return Math.min(INT32_MAX, Math.max(INT32_MIN, rounded));
}

export function groupOf(props, pos) {
  const p = props.get(pos);
  if (!p) return [];
  return [...props.values()].filter((q) => q.kvartal === p.kvartal);
}

// The player holds every position of the group.
export function holdsGroup(props, pos) {
  const p = props.get(pos);
  return !!p && p.streetCount > 0 && groupOf(props, pos).length === p.streetCount;
}

function groupHasBuildings(props, pos) {
  return groupOf(props, pos).some((q) => q.kind === 'street' && q.level > 0);
}

// Price of the next building of a street: a house for levels 1..4, the hotel for 5.
export function nextBuildingPrice(p) {
  return p.level >= 4 ? p.costHotel : p.costHome;
}

export function whyNotBuild(props, pos, money) {
  const p = props.get(pos);
  if (!p || p.kind !== 'street') return 'Строить можно только на улицах';
  if (!holdsGroup(props, pos)) return 'Нужна вся цветовая группа';
  const group = groupOf(props, pos);
  if (group.some((q) => q.inZalog)) return 'В группе есть заложенная улица';
  if (p.level >= MAX_LEVEL) return 'Уже стоит отель';
  const min = Math.min(...group.map((q) => Math.max(0, q.level)));
  if (Math.max(0, p.level) > min) return 'Стройте равномерно: сначала на других улицах группы';
  if (money < nextBuildingPrice(p)) return 'Не хватает денег';
  return null;
}
export const canBuild = (props, pos, money) => whyNotBuild(props, pos, money) === null;

export function whyNotSellBuilding(props, pos) {
  const p = props.get(pos);
  if (!p || p.kind !== 'street' || p.level <= 0) return 'Здесь нет построек';
  const max = Math.max(...groupOf(props, pos).map((q) => q.level));
  if (p.level < max) return 'Продавайте равномерно: сначала с других улиц группы';
  return null;
}
export const canSellBuilding = (props, pos) => whyNotSellBuilding(props, pos) === null;

// Half the building's price, as the table refunds it (rounded towards zero).
export function buildingRefund(p) {
  return Math.trunc((p.level >= 5 ? p.costHotel : p.costHome) / 2);
}

export function whyNotMortgage(props, pos) {
  const p = props.get(pos);
  if (!p) return 'Это не ваша собственность';
  if (p.inZalog) return 'Уже в залоге';
  if (groupHasBuildings(props, pos)) return 'Сначала продайте постройки группы';
  return null;
}
export const canMortgage = (props, pos) => whyNotMortgage(props, pos) === null;

export function whyNotRedeem(props, pos, money) {
  const p = props.get(pos);
  if (!p || !p.inZalog) return 'Не в залоге';
  if (money < redeemCost(p.zalog)) return 'Не хватает денег';
  return null;
}
export const canRedeem = (props, pos, money) => whyNotRedeem(props, pos, money) === null;

// A sale to the bank pays half the price; a mortgaged position is redeemed
// first, and a street's group is sold free of buildings first.
function whyNotHandOver(props, pos) {
  const p = props.get(pos);
  if (!p) return 'Это не ваша собственность';
  if (p.inZalog) return 'Сначала выкупите из залога';
  if (groupHasBuildings(props, pos)) return 'Сначала продайте постройки группы';
  return null;
}
export const whyNotSellToBank = whyNotHandOver;
export const canSellToBank = (props, pos) => whyNotSellToBank(props, pos) === null;
export const bankPrice = (p) => Math.trunc(p.cost / 2);

// The title of the sale to the bank by kind.
export const sellTitle = (p) => (p.kind === 'street' ? 'SellStreet' : 'SellPredpr');

export const canBuy = (offer, money) => !!offer && offer.cost >= 0 && money >= offer.cost;

// A bid must be a whole number above the highest bid so far and within the balance.
export function whyNotBid(amount, highest, money) {
  if (!Number.isInteger(amount) || amount <= 0) return 'Введите сумму';
  if (amount <= highest) return `Ставка должна быть больше ${highest}$`;
  if (amount > money) return 'Не хватает денег';
  return null;
}
export const canBid = (amount, highest, money) => whyNotBid(amount, highest, money) === null;

export const canPayDebt = (debt, money) => !!debt && money >= debt.sum;
export const canPayPrisonFine = (money) => money >= PRISON_FINE;
export const canUsePrisonCard = (cards) => cards > 0;
export const canPayCardFine = (money) => money >= CARD_FINE;

// What may go into a trade: an unmortgaged position whose group carries no
// buildings (a trade would lose them without refund).
export const whyNotTrade = whyNotHandOver;
export const canTrade = (props, pos) => whyNotTrade(props, pos) === null;
export const canOfferMoney = (amount, money) =>
  Number.isInteger(amount) && amount >= 0 && amount <= Math.max(0, money);
export const canOfferCards = (count, cards) => Number.isInteger(count) && count >= 0 && count <= cards;

// Before a bankruptcy everything goes back to the bank, so that nothing stays
// with a player who is out of the game: every building, highest first and
// evenly across each group, then every position. Returns the [title, value]
// orders (the caller adds its id to the titles) and leaves `props` untouched.
export function liquidation(props) {
  const levels = new Map([...props.values()].map((p) => [p.pole, Math.max(0, p.level)]));
  const orders = [];
  for (;;) {
    let top = null;
    for (const p of props.values()) {
      if (p.kind !== 'street') continue;
      const level = levels.get(p.pole);
      if (level > 0 && (top === null || level > levels.get(top.pole))) top = p;
    }
    if (top === null) break;
    const level = levels.get(top.pole);
    orders.push(['SellHome', `${top.pole}|${level}`]);
    levels.set(top.pole, level - 1);
  }
  for (const p of [...props.values()].sort((a, b) => a.pole - b.pole))
    orders.push([sellTitle(p), String(p.pole)]);
  return orders;
}
