// The controller's two tethering managers over WebSockets: the game channel
// and the connect channel, each paired with its PIN; the heartbeat answer;
// reconnection after a drop. An onlooker's link (`watch`) pairs the game
// channel alone, saying that it watches. The WebSocket class and the timers
// are given, so the node tests drive it with fakes.

import { frames, readFrame } from './protocol.js';

export const GAME_PATH = '/tether/EstaticaManager';
export const CONNECT_PATH = '/tether/EstaticaConnect';
const PROFILES = { game: 'EstaticaPhoneProfile', connect: 'EstaticaPhoneConnectProfile' };

// status: 'connecting' | 'online' | 'reconnecting' | 'refused'
export class Link {
  constructor({ base, ids, pins, watch = false, WebSocketImpl = globalThis.WebSocket, timers = globalThis, onMessage, onStatus }) {
    this.base = base; // ws://host:port
    this.ids = ids; // {game, connect}
    this.pins = pins; // {game, connect}
    this.watch = watch;
    this.channels = watch ? ['game'] : ['game', 'connect'];
    this.WS = WebSocketImpl;
    this.timers = timers;
    this.onMessage = onMessage ?? (() => {});
    this.onStatus = onStatus ?? (() => {});
    this.sockets = { game: null, connect: null };
    this.paired = { game: false, connect: false };
    this.status = 'connecting';
    this.refusal = null; // {channel, reason}
    this.retry = null;
    this.attempts = 0;
    this.stopped = false;
  }

  start() {
    this.stopped = false;
    for (const channel of this.channels) this.open(channel);
  }

  setStatus(status) {
    if (this.status === status) return;
    this.status = status;
    this.onStatus(status, this.refusal);
  }

  open(channel) {
    const url = this.base + (channel === 'game' ? GAME_PATH : CONNECT_PATH);
    let ws;
    try {
      ws = new this.WS(url);
    } catch {
      this.lost();
      return;
    }
    this.sockets[channel] = ws;
    this.paired[channel] = false;
    ws.onopen = () => ws.send(frames.pair(this.ids[channel], this.pins[channel], PROFILES[channel], this.watch));
    ws.onmessage = (event) => this.frame(channel, ws, event.data);
    ws.onclose = () => {
      if (this.sockets[channel] !== ws) return;
      this.sockets[channel] = null;
      this.paired[channel] = false;
      this.lost();
    };
    ws.onerror = () => {};
  }

  frame(channel, ws, data) {
    if (this.sockets[channel] !== ws) return;
    const f = readFrame(typeof data === 'string' ? data : '');
    if (!f) return;
    if (f.t === 'paired') {
      this.paired[channel] = true;
      if (this.channels.every((c) => this.paired[c])) {
        this.attempts = 0;
        this.refusal = null;
        this.setStatus('online');
      }
      return;
    }
    if (f.t === 'refused') {
      this.refusal = { channel, reason: f.reason };
      if (f.reason === 'password') {
        // A wrong PIN does not get better by trying again.
        this.stop();
        this.setStatus('refused');
      }
      return;
    }
    if (channel === 'connect') {
      if (f.hint === 'tuk') this.sendOn('connect', 'Tuktuk', this.ids.game);
      return;
    }
    this.onMessage(f.hint, f.value, f.t === 'bin');
  }

  // One channel went away: close the other and pair both again after a pause.
  lost() {
    if (this.stopped) return;
    for (const channel of ['game', 'connect']) {
      const ws = this.sockets[channel];
      this.sockets[channel] = null;
      this.paired[channel] = false;
      if (ws) try { ws.close(); } catch { /* already closed */ }
    }
    this.setStatus('reconnecting');
    if (this.retry) return;
    const delay = Math.min(5000, 500 * 2 ** this.attempts);
    this.attempts = Math.min(this.attempts + 1, 4);
    this.retry = this.timers.setTimeout(() => {
      this.retry = null;
      if (!this.stopped) this.start();
    }, delay);
  }

  online() {
    return this.status === 'online';
  }

  sendOn(channel, hint, value, stream = false) {
    const ws = this.sockets[channel];
    if (!ws || !this.paired[channel]) return false;
    try {
      ws.send(stream ? frames.bin(hint, value) : frames.str(hint, value));
      return true;
    } catch {
      return false;
    }
  }

  send(hint, value, stream = false) {
    return this.sendOn('game', hint, value, stream);
  }

  stop() {
    this.stopped = true;
    if (this.retry) this.timers.clearTimeout(this.retry);
    this.retry = null;
    for (const channel of ['game', 'connect']) {
      const ws = this.sockets[channel];
      this.sockets[channel] = null;
      this.paired[channel] = false;
      if (ws) try { ws.close(); } catch { /* already closed */ }
    }
  }

  // Says goodbye on both channels (the page is closed on purpose).
  leave() {
    for (const channel of ['game', 'connect']) {
      const ws = this.sockets[channel];
      if (ws && this.paired[channel]) try { ws.send(frames.bye()); } catch { /* gone */ }
    }
    this.stop();
  }
}
