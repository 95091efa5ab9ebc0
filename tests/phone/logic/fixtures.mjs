// Positions as the table encodes them, and a client that records what it sends.
import { encodePosition } from '../../../src/phone/js/protocol.js';
import { Client } from '../../../src/phone/js/client.js';

// A few positions of the board file: group 1 (two streets), group 2 (three), a station.
const BOARD = {
  1: { name: 'Житная', kind: 'street', cost: 60, costHome: 50, costHotel: 50, zalog: 30, kvartal: 1, streetCount: 2 },
  3: { name: 'Нагатинская', kind: 'street', cost: 60, costHome: 50, costHotel: 50, zalog: 30, kvartal: 1, streetCount: 2 },
  6: { name: 'Варшавское', kind: 'street', cost: 100, costHome: 50, costHotel: 50, zalog: 50, kvartal: 2, streetCount: 3 },
  8: { name: 'Огарёва', kind: 'street', cost: 100, costHome: 50, costHotel: 50, zalog: 50, kvartal: 2, streetCount: 3 },
  9: { name: 'Первая Парковая', kind: 'street', cost: 120, costHome: 50, costHotel: 50, zalog: 60, kvartal: 2, streetCount: 3 },
  5: { name: 'Рижский вокзал', kind: 'vokzal', cost: 200, costHome: 0, costHotel: 0, zalog: 100, kvartal: 9, streetCount: 4 },
};

export function position(pole, extra = {}) {
  return {
    ...BOARD[pole], pole, nalog: 0, level: 0, rent0: 2, rent1: 10, rent2: 30, rent3: 90, rent4: 160,
    rentHotel: 250, allZOne: false, inZalog: false, owner: 0, ...extra,
  };
}
export const positionText = (pole, extra) => encodePosition(position(pole, extra));

// A Map of the player's own positions.
export function holdings(...entries) {
  return new Map(entries.map(([pole, extra]) => [pole, position(pole, { owner: 1, ...extra })]));
}

export const GAME_ID = '{11111111-2222-4333-8444-555555555555}';
export const CONNECT_ID = '{66666666-7777-4888-9999-AAAAAAAAAAAA}';

// A client with a clock the test moves, and the list of [title, value] it sent.
export function recordingClient(identity = {}) {
  const sent = [];
  const clock = { t: 1000 };
  const client = new Client({ game: GAME_ID, connect: CONNECT_ID, ...identity },
    (title, value, stream) => sent.push(stream ? [title, value, 'stream'] : [title, value]), () => clock.t);
  return { client, sent, clock };
}

// A client registered as player `id` in the lobby, with nothing sent yet.
export function inLobby(id) {
  const r = recordingClient();
  r.client.join('Аня', 3);
  r.client.receive(GAME_ID, String(id));
  r.sent.length = 0;
  return r;
}

// A client registered as player `id` in a started game.
export function playing(id = 1, { name = 'Аня', icon = 3 } = {}) {
  const r = recordingClient();
  r.client.join(name, icon);
  r.client.receive(GAME_ID, String(id));
  r.clock.t += 1000;
  r.client.checkTimeouts();
  r.client.receive('StartGame', '1');
  r.sent.length = 0;
  return r;
}
