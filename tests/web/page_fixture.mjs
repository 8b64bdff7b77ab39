// What the page's tests share: the page served and a browser started for each file of
// tests, scratch folders, the headless program's screen against the page's canvas, the page
// opened, reloaded, and its files downloaded and uploaded, its accessibility tree, and
// screenshots to look at.
//
// KVOR_SITE names the page's folder (build-web/site), KVOR_PROGRAM the native kvor;
// KVOR_WEB_SHOTS a folder for the screenshots that the tests take (none without it).
import assert from 'node:assert/strict';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, afterEach, before} from 'node:test';

import {Browser} from './browser.mjs';
import {ProgramFiles, ReadPng, RunHeadless, ServeSite} from './site.mjs';

export const site = path.resolve(process.env.KVOR_SITE ?? 'build-web/site');
export const program = path.resolve(process.env.KVOR_PROGRAM ?? 'build/src/main/kvor');

let scratch;

// Serves the page and makes a scratch folder for the tests of one file, and a browser for
// them; gives what the tests use: `served.url` and `browser`, once the hooks have run.
export function SetUpPageTests() {
  const context = {served: null, browser: null};
  before(async () => {
    const {code} = ProgramFiles(site);
    assert.ok(code && existsSync(path.join(site, code)), `no web page in ${site} (make web)`);
    assert.ok(existsSync(program), `no program at ${program} (make build)`);
    context.served = await ServeSite(site);
    scratch = mkdtempSync(path.join(tmpdir(), 'kvor-web-test-'));
    context.browser = await Browser.Launch();
  });
  // A page that a failed test left open would keep the next test's waiting, as it runs the
  // program on the site's files.
  afterEach(async () => {
    for (const page of [...context.browser.pages]) await page.Close();
  });
  after(async () => {
    await context.browser?.Close();
    context.served?.server.close();
    if (scratch) rmSync(scratch, {recursive: true, force: true});
  });
  return context;
}

// A folder of its own for each headless run.
export function Folder(name) {
  const folder = path.join(scratch, name);
  rmSync(folder, {recursive: true, force: true});
  readdirSync(scratch); // scratch exists
  writeFileSync(path.join(scratch, '.keep'), '');
  return mkdtempSync(folder + '-');
}

// The screen of the headless program after `keys`, as RGB (its key script ends with a shot),
// run with the options `extraArgs`.
export function HeadlessScreen(folder, keys, extraArgs = []) {
  const shot = path.join(folder, 'shot.png');
  const run = RunHeadless(program, folder, `${keys}{shot=${shot}}`, extraArgs);
  assert.ok(existsSync(shot), `the headless run took no screenshot: ${run.stderr}`);
  return ReadPng(shot);
}

export async function PageScreen(page) {
  const frame = await page.Evaluate('KvorPage.frameRgbBase64()');
  return {width: frame.width, height: frame.height, rgb: Buffer.from(frame.rgb, 'base64')};
}

// Equal, or fails naming the size and the first pixel that differs.
export function AssertSameScreen(actual, expected, what) {
  assert.deepEqual(
    [actual.width, actual.height],
    [expected.width, expected.height],
    `${what}: size`,
  );
  if (actual.rgb.equals(expected.rgb)) return;
  let differing = 0,
    first = -1;
  for (let i = 0; i < actual.rgb.length; i += 3) {
    if (actual.rgb.compare(expected.rgb, i, i + 3, i, i + 3) !== 0) {
      if (first < 0) first = i / 3;
      ++differing;
    }
  }
  assert.fail(
    `${what}: ${differing} pixels differ, the first at x ${first % actual.width}, ` +
      `y ${Math.floor(first / actual.width)}`,
  );
}

// `code` pressed and released with the modifiers held (names of KeyboardEvent: Control,
// Shift, Alt, Meta), as a person would; gives whether the page kept the key from the browser.
export async function PressWith(page, code, modifiers) {
  const kBits = {Alt: 1, Control: 2, Meta: 4, Shift: 8};
  const kCodes = {Alt: 'AltLeft', Control: 'ControlLeft', Meta: 'MetaLeft', Shift: 'ShiftLeft'};
  const key = code.replace(/^(Key|Digit)/, '');
  await page.Evaluate(`window.keptFromBrowser = null; window.addEventListener('keydown',
      function Note(e) {
        if (e.code !== '${code}') return;
        keptFromBrowser = e.defaultPrevented;
        window.removeEventListener('keydown', Note);
      })`);
  let held = 0;
  const events = [];
  for (const name of modifiers) {
    held |= kBits[name];
    events.push(['rawKeyDown', kCodes[name], name, held]);
  }
  events.push(['rawKeyDown', code, key, held], ['keyUp', code, key, held]);
  for (const name of modifiers.slice().reverse()) {
    held &= ~kBits[name];
    events.push(['keyUp', kCodes[name], name, held]);
  }
  for (const [type, eventCode, eventKey, bits] of events) {
    await page.Send('Input.dispatchKeyEvent', {
      type,
      code: eventCode,
      key: eventKey,
      modifiers: bits,
      windowsVirtualKeyCode: eventKey.length === 1 ? eventKey.charCodeAt(0) : 0,
    });
  }
  return page.Evaluate('keptFromBrowser');
}

export function PressWithCtrlShift(page, code) {
  return PressWith(page, code, ['Control', 'Shift']);
}

// Lets the page read and write the clipboard without asking, and keeps it focused, as the
// clipboard's events need.
export async function AllowClipboard(page, url) {
  await page.browser.Send('Browser.grantPermissions', {
    origin: new URL(url).origin,
    permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'],
  });
  await page.Send('Emulation.setFocusEmulationEnabled', {enabled: true});
}

export async function OpenProgram(page, url, {fresh = false} = {}) {
  if (fresh) {
    await page.Send('Storage.clearDataForOrigin', {
      origin: new URL(url).origin,
      storageTypes: 'indexeddb,local_storage',
    });
  }
  await page.Navigate(url);
  await page.WaitFor('KvorPage.state().started && KvorPage.state().waitingForKey', 20000);
}

export async function Reload(page) {
  await page.Evaluate('KvorPage.whenStored()');
  await page.Navigate(null, {reload: true});
  await page.WaitFor('KvorPage.state().started && KvorPage.state().waitingForKey', 20000);
}

// Clicks the middle of the element `selector` with the mouse, as a person does.
export async function Click(page, selector) {
  const {x, y} = await page.Evaluate(`(() => {
      const box = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return {x: box.left + box.width / 2, y: box.top + box.height / 2};
    })()`);
  for (const type of ['mousePressed', 'mouseReleased']) {
    await page.Send('Input.dispatchMouseEvent', {type, x, y, button: 'left', clickCount: 1});
  }
}

// Opens the files panel, unless it is open: its button lists the files.
export const ShowFiles = (page) =>
  page.Evaluate(
    `document.getElementById('files').hidden && document.getElementById('show-files').click()`,
  );

// Downloads `name` through the page's file list (its Download button, or the button
// `selector`); gives its bytes.
export async function Download(page, name, selector = `button[data-file="${name}"]`) {
  const folder = Folder('download');
  await page.browser.Send('Browser.setDownloadBehavior', {
    behavior: 'allow',
    downloadPath: folder,
    eventsEnabled: true,
  });
  const done = new Promise((resolve, reject) => {
    const off = page.browser.On('Browser.downloadProgress', (params) => {
      if (params.state === 'completed') {
        off();
        resolve();
      }
      if (params.state === 'canceled') {
        off();
        reject(new Error(`download of ${name} canceled`));
      }
    });
  });
  await ShowFiles(page);
  await page.Evaluate(`document.querySelector('${selector}').click()`);
  await done;
  return readFileSync(path.join(folder, name));
}

// Uploads `file` through the page's file input; gives the message that the upload left.
export async function Upload(page, file) {
  await page.Evaluate('document.getElementById("files-message").textContent = ""');
  const {result} = await page.Send('Runtime.evaluate', {
    expression: 'document.getElementById("upload")',
  });
  await page.Send('DOM.setFileInputFiles', {files: [file], objectId: result.objectId});
  await page.WaitFor('document.getElementById("files-message").textContent !== ""');
  return page.Evaluate('document.getElementById("files-message").textContent');
}

// The accessibility tree's nodes that are not ignored: their roles and names.
export async function AccessibleNodes(page) {
  const {nodes} = await page.Send('Accessibility.getFullAXTree');
  return nodes
    .filter((node) => !node.ignored)
    .map((node) => ({role: node.role?.value, name: node.name?.value ?? ''}));
}

// The page as it shows, as NAME.png in the folder KVOR_WEB_SHOTS names, for a person to look
// at; nothing without it.
export async function Screenshot(page, name) {
  const folder = process.env.KVOR_WEB_SHOTS;
  if (!folder) return;
  mkdirSync(folder, {recursive: true});
  const {data} = await page.Send('Page.captureScreenshot', {format: 'png'});
  writeFileSync(path.join(folder, name + '.png'), Buffer.from(data, 'base64'));
}

// The page emulating a phone's screen of `width` × `height` CSS pixels, with touch.
export async function EmulatePhone(page, width, height) {
  await page.Send('Emulation.setDeviceMetricsOverride', {
    width,
    height,
    deviceScaleFactor: 2,
    mobile: true,
  });
  await page.Send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
}
