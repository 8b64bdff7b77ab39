// The web page in headless Chromium: how long from a key event to the canvas showing the
// program's answer (median and 99th percentile over 1,000 keys typed in the editor), and how
// long a load takes from the start of navigation to the first frame, which shows the
// start-up dialogue's first lines. Figures go to bench/README.md, not into tests.
//
// node bench/web_bench.mjs [SITE_FOLDER]   (default build-web/site; make web builds it)
import path from 'node:path';

import {Browser, TypeKeys} from '../tests/web/browser.mjs';
import {ServeSite} from '../tests/web/site.mjs';

const site = path.resolve(process.argv[2] ?? 'build-web/site');
const kLoads = 20;
const kKeys = 1000;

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

const served = await ServeSite(site);
const browser = await Browser.Launch();
try {
  // Each load in a new page of a new profile's browser; the server forbids caching.
  const loads = [];
  for (let i = 0; i < kLoads; ++i) {
    const page = await browser.NewPage();
    await page.Navigate(served.url);
    await page.WaitFor('KvorPage.state().started', 20000);
    loads.push(await page.Evaluate('KvorPage.state().firstFrameMs'));
    await page.Send('Page.close');
  }
  console.log(`load to the first dialogue frame: ${Summary(loads)}`);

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
} finally {
  await browser.Close();
  served.server.close();
}
