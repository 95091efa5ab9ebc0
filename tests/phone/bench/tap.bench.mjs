// The tap as a player feels it: the phone page in Debian's chromium, in the
// lobby of a headless table, picks a figure ("IconNumber|id") and waits for the
// table's answer ("IconNumberReserved|id"). The reference is a bare WebSocket
// echo on the same loopback, answering the same page, measured the same way:
// a tap on a button of the same page that sends the same frame to the echo,
// from the frame's send to the answer's arrival. Alternating with them, the
// same frame sent to the echo from a script (no tap: the wire alone).
//
// After a tap chromium holds the page's tasks, a WebSocket message among
// them, until it has drawn the next frame; a tap's answer therefore waits for
// that frame whoever sends it, which is why the reference is a tap too.
// `--no-defer` turns that hold off (chromium's DeferRendererTasksAfterInput),
// to see what is left of the page's and the table's own time.
//
// Each CPU rate (`--cpu 1,4`: 4 is the page's thread slowed four times, as on
// a cheap phone) prints the medians, the ratio of the page's send-to-answer to
// the echo's against its budget of 1.5, and the time from the finger's touch
// to the send, for the figure and for the echo's button.
//
//   node tests/phone/bench/tap.bench.mjs [--rounds N] [--cpu 1,4] [--no-defer]
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { startTable, launchBrowser, phone } from '../browser/harness.mjs';

const arg = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const rounds = Number(arg('--rounds', 40));
const rates = String(arg('--cpu', '1,4')).split(',').map(Number);
const noDefer = process.argv.includes('--no-defer');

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
// that matches the last one, and so is the touch that began the tap (its input
// time, on the same clock).
function instrument() {
  window.__tap = { sends: [], answers: [], downs: [], want: null };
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
    if (String(data).includes('IconNumber|')) window.__tap.sends.push(performance.now());
    return send.call(this, data);
  };
  window.addEventListener('pointerdown', (e) => window.__tap.downs.push(e.timeStamp), true);
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const ms = (x) => x.toFixed(2);

const table = await startTable();
const echo = await startEcho();
const browser = await launchBrowser(noDefer ? ['--disable-features=DeferRendererTasksAfterInput'] : []);
let failed = false;
try {
  const p = await phone(browser, null);
  await p.page.addInitScript(instrument);
  await p.page.goto(table.joinUrl);
  await p.page.getByLabel('Ваше имя').fill('Тест');
  await p.page.getByRole('button', { name: 'Фигура 1', exact: true }).tap();
  await p.page.getByRole('button', { name: 'За стол', exact: true }).tap();
  await p.page.getByRole('heading', { name: 'Лобби' }).waitFor();
  const id = 1;
  // The echo's socket and its button, beside the page's own (outside what the page draws).
  await p.page.evaluate((port) => new Promise((resolve) => {
    window.__echo = new WebSocket(`ws://127.0.0.1:${port}/`);
    const b = document.createElement('button');
    b.id = 'bench-echo';
    b.textContent = 'Эхо';
    b.style.cssText = 'position:fixed;top:0;right:0;width:auto;min-height:40px;margin:4px;z-index:99';
    b.addEventListener('click', () => window.__echo.send(window.__echoFrame));
    document.body.append(b);
    window.__echo.onopen = resolve;
  }), echo.address().port);
  const cdp = await p.context.newCDPSession(p.page);
  const reset = (want) => p.page.evaluate((w) => {
    const t = window.__tap; t.sends.length = 0; t.answers.length = 0; t.downs.length = 0; t.want = w;
  }, want);
  const answered = async () => {
    await p.page.waitForFunction(() => window.__tap.answers.length > 0, null, { timeout: 5000 });
    return p.page.evaluate(() => window.__tap);
  };

  for (const rate of rates) {
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    const got = { table: [], echoTap: [], echoScript: [], tableInput: [], echoInput: [] };
    for (let r = 0; r < rounds; ++r) {
      const icon = 2 + (r % 6);
      // The table: a tap on another figure, as a player makes it.
      await reset('IconNumberReserved|');
      await p.page.getByRole('button', { name: new RegExp(`^Фигура ${icon}`) }).tap();
      const t = await answered();
      got.table.push(t.answers[0] - t.sends[0]);
      if (t.downs.length) got.tableInput.push(t.sends[0] - t.downs[t.downs.length - 1]);
      // The echo, from a tap on the page: the same frame, timed alike.
      const frame = JSON.stringify({ t: 'str', hint: `IconNumber|${id}`, value: String(icon), echo: 'echo' });
      await p.page.evaluate((f) => { window.__echoFrame = f; }, frame);
      await reset('IconNumber|');
      await p.page.locator('#bench-echo').tap();
      const e = await answered();
      got.echoTap.push(e.answers[0] - e.sends[0]);
      if (e.downs.length) got.echoInput.push(e.sends[0] - e.downs[e.downs.length - 1]);
      // The echo from a script: the wire and the socket alone.
      await reset('IconNumber|');
      await p.page.evaluate((f) => window.__echo.send(f), frame);
      const w = await answered();
      got.echoScript.push(w.answers[0] - w.sends[0]);
    }
    const ratio = median(got.table) / median(got.echoTap);
    console.log(`tap cpu=${rate}x rounds=${rounds}${noDefer ? ' no-defer' : ''} page_send_to_answer_ms=${ms(median(got.table))} ` +
      `echo_tap_ms=${ms(median(got.echoTap))} ratio=${ratio.toFixed(2)} (budget 1.5) echo_script_ms=${ms(median(got.echoScript))} ` +
      `page_touch_to_send_ms=${ms(median(got.tableInput))} echo_touch_to_send_ms=${ms(median(got.echoInput))}`);
  }
} catch (e) {
  failed = true;
  console.error(e);
} finally {
  await browser.close();
  echo.close();
  await table.stop();
}
process.exit(failed ? 1 : 0);
