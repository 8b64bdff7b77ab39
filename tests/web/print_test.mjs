// Printing in the page: after F6 and F9 the print view shows the sheets that the printout
// went on; its PNG pages (the browser's own encoding) are the desktop emulator's
// (kvor-render's) pages of the same stream, pixel for pixel at the same resolution; its PDF,
// packed by the browser, shows as the desktop's does, pixel for pixel; the printer stream is the headless program's, byte for byte; the browser prints one
// sheet a page on Letter and on A4; the printer's file shows its pages after a reload.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, readFileSync, writeFileSync} from 'node:fs';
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
  Reload,
  SetUpPageTests,
  program,
} from './page_fixture.mjs';
import {ReadPng} from './site.mjs';

const context = SetUpPageTests();
const renderer = path.resolve(
  process.env.KVOR_RENDER ?? path.join(path.dirname(program), '../../tools/render/kvor-render'),
);

function Run(command, args, cwd) {
  const run = spawnSync(command, args, {cwd, encoding: 'utf8'});
  assert.equal(run.status, 0, `${command} ${args.join(' ')}: ${run.stderr}`);
  return run.stdout;
}

// The page count and the size of the first page in points, as poppler's pdfinfo says them.
function PdfInfo(file) {
  const info = Run('pdfinfo', [file]);
  const size = info.match(/Page size:\s+([\d.]+) x ([\d.]+) pts/);
  return {
    pages: Number(info.match(/Pages:\s+(\d+)/)[1]),
    width: Number(size[1]),
    height: Number(size[2]),
  };
}

// The pixels of a page that hold any ink, and their bounds.
function Ink(picture) {
  const inked = new Uint8Array(picture.width * picture.height);
  let top = -1,
    bottom = -1,
    left = picture.width,
    right = -1;
  for (let i = 0; i < inked.length; ++i) {
    if (picture.rgb[i * 3] === 255) continue;
    inked[i] = 1;
    const x = i % picture.width,
      y = Math.floor(i / picture.width);
    if (top < 0) top = y;
    bottom = y;
    left = Math.min(left, x);
    right = Math.max(right, x);
  }
  return {inked, top, bottom, left, right};
}

async function WaitForPrintout(page, printouts) {
  await page.WaitFor(
    `KvorPage.state().printouts === ${printouts} &&
                      KvorPage.state().printout.rendered === KvorPage.state().printout.count`,
    60000,
  );
  return (await page.Evaluate('KvorPage.state()')).printout;
}

// The print view's PNG pages, downloaded as BASE-1.png, ..., and the sheets of `reference`
// (kvor-render's PNG pages of the same stream) from `first` on: equal, pixel for pixel.
async function AssertSheetsAreTheRenderers(page, count, reference, first, what, base = 'printout') {
  for (let k = 1; k <= count; ++k) {
    const bytes = await Download(
      page,
      `${base}-${k}.png`,
      `#sheets figure:nth-child(${k}) .sheet-png`,
    );
    const folder = Folder('sheet');
    writeFileSync(path.join(folder, 'sheet.png'), bytes);
    const sheet = ReadPng(path.join(folder, 'sheet.png'));
    assert.deepEqual([sheet.width, sheet.height], [2040, 2640], `${what}, sheet ${k}: size`);
    AssertSameScreen(sheet, ReadPng(`${reference}-${first + k}.png`), `${what}, sheet ${k}`);
  }
}

function ChoosePaper(page, paper) {
  return page.Evaluate(`document.getElementById('paper').value = '${paper}';
                        document.getElementById('paper').dispatchEvent(new Event('change'))`);
}

// The PDF of the page as the browser prints it, with the paper that the print view asks for.
async function PrintedPdf(page, file) {
  const {data} = await page.Send('Page.printToPDF', {
    preferCSSPageSize: true,
    printBackground: true,
  });
  writeFileSync(file, Buffer.from(data, 'base64'));
  return PdfInfo(file);
}

describe('printing in the web page', () => {
  // Layout A, 32 lines; a text one line longer than a page holds with its skip, so that F6
  // prints two sheets and F9's chart goes on on the second.
  let kText = 'ayyPrivet, mir!';
  for (let n = 2; n <= 62; ++n) kText += `{Enter}${n}`;

  test("F6 and F9 show their sheets: the desktop's pages, printed one a page", async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    await ChoosePaper(page, 'letter');
    await TypeKeys(page, kText + '{F6}');
    const printed = await WaitForPrintout(page, 1);
    assert.deepEqual(printed, {first: 0, count: 2, total: 2, rendered: 2});
    assert.equal(
      await page.Evaluate('document.getElementById("printout").hidden'),
      false,
      'the print view opens',
    );
    assert.match(
      await page.Evaluate('document.getElementById("printout-status").textContent'),
      /^Printout ready: 2 pages\.$/,
    );
    assert.equal(
      await page.Evaluate('document.activeElement.id'),
      'stage',
      'the keyboard stays with the editor',
    );

    // The screen is the headless program's after the same keys, and so is the stream.
    const folder = Folder('text');
    AssertSameScreen(await PageScreen(page), HeadlessScreen(folder, kText + '{F6}'), 'after F6');
    const stream = path.join(folder, 'LPT1.PRN');
    assert.deepEqual(await Download(page, 'LPT1.PRN'), readFileSync(stream));
    Run(renderer, ['LPT1.PRN', 'desktop.png'], folder);
    await AssertSheetsAreTheRenderers(page, 2, path.join(folder, 'desktop'), 0, 'F6');

    // The page's PDF: the two sheets, drawn as the desktop's PDF draws them (the same
    // writer, the pages packed by the browser instead of zlib).
    const pdf = path.join(folder, 'printout.pdf');
    writeFileSync(pdf, await Download(page, 'printout.pdf', '#printout-pdf'));
    assert.deepEqual(PdfInfo(pdf), {pages: 2, width: 612, height: 792});
    Run(renderer, ['LPT1.PRN', 'desktop.pdf'], folder);
    for (const file of [pdf, path.join(folder, 'desktop.pdf')]) {
      assert.ok(readFileSync(file).includes('/FlateDecode'), `${file}: packed`);
    }
    Run('pdftoppm', ['-r', '240', '-png', 'printout.pdf', 'page'], folder);
    Run('pdftoppm', ['-r', '240', '-png', 'desktop.pdf', 'desktop-pdf'], folder);
    for (const k of [1, 2]) {
      AssertSameScreen(
        ReadPng(path.join(folder, `page-${k}.png`)),
        ReadPng(path.join(folder, `desktop-pdf-${k}.png`)),
        `the PDF's sheet ${k}`,
      );
    }

    // Printed by the browser: one sheet a page, on Letter at its own size, on A4 fitted.
    const letter = await PrintedPdf(page, path.join(folder, 'letter.pdf'));
    assert.deepEqual(letter, {pages: 2, width: 612, height: 792});
    Run('pdftoppm', ['-r', '240', '-png', '-f', '1', '-l', '1', 'letter.pdf', 'letter'], folder);
    const onLetter = Ink(ReadPng(path.join(folder, 'letter-1.png')));
    const sheet = Ink(ReadPng(path.join(folder, 'desktop-1.png')));
    for (const edge of ['top', 'bottom', 'left', 'right']) {
      assert.ok(
        Math.abs(onLetter[edge] - sheet[edge]) <= 3,
        `on Letter the ink's ${edge} is the sheet's: ${onLetter[edge]}, ${sheet[edge]}`,
      );
    }
    await ChoosePaper(page, 'a4');
    const a4 = await PrintedPdf(page, path.join(folder, 'a4.pdf'));
    assert.equal(a4.pages, 2);
    assert.deepEqual([Math.round(a4.width), Math.round(a4.height)], [595, 842]);

    // F9: the chart goes on on the second sheet, under the text's last two lines.
    await TypeKeys(page, '{F9}');
    assert.deepEqual(await WaitForPrintout(page, 2), {first: 1, count: 1, total: 1, rendered: 1});
    const both = Folder('chart');
    HeadlessScreen(both, kText + '{F6}{F9}');
    assert.deepEqual(await Download(page, 'LPT1.PRN'), readFileSync(path.join(both, 'LPT1.PRN')));
    Run(renderer, ['LPT1.PRN', 'desktop.png'], both);
    assert.ok(!existsSync(path.join(both, 'desktop-3.png')));
    await AssertSheetsAreTheRenderers(page, 1, path.join(both, 'desktop'), 1, 'F9');
    assert.equal(
      await page.Evaluate('localStorage.getItem("kvor-paper")'),
      'a4',
      'the paper chosen is kept',
    );

    // The next visit: the printer's file in the files panel shows all its sheets.
    await Reload(page);
    await page.Evaluate(`document.getElementById('show-files').click();
                         document.querySelector('button[data-pages="LPT1.PRN"]').click()`);
    assert.deepEqual(await WaitForPrintout(page, 1), {first: 0, count: 2, total: 2, rendered: 2});
    await AssertSheetsAreTheRenderers(page, 2, path.join(both, 'desktop'), 0, 'the file', 'LPT1');
    await page.Close();
  });

  // The page makes every printout's pages in its print view, and takes the printer's file for
  // a stream: ?printer=FILE.pdf finds the printer not ready, as the desktop program does where
  // the PDF cannot be written, and writes nothing.
  test('?printer=FILE.pdf finds the printer not ready', async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, `${context.served.url}?printer=out.pdf`, {fresh: true});
    await TypeKeys(page, 'ayyPrivet{F6}');
    const folder = Folder('printer');
    mkdirSync(path.join(folder, 'out.pdf'));
    AssertSameScreen(
      await PageScreen(page),
      HeadlessScreen(folder, 'ayyPrivet{F6}', ['--printer=out.pdf']),
      'not ready',
    );
    assert.equal((await page.Evaluate('KvorPage.state()')).printouts, 0);
    assert.deepEqual(
      await page.Evaluate("Module.FS.readdir('/kvor').filter((n) => /pdf/i.test(n))"),
      [],
    );
    await page.Close();
  });
});
