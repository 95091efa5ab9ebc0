// The tap as a player feels it: the phone page in Debian's chromium, in the
// lobby of a headless table, picks a figure ("IconNumber|id") and waits for the
// table's answer ("IconNumberReserved|id"); beside it, in the same page and
// alternating with it, the same frame to a bare WebSocket echo on the same
// loopback, timed the same way (from the frame's send to the answer's
// arrival). Prints the medians, the table's ratio to the echo against its
// budget of 1.5, and the page's own time from the tap to the send.
//
//   node tests/phone/bench/tap.bench.mjs [--rounds N]
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { startTable, launchBrowser, phone } from '../browser/harness.mjs';

const roundsArg = process.argv.indexOf('--rounds');
const rounds = roundsArg > 0 ? Number(process.argv[roundsArg + 1]) : 40;

// A bare WebSocket echo: the handshake, then every text frame back as it came.
function startEcho() {
  const server = createServer();
  server.on('upgrade', (req, socket) => {
    const accept = createHash('sha1')
      .update(`${req.headers['sec-websocket-key']}258EAFA5-E914-47DA-95CA-C5AB0DC85B11`)
      .digest('base64');
    socket.setNoDelay(true);
    socket.write(`HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`);
    let buffer = Buffer.alloc(0);
    socket.on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (;;) {
        if (buffer.length < 2) return;
        const opcode = buffer[0] & 0x0f;
        let length = buffer[1] & 0x7f;
        let at = 2;
        if (length === 126) { if (buffer.length < 4) return; length = buffer.readUInt16BE(2); at = 4; }
        else if (length === 127) { if (buffer.length < 10) return; length = Number(buffer.readBigUInt64BE(2)); at = 10; }
        if (buffer.length < at + 4 + length) return;
        const mask = buffer.subarray(at, at + 4);
        const payload = Buffer.from(buffer.subarray(at + 4, at + 4 + length));
        for (let i = 0; i < payload.length; ++i) payload[i] ^= mask[i % 4];
        buffer = buffer.subarray(at + 4 + length);
        if (opcode === 8) { socket.end(); return; }
        if (opcode !== 1) continue;
        const head = payload.length < 126 ? Buffer.from([0x81, payload.length])
          : Buffer.from([0x81, 126, payload.length >> 8, payload.length & 0xff]);
        socket.write(Buffer.concat([head, payload]));
      }
    });
    socket.on('error', () => {});
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// In the page before its own code: every frame sent is stamped, so is the answer
// that matches the last one, and so is the tap (the pointer's release).
function instrument() {
  window.__tap = { sends: [], answers: [], taps: [], free: [] };
  // When the page's thread is first free after a send: the answer cannot be handled
  // before then.
  const free = new MessageChannel();
  free.port1.onmessage = () => window.__tap.free.push(performance.now());
  const stamp = (e) => {
    const want = window.__tap.want;
    if (want && String(e.data).includes(want)) {
      window.__tap.answers.push(performance.now());
      window.__tap.want = null;
    }
  };
  // Each socket's first listener, ahead of the page's own handler: the answer is
  // stamped when it arrives, not after the page has shown it.
  const Native = WebSocket;
  window.WebSocket = function (...args) {
    const ws = new Native(...args);
    ws.addEventListener('message', stamp);
    return ws;
  };
  window.WebSocket.prototype = Native.prototype;
  Object.assign(window.WebSocket, { CONNECTING: 0, OPEN: 1, CLOSING: 2, CLOSED: 3 });
  const send = Native.prototype.send;
  Native.prototype.send = function (data) {
    if (String(data).includes('IconNumber|')) {
      window.__tap.sends.push(performance.now());
      free.port2.postMessage(0);
    }
    return send.call(this, data);
  };
  document.addEventListener('click', () => window.__tap.taps.push(performance.now()), true);
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };

const table = await startTable();
const echo = await startEcho();
const browser = await launchBrowser();
let failed = false;
try {
  const p = await phone(browser, null);
  await p.page.addInitScript(instrument);
  await p.page.goto(table.joinUrl);
  await p.page.getByLabel('Ваше имя').fill('Тест');
  await p.page.getByRole('button', { name: 'Фигура 1', exact: true }).tap();
  await p.page.getByRole('button', { name: 'За стол', exact: true }).tap();
  await p.page.getByRole('heading', { name: 'Лобби' }).waitFor();
  const id = await p.page.evaluate(() => 1);
  const echoPort = echo.address().port;
  await p.page.evaluate((port) => new Promise((resolve) => {
    window.__echo = new WebSocket(`ws://127.0.0.1:${port}/`);
    window.__echo.onopen = resolve;
  }), echoPort);

  const tableMs = [];
  const echoMs = [];
  const pageMs = [];
  const busyMs = [];
  for (let r = 0; r < rounds; ++r) {
    // The table: a tap on another figure, as a player makes it.
    const icon = 2 + (r % 6);
    await p.page.evaluate(() => { const t = window.__tap; t.sends.length = 0; t.answers.length = 0; t.taps.length = 0; t.free.length = 0; t.want = 'IconNumberReserved|'; });
    await p.page.getByRole('button', { name: new RegExp(`^Фигура ${icon}`) }).tap();
    await p.page.waitForFunction(() => window.__tap.answers.length > 0, null, { timeout: 5000 });
    const t = await p.page.evaluate(() => window.__tap);
    tableMs.push(t.answers[0] - t.sends[0]);
    if (t.taps.length) pageMs.push(t.sends[0] - t.taps[t.taps.length - 1]);
    if (t.free.length) busyMs.push(t.free[0] - t.sends[0]);
    // The echo: the same frame, timed alike.
    const frame = JSON.stringify({ t: 'str', hint: `IconNumber|${id}`, value: String(icon), echo: 'echo' });
    await p.page.evaluate(() => { const t = window.__tap; t.sends.length = 0; t.answers.length = 0; t.want = 'IconNumber|'; });
    await p.page.evaluate((f) => window.__echo.send(f), frame);
    await p.page.waitForFunction(() => window.__tap.answers.length > 0, null, { timeout: 5000 });
    const e = await p.page.evaluate(() => window.__tap);
    echoMs.push(e.answers[0] - e.sends[0]);
  }
  const ratio = median(tableMs) / median(echoMs);
  console.log(`tap rounds=${rounds} table_send_to_answer_ms=${median(tableMs).toFixed(2)} echo_ms=${median(echoMs).toFixed(2)} ` +
    `ratio=${ratio.toFixed(2)} (budget 1.5) page_tap_to_send_ms=${median(pageMs).toFixed(2)} ` +
    `page_busy_after_send_ms=${median(busyMs).toFixed(2)}`);
} catch (e) {
  failed = true;
  console.error(e);
} finally {
  await browser.close();
  echo.close();
  await table.stop();
}
process.exit(failed ? 1 : 0);
