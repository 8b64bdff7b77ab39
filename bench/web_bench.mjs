// The web page in headless Chromium: how long from a key event to the canvas showing the
// program's answer (median and 99th percentile over 1,000 keys typed in the editor), and how
// long a load takes from the start of navigation to the first frame, which shows the
// start-up dialogue's first lines: on the machine's own connection, and on a slow network
// (Chromium's "Fast 3G": 562.5 ms of latency, 1.44 Mbit/s down, 675 kbit/s up; "Slow 3G":
// 2 s, 400 kbit/s both ways) at a first visit (a new profile, nothing kept) and at a later
// one (the page from its service worker's cache); and printing: from F6 on a full text of 300 lines of 49
// characters (five sheets) to its sheets shown as PNG pages, and the PDF of the five sheets,
// made and sized. Figures go to bench/README.md, not into tests.
//
// node bench/web_bench.mjs [SITE_FOLDER] [PROGRAM]   (default build-web/site and
// build/src/main/kvor, which saves the text that the page prints; make web, make build)
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';

import {Browser, TypeKeys} from '../tests/web/browser.mjs';
import {RunHeadless, ServeSite} from '../tests/web/site.mjs';

const site = path.resolve(process.argv[2] ?? 'build-web/site');
const program = path.resolve(process.argv[3] ?? 'build/src/main/kvor');
const kPrints = 5;
const kLoads = 20;
const kKeys = 1000;
// Chromium's DevTools presets "Fast 3G" and "Slow 3G" (throughputs in bytes a second).
const kNetworks = [
  {
    name: 'Fast 3G',
    loads: 8,
    conditions: {
      offline: false,
      latency: 562.5,
      downloadThroughput: 180000,
      uploadThroughput: 84375,
    },
  },
  {
    name: 'Slow 3G',
    loads: 3,
    conditions: {offline: false, latency: 2000, downloadThroughput: 50000, uploadThroughput: 50000},
  },
];

function Percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.round(p * (sorted.length - 1)))];
}

function Summary(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return (
    `median ${Percentile(sorted, 0.5).toFixed(2)} ms, 99% ${Percentile(sorted, 0.99).toFixed(2)}` +
    ` ms, max ${sorted[sorted.length - 1].toFixed(2)} ms (${sorted.length} samples)`
  );
}

// Loads the page in `page` (with `conditions` of the network, if any); gives the time from
// the start of navigation to the first frame.
async function FirstFrameMs(page, url, conditions) {
  if (conditions) {
    await page.Send('Network.enable');
    await page.Send('Network.emulateNetworkConditions', conditions);
  }
  await page.Navigate(url);
  await page.WaitFor('KvorPage.state().started', 60000);
  return page.Evaluate('KvorPage.state().firstFrameMs');
}

const served = await ServeSite(site);
const browser = await Browser.Launch();
try {
  // Each load in a new page of a profile of its own, so that nothing is kept between them.
  const loads = [];
  for (let i = 0; i < kLoads; ++i) {
    const context = await browser.NewContext();
    const page = await browser.NewPage({context});
    loads.push(await FirstFrameMs(page, served.url));
    await browser.CloseContext(context);
  }
  console.log(`load to the first dialogue frame: ${Summary(loads)}`);

  // On a slow network: a first visit in a new profile; once the service worker keeps the
  // page, a later visit in a new page of the same profile.
  for (const {name, loads: count, conditions} of kNetworks) {
    const first = [];
    const later = [];
    for (let i = 0; i < count; ++i) {
      const context = await browser.NewContext();
      const page = await browser.NewPage({context});
      first.push(await FirstFrameMs(page, served.url, conditions));
      // (A page of a build before the service worker has none to wait for.)
      await page.WaitFor('KvorPage.state().offline?.ready ?? true', 120000);
      await page.Close();
      const again = await browser.NewPage({context});
      later.push(await FirstFrameMs(again, served.url, conditions));
      if (!(await again.Evaluate('KvorPage.state().offline?.controlled'))) {
        console.log('(the later visit did not come from a service worker)');
      }
      await browser.CloseContext(context);
    }
    console.log(`${name}, first visit to the first frame: ${Summary(first)}`);
    console.log(`${name}, later visit to the first frame: ${Summary(later)}`);
  }

  // In the editor (a new configuration: layout A, 16 lines, not saved), letters typed over
  // one line and Home back to its start, so that no key is refused with a signal.
  const page = await browser.NewPage();
  await page.Send('Emulation.setDeviceMetricsOverride', {
    width: 1280,
    height: 1024,
    deviceScaleFactor: 1,
    mobile: false,
  });
  await page.Navigate(served.url);
  await page.WaitFor('KvorPage.state().started && KvorPage.state().waitingForKey', 20000);
  await TypeKeys(page, 'ann');
  const before = await page.Evaluate('KvorPage.latencies().length');
  const keys = [];
  for (let i = 0; i < kKeys; ++i) keys.push(i % 41 === 40 ? '{Home}' : 'abcdefghij'[i % 10]);
  await TypeKeys(page, keys.join(''));
  const latencies = (await page.Evaluate('KvorPage.latencies()')).slice(before);
  if (latencies.length !== kKeys) {
    console.log(`(only ${latencies.length} of the ${kKeys} keys had their answer drawn)`);
  }
  console.log(`key event to canvas updated: ${Summary(latencies)}`);
  await page.Send('Page.close');
  await PrintBench();

  // The full text saved by the headless program, retrieved in the page with F8 and printed
  // kPrints times: each F6 timed from its key event to "Printout ready", its five sheets
  // drawn and made PNG pages; then the PDF of the five sheets, made as Download PDF makes it.
  async function PrintBench() {
    const folder = mkdtempSync(path.join(tmpdir(), 'kvor-web-bench-'));
    writeFileSync(path.join(folder, 'kvor.cfg'), '\r\nA\r\n16\r\n');
    const words = 'Shirokaya elektrifikaciya yuzhnyh guberniy dast moshchnyy';
    let keys = '';
    for (let n = 0; n < 300; ++n) keys += words.substr(n % 8, 49) + (n < 299 ? '{Enter}' : '');
    RunHeadless(program, folder, keys + '{F7}full.txt{Enter}x{Esc}q');
    const text = readFileSync(path.join(folder, 'full.txt'));
    rmSync(folder, {recursive: true});
    // The earlier visit's text is kept in the browser's storage (its folder, and the copy
    // taken as the page closed), whose notice would take a key: a fresh folder.
    const printing = await browser.NewPage();
    await printing.Send('Storage.clearDataForOrigin', {
      origin: new URL(served.url).origin,
      storageTypes: 'indexeddb,local_storage',
    });
    await printing.Navigate(served.url);
    await printing.WaitFor('KvorPage.state().started && KvorPage.state().waitingForKey', 20000);
    await printing.Evaluate(`Module.FS.writeFile('/kvor/full.txt',
                             Uint8Array.from(atob('${text.toString('base64')}'), (c) => c.charCodeAt(0)))`);
    await TypeKeys(printing, 'ann{F8}full.txt{Enter}');
    const sheets = [];
    for (let k = 1; k <= kPrints; ++k) {
      await printing.Evaluate(`window.printedAt = null;
        new MutationObserver((changes, observer) => {
          if (!document.getElementById('printout-status').textContent.startsWith('Printout ready')) return;
          window.printedAt = performance.now();
          observer.disconnect();
        }).observe(document.getElementById('printout-status'), {childList: true, characterData: true, subtree: true});
        window.pressedAt = null;
        addEventListener('keydown', (event) => { window.pressedAt = event.timeStamp; }, {once: true, capture: true});`);
      await TypeKeys(printing, '{F6}');
      await printing.WaitFor('window.printedAt !== null', 120000);
      sheets.push(await printing.Evaluate('(window.printedAt - window.pressedAt) / 5'));
    }
    console.log(`F6 to the five sheets shown, a sheet: ${Summary(sheets)}`);
    const sizes = await printing.Evaluate(`Promise.all([...document.querySelectorAll('#sheets img')]
      .map((image) => fetch(image.src).then((answer) => answer.blob()).then((png) => png.size)))`);
    console.log(`the five sheets as PNG pages: ${sizes.reduce((a, b) => a + b, 0)} bytes`);
    // The printer's file holds the kPrints printouts; the first five sheets are the first's,
    // made a PDF as Download PDF makes it.
    const pdf = await printing.Evaluate(`(async () => {
      const stream = Module.FS.readFile('/kvor/LPT1.PRN');
      const times = [];
      let size = 0;
      for (let k = 0; k < ${kPrints}; ++k) {
        const start = performance.now();
        size = (await KvorPage.printoutPdf(stream, 0, 5)).length;
        times.push(performance.now() - start);
      }
      return {times, size};
    })()`);
    console.log(`the PDF of the five sheets: ${Summary(pdf.times)}, ${pdf.size} bytes`);
    await printing.Send('Page.close');
  }
} finally {
  await browser.Close();
  served.server.close();
}
