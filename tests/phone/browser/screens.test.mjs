// What the phone shows a player who is not looking at the right tab, on a
// small phone: a trade proposal on every tab, an agreement that can be taken
// back, a reload in a trade, a sale to the bank that asks first, a tab bar
// that fits 320 pixels, and a new game that both phones join again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startTable, launchBrowser, phone, joinTable, bound, button, tap, balance, myTurn, tab, shot } from './harness.mjs';


async function joinReady(p, name, icon) {
  await joinTable(p, name, icon);
  await tap(p, 'Я готов');
}

// Every button of the tab bar lies inside the screen and shows its whole label, and nothing
// makes the page wider than the screen (the fixed bar would follow it).
async function tabBarFits(p) {
  const { width } = p.page.viewportSize();
  const page = await p.page.evaluate(() => document.documentElement.scrollWidth);
  if (page > width) return [`the page is ${page} wide`];
  const cut = await p.page.getByRole('navigation').locator('button').evaluateAll((all, screen) =>
    all.filter((b) => {
      const box = b.getBoundingClientRect();
      const label = b.querySelector('.label') ?? b;
      return box.left < 0 || box.right > screen || label.scrollWidth > label.clientWidth + 1 ||
        label.getBoundingClientRect().right > box.right + 1;
    }).map((b) => b.textContent), width);
  return cut;
}

let table;
let browser;
const phones = [];
before(async () => {
  table = await startTable({ dice: '2,4 3,5' }); // Аня to 6, Боря to 8: a street each
  browser = await launchBrowser();
});
after(async () => {
  if (process.env.ESTATICA_PHONE_LOG) for (const p of phones) console.log(p.log.join('\n'), '\n----');
  await browser?.close();
  await table?.stop();
});

test('a proposal on any tab, an agreement taken back, a reload in a trade, a sale that asks first, a new game, at 320 pixels',
  { timeout: bound(120000) }, async () => {
    const anna = await phone(browser, table.debugUrl);
    const boris = await phone(browser, table.debugUrl, { width: 320 });
    phones.push(anna, boris);
    await joinReady(anna, 'Аня', 3);
    await joinReady(boris, 'Боря', 5);

    await myTurn(anna);
    await tap(anna, 'Бросить кубики');
    await tap(anna, 'Купить за 100$');
    await tap(anna, 'Завершить ход');
    await myTurn(boris);
    assert.deepEqual(await tabBarFits(boris), []);
    await tap(boris, 'Бросить кубики');
    await tap(boris, 'Купить за 100$');
    await tap(boris, 'Завершить ход');
    await balance(boris, 1400);

    // Боря looks at his holdings when Аня proposes a trade: the proposal is shown there.
    await tab(boris, 'Имущество');
    await boris.page.getByRole('button', { name: /^Улица Луговая/ }).waitFor();
    await tab(anna, 'Обмен');
    await tap(anna, 'Боря');
    await boris.page.getByRole('heading', { name: 'Аня предлагает обмен' }).waitFor();
    assert.deepEqual(await tabBarFits(boris), []);
    await shot(boris, 'trade-proposal');
    await tap(boris, 'Принять');
    await tab(boris, 'Обмен');

    // A reload in the trade: the partner's name is still there.
    await boris.page.getByRole('heading', { name: 'Обмен с Аня' }).waitFor();
    await boris.page.reload();
    await boris.page.getByRole('heading', { name: 'Обмен с Аня' }).waitFor();

    // Agreed, then taken back: the trade closes on both phones and can be proposed again.
    await tap(boris, 'Согласен');
    await tap(boris, 'Отозвать согласие');
    await shot(boris, 'trade-withdraw');
    await tap(boris, 'Да, отозвать и выйти');
    await anna.page.getByText('Партнёр вышел из обмена').waitFor();
    await anna.page.getByRole('heading', { name: 'Предложить обмен' }).waitFor();

    // A sale to the bank asks first; "Отмена" keeps the street.
    await tab(boris, 'Имущество');
    await boris.page.getByRole('button', { name: /^Улица Луговая/ }).tap();
    await tap(boris, 'Продать банку за 50$');
    const question = boris.page.getByText('Продать «Улица Луговая» банку за 50$?');
    await question.waitFor();
    await question.evaluate((e) => e.scrollIntoView({ block: 'center' }));
    await shot(boris, 'sell-confirm');
    await tap(boris, 'Отмена');
    await button(boris, 'Продать банку за 50$').waitFor();
    await tap(boris, 'Продать банку за 50$');
    await tap(boris, 'Да, продать');
    await balance(boris, 1450);
    await boris.page.getByText('У вас пока нет собственности.').waitFor();

    // A new game from the menu: both phones register again, names and figures, not ready;
    // each sees the other's figure taken, and the game they start knows their names.
    await tab(anna, 'Меню');
    await tap(anna, 'Новая игра');
    await tap(anna, 'Да, новая игра');
    for (const p of [anna, boris]) await p.page.getByRole('heading', { name: 'Лобби' }).waitFor();
    await button(anna, 'Фигура 5 (занята)').waitFor();
    await button(boris, 'Фигура 3 (занята)').waitFor();
    for (const p of [anna, boris]) assert.equal(await button(p, 'Я не готов').count(), 0);
    await tap(anna, 'Я готов');
    await tap(boris, 'Я готов');
    await anna.page.getByTestId('turn').filter({ hasText: /^(Ваш ход|Ходит Боря)$/ }).waitFor();
    await boris.page.getByTestId('turn').filter({ hasText: /^(Ваш ход|Ходит Аня)$/ }).waitFor();

    assert.deepEqual(anna.errors, []);
    assert.deepEqual(boris.errors, []);
  });
