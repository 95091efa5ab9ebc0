// A headless table in a copy of data/ and phone-sized chromium pages that
// join it by its URL. Debian's chromium is driven through playwright-core;
// nothing is downloaded.
import { spawn, execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir, loadavg, availableParallelism } from 'node:os';
import { join } from 'node:path';
import { chromium, devices } from 'playwright-core';

const here = new URL('.', import.meta.url).pathname;
const root = join(here, '../../..');

// Every wait is for an event; its bound grows with the machine's load (the load average per
// core, at least 1) and with ESTATICA_TEST_TIMEOUT_FACTOR, so that a busy machine is slow,
// not failing.
export function slowdown() {
  const asked = Number(process.env.ESTATICA_TEST_TIMEOUT_FACTOR);
  return Math.max(1, Number.isFinite(asked) && asked > 0 ? asked : 1, loadavg()[0] / availableParallelism());
}
export const bound = (ms) => Math.round(ms * slowdown());

export const GAME_PIN = '3141';
export const CONNECT_PIN = '2718';

// The terminal controller (tools/controller).
export const controllerBin = process.env.ESTATICA_CONTROLLER ?? join(root, 'build/tools/controller/estatica-controller');

function chromiumPath() {
  if (process.env.ESTATICA_CHROMIUM) return process.env.ESTATICA_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    return '/usr/bin/chromium';
  }
}

// Starts `estatica --headless` on a free loopback port (or on `port`, for a table started
// anew where an earlier one was), with `bots` automated players and every animation and game
// timer at `timeScale`; resolves when it listens.
// The stand-ins for absent players are off unless a test gives `standIn` seconds: at time
// scale 0 one would take every reloaded page's seat at once.
export async function startTable({ dice = '', seed = 1, port: wanted = 0, bots = 0, timeScale = 0, standIn = 0 } = {}) {
  const bin = process.env.ESTATICA_BIN ?? join(root, 'build/src/app/estatica');
  const data = mkdtempSync(join(tmpdir(), 'estatica-phone-'));
  cpSync(process.env.ESTATICA_DATA_DIR ?? join(root, 'data'), data, { recursive: true });
  const args = ['--headless', '--bind', '127.0.0.1', '--port', String(wanted), '--time-scale', String(timeScale),
    '--game-password', GAME_PIN, '--connect-password', CONNECT_PIN, '--seed', String(seed),
    '--stand-in-seconds', String(standIn)];
  if (dice) args.push('--dice', dice);
  if (bots) args.push('--bots', String(bots));
  const child = spawn(bin, args, { cwd: data, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the table did not start:\n${output}`)), bound(15000));
    const read = (chunk) => {
      output += chunk;
      const m = /tethering on .* port (\d+)/.exec(output);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', (code) => reject(new Error(`the table ended (${code}):\n${output}`)));
  });
  return {
    port,
    data,
    url: `http://127.0.0.1:${port}/`,
    joinUrl: `http://127.0.0.1:${port}/#g=${GAME_PIN}&c=${CONNECT_PIN}`,
    debugUrl: `http://127.0.0.1:${port}/?debug#g=${GAME_PIN}&c=${CONNECT_PIN}`,
    output: () => output,
    // The table goes away at once, as with a pulled cable or a crash.
    kill() {
      child.kill('SIGKILL');
    },
    // Stops the table; a sanitizer report in its output fails the test.
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        await new Promise((r) => child.once('exit', r));
      }
      rmSync(data, { recursive: true, force: true });
      if (/ERROR: \w+Sanitizer|runtime error:/.test(output))
        throw new Error(`the table reported a sanitizer error:\n${output}`);
    },
  };
}

// `flags`: more chromium switches (the benchmarks turn browser features off with them).
export async function launchBrowser(flags = []) {
  const executablePath = chromiumPath();
  if (!existsSync(executablePath)) throw new Error(`no chromium at ${executablePath}`);
  const args = [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), ...flags];
  return chromium.launch({ executablePath, args, headless: true });
}

// One phone: its own context (so its own local storage), Pixel 7 with touch, or as wide as
// `width` says.
export async function phone(browser, url, { width } = {}) {
  const device = devices['Pixel 7'];
  const viewport = width ? { width, height: Math.round((width * device.viewport.height) / device.viewport.width) } : device.viewport;
  const context = await browser.newContext({ ...device, viewport, screen: viewport, locale: 'ru-RU' });
  const p = { context, page: null, errors: [], log: [], waits: [] };
  // With ?debug the page logs each message it receives ("< title value"): resolves on the
  // first such line matching `pattern` from now on, within `ms` (times the load).
  p.heard = (pattern, ms = 10000) => new Promise((resolve, reject) => {
    const w = { test: (text) => pattern.test(text), done: () => { clearTimeout(timer); p.waits.splice(p.waits.indexOf(w), 1); resolve(); } };
    const timer = setTimeout(() => reject(new Error(`not heard: ${pattern}`)), bound(ms));
    p.waits.push(w);
  });
  await reopen(p, url);
  return p;
}

// The phone's page again, as when the browser is closed and opened on the same address: a
// new page of the same context (and local storage). The old page, if any, is closed first.
export async function reopen(p, url) {
  if (p.page) await p.page.close();
  const page = await p.context.newPage();
  p.page = page;
  page.setDefaultTimeout(bound(10000));
  page.on('pageerror', (e) => p.errors.push(String(e)));
  // The page needs nothing but its table: any other request is an error.
  page.on('request', (r) => {
    const url = new URL(r.url());
    if (url.protocol !== 'data:' && url.hostname !== '127.0.0.1') p.errors.push(`request outside the table: ${r.url()}`);
  });
  page.on('console', (m) => {
    if (m.type() === 'error') p.errors.push(m.text());
    else p.log.push(m.text());
    for (const w of [...p.waits]) if (w.test(m.text())) w.done();
  });
  if (url) await page.goto(url);
  return p;
}

// What a player does and sees on a phone `p`, by the names a person reads.
export const button = (p, name) => p.page.getByRole('button', { name, exact: true });
export const tap = (p, name) => button(p, name).tap();
export const balance = (p, amount) =>
  p.page.getByTestId('balance').filter({ hasText: new RegExp(`^${amount}\\$$`) }).waitFor();
export const myTurn = (p) => p.page.getByTestId('turn').filter({ hasText: /^Ваш ход/ }).waitFor();
export const tab = (p, name) => p.page.getByRole('navigation').getByRole('button', { name: new RegExp(`^${name}`) }).tap();
// Names the player, picks the figure and sits down at the table: the lobby shows.
export async function joinTable(p, name, icon) {
  await p.page.getByLabel('Ваше имя').fill(name);
  await tap(p, `Фигура ${icon}`);
  await tap(p, 'За стол');
  await p.page.getByRole('heading', { name: 'Лобби' }).waitFor();
}

// A picture of the phone's screen for docs/phone, into ESTATICA_SCREENSHOT_DIR when it is set.
export async function shot(p, name) {
  const shots = process.env.ESTATICA_SCREENSHOT_DIR;
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  await p.page.screenshot({ path: join(shots, `phone-${name}.png`), scale: 'css' });
}

export const docsDir = join(root, 'docs');
