// A person on a phone page, for watching a whole game on the table's screen:
// it joins the table at URL and plays its seat through the page's buttons
// only, the way a careful person would (buys with money to spare, builds when
// rich, raises money before it gives up, declines trades, bids now and then and
// otherwise passes).
// It is not a test; scripts/window-game.sh runs it beside a windowed table.
//
//   node tests/phone/browser/person.mjs 'http://127.0.0.1:52020/#g=4827&c=6150' [shots dir]
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, phone } from './harness.mjs';

const [url, shots] = process.argv.slice(2);
if (!url) {
  console.error('usage: person.mjs URL [screenshot dir]');
  process.exit(2);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const log = (...what) => console.log(new Date().toISOString().slice(11, 19), ...what);

const browser = await launchBrowser();
const me = await phone(browser);
const page = me.page;
// With ?debug in the URL the page logs every message; ESTATICA_PERSON_LOG prints them.
if (process.env.ESTATICA_PERSON_LOG) page.on('console', (m) => log('page:', m.text()));
await page.goto(url);

let shot = 0;
async function snap(name) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, `${String(++shot).padStart(3, '0')}-${name}.png`) });
}

// The buttons on the page now: their names and whether they can be tapped.
const buttons = () =>
  page.$$eval('button', (all) =>
    all.map((b) => ({ name: (b.getAttribute('aria-label') || b.textContent).trim(), enabled: !b.disabled })));
const tap = (name) => page.getByRole('button', { name, exact: true }).first().tap();
const money = async () => {
  const text = await page.getByTestId('balance').textContent({ timeout: 500 }).catch(() => null);
  return text ? Number(text.replace(/[^-\d]/g, '')) : 0;
};
const heading = () => page.locator('h1').first().textContent({ timeout: 200 }).catch(() => '');

await page.getByLabel('Ваше имя').fill('Маша');
await tap('Фигура 1');
await tap('За стол');
await page.getByRole('heading', { name: 'Лобби' }).waitFor();
await tap('Я готов');
log('joined and ready');
await snap('lobby');

let turns = 0;
let lastTurnShot = -1;
let auctionBid = false;
// What the page showed last, and since when: a page that stays the same for a minute
// is logged with a screenshot, to see what a person would be stuck on.
let lastSeen = '';
let seenSince = Date.now();
for (;;) {
  const h = (await heading()) ?? '';
  if (h === 'Вы победили!' || h === 'Игра окончена') {
    log(`the game is over: ${h}`);
    await snap('over');
    break;
  }
  const list = await buttons();
  const has = (name) => list.some((b) => b.name === name);
  const enabled = (pattern) => list.find((b) => b.enabled && pattern.test(b.name));
  const cash = await money();
  const seen = `${h} | ${list.map((b) => (b.enabled ? b.name : `(${b.name})`)).join(', ')}`;
  if (seen !== lastSeen) {
    lastSeen = seen;
    seenSince = Date.now();
  } else if (Date.now() - seenSince > 60000) {
    log(`the page has shown the same for a minute: ${seen}`);
    await snap('unchanged');
    seenSince = Date.now();
  }
  try {
    if (has('Принять')) {
      log('declines a trade');
      await tap('Отказаться');
    } else if (has('Выйти из обмена')) {
      await tap('Выйти из обмена');
    } else if (list.some((b) => /^Сделать ставку/.test(b.name))) {
      if (!auctionBid && cash > 700 && enabled(/^\+50$/)) {
        await tap('+50');
        const bid = enabled(/^Сделать ставку/);
        if (bid) {
          log('bids');
          await tap(bid.name);
          auctionBid = true;
        }
      } else if (has('Пас')) {
        log('passes in the auction');
        await tap('Пас');
      }
    } else if (list.some((b) => /^Оплатить/.test(b.name))) {
      const pay = enabled(/^Оплатить/);
      if (pay) {
        log(`pays: ${pay.name}`);
        await tap(pay.name);
      } else if (!(await raiseMoney())) {
        log('cannot pay: declares bankruptcy');
        await tap('Объявить банкротство');
        await tap('Да, я банкрот');
        await snap('bankrupt');
      }
    } else if (list.some((b) => /^Купить за/.test(b.name))) {
      const buy = enabled(/^Купить за/);
      const price = buy ? Number(buy.name.replace(/[^\d]/g, '')) : Infinity;
      if (buy && cash - price >= 150) {
        log(`buys: ${buy.name}`);
        await tap(buy.name);
      } else {
        log('sends the lot to auction');
        await tap('На аукцион');
      }
    } else if (has('Взять «Шанс»')) {
      await tap(Math.random() < 0.5 ? 'Взять «Шанс»' : list.find((b) => /^Заплатить/.test(b.name)).name);
    } else if (enabled(/^Бросить кубики/)) {
      auctionBid = false;
      const fine = enabled(/^Заплатить/);
      if (fine && cash > 400) {
        log('pays the way out of prison');
        await tap(fine.name);
      } else {
        await tap(enabled(/^Бросить кубики/).name);
      }
    } else if (has('Завершить ход')) {
      if (cash > 600) await build();
      await tap('Завершить ход');
      ++turns;
      if (turns % 10 === 0 && lastTurnShot !== turns) {
        lastTurnShot = turns;
        log(`turn ${turns}, ${cash}$`);
        await snap(`turn-${turns}`);
      }
    }
  } catch (e) {
    // The page changed under the tap; look again.
  }
  await sleep(250);
}

// Opens the holdings and does `act` on each property, then comes back.
async function onHoldings(act) {
  await page.getByRole('navigation').getByRole('button', { name: /^Имущество/ }).tap();
  const count = await page.locator('button.prop').count();
  let done = false;
  for (let i = 0; i < count; ++i) {
    await page.locator('button.prop').nth(i).tap();
    done = (await act()) || done;
    await page.locator('button.prop').nth(i).tap();
  }
  await page.getByRole('navigation').getByRole('button', { name: /^Ход/ }).tap();
  return done;
}

async function raiseMoney() {
  return onHoldings(async () => {
    const list = await buttons();
    const sale = list.find((b) => b.enabled && /^Продать (дом|отель) за/.test(b.name));
    if (sale) {
      log(`raises money: ${sale.name}`);
      await tap(sale.name);
      return true;
    }
    const mortgage = list.find((b) => b.enabled && /^Заложить за/.test(b.name));
    if (mortgage) {
      log(`raises money: ${mortgage.name}`);
      await tap(mortgage.name);
      return true;
    }
    return false;
  });
}

async function build() {
  await onHoldings(async () => {
    if ((await money()) < 500) return false;
    const list = await buttons();
    const redeem = list.find((b) => b.enabled && /^Выкупить за/.test(b.name));
    const house = list.find((b) => b.enabled && /^Построить (дом|отель) за/.test(b.name));
    const act = house ?? redeem;
    if (!act) return false;
    log(act.name);
    await tap(act.name);
    return true;
  });
}

await browser.close();
