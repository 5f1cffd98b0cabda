// The editor's bridge to the host: the invoke codec (requests as `invoke` XML documents) and the
// sockets (/bridge?movie=… for requests, /ui for host forms), with the session token.

const INVOKE_PARSE_ERROR = 'Malformed invoke request';

function escapeXml(text) {
  return String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' })[c]);
}

// One request as text: strings become <string>, numbers <number>, booleans <true/> or <false/>.
export function encodeInvoke(name, args = []) {
  const parts = args.map((arg) => {
    if (typeof arg === 'boolean') return arg ? '<true/>' : '<false/>';
    if (typeof arg === 'number') return `<number>${escapeXml(Math.trunc(arg))}</number>`;
    return `<string>${escapeXml(arg ?? '')}</string>`;
  });
  return `<invoke name="${escapeXml(name)}" returntype="xml"><arguments>${parts.join('')}</arguments></invoke>`;
}

// The name and the arguments (by position: texts, and true or false for <true/> and <false/>) of
// one request from the host.
export function decodeInvoke(text) {
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  if (doc.getElementsByTagName('parsererror').length > 0) throw new Error(INVOKE_PARSE_ERROR);
  const invoke = doc.documentElement;
  if (!invoke || invoke.nodeName !== 'invoke') throw new Error(`${INVOKE_PARSE_ERROR}: no invoke element`);
  const argumentsElement = [...invoke.children].find((child) => child.nodeName === 'arguments');
  const argument = (child) => ({ true: true, false: false }[child.nodeName] ?? child.textContent);
  const args = argumentsElement ? [...argumentsElement.children].map(argument) : [];
  return { name: invoke.getAttribute('name') ?? '', args };
}

export function fsCommandFrame(command, args) {
  return `<fscommand command="${escapeXml(command)}">${escapeXml(args)}</fscommand>`;
}

// The token of this session, taken from the page's address once, when the page loads; the
// address then drops it (the host has set its cookie by now, which carries it after a reload),
// so it stays out of the history and of anything that shows the address.
const SESSION_TOKEN = new URLSearchParams(location.search).get('token');
if (SESSION_TOKEN && typeof history !== 'undefined') {
  const address = new URL(location.href);
  address.searchParams.delete('token');
  history.replaceState(history.state, '', address.pathname + address.search + address.hash);
}

export function sessionToken() {
  return SESSION_TOKEN;
}

export function socketUrl(path, params = {}) {
  const url = new URL(path, location.href);
  url.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
  for (const [key, value] of Object.entries(params)) url.searchParams.set(key, value);
  const token = sessionToken();
  if (token) url.searchParams.set('token', token);
  return url.href;
}

const RETRY_MS = 2000;
const RETRIES = 30;

// One socket to the host with a queue for what is sent before it opens, reconnecting after a
// lost connection (not after the host closed it on purpose, e.g. when another page took over).
export class HostSocket extends EventTarget {
  constructor(url) {
    super();
    this.url = url;
    this.pending = [];
    this.retries = 0;
    this.open = false;
  }

  connect() {
    const socket = new WebSocket(this.url);
    this.socket = socket;
    socket.addEventListener('open', () => {
      this.open = true;
      this.retries = 0;
      for (const text of this.pending.splice(0)) socket.send(text);
      this.dispatchEvent(new Event('open'));
    });
    socket.addEventListener('message', (event) => {
      if (typeof event.data === 'string') this.dispatchEvent(new MessageEvent('message', { data: event.data }));
    });
    socket.addEventListener('close', (event) => {
      this.open = false;
      this.dispatchEvent(new CustomEvent('close', { detail: { code: event.code, reason: event.reason } }));
      if (event.code !== 1000 && this.retries++ < RETRIES) setTimeout(() => this.connect(), RETRY_MS);
    });
    return this;
  }

  send(text) {
    if (this.open) this.socket.send(text);
    else this.pending.push(text);
  }
}

// The editor's side of the player control: call(name, ...args) sends a request, on(name, fn)
// answers the host's requests; requests nobody answers go to onUnknown.
export class Bridge extends HostSocket {
  constructor(movie = 'editor', params = {}) {
    super(socketUrl('/bridge', { movie, ...params }));
    this.handlers = new Map();
    this.onUnknown = () => {};
    this.onBadRequest = () => {};
    this.addEventListener('message', (event) => this.receive(event.data));
  }

  on(name, handler) {
    this.handlers.set(name, handler);
    return this;
  }

  // Adds `handler` for `name` after the one already there (several parts of the page follow one
  // message).
  listen(name, handler) {
    const previous = this.handlers.get(name);
    this.on(name, (...args) => {
      previous?.(...args);
      handler(...args);
    });
  }

  call(name, ...args) {
    this.send(encodeInvoke(name, args));
  }

  fscommand(command, args = '') {
    this.send(fsCommandFrame(command, args));
  }

  receive(text) {
    let request;
    try {
      request = decodeInvoke(text);
    } catch (error) {
      this.onBadRequest(text, error);
      return;
    }
    const handler = this.handlers.get(request.name);
    if (handler) handler(...request.args);
    else this.onUnknown(request.name, request.args);
  }
}

// The /ui channel: JSON messages; handlers by "type".
export class UiSocket extends HostSocket {
  constructor() {
    super(socketUrl('/ui'));
    this.handlers = new Map();
    this.addEventListener('message', (event) => {
      let message;
      try {
        message = JSON.parse(event.data);
      } catch {
        console.warn('ui: not JSON', event.data);
        return;
      }
      const handler = this.handlers.get(message.type);
      if (handler) handler(message);
      else console.warn('ui: no handler for', message.type);
    });
  }

  on(type, handler) {
    this.handlers.set(type, handler);
    return this;
  }

  post(message) {
    this.send(JSON.stringify(message));
  }
}
