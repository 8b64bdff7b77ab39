// The page offline: after one visit its service worker keeps every file, so that with the
// server gone and the network off a reload runs the program, which types, saves, retrieves
// and prints as the headless program does, and shows its help; a new version served is found
// while the old one runs, said in a word with a Reload button, and is the next load.
import assert from 'node:assert/strict';
import {cpSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {WriteServiceWorker} from '../../web/build.mjs';
import {TypeKeys} from './browser.mjs';
import {
  AssertSameScreen,
  Folder,
  HeadlessScreen,
  OpenProgram,
  PageScreen,
  SetUpPageTests,
  site,
} from './page_fixture.mjs';
import {ServeSite} from './site.mjs';

const context = SetUpPageTests();
const kDialogue = 'ayy';
const kReady = 'KvorPage.state().started && KvorPage.state().waitingForKey';

// A copy of the site served on a port (an origin) of its own, which the test may change or
// take down.
async function ServeCopy(name) {
  const copy = path.join(Folder(name), 'site');
  cpSync(site, copy, {recursive: true});
  return {copy, ...(await ServeSite(copy))};
}

function StopServing(served) {
  served.server.closeAllConnections();
  return new Promise((resolve) => served.server.close(resolve));
}

// Loads the page again as F5 does, through its service worker.
async function ReloadFromWorker(page) {
  await page.Evaluate('KvorPage.whenStored()');
  await page.Navigate(null, {reload: true, ignoreCache: false});
  await page.WaitFor(kReady, 20000);
}

describe('the web page offline', () => {
  test('after one visit, a reload with no server runs, saves, retrieves and prints', async () => {
    const served = await ServeCopy('offline');
    const page = await context.browser.NewPage();
    await OpenProgram(page, served.url, {fresh: true});
    await page.WaitFor('KvorPage.state().offline.ready', 20000);
    await StopServing(served);
    await page.Send('Network.enable');
    await page.Send('Network.emulateNetworkConditions', {
      offline: true,
      latency: 0,
      downloadThroughput: -1,
      uploadThroughput: -1,
    });
    await ReloadFromWorker(page);
    assert.equal(await page.Evaluate('KvorPage.state().offline.controlled'), true);

    // Typed, saved, the text cleared and retrieved again, then printed.
    const kKeys = `${kDialogue}privet, mir!{F7}offline.txt{Enter} {F4}y{F8}offline.txt{Enter}`;
    await TypeKeys(page, kKeys);
    AssertSameScreen(await PageScreen(page), HeadlessScreen(Folder('keys'), kKeys), 'retrieved');
    await TypeKeys(page, '{F6}');
    await page.WaitFor(
      `KvorPage.state().printouts === 1 &&
       KvorPage.state().printout.rendered === KvorPage.state().printout.count`,
      60000,
    );
    assert.equal((await page.Evaluate('KvorPage.state()')).printout.count, 1);

    // The help's pictures, which the page had not asked for, come from the worker's files.
    await page.Evaluate('document.getElementById("show-help").click()');
    await page.WaitFor(`Array.from(document.querySelectorAll('#help img'))
                          .every((img) => img.complete && img.naturalWidth > 0)`);
    await page.Close();
  });

  test('a new version is found as the old one runs, said, and is the next load', async () => {
    const served = await ServeCopy('update');
    try {
      const page = await context.browser.NewPage();
      await OpenProgram(page, served.url, {fresh: true});
      await page.WaitFor('KvorPage.state().offline.ready', 20000);
      // No word at the first visit, whose worker is the first.
      assert.equal(await page.Evaluate('document.getElementById("update").hidden'), true);
      const title = await page.Evaluate('document.title');

      // The next build: a page of another title, and the worker that lists it.
      const index = path.join(served.copy, 'index.html');
      writeFileSync(
        index,
        readFileSync(index, 'utf8').replace(`<title>${title}</title>`, '<title>KVOR 2</title>'),
      );
      WriteServiceWorker(served.copy);

      // The reload is the version kept; meanwhile the new one is found and said.
      await ReloadFromWorker(page);
      assert.equal(await page.Evaluate('document.title'), title);
      await page.WaitFor('KvorPage.state().offline.updateReady', 20000);
      assert.equal(await page.Evaluate('document.getElementById("update").hidden'), false);
      assert.match(
        await page.Evaluate('document.getElementById("update").textContent'),
        /^A new version of KVOR is ready: reload the page to use it\.\s+Reload$/,
      );
      // A screen reader hears it.
      await page.WaitFor(`document.getElementById('announcer').textContent ===
                          'A new version of KVOR is ready: reload the page to use it.'`);
      const reloaded = page.NextLoad();
      await page.Evaluate('document.getElementById("update-reload").click()');
      await reloaded;
      await page.WaitFor(kReady, 20000);
      assert.equal(await page.Evaluate('document.title'), 'KVOR 2');
      assert.equal(await page.Evaluate('KvorPage.state().offline.controlled'), true);
      assert.equal(await page.Evaluate('document.getElementById("update").hidden'), true);
      await page.Close();
    } finally {
      await StopServing(served);
    }
  });
});
