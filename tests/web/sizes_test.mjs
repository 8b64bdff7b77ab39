// The page's sizes that the READMEs quote, rounded, against those that the build wrote to
// sizes.txt beside the site: a figure 10 % or more off the build's is to be written anew.
// The figures are found by their words, so that one quoted in a new way fails as unchecked.
import assert from 'node:assert/strict';
import {existsSync, readFileSync} from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

const kSource = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const kSizes = path.join(
  path.resolve(process.env.KVOR_SITE ?? 'build-web/site'),
  '..',
  'sizes.txt',
);
const kTolerance = 0.1;

// The program's row of sizes.txt: its bytes as built, with gzip -9 and with brotli, the
// last three columns of ten characters each, thousands parted by blanks.
function ProgramSizes() {
  assert.ok(existsSync(kSizes), `no ${kSizes} (make web)`);
  const row = readFileSync(kSizes, 'utf8')
    .split('\n')
    .find((line) => /^kvor-[0-9a-f]+\.wasm /.test(line));
  assert.ok(row, `no row of kvor-HASH.wasm in ${kSizes}`);
  const [built, gzip, brotli] = [row.slice(-30, -20), row.slice(-20, -10), row.slice(-10)].map(
    (column) => Number(column.replace(/ /g, '')),
  );
  return {built, gzip, brotli};
}

// A README's text with its line breaks as blanks: a quoted message may wrap.
function Text(readme) {
  return readFileSync(path.join(kSource, readme), 'utf8').replace(/\s+/g, ' ');
}

function AssertNear(quoted, bytes, where) {
  const off = Math.abs(quoted * 1000 - bytes) / bytes;
  assert.ok(
    off < kTolerance,
    `${where}: ${quoted} KB, where the build's is ${Math.round(bytes / 1000)} KB ` +
      `(${kSizes}): ${Math.round(off * 100)} % off`,
  );
}

test("the READMEs' sizes of the program are the build's, rounded", () => {
  const sizes = ProgramSizes();
  const quoted = {
    // The loading bar's words, whose whole is the program as built, and their share, as
    // the page rounds it.
    loading: /"Loading the program: (\d+) KB of (\d+) KB \((\d+) %\)…"/g,
    program: /`kvor\.wasm` is [^:]*: some (\d+) KB, (\d+) KB with brotli\./g,
  };
  const found = {loading: 0, program: 0};
  for (const readme of ['README.md', 'web/README.md']) {
    const text = Text(readme);
    for (const [, come, whole, share] of text.matchAll(quoted.loading)) {
      ++found.loading;
      AssertNear(Number(whole), sizes.built, `${readme}, the loading bar's whole`);
      assert.equal(Number(share), Math.floor((100 * Number(come)) / Number(whole)), readme);
    }
    for (const [, built, brotli] of text.matchAll(quoted.program)) {
      ++found.program;
      AssertNear(Number(built), sizes.built, `${readme}, kvor.wasm as built`);
      AssertNear(Number(brotli), sizes.brotli, `${readme}, kvor.wasm with brotli`);
    }
  }
  assert.equal(found.loading, 2, 'the loading bar quoted in both READMEs');
  assert.equal(found.program, 1, "the program's size quoted in web/README.md");
});
