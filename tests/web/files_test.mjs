// Ordinary files in the page: a UTF-8 text uploaded (and dropped) is converted by the
// converter's own code into a KVOR text under a name that F8 can type, and retrieved; one
// that does not convert is refused with its problems listed; a KVOR text is downloaded as it
// is and as UTF-8 text, byte for byte what kvor-convert writes, and one whose bytes name no
// glyph not as UTF-8 text, its first hundred problems listed and the rest counted; the page
// asks the browser to keep its storage.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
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
import {RunHeadless} from './site.mjs';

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
        'with F8, typing pismo.txt. F8 reads it so:',
    );
    assert.deepEqual(await Problems(page), ['1 line wrapped at 49 characters']);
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

  test(
    'an upload is read as F8 reads a file: what is no text said once, a long or mixed ' +
      'text read by the rule with its notices; files can be dropped',
    async () => {
      const page = await context.browser.NewPage();
      await OpenProgram(page, context.served.url, {fresh: true});
      const folder = Folder('read');
      const kPng = Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        Buffer.alloc(200, 0xc8),
      ]);
      const cases = [
        // the file, its bytes, the name it is kept under, and F8's notices
        ['picture.png', kPng, null, []],
        [
          'Hello world.txt',
          'Да\nHi\n',
          'hello_world.txt',
          ['2 characters without a glyph read as ?'],
        ],
        ['long.txt', 'Да\n'.repeat(400), 'long.txt', ['Only the first 300 lines were read']],
        ['tree.txt', 'Ёлка 🎄\n', 'tree.txt', ['1 character without a glyph read as ?']],
        [
          'quotes.txt',
          '«Ёлка» — да,\tнет…\n',
          'quotes.txt',
          ['1 typographic character replaced', '1 tab read as blanks'],
        ],
      ];
      for (const [index, [given, bytes, kept, notices]] of cases.entries()) {
        const file = path.join(folder, given);
        writeFileSync(file, bytes);
        if (!kept) {
          assert.equal(
            await Upload(page, file),
            `Not uploaded: ${given} is not a text (neither a KVOR text file nor a UTF-8 text).`,
            given,
          );
          assert.deepEqual(await Problems(page), [], `${given}: said once`);
          await ShowFiles(page);
          assert.equal(
            await page.Evaluate(`document.querySelectorAll('button[data-file]').length`),
            0,
          );
          continue;
        }
        const as = kept === given ? given : `${given} as ${kept}`;
        assert.equal(
          await Upload(page, file),
          `Uploaded ${as}, converted from UTF-8 text: retrieve it with F8, typing ${kept}. ` +
            'F8 reads it so:',
          given,
        );
        assert.deepEqual(await Problems(page), notices, given);
        // The KVOR text kept is what F7 saves of the text that F8 reads from the file.
        writeFileSync(path.join(folder, kept), bytes);
        const notes = ' '.repeat(notices.length);
        RunHeadless(program, folder, `ann{F8}${kept}{Enter}${notes}{F7}saved${index}{Enter} `);
        assert.deepEqual(
          await Download(page, kept),
          readFileSync(path.join(folder, `saved${index}`)),
          `${given}: as F8 reads it`,
        );
      }

      // A file dragged onto the screen and dropped goes the same way; the name needs no change.
      const tree = path.join(folder, 'fir.txt');
      writeFileSync(tree, 'Ёлка\n');
      const data = {items: [], files: [tree], dragOperationsMask: 1};
      // The last upload's message stands until the drop's replaces it.
      await page.Evaluate('document.getElementById("files-message").textContent = ""');
      for (const type of ['dragEnter', 'dragOver', 'drop']) {
        await page.Send('Input.dispatchDragEvent', {type, x: 200, y: 200, data});
      }
      await page.WaitFor(
        'document.getElementById("files-message").textContent.startsWith("Uploaded")',
      );
      assert.equal(
        await page.Evaluate('document.getElementById("files-message").textContent'),
        'Uploaded fir.txt, converted from UTF-8 text: retrieve it with F8, typing fir.txt.',
      );
      assert.deepEqual(await Download(page, 'fir.txt'), Convert(['--from-utf8', '-'], 'Ёлка\n'));

      // A KVOR text with bytes that name no glyph is taken as it is, but does not download as
      // UTF-8 text: the first hundred bytes listed, then their number.
      const bad = path.join(folder, 'bad.txt');
      const badLine = Buffer.concat([Buffer.alloc(50, 200), Buffer.from('\r\n')]);
      writeFileSync(bad, Buffer.concat([Buffer.from('cyrillic\r\n'), badLine, badLine, badLine]));
      assert.equal(
        await Upload(page, bad),
        'Uploaded bad.txt: retrieve it with F8, typing bad.txt. F8 reads it so:',
      );
      assert.deepEqual(await Problems(page), [
        '3 lines cut at 49 characters',
        '147 bytes without a glyph read as ?',
      ]);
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
    },
  );
});
