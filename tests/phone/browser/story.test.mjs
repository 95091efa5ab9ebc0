// The story of a game on the phone: a person against an automated player, a
// whole game with scripted first throws. The log shows the rent the person
// paid and the auction won, newest first and the person's own marked; a
// reload keeps it; the game-over screen shows the results with the person's
// own figures.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startTable, launchBrowser, phone, bound, button, tap, myTurn, tab, shot } from './harness.mjs';

let table;
let browser;
let person;
before(async () => {
  table = await startTable({
    bots: 1,
    // The auction waits for the person's bid, the automated player thinks: both need time.
    timeScale: 0.05,
    dice: [
      '1,2', // the automated player (1) to 3, Улица Тургенева: he buys it
      '1,2', // Маша (2) onto it: rent
      '3,4', // the automated player to 10
      '2,4', // Маша to 9, Улица Щорса: she sends it to auction and bids
    ].join(' '),
  });
  browser = await launchBrowser();
});
after(async () => {
  if (process.env.ESTATICA_PHONE_LOG && person) console.log(person.log.join('\n'));
  await browser?.close();
  await table?.stop();
});

const logTexts = (p) => p.page.locator('.events li').allTextContents();

test('the log of a whole game against an automated player, and its results', { timeout: bound(120000) }, async () => {
  person = await phone(browser, table.debugUrl);
  await person.page.getByLabel('Ваше имя').fill('Маша');
  await tap(person, 'Фигура 4');
  await tap(person, 'За стол');
  await person.page.getByRole('heading', { name: 'Лобби' }).waitFor();
  await tap(person, 'Я готов');

  await myTurn(person);
  await tap(person, 'Бросить кубики');
  await button(person, 'Завершить ход').waitFor();
  await tap(person, 'Завершить ход');

  await myTurn(person);
  await tap(person, 'Бросить кубики');
  await tap(person, 'На аукцион');
  await person.page.getByRole('heading', { name: /^Аукцион/ }).waitFor();
  await person.page.getByLabel('Ваша ставка').fill('300');
  await tap(person, 'Сделать ставку');
  await button(person, 'Завершить ход').waitFor({ timeout: bound(30000) });
  await tap(person, 'Завершить ход');

  await tab(person, 'Журнал');
  await person.page.locator('.events li', { hasText: /выигрывает аукцион: «Улица Щорса» за \d+\$/ }).waitFor();
  const texts = await logTexts(person);
  const rent = texts.findIndex((t) => /^Маша платит ренту \d+\$ игроку .+ за «Улица Тургенева»$/.test(t));
  const won = texts.findIndex((t) => /выигрывает аукцион: «Улица Щорса»/.test(t));
  assert.ok(rent >= 0, `a rent in ${texts.join(' / ')}`);
  assert.ok(won >= 0 && won < rent, 'newest first');
  assert.ok(texts.some((t) => t === 'Маша: бросок 1 и 2 — на поле «Улица Тургенева»'));
  // The person's own events stand out.
  assert.equal(await person.page.locator('.events li.mine', { hasText: 'Маша платит ренту' }).count(), 1);
  await shot(person, 'log');

  // A reload keeps the log.
  await person.page.reload();
  await tab(person, 'Журнал');
  await person.page.locator('.events li', { hasText: 'Маша платит ренту' }).waitFor();
  await tab(person, 'Ход');

  // Маша gives up at her next turn: the automated player wins.
  await myTurn(person);
  await tab(person, 'Меню');
  await tap(person, 'Сдаться');
  await tap(person, 'Да, сдаюсь');
  await person.page.getByRole('heading', { name: 'Игра окончена' }).waitFor({ timeout: bound(30000) });
  const results = person.page.locator('.results');
  await results.getByRole('heading', { name: 'Итоги игры' }).waitFor();
  assert.equal(await results.locator('.ranking li').count(), 2);
  assert.match(await results.locator('.ranking li.mine').textContent(), /Маша — \d+\$/);
  assert.equal(await results.locator('svg.chart polyline').count(), 2);
  assert.ok(await results.locator('.award').count() >= 1);
  await results.getByText('Ваши итоги').waitFor();
  assert.match(await results.locator('.figures').textContent(), /Место2.*Рента уплачена\d+\$/s);
  await shot(person, 'results');
  assert.deepEqual(person.errors, []);
});
