import { test } from 'node:test';
import assert from 'node:assert/strict';
import { isHost, parseLobbyBots } from '../../../src/phone/js/lobbybots.js';
import { inLobby } from './fixtures.mjs';

test('the lobby\'s bots as the table lists them; the host is the first person', () => {
  assert.deepEqual(parseLobbyBots('3|Бот 1|сильный|4|Бот 2|лёгкий'),
    [{ id: 3, name: 'Бот 1', level: 'сильный' }, { id: 4, name: 'Бот 2', level: 'лёгкий' }]);
  assert.deepEqual(parseLobbyBots(''), []);
  assert.deepEqual(parseLobbyBots('9|Бот|сильный|2|Бот|трудный|3|Бот'), [], 'bad places and levels are left out');
  const bots = parseLobbyBots('1|Бот 1|средний|3|Бот 2|лёгкий');
  assert.equal(isHost(2, bots), true, 'only bots before him');
  assert.equal(isHost(1, bots), false, 'a bot');
  assert.equal(isHost(4, bots), false, 'player 2 is a person');
  assert.equal(isHost(1, []), true);
  assert.equal(isHost(0, []), false);
});

test('the host adds and removes bots; another phone sends nothing; a refusal is shown', () => {
  const host = inLobby(1);
  assert.ok(host.client.addBot('сильный'));
  assert.deepEqual(host.sent.at(-1), ['AddBot|1', 'сильный']);
  assert.ok(!host.client.addBot('трудный'), 'no such level');
  host.client.receive('LobbyBots', '3|Бот 1|сильный');
  assert.equal(host.client.lobbyBots.length, 1);
  assert.ok(host.client.removeBot(3));
  assert.deepEqual(host.sent.at(-1), ['RemoveBot|1', '3']);
  assert.ok(!host.client.removeBot(2), 'a person is not removed this way');
  host.client.receive('BotRefused|1', 'За столом нет свободного места');
  assert.equal(host.client.botRefusal, 'За столом нет свободного места');
  host.client.receive('BotRefused|2', 'чужой отказ');
  assert.equal(host.client.botRefusal, 'За столом нет свободного места', 'addressed to another');

  const other = inLobby(2);
  other.client.receive('LobbyBots', '3|Бот 1|сильный');
  assert.ok(!other.client.isBotHost());
  assert.ok(!other.client.addBot('лёгкий'));
  assert.ok(!other.client.removeBot(3));
  assert.equal(other.sent.filter(([t]) => t.startsWith('AddBot') || t.startsWith('RemoveBot')).length, 0);
  assert.equal(other.client.lobbyBots[0].level, 'сильный', 'every phone shows the list');
});
