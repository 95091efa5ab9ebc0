// Records the messages of a table's game as an onlooker that never registers:
// pairs both channels, answers the heartbeat and writes one JSON array
// [title, value] per line to stdout until the winner screen has closed (the
// results and "MenuVisible" true after "StartGame").
//   node --experimental-websocket tests/phone/record/record-game.mjs PORT [GAME_PIN CONNECT_PIN]
// scripts/record-game.sh starts a headless table with automated players for it.
import { Link } from '../../../src/phone/js/link.js';
import { newManagerId } from '../../../src/phone/js/protocol.js';

const [port, game = '4827', connect = '6150'] = process.argv.slice(2);
let started = false;
const link = new Link({
  base: `ws://127.0.0.1:${port}`,
  ids: { game: newManagerId(), connect: newManagerId() },
  pins: { game, connect },
  onMessage: (title, value) => {
    process.stdout.write(`${JSON.stringify([title, value])}\n`);
    if (title === 'StartGame') started = true;
    if (started && title === 'MenuVisible' && value === 'true') {
      link.stop();
      process.exit(0);
    }
  },
  onStatus: (status) => {
    if (status === 'refused') process.exit(2);
    if (status === 'online') process.stderr.write('paired\n');
  },
});
link.start();
