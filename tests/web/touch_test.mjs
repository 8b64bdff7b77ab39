// The page on a phone: Chromium's touch emulation at 400 × 800, a sentence tapped on the
// keyboard strip and the on-screen keys, saved and retrieved, against the headless program
// given the same keys; the screen filling the width and the keys large enough to hit.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {
  AssertSameScreen,
  Folder,
  HeadlessScreen,
  OpenProgram,
  PageScreen,
  SetUpPageTests,
} from './page_fixture.mjs';

const context = SetUpPageTests();

async function Tap(page, x, y) {
  await page.Send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
  await page.Send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await page.WaitFor('KvorPage.state().waitingForKey || KvorPage.state().ended');
}

// Taps the centre of the element `selector`.
async function TapElement(page, selector) {
  const box = await page.Evaluate(`(() => {
      const box = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return {x: box.left + box.width / 2, y: box.top + box.height / 2};
    })()`);
  await Tap(page, box.x, box.y);
}

const Button = (label) => `#touch-keys button:not([hidden])[data-code="${label}"]`;
const Latin = (ch) => `#latin-keys button[data-code="${ch}"]`;

// Taps the strip's key at `code` in strip row `row` (0 to 4), where the screen's canvas shows
// it, or where the enlarged strip above the on-screen keys does (`enlarged`): the page's own
// account of the places is what is tested, through what the taps type.
async function TapStrip(page, code, row, enlarged = false) {
  const point = await page.Evaluate(`(() => {
      const keys = KvorPage.stripKeys().keys;
      const key = keys.find((k) => k.code === '${code}' && k.row === ${row});
      const frame = KvorPage.frameRgbBase64();
      const area = ${enlarged} ? {
        x: Math.min(...keys.map((k) => k.x)), y: Math.min(...keys.map((k) => k.y)),
        right: Math.max(...keys.map((k) => k.x + k.width)),
        bottom: Math.max(...keys.map((k) => k.y + k.height))} :
        {x: 0, y: 0, right: frame.width, bottom: frame.height};
      const box = document.getElementById(${enlarged} ? 'strip-view' : 'screen')
                    .getBoundingClientRect();
      return {x: box.left + (key.x + key.width * 0.6 - area.x) * box.width / (area.right - area.x),
              y: box.top + (key.y + key.height / 2 - area.y) * box.height / (area.bottom - area.y)};
    })()`);
  await Tap(page, point.x, point.y);
}

describe('the web page on a touch screen', () => {
  test('a sentence tapped, saved and retrieved, at 400 × 800', async () => {
    const page = await context.browser.NewPage();
    await page.Send('Emulation.setDeviceMetricsOverride', {
      width: 400,
      height: 800,
      deviceScaleFactor: 2,
      mobile: true,
    });
    await page.Send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    await OpenProgram(page, context.served.url, {fresh: true});

    // The keys are there at once, each large enough for a finger; the screen is the width.
    const sizes = await page.Evaluate(`(() => {
        const boxes = Array.from(document.querySelectorAll('#touch-keys button'))
          .filter((b) => b.offsetParent !== null).map((b) => b.getBoundingClientRect());
        const screen = document.getElementById('screen').getBoundingClientRect();
        return {narrowest: Math.min(...boxes.map((b) => b.width)),
                lowest: Math.min(...boxes.map((b) => b.height)),
                buttons: boxes.length, screen: [screen.width, screen.height],
                right: Math.max(...boxes.map((b) => b.right))};
      })()`);
    assert.deepEqual(sizes.screen, [400, 300], 'the screen fills the width at 4:3');
    assert.ok(sizes.narrowest >= 40 && sizes.lowest >= 40, JSON.stringify(sizes));
    assert.ok(sizes.right <= 400, "no key beyond the screen's edge");

    // The start-up dialogue, on the Latin keys that its questions bring: layout A, 16 lines,
    // not saved.
    for (const ch of 'ANN') await TapElement(page, Latin('Key' + ch));
    assert.equal((await page.Evaluate('KvorPage.state()')).editor, true, 'the editor runs');
    assert.equal(
      await page.Evaluate('document.getElementById("latin-keys").hidden'),
      true,
      'the Latin keys go with the questions',
    );

    // "Да, мир." on layout A: Shift for one key, D, a, the comma key (which shows «), Space,
    // m, n, p, the full stop's (»).
    // Above the finger, for a moment, the glyph each tap typed: the capital under Shift.
    const Tapped = () => page.Evaluate('document.getElementById("tapped").textContent');
    await TapElement(page, '#key-shift');
    await TapStrip(page, 'KeyD', 3);
    assert.equal(await Tapped(), 'Д', 'Shift and D');
    await TapStrip(page, 'KeyA', 3);
    assert.equal(await Tapped(), 'а', 'A, Shift gone');
    await TapStrip(page, 'Comma', 4);
    await TapElement(page, Button('Space'));
    // The rest on the enlarged strip above the keys, larger than the screen's.
    // A key there, in CSS pixels, against a key on the screen.
    const [shown, enlarged] = await page.Evaluate(`(() => {
        const keys = KvorPage.stripKeys().keys;
        const frame = KvorPage.frameRgbBase64();
        const screen = document.getElementById('screen').getBoundingClientRect();
        const view = document.getElementById('strip-view').getBoundingClientRect();
        const width = Math.max(...keys.map((k) => k.x + k.width)) - Math.min(...keys.map((k) => k.x));
        const height = Math.max(...keys.map((k) => k.y + k.height)) - Math.min(...keys.map((k) => k.y));
        return [[keys[0].width * screen.width / frame.width,
                 keys[0].height * screen.height / frame.height],
                [keys[0].width * view.width / width, keys[0].height * view.height / height]];
      })()`);
    assert.ok(
      enlarged[0] > 1.5 * shown[0] && enlarged[1] > 2 * shown[1],
      `a key of ${shown} CSS pixels enlarged to ${enlarged}`,
    );
    await TapStrip(page, 'KeyM', 4, true);
    await TapStrip(page, 'KeyN', 4, true);
    await TapStrip(page, 'KeyP', 2, true);
    await TapStrip(page, 'Period', 4, true);
    // And the digit row: 1 as it shows in the second row, ! in the first.
    await TapElement(page, Button('Space'));
    await TapStrip(page, 'Digit1', 1);
    await TapStrip(page, 'Digit1', 0);
    const kTyped = 'Da, mnp. 1!';
    AssertSameScreen(
      await PageScreen(page),
      HeadlessScreen(Folder('typed'), 'ann' + kTyped),
      'tapped',
    );

    // Saved under a name typed on the Latin keys that the prompt brings, retrieved after the
    // text is cleared.
    await TapElement(page, Button('F7'));
    for (const code of ['KeyD', 'KeyA', 'Period', 'KeyT', 'KeyX', 'KeyT']) {
      await TapElement(page, Latin(code));
    }
    await TapElement(page, Button('Enter'));
    await TapElement(page, Button('Space'));
    assert.equal((await page.Evaluate('KvorPage.state()')).unsaved, false, 'saved');
    await TapElement(page, Button('F4'));
    await TapElement(page, Latin('KeyY'));
    await TapElement(page, Button('F8'));
    for (const code of ['KeyD', 'KeyA', 'Period', 'KeyT', 'KeyX', 'KeyT']) {
      await TapElement(page, Latin(code));
    }
    await TapElement(page, Button('Enter'));
    const folder = Folder('retrieved');
    AssertSameScreen(
      await PageScreen(page),
      HeadlessScreen(folder, `ann${kTyped}{F7}da.txt{Enter} {F4}y{F8}da.txt{Enter}`),
      'retrieved',
    );
    await page.Close();
  });
});
