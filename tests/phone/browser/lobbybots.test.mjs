// Automated players from the lobby on real phones: the first phone adds a
// strong bot, both phones list it with its level, only the first may remove it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startTable, launchBrowser, phone, joinTable, bound } from './harness.mjs';

let table;
let browser;
const phones = [];
before(async () => {
  table = await startTable();
  browser = await launchBrowser();
});
after(async () => {
  if (process.env.ESTATICA_PHONE_LOG) for (const p of phones) console.log(p.log.join('\n'), '\n----');
  await browser?.close();
  await table?.stop();
});

test('the first phone adds a bot from the lobby and removes it; the other only sees it', { timeout: bound(60000) }, async () => {
  const anna = await phone(browser, table.debugUrl);
  const boris = await phone(browser, table.debugUrl);
  phones.push(anna, boris);
  await joinTable(anna, 'Аня', 3);
  await joinTable(boris, 'Боря', 5);

  await anna.page.getByTestId('add-bot-сильный').tap();
  for (const p of [anna, boris])
    await p.page.getByTestId('bot-3').filter({ hasText: 'Бот 1 — бот, сильный' }).waitFor();
  assert.equal(await boris.page.getByTestId('add-bot-лёгкий').count(), 0, 'no buttons on the second phone');
  assert.equal(await boris.page.getByRole('button', { name: 'Убрать Бот 1' }).count(), 0);

  await anna.page.getByRole('button', { name: 'Убрать Бот 1' }).tap();
  for (const p of [anna, boris]) await p.page.getByTestId('bot-3').waitFor({ state: 'detached' });
  await anna.page.getByText('За столом нет ботов.').waitFor();
});
