// Puts the page's script and index.html into the site's folder: the modules of web/src
// bundled by esbuild into one script, page-HASH.js, whose name changes with its contents (so
// that a browser may keep it for good), with its source map; index.html with that name where
// it loads src/page.js. What the page knows of the program is the module that the program's
// build writes from src/web/page_bridge.h, which the script imports as 'kvor:page-bridge'.
// Bundles of earlier builds are taken away. The web build runs it:
//
//   node web/build.mjs SITE_FOLDER PAGE_BRIDGE_MODULE
import {existsSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const web = path.dirname(fileURLToPath(import.meta.url));
const entry = path.join(web, 'src', 'page.js');
const kSourceTag = '<script type="module" src="src/page.js"></script>';
const kBridgeImport = 'kvor:page-bridge';

// Resolves the import of the program's module to the file that the build wrote.
const BridgeModule = (file) => ({
  name: 'page-bridge',
  setup(build) {
    build.onResolve({filter: new RegExp(`^${kBridgeImport}$`)}, () => ({path: file}));
  },
});

// A cycle of imports among esbuild's `inputs`, as the list of its files, else null. The
// modules import one way only: in a cycle one would run before a module it uses, whose
// bindings are not yet there.
function ImportCycle(inputs) {
  const done = new Set();
  const trail = [];
  const Visit = (file) => {
    if (trail.includes(file)) return [...trail.slice(trail.indexOf(file)), file];
    if (done.has(file)) return null;
    trail.push(file);
    for (const imported of inputs[file]?.imports ?? []) {
      const cycle = Visit(imported.path);
      if (cycle) return cycle;
    }
    trail.pop();
    done.add(file);
    return null;
  };
  for (const file of Object.keys(inputs)) {
    const cycle = Visit(file);
    if (cycle) return cycle;
  }
  return null;
}

async function Build(site, bridge) {
  let esbuild;
  try {
    esbuild = await import('esbuild');
  } catch {
    throw new Error('esbuild is not installed: `make web` installs it (npm ci)');
  }
  const result = await esbuild.build({
    entryPoints: [entry],
    bundle: true,
    format: 'esm',
    target: 'es2020',
    minify: true,
    sourcemap: 'linked',
    entryNames: '[name]-[hash]',
    outdir: site,
    metafile: true,
    logLevel: 'warning',
    plugins: [BridgeModule(bridge)],
  });
  const cycle = ImportCycle(result.metafile.inputs);
  if (cycle) throw new Error(`the modules import each other: ${cycle.join(' -> ')}`);
  const written = Object.keys(result.metafile.outputs).map((file) => path.basename(file));
  const script = written.find((name) => name.endsWith('.js'));

  const page = readFileSync(path.join(web, 'index.html'), 'utf8');
  if (page.split(kSourceTag).length !== 2) {
    throw new Error(`web/index.html should load the script once, as ${kSourceTag}`);
  }
  const shown = page.replace(kSourceTag, `<script type="module" src="${script}"></script>`);
  const target = path.join(site, 'index.html');
  writeFileSync(target + '.new', shown);
  renameSync(target + '.new', target);

  for (const name of readdirSync(site)) {
    if (/^page(-[A-Z0-9]+)?\.js(\.map)?$/.test(name) && !written.includes(name)) {
      rmSync(path.join(site, name));
    }
  }
  return script;
}

const [site, bridge] = process.argv.slice(2);
if (!site || !bridge) {
  console.error('Usage: node web/build.mjs SITE_FOLDER PAGE_BRIDGE_MODULE');
  process.exit(2);
}
try {
  if (!existsSync(bridge)) {
    throw new Error(`${bridge}, the program's module ${kBridgeImport}, is not there`);
  }
  console.log(`The page's script: ${await Build(path.resolve(site), path.resolve(bridge))}`);
} catch (error) {
  console.error(`web/build.mjs: ${error.message}`);
  process.exit(1);
}
