// Headless Chromium driven through its DevTools protocol over a pipe (--remote-debugging-pipe:
// JSON messages ended by a NUL byte on descriptors 3 and 4), so that the tests need no
// WebSocket client and no browser of their own: Debian's chromium, found on PATH or named by
// KVOR_CHROMIUM.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';

export function FindChromium() {
  if (process.env.KVOR_CHROMIUM) return process.env.KVOR_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'chrome']) {
    for (const dir of (process.env.PATH || '').split(':')) {
      const candidate = path.join(dir || '.', name);
      if (existsSync(candidate)) return candidate;
    }
  }
  return null;
}

export class Browser {
  // Starts the browser with a new, empty profile; `Close` ends it and removes the profile.
  static async Launch() {
    const executable = FindChromium();
    if (!executable) throw new Error('no chromium on PATH (set KVOR_CHROMIUM to name one)');
    const profile = mkdtempSync(path.join(tmpdir(), 'kvor-chromium-'));
    // The machine may have no network at all: everything that would reach out is off, or
    // Chromium's refused connections come in bursts and slow it down.
    const args = [
      '--headless',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-extensions',
      '--mute-audio',
      '--no-default-browser-check',
      `--user-data-dir=${profile}`,
      '--remote-debugging-pipe',
      'about:blank',
    ];
    // Chromium's sandbox cannot start as root; anyone else keeps it.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    // In a process group of its own, so that its helper processes end with it.
    const child = spawn(executable, args, {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
      detached: true,
    });
    const browser = new Browser(child, profile);
    await browser.Send('Target.setDiscoverTargets', {discover: false});
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.pages = new Set(); // the pages opened and not yet closed
    this.stderr = '';
    this.exited = new Promise((resolve) => child.once('exit', resolve));
    child.stderr.on('data', (data) => {
      this.stderr = (this.stderr + data).slice(-4000);
    });
    let buffered = '';
    child.stdio[4].on('data', (data) => {
      buffered += data.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        this.Dispatch(JSON.parse(buffered.slice(0, end)));
        buffered = buffered.slice(end + 1);
      }
    });
    child.once('exit', (code) => {
      for (const {reject} of this.pending.values()) {
        reject(new Error(`chromium ended (${code}): ${this.stderr}`));
      }
      this.pending.clear();
    });
  }

  Dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) {
        waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      } else {
        waiting.resolve(message.result);
      }
      return;
    }
    for (const listener of this.listeners.slice()) listener(message);
  }

  Send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // Calls `handler(params)` for every event `method` (of `sessionId`, when given).
  On(method, handler, sessionId = undefined) {
    const listener = (message) => {
      if (message.method === method && (!sessionId || message.sessionId === sessionId)) {
        handler(message.params);
      }
    };
    this.listeners.push(listener);
    return () => {
      this.listeners = this.listeners.filter((l) => l !== listener);
    };
  }

  // A page of the browser's profile, or of the browser context `context` (NewContext).
  async NewPage({context} = {}) {
    const {targetId} = await this.Send('Target.createTarget', {
      url: 'about:blank',
      ...(context ? {browserContextId: context} : {}),
    });
    const {sessionId} = await this.Send('Target.attachToTarget', {targetId, flatten: true});
    const page = new Page(this, sessionId, targetId);
    page.context = context;
    this.pages.add(page);
    await page.Send('Page.enable');
    await page.Send('Runtime.enable');
    return page;
  }

  // A browser context: a profile of its own, empty, as a first visit finds it (its caches,
  // storage and service workers apart from the others'), until CloseContext.
  async NewContext() {
    const {browserContextId} = await this.Send('Target.createBrowserContext');
    return browserContextId;
  }

  async CloseContext(context) {
    await this.Send('Target.disposeBrowserContext', {browserContextId: context});
    for (const page of [...this.pages]) if (page.context === context) this.pages.delete(page);
  }

  async Close() {
    try {
      await Promise.race([this.Send('Browser.close'), new Promise((r) => setTimeout(r, 2000))]);
    } catch {
      // It may be gone already.
    }
    if (this.child.exitCode === null) this.child.kill('SIGKILL');
    await this.exited;
    // Helpers left behind would go on writing into the profile.
    try {
      process.kill(-this.child.pid, 'SIGKILL');
    } catch {
      // The group has ended already.
    }
    rmSync(this.profile, {recursive: true, force: true, maxRetries: 20, retryDelay: 50});
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.dialogs = [];
    // Dialogs (the question before leaving) are noted and accepted.
    browser.On(
      'Page.javascriptDialogOpening',
      (params) => {
        this.dialogs.push(params.type);
        this.Send('Page.handleJavaScriptDialog', {accept: true}).catch(() => {});
      },
      sessionId,
    );
  }

  Send(method, params = {}) {
    return this.browser.Send(method, params, this.sessionId);
  }

  // Closes the page at once: no question before leaving, and its storage let go.
  async Close() {
    const closed = new Promise((resolve) => {
      const off = this.browser.On('Target.detachedFromTarget', (params) => {
        if (params.sessionId === this.sessionId) {
          off();
          resolve();
        }
      });
    });
    await this.browser.Send('Target.closeTarget', {targetId: this.targetId});
    await closed;
    this.browser.pages.delete(this);
  }
  On(method, handler) {
    return this.browser.On(method, handler, this.sessionId);
  }

  async Evaluate(expression) {
    const {result, exceptionDetails} = await this.Send('Runtime.evaluate', {
      expression,
      returnByValue: true,
      awaitPromise: true,
    });
    if (exceptionDetails) {
      throw new Error(
        `${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`,
      );
    }
    return result.value;
  }

  // Waits until `expression` is true in the page, at most `timeoutMs`.
  async WaitFor(expression, timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      if (await this.Evaluate(expression)) return;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${expression}`);
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
  }

  // Resolves when the page's next load has fired its load event.
  NextLoad() {
    return new Promise((resolve) => {
      const off = this.On('Page.loadEventFired', () => {
        off();
        resolve();
      });
    });
  }

  // Loads `url`, or the page again: with `reload`, as Shift+F5 does (past the browser's
  // caches and the service worker), or with `ignoreCache` false as F5 does.
  async Navigate(url, {reload = false, ignoreCache = true} = {}) {
    const loaded = this.NextLoad();
    if (reload) {
      await this.Send('Page.reload', {ignoreCache});
    } else {
      await this.Send('Page.navigate', {url});
    }
    await loaded;
  }
}

// Keys as the key scripts write them: a character is the key that types it on a US keyboard
// (with Shift where it needs it), `{NAME}` a named key. Only what the tests type is known.
const kShifted = {
  '!': '1',
  '@': '2',
  '#': '3',
  $: '4',
  '%': '5',
  '^': '6',
  '&': '7',
  '*': '8',
  '(': '9',
  ')': '0',
  _: '-',
  '+': '=',
  '}': ']',
  ':': ';',
  '"': "'",
  '~': '`',
  '|': '\\',
  '<': ',',
  '>': '.',
  '?': '/',
};
const kPunctuation = {
  '-': 'Minus',
  '=': 'Equal',
  '[': 'BracketLeft',
  ']': 'BracketRight',
  ';': 'Semicolon',
  "'": 'Quote',
  '`': 'Backquote',
  '\\': 'Backslash',
  ',': 'Comma',
  '.': 'Period',
  '/': 'Slash',
  ' ': 'Space',
};
const kNamed = {
  enter: 'Enter',
  esc: 'Escape',
  backspace: 'Backspace',
  tab: 'Tab',
  space: 'Space',
  up: 'ArrowUp',
  down: 'ArrowDown',
  left: 'ArrowLeft',
  right: 'ArrowRight',
  home: 'Home',
  end: 'End',
  pgup: 'PageUp',
  pgdn: 'PageDown',
  ins: 'Insert',
  del: 'Delete',
};

function KeyOfCharacter(ch) {
  let shift = false;
  let base = ch;
  if (ch >= 'A' && ch <= 'Z') {
    shift = true;
    base = ch.toLowerCase();
  } else if (kShifted[ch] !== undefined) {
    shift = true;
    base = kShifted[ch];
  } else if (ch === '{') {
    shift = true;
    base = '[';
  }
  let code;
  if (base >= 'a' && base <= 'z') code = 'Key' + base.toUpperCase();
  else if (base >= '0' && base <= '9') code = 'Digit' + base;
  else code = kPunctuation[base];
  if (!code) throw new Error(`no key types ${JSON.stringify(ch)}`);
  return {code, key: ch, shift};
}

export function ParseKeys(script) {
  const keys = [];
  for (let i = 0; i < script.length; ++i) {
    const ch = script[i];
    if (ch === '\n' || ch === '\r' || ch === '\t') continue;
    if (ch === '{' && script[i + 1] === '{') {
      keys.push(KeyOfCharacter('{'));
      ++i;
    } else if (ch === '{') {
      const end = script.indexOf('}', i);
      const name = script.slice(i + 1, end);
      i = end;
      if (name.startsWith('shot=')) continue; // the headless run's screenshot
      const lower = name.toLowerCase();
      const code = /^f([1-9]|1[0-2])$/.test(lower) ? name.toUpperCase() : kNamed[lower];
      if (!code) throw new Error(`unknown key {${name}}`);
      keys.push({code, key: code, shift: false});
    } else {
      keys.push(KeyOfCharacter(ch));
    }
  }
  return keys;
}

// Presses and releases each key of `script` in turn, as a person would, waiting after each
// until the program waits for the next key.
export async function TypeKeys(page, script) {
  const kShiftModifier = 8;
  for (const {code, key, shift} of ParseKeys(script)) {
    const modifiers = shift ? kShiftModifier : 0;
    if (shift) {
      await page.Send('Input.dispatchKeyEvent', {
        type: 'rawKeyDown',
        code: 'ShiftLeft',
        key: 'Shift',
        modifiers,
      });
    }
    await page.Send('Input.dispatchKeyEvent', {type: 'rawKeyDown', code, key, modifiers});
    await page.Send('Input.dispatchKeyEvent', {type: 'keyUp', code, key, modifiers});
    if (shift)
      await page.Send('Input.dispatchKeyEvent', {type: 'keyUp', code: 'ShiftLeft', key: 'Shift'});
    await page.WaitFor('KvorPage.state().waitingForKey || KvorPage.state().ended');
  }
}
