// The page while it loads: its program sent compressed under names with its hash, fetched
// once while the page's script loads, its bytes counted in a bar with their share; a load
// that fails says so in plain words and offers to try again, which then loads; the favicon,
// the help's pictures once it is shown, and the guide; the program's limits in the page's
// words; the page installable as a web app (its manifest, its icons, its service worker).
import assert from 'node:assert/strict';
import {statSync} from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {OpenProgram, SetUpPageTests, site} from './page_fixture.mjs';
import {Get, ProgramFiles, ServeSite} from './site.mjs';

const context = SetUpPageTests();

describe('the web page as it loads', () => {
  test('the program is sent compressed under names with its hash, cached for good', async () => {
    const {script, code, bytes} = ProgramFiles(site);
    assert.match(code, /^kvor-[0-9a-f]{16}\.wasm$/);
    assert.match(script, /^kvor-[0-9a-f]{16}\.js$/);
    assert.equal(bytes, statSync(path.join(site, code)).size);
    for (const [accept, encoding] of [
      ['gzip, deflate, br', 'br'],
      ['gzip', 'gzip'],
    ]) {
      const got = await Get(context.served.url + code, {headers: {'Accept-Encoding': accept}});
      assert.equal(got.headers['content-encoding'], encoding, accept);
      assert.equal(got.headers['cache-control'], 'public, max-age=31536000, immutable');
      assert.ok(got.body.length < bytes / 2, `${accept}: ${got.body.length} of ${bytes} bytes`);
    }
    const page = await Get(context.served.url, {headers: {'Accept-Encoding': 'br'}});
    assert.equal(page.headers['cache-control'], 'no-cache');
    assert.equal(page.headers['content-encoding'], 'br');
    const icon = await Get(context.served.url + 'kvor-32.png', {
      headers: {'Accept-Encoding': 'gzip, br'},
    });
    assert.equal(icon.headers['content-encoding'], undefined, 'PNG is compressed already');
    assert.equal(icon.headers['content-type'], 'image/png');
  });

  test("the program's files come once, its bytes counted with their share", async () => {
    const {script, code, bytes} = ProgramFiles(site);
    const page = await context.browser.NewPage();
    // Slow enough that the bar is seen on its way.
    await page.Send('Network.enable');
    await page.Send('Network.emulateNetworkConditions', {
      offline: false,
      latency: 20,
      downloadThroughput: 200000,
      uploadThroughput: 200000,
    });
    await page.Send('Storage.clearDataForOrigin', {
      origin: new URL(context.served.url).origin,
      storageTypes: 'all',
    });
    await page.Send('Network.clearBrowserCache');
    await page.Send('Page.navigate', {url: context.served.url});
    const kWords = /^Loading the program: (\d+) KB of (\d+) KB \((\d+) %\)…$/;
    let seen = null;
    while (!seen) {
      const words = await page.Evaluate(
        `(document.getElementById('loading-text') ?? {}).textContent`,
      );
      const [, received, total, share] = kWords.exec(words ?? '') ?? [];
      if (Number(share) > 0 && Number(share) < 100) seen = {received, total, share};
    }
    assert.equal(Number(seen.total), Math.round(bytes / 1000), JSON.stringify(seen));
    const bar = await page.Evaluate(`({max: document.getElementById('progress').max,
                                       value: document.getElementById('progress').value})`);
    assert.equal(bar.max, bytes);
    assert.ok(bar.value > 0 && bar.value <= bytes, JSON.stringify(bar));
    await page.WaitFor('KvorPage.state().started && KvorPage.state().waitingForKey', 30000);
    await page.Send('Network.emulateNetworkConditions', {
      offline: false,
      latency: 0,
      downloadThroughput: -1,
      uploadThroughput: -1,
    });
    const state = await page.Evaluate('KvorPage.state()');
    assert.equal(state.bytesLoaded, bytes, 'every byte of the program counted, uncompressed');
    assert.equal(await page.Evaluate('document.getElementById("loading").hidden'), true);
    // Fetched while the page's script loaded (preloaded), and each but once.
    const fetched = await page.Evaluate(`performance.getEntriesByType('resource')
        .map((entry) => [new URL(entry.name).pathname.slice(1), entry.initiatorType])`);
    for (const name of [script, code]) {
      assert.deepEqual(
        fetched.filter(([file]) => file === name),
        [[name, 'link']],
        name,
      );
    }
    assert.deepEqual(
      await page.Evaluate(
        'Array.from(document.querySelectorAll("link[rel=icon]")).map((l) => l.sizes.value)',
      ),
      ['16x16', '32x32', '256x256'],
    );
    // The help panel's pictures load when it is shown, and not before; the guide it leads
    // to is there, which the banner calls KVOR4.DOC.
    assert.deepEqual(
      fetched.filter(([file]) => file.startsWith('docs/')),
      [],
      'no picture of the help before it is shown',
    );
    await page.Evaluate('document.getElementById("show-help").click()');
    await page.WaitFor(`Array.from(document.querySelectorAll('#help img'))
                          .every((img) => img.complete && img.naturalWidth > 0)`);
    for (const name of ['guide.html', 'KVOR4.DOC']) {
      const guide = await Get(context.served.url + name);
      assert.equal(guide.status, 200, name);
      assert.match(guide.body.toString(), /Layout A, (&quot;|")Audio\/Visual Keyboard\./, name);
    }
    // The help's and the files panel's words quote the program's limits of a text.
    await page.Evaluate('document.getElementById("show-files").click()');
    const Words = (id) =>
      page.Evaluate(`document.getElementById('${id}').textContent.replace(/\\s+/g, ' ')`);
    assert.match(await Words('help'), /such as one of more than 300 lines\)/);
    assert.match(await Words('files'), /its first 300 lines, wrapped at 49 characters\)/);
    await page.Close();
  });

  test('the page is an installable web app', async () => {
    const page = await context.browser.NewPage();
    await OpenProgram(page, context.served.url);
    const manifest = await page.Send('Page.getAppManifest');
    assert.equal(manifest.url, context.served.url + 'kvor.webmanifest');
    assert.deepEqual(manifest.errors, []);
    const data = JSON.parse(manifest.data);
    assert.equal(data.display, 'standalone');
    assert.equal(data.start_url, './');
    for (const size of [192, 512]) {
      const icon = data.icons.find((entry) => entry.sizes === `${size}x${size}`);
      assert.ok(icon, `an icon of ${size} pixels`);
      const png = await Get(context.served.url + icon.src);
      assert.equal(png.status, 200, icon.src);
      assert.equal(png.body.readUInt32BE(16), size, `${icon.src}: its width`);
    }
    await page.WaitFor('KvorPage.state().offline.ready', 20000);
    assert.deepEqual(await page.Send('Page.getInstallabilityErrors'), {installabilityErrors: []});
    await page.Close();
  });

  test('a load that fails says why and tries again', async () => {
    let refusing = true;
    const {code} = ProgramFiles(site);
    const broken = await ServeSite(site, 0, {refuse: (name) => refusing && name === code});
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
      const loaded = page.NextLoad();
      await page.Evaluate('document.getElementById("retry").click()');
      await loaded;
      await page.WaitFor('KvorPage.state().started && KvorPage.state().waitingForKey', 20000);
      await page.Close();
    } finally {
      broken.server.close();
    }
  });
});
