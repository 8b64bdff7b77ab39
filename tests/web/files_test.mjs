// Ordinary files in the page: a UTF-8 text uploaded (and dropped) is converted by the
// converter's own code into a KVOR text under a name that F8 can type, and retrieved; one
// that does not convert is refused with its problems listed; a KVOR text is downloaded as it
// is and as UTF-8 text, byte for byte what kvor-convert writes, and one whose bytes name no
// glyph not as UTF-8 text, its first hundred problems listed and the rest counted; the page
// asks the browser to keep its storage.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {writeFileSync} from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {TypeKeys} from './browser.mjs';
import {
  AssertSameScreen,
  Download,
  Folder,
  HeadlessScreen,
  OpenProgram,
  PageScreen,
  SetUpPageTests,
  ShowFiles,
  Upload,
  program,
} from './page_fixture.mjs';

const context = SetUpPageTests();
const converter = path.resolve(
  process.env.KVOR_CONVERT ?? path.join(path.dirname(program), '../../tools/convert/kvor-convert'),
);

// A letter of two lines, the second longer than a line of the text holds.
const kLetter =
  'Дорогой друг!\n' + 'Пишу тебе из Москвы, где сейчас идёт снег и очень холодно, но весело.\n';

function Convert(args, input) {
  const run = spawnSync(converter, args, {input});
  assert.equal(run.status, 0, `kvor-convert ${args}: ${run.stderr}`);
  return run.stdout;
}

const Problems = (page) =>
  page.Evaluate(
    'Array.from(document.querySelectorAll("#files-problems li")).map((li) => li.textContent)',
  );

describe('ordinary files in the web page', () => {
  test('a UTF-8 text is converted under a name F8 types, retrieved, and downloaded both ways', async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    assert.equal((await page.Evaluate('KvorPage.state()')).persistAsked, false);
    const folder = Folder('letter');
    const letter = path.join(folder, 'письмо.txt');
    writeFileSync(letter, kLetter);
    assert.equal(
      await Upload(page, letter),
      'Uploaded письмо.txt as pismo.txt, converted from UTF-8 text: retrieve it ' +
        'with F8, typing pismo.txt.',
    );
    assert.deepEqual(await Problems(page), [], 'a line wrapped at a blank is no problem');
    assert.equal(
      (await page.Evaluate('KvorPage.state()')).persistAsked,
      true,
      'the browser asked to keep the storage',
    );

    // The KVOR file is the converter's, byte for byte, and F8 retrieves it.
    const kvor = Convert(['--from-utf8', '--wrap', '-'], kLetter);
    assert.deepEqual(await Download(page, 'pismo.txt'), kvor);
    writeFileSync(path.join(folder, 'pismo.txt'), kvor);
    await TypeKeys(page, 'ann{F8}pismo.txt{Enter}');
    AssertSameScreen(
      await PageScreen(page),
      HeadlessScreen(folder, 'ann{F8}pismo.txt{Enter}'),
      'retrieved',
    );

    // As UTF-8 text: what kvor-convert --to-utf8 makes of the file, the letter wrapped.
    const utf8 = await Download(page, 'pismo.utf8.txt', 'button[data-utf8="pismo.txt"]');
    assert.deepEqual(utf8, Convert(['--to-utf8', '-'], kvor));
    assert.equal(
      utf8.toString(),
      'Дорогой друг!\nПишу тебе из Москвы, где сейчас идёт снег и очень\n' +
        'холодно, но весело.\n',
    );
    await page.Close();
  });

  test('a text that does not convert is refused with its problems; files can be dropped', async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    const folder = Folder('refused');
    const latin = path.join(folder, 'Hello world.txt');
    writeFileSync(latin, 'Да\nHi\n');
    assert.equal(
      await Upload(page, latin),
      'Not uploaded: Hello world.txt is not a KVOR text file, and as UTF-8 text it ' +
        'does not convert into one:',
    );
    assert.deepEqual(await Problems(page), [
      'Line 2, column 1: no glyph for U+0048 "H"',
      'Line 2, column 2: no glyph for U+0069 "i"',
    ]);
    await ShowFiles(page);
    assert.equal(await page.Evaluate('document.querySelectorAll("button[data-file]").length'), 0);

    // A file dragged onto the screen and dropped goes the same way; the name needs no change.
    const tree = path.join(folder, 'tree.txt');
    writeFileSync(tree, 'Ёлка\n');
    const data = {items: [], files: [tree], dragOperationsMask: 1};
    for (const type of ['dragEnter', 'dragOver', 'drop']) {
      await page.Send('Input.dispatchDragEvent', {type, x: 200, y: 200, data});
    }
    await page.WaitFor(
      'document.getElementById("files-message").textContent.startsWith("Uploaded")',
    );
    assert.equal(
      await page.Evaluate('document.getElementById("files-message").textContent'),
      'Uploaded tree.txt, converted from UTF-8 text: retrieve it with F8, typing ' + 'tree.txt.',
    );
    assert.deepEqual(await Download(page, 'tree.txt'), Convert(['--from-utf8', '-'], 'Ёлка\n'));

    // A KVOR text with bytes that name no glyph is taken as it is, but does not download as
    // UTF-8 text: the first hundred bytes listed, then their number.
    const bad = path.join(folder, 'bad.txt');
    const badLine = Buffer.concat([Buffer.alloc(50, 200), Buffer.from('\r\n')]);
    writeFileSync(bad, Buffer.concat([Buffer.from('cyrillic\r\n'), badLine, badLine, badLine]));
    assert.equal(await Upload(page, bad), 'Uploaded bad.txt: retrieve it with F8, typing bad.txt.');
    await ShowFiles(page);
    await page.Evaluate('document.querySelector(\'button[data-utf8="bad.txt"]\').click()');
    assert.equal(
      await page.Evaluate('document.getElementById("files-message").textContent'),
      'bad.txt does not convert to UTF-8 text:',
    );
    const problems = await Problems(page);
    const kNoGlyph = 'byte 200 names no glyph (glyphs are bytes 33 to 140)';
    assert.equal(problems.length, 101);
    assert.deepEqual(problems.slice(0, 1), [`Line 2, column 1: ${kNoGlyph}`]);
    assert.deepEqual(problems.slice(99), [
      `Line 3, column 50: ${kNoGlyph}`,
      '50 more problems (150 in all)',
    ]);
    await page.Close();
  });
});
