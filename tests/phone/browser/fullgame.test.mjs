// Two phones play a whole scripted game on a headless table with the
// dealings and the game menu: purchases, a trade that completes a colour
// group, a mortgage and its redemption, houses built evenly, a station's
// rent, a debt paid after selling a house, a utility's rent fixed by a
// throw, an auction, prison, a reload that takes the seat back, a save and a
// load that both phones follow, and a bankruptcy that ends the game.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startTable, launchBrowser, phone, bound, button, tap, balance, myTurn, tab, shot } from './harness.mjs';


async function joinTable(p, name, icon) {
  await p.page.getByLabel('Ваше имя').fill(name);
  await tap(p, `Фигура ${icon}`);
  if (name === 'Аня') {
    // The twelve figures stand in four equal columns, three rows (the game-over screen's list
    // of the player's own figures, a list of the same class name, has a layout of its own).
    // Layout boxes: the tapped figure may still be drawn pressed.
    const boxes = await p.page.locator('.figures button').evaluateAll((all) =>
      all.map((b) => ({ left: b.offsetLeft, top: b.offsetTop, width: b.offsetWidth })));
    assert.equal(boxes.length, 12);
    assert.deepEqual(new Set(boxes.map((b) => b.width)).size, 1, JSON.stringify(boxes));
    assert.equal(new Set(boxes.map((b) => b.left)).size, 4, JSON.stringify(boxes));
    assert.equal(new Set(boxes.map((b) => b.top)).size, 3, JSON.stringify(boxes));
    await shot(p, 'join');
  }
  await tap(p, 'За стол');
  await p.page.getByRole('heading', { name: 'Лобби' }).waitFor();
  if (name === 'Боря') {
    await p.page.getByRole('button', { name: 'Фигура 3 (занята)' }).waitFor();
    await shot(p, 'lobby');
  }
  await tap(p, 'Я готов');
}

// One throw and the end of the turn, declining whatever is offered.
async function throwAndEnd(p) {
  await tap(p, 'Бросить кубики');
  await button(p, 'Завершить ход').waitFor();
  await tap(p, 'Завершить ход');
}

async function throwAndBuy(p, price) {
  await tap(p, 'Бросить кубики');
  await tap(p, `Купить за ${price}$`);
  await tap(p, 'Завершить ход');
}

let table;
let browser;
const phones = [];
before(async () => {
  table = await startTable({
    dice: [
      '2,4', // Аня to 6, Улица Кутузова
      '3,5', // Боря to 8, Улица Луговая
      '1,2', // Аня to 9, Улица Щорса
      '3,4', // Боря to 15, Западный вокзал
      '3,3', '2,3', // Аня onto Боря's station (rent), a double, then to parking
      '2,4', // Боря to 21, Улица Лучистая: auctioned, Аня wins it
      '5,5', // Аня to 30: prison
      '1,3', // Боря to 25, Северный вокзал
      '1,2', // Аня, out of prison for 50, to 13
      '1,2', // after the load, Боря to 28, the waterworks: he buys it
      '1,1', // Аня onto Боря's station again: a rent she cannot pay at once, a double
      '2,3', // Аня to parking
      '1,2', // Боря to 31
      '3,5', // Аня onto Боря's waterworks: the rent is fixed by her own throw
      '1,2', // that throw: 3 x 4 = 12
    ].join(' '),
  });
  browser = await launchBrowser();
});
after(async () => {
  if (process.env.ESTATICA_PHONE_LOG) for (const p of phones) console.log(p.log.join('\n'), '\n----');
  await browser?.close();
  await table?.stop();
});

test('a whole game with the dealings, a reload, a save and a load', { timeout: bound(240000) }, async () => {
  const anna = await phone(browser, table.debugUrl);
  const boris = await phone(browser, table.debugUrl);
  phones.push(anna, boris);
  await joinTable(anna, 'Аня', 3);
  await joinTable(boris, 'Боря', 5);

  await myTurn(anna);
  await shot(anna, 'turn');
  await tap(anna, 'Бросить кубики');
  await button(anna, 'Купить за 100$').waitFor();
  await shot(anna, 'buy');
  await tap(anna, 'Купить за 100$');
  await tap(anna, 'Завершить ход');
  await balance(anna, 1400);
  await myTurn(boris);
  await throwAndBuy(boris, 100);
  await myTurn(anna);
  await throwAndBuy(anna, 120);
  await balance(anna, 1280);
  await myTurn(boris);
  await throwAndBuy(boris, 200);
  await balance(boris, 1200);

  // A trade: Аня pays 150 for Боря's street and holds the whole group.
  await myTurn(anna);
  await tab(anna, 'Обмен');
  await tap(anna, 'Боря');
  await tap(boris, 'Принять');
  await anna.page.getByLabel(/^Деньги/).fill('150');
  await tap(anna, 'Предложить');
  await boris.page.getByRole('checkbox', { name: /Улица Луговая/ }).check();
  await shot(anna, 'trade');
  await tap(anna, 'Согласен');
  await tap(boris, 'Согласен');
  await balance(anna, 1130);
  await balance(boris, 1350);

  // Mortgage and redeem a street of the group, then build on it evenly.
  await tab(anna, 'Имущество');
  await anna.page.getByRole('button', { name: /^Улица Щорса/ }).tap();
  await tap(anna, 'Заложить за 60$');
  await balance(anna, 1190);
  await tap(anna, 'Выкупить за 66$');
  await balance(anna, 1124);
  await anna.page.getByRole('button', { name: /^Улица Кутузова/ }).tap();
  await tap(anna, 'Построить дом за 50$');
  await balance(anna, 1074);
  assert.ok(await button(anna, 'Построить дом за 50$').isDisabled(), 'even building');
  await anna.page.getByText('Стройте равномерно').first().waitFor();
  await shot(anna, 'property');

  // Rent on Боря's station, a double, then the parking.
  await tab(anna, 'Ход');
  await tap(anna, 'Бросить кубики');
  await balance(anna, 1049);
  await balance(boris, 1375);
  await throwAndEnd(anna);

  // Боря declines his street to an auction; Аня's bid wins it.
  await myTurn(boris);
  await tap(boris, 'Бросить кубики');
  await tap(boris, 'На аукцион');
  await anna.page.getByRole('heading', { name: /^Аукцион/ }).waitFor();
  await shot(anna, 'auction');
  await anna.page.getByLabel('Ваша ставка').fill('400');
  await tap(anna, 'Сделать ставку');
  await balance(anna, 649);
  await tap(boris, 'Завершить ход');

  // Prison, and a reload of Боря's phone mid-game that gets his seat back.
  await myTurn(anna);
  await tap(anna, 'Бросить кубики');
  await anna.page.getByTestId('turn').filter({ hasText: 'в тюрьме' }).waitFor();
  await tap(anna, 'Завершить ход');
  await myTurn(boris);
  await boris.page.reload();
  await myTurn(boris);
  await balance(boris, 1375);
  await tab(boris, 'Имущество');
  await boris.page.getByRole('button', { name: /^Западный вокзал/ }).waitFor();
  await tab(boris, 'Ход');
  await throwAndBuy(boris, 200);
  await balance(boris, 1175);

  await myTurn(anna);
  await shot(anna, 'prison');
  await tap(anna, 'Заплатить 50$');
  await balance(anna, 599);
  await tap(anna, 'Бросить кубики');
  await tap(anna, 'Отказаться');
  await tap(anna, 'Завершить ход');

  // Боря saves the game, then loads it: both phones claim their seats again.
  await myTurn(boris);
  await tab(boris, 'Меню');
  await boris.page.getByLabel('Сохранить под именем').fill('вечер');
  await tap(boris, 'Сохранить');
  await boris.page.getByText('Игра сохранена').waitFor();
  await boris.page.getByText('вечер', { exact: true }).waitFor();
  await shot(boris, 'menu-saves');
  // The slot of its own name: the table's autosave is listed too.
  await boris.page.locator('.card', { hasText: 'вечер' }).getByRole('button', { name: 'Загрузить', exact: true }).tap();
  await myTurn(boris);
  await balance(boris, 1175);
  await balance(anna, 599);
  await tab(anna, 'Имущество');
  for (const name of ['Улица Кутузова', 'Улица Луговая', 'Улица Щорса', 'Улица Лучистая'])
    await anna.page.getByRole('button', { name: new RegExp(`^${name}`) }).waitFor();
  await throwAndBuy(boris, 150);
  await balance(boris, 1025);

  // Аня builds evenly up to four houses on each street of the group.
  await myTurn(anna);
  const streets = ['Улица Луговая', 'Улица Щорса', 'Улица Кутузова'];
  for (let i = 0; i < 11; i++) {
    await anna.page.getByRole('button', { name: new RegExp(`^${streets[i % 3]}`) }).tap();
    await tap(anna, 'Построить дом за 50$');
    await balance(anna, 599 - 50 * (i + 1));
  }
  await anna.page.getByRole('button', { name: /^Улица Щорса.*домов: 4/ }).waitFor();

  // A rent of 50 on Боря's two stations with 49 in hand: a debt. Аня sells a house, then pays.
  await tab(anna, 'Ход');
  await tap(anna, 'Бросить кубики');
  await anna.page.getByRole('heading', { name: 'Долг: 50$ игроку Боря' }).waitFor();
  assert.ok(await button(anna, 'Оплатить 50$').isDisabled());
  await anna.page.getByText('Не хватает 1$').waitFor();
  await shot(anna, 'debt');
  await tab(anna, 'Имущество');
  await anna.page.getByRole('button', { name: /^Улица Щорса/ }).tap();
  await tap(anna, 'Продать дом за 25$');
  await balance(anna, 74);
  await tab(anna, 'Ход');
  await tap(anna, 'Оплатить 50$');
  await balance(anna, 24);
  await balance(boris, 1075);
  await throwAndEnd(anna);

  // A utility's rent: Аня throws again to fix it.
  await myTurn(boris);
  await tap(boris, 'Бросить кубики');
  await tap(boris, 'Отказаться');
  await tap(boris, 'Завершить ход');
  await myTurn(anna);
  await tap(anna, 'Бросить кубики');
  await tap(anna, 'Бросить кубики для ренты');
  await balance(anna, 12);
  await balance(boris, 1087);
  await tap(anna, 'Завершить ход');
  await myTurn(boris);

  // Боря gives up: his buildings and positions go back to the bank, Аня wins.
  await tab(boris, 'Меню');
  await tap(boris, 'Сдаться');
  await tap(boris, 'Да, сдаюсь');
  await boris.page.getByRole('heading', { name: /Вы банкрот|Игра окончена/ }).waitFor();
  await anna.page.getByRole('heading', { name: 'Вы победили!' }).waitFor({ timeout: bound(20000) });
  await shot(anna, 'over');

  assert.deepEqual(anna.errors, []);
  assert.deepEqual(boris.errors, []);
});
