// The wire format of the table, as the controller sees it: titles with a
// player id, the position text, the trade streams, manager identifiers and
// the PINs of the join URL. Pure functions, no browser needed.

// The player id of an addressed title: the single character after the first
// bar, 0 when there is none or it is not a digit (as the table reads it).
export function titleId(title) {
  const bar = title.indexOf('|');
  if (bar < 0) return 0;
  const c = title.charAt(bar + 1);
  return c >= '0' && c <= '9' ? Number(c) : 0;
}

// The word before the first bar.
export function titleWord(title) {
  const bar = title.indexOf('|');
  return bar < 0 ? title : title.slice(0, bar);
}

// A decimal integer as the table writes and reads it: a signed 32-bit number, a minus
// sign for negatives, no plus sign, no blanks, no grouping; else null. The table's parser
// (src/state/decimal.h) reads the same; tests/golden/arithmetic.json holds both to it.
export function parseInteger(text) {
  const t = String(text ?? '');
  if (!/^-?[0-9]+$/.test(t)) return null;
  const n = Number(t) + 0; // "-0" reads as 0
  return n >= -2147483648 && n <= 2147483647 ? n : null;
}

const POSITION_FIELDS = [
  'name', 'kind', 'cost', 'costHome', 'costHotel', 'pole', 'nalog', 'level',
  'rent0', 'rent1', 'rent2', 'rent3', 'rent4', 'rentHotel', 'allZOne', 'zalog',
  'inZalog', 'owner', 'kvartal', 'streetCount',
];

// The position text (20 lines ended by CR LF) as an object; null when it is
// not one: too few lines, a field that is not a number, a field outside 0..39.
export function parsePosition(text) {
  if (typeof text !== 'string') return null;
  const lines = text.split(/\r\n|\r|\n/);
  if (lines.length < 20) return null;
  const p = { name: lines[0], kind: lines[1] };
  for (let i = 2; i < 20; i++) {
    const field = POSITION_FIELDS[i];
    const n = parseInteger(lines[i]);
    if (n === null) return null;
    p[field] = n;
  }
  p.allZOne = p.allZOne !== 0;
  p.inZalog = p.inZalog !== 0;
  if (p.pole < 0 || p.pole > 39) return null;
  return p;
}

// The position text of a position object (the inverse of parsePosition).
export function encodePosition(p) {
  const values = POSITION_FIELDS.map((f) => {
    const v = p[f];
    if (f === 'allZOne' || f === 'inZalog') return v ? '-1' : '0';
    return String(v);
  });
  return values.map((v) => v + '\r\n').join('');
}

export const PROPERTY_KINDS = ['street', 'vokzal', 'jkh'];

// The trade offer stream ("ObmenPred"): a byte-order mark, so the table reads
// it as UTF-8, the money line, then one line per item: display name, bar,
// position (-1 for a prison card). Bars and line breaks in names are replaced,
// so a name cannot add items.
export function encodeOffer(money, items) {
  const clean = (s) => String(s).replace(/[|\r\n]/g, ' ');
  let text = '\uFEFF' + 'Деньги|' + String(Math.max(0, Math.trunc(money) || 0)) + '\r\n';
  for (const item of items) text += clean(item.name) + '|' + String(item.pos) + '\r\n';
  return text;
}

// The offer list of a completed trade ("ObmenLike|id"): "Obmen1" or "Obmen2",
// then one position per line (-1 for a prison card). Null when malformed.
export function parseOfferList(text) {
  if (typeof text !== 'string') return null;
  const lines = text.replace(/^\uFEFF/, '').split(/\r\n|\r|\n/).filter((l) => l !== '');
  if (lines.length === 0 || !/^Obmen[12]$/.test(lines[0])) return null;
  const positions = [];
  for (const line of lines.slice(1)) {
    const n = parseInteger(line);
    if (n === null || n < -1 || n > 39) continue;
    positions.push(n);
  }
  return { side: Number(lines[0].charAt(5)), positions };
}

// UTF-8 text to base64 and back, for stream ("bin") frames.
export function utf8ToBase64(text) {
  const bytes = new TextEncoder().encode(text);
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary);
}
export function base64ToUtf8(b64) {
  try {
    const binary = atob(String(b64 ?? ''));
    const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    return new TextDecoder('utf-8').decode(bytes);
  } catch {
    return null;
  }
}

// A new manager identifier: a GUID in braces. crypto.getRandomValues works in
// pages served over plain http, where randomUUID does not.
export function newManagerId(random = globalThis.crypto) {
  const b = new Uint8Array(16);
  random.getRandomValues(b);
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const h = [...b].map((x) => x.toString(16).padStart(2, '0').toUpperCase()).join('');
  return `{${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}}`;
}

export function validManagerId(id) {
  return typeof id === 'string' && /^[A-Za-z0-9{}-]{1,64}$/.test(id);
}

export function validPin(pin) {
  return typeof pin === 'string' && /^\d{4}$/.test(pin);
}

// The PINs of the join URL's fragment "#g=<game>&c=<connect>"; each null when
// missing or not four digits.
export function parseFragment(hash) {
  const params = new URLSearchParams(String(hash ?? '').replace(/^#/, ''));
  const game = params.get('g');
  const connect = params.get('c');
  return { game: validPin(game) ? game : null, connect: validPin(connect) ? connect : null };
}

// Frames of the tethering layer.
export const frames = {
  // `watch`: an onlooker's pairing, which takes no seat.
  pair: (manager, password, profile, watch = false) =>
    JSON.stringify(watch ? { t: 'pair', manager, password, profile, watch: true } : { t: 'pair', manager, password, profile }),
  str: (hint, value) => JSON.stringify({ t: 'str', hint, value: value ?? '' }),
  bin: (hint, text) => JSON.stringify({ t: 'bin', hint, value: utf8ToBase64(text) }),
  bye: () => JSON.stringify({ t: 'bye' }),
};

// One received frame as {t, hint, value}; a stream's value decoded as UTF-8.
// Null for anything that is not a frame of the layer.
export function readFrame(data) {
  let f;
  try {
    f = JSON.parse(data);
  } catch {
    return null;
  }
  if (!f || typeof f !== 'object' || typeof f.t !== 'string') return null;
  if (f.t === 'str' || f.t === 'bin') {
    if (typeof f.hint !== 'string') return null;
    const value = f.t === 'bin' ? base64ToUtf8(f.value) : f.value == null ? '' : String(f.value);
    if (value === null) return null;
    return { t: f.t, hint: f.hint, value };
  }
  if (f.t === 'paired') return { t: 'paired', manager: String(f.manager ?? '') };
  if (f.t === 'refused') return { t: 'refused', reason: String(f.reason ?? '') };
  return null;
}
