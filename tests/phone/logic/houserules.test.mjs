import { test } from 'node:test';
import assert from 'node:assert/strict';
import { RULES, checkValue, isPlain, limitText, parseRules, valueText } from '../../../src/phone/js/houserules.js';
import { inLobby, playing } from './fixtures.mjs';
const PLAIN = 'StartMoney=1500|Salary=200|FreeParkingJackpot=0|AuctionDeclined=0|BankruptcyToCreditor=0|GameRounds=0|GameMinutes=0';

test('the rules as the table tells them: parsed in order, shown in Russian, plain by default', () => {
  const { client } = inLobby(2);
  assert.ok(isPlain(client.house.values), 'before the answer: the plain rules');
  client.receive('HouseRules', PLAIN.replace('GameMinutes=0', 'GameMinutes=45').replace('FreeParkingJackpot=0', 'FreeParkingJackpot=-1'));
  assert.ok(client.house.known);
  assert.equal(client.house.values.GameMinutes, '45');
  assert.ok(!isPlain(client.house.values));
  const rule = (key) => RULES.find((r) => r.key === key);
  assert.equal(valueText(rule('FreeParkingJackpot'), client.house.values.FreeParkingJackpot), 'вкл.');
  assert.equal(valueText(rule('GameRounds'), '0'), 'без предела');
  assert.equal(valueText(rule('StartMoney'), '2000'), '2000$');
  assert.ok(RULES.every((r) => r.name && r.about), 'every rule has its name and one-line explanation');
  // A bad or unknown part keeps the plain value.
  assert.equal(parseRules('Salary=-5|Colour=red|GameRounds=7').Salary, '200');
  assert.equal(parseRules('Salary=-5|Colour=red|GameRounds=7').GameRounds, '7');
});

test('only the first player changes a rule, only in the lobby, and a bad value is not sent', () => {
  const first = inLobby(1);
  assert.ok(first.client.mayEditHouseRules);
  assert.ok(first.client.setHouseRule('GameRounds', '12'));
  assert.deepEqual(first.sent, [['HouseRule|1', 'GameRounds=12']]);
  for (const [key, value, mentions] of [['Salary', '-1', 'от 0 до 10000'], ['StartMoney', 'много', 'Стартовые деньги'],
    ['FreeParkingJackpot', 'yes', 'вкл'], ['Colour', '1', '']]) {
    first.sent.length = 0;
    assert.equal(first.client.setHouseRule(key, value), false, key);
    assert.deepEqual(first.sent, [], key);
    assert.match(first.client.house.refused, new RegExp(mentions), key);
  }
  // The table's own refusal is shown to the phone it is addressed to only.
  first.client.receive('HouseRuleRefused|2', 'Правила меняет только первый игрок.');
  first.client.receive('HouseRuleRefused|1', 'Правила меняются только в лобби, до начала игры.');
  assert.match(first.client.house.refused, /лобби/);

  const second = inLobby(2);
  assert.ok(!second.client.mayEditHouseRules);
  assert.equal(second.client.setHouseRule('GameRounds', '12'), false);
  assert.deepEqual(second.sent, []);
  const playingFirst = playing(1);
  assert.equal(playingFirst.client.setHouseRule('GameRounds', '12'), false, 'not during the game');
  assert.deepEqual(playingFirst.sent, []);
  assert.equal(checkValue(RULES[0], ' 2500 '), null);
  const until = RULES.find((r) => r.key === 'GameUntil');
  for (const good of ['22:30', '7:05', '0']) assert.equal(checkValue(until, good), null, good);
  for (const bad of ['24:00', '22:60', '2230', 'вечер']) assert.match(checkValue(until, bad), /ЧЧ:ММ/, bad);
  assert.ok(first.client.setHouseRule('GameUntil', '22:30'));
  assert.deepEqual(first.sent.at(-1), ['HouseRule|1', 'GameUntil=22:30']);
});

test('a limited game: what is left, the jackpot, and the end with the richest player as winner', () => {
  for (const [me, won] of [[2, true], [1, false]]) {
    const { client } = playing(me);
    client.receive('GameLimit', 'rounds|3');
    assert.equal(limitText(client.house.limit), 'Осталось кругов: 3');
    client.receive('GameLimit', 'minutes|12');
    assert.equal(limitText(client.house.limit), 'До конца игры: 12 мин');
    client.receive('Jackpot', '350');
    assert.equal(client.house.jackpot, 350);
    client.receive('GameLimit', 'hours|x');
    assert.equal(client.house.limit, null, 'a value it cannot read shows nothing');
    client.receive('HouseGameOver', '2');
    assert.equal(client.phase, 'over');
    assert.equal(client.won, won);
    client.receive('MenuVisible', 'true'); // the winner screen closes: still the same result
    assert.equal(client.won, won);
  }
});

test('the first phone of a table started anew is offered the last evening and goes on with it', () => {
  const { client, sent } = inLobby(1);
  client.receive('AutosaveOffer|2', 'Автосохранение');
  assert.equal(client.house.autosave, '', 'addressed to another phone');
  client.receive('AutosaveOffer|1', 'Автосохранение');
  assert.equal(client.house.autosave, 'Автосохранение');
  assert.ok(client.continueAutosave());
  assert.deepEqual(sent, [['LoadingGame', 'Автосохранение']]);
  assert.equal(client.continueAutosave(), false, 'once');
});
