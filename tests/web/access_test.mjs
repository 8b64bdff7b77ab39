// The page used with the keyboard alone and with a screen reader: the key that hands the
// keyboard back to the page and the way back into the editor, the page's controls on Enter
// and Space, a files panel button that keeps the focus while the list is made again, the
// text mirror in Chromium's accessibility tree, the browser's own keys (zoom,
// find) let through, and the Mac's Command key for the clipboard.
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {TypeKeys} from './browser.mjs';
import {
  AccessibleNodes,
  AllowClipboard,
  Folder,
  OpenProgram,
  PressWith,
  SetUpPageTests,
  ShowFiles,
  Upload,
} from './page_fixture.mjs';

const context = SetUpPageTests();

// The start-up dialogue: layout A, 16 lines, the configuration not saved.
const kDialogue = 'ann';

// A key pressed and released as a keyboard sends it, with the text it types (Enter's and
// Space's make the browser press the focused button).
async function Key(page, code, key = code, windowsVirtualKeyCode = 0, text = undefined) {
  await page.Send('Input.dispatchKeyEvent', {
    type: text === undefined ? 'rawKeyDown' : 'keyDown',
    code,
    key,
    windowsVirtualKeyCode,
    text,
  });
  await page.Send('Input.dispatchKeyEvent', {type: 'keyUp', code, key, windowsVirtualKeyCode});
}

const Handed = async (page) => (await page.Evaluate('KvorPage.state()')).eventsHandedOver;
const Focused = (page) =>
  page.Evaluate('document.activeElement.id || document.activeElement.tagName');

async function WaitForAccessibleName(page, pattern) {
  const deadline = Date.now() + 5000;
  for (;;) {
    const nodes = await AccessibleNodes(page);
    if (nodes.some((node) => pattern.test(node.name))) return nodes;
    if (Date.now() > deadline) {
      assert.fail(`no node named ${pattern} in ${JSON.stringify(nodes.map((n) => n.name))}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

describe('the web page without a mouse', () => {
  test(
    'Ctrl+Shift+L hands the keyboard to the page, whose controls take Tab, Enter and ' +
      'Space; Esc goes back into the editor',
    async () => {
      const page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url, {fresh: true});
      await TypeKeys(page, kDialogue);
      assert.equal(await Focused(page), 'stage', 'the editor has the keyboard from the start');

      let handed = await Handed(page);
      assert.equal(
        await PressWith(page, 'KeyL', ['Control', 'Shift']),
        true,
        'kept from the browser',
      );
      assert.equal((await Handed(page)) - handed, 2, 'only Ctrl and Shift reach the program');
      assert.equal(await Focused(page), 'show-help', "the first of the page's controls");

      handed = await Handed(page);
      await Key(page, 'Enter', 'Enter', 13, '\r');
      assert.equal(
        await page.Evaluate('document.getElementById("help").hidden'),
        false,
        'Enter opened the help',
      );
      await Key(page, 'Tab', 'Tab', 9);
      assert.equal(await Focused(page), 'sound', 'Tab moved on');
      await Key(page, 'Space', ' ', 32, ' ');
      assert.equal(
        await page.Evaluate('document.getElementById("sound").checked'),
        false,
        'Space switched the sound off',
      );
      assert.equal(await Focused(page), 'sound', 'a control used from the keyboard keeps it');
      assert.equal(await Handed(page), handed, 'none of these keys reached the program');

      await Key(page, 'Escape');
      assert.equal(await Focused(page), 'stage', 'Esc went back into the editor');
      handed = await Handed(page);
      await TypeKeys(page, 'w');
      assert.equal((await Handed(page)) - handed, 2, 'the editor takes keys again');
      await page.Close();
    },
  );

  test('a button of the files panel keeps the focus while the list is made again', async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    await TypeKeys(page, kDialogue);
    const folder = Folder('focus');
    for (const name of ['a.txt', 'b.txt']) writeFileSync(path.join(folder, name), 'да\n');
    await Upload(page, path.join(folder, 'a.txt'));
    await ShowFiles(page);
    const FocusedDelete = () => page.Evaluate('document.activeElement.dataset?.delete ?? null');
    await page.Evaluate('document.querySelector(\'button[data-delete="a.txt"]\').focus()');
    assert.equal(await FocusedDelete(), 'a.txt');
    // Another upload, written back to the browser's storage: the list is made again twice.
    await Upload(page, path.join(folder, 'b.txt'));
    await page.Evaluate('KvorPage.whenStored()');
    assert.equal(
      await page.Evaluate('document.querySelectorAll("button[data-file]").length'),
      2,
      'the list made again',
    );
    assert.equal(await FocusedDelete(), 'a.txt', 'the focus stays where the keyboard left it');
    await page.Close();
  });

  test('the text mirror holds the line, the prompt row and the position, and tells them', async () => {
    const page = await context.browser.NewPage();
    await page.Send('Accessibility.enable');
    await OpenProgram(page, context.served.url, {fresh: true});
    let nodes = await WaitForAccessibleName(page, /layout/i);
    assert.ok(
      nodes.some((n) => n.role === 'application' && n.name === 'KVOR editor'),
      'the screen is labelled',
    );
    assert.ok(
      nodes.some((n) => n.role === 'image' && /editor's screen/.test(n.name)),
      'the canvas is labelled',
    );
    assert.ok(nodes.some((n) => n.role === 'region' && /text mirror/i.test(n.name)));

    // Layout A: "[pnvet, mnp!" types привет, мир!
    await TypeKeys(page, kDialogue + '[pnvet, mnp!');
    await WaitForAccessibleName(page, /^привет, мир!$/);
    await WaitForAccessibleName(page, /^Line 1 of 1, column 13$/);
    await page.WaitFor(
      'document.getElementById("announcer").textContent === "Line 1: привет, мир!"',
    );

    await TypeKeys(page, '{F7}t.txt{Enter}');
    await WaitForAccessibleName(page, /^Saved t\.txt \.\. Press any key \.\.\.$/);
    await page.WaitFor(
      'document.getElementById("announcer").textContent === "Saved t.txt .. Press any key ..."',
    );
    await TypeKeys(page, ' {Enter}da');
    await WaitForAccessibleName(page, /^Line 2 of 2, column 3$/);
    await WaitForAccessibleName(page, /^да$/);
    await page.Close();
  });

  test("zoom and find are the browser's; Cmd+V pastes and Cmd+Shift+C copies", async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    await AllowClipboard(page, context.served.url);
    await TypeKeys(page, kDialogue);
    const cases = [
      // code, modifiers; none of them is kept from the browser
      ['Equal', ['Control']],
      ['Equal', ['Control', 'Shift']],
      ['Minus', ['Control']],
      ['Digit0', ['Control']],
      ['KeyF', ['Control']],
      ['KeyG', ['Control']],
      ['Equal', ['Meta']],
      ['KeyF', ['Meta']],
    ];
    for (const [code, modifiers] of cases) {
      const handed = await Handed(page);
      assert.equal(await PressWith(page, code, modifiers), false, `${modifiers}+${code}`);
      const reached = (await Handed(page)) - handed;
      // Ctrl itself, pressed and released, is the program's; the key is not. With Command
      // (never handed itself) the key goes to the program too, which finds no host key in
      // it and types nothing.
      assert.equal(
        reached,
        modifiers.includes('Meta') ? 2 : modifiers.length * 2,
        `${modifiers}+${code} reached the program`,
      );
    }

    // Cmd+V: the clipboard's text typed, not в; where no paste event comes (not a Mac) the
    // page reads the clipboard.
    await page.Evaluate('navigator.clipboard.writeText("да")');
    const handed = await Handed(page);
    await PressWith(page, 'KeyV', ['Meta']);
    await page.WaitFor('KvorPage.state().pastes === 1 && KvorPage.state().waitingForKey');
    assert.equal(await Handed(page), handed, 'no key reached the program');
    assert.equal(await PressWith(page, 'KeyC', ['Meta', 'Shift']), true, 'Cmd+Shift+C kept');
    await page.WaitFor('KvorPage.state().waitingForKey');
    assert.equal(await page.Evaluate('navigator.clipboard.readText()'), 'да\n');
    await page.Close();
  });
});
