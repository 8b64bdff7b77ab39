// The web page in headless Chromium, typed at with real key events: its canvas, read back
// pixel for pixel, against the headless program's screenshot of the same keys; its files
// kept in the browser's storage across a reload, downloaded and uploaded byte for byte; the
// question before leaving with unsaved text; the browser's clipboard pasted and copied.
//
// page_fixture.mjs reads KVOR_SITE (the page's folder) and KVOR_PROGRAM (the native kvor).
import assert from 'node:assert/strict';
import {existsSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {TypeKeys} from './browser.mjs';
import {
  AllowClipboard,
  AssertSameScreen,
  Download,
  Folder,
  HeadlessScreen,
  OpenProgram,
  PageScreen,
  PressWith,
  PressWithCtrlShift,
  Reload,
  SetUpPageTests,
  ShowFiles,
  Upload,
  program,
} from './page_fixture.mjs';
import {ReadPng, RunHeadless} from './site.mjs';

const context = SetUpPageTests();

describe('the web page', () => {
  // The start-up dialogue with a new configuration: layout A, 32 lines, saved.
  const kDialogue = 'ayy';
  const kTyped = 'privet, mir!';

  test('shows what the headless program shows, keeps the configuration, downloads it', async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    await TypeKeys(page, kDialogue + kTyped);
    const first = Folder('first');
    AssertSameScreen(
      await PageScreen(page),
      HeadlessScreen(first, kDialogue + kTyped),
      'after the dialogue and a line',
    );

    // The configuration saved in the dialogue is there after a reload: no question now. The
    // reload left the line typed, which the start keeps in KVOR.SAV, and a key goes on.
    await Reload(page);
    await TypeKeys(page, ' x');
    AssertSameScreen(
      await PageScreen(page),
      HeadlessScreen(first, 'x'),
      'the next visit, configuration read',
    );

    assert.deepEqual(await Download(page, 'kvor.cfg'), readFileSync(path.join(first, 'kvor.cfg')));
    await page.Close();
  });

  test('a text saved with F7, kept across a reload, retrieved with F8 and downloaded', async (t) => {
    // Keys typed in layout A, saved under a name, the "Saved" message dismissed with a key.
    const kSave = `${kDialogue}privet, mir!{F7}text.txt{Enter} `;
    const kRetrieve = '{F8}text.txt{Enter}';
    const folder = Folder('text');
    RunHeadless(program, folder, kSave);
    if (!existsSync(path.join(folder, 'text.txt'))) {
      t.skip('this build of the program does not save texts with F7 yet');
      return;
    }
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    await TypeKeys(page, kSave);
    assert.equal((await page.Evaluate('KvorPage.state()')).unsaved, false, 'saved');
    await Reload(page);
    assert.deepEqual(page.dialogs, [], 'a saved text leaves without a question');
    await TypeKeys(page, kRetrieve);
    AssertSameScreen(await PageScreen(page), HeadlessScreen(folder, kRetrieve), 'retrieved');
    assert.deepEqual(await Download(page, 'text.txt'), readFileSync(path.join(folder, 'text.txt')));
    await page.Close();
  });

  test('an uploaded file is what the program reads; a file too large is refused', async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    const folder = Folder('upload');
    const config = path.join(folder, 'kvor.cfg');
    writeFileSync(config, '\r\nC\r\n16\r\n');
    assert.match(await Upload(page, config), /^Uploaded kvor\.cfg/);
    const large = path.join(folder, 'large.txt');
    writeFileSync(large, Buffer.alloc(2 << 20, 65));
    assert.match(await Upload(page, large), /^Not uploaded: large\.txt has 2097152 bytes/);
    await ShowFiles(page);
    assert.equal(
      await page.Evaluate(
        'Array.from(document.querySelectorAll("#file-list button[data-file]")).map(b => b.dataset.file).join()',
      ),
      'kvor.cfg',
    );

    await Reload(page);
    await TypeKeys(page, 'q');
    AssertSameScreen(await PageScreen(page), HeadlessScreen(folder, 'q'), 'layout C, 16 lines');
    await page.Close();
  });

  test("keys the editor needs are kept from the browser; F11 is the program's host key, F12 the browser's", async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    assert.equal(
      (await page.Evaluate('KvorPage.state()')).editor,
      false,
      'in the dialogue, which ignores these keys',
    );
    // Noted after the page's own handler has run.
    await page.Evaluate(`window.seen = [];
        document.addEventListener('keydown', (e) => seen.push([e.code, e.defaultPrevented]))`);
    const cases = [
      // code, kept from the browser, handed to the program
      ['F1', true, true],
      ['F5', true, true],
      ['F7', true, true],
      ['F10', true, true],
      ['Backspace', true, true],
      ['Tab', true, true],
      ['Escape', true, true],
      ['Space', true, true],
      ['ArrowDown', true, true],
      ['F11', true, true], // the program's fullscreen, which the page toggles
      ['F12', false, false], // the browser's developer tools
    ];
    for (const [code, kept, handed] of cases) {
      const before = (await page.Evaluate('KvorPage.state()')).eventsHandedOver;
      await page.Send('Input.dispatchKeyEvent', {type: 'rawKeyDown', code, key: code});
      const after = (await page.Evaluate('KvorPage.state()')).eventsHandedOver;
      await page.Send('Input.dispatchKeyEvent', {type: 'keyUp', code, key: code});
      assert.deepEqual(await page.Evaluate('seen.pop()'), [code, kept], `${code} kept`);
      assert.equal(after - before, handed ? 1 : 0, `${code} handed to the program`);
    }
    // F11 was the program's host key, which the page was told of: the stage is fullscreen,
    // until Alt+Enter, the other one.
    await page.WaitFor("document.fullscreenElement?.id === 'stage'");
    assert.equal(await PressWith(page, 'Enter', ['Alt']), true, 'Alt+Enter kept');
    await page.WaitFor('document.fullscreenElement === null');
    await page.Close();
  });

  test(
    "the browser's paste types its text, Ctrl+Shift+C copies the text; the program takes " +
      'either key for its host key and types neither',
    async () => {
      const page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url, {fresh: true});
      await AllowClipboard(page, context.served.url);
      const folder = Folder('clipboard');
      const pasted = path.join(folder, 'pasted.txt');
      const kText = 'Съешь же ещё этих мягких французских булок,\nда выпей чаю — «Ёлка»!';
      writeFileSync(pasted, kText);
      await page.Evaluate(`navigator.clipboard.writeText(${JSON.stringify(kText)})`);

      // In the dialogue there is nothing to copy: the clipboard keeps what it held.
      await PressWithCtrlShift(page, 'KeyC');
      assert.equal(
        await page.Evaluate('navigator.clipboard.readText()'),
        kText,
        'before the editor',
      );

      // The browser's paste event, which Ctrl+Shift+V raises, and nothing else: not the key,
      // and not the page's own reading of the clipboard as well.
      await TypeKeys(page, kDialogue);
      const handed = (await page.Evaluate('KvorPage.state()')).eventsHandedOver;
      assert.equal(
        await PressWithCtrlShift(page, 'KeyV'),
        false,
        'left to the browser, which pastes',
      );
      await page.WaitFor('KvorPage.state().pastes === 1 && KvorPage.state().waitingForKey');
      await new Promise((resolve) => setTimeout(resolve, 50));
      const state = await page.Evaluate('KvorPage.state()');
      assert.equal(state.pastes, 1, 'pasted once');
      assert.equal(state.eventsHandedOver - handed, 6, 'Ctrl, Shift and V reach the program');
      assert.equal(state.unsaved, true, 'a paste is a change to save');
      const copy = path.join(folder, 'copy.txt');
      const shot = path.join(folder, 'shot.png');
      const run = RunHeadless(
        program,
        folder,
        `${kDialogue}{paste=${pasted}}{copy=${copy}}{shot=${shot}}`,
      );
      assert.ok(existsSync(shot), `the headless run took no screenshot: ${run.stderr}`);
      AssertSameScreen(await PageScreen(page), ReadPng(shot), 'pasted');

      // The copy is the text, one line a line, as the headless program's {copy=FILE}.
      const handedBeforeCopy = (await page.Evaluate('KvorPage.state()')).eventsHandedOver;
      assert.equal(
        await PressWithCtrlShift(page, 'KeyC'),
        true,
        'Ctrl+Shift+C kept from the browser',
      );
      await page.WaitFor('KvorPage.state().waitingForKey');
      assert.equal(
        (await page.Evaluate('KvorPage.state()')).eventsHandedOver - handedBeforeCopy,
        6,
        'Ctrl, Shift and C reach the program',
      );
      assert.equal(
        await page.Evaluate('navigator.clipboard.readText()'),
        readFileSync(copy, 'utf8'),
      );

      // Where Ctrl+Shift+V raises no paste event (here invented key events, which have no
      // default action), the page reads the clipboard itself: the copy, pasted after the text.
      await page.Evaluate(`for (const [type, code, ctrlKey, shiftKey] of [
          ['keydown', 'ControlLeft', true, false], ['keydown', 'ShiftLeft', true, true],
          ['keydown', 'KeyV', true, true], ['keyup', 'KeyV', true, true],
          ['keyup', 'ShiftLeft', true, false], ['keyup', 'ControlLeft', false, false]]) {
        window.dispatchEvent(new KeyboardEvent(type, {code, ctrlKey, shiftKey}));
      }`);
      await page.WaitFor('KvorPage.state().pastes === 2 && KvorPage.state().waitingForKey');
      const twice = path.join(folder, 'twice.png');
      RunHeadless(
        program,
        Folder('clipboard-twice'),
        `${kDialogue}{paste=${pasted}}{paste=${copy}}{shot=${twice}}`,
      );
      AssertSameScreen(await PageScreen(page), ReadPng(twice), 'the copy pasted');
      await page.Close();
    },
  );

  // A refused key's signal is shown around the screen: in the stage's margin, or in the
  // page's title where the screen leaves none; with ?visual-bell even while sound is heard.
  test('the visual bell shows a signal outside the screen without sound, or when asked for', async () => {
    const kRefused = '{Ins}' + 'a'.repeat(50); // the 50th into a full line in insert mode
    const title = 'KVOR — a Cyrillic word processor';
    const lit = [true, 'rgb(170, 170, 170)', title];
    const cases = [
      // the address, the stage's size, what the bell showed: on (margin, title), then off
      ['?mute', [800, 500], lit],
      ['?visual-bell', [800, 500], lit],
      ['?mute', [640, 480], [true, '', `♪ ${title} ♪`]], // the screen fills the stage
    ];
    for (const [query, [width, height], shown] of cases) {
      const page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url + query, {fresh: true});
      await TypeKeys(page, 'ann');
      await page.Evaluate(`const stage = document.getElementById('stage');
          stage.style.flex = 'none';
          stage.style.width = '${width}px';
          stage.style.height = '${height}px';
          window.bells = [];
          const show = KvorPage.showBell;
          KvorPage.showBell = (on, wanted) => {
            show(on, wanted);
            bells.push([on, stage.style.backgroundColor, document.title]);
          }`);
      await TypeKeys(page, kRefused);
      await page.WaitFor('bells.length === 2 && KvorPage.state().waitingForKey');
      assert.deepEqual(
        await page.Evaluate('bells'),
        [shown, [false, '', title]],
        `${query} in ${width} x ${height}`,
      );
      await page.Close();
    }
  });

  test('leaving with keys typed in the editor asks first; after the end it does not', async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    await TypeKeys(page, 'ann'); // layout A, 16 lines, not saved
    assert.equal((await page.Evaluate('KvorPage.state()')).unsaved, false, 'nothing typed yet');
    await TypeKeys(page, 'w');
    // Its recovery copy is written, and is no save.
    await page.Evaluate('KvorPage.whenStored()');
    assert.ok(await page.Evaluate('Module.FS.readdir("/kvor").includes("KVOR1.REC")'));
    assert.equal((await page.Evaluate('KvorPage.state()')).unsaved, true);
    await page.Navigate(null, {reload: true});
    assert.deepEqual(page.dialogs, ['beforeunload']);

    // The text left is kept in KVOR.SAV, which a key goes on from.
    await page.WaitFor('KvorPage.state().started && KvorPage.state().waitingForKey', 20000);
    await TypeKeys(page, ' annw{Esc}');
    // The quit question, where the editor asks it.
    if (!(await page.Evaluate('KvorPage.state().ended'))) await TypeKeys(page, 'q');
    await page.WaitFor('KvorPage.state().ended');
    assert.equal((await page.Evaluate('KvorPage.state()')).exitStatus, 0);
    await page.Navigate(null, {reload: true});
    assert.deepEqual(page.dialogs, ['beforeunload'], 'no second question');
    await page.Close();
  });
});
