// Two phones join a real headless table by its URL and play a scripted game
// (the dice are fixed with --dice): registration and the lobby, throws, a
// tax, three doubles into prison, the fine, card 15, and a bankruptcy that
// ends the game on both phones.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { startTable, launchBrowser, phone, joinTable, reopen, bound, button, tap, balance, controllerBin, GAME_PIN, CONNECT_PIN } from './harness.mjs';
import { tab } from './harness.mjs';

const sees = (p, text) => p.page.getByText(text, { exact: false }).first().waitFor();

let table;
const phones = [];
let browser;
before(async () => {
  // Anna: 1+2 to a street; Boris: 2+2 to the tax, 3+3, 6+6 into prison; Anna: 3+4;
  // Boris pays the fine and throws 2+3 to a station.
  // Anna: 3+4 from field 10 to the treasury field 17, where seed 2 draws card 15.
  table = await startTable({ dice: '1,2 2,2 3,3 6,6 3,4 2,3 3,4', seed: 2 });
  browser = await launchBrowser();
});
after(async () => {
  if (process.env.ESTATICA_PHONE_LOG) for (const p of phones) console.log(p.log.join('\n'), '\n----');
  await browser?.close();
  await table?.stop();
});

test('two phones join, throw, go to prison, and finish a game', { timeout: bound(120000) }, async () => {
  const anna = await phone(browser, table.debugUrl);
  const boris = await phone(browser, table.debugUrl);
  phones.push(anna, boris);

  // A name is shown as text on the other phones, markup and all.
  const annaName = 'Аня<img src=x onerror=y>';
  const annaHolds3 = boris.heard(/^< IconNumberReserved\|1 0\|3$/);
  await joinTable(anna, annaName, 3);
  // Boris's page hears that the table holds Anna's figure: he cannot choose it.
  await annaHolds3;
  assert.ok(await button(boris, 'Фигура 3 (занята)').isDisabled());
  await joinTable(boris, 'Боря', 5);
  // A reload in the lobby registers again with the same name and figure.
  await boris.page.reload();
  await boris.page.getByRole('heading', { name: 'Лобби' }).waitFor();
  await boris.page.getByRole('button', { name: 'Фигура 5', exact: true, pressed: true }).waitFor();
  assert.equal(await boris.page.getByLabel('Имя').inputValue(), 'Боря');
  // Boris's phone goes away, and Anna takes his figure meanwhile. Back, the page registers
  // with the figure it kept, finds it taken and asks for another; the warning goes with
  // the next choice.
  await boris.page.close();
  await anna.page.locator('button[aria-label="Фигура 5"]:enabled').waitFor();
  const annaHolds5 = anna.heard(/^< IconNumberReserved\|1 3\|5$/);
  await tap(anna, 'Фигура 5');
  await annaHolds5;
  await reopen(boris, table.debugUrl);
  await boris.page.getByText('Эта фигура уже занята — выберите другую').waitFor();
  assert.ok(await button(boris, 'Фигура 5 (занята)').isDisabled());
  await tap(boris, 'Фигура 6');
  await boris.page.getByText('Эта фигура уже занята — выберите другую').waitFor({ state: 'detached' });
  await tap(anna, 'Я готов');
  await tap(boris, 'Я готов');

  // The countdown (instant at time scale 0) starts the game; Anna begins.
  await anna.page.getByTestId('turn').filter({ hasText: 'Ваш ход' }).waitFor();
  await boris.page.getByTestId('turn').filter({ hasText: `Ходит ${annaName}` }).waitFor();
  assert.equal(await boris.page.locator('header img').count(), 1, 'only the figure is a picture');
  await balance(anna, 1500);
  await tap(anna, 'Бросить кубики');
  await sees(anna, 'Купить за 60$');
  await tap(anna, 'Отказаться');
  await tap(anna, 'Завершить ход');

  // Boris: a double onto the tax, another double, and the third double sends him to prison.
  // Anna reads the log meanwhile: his events come in above, and the items she already sees
  // stay as they stand (the same elements, moved down, their texts untouched).
  await tab(anna, 'Журнал');
  const annaSaw = await anna.page.locator('.events li').first().elementHandle();
  const annaSawText = await annaSaw.textContent();
  const annaSawCount = await anna.page.locator('.events li').count();
  await boris.page.getByTestId('turn').filter({ hasText: 'Ваш ход' }).waitFor();
  await tap(boris, 'Бросить кубики');
  await balance(boris, 1300);
  await anna.page.waitForFunction((n) => document.querySelectorAll('.events li').length > n, annaSawCount);
  assert.ok(await annaSaw.evaluate((li) => li.isConnected && li.parentElement.firstElementChild !== li));
  assert.equal(await annaSaw.textContent(), annaSawText);
  await tab(anna, 'Ход');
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
  await tap(boris, 'Заплатить 50$');
  await balance(boris, 1250);
  await boris.page.getByTestId('turn').filter({ hasText: /^Ваш ход$/ }).waitFor();
  await tap(boris, 'Бросить кубики');
  await sees(boris, 'Купить за 200$');
  await tap(boris, 'Отказаться');
  await tap(boris, 'Завершить ход');

  // Card 15: pay 10 or draw a chance card. Anna pays; only then may she end the turn.
  await anna.page.getByTestId('turn').filter({ hasText: 'Ваш ход' }).waitFor();
  await tap(anna, 'Бросить кубики');
  await sees(anna, 'Карточка: заплатите штраф или возьмите «Шанс»');
  assert.equal(await button(anna, 'Завершить ход').count(), 0);
  await tap(anna, 'Заплатить 10$');
  await balance(anna, 1490);
  await tap(anna, 'Завершить ход');

  // Anna gives up from the menu during Boris's turn: the table announces the
  // bankruptcy and the winner.
  await boris.page.getByTestId('turn').filter({ hasText: 'Ваш ход' }).waitFor();
  await tap(anna, 'Меню');
  await tap(anna, 'Сдаться');
  await tap(anna, 'Да, сдаюсь');
  await anna.page.getByRole('heading', { name: /Вы банкрот|Игра окончена/ }).waitFor();
  await boris.page.getByRole('heading', { name: 'Вы победили!' }).waitFor({ timeout: bound(20000) });

  assert.deepEqual(anna.errors, []);
  assert.deepEqual(boris.errors, []);
});

test('a wrong PIN brings the PIN form back with a Russian message, and the right one joins', { timeout: bound(60000) }, async () => {
  const wrong = table.joinUrl.replace(/#g=\d{4}/, '#g=0000');
  const p = await phone(browser, wrong);
  await p.page.getByRole('alert').filter({ hasText: 'Неверный PIN игры' }).waitFor();
  await p.page.getByLabel('PIN игры').fill(table.joinUrl.match(/#g=(\d{4})/)[1]);
  await tap(p, 'Подключиться');
  await p.page.getByRole('heading', { name: 'Новый игрок' }).waitFor();
  await p.context.close();
});

test('a page without PINs asks for them', { timeout: bound(60000) }, async () => {
  const p = await phone(browser, table.url);
  await p.page.getByRole('heading', { name: 'Подключение к столу' }).waitFor();
  assert.ok(await button(p, 'Подключиться').isDisabled());
  await p.context.close();
});

test('a seventh controller, a phone, is told that the table is full', { timeout: bound(90000) }, async () => {
  // Six seats taken by terminal controllers (each phone in a room has its own
  // address; from one address the table admits only a few connections).
  const full = await startTable();
  const terminals = [];
  try {
    for (let i = 1; i <= 6; i++) {
      const c = spawn(controllerBin, ['--host', '127.0.0.1', '--port', String(full.port), '--name', `Игрок${i}`,
        '--icon', String(i), '--not-ready', '--quiet-heartbeat', '--game-password', GAME_PIN, '--connect-password', CONNECT_PIN],
      { stdio: ['pipe', 'pipe', 'pipe'] });
      terminals.push(c);
      // Registered once the table's answer, titled with its identifier, is printed.
      await new Promise((resolve, reject) => {
        let out = '';
        const timer = setTimeout(() => reject(new Error(`controller ${i}: ${out}`)), bound(10000));
        c.stdout.on('data', (d) => {
          out += d;
          if (/^\{[0-9A-Fa-f-]+\}\|\d/m.test(out)) {
            clearTimeout(timer);
            resolve();
          }
        });
      });
    }
    const p = await phone(browser, full.joinUrl);
    await p.page.getByLabel('Ваше имя').fill('Седьмой');
    await tap(p, 'Фигура 8');
    await tap(p, 'За стол');
    await p.page.getByRole('alert').filter({ hasText: 'Стол заполнен' }).waitFor();
    await p.context.close();
  } finally {
    for (const c of terminals) c.kill('SIGTERM');
    await full.stop();
  }
});

test('the first player removes a lobby player who is not ready', { timeout: bound(90000) }, async () => {
  const lobby = await startTable();
  const terminals = [];
  // A terminal controller that registers (not ready); resolves with its id.
  const register = (name, icon) => {
    const c = spawn(controllerBin, ['--host', '127.0.0.1', '--port', String(lobby.port), '--name', name,
      '--icon', String(icon), '--not-ready', '--quiet-heartbeat', '--game-password', GAME_PIN, '--connect-password', CONNECT_PIN],
    { stdio: ['pipe', 'pipe', 'pipe'] });
    terminals.push(c);
    const id = new Promise((resolve, reject) => {
      let out = '';
      const timer = setTimeout(() => reject(new Error(`${name}: ${out}`)), bound(10000));
      c.stdout.on('data', (d) => {
        out += d;
        const m = /^\{[0-9A-Fa-f-]+\}\|(\d)/m.exec(out);
        if (m) {
          clearTimeout(timer);
          resolve(Number(m[1]));
        }
      });
    });
    const exited = new Promise((resolve) => c.on('exit', resolve));
    return { id, exited };
  };
  try {
    const anna = await phone(browser, lobby.joinUrl);
    await joinTable(anna, 'Аня', 1);
    const squatter = register('Лишний', 2);
    assert.equal(await squatter.id, 2);
    await tap(anna, 'Убрать игрока 2');
    // The table closes its sockets (the terminal controller then ends), and the seat is free.
    await squatter.exited;
    assert.equal(await register('Новый', 3).id, 2);
    await anna.context.close();
  } finally {
    for (const c of terminals) c.kill('SIGTERM');
    await lobby.stop();
  }
});

test('a lost table shows the reconnecting state', { timeout: bound(60000) }, async () => {
  const lost = await startTable();
  try {
    const p = await phone(browser, lost.joinUrl);
    await p.page.getByLabel('Ваше имя').fill('Вера');
    await tap(p, 'Фигура 2');
    await tap(p, 'За стол');
    await p.page.getByRole('heading', { name: 'Лобби' }).waitFor();
    lost.kill();
    await p.page.getByRole('status').filter({ hasText: 'Связь потеряна — переподключение…' }).waitFor();
    await p.context.close();
  } finally {
    await lost.stop();
  }
});

test('phones that were in a game, back on a table started anew, register in its lobby', { timeout: bound(90000) }, async () => {
  const first = await startTable();
  let again;
  try {
    const vera = await phone(browser, first.debugUrl);
    const gleb = await phone(browser, first.debugUrl);
    await joinTable(vera, 'Вера', 2);
    await joinTable(gleb, 'Глеб', 6);
    // Ready once more, they start the new table's game.
    await tap(vera, 'Я готов');
    await tap(gleb, 'Я готов');
    for (const p of [vera, gleb]) await p.page.getByTestId('turn').waitFor();
    first.kill();
    await vera.page.getByRole('status').filter({ hasText: 'Связь потеряна — переподключение…' }).waitFor();
    // Each phone's figure in the new lobby: its registration is complete. Heard after the
    // pause before pairing again and the claim nobody answers.
    const figures = [vera.heard(/^< IconNumberReserved\|\d 0\|2$/, 30000), gleb.heard(/^< IconNumberReserved\|\d 0\|6$/, 30000)];
    for (const f of figures) f.catch(() => {}); // awaited below, one after the other
    // The new table takes the port of the old one, as when the table's computer starts it
    // again: the phones come back to the address they know.
    again = await startTable({ port: first.port });
    // Neither phone takes the new lobby for the end of its game, neither waits on a seat
    // the new table never had, and neither comes back ready: no game starts by itself.
    for (const [i, p] of [vera, gleb].entries()) {
      await p.page.getByRole('heading', { name: 'Лобби' }).waitFor({ timeout: bound(20000) });
      await figures[i];
      await button(p, 'Я готов').waitFor();
      assert.equal(await button(p, 'Я не готов').count(), 0);
      assert.equal(await p.page.getByRole('heading', { name: /Вы победили!|Игра окончена/ }).count(), 0);
      assert.deepEqual(p.errors, []);
    }
    // Ready once more, they start the new table's game.
    await tap(vera, 'Я готов');
    await tap(gleb, 'Я готов');
    for (const p of [vera, gleb]) await p.page.getByTestId('turn').waitFor();
    await vera.context.close();
    await gleb.context.close();
  } finally {
    await first.stop();
    await again?.stop();
  }
});
