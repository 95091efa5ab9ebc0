// The phone's log and the results of a game, against the messages of a whole
// recorded game of three automated players (scripts/record-game.sh) and
// against one event of every kind.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { GameLog, LOG_LIMIT, LOG_STARTS_HERE, eventText } from '../../../src/phone/js/log.js';
import { Client } from '../../../src/phone/js/client.js';
import { GAME_ID, CONNECT_ID } from './fixtures.mjs';

const recorded = readFileSync(new URL('./recorded-game.jsonl', import.meta.url), 'utf8')
  .split('\n').filter((l) => l).map((l) => JSON.parse(l));

function replay(log, messages = recorded) {
  for (const [title, value] of messages) log.receive(title, value ?? '');
  return log;
}
const names = new Map();
for (const [title, value] of recorded)
  if (title.startsWith('AddObmenPlayer|')) names.set(Number(title.slice(15)), value.slice(0, value.lastIndexOf('|')));
const events = recorded.filter(([t]) => t === 'Sobytie').map(([, v]) => v.split('|'));
const first = (kind) => events.find((f) => f[0] === kind);

test('the recorded game is logged newest first, with names and amounts', () => {
  const log = replay(new GameLog());
  const texts = log.view(0).map((e) => e.text);
  assert.equal(texts.length, Math.min(LOG_LIMIT, events.length));
  // The newest entry is the winner's.
  const win = events.findLast((f) => f[0] === 'Pobeda');
  assert.ok(win, 'the recording ends with a winner');
  assert.equal(texts[0], `${names.get(Number(win[1]))} побеждает в игре!`);
  const rent = events.findLast((f) => f[0] === 'Renta');
  assert.ok(texts.includes(`${names.get(Number(rent[1]))} платит ренту ${rent[3]}$ игроку ${names.get(Number(rent[2]))} за «${rent[5]}»`));
  const bankrupt = events.findLast((f) => f[0] === 'Bankrot');
  assert.ok(texts.includes(`${names.get(Number(bankrupt[1]))} — банкрот`));
});

test('every kind of event the recorded game holds reads in plain Russian', () => {
  const kinds = new Set(events.map((f) => f[0]));
  for (const kind of ['Brosok', 'Pokupka', 'Renta', 'Karta', 'Dom', 'Auktion', 'AuktionPobeda', 'Bankrot', 'Pobeda'])
    assert.ok(kinds.has(kind), `the recording has ${kind}`);
  for (const f of events) {
    const e = eventText(f[0], f.slice(1), (id) => names.get(id) ?? `#${id}`);
    assert.ok(e, `a text for ${f.join('|')}`);
    assert.doesNotMatch(e.text, /undefined|NaN|#\d|«»/, f.join('|'));
  }
  const won = first('AuktionPobeda');
  assert.equal(eventText(won[0], won.slice(1), (id) => names.get(id)).text,
    `${names.get(Number(won[1]))} выигрывает аукцион: «${won[4]}» за ${won[3]}$`);
  const bought = first('Pokupka');
  assert.equal(eventText(bought[0], bought.slice(1), (id) => names.get(id)).text,
    `${names.get(Number(bought[1]))} покупает «${bought[4]}» за ${bought[3]}$`);
});

test('one event of each kind', () => {
  const name = (id) => ({ 1: 'Аня', 2: 'Боря' })[id] ?? 'Банк';
  const cases = [
    ['Brosok|1|3|4|7|Шанс', 'Аня: бросок 3 и 4 — на поле «Шанс»', [1]],
    ['Brosok|1|2|5|-1|', 'Аня: бросок 2 и 5 в тюрьме — без дубля', [1]],
    ['Start|1|200', 'Аня проходит «Старт»: +200$', [1]],
    ['Pokupka|1|3|60|Житная', 'Аня покупает «Житная» за 60$', [1]],
    ['Renta|2|1|24|3|Житная', 'Боря платит ренту 24$ игроку Аня за «Житная»', [2, 1]],
    ['Nalog|1|200', 'Аня платит налог 200$', [1]],
    ['Karta|1|20|Аня, оплатите ремонт', 'Аня тянет карточку «Шанс»: Аня, оплатите ремонт', [1]],
    ['Karta|1|3|Бесплатный выход', 'Аня тянет карточку «Казна»: Бесплатный выход', [1]],
    ['Tyurma|1', 'Аня отправляется в тюрьму', [1]],
    ['IzTyurmy|1|Dubl', 'Аня выходит из тюрьмы по дублю', [1]],
    ['IzTyurmy|1|Shtraf', 'Аня выходит из тюрьмы за 50$', [1]],
    ['IzTyurmy|1|Karta', 'Аня выходит из тюрьмы по карточке', [1]],
    ['Dom|1|3|2|50|Житная', 'Аня строит дом (2-й) на «Житная» за 50$', [1]],
    ['Dom|1|3|5|50|Житная', 'Аня строит отель на «Житная» за 50$', [1]],
    ['ProdazhaDoma|1|3|5|25|Житная', 'Аня продаёт отель на «Житная»: +25$', [1]],
    ['Zalog|1|3|30|Житная', 'Аня закладывает «Житная»: +30$', [1]],
    ['Vykup|1|3|33|Житная', 'Аня выкупает «Житная» из залога за 33$', [1]],
    ['ProdazhaBanku|1|3|30|Житная', 'Аня продаёт банку «Житная»: +30$', [1]],
    ['Auktion|0|5|Рижский вокзал', 'Аукцион: «Рижский вокзал»', []],
    ['Auktion|2|5|Рижский вокзал', 'Аукцион: «Рижский вокзал» (выставляет Боря)', [2]],
    ['AuktionPobeda|1|5|150|Рижский вокзал', 'Аня выигрывает аукцион: «Рижский вокзал» за 150$', [1]],
    ['AuktionBezPobeditelya|5|Рижский вокзал', 'Аукцион «Рижский вокзал» закрыт без победителя', []],
    ['Obmen|1|2|-200|3,-1||Житная;карточка выхода из тюрьмы|', 'Обмен: Аня отдаёт Житная, карточка выхода из тюрьмы; Боря отдаёт 200$', [1, 2]],
    ['Obmen|1|2|50|||', 'Обмен: Аня отдаёт 50$; Боря отдаёт ничего', [1, 2]],
    ['Dolg|1|0|200', 'Аня: долг 200$ банку', [1]],
    ['Dolg|1|2|40', 'Аня: долг 40$ игроку Боря', [1, 2]],
    ['DolgOplachen|1|2|40', 'Аня гасит долг 40$ игроку Боря', [1, 2]],
    ['Bankrot|2', 'Боря — банкрот', [2]],
    ['Pobeda|1', 'Аня побеждает в игре!', [1]],
    ['Sohranenie|Вечер', 'Игра сохранена: «Вечер»', []],
    ['Zagruzka|Вечер', 'Загружена игра «Вечер»', []],
  ];
  for (const [value, text, ids] of cases) {
    const [kind, ...fields] = value.split('|');
    const e = eventText(kind, fields, name);
    assert.equal(e.text, text, value);
    assert.deepEqual(e.ids.filter((id) => id > 0), ids, value);
  }
  assert.equal(eventText('Nevedomo', ['1'], name), null);
});

test("the player's own events stand out", () => {
  const log = new GameLog();
  log.receive('AddObmenPlayer|1', 'Аня|-1');
  log.receive('AddObmenPlayer|2', 'Боря|-1');
  log.receive('Sobytie', 'Renta|2|1|24|3|Житная');
  log.receive('Sobytie', 'Nalog|2|200');
  log.receive('Sobytie', 'Sohranenie|Вечер');
  assert.deepEqual(log.view(1).map((e) => e.mine), [false, false, true]);
  assert.deepEqual(log.view(2).map((e) => e.mine), [false, true, true]);
  assert.deepEqual(log.view(0).map((e) => e.mine), [false, false, false]);
});

test('the log is bounded, survives a reload and starts afresh with a new game', () => {
  const log = new GameLog();
  for (let i = 0; i < LOG_LIMIT + 50; ++i) log.receive('Sobytie', `Nalog|1|${i}`);
  assert.equal(log.entries.length, LOG_LIMIT);
  const back = new GameLog(JSON.parse(JSON.stringify(log.saved())));
  assert.deepEqual(back.view(1), log.view(1));
  assert.equal(back.view(1)[0].text, `Игрок 1 платит налог ${LOG_LIMIT + 49}$`);
  back.receive('StartGame', '1');
  assert.equal(back.entries.length, 0);
  // What local storage gave back broken is dropped, not trusted.
  for (const kept of [null, { entries: 'x' }, { entries: [{ text: 1, ids: [] }] }, { entries: [{ text: 'a', ids: ['<b>'] }] }])
    assert.equal(new GameLog(kept).entries.length, 0);
});

test('a phone that lost its log marks where it starts; one that kept it goes on', () => {
  const sent = [];
  const identity = { game: GAME_ID, connect: CONNECT_ID, id: 2, name: 'Боря', icon: 2, inGame: true };
  const fresh = new Client(identity, (t, v) => sent.push([t, v]));
  fresh.receive('idChoise|2', 'Боря');
  assert.deepEqual(fresh.log.view(2).map((e) => e.text), [LOG_STARTS_HERE]);

  const playing = new Client(identity, () => {});
  playing.receive('AddObmenPlayer|2', 'Боря|-1');
  playing.receive('Sobytie', 'Pokupka|2|3|60|Житная');
  const reloaded = new Client({ ...playing.saved() }, () => {});
  reloaded.receive('idChoise|2', 'Боря');
  reloaded.receive('PlayerName|2', 'Боря');
  assert.deepEqual(reloaded.log.view(2), [{ text: 'Боря покупает «Житная» за 60$', mine: true }]);
});

test("the game's results: ranking, awards and every player's worth by round", () => {
  const log = replay(new GameLog());
  const r = log.finalResults();
  assert.ok(r, 'the table sent the results');
  assert.equal(r.ranking.length, names.size);
  assert.deepEqual(r.ranking.map((p) => p.place), [...Array(names.size).keys()].map((i) => i + 1));
  const win = events.findLast((f) => f[0] === 'Pobeda');
  assert.equal(r.ranking[0].id, Number(win[1]));
  for (const p of r.ranking) {
    assert.equal(p.name, names.get(p.id));
    assert.ok(p.worthByRound.length >= 2, 'a start and at least one more round');
    assert.equal(p.worthByRound[0], 1500);
    assert.equal(p.worthByRound.at(-1), p.worth);
  }
  // Rent received by everybody is rent paid by everybody.
  const rentIn = r.ranking.reduce((s, p) => s + p.rentIn, 0);
  assert.equal(rentIn, r.ranking.reduce((s, p) => s + p.rentOut, 0));
  assert.equal(rentIn, events.filter((f) => f[0] === 'Renta').reduce((s, f) => s + Number(f[3]), 0));
  assert.ok(r.awards.length >= 3 && r.awards.length <= 5, `${r.awards.length} awards`);
  assert.ok(r.awards.every((a) => a.title && a.figure && names.has(a.id)));
  // A new game takes them away.
  log.receive('NewGame', 'Start');
  assert.equal(log.finalResults(), null);
});
