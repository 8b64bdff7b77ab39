// The page on a phone, in either hand: Chromium's touch emulation at 400 × 800 and 800 × 400,
// a sentence tapped on the keyboard strip, its enlarged keys and the on-screen keys, saved and
// retrieved, against the headless program given the same keys; every control a finger's size
// with room between, nothing scrolled sideways, the screen in view beside the keys when held
// sideways (a panel in the keys' place), the strip's keys named in the accessibility tree by
// what they type, and the recovery notice above the screen, not over it. And at a desktop's
// size the whole strip, and the screen still in view with the keys and two panels shown.
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {TypeKeys} from './browser.mjs';
import {
  AccessibleNodes,
  AssertSameScreen,
  EmulatePhone,
  Folder,
  HeadlessScreen,
  OpenProgram,
  PageScreen,
  PressWith,
  Screenshot,
  SetUpPageTests,
  Upload,
} from './page_fixture.mjs';

const context = SetUpPageTests();

async function Tap(page, x, y) {
  await page.Send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
  await page.Send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await page.WaitFor('KvorPage.state().waitingForKey || KvorPage.state().ended');
}

// Taps the centre of the first element `selector` that shows, scrolled into view first as a
// person would.
async function TapElement(page, selector) {
  const box = await page.Evaluate(`(() => {
      const element = Array.from(document.querySelectorAll(${JSON.stringify(selector)}))
        .find((e) => e.checkVisibility({visibilityProperty: true}));
      element.scrollIntoView({block: 'nearest'});
      const box = element.getBoundingClientRect();
      return {x: box.left + box.width / 2, y: box.top + box.height / 2};
    })()`);
  await Tap(page, box.x, box.y);
}

// Whether an element `selector` shows.
const Shown = (page, selector) =>
  page.Evaluate(
    `Array.from(document.querySelectorAll(${JSON.stringify(selector)}))
       .some((e) => e.checkVisibility({visibilityProperty: true}))`,
  );

const Button = (code) => `#touch-keys button[data-code="${code}"]`;
const Latin = (code) => `#latin-keys button[data-code="${code}"]`;
const Enlarged = (code, row) => `#strip-keys button[data-strip="${code}"][data-row="${row}"]`;

// Taps the strip's key at `code` in strip row `row` (0 to 4) where the screen's canvas shows
// it: the page's own account of the places is what is tested, through what the taps type.
async function TapStrip(page, code, row) {
  const point = await page.Evaluate(`(() => {
      const key = KvorPage.stripKeys().keys.find((k) => k.code === '${code}' && k.row === ${row});
      const frame = KvorPage.frameRgbBase64();
      const box = document.getElementById('screen').getBoundingClientRect();
      return {x: box.left + (key.x + key.width * 0.6) * box.width / frame.width,
              y: box.top + (key.y + key.height / 2) * box.height / frame.height};
    })()`);
  await Tap(page, point.x, point.y);
}

// Taps the key at `code` in strip row `row` on the enlarged strip, turning to the other half
// first where that half is not shown.
async function TapEnlarged(page, code, row) {
  if (!(await Shown(page, Enlarged(code, row)))) {
    await TapElement(page, '#strip-keys button.switch');
    assert.ok(await Shown(page, Enlarged(code, row)), `${code} in row ${row} on the other half`);
  }
  await TapElement(page, Enlarged(code, row));
}

// Every control that shows, each the box a finger hits (a checkbox's is its label's), in
// CSS pixels: [what, left, top, right, bottom].
const kTargets = `(() => {
    const targets = [];
    for (const element of document.querySelectorAll('button, select, a[href], input')) {
      if (!element.checkVisibility({visibilityProperty: true})) continue;
      const box = (element.closest('label') ?? element).getBoundingClientRect();
      const what = element.id || element.getAttribute('aria-label') || element.textContent.trim();
      targets.push([what, box.left, box.top + scrollY, box.right, box.bottom + scrollY]);
    }
    return targets;
  })()`;
// At least a finger's size with room between, in CSS pixels (WCAG's enhanced target size).
const kTargetSize = 44;
const kRoomBetween = 2;

// Every control that shows is a finger's size, none is nearer another than kRoomBetween, and
// the page is no wider than its screen.
async function AssertFingerSized(page, state) {
  const targets = await page.Evaluate(kTargets);
  assert.ok(targets.length > 0, state);
  const width = await page.Evaluate('innerWidth');
  for (const [what, left, top, right, bottom] of targets) {
    const size = `${state}: ${what} is ${right - left} × ${bottom - top}`;
    assert.ok(right - left >= kTargetSize - 0.01 && bottom - top >= kTargetSize - 0.01, size);
    assert.ok(left >= 0 && right <= width + 0.01, `${state}: ${what} beyond the screen's edge`);
  }
  for (let i = 0; i < targets.length; ++i) {
    for (let j = i + 1; j < targets.length; ++j) {
      const [a, b] = [targets[i], targets[j]];
      const apart =
        a[3] + kRoomBetween <= b[1] + 0.01 ||
        b[3] + kRoomBetween <= a[1] + 0.01 ||
        a[4] + kRoomBetween <= b[2] + 0.01 ||
        b[4] + kRoomBetween <= a[2] + 0.01;
      assert.ok(apart, `${state}: ${a[0]} and ${b[0]} touch: ${a.slice(1)} and ${b.slice(1)}`);
    }
  }
  assert.equal(
    await page.Evaluate('document.documentElement.scrollWidth'),
    width,
    `${state}: scrolled sideways`,
  );
}

// The boxes of the elements `ids` in CSS pixels, as {left, top, right, bottom, width, height}.
const Boxes = (page, ids) =>
  page.Evaluate(`${JSON.stringify(ids)}.map((id) => {
      const {left, top, right, bottom, width, height} =
        document.getElementById(id).getBoundingClientRect();
      return {left, top, right, bottom, width, height};
    })`);
const Overlap = (a, b) =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// The names of the buttons in the accessibility tree.
const ButtonNames = async (page) =>
  (await AccessibleNodes(page)).filter((n) => n.role === 'button').map((n) => n.name);

describe('the web page on a touch screen', () => {
  test('a sentence tapped, saved and retrieved at 400 × 800, every control a finger’s size', async () => {
    const page = await context.browser.NewPage();
    await EmulatePhone(page, 400, 800);
    await page.Send('Accessibility.enable');
    await OpenProgram(page, context.served.url, {fresh: true});

    // The keys are there at once; the screen is the width.
    const [screen] = await Boxes(page, ['screen']);
    assert.deepEqual([screen.width, screen.height], [400, 300], 'the screen fills the width');
    assert.equal(await Shown(page, '#strip-keys'), false, 'no strip before the editor');
    await AssertFingerSized(page, 'the start-up dialogue');

    // The start-up dialogue, on the Latin keys that its questions bring: layout A, 16 lines,
    // not saved.
    for (const ch of 'ANN') await TapElement(page, Latin('Key' + ch));
    assert.equal((await page.Evaluate('KvorPage.state()')).editor, true, 'the editor runs');
    assert.equal(await Shown(page, '#latin-keys'), false, 'the Latin keys go with the questions');
    await Screenshot(page, 'phone-400x800');

    // The enlarged strip shows half of each row at a time, its keys named by the glyph each
    // types: small letters, the top row what it shows; capitals under Shift.
    await AssertFingerSized(page, 'the left half of the strip');
    let names = await ButtonNames(page);
    for (const glyph of ['щ', 'а', 'з', 'э', '1', 'Э', '!'])
      assert.ok(names.includes(glyph), glyph);
    for (const glyph of ['п', 'Щ', 'ъ']) assert.ok(!names.includes(glyph), glyph);
    await TapElement(page, '#strip-keys button.switch');
    await AssertFingerSized(page, 'the right half of the strip');
    names = await ButtonNames(page);
    for (const glyph of ['п', 'ъ', 'ѣ', '0', ')']) assert.ok(names.includes(glyph), glyph);
    assert.ok(!names.includes('щ'));
    await TapElement(page, '#key-shift');
    names = await ButtonNames(page);
    assert.ok(names.includes('П') && !names.includes('п'), 'capitals under Shift');

    // "Да, мир." on layout A with Shift held for one key: D, a, the comma key (which shows «),
    // Space, m, n, p, the full stop's (»). Above the finger, for a moment, the glyph each tap
    // typed: the capital under Shift.
    const Tapped = () => page.Evaluate('document.getElementById("tapped").textContent');
    await TapStrip(page, 'KeyD', 3);
    assert.equal(await Tapped(), 'Д', 'Shift and D');
    assert.ok((await ButtonNames(page)).includes('п'), 'Shift gone');
    await TapStrip(page, 'KeyA', 3);
    assert.equal(await Tapped(), 'а', 'A, Shift gone');
    await TapStrip(page, 'Comma', 4);
    await TapElement(page, Button('Space'));
    // The rest on the enlarged strip.
    await TapEnlarged(page, 'KeyM', 4);
    assert.equal(await Tapped(), 'м');
    await TapEnlarged(page, 'KeyN', 4);
    await TapEnlarged(page, 'KeyP', 2);
    await TapEnlarged(page, 'Period', 4);
    // And the digit row: 1 as it shows in the second row, ! in the first.
    await TapElement(page, Button('Space'));
    await TapEnlarged(page, 'Digit1', 1);
    await TapEnlarged(page, 'Digit1', 0);
    const kTyped = 'Da, mnp. 1!';
    AssertSameScreen(
      await PageScreen(page),
      HeadlessScreen(Folder('typed'), 'ann' + kTyped),
      'tapped',
    );

    // Saved under a name typed on the Latin keys that the prompt brings, retrieved after the
    // text is cleared.
    await TapElement(page, Button('F7'));
    for (const code of ['KeyD', 'KeyA', 'Digit1', 'Period', 'KeyT', 'KeyX', 'KeyT']) {
      await TapElement(page, Latin(code));
    }
    await TapElement(page, Button('Enter'));
    await TapElement(page, Button('Space'));
    assert.equal((await page.Evaluate('KvorPage.state()')).unsaved, false, 'saved');
    await TapElement(page, Button('F4'));
    await TapElement(page, Latin('KeyY'));
    await TapElement(page, Button('F8'));
    for (const code of ['KeyD', 'KeyA', 'Digit1', 'Period', 'KeyT', 'KeyX', 'KeyT']) {
      await TapElement(page, Latin(code));
    }
    await TapElement(page, Button('Enter'));
    const folder = Folder('retrieved');
    AssertSameScreen(
      await PageScreen(page),
      HeadlessScreen(folder, `ann${kTyped}{F7}da1.txt{Enter} {F4}y{F8}da1.txt{Enter}`),
      'retrieved',
    );

    // The panels open below the keys, as a list that fits the width: the files with their
    // buttons, the printout's sheets, the help with its links.
    const upload = path.join(Folder('upload'), 'a file with a long name.txt');
    writeFileSync(upload, 'да\n');
    await Upload(page, upload);
    await TapElement(page, Button('F6'));
    await page.WaitFor('KvorPage.state().printout?.rendered === 1');
    for (const id of ['show-files', 'show-help']) await TapElement(page, '#' + id);
    await page.WaitFor('document.querySelector(\'button[data-delete="LPT1.PRN"]\') !== null');
    await AssertFingerSized(page, 'the files, the printout and the help');
    await page.Close();
  });

  test('held sideways at 800 × 400: the screen and the keys in view, in pages', async () => {
    const page = await context.browser.NewPage();
    await EmulatePhone(page, 800, 400);
    await OpenProgram(page, context.served.url, {fresh: true});
    // In view without scrolling: the screen at least 400 wide, and every key shown.
    const AssertInView = async (state) => {
      const [screen, keys] = await Boxes(page, ['screen', 'touch-keys']);
      assert.ok(screen.width >= 400, `${state}: a screen of ${screen.width} × ${screen.height}`);
      assert.ok(!Overlap(screen, keys), `${state}: the keys beside the screen`);
      const size = await page.Evaluate(
        '[document.documentElement.scrollWidth, document.documentElement.scrollHeight]',
      );
      assert.deepEqual(size, [800, 400], `${state}: nothing scrolls`);
      for (const [what, , top, , bottom] of await page.Evaluate(kTargets)) {
        assert.ok(top >= 0 && bottom <= 400, `${state}: ${what} out of view`);
      }
      assert.ok(await Shown(page, Button('Enter')), `${state}: Enter`);
      await AssertFingerSized(page, state);
    };
    await AssertInView('the start-up dialogue');
    for (const ch of 'ANN') await TapElement(page, Latin('Key' + ch));
    await AssertInView('the letters');
    await Screenshot(page, 'phone-800x400');
    await TapEnlarged(page, 'KeyD', 3);
    await TapEnlarged(page, 'KeyA', 3);
    // The function keys on the other page; a file name's prompt brings the letters back.
    assert.equal(await Shown(page, Button('F7')), false, 'the function keys on their page');
    await TapElement(page, '#key-page');
    await AssertInView('the function keys');
    assert.equal(await Shown(page, Enlarged('KeyD', 3)), false, 'the letters on theirs');
    await TapElement(page, Button('F7'));
    assert.ok(await Shown(page, Latin('KeyA')), 'the prompt brings the Latin keys');
    await AssertInView('a file name asked');
    for (const code of ['KeyA', 'Period', 'KeyT']) await TapElement(page, Latin(code));
    await TapElement(page, Button('Enter'));
    await TapElement(page, Button('Space'));
    AssertSameScreen(
      await PageScreen(page),
      HeadlessScreen(Folder('sideways'), 'annda{F7}a.t{Enter} '),
      'typed sideways',
    );

    // A panel takes the keys' place, and gives it back.
    await TapElement(page, '#show-files');
    await page.WaitFor('document.querySelector("button[data-delete]") !== null');
    const [screen, files] = await Boxes(page, ['screen', 'files']);
    assert.ok(screen.width >= 400 && !Overlap(screen, files), 'the files beside the screen');
    assert.equal(await Shown(page, Button('Enter')), false, 'the keys under the files hidden');
    await AssertFingerSized(page, 'the files');
    // The help shown over the files; Tab from the keyboard to a button of the files brings
    // them on top, so that the focus is never hidden under the help.
    await TapElement(page, '#show-help');
    const FocusInFiles = () =>
      page.Evaluate('document.getElementById("files").contains(document.activeElement)');
    await PressWith(page, 'KeyL', ['Control', 'Shift']);
    for (let k = 0; k < 20 && !(await FocusInFiles()); ++k) await PressWith(page, 'Tab', []);
    assert.ok(await FocusInFiles(), 'Tab reaches the files');
    assert.ok(
      await page.Evaluate(`(() => {
          const focus = document.activeElement;
          const box = focus.getBoundingClientRect();
          return focus.contains(
            document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2));
        })()`),
      'the focused button of the files shows, not the help over it',
    );
    await TapElement(page, '#show-help');
    await TapElement(page, '#show-files');
    await AssertInView('the files hidden again');
    await page.Close();
  });

  test('the recovery notice goes above the screen, not over it', async () => {
    // A visit that ends without saving, as a crash: its text is kept at the next.
    const first = await context.browser.NewPage();
    await EmulatePhone(first, 400, 800);
    await OpenProgram(first, context.served.url, {fresh: true});
    await TypeKeys(first, 'annw');
    await first.Evaluate('KvorPage.whenStored()');
    await first.Close();

    const page = await context.browser.NewPage();
    await EmulatePhone(page, 400, 800);
    await OpenProgram(page, context.served.url);
    await page.WaitFor('document.getElementById("notice").textContent !== ""');
    for (const state of ['the start-up dialogue', 'the editor']) {
      const [notice, screen] = await Boxes(page, ['notice-bar', 'screen']);
      assert.ok(notice.height > 0 && !Overlap(notice, screen), `${state}: over the screen`);
      assert.deepEqual([screen.width, screen.height], [400, 300], state);
      await AssertFingerSized(page, state);
      if (state === 'the start-up dialogue') {
        // Any key after the console's word on the kept text, then the dialogue.
        for (const ch of 'AANN') await TapElement(page, Latin('Key' + ch));
        assert.equal((await page.Evaluate('KvorPage.state()')).editor, true, 'the editor runs');
      }
    }
    await Screenshot(page, 'phone-400x800-notice');
    // Closed with its button, it gives its place back to the screen.
    await TapElement(page, '#notice-close');
    assert.equal(await page.Evaluate('document.getElementById("notice").textContent'), '');
    assert.equal(await Shown(page, '#notice-bar'), false);
    await page.Close();
  });

  test('at a desktop’s size the keys wait for the Keys button, and the strip shows whole', async () => {
    const page = await context.browser.NewPage();
    await page.Send('Emulation.setDeviceMetricsOverride', {
      width: 1280,
      height: 1000,
      deviceScaleFactor: 1,
      mobile: false,
    });
    await OpenProgram(page, context.served.url, {fresh: true});
    await TypeKeys(page, 'ann');
    assert.equal(await Shown(page, '#touch-keys'), false, 'no on-screen keys with a mouse');
    await AssertFingerSized(page, 'the toolbar');
    await Screenshot(page, 'desktop-1280x1000');
    await page.Evaluate('document.getElementById("show-keys").click()');
    const keys = await page.Evaluate(
      'Array.from(document.querySelectorAll("#strip-keys button")).filter((b) => b.checkVisibility({visibilityProperty: true})).length',
    );
    assert.equal(keys, 60, 'all of the strip, no switch');
    await AssertFingerSized(page, 'the keys');
    await Screenshot(page, 'desktop-1280x1000-keys');

    // With the keys, the files and a printout shown too, the screen keeps 40 % of the
    // window's height, and each panel a part of the rest.
    await page.Evaluate('document.getElementById("show-files").click()');
    await TypeKeys(page, 'w{F6}');
    await page.WaitFor('KvorPage.state().printout?.rendered === 1');
    const [screen, files, printout] = await Boxes(page, ['screen', 'files', 'printout']);
    assert.ok(screen.height >= 400 - 0.01, `a screen of ${screen.width} × ${screen.height}`);
    for (const [what, panel] of [
      ['the files', files],
      ['the printout', printout],
    ]) {
      assert.ok(panel.height >= 100, `${what}: ${panel.height} high`);
    }
    await Screenshot(page, 'desktop-1280x1000-panels');
    await page.Close();
  });
});
