// A seat that never stops the game, on real phones: two people and an
// automated player that Аня adds from her lobby. Аня's page is closed
// mid-game and the table's stand-in plays her turn; an onlooker page at
// /watch, opened mid-game, follows it with every balance and the stand-in
// mark; Аня's page opened again takes her seat back, says the stand-in played
// for her, and she plays her next turn herself. Борис gives up and goes on
// watching on his own phone.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startTable, launchBrowser, phone, reopen, bound, button, tap, myTurn, tab, joinTable, shot, GAME_PIN } from './harness.mjs';

let table;
let browser;
let anna;
let boris;
let eye;
before(async () => {
  table = await startTable({
    // The stand-in comes 20 s × 0.05 = 1 s after the game starts waiting for Аня.
    timeScale: 0.05,
    standIn: 20,
    dice: [
      '2,4', // Аня (1) to 6, Улица Кутузова: she buys it
      '3,5', // Борис (2) to 8, Улица Луговая: he buys it
      '1,2', // the automated player (3) to 3, Улица Тургенева
      '1,3', // the stand-in for Аня: to 10
      '1,2', // Борис to 11, Улица Павлова: he declines
      '2,5', // the automated player to 10 (visiting the prison)
      '2,6', // Аня to 18, Улица Побежимова, herself: she declines
    ].join(' '),
  });
  browser = await launchBrowser();
});
after(async () => {
  if (process.env.ESTATICA_PHONE_LOG) for (const p of [anna, boris, eye]) if (p) console.log(p.log.join('\n'));
  await browser?.close();
  await table?.stop();
});

const watchUrl = () => `${table.url}watch`;
// The onlooker's figure for player `id`, and the phone's own.
const watchedMoney = (id) => eye.page.getByTestId(`money-${id}`).textContent();
const ownMoney = (p) => p.page.getByTestId('balance').textContent();
// Waits until the onlooker (or another watching page) shows player `id` with the phone's own balance.
async function sameBalance(id, p, viewer = eye) {
  const own = await ownMoney(p);
  await viewer.page.getByTestId(`money-${id}`).filter({ hasText: new RegExp(`^${own.replace('$', '\\$')}$`) }).waitFor();
}
async function throwAndEnd(p) {
  await myTurn(p);
  await tap(p, 'Бросить кубики');
  await tap(p, 'Отказаться');
  await tap(p, 'Завершить ход');
}

test('a bot added from the lobby, a stand-in for a closed page that hands the seat back, and an onlooker', { timeout: bound(180000) }, async () => {
  anna = await phone(browser, table.debugUrl);
  boris = await phone(browser, table.debugUrl);
  await joinTable(anna, 'Аня', 3);
  await joinTable(boris, 'Борис', 5);
  // Аня, the first at the table, adds the third player from her lobby.
  await anna.page.getByTestId('add-bot-средний').tap();
  for (const p of [anna, boris])
    await p.page.getByTestId('bot-3').filter({ hasText: 'Бот 1 — бот, средний' }).waitFor();
  await anna.page.getByRole('heading', { name: 'Боты' }).evaluate((h) => h.scrollIntoView({ block: 'center' }));
  await shot(anna, 'lobby-bots');
  await tap(anna, 'Я готов');
  await tap(boris, 'Я готов');

  await myTurn(anna);
  await tap(anna, 'Бросить кубики');
  await tap(anna, 'Купить за 100$');
  await button(anna, 'Завершить ход').waitFor();
  await tap(anna, 'Завершить ход');
  await myTurn(boris);
  await tap(boris, 'Бросить кубики');
  await tap(boris, 'Купить за 100$');
  await button(boris, 'Завершить ход').waitFor();

  // Mid-game an onlooker takes "Смотреть игру" on the join card's page: no seat, every player
  // with his balance and holdings.
  eye = await phone(browser, table.joinUrl);
  await tap(eye, 'Смотреть игру');
  await eye.page.getByRole('heading', { name: 'Вы смотрите игру' }).waitFor();
  assert.equal(new URL(eye.page.url()).pathname, '/watch');
  await eye.page.getByTestId('watch-turn').filter({ hasText: 'Ходит Борис' }).waitFor();
  await sameBalance(1, anna);
  await sameBalance(2, boris);
  assert.equal(await watchedMoney(1), '1400$');
  assert.equal(await eye.page.getByTestId('player-1').locator('.lot').count(), 1);
  assert.equal(await eye.page.getByTestId('player-2').locator('.lot').count(), 1);
  assert.match(await eye.page.getByTestId('player-3').textContent(), /Бот 1/);
  assert.equal(await eye.page.getByRole('button', { name: 'Бросить кубики' }).count(), 0);
  await tap(boris, 'Завершить ход');

  // The automated player takes its turn; Аня's page is closed, and when her turn comes the
  // stand-in plays it and the game goes on.
  await anna.page.close();
  anna.page = null;
  await eye.page.getByTestId('standin-1').filter({ hasText: 'за игрока играет бот' }).waitFor({ timeout: bound(30000) });
  await eye.page.locator('.events li', { hasText: 'За игрока Аня играет бот' }).waitFor();
  await myTurn(boris);
  await eye.page.getByTestId('watch-turn').filter({ hasText: 'Ходит Борис' }).waitFor();
  await eye.page.locator('.events li', { hasText: /^Бот 1: бросок 1 и 2/ }).waitFor();
  await eye.page.locator('.events li', { hasText: /^Аня: бросок 1 и 3/ }).waitFor();
  await shot(eye, 'watch');

  // Аня's page opens again: her seat comes back at once, and both know the stand-in played.
  await reopen(anna, table.debugUrl);
  await anna.page.getByText('Пока вас не было, за вас играл бот').waitFor();
  await eye.page.getByTestId('standin-1').filter({ hasText: 'за игрока играл бот' }).waitFor();
  await throwAndEnd(boris);

  // Her next turn, after the automated player's, is her own: the stand-in does not come back
  // while her page is there.
  await myTurn(anna);
  await tab(anna, 'Журнал');
  await anna.page.getByTestId('standin-1').filter({ hasText: 'за игрока играл бот' }).waitFor();
  await anna.page.locator('.events li.mine', { hasText: 'За игрока Аня больше не играет бот' }).waitFor();
  await anna.page.locator('.events li', { hasText: /^Бот 1: бросок 2 и 5/ }).waitFor();
  await tab(anna, 'Ход');
  await throwAndEnd(anna);
  await myTurn(boris);
  await eye.page.getByTestId('watch-turn').filter({ hasText: 'Ходит Борис' }).waitFor();
  await sameBalance(1, anna);
  await sameBalance(2, boris);
  assert.equal(await eye.page.getByTestId('standin-1').textContent(), 'за игрока играл бот');

  // Борис's page, there from the start, lists the players by name with the stand-in's mark.
  await tab(boris, 'Журнал');
  await boris.page.getByTestId('player-3').filter({ hasText: 'Бот 1' }).waitFor();
  await boris.page.getByTestId('player-1').filter({ hasText: /^Аня.*за игрока играл бот/ }).waitFor();
  await boris.page.locator('.events li', { hasText: 'За игрока Аня играет бот' }).waitFor();
  // With the figures chosen in the lobby.
  for (const [id, figure] of [[1, 2], [2, 4]])
    assert.equal(await boris.page.getByTestId(`player-${id}`).locator('img').getAttribute('src'), `assets/token${figure}.svg`);

  // Борис gives up: his phone keeps watching the game, as the onlooker does.
  await tab(boris, 'Меню');
  await tap(boris, 'Сдаться');
  await tap(boris, 'Да, сдаюсь');
  await boris.page.getByRole('heading', { name: 'Вы банкрот' }).waitFor();
  await boris.page.getByTestId('watch-turn').waitFor();
  await sameBalance(1, anna, boris);
  await eye.page.getByTestId('player-2').filter({ hasText: 'выбыл' }).waitFor();
  await boris.page.getByTestId('player-2').filter({ hasText: 'выбыл' }).waitFor();

  // /watch opened directly asks for the game PIN only.
  const late = await phone(browser, watchUrl());
  await late.page.getByLabel('PIN игры').fill(GAME_PIN);
  await tap(late, 'Смотреть');
  await sameBalance(1, anna, late);
  await late.page.getByTestId('player-2').filter({ hasText: 'выбыл' }).waitFor();

  for (const p of [anna, boris, eye, late]) assert.deepEqual(p.errors, []);
});
