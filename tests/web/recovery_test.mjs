// The recovery copy in the page: the text of a page closed without quitting (as a crash
// leaves it) is kept in the browser's storage, and the next load gives it the first free
// KVOR.SAV name, says so on the console as the desktop program does and in the page, lists
// it in the files panel, and F8 retrieves it, with no copy until it changes; Q takes the copy
// away; a second page open at
// the same time waits for the first and leaves its copy alone.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {TypeKeys} from './browser.mjs';
import {
  AssertSameScreen,
  Click,
  Download,
  Folder,
  HeadlessScreen,
  OpenProgram,
  PageScreen,
  PressWith,
  SetUpPageTests,
  ShowFiles,
  program,
} from './page_fixture.mjs';
import {RunHeadless} from './site.mjs';

const context = SetUpPageTests();

// The start-up dialogue with a new configuration (layout A, 32 lines, saved), and a line.
const kDialogue = 'ayy';
const kTyped = 'privet, mir!';

// The recovery copy that a run of the headless program leaves when its key script ends
// after `keys` and a wait past a second, so that the copy holds the whole text; and its
// folder.
function DesktopCopy(name, keys) {
  const folder = Folder(name);
  RunHeadless(program, folder, `${keys}{wait=1100}`, ['--recovery']);
  return {folder, copy: readFileSync(path.join(folder, 'KVOR1.REC'))};
}

// The bytes of the file `name` in the page's folder, null when there is none.
async function PageFile(page, name) {
  const base64 = await page.Evaluate(`(() => {
      try {
        const bytes = Module.FS.readFile('/kvor/${name}');
        let text = '';
        for (const byte of bytes) text += String.fromCharCode(byte);
        return btoa(text);
      } catch (error) {
        return null;
      }
    })()`);
  return base64 === null ? null : Buffer.from(base64, 'base64');
}

// Waits until the page's recovery copy holds `bytes` (the program writes it at most a
// second after the typing) and the page has written its folder back to IndexedDB.
async function WaitForCopy(page, bytes) {
  const deadline = Date.now() + 5000;
  for (;;) {
    const copy = await PageFile(page, 'KVOR1.REC');
    if (copy !== null && copy.equals(bytes)) break;
    if (Date.now() > deadline) throw new Error(`KVOR1.REC holds ${copy}, not ${bytes}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await page.Evaluate('KvorPage.whenStored()');
}

// Waits until the page has a recovery copy and has written its folder back to IndexedDB,
// and gives the copy's bytes.
async function WaitForAnyCopy(page) {
  const deadline = Date.now() + 5000;
  let copy = null;
  while ((copy = await PageFile(page, 'KVOR1.REC')) === null) {
    if (Date.now() > deadline) throw new Error('no KVOR1.REC');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await page.Evaluate('KvorPage.whenStored()');
  return copy;
}

const Text = (page, id) => page.Evaluate(`document.getElementById('${id}').textContent`);
const ConsoleRows = async (page) => (await Text(page, 'mirror-console')).split('\n');
// The rows of the files panel, opened first: name, size and what the file is.
async function ListedFiles(page) {
  await ShowFiles(page);
  return page.Evaluate(
    'Array.from(document.querySelectorAll("#file-list tr")).map((row) => ' +
      'Array.from(row.cells).slice(0, 3).map((cell) => cell.textContent).join(" | "))',
  );
}

describe('the recovery copy in the web page', () => {
  test(
    'a page closed without quitting leaves its text, which the next load keeps in KVOR.SAV ' +
      'and F8 retrieves; the next in KVOR1.SAV; Q takes the copy away',
    async () => {
      const {folder, copy} = DesktopCopy('left', kDialogue + kTyped);
      let page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url, {fresh: true});
      await TypeKeys(page, kDialogue + kTyped);
      await WaitForCopy(page, copy);
      assert.equal(
        (await page.Evaluate('KvorPage.state()')).unsaved,
        true,
        'the recovery copy is no save',
      );
      await page.Close();

      page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url);
      const kept = [
        'The text of a run that ended without saving is kept in KVOR.SAV.',
        'F8 in the editor retrieves it by that name. Press any key ...',
      ];
      assert.deepEqual((await ConsoleRows(page)).slice(-2), kept, 'after the banner');
      const kNotice =
        'The text of a visit that ended without saving is kept in KVOR.SAV: ' +
        'Restore retrieves it, as F8 does, typing KVOR.SAV; the Files panel downloads it.';
      assert.equal(await Text(page, 'notice'), kNotice + ' Restore');
      assert.equal(await Text(page, 'files-message'), kNotice);
      assert.deepEqual(await ListedFiles(page), [
        `kvor.cfg | ${readFileSync(path.join(folder, 'kvor.cfg')).length} bytes | configuration`,
        `KVOR.SAV | ${copy.length} bytes | kept from a visit that ended without saving`,
      ]);
      assert.deepEqual(await Download(page, 'KVOR.SAV'), copy);

      // Any key goes on, to the editor, where F8 retrieves it: as the desktop program does with
      // the copy that its own run left.
      const kRetrieve = ' {F8}KVOR.SAV{Enter}';
      await TypeKeys(page, kRetrieve);
      AssertSameScreen(
        await PageScreen(page),
        HeadlessScreen(folder, kRetrieve, ['--recovery']),
        'retrieved',
      );
      assert.equal(await Text(page, 'notice'), '', 'gone with the keys typed in the editor');

      // The text retrieved is as its file holds it, and needs no copy while it stays so; a key
      // typed changes it, and its copy is what the next load keeps, under the next free name,
      // KVOR.SAV being taken.
      await new Promise((resolve) => setTimeout(resolve, 1500));
      assert.equal(await PageFile(page, 'KVOR1.REC'), null, 'no copy of the text retrieved');
      assert.equal(await page.Evaluate('Module._KvorTextChanged()'), 0, 'the text retrieved');
      await TypeKeys(page, 'd');
      const changed = await WaitForAnyCopy(page);
      assert.equal(await page.Evaluate('Module._KvorTextChanged()'), 1, 'a key typed');
      assert.notDeepEqual(changed, copy);
      await page.Close();
      page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url);
      assert.deepEqual((await ConsoleRows(page)).slice(-2), [
        kept[0].replace('KVOR.SAV', 'KVOR1.SAV'),
        kept[1],
      ]);
      assert.deepEqual(await page.Evaluate('KvorPage.state().keptCopies'), ['KVOR1.SAV']);
      assert.deepEqual(await PageFile(page, 'KVOR.SAV'), copy, 'the first kept as it was');
      assert.deepEqual(await PageFile(page, 'KVOR1.SAV'), changed);

      // Q ends the run and the text: its copy and lock go, from the storage too.
      await TypeKeys(page, ' w');
      await page.Evaluate('KvorPage.whenStored()');
      const typed = await PageFile(page, 'KVOR1.REC');
      assert.notEqual(typed, null, 'a copy of the text typed');
      assert.deepEqual(
        (await ListedFiles(page)).slice(1),
        [
          `KVOR.SAV | ${copy.length} bytes | `,
          `KVOR1.REC | ${typed.length} bytes | the recovery copy of the text in the editor`,
          `KVOR1.SAV | ${changed.length} bytes | kept from a visit that ended without saving`,
        ],
        'the copy listed, its lock not',
      );
      await TypeKeys(page, '{Esc}q');
      await page.WaitFor('KvorPage.state().ended');
      await page.Evaluate('KvorPage.whenStored()');
      assert.deepEqual(await page.Evaluate('Module.FS.readdir("/kvor").sort()'), [
        '.',
        '..',
        'KVOR.SAV',
        'KVOR1.SAV',
        'kvor.cfg',
      ]);
      await page.Close();
      page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url);
      assert.deepEqual(await page.Evaluate('KvorPage.state().keptCopies'), [], 'nothing left');
      assert.deepEqual(
        await page.Evaluate('Module.FS.readdir("/kvor").sort()'),
        ['.', '..', 'KVOR.SAV', 'KVOR1.LCK', 'KVOR1.SAV', 'kvor.cfg'],
        'the lock of the run in the editor now',
      );
      await page.Close();
    },
  );

  test('a reload right after a key keeps it, whether the write back to IndexedDB finishes or not', async () => {
    const earlier = DesktopCopy('earlier', kDialogue + kTyped).copy;
    const kLast = ' mnp';
    const {copy} = DesktopCopy('closing', kDialogue + kTyped + kLast);
    const cases = [
      // how the page goes, and what it does to the folder's write back first
      ['reloaded', ''],
      ['reloaded with a write back that never finishes', 'Module.FS.syncfs = () => {};'],
    ];
    for (const [how, stop] of cases) {
      const page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url, {fresh: true});
      await TypeKeys(page, kDialogue + kTyped);
      await WaitForCopy(page, earlier);
      // The last keys within the second, before the program's next copy is due.
      await TypeKeys(page, kLast);
      if (stop) await page.Evaluate(stop);
      await page.Navigate(null, {reload: true});
      await page.WaitFor('KvorPage.state().started && KvorPage.state().waitingForKey', 20000);
      assert.deepEqual(await page.Evaluate('KvorPage.state().keptCopies'), ['KVOR.SAV'], how);
      assert.deepEqual(await PageFile(page, 'KVOR.SAV'), copy, `${how}: the last keys kept`);
      await page.Evaluate('KvorPage.whenStored()');
      assert.equal(
        (await page.Evaluate('KvorPage.state()')).closingCopy,
        false,
        `${how}: the page's own copy gone once the folder holds it`,
      );
      await page.Close();
    }
  });

  test('Restore retrieves the kept text: clicked during the start-up or in the editor, or pressed from the keyboard', async () => {
    const {folder, copy} = DesktopCopy('restore', kDialogue + kTyped);
    const retrieved = HeadlessScreen(folder, ' {F8}KVOR.SAV{Enter}', ['--recovery']);
    const cases = [
      // how, the keys before Restore and after it
      ['clicked during the start-up', '', ' '],
      ['clicked in the editor', ' ', ''],
      ['pressed from the keyboard', ' ', ''],
    ];
    for (const [how, before, after] of cases) {
      let page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url, {fresh: true});
      await TypeKeys(page, kDialogue + kTyped);
      await WaitForCopy(page, copy);
      await page.Close();
      page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url);
      const {nodes} = await page.Send('Accessibility.getFullAXTree');
      assert.ok(
        nodes.some((n) => n.role?.value === 'button' && n.name?.value === 'Restore KVOR.SAV'),
        `${how}: a button named for the text it restores`,
      );
      await TypeKeys(page, before);
      if (how.includes('keyboard')) {
        // Ctrl+Shift+L to the page's controls, and Tab to the button after the toolbar's.
        await PressWith(page, 'KeyL', ['Control', 'Shift']);
        const tab = {code: 'Tab', key: 'Tab', windowsVirtualKeyCode: 9};
        for (let tabs = 0; tabs < 10; ++tabs) {
          if ((await page.Evaluate('document.activeElement.textContent')) === 'Restore') break;
          await page.Send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...tab});
          await page.Send('Input.dispatchKeyEvent', {type: 'keyUp', ...tab});
        }
        assert.equal(
          await page.Evaluate('document.activeElement.textContent'),
          'Restore',
          `${how}: Tab reaches it`,
        );
        const enter = {code: 'Enter', key: 'Enter', windowsVirtualKeyCode: 13};
        await page.Send('Input.dispatchKeyEvent', {type: 'keyDown', text: '\r', ...enter});
        await page.Send('Input.dispatchKeyEvent', {type: 'keyUp', ...enter});
      } else {
        await Click(page, '#notice button');
      }
      if (after) {
        assert.equal(
          await Text(page, 'notice'),
          'KVOR.SAV is retrieved as soon as the editor runs.',
          how,
        );
        await TypeKeys(page, after);
      }
      await page.WaitFor('KvorPage.state().waitingForKey');
      AssertSameScreen(await PageScreen(page), retrieved, how);
      assert.equal(await Text(page, 'notice'), '', `${how}: the notice gone`);
      await page.Close();
    }
  });

  test(
    'no false alarms: a text saved or retrieved and left as it is, the cursor moved or the ' +
      'text printed, asks nothing before leaving and leaves no copy and no notice',
    async () => {
      const page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url, {fresh: true});
      const visits = [
        // the keys of a visit that change the text and leave its copy in the browser's
        // storage, and those after them, which change nothing but the cursor, the printer's
        // file or the file saved; the page's own write back of the folder stopped between
        [`${kDialogue}${kTyped}`, '{F7}t.txt{Enter} {Left}'],
        ['', '{F8}t.txt{Enter}{F6}'],
        ['', '{F8}t.txt{Enter}{Right}{Left}{Down}'],
      ];
      for (const [changing, keys] of visits) {
        if (changing) {
          await TypeKeys(page, changing);
          await page.WaitFor('Module.FS.readdir("/kvor").includes("KVOR1.REC")');
          await page.Evaluate('KvorPage.whenStored()');
        }
        // A copy gone with a save is as lasting as the save, without the page's write back.
        await page.Evaluate('Module.FS.syncfs = () => {};');
        await TypeKeys(page, keys);
        assert.equal((await page.Evaluate('KvorPage.state()')).unsaved, false, keys);
        // Reloaded at once, before the folder is written back.
        await page.Navigate(null, {reload: true});
        await page.WaitFor('KvorPage.state().started && KvorPage.state().waitingForKey', 20000);
        assert.deepEqual(page.dialogs, [], `${keys}: nothing asked`);
        const state = await page.Evaluate('KvorPage.state()');
        assert.deepEqual(state.keptCopies, [], `${keys}: nothing kept`);
        assert.equal(state.closingCopy, false, `${keys}: nothing kept at closing`);
        assert.equal(await Text(page, 'notice'), '', `${keys}: no notice`);
        const left = (await page.Evaluate('Module.FS.readdir("/kvor")')).filter((name) =>
          /\.(SAV|REC)$/i.test(name),
        );
        assert.deepEqual(left, [], `${keys}: no copy`);
      }
      // A key that changes the text asks.
      await TypeKeys(page, '{F8}t.txt{Enter}d');
      assert.equal((await page.Evaluate('KvorPage.state()')).unsaved, true);
      await page.Navigate(null, {reload: true});
      assert.deepEqual(page.dialogs, ['beforeunload']);
      await page.Close();
    },
  );

  test(
    'a second page of the site open at the same time waits for the first, and keeps its ' +
      'text once it is closed',
    async () => {
      const {copy} = DesktopCopy('two', kDialogue + kTyped);
      const {copy: more} = DesktopCopy('two-more', kDialogue + kTyped + ' da');
      const cases = [
        // how the pages tell a page that runs, what the pages are without
        ['Web Locks', ''],
        ['a BroadcastChannel', 'delete Navigator.prototype.locks;'],
      ];
      for (const [how, without] of cases) {
        const Open = async () => {
          const page = await context.browser.NewPage();
          if (without) await page.Send('Page.addScriptToEvaluateOnNewDocument', {source: without});
          return page;
        };
        const first = await Open();
        await OpenProgram(first, context.served.url, {fresh: true});
        await TypeKeys(first, kDialogue + kTyped);
        await WaitForCopy(first, copy);

        const second = await Open();
        await second.Navigate(context.served.url);
        await second.WaitFor('KvorPage.state().waitingForPage');
        await new Promise((resolve) => setTimeout(resolve, 500));
        assert.equal(
          await Text(second, 'loading-text'),
          'KVOR is open in another tab or window of this browser. It runs in one at a ' +
            'time, as they share its files: close the other one, and it starts here.',
          how,
        );
        const waiting = await second.Evaluate('KvorPage.state()');
        assert.deepEqual([waiting.started, waiting.waitingForPage], [false, true], how);
        // Keys typed meanwhile are not kept for the program.
        for (const type of ['rawKeyDown', 'keyUp']) {
          await second.Send('Input.dispatchKeyEvent', {type, code: 'KeyX', key: 'x'});
        }
        assert.equal((await second.Evaluate('KvorPage.state()')).eventsHandedOver, 0, how);

        // The first goes on, its copy its own; closed, it leaves the copy to the second.
        await TypeKeys(first, ' da');
        await WaitForCopy(first, more);
        await first.Close();
        await second.WaitFor('KvorPage.state().started && KvorPage.state().waitingForKey', 20000);
        assert.deepEqual(await second.Evaluate('KvorPage.state().keptCopies'), ['KVOR.SAV'], how);
        assert.deepEqual(await PageFile(second, 'KVOR.SAV'), more, how);
        await second.Close();
      }
    },
  );
});
