// Puts the web page together in the site's folder, once CMake has put the program (kvor.js
// and kvor.wasm, in a folder of its own) and the page's other files (icons, manifest,
// pictures, guide) in place. Every file that a browser keeps for good gets a name that
// changes with its contents (so that a new build is never mixed with an old one):
// - the page's script: the modules of web/src bundled by esbuild into page-HASH.js, with its
//   source map, and with what the page knows of the program: the module that the program's
//   build writes from src/web/page_bridge.h, which the script imports as 'kvor:page-bridge';
// - the program as kvor-HASH.js and kvor-HASH.wasm;
// - index.html naming those where web/index.html names src/page.js, kvor.js and kvor.wasm,
//   with the program's length;
// - sw.js, the service worker (web/service_worker.js), with the list of the site's files and
//   their hashes, and a version that changes with any of them;
// - beside each file that compresses, its brotli copy (NAME.br), which the server sends;
// - the sizes of what is sent, to SIZES_FILE and to standard output.
// Files of earlier builds that the site no longer names are taken away. The web build runs it:
//
//   node web/build.mjs SITE_FOLDER PAGE_BRIDGE_MODULE PROGRAM_FOLDER SIZES_FILE
import {createHash} from 'node:crypto';
import {
  copyFileSync,
  existsSync,
  readFileSync,
  readdirSync,
  renameSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import {Compresses, IsHashedName} from './serve.mjs';

const web = path.dirname(fileURLToPath(import.meta.url));
const entry = path.join(web, 'src', 'page.js');
const kSourceTag = '<script type="module" src="src/page.js"></script>';
const kBridgeImport = 'kvor:page-bridge';
const kProgramLength = 'data-bytes="0"';
// The lines of web/service_worker.js that the build writes.
const kWorkerVersion = "const kVersion = 'unbuilt';";
const kWorkerFiles = 'const kFiles = [];';
// Names of the program's files, and the hash in them: 16 lowercase hex digits.
const kProgramName = /^kvor(-[0-9a-f]{16})?\.(js|wasm)$/;

const Sha256 = (bytes) => createHash('sha256').update(bytes);

// Writes `text` to `file` through a new file that takes its name, so that no server sends it
// half written; leaves a file that holds it already as it is.
function WriteFile(file, text) {
  if (existsSync(file) && readFileSync(file).equals(Buffer.from(text))) return;
  writeFileSync(file + '.new', text);
  renameSync(file + '.new', file);
}

// Replaces `what` in `text`, which must hold it once, by `by`.
function ReplaceOnce(text, what, by, where) {
  if (text.split(what).length !== 2) throw new Error(`${where} should hold ${what} once`);
  return text.replace(what, () => by);
}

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

// Bundles web/src, with the program's module `bridge`, into the site; gives the names
// written (the script, its map).
async function BundleScript(site, bridge) {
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
  return Object.keys(result.metafile.outputs).map((file) => path.basename(file));
}

// Copies the program's file `name` from `program` into the site under a name with its hash;
// gives that name. A file of that name is the same file already.
function CopyProgramFile(program, site, name) {
  const from = path.join(program, name);
  if (!existsSync(from)) throw new Error(`${from} is missing: the program is not built`);
  const bytes = readFileSync(from);
  const hash = Sha256(bytes).digest('hex').slice(0, 16);
  const extension = path.extname(name);
  const hashed = `${path.basename(name, extension)}-${hash}${extension}`;
  if (!existsSync(path.join(site, hashed))) {
    copyFileSync(from, path.join(site, hashed + '.new'));
    renameSync(path.join(site, hashed + '.new'), path.join(site, hashed));
  }
  return {name: hashed, bytes: bytes.length};
}

// The files of the site, by their names relative to it (with `/`), sorted.
function SiteFiles(site, under = '') {
  const files = [];
  for (const item of readdirSync(path.join(site, under), {withFileTypes: true})) {
    const name = under ? `${under}/${item.name}` : item.name;
    if (item.isDirectory()) files.push(...SiteFiles(site, name));
    else if (item.isFile()) files.push(name);
  }
  return files.sort();
}

// Takes away what earlier builds left: bundles and program files of other names, the
// program's unhashed names, brotli copies whose file is gone.
function TakeAwayOld(site, written) {
  for (const name of SiteFiles(site)) {
    const file = name.replace(/\.br$/, '');
    const old =
      /^page(-[A-Z0-9]+)?\.js(\.map)?$/.test(file) || kProgramName.test(file)
        ? !written.includes(file)
        : name.endsWith('.br') && !existsSync(path.join(site, file));
    if (old) rmSync(path.join(site, name));
  }
}

// Writes the brotli copy beside each file of the site that compresses, where it has none
// as new as the file.
function WriteBrotliCopies(site) {
  for (const name of SiteFiles(site)) {
    if (!Compresses(name) || name.endsWith('.map')) continue;
    const file = path.join(site, name);
    const copy = file + '.br';
    if (existsSync(copy) && statSync(copy).mtimeMs >= statSync(file).mtimeMs) continue;
    const bytes = readFileSync(file);
    const compressed = zlib.brotliCompressSync(bytes, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    });
    writeFileSync(copy + '.new', compressed);
    renameSync(copy + '.new', copy);
  }
}

// The service worker's list of files: every file of the site but the worker itself, the
// source maps and the brotli copies, each with its SHA-256 as subresource integrity, which
// the worker checks as it keeps them, and whether its name carries its contents' hash, as
// the server tells (it caches such a file for good). Its version is a hash of the list.
export function ServiceWorkerList(site) {
  const files = SiteFiles(site)
    .filter((name) => name !== 'sw.js' && !/\.(map|br|new)$/.test(name))
    .map((name) => ({
      name,
      integrity: 'sha256-' + Sha256(readFileSync(path.join(site, name))).digest('base64'),
      hashed: IsHashedName(name),
    }));
  const version = Sha256(JSON.stringify(files)).digest('hex').slice(0, 16);
  return {version, files};
}

// Writes sw.js into the site: web/service_worker.js with the site's list of files.
export function WriteServiceWorker(site) {
  const {version, files} = ServiceWorkerList(site);
  let worker = readFileSync(path.join(web, 'service_worker.js'), 'utf8');
  worker = ReplaceOnce(worker, kWorkerVersion, `const kVersion = '${version}';`, 'sw.js');
  const list = files.map((file) => `  ${JSON.stringify(file)},`).join('\n');
  worker = ReplaceOnce(worker, kWorkerFiles, `const kFiles = [\n${list}\n];`, 'sw.js');
  WriteFile(path.join(site, 'sw.js'), worker);
  return version;
}

// The sizes of what the page sends: at the first visit its four files, and the rest, which
// come later. In bytes, as built, with gzip -9 and with brotli.
function Sizes(site, first) {
  const Size = (name) => {
    const bytes = readFileSync(path.join(site, name));
    const brotli = existsSync(path.join(site, name + '.br'))
      ? statSync(path.join(site, name + '.br')).size
      : bytes.length;
    const gzip = Compresses(name) ? zlib.gzipSync(bytes, {level: 9}).length : bytes.length;
    return [bytes.length, gzip, brotli];
  };
  const Sum = (rows) => rows.reduce((sum, row) => sum.map((value, i) => value + row[i]), [0, 0, 0]);
  const figure = (value) => value.toLocaleString('en-GB').replace(/,/g, ' ');
  const width = Math.max(...first.map((name) => name.length), 28);
  const Line = (label, row) =>
    label.padEnd(width) + row.map((value) => figure(value).padStart(10)).join('');
  const firstRows = first.map(Size);
  const rest = SiteFiles(site).filter((name) => !first.includes(name) && !/\.(map|br)$/.test(name));
  const lines = [
    'The web page as make web built it, in bytes: as built, with gzip -9 and with brotli',
    '(the server sends each file the smaller way that the browser takes).',
    '',
    ''.padEnd(width) + ['built', 'gzip -9', 'brotli'].map((h) => h.padStart(10)).join(''),
    ...first.map((name, i) => Line(name, firstRows[i])),
    Line('at the first visit', Sum(firstRows)),
    Line(`the other ${rest.length} files`, Sum(rest.map(Size))),
    '',
    'The other files come later: the service worker and the manifest, which the browser asks',
    "for once the program runs; the icons; the help's pictures and the guide, when asked for.",
    'The service worker keeps them all for offline use.',
  ];
  return lines.join('\n') + '\n';
}

async function Build(site, bridge, program, sizesFile) {
  if (!existsSync(bridge)) {
    throw new Error(`${bridge}, the program's module ${kBridgeImport}, is not there`);
  }
  const bundle = await BundleScript(site, bridge);
  const script = bundle.find((name) => name.endsWith('.js'));
  const programScript = CopyProgramFile(program, site, 'kvor.js');
  const programCode = CopyProgramFile(program, site, 'kvor.wasm');

  const source = path.join(web, 'index.html');
  let page = readFileSync(source, 'utf8');
  page = ReplaceOnce(page, kSourceTag, `<script type="module" src="${script}"></script>`, source);
  page = ReplaceOnce(page, 'href="kvor.js"', `href="${programScript.name}"`, source);
  page = ReplaceOnce(page, 'href="kvor.wasm"', `href="${programCode.name}"`, source);
  page = ReplaceOnce(page, kProgramLength, `data-bytes="${programCode.bytes}"`, source);
  WriteFile(path.join(site, 'index.html'), page);

  TakeAwayOld(site, [...bundle, programScript.name, programCode.name]);
  const version = WriteServiceWorker(site);
  WriteBrotliCopies(site);
  const sizes = Sizes(site, ['index.html', script, programScript.name, programCode.name]);
  WriteFile(sizesFile, sizes);
  return {script, version, sizes};
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [site, bridge, program, sizesFile, ...more] = process.argv.slice(2);
  if (!sizesFile || more.length > 0) {
    console.error(
      'Usage: node web/build.mjs SITE_FOLDER PAGE_BRIDGE_MODULE PROGRAM_FOLDER SIZES_FILE',
    );
    process.exit(2);
  }
  try {
    const [siteFolder, bridgeModule, programFolder, sizes] = [site, bridge, program, sizesFile].map(
      (name) => path.resolve(name),
    );
    const built = await Build(siteFolder, bridgeModule, programFolder, sizes);
    console.log(`The page's script: ${built.script}; the site's version: ${built.version}`);
    process.stdout.write(built.sizes);
  } catch (error) {
    console.error(`web/build.mjs: ${error.message}`);
    process.exit(1);
  }
}
