// A headless table in a copy of data/ and phone-sized chromium pages that
// join it by its URL. Debian's chromium is driven through playwright-core;
// nothing is downloaded.
import { spawn, execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, devices } from 'playwright-core';

const here = new URL('.', import.meta.url).pathname;
const root = join(here, '../../..');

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
// anew where an earlier one was); resolves when it listens.
export async function startTable({ dice = '', seed = 1, port: wanted = 0 } = {}) {
  const bin = process.env.ESTATICA_BIN ?? join(root, 'build/src/app/estatica');
  const data = mkdtempSync(join(tmpdir(), 'estatica-phone-'));
  cpSync(process.env.ESTATICA_DATA_DIR ?? join(root, 'data'), data, { recursive: true });
  const args = ['--headless', '--bind', '127.0.0.1', '--port', String(wanted), '--time-scale', '0',
    '--game-password', GAME_PIN, '--connect-password', CONNECT_PIN, '--seed', String(seed)];
  if (dice) args.push('--dice', dice);
  const child = spawn(bin, args, { cwd: data, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the table did not start:\n${output}`)), 15000);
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

export async function launchBrowser() {
  const executablePath = chromiumPath();
  if (!existsSync(executablePath)) throw new Error(`no chromium at ${executablePath}`);
  const args = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath, args, headless: true });
}

// One phone: its own context (so its own local storage), Pixel 7 with touch.
export async function phone(browser, url) {
  const context = await browser.newContext({ ...devices['Pixel 7'], locale: 'ru-RU' });
  const page = await context.newPage();
  page.setDefaultTimeout(10000);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // The page needs nothing but its table: any other request is an error.
  page.on('request', (r) => {
    const url = new URL(r.url());
    if (url.protocol !== 'data:' && url.hostname !== '127.0.0.1') errors.push(`request outside the table: ${r.url()}`);
  });
  const log = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    else log.push(m.text());
  });
  if (url) await page.goto(url);
  return { context, page, errors, log };
}

export const docsDir = join(root, 'docs');
