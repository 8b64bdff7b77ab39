// The page while it loads: served compressed, as a static host would, it shows the bytes
// received; a load that fails says so in plain words and offers to try again, which then
// loads; the favicon and the help panel's guide are there.
import assert from 'node:assert/strict';
import {statSync} from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {describe, test} from 'node:test';

import {OpenProgram, SetUpPageTests, site} from './page_fixture.mjs';
import {ServeSite} from './site.mjs';

const context = SetUpPageTests();

function Get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http
      .get(url, {headers}, (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () =>
          resolve({
            status: response.statusCode,
            headers: response.headers,
            body: Buffer.concat(chunks),
          }),
        );
      })
      .on('error', reject);
  });
}

describe('the web page as it loads', () => {
  test("the server compresses what compresses; the page counts the program's bytes", async () => {
    const wasm = statSync(path.join(site, 'kvor.wasm')).size;
    const compressed = await Get(context.served.url + 'kvor.wasm', {'Accept-Encoding': 'gzip, br'});
    assert.equal(compressed.headers['content-encoding'], 'gzip');
    assert.ok(compressed.body.length < wasm / 2, `${compressed.body.length} of ${wasm} bytes`);
    const icon = await Get(context.served.url + 'kvor-32.png', {'Accept-Encoding': 'gzip'});
    assert.equal(icon.headers['content-encoding'], undefined, 'PNG is compressed already');
    assert.equal(icon.headers['content-type'], 'image/png');

    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url, {fresh: true});
    const state = await page.Evaluate('KvorPage.state()');
    assert.equal(state.bytesLoaded, wasm, 'every byte of the program counted, uncompressed');
    assert.equal(await page.Evaluate('document.getElementById("loading").hidden'), true);
    assert.deepEqual(
      await page.Evaluate(
        'Array.from(document.querySelectorAll("link[rel=icon]")).map((l) => l.sizes.value)',
      ),
      ['16x16', '32x32', '256x256'],
    );
    // The help panel's pictures and the guide it leads to, which the banner calls KVOR4.DOC.
    await page.Evaluate('document.getElementById("show-help").click()');
    await page.WaitFor(`Array.from(document.querySelectorAll('#help img'))
                          .every((img) => img.complete && img.naturalWidth > 0)`);
    for (const name of ['guide.html', 'KVOR4.DOC']) {
      const guide = await Get(context.served.url + name);
      assert.equal(guide.status, 200, name);
      assert.match(guide.body.toString(), /Layout A, (&quot;|")Audio\/Visual Keyboard\./, name);
    }
    await page.Close();
  });

  test('a load that fails says why and tries again', async () => {
    let refusing = true;
    const broken = await ServeSite(site, 0, {refuse: (name) => refusing && name === 'kvor.wasm'});
    try {
      const page = await context.browser.NewPage();
      await page.Navigate(broken.url);
      await page.WaitFor('!document.getElementById("retry").hidden');
      assert.equal(
        await page.Evaluate('document.getElementById("loading-text").textContent'),
        'The program could not be loaded: the server answered 404 (Not Found). ' +
          'Check the connection, then try again.',
      );
      assert.equal(await page.Evaluate('document.activeElement.id'), 'retry');
      refusing = false;
      const loaded = new Promise((resolve) => {
        const off = page.On('Page.loadEventFired', () => {
          off();
          resolve();
        });
      });
      await page.Evaluate('document.getElementById("retry").click()');
      await loaded;
      await page.WaitFor('KvorPage.state().started && KvorPage.state().waitingForKey', 20000);
      await page.Close();
    } finally {
      broken.server.close();
    }
  });
});
