// Opens pages in Debian's chromium, headless, and drives them over the DevTools protocol on a
// pipe (no port, no driver): evaluate script in a page, type into a field as a keyboard would,
// set the screen's size, and keep the dialogs, uncaught errors and console messages a page
// raises. For the tests of the pages we write:
//
//   const { launch, Unavailable } = require('./headless_chromium');
//   const browser = await launch();             // throws Unavailable where chromium cannot start
//   const page = await browser.open('/tmp/x.html', { width: 360, height: 740, mobile: true });
//   await page.type('#search', 'coeur');
//   const n = await page.eval('document.querySelectorAll("tr:not([hidden])").length');
//   page.dialogs, page.errors, page.messages;   // what the page raised
//   await browser.close();
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');

// Chromium could not be started here: the test reports itself skipped, with the reason.
class Unavailable extends Error {}

// How long chromium may take to answer before the harness gives up rather than hang; not a
// measure of anything.
const AnswerLimitMs = 60000;

function findChromium() {
  if (process.env.CONCOURS_CHROMIUM) return process.env.CONCOURS_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) {
        // not in this folder
      }
    }
  return null;
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.dialogs = []; // alert(), confirm(), prompt() opened by the page: { type, message }
    this.errors = []; // exceptions nothing caught
    this.messages = []; // console messages: { type, text }
    this.loaded = null;
  }

  send(method, params) {
    return this.browser.send(method, params || {}, this.sessionId);
  }

  onEvent(method, params) {
    if (method === 'Page.javascriptDialogOpening') {
      this.dialogs.push({ type: params.type, message: params.message });
      this.send('Page.handleJavaScriptDialog', { accept: false }).catch(() => {});
    } else if (method === 'Runtime.exceptionThrown') {
      const d = params.exceptionDetails;
      this.errors.push((d.exception && d.exception.description) || d.text);
    } else if (method === 'Runtime.consoleAPICalled') {
      this.messages.push({
        type: params.type,
        text: params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description))
          .join(' '),
      });
    } else if (method === 'Page.loadEventFired' && this.loaded) {
      this.loaded();
      this.loaded = null;
    }
  }

  // The value of a script expression in the page (a promise is awaited); a script error throws.
  async eval(expression) {
    const r = await this.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails)
      throw new Error('in the page: ' + ((r.exceptionDetails.exception &&
        r.exceptionDetails.exception.description) || r.exceptionDetails.text));
    return r.result.value;
  }

  // Empties the field, then types text into it as one keyboard entry: the page receives the
  // input events a user's typing gives.
  async type(selector, text) {
    const found = await this.eval(`(function () {
      var field = document.querySelector(${JSON.stringify(selector)});
      if (!field) return false;
      field.focus();
      field.select();
      return true;
    })()`);
    if (!found) throw new Error('no ' + selector + ' in the page');
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Backspace',
      code: 'Backspace', windowsVirtualKeyCode: 8 });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Backspace',
      code: 'Backspace', windowsVirtualKeyCode: 8 });
    if (text !== '') await this.send('Input.insertText', { text });
  }
}

class Browser {
  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.pages = new Map();
    this.buffer = '';
    this.exited = null;
    child.stdio[4].on('data', (chunk) => this.receive(chunk));
    // A chromium that could not start or has ended closes its pipes: its exit says so.
    child.stdio[3].on('error', () => {});
    child.stdio[4].on('error', () => {});
    child.on('exit', (code, signal) => {
      this.exited = 'chromium ended (' + (signal || code) + ')';
      for (const { reject } of this.pending.values()) reject(new Error(this.exited));
      this.pending.clear();
    });
  }

  receive(chunk) {
    this.buffer += chunk.toString('utf8');
    for (let end = this.buffer.indexOf('\0'); end >= 0; end = this.buffer.indexOf('\0')) {
      const message = JSON.parse(this.buffer.slice(0, end));
      this.buffer = this.buffer.slice(end + 1);
      if (message.id !== undefined) {
        const waiting = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (!waiting) continue;
        if (message.error) waiting.reject(new Error(message.error.message));
        else waiting.resolve(message.result);
      } else if (message.sessionId && this.pages.has(message.sessionId)) {
        this.pages.get(message.sessionId).onEvent(message.method, message.params);
      }
    }
  }

  send(method, params, sessionId) {
    if (this.exited) return Promise.reject(new Error(this.exited));
    const id = this.nextId++;
    const message = { id, method, params: params || {} };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error('no answer from chromium to ' + method));
      }, AnswerLimitMs);
      this.pending.set(id, {
        resolve: (v) => { clearTimeout(timer); resolve(v); },
        reject: (e) => { clearTimeout(timer); reject(e); },
      });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // A new tab of the given size showing the file, once its load event has fired.
  async open(file, { width = 1280, height = 800, mobile = false } = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    this.pages.set(sessionId, page);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
      { width, height, deviceScaleFactor: 1, mobile });
    const loaded = new Promise((resolve) => { page.loaded = resolve; });
    const nav = await page.send('Page.navigate', { url: pathToFileURL(file).href });
    if (nav.errorText) throw new Error(file + ': ' + nav.errorText);
    await loaded;
    return page;
  }

  async close() {
    if (!this.exited) {
      await this.send('Browser.close').catch(() => {});
      await new Promise((resolve) => {
        if (this.exited) return resolve();
        this.child.once('exit', resolve);
        setTimeout(() => { this.child.kill('SIGKILL'); }, 5000).unref();
      });
    }
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

// Starts chromium with a fresh profile and no network of its own; throws Unavailable, saying
// why, where it is missing or does not answer.
async function launch() {
  const binary = findChromium();
  if (!binary) throw new Unavailable('chromium is not installed (scripts/setup.sh installs it)');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'concours-chromium-'));
  const child = spawn(binary, [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-dev-shm-usage', '--remote-debugging-pipe', '--user-data-dir=' + profile,
    'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let said = '';
  child.stdio[2].on('data', (chunk) => { said = (said + chunk.toString()).slice(-2000); });
  const started = new Promise((resolve, reject) => {
    child.once('error', (e) => reject(new Unavailable('chromium cannot start: ' + e.message)));
  });
  const browser = new Browser(child, profile);
  try {
    await Promise.race([browser.send('Browser.getVersion'), started]);
  } catch (e) {
    child.kill('SIGKILL');
    fs.rmSync(profile, { recursive: true, force: true });
    if (e instanceof Unavailable) throw e;
    throw new Unavailable('chromium does not answer: ' + e.message +
      (said.trim() ? '\n' + said.trim() : ''));
  }
  return browser;
}

module.exports = { launch, Unavailable };
