// The house rules on real phones: the first phone sets a one-round game and
// the jackpot in the lobby, the other phone sees them and cannot change them,
// and the game ends on its limit with the richest player as the winner.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startTable, launchBrowser, phone, joinTable, bound, tap } from './harness.mjs';

const sees = (p, text) => p.page.getByText(text, { exact: false }).first().waitFor();

let table;
let browser;
const phones = [];
before(async () => {
  // Anna: 1+3 onto the tax (the pot takes 200); Boris: 1+2 onto a free street.
  table = await startTable({ dice: '1,3 1,2' });
  browser = await launchBrowser();
});
after(async () => {
  if (process.env.ESTATICA_PHONE_LOG) for (const p of phones) console.log(p.log.join('\n'), '\n----');
  await browser?.close();
  await table?.stop();
});

test('the first phone sets a short game and the jackpot; the game ends on its limit', { timeout: bound(120000) }, async () => {
  const anna = await phone(browser, table.debugUrl);
  const boris = await phone(browser, table.debugUrl);
  phones.push(anna, boris);
  await joinTable(anna, 'Аня', 3);
  await joinTable(boris, 'Боря', 5);

  // Anna is player 1: she sets the rules; Boris only sees them.
  await anna.page.getByText('Вы первый игрок: правила задаёте вы.').waitFor();
  await anna.page.getByTestId('rule-GameRounds').fill('1');
  await anna.page.getByTestId('rule-GameRounds').locator('xpath=following-sibling::button').tap();
  await anna.page.getByTestId('rule-FreeParkingJackpot').tap();
  for (const p of [anna, boris]) {
    await p.page.getByTestId('value-GameRounds').filter({ hasText: /^1$/ }).waitFor();
    await p.page.getByTestId('value-FreeParkingJackpot').filter({ hasText: 'вкл.' }).waitFor();
  }
  assert.equal(await boris.page.getByTestId('rule-GameRounds').count(), 0, 'no editor on the second phone');
  // A bad value is refused on the phone, and nothing is sent.
  await anna.page.getByTestId('rule-Salary').fill('-5');
  await anna.page.getByTestId('rule-Salary').locator('xpath=following-sibling::button').tap();
  await sees(anna, 'Зарплата за круг: нужно целое число от 0 до 10000');
  await anna.page.getByTestId('value-Salary').filter({ hasText: '200$' }).waitFor();

  await tap(anna, 'Я готов');
  await tap(boris, 'Я готов');
  await anna.page.getByTestId('turn').filter({ hasText: 'Ваш ход' }).waitFor();
  await anna.page.getByTestId('game-limit').filter({ hasText: 'Осталось кругов: 1' }).waitFor();
  await tap(anna, 'Бросить кубики');
  await boris.page.getByTestId('game-limit').filter({ hasText: 'джекпот стоянки: 200$' }).waitFor();
  await tap(anna, 'Завершить ход');

  await boris.page.getByTestId('turn').filter({ hasText: 'Ваш ход' }).waitFor();
  await tap(boris, 'Бросить кубики');
  await tap(boris, 'Отказаться');
  await tap(boris, 'Завершить ход');
  // The round is over: Boris (1500) is richer than Anna (1300).
  await boris.page.getByRole('heading', { name: 'Вы победили!' }).waitFor();
  await sees(boris, 'Время игры вышло — вы богаче всех.');
  await anna.page.getByRole('heading', { name: 'Игра окончена' }).waitFor();
  await sees(anna, 'Победил Боря');
});
