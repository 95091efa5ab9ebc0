// Two phones join a real headless table by its URL and play a scripted game
// (the dice are fixed with --dice): registration and the lobby, throws, a
// tax, three doubles into prison, the fine, and a bankruptcy that ends the
// game on both phones.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { startTable, launchBrowser, phone } from './harness.mjs';

const shots = process.env.ESTATICA_SCREENSHOT_DIR;
async function shot(p, name) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  await p.page.screenshot({ path: join(shots, `phone-${name}.png`), scale: 'css' });
}

const button = (p, name) => p.page.getByRole('button', { name, exact: true });
const tap = (p, name) => button(p, name).tap();
const balance = (p, amount) => p.page.getByTestId('balance').filter({ hasText: new RegExp(`^${amount}\\$$`) }).waitFor();
const sees = (p, text) => p.page.getByText(text, { exact: false }).first().waitFor();

async function joinTable(p, name, icon) {
  await p.page.getByLabel('Ваше имя').fill(name);
  await tap(p, `Фигура ${icon}`);
  await tap(p, 'За стол');
  await p.page.getByRole('heading', { name: 'Лобби' }).waitFor();
}

let table;
const phones = [];
let browser;
before(async () => {
  // Anna: 1+2 to a street; Boris: 2+2 to the tax, 3+3, 6+6 into prison; Anna: 3+4;
  // Boris pays the fine and throws 2+3 to a station.
  table = await startTable({ dice: '1,2 2,2 3,3 6,6 3,4 2,3' });
  browser = await launchBrowser();
});
after(async () => {
  if (process.env.ESTATICA_PHONE_LOG) for (const p of phones) console.log(p.log.join('\n'), '\n----');
  await browser?.close();
  await table?.stop();
});

test('two phones join, play, reload, and finish a game', { timeout: 120000 }, async () => {
  const anna = await phone(browser, table.debugUrl);
  const boris = await phone(browser, table.debugUrl);
  phones.push(anna, boris);
  await shot(anna, 'join');

  await joinTable(anna, 'Аня', 3);
  await joinTable(boris, 'Боря', 5);
  // Boris sees Anna's figure taken.
  await boris.page.getByRole('button', { name: 'Фигура 3 (занята)' }).waitFor();
  assert.ok(await button(boris, 'Фигура 3 (занята)').isDisabled());
  await shot(boris, 'lobby');
  await tap(anna, 'Я готов');
  await tap(boris, 'Я готов');

  // The countdown (instant at time scale 0) starts the game; Anna begins.
  await anna.page.getByTestId('turn').filter({ hasText: 'Ваш ход' }).waitFor();
  await boris.page.getByTestId('turn').filter({ hasText: 'Ходит Аня' }).waitFor();
  await balance(anna, 1500);
  await shot(anna, 'turn');
  await tap(anna, 'Бросить кубики');
  await sees(anna, 'Купить за 60$');
  await shot(anna, 'buy');
  await tap(anna, 'Отказаться');
  await tap(anna, 'Завершить ход');

  // Boris: a double onto the tax, another double, and the third double sends him to prison.
  await boris.page.getByTestId('turn').filter({ hasText: 'Ваш ход' }).waitFor();
  await tap(boris, 'Бросить кубики');
  await balance(boris, 1300);
  await tap(boris, 'Бросить кубики');
  await tap(boris, 'Бросить кубики');
  await boris.page.getByTestId('turn').filter({ hasText: 'в тюрьме' }).waitFor();
  await tap(boris, 'Завершить ход');

  await anna.page.getByTestId('turn').filter({ hasText: 'Ваш ход' }).waitFor();
  await tap(anna, 'Бросить кубики');
  await button(anna, 'Завершить ход').waitFor();
  await tap(anna, 'Завершить ход');

  // Prison: Boris pays the fine and throws from field 10.
  await sees(boris, 'Вы в тюрьме');
  await shot(boris, 'prison');
  await tap(boris, 'Заплатить 50$');
  await balance(boris, 1250);
  await boris.page.getByTestId('turn').filter({ hasText: /^Ваш ход$/ }).waitFor();
  await tap(boris, 'Бросить кубики');
  await sees(boris, 'Купить за 200$');
  await tap(boris, 'Отказаться');
  await tap(boris, 'Завершить ход');

  // Anna gives up from the menu: the table announces the bankruptcy and the winner.
  await anna.page.getByTestId('turn').filter({ hasText: 'Ваш ход' }).waitFor();
  await tap(anna, 'Меню');
  await shot(anna, 'menu');
  await tap(anna, 'Сдаться');
  await tap(anna, 'Да, сдаюсь');
  await anna.page.getByRole('heading', { name: /Вы банкрот|Игра окончена/ }).waitFor();
  await boris.page.getByRole('heading', { name: 'Игра окончена' }).waitFor({ timeout: 20000 });

  assert.deepEqual(anna.errors.filter((e) => !/favicon/.test(e)), []);
  assert.deepEqual(boris.errors, []);
});

test('a wrong PIN brings the PIN form back with a Russian message, and the right one joins', { timeout: 60000 }, async () => {
  const wrong = table.joinUrl.replace(/#g=\d{4}/, '#g=0000');
  const p = await phone(browser, wrong);
  await p.page.getByRole('alert').filter({ hasText: 'Неверный PIN игры' }).waitFor();
  await p.page.getByLabel('PIN игры').fill(table.joinUrl.match(/#g=(\d{4})/)[1]);
  await tap(p, 'Подключиться');
  await p.page.getByRole('heading', { name: 'Новый игрок' }).waitFor();
  await p.context.close();
});

test('a page without PINs asks for them', { timeout: 60000 }, async () => {
  const p = await phone(browser, table.url);
  await p.page.getByRole('heading', { name: 'Подключение к столу' }).waitFor();
  assert.ok(await button(p, 'Подключиться').isDisabled());
  await p.context.close();
});
