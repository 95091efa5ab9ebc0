import { test } from 'node:test';
import assert from 'node:assert/strict';
import { base64ToUtf8 } from '../../../src/phone/js/protocol.js';
import { GAME_ID, CONNECT_ID, playing, positionText, recordingClient } from './fixtures.mjs';

test('registration: AddPlayer, then on the answer AddManager2 and Name; the figure once the taken figures are in', () => {
  // Ready from the last session is not taken over: the player says it again.
  const { client, sent, clock } = recordingClient({ ready: true });
  client.join('  Аня  ', 3);
  assert.deepEqual(sent, [['AddPlayer', GAME_ID]]);
  assert.equal(client.phase, 'joining');
  client.receive('{99999999-0000-4000-8000-000000000000}', '1'); // somebody else's answer
  assert.equal(client.id, 0);
  client.receive(GAME_ID, '2');
  assert.equal(client.id, 2);
  assert.equal(client.phase, 'lobby');
  assert.deepEqual(sent.slice(1), [['AddManager2', CONNECT_ID], ['Name|2', 'Аня'], ['HouseRulesAsk|2', '']]);
  client.receive('MenuVisible', 'false');
  client.receive('IconNumberReserved|1', '4|4');
  client.checkTimeouts();
  assert.equal(sent.length, 4, 'not yet');
  clock.t += 400;
  client.checkTimeouts();
  assert.deepEqual(sent.slice(4), [['IconNumber|2', '3']]);
  assert.equal(client.identity.ready, false);
  // Ready during the wait for the figures: sent again after the figure, which the table's
  // lobby shows with the ready mark.
  const early = recordingClient();
  early.client.join('Вера', 2);
  early.client.receive(GAME_ID, '1');
  assert.ok(early.client.setReady(true));
  early.clock.t += 400;
  early.client.checkTimeouts();
  assert.deepEqual(early.sent.slice(-3), [['Ready|1', ''], ['IconNumber|1', '2'], ['Ready|1', '']]);
});

test('a figure taken meanwhile is not sent; the player chooses again', () => {
  const { client, sent, clock } = recordingClient({ ready: true });
  client.join('Аня', 4);
  client.receive(GAME_ID, '2');
  client.receive('IconNumberReserved|1', '4|4');
  clock.t += 400;
  client.checkTimeouts();
  assert.equal(client.identity.icon, 0);
  assert.equal(client.identity.ready, false);
  assert.match(client.notice, /занята/);
  assert.deepEqual(sent.map(([t]) => t), ['AddPlayer', 'AddManager2', 'Name|2', 'HouseRulesAsk|2']);
});

test('figures: taken ones cannot be chosen, freed ones can; NewId renumbers', () => {
  const { client, sent } = recordingClient();
  client.join('Боря', 0);
  client.receive(GAME_ID, '2');
  client.receive('IconNumberReserved|1', '0|5');
  assert.ok(!client.figureFree(5));
  assert.equal(client.setIcon(5), false);
  assert.equal(client.setIcon(13), false);
  assert.ok(client.setIcon(6));
  client.receive('IconNumberReserved|32', '5|0'); // player 1 left
  assert.ok(client.figureFree(5));
  client.receive('NewId|2', '1');
  assert.equal(client.id, 1);
  assert.ok(client.setReady(true));
  assert.deepEqual(sent.slice(-2), [['IconNumber|2', '6'], ['Ready|1', '']]);
});

test('two players with one figure: the one who registered first keeps it', () => {
  // The listing of taken figures comes late: the figure was sent already.
  const late = recordingClient();
  late.client.join('Боря', 3);
  late.client.receive(GAME_ID, '2');
  late.clock.t += 400;
  late.client.checkTimeouts();
  assert.ok(late.client.setReady(true));
  assert.deepEqual(late.sent.slice(-2), [['IconNumber|2', '3'], ['Ready|2', '']]);
  late.client.receive('IconNumberReserved|1', '3|3');
  late.client.receive('IconNumberReserved|2', '0|3'); // the echo of its own choice
  assert.equal(late.client.identity.icon, 0);
  assert.equal(late.client.identity.ready, false);
  assert.deepEqual(late.sent.at(-1), ['NoReady|2', '']);
  assert.ok(!late.client.figureFree(3), 'still Anna\'s');
  assert.ok(late.client.setIcon(5));
  late.client.receive('IconNumberReserved|2', '3|5');
  assert.ok(!late.client.figureFree(3));

  // The first player keeps hers, also when the second one's choice came first.
  const first = recordingClient();
  first.client.join('Аня', 3);
  first.client.receive(GAME_ID, '1');
  first.client.receive('IconNumberReserved|2', '0|3');
  first.clock.t += 400;
  first.client.checkTimeouts();
  assert.deepEqual(first.sent.at(-1), ['IconNumber|1', '3']);
  first.client.receive('IconNumberReserved|1', '0|3');
  assert.equal(first.client.identity.icon, 3);
  assert.equal(first.client.notice, '');
  assert.ok(first.client.figureFree(3));
});

test('ready needs a name and a figure', () => {
  const { client } = recordingClient();
  client.join('', 0);
  client.receive(GAME_ID, '1');
  assert.equal(client.setReady(true), false);
});

test('no answer to AddPlayer means a full table', () => {
  const { client, clock } = recordingClient();
  client.join('Вера', 1);
  clock.t += 3500;
  client.checkTimeouts();
  assert.equal(client.phase, 'full');
  client.receive(GAME_ID, '4'); // a late answer still seats the player
  assert.equal(client.phase, 'lobby');
  assert.equal(client.id, 4);
});

test('a turn: throw, the purchase offer, buy, end the turn', () => {
  const { client, sent } = playing(1);
  client.receive('Active', '2');
  assert.equal(client.throwKind(), null);
  client.receive('Active', '1');
  assert.equal(client.throwKind(), 'Peredv');
  assert.ok(client.throwDice());
  assert.equal(client.throwDice(), false, 'one throw');
  client.receive('Money|1', '200');
  client.receive('Money|2', '-100'); // not mine
  client.receive('NedvijBuy|1', positionText(6));
  assert.equal(client.canEndTurn(), false);
  assert.ok(client.buy());
  assert.equal(client.g.money, 1700);
  assert.equal(client.prop(6).owner, 1);
  client.receive('Money|1', '-100');
  client.receive('NextTurnOk', '1');
  assert.ok(client.endTurn());
  assert.deepEqual(sent, [['Brosok|1', 'Peredv'], ['BuyNedv', '100'], ['EndTurn|1', '']]);
  assert.equal(client.g.money, 1600);
});

test('a purchase with exactly the price is taken, one dollar short is refused', () => {
  for (const [balance, bought] of [[100, true], [99, false], [101, true]]) {
    const { client, sent } = playing(1);
    client.receive('Active', '1');
    client.throwDice();
    client.receive('Money|1', String(balance - 1500));
    client.receive('NedvijBuy|1', positionText(6)); // costs 100
    assert.equal(client.buy(), bought, `balance ${balance}`);
    assert.equal(sent.some(([t]) => t === 'BuyNedv'), bought, `balance ${balance}`);
    assert.equal(client.prop(6) !== undefined, bought, `balance ${balance}`);
  }
});

test('a double with a purchase offer: decide first, then throw again', () => {
  const { client, sent } = playing(1);
  client.receive('Active', '1');
  client.throwDice();
  client.receive('NedvijBuy|1', positionText(8));
  client.receive('Double', '1');
  assert.equal(client.throwKind(), null);
  client.decline();
  assert.equal(client.throwKind(), 'Peredv');
  assert.equal(client.canEndTurn(), false);
  client.throwDice();
  client.receive('BrosokOk', '1');
  client.receive('NedvijBuy|1', positionText(9));
  client.decline(true);
  assert.deepEqual(sent.at(-1), ['Auktion|1', '9']);
  client.receive('StartAuktion|true', 'Первая Парковая');
  assert.equal(client.canEndTurn(), false);
  client.receive('EndAuktion', '111');
  assert.ok(client.canEndTurn(), 'the auction of a declined offer ends the obligations');
});

test('a debt: raise the money, then pay; or go bankrupt selling everything first', () => {
  const { client, sent } = playing(1);
  client.receive('AddLot|1', positionText(1, { owner: 1 }));
  client.receive('AddLot|1', positionText(3, { owner: 1 }));
  client.receive('Active', '1');
  client.receive('Money|1', '-1480');
  client.receive('Oplata|1', '2|50');
  assert.equal(client.throwKind(), null);
  assert.equal(client.payDebt(), false);
  assert.ok(client.mortgage(1));
  client.receive('Money|1', '30');
  assert.ok(client.mortgage(3));
  client.receive('Money|1', '30');
  assert.ok(client.payDebt());
  assert.deepEqual(sent.slice(-1), [['OplataDolga|1', '2|50']]);

  const other = playing(2);
  other.client.receive('AddLot|2', positionText(6, { owner: 2, level: 1 }));
  other.client.receive('AddLot|2', positionText(5, { owner: 2, inZalog: true }));
  other.client.receive('Oplata|2', '0|5000');
  assert.ok(other.client.declareBankruptcy());
  assert.deepEqual(other.sent, [['SellHome|2', '6|1'], ['SellPredpr|2', '5'], ['SellStreet|2', '6'], ['Bankrot|2', '']]);
  assert.equal(other.client.phase, 'out');
  other.client.receive('MenuVisible', 'true');
  assert.equal(other.client.phase, 'over');
  assert.equal(other.client.won, false);
  client.receive('MenuVisible', 'true'); // still in the game when it ends: the winner
  assert.equal(client.phase, 'over');
  assert.ok(client.won);
});

test('prison: try a double, pay the fine, or use a card', () => {
  const { client, sent } = playing(1);
  client.receive('Active', '1');
  client.throwDice();
  client.receive('InPrison', '1');
  client.receive('NextTurnOk', '1');
  assert.ok(client.endTurn());
  client.receive('Active', '1');
  assert.equal(client.throwKind(), 'Prison');
  assert.equal(client.usePrisonCard(), false, 'no card held');
  client.receive('AddPrison|1', 'PrisonCard');
  assert.ok(client.usePrisonCard());
  assert.equal(client.g.cards, 0);
  client.receive('OutPrison', '1');
  assert.equal(client.throwKind(), 'Peredv');
  client.receive('Money|1', '-1460');
  client.receive('InPrison', '1');
  assert.equal(client.payPrisonFine(), false, 'the fine needs 50');
  assert.deepEqual(sent.slice(-1), [['GoOutOfPrison|1', 'PrisonCard']]);
});

test('card 15 and the utility throw', () => {
  const { client, sent } = playing(1);
  client.receive('Active', '1');
  client.throwDice();
  client.receive('YouChose|1', '10');
  assert.equal(client.throwKind(), null);
  assert.ok(client.chooseCard(false));
  client.receive('RentaJkh|1', '1');
  assert.equal(client.throwKind(), 'Renta');
  client.throwDice();
  assert.deepEqual(sent.slice(1), [['Shance', ''], ['Brosok|1', 'Renta']]);
});

test('building and mortgage orders carry the level and keep the holdings', () => {
  const { client, sent } = playing(1);
  client.receive('AddLot|1', positionText(1, { owner: 1 }));
  assert.equal(client.build(1), false, 'incomplete group');
  client.receive('AddLot|1', positionText(3, { owner: 1 }));
  assert.ok(client.build(1));
  assert.equal(client.build(1), false, 'even building');
  assert.ok(client.build(3));
  assert.ok(client.sellBuilding(3));
  assert.equal(client.mortgage(3), false, 'buildings in the group');
  assert.ok(client.sellBuilding(1));
  assert.ok(client.mortgage(3));
  assert.ok(client.redeem(3));
  assert.ok(client.sellToBank(3));
  assert.equal(client.prop(3), undefined);
  assert.deepEqual(sent, [['BuyHome|1', '1|1'], ['BuyHome|1', '3|1'], ['SellHome|1', '3|1'], ['SellHome|1', '1|1'],
    ['InZalog|1', '3'], ['OutZalog|1', '3'], ['SellStreet|1', '3']]);
});

test('an auction: rising bids within the balance', () => {
  const { client, sent } = playing(2);
  client.receive('StartAuktion|true', 'Житная');
  client.receive('StartAuktion|true', 'Житная'); // once per player in the game
  client.receive('ChatStavka', 'Аня|100');
  assert.equal(client.g.auction.highest, 100);
  assert.equal(client.bid(100), false);
  assert.equal(client.bid(1600), false);
  assert.ok(client.bid(150));
  client.receive('ChatStavka', 'Боря|150');
  assert.deepEqual(client.g.auction.bids, [{ name: 'Аня', bid: 100 }, { name: 'Боря', bid: 150 }]);
  client.receive('EndAuktion', '111');
  assert.equal(client.g.auction, null);
  assert.deepEqual(sent, [['Stavka|2', '150']]);
  client.receive('StartAuktion|false', 'Огарёва');
  assert.equal(client.bid(200), false, 'the owner of the lot may not bid');
  assert.equal(client.pass(), false, 'nor pass');
});

test('an auction: a pass is a bid of 0, once, and only before a bid of ones own', () => {
  const { client, sent } = playing(2);
  assert.equal(client.pass(), false, 'no auction');
  client.receive('StartAuktion|true', 'Житная');
  assert.ok(client.pass());
  assert.equal(client.pass(), false, 'a second pass');
  assert.ok(client.bid(50), 'a bid after the pass');
  client.receive('EndAuktion', '111');
  client.receive('StartAuktion|true', 'Огарёва');
  assert.ok(client.bid(10));
  assert.equal(client.pass(), false, 'a pass after a bid');
  assert.deepEqual(sent, [['Stavka|2', '0'], ['Stavka|2', '50'], ['Stavka|2', '10']]);
});

test('a trade: propose, compose, agree; the completed trade moves positions and cards', () => {
  const { client, sent } = playing(1);
  client.receive('AddObmenPlayer|1', 'Аня|-1');
  client.receive('AddObmenPlayer|2', 'Боря|-1');
  client.receive('AddObmenPlayer|3', 'Вера|False');
  assert.deepEqual(client.partners(), [{ id: 2, name: 'Боря' }]);
  assert.equal(client.proposeTrade(3), false, 'out of the game');
  client.receive('AddLot|1', positionText(1, { owner: 1 }));
  client.receive('AddLot|1', positionText(8, { owner: 1 }));
  client.receive('AddPrison|1', 'PrisonCard');
  assert.ok(client.proposeTrade(2));
  client.receive('ObmenOk|2', '1');
  assert.equal(client.g.trade.stage, 'open');
  assert.equal(client.setOffer({ money: 2000 }), false);
  assert.ok(client.setOffer({ money: 100, items: [8, 1], cards: 1 }));
  assert.ok(client.setOffer({ money: 50 }));
  assert.ok(client.agreeTrade());
  const [title, text, kind] = sent[1];
  assert.deepEqual([title, kind], ['ObmenPred|1', 'stream']);
  assert.equal(text, '\uFEFFДеньги|100\r\nЖитная|1\r\nОгарёва|8\r\nВыход из тюрьмы|-1\r\n');
  assert.deepEqual(sent.slice(2).map((m) => m.slice(0, 2)).filter(([t]) => t !== 'ObmenPred|1'),
    [['ObmenAtHandsNo|1', ''], ['ObmenAtHandsYes|1', '']]);
  client.receive('ObmenLike|1', 'Obmen1\r\n1\r\n8\r\n-1\r\n');
  client.receive('ObmenLike|2', 'Obmen2\r\n6\r\n');
  client.receive('NedvijObmen|2', positionText(1, { owner: 2 }));
  client.receive('NedvijObmen|1', positionText(6, { owner: 1 }));
  client.receive('ObmenPlayerExit|1', '123');
  assert.equal(client.g.trade, null);
  assert.deepEqual([...client.g.props.keys()], [6]);
  assert.equal(client.g.cards, 0);
  assert.equal(client.notice, 'Обмен состоялся');
});

test('a trade proposed to me: accept or refuse', () => {
  const { client, sent } = playing(2);
  client.receive('ObmenTo|2', '1');
  assert.equal(client.g.trade.partner, 1);
  assert.ok(client.answerTrade(false));
  client.receive('ObmenTo|2', '1');
  assert.ok(client.answerTrade(true));
  assert.equal(client.g.trade.stage, 'open');
  client.receive('ObmenPlayerExit|2', '1');
  assert.equal(client.g.trade, null);
  assert.deepEqual(sent, [['ObmenAnsver|2', '0'], ['ObmenAnsver|2', '1']]);
});

test('a reload in a game claims the seat and the state push rebuilds the screen', () => {
  const { client, sent } = recordingClient({ id: 2, name: 'Боря', icon: 4, inGame: true });
  client.connected();
  assert.deepEqual(sent, [['RequestId|2', GAME_ID]]);
  for (const [t, v] of [['idChoise|2', 'Боря'], ['PlayerName|2', 'Боря'], ['PlayerFigure|2', '3'], ['Money|2', '-300'],
    ['InPrison', '2'], ['AddPrison|2', 'PrisonCard'], ['StartGameId', '2'], ['AddLot|2', positionText(5, { owner: 2, level: 1 })],
    ['NedvijBuy|2', positionText(6)], ['Active', '2'], ['AddObmenPlayer|1', 'Аня|True'], ['AddObmenPlayer|2', 'Боря|True'],
    ['ObmenOk|2', '1']])
    client.receive(t, v);
  assert.equal(client.phase, 'game');
  assert.equal(client.g.money, 1200);
  assert.ok(client.g.prison);
  assert.equal(client.g.cards, 1);
  assert.deepEqual([...client.g.props.keys()], [5]);
  assert.equal(client.g.buyOffer.pole, 6);
  assert.ok(client.g.mine);
  assert.equal(client.g.trade.stage, 'open');
  assert.equal(client.identity.icon, 4);
});

test('after a reload the state push says whose turn it is: another player, or mine with the end of it allowed', () => {
  const push = (client, turn, onTurn) => {
    for (const [t, v] of [['idChoise|2', 'Боря'], ['PlayerName|2', 'Боря'], ['PlayerFigure|2', '3'], ['Money|2', '0'],
      ['StartGameId', '2'], turn, ['TurnOf|2', String(onTurn)], ['AddObmenPlayer|1', 'Аня|True'],
      ['AddObmenPlayer|2', 'Боря|True'], ['AddObmenPlayer|3', 'Вера|True']])
      client.receive(t, v);
  };
  const other = recordingClient({ id: 2, name: 'Боря', inGame: true });
  other.client.connected();
  push(other.client, ['NoTurn', '2'], 3);
  assert.equal(other.client.g.active, 3);
  assert.equal(other.client.g.mine, false);
  // Told only for the claimant: a push to another player names nobody to me.
  other.client.receive('TurnOf|1', '1');
  assert.equal(other.client.g.active, 3);

  const mine = recordingClient({ id: 2, name: 'Боря', inGame: true });
  mine.client.connected();
  push(mine.client, ['NextTurnOk', '2'], 2);
  assert.equal(mine.client.g.active, 2);
  assert.ok(mine.client.g.mine);
  assert.ok(mine.client.canEndTurn());

  // A utility's throw still owed comes in place of the end of the turn: throw, not end.
  const owing = recordingClient({ id: 2, name: 'Боря', inGame: true });
  owing.client.connected();
  push(owing.client, ['RentaJkh|2', '1'], 2);
  assert.ok(owing.client.g.mine);
  assert.equal(owing.client.throwKind(), 'Renta');
  assert.equal(owing.client.canEndTurn(), false);
});

test('a claim nobody answers asks the table what is free; a listed seat with my name is claimed', () => {
  const { client, sent, clock } = recordingClient({ id: 3, name: 'Вера', inGame: true });
  client.connected();
  clock.t += 3500;
  client.checkTimeouts();
  assert.deepEqual(sent.at(-1), ['AddPlayer', GAME_ID]);
  client.receive('GameInProgress', '3');
  client.receive('PlayerInGame', '1|Аня');
  assert.equal(client.phase, 'claim');
  client.receive('GameInProgress', '3');
  client.receive('PlayerInGame', '2|Вера');
  assert.deepEqual(sent.at(-1), ['RequestId|2', GAME_ID]);
  assert.deepEqual([...client.claimable.entries()], [[1, 'Аня'], [2, 'Вера']]);
});

test('back on the link to a table started anew, the unanswered claim gives way to a new registration', () => {
  // The new table's lobby announces itself when somebody registers, or says nothing at all.
  for (const answer of ['lobby', 'silence']) {
    const { client, sent, clock } = playing(2, { name: 'Боря' });
    client.connected();
    assert.deepEqual(sent, [['RequestId|2', GAME_ID]], answer);
    if (answer === 'lobby') {
      client.receive('MenuVisible', 'true');
    } else {
      clock.t += 3500;
      client.checkTimeouts();
    }
    assert.equal(client.phase, 'joining', answer);
    assert.equal(client.won, false, answer);
    assert.deepEqual(sent.at(-1), ['AddPlayer', GAME_ID], answer);
    client.receive(GAME_ID, '1');
    assert.equal(client.phase, 'lobby', answer);
    assert.equal(client.id, 1, answer);
  }
});

test('the state push of a claim given up on still seats the player; another name does not', () => {
  for (const [name, seated] of [['Боря', true], ['Вера', false]]) {
    const { client, clock } = playing(2, { name: 'Боря' });
    client.connected();
    clock.t += 3500;
    client.checkTimeouts();
    client.receive('GameInProgress', '3');
    client.receive('PlayerInGame', '3|Глеб');
    assert.equal(client.phase, 'claim');
    client.receive('idChoise|2', name);
    assert.equal(client.seated(), seated, name);
    assert.equal(client.id, seated ? 2 : 0, name);
  }
});

test('a seated player ignores another controller joining, but reclaims after a load', () => {
  const { client, sent } = playing(1, { name: 'Аня' });
  client.receive('GameInProgress', '2');
  client.receive('PlayerInGame', '2|Боря');
  assert.equal(client.phase, 'game');
  assert.deepEqual(sent, []);
  // A saved game was loaded: every player of it is listed.
  client.receive('GameInProgress', '1');
  client.receive('PlayerInGame', '1|Аня');
  assert.deepEqual(sent, [['RequestId|1', GAME_ID]]);
});

test('the menu: saves listed, saved, loaded, deleted; a new game registers again', () => {
  const { client, sent } = playing(1);
  client.openMenu();
  client.receive('GameSave', 'вечер');
  client.receive('GameSave', 'утро');
  client.receive('GameSave', 'утро');
  assert.deepEqual(client.menu.saves, ['вечер', 'утро']);
  assert.equal(client.saveGame('../x'), false);
  assert.equal(client.saveGame(''), false);
  assert.ok(client.saveGame('ночь'));
  client.receive('MessSave', '0');
  assert.match(client.menu.notice, /^Не удалось сохранить игру/);
  client.receive('MessSave', '1');
  assert.equal(client.menu.notice, 'Игра сохранена');
  assert.ok(client.deleteGame('утро'));
  assert.equal(client.loadGame('утро'), false);
  assert.ok(client.loadGame('вечер'));
  client.receive('NewGame', 'Start');
  assert.equal(client.phase, 'joining');
  assert.deepEqual(sent, [['OpenMenu', '1'], ['GameMenu', '2'], ['SavingGame', 'ночь'], ['DeleteGame', 'утро'],
    ['LoadingGame', 'вечер'], ['AddPlayer', GAME_ID]]);
});

test('a stream value is text to the client', () => {
  const { client } = playing(1);
  client.receive('ObmenLike|1', base64ToUtf8('T2JtZW4xDQo='));
  assert.equal(client.g.props.size, 0);
});

test('a load that fails brings the menu back with the reason, and the seat stays', () => {
  const { client, sent } = playing(1);
  client.openMenu();
  client.receive('GameSave', 'вечер');
  assert.ok(client.loadGame('вечер'));
  assert.equal(client.menu.open, false);
  client.receive('OutWaitPlayer', '111');
  client.receive('MessLoad', '0');
  assert.equal(client.menu.open, true);
  assert.match(client.menu.notice, /^Не удалось загрузить игру/);
  assert.equal(client.identity.inGame, true);
  assert.deepEqual(sent.slice(-2), [['OpenMenu', '1'], ['GameMenu', '2']]);
  // Another page's failed load is not this page's business.
  client.closeMenu();
  client.receive('MessLoad', '0');
  assert.equal(client.menu.open, false);
});

test('kick: only the first player, in the lobby, names another seat', () => {
  const { client, sent } = recordingClient();
  client.join('Аня', 3);
  client.receive(GAME_ID, '2');
  const before = sent.length;
  assert.equal(client.kick(3), false, 'player 2 may not');
  client.receive('NewId|2', '1'); // the first player left: now we are
  for (const bad of [1, 0, 7, 2.5, '3']) assert.equal(client.kick(bad), false, String(bad));
  assert.equal(sent.length, before);
  assert.equal(client.kick(3), true);
  assert.deepEqual(sent.at(-1), ['KickPlayer|1', '3']);
  client.receive('StartGame', '1');
  assert.equal(client.kick(2), false, 'not during a game');
});

test('a stand-in for an absent player is kept while the table says so, and a new game forgets it', () => {
  const { client } = playing(1);
  client.receive('StandIn|2', '1');
  client.receive('StandIn|3', '1');
  client.receive('StandIn|9', '1'); // no such player
  client.receive('StandIn|x', '1');
  assert.deepEqual([...client.standIns].sort(), [2, 3]);
  client.receive('StandIn|2', '0');
  assert.deepEqual([...client.standIns], [3]);
  client.receive('NewGame', 'Start');
  assert.equal(client.standIns.size, 0);
});
