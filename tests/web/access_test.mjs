// The page used with the keyboard alone and with a screen reader: the key that hands the
// keyboard back to the page and the way back into the editor, the page's controls on Enter
// and Space, Tab and Shift+Tab through every control, Esc out of a panel, Ctrl+P to the print
// view, a files panel button that keeps the focus while the list is made again, the text
// mirror in Chromium's accessibility tree with the refused keys and the end of the program,
// the browser's own keys (Back and Forward, zoom, find) let through, and the Mac's Command
// key for the clipboard.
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
// A control by its id, else its name; in the page's script.
const kControlName = `(e) => e === document.body ? 'BODY' :
    e.id || e.getAttribute('aria-label') || e.textContent.trim() || e.tagName`;
const kFocusedControl = `(${kControlName})(document.activeElement)`;
const Tab = (page) => Key(page, 'Tab', 'Tab', 9);
async function ShiftTab(page) {
  await page.Send('Input.dispatchKeyEvent', {
    type: 'rawKeyDown',
    code: 'ShiftLeft',
    key: 'Shift',
    modifiers: 8,
  });
  await page.Send('Input.dispatchKeyEvent', {
    type: 'rawKeyDown',
    code: 'Tab',
    key: 'Tab',
    windowsVirtualKeyCode: 9,
    modifiers: 8,
  });
  await page.Send('Input.dispatchKeyEvent', {
    type: 'keyUp',
    code: 'Tab',
    key: 'Tab',
    windowsVirtualKeyCode: 9,
    modifiers: 8,
  });
  await page.Send('Input.dispatchKeyEvent', {type: 'keyUp', code: 'ShiftLeft', key: 'Shift'});
}
const Hidden = (page, id) => page.Evaluate(`document.getElementById('${id}').hidden`);
const WaitForPrintout = (page) =>
  page.WaitFor(`(() => {
      const printout = KvorPage.state().printout;
      return printout !== null && printout.count > 0 && printout.rendered === printout.count;
    })()`);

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

  test(
    'Tab and Shift+Tab go through every control in order, Shift+Tab from the first back ' +
      'into the editor',
    async () => {
      const page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url, {fresh: true});
      // A text saved and a printout: the files' buttons, Print…, the sheets' links.
      await TypeKeys(page, kDialogue + 'da{F7}da.txt{Enter} {F6}');
      await WaitForPrintout(page);
      await page.Evaluate(`for (const id of ['show-files', 'show-help']) {
          document.getElementById(id).click();
        }`);
      await ShowFiles(page);
      await page.WaitFor('document.querySelector(\'button[data-delete="LPT1.PRN"]\') !== null');
      await PressWith(page, 'KeyL', ['Control', 'Shift']);

      const forward = [await page.Evaluate(kFocusedControl)];
      for (;;) {
        await Tab(page);
        const focused = await page.Evaluate(kFocusedControl);
        if (focused === 'BODY') break; // out of the page
        forward.push(focused);
        assert.ok(forward.length < 100, forward.join(', '));
      }
      // Every control that shows, in the order of the page: the toolbar, then the panels
      // below the screen as they follow each other.
      const controls = await page.Evaluate(`Array.from(
          document.querySelectorAll('button, input, select, a[href]'))
        .filter((e) => e.checkVisibility({visibilityProperty: true}) && !e.disabled && e.id !== 'stage')
        .map(${kControlName})`);
      assert.deepEqual(forward, controls);
      const kToolbar = ['show-help', 'sound', 'show-keys', 'show-files', 'show-printout'];
      assert.deepEqual(forward.slice(0, 6), [...kToolbar, 'fullscreen']);
      const Order = (names) => names.map((name) => forward.indexOf(name));
      const places = Order([
        'Download (KVOR) da.txt',
        'Download da.txt as UTF-8 text',
        'Delete da.txt',
        'Show pages of LPT1.PRN',
        'choose-upload',
        'printout-print',
        'paper',
        'printout-pdf',
        'printout-stream',
        'Download sheet 1 as PNG',
        'the guide',
        'as plain text',
      ]);
      assert.ok(
        places.every((place, k) => place > 5 && (k === 0 || place > places[k - 1])),
        forward.join(', '),
      );
      // A screen reader names each control by what it does: the paper's choice too, not by
      // the word before it.
      const named = (await AccessibleNodes(page)).filter((n) =>
        ['button', 'link', 'checkbox', 'combobox'].includes(n.role),
      );
      assert.deepEqual(
        named.filter((n) => n.name.trim() === '' || n.name === 'on'),
        [],
        'controls without a name of their own',
      );
      assert.ok(named.some((n) => n.role === 'combobox' && n.name === 'Paper to print on'));
      // The file list's buttons, alike but for their files, are named by them: no two
      // controls are heard alike.
      assert.deepEqual(
        named.filter((n) => /(da\.txt|LPT1\.PRN)\b/.test(n.name)).map((n) => n.name),
        [
          'Download (KVOR) da.txt',
          'Download da.txt as UTF-8 text',
          'Delete da.txt',
          'Download LPT1.PRN',
          'Show pages of LPT1.PRN',
          'Delete LPT1.PRN',
        ],
      );
      const names = named.map((n) => n.name);
      assert.deepEqual(
        names.filter((name, k) => names.indexOf(name) !== k),
        [],
        'controls named alike',
      );

      // Back from the last, the same way; from the first, into the editor.
      await page.Evaluate(`Array.from(document.querySelectorAll('#help a[href]')).pop().focus()`);
      const backward = [await page.Evaluate(kFocusedControl)];
      while (backward.length < forward.length) {
        await ShiftTab(page);
        backward.push(await page.Evaluate(kFocusedControl));
      }
      assert.deepEqual(backward, forward.slice().reverse());
      await ShiftTab(page);
      assert.equal(await Focused(page), 'stage', 'Shift+Tab from the first goes into the editor');
      const handed = await Handed(page);
      await Tab(page);
      assert.equal((await Handed(page)) - handed, 2, "the editor's Tab again");
      await page.Close();
    },
  );

  test('Esc closes the panel it is in and gives the focus back; Ctrl+P opens the print view', async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    await TypeKeys(page, kDialogue + 'da');

    // Nothing printed yet: the page says how to print; the program gets Ctrl alone.
    let handed = await Handed(page);
    assert.equal(await PressWith(page, 'KeyP', ['Control']), true, 'kept from the browser');
    assert.equal((await Handed(page)) - handed, 2, 'only Ctrl reaches the program');
    assert.match(
      await page.Evaluate('document.getElementById("notice").textContent'),
      /^Nothing is printed yet: F6 prints the text/,
    );

    // A panel opened from its button: Esc there closes it, and the button has the focus.
    await PressWith(page, 'KeyL', ['Control', 'Shift']);
    for (let k = 0; k < 3; ++k) await Tab(page);
    assert.equal(await Focused(page), 'show-files');
    await Key(page, 'Enter', 'Enter', 13, '\r');
    assert.equal(await Hidden(page, 'files'), false, 'the files shown');
    await Tab(page); // past Fullscreen and the notice's Close, into the panel
    await Tab(page);
    assert.equal(await Focused(page), 'notice-close');
    await Tab(page);
    assert.equal(
      await page.Evaluate('document.getElementById("files").contains(document.activeElement)'),
      true,
      'in the panel',
    );
    await Key(page, 'Escape');
    assert.equal(await Hidden(page, 'files'), true, 'Esc closed the files');
    assert.equal(await Focused(page), 'show-files', 'the focus back on their button');
    await Key(page, 'Escape');
    assert.equal(await Focused(page), 'stage', 'Esc again, into the editor');

    // The print view from the editor: the focus on Print…, and back into the editor.
    await TypeKeys(page, '{F6}');
    await WaitForPrintout(page);
    await page.Evaluate('document.getElementById("show-printout").click()');
    assert.equal(await Hidden(page, 'printout'), true, 'closed with its button');
    assert.equal(await Focused(page), 'stage');
    handed = await Handed(page);
    assert.equal(await PressWith(page, 'KeyP', ['Control']), true);
    // Ctrl pressed, whose release goes to the print view with the keyboard.
    assert.equal((await Handed(page)) - handed, 1, 'only Ctrl reaches the program');
    assert.equal(await Hidden(page, 'printout'), false, 'Ctrl+P opened the print view');
    assert.equal(await Focused(page), 'printout-print');
    await Key(page, 'Escape');
    assert.equal(await Hidden(page, 'printout'), true, 'Esc closed it');
    assert.equal(await Focused(page), 'stage', 'back into the editor, where Ctrl+P came from');
    await page.Close();
  });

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

  test('a refused key is told in a word, with sound or under ?mute, and so is the end of the program', async () => {
    const Announced = (page) => page.Evaluate('document.getElementById("announcer").textContent');
    // Under ?mute no tone sounds, but the signal keeps its timing, and is told the same.
    let page = null;
    for (const address of ['?mute', '']) {
      if (page) await page.Close();
      page = await context.browser.NewPage();
      await page.Send('Accessibility.enable');
      await OpenProgram(page, context.served.url + address, {fresh: true});
      // The 50th character of a line in insert mode is refused with the falling tone: told
      // after the line that the keys before it made.
      await TypeKeys(page, kDialogue + '{Ins}' + 'a'.repeat(50));
      await page.WaitFor('document.getElementById("announcer").textContent.endsWith("Refused")');
      assert.equal(await Announced(page), 'Line 1: ' + 'а'.repeat(49) + '. Refused', address);
      await WaitForAccessibleName(page, /^Line 1: а{49}\. Refused$/);
      // Alone, once the line has been told.
      await TypeKeys(page, 'a');
      await page.WaitFor('document.getElementById("announcer").textContent === "Refused"');
    }

    // Esc and the quit question's answer end the program.
    await TypeKeys(page, '{Esc}');
    if (!(await page.Evaluate('KvorPage.state().ended'))) await TypeKeys(page, 'q');
    await page.WaitFor('KvorPage.state().ended');
    await new Promise((resolve) => setTimeout(resolve, 600)); // past the mirror's pause
    assert.equal(await Announced(page), 'The program has ended.');
    const nodes = await WaitForAccessibleName(page, /^The program has ended\.$/);
    assert.ok(
      nodes.some((n) => n.role === 'group' && n.name === 'The program has ended.'),
      'the box is a group named by its words',
    );
    assert.equal(await Focused(page), 'restart', 'the keyboard on Start again');
    await page.Close();
  });

  test("zoom and find are the browser's; Cmd+V pastes and Cmd+Shift+C copies", async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    await AllowClipboard(page, context.served.url);
    await TypeKeys(page, kDialogue);
    const cases = [
      // code, modifiers, kept from the browser, the key itself handed to the program
      ['Equal', ['Control'], false, false],
      ['Equal', ['Control', 'Shift'], false, false],
      ['Minus', ['Control'], false, false],
      ['Digit0', ['Control'], false, false],
      ['KeyF', ['Control'], false, false],
      ['KeyG', ['Control'], false, false],
      ['Equal', ['Meta'], false, true],
      ['KeyF', ['Meta'], false, true],
      // Back and Forward by the arrow keys' own codes; Alt with the keypad's is the program's
      ['ArrowLeft', ['Alt'], false, false],
      ['ArrowRight', ['Alt'], false, false],
      ['Numpad4', ['Alt'], true, true],
      ['Numpad6', ['Alt'], true, true],
      // A reload never comes by a slip of the program's keys
      ['F5', [], true, true],
      ['F5', ['Shift'], true, true],
      ['KeyR', ['Control'], true, true],
      ['KeyR', ['Control', 'Shift'], true, true],
    ];
    for (const [code, modifiers, kept, handed] of cases) {
      const before = await Handed(page);
      const what = [...modifiers, code].join('+');
      assert.equal(await PressWith(page, code, modifiers), kept, `${what} kept`);
      const reached = (await Handed(page)) - before;
      // The modifiers, pressed and released, are the program's, but Command (never handed
      // itself), whose keys go to the program too, which finds no host key in them and types
      // nothing.
      const modifierEvents = modifiers.filter((m) => m !== 'Meta').length * 2;
      assert.equal(reached, modifierEvents + (handed ? 2 : 0), `${what} reached the program`);
    }
    assert.equal(await page.Evaluate('KvorPage.state().started'), true, 'no reload');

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
