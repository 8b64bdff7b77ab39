// Serves the web page's folder on 127.0.0.1 as a static host would: GET and HEAD of the
// folder's files, each with its type, compressed for a browser that takes it: with brotli
// where the build wrote the file so beside it (`NAME.br`, as static hosts take it), else with
// gzip (level 9, kept until the file changes); a file whose name carries its contents' hash
// cached for good, any other revalidated (ETag, Last-Modified, 304). No request, however it
// is spelled or broken off, ends the server or reads a file outside the folder.
// `make web-serve` runs it; the page's tests serve the page with it.
//
//   node web/serve.mjs FOLDER PORT      (PORT 0: a free one)
import {createHash} from 'node:crypto';
import {promises as fs, realpathSync, statSync} from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.map': 'application/json',
  '.svg': 'image/svg+xml',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
  '.DOC': 'text/plain; charset=utf-8',
};
// The rest (PNG) is compressed already.
const kCompressed = new Set([
  '.html',
  '.js',
  '.mjs',
  '.css',
  '.json',
  '.webmanifest',
  '.map',
  '.svg',
  '.wasm',
  '.txt',
  '.DOC',
]);

// A name that carries its contents' hash, `NAME-HASH.EXT`: HASH is 8 to 64 lowercase hex
// digits, or 8 to 64 of the capitals and digits 2-7 of base32 (as esbuild's `[hash]` writes).
// `kvor-256.png` and `keyboard-a.png` are no such names.
const kHashedName = /-(?:[0-9a-f]{8,64}|[A-Z2-7]{8,64})\.[A-Za-z0-9]+$/;
const kForever = 'public, max-age=31536000, immutable';
const kAllowed = 'GET, HEAD';
// Browsers ask for /favicon.ico where a page names no icon; the page's 32-pixel icon answers.
const kFavicon = 'kvor-32.png';

// Whether a file named `name` is cached for good (its name changes with its contents).
export function IsHashedName(name) {
  return kHashedName.test(name);
}

// Whether a file named `name` is of a type that compresses.
export function Compresses(name) {
  return kCompressed.has(path.extname(name));
}

// The file names that a request target asks for, as segments under the folder; or the status
// that refuses it: 400 for a target that is no path or whose escapes do not decode as UTF-8,
// 403 for a segment that would leave the folder or that no file name can be (`.`, `..`, a
// slash, a backslash or NUL, escaped or not). Each segment is decoded once: `%252e` names a
// file `%2e`.
function Segments(target) {
  // The absolute form ("GET http://host/path") that proxies send.
  const absolute = /^https?:\/\/[^/?#]*/i.exec(target);
  let rest = absolute ? target.slice(absolute[0].length) : target;
  if (absolute && !rest.startsWith('/')) rest = '/' + rest;
  if (!rest.startsWith('/')) return {status: 400};
  const segments = [];
  for (const raw of rest.split(/[?#]/, 1)[0].slice(1).split('/')) {
    let segment;
    try {
      segment = decodeURIComponent(raw);
    } catch {
      return {status: 400};
    }
    if (segment === '.' || segment === '..' || /[/\\\0]/.test(segment)) return {status: 403};
    segments.push(segment);
  }
  // A folder's address ("/", "/docs/") names its index.html; empty segments name nothing.
  if (segments.at(-1) === '') segments.push('index.html');
  return {segments: segments.filter((segment) => segment !== '')};
}

// The codings that a request's Accept-Encoding takes: each named with a weight above 0, or
// else `*` so.
function Accepted(header = '') {
  const weights = new Map();
  for (const item of header.split(',')) {
    const [coding, ...parameters] = item.split(';').map((part) => part.trim().toLowerCase());
    const q = parameters.find((parameter) => parameter.startsWith('q='));
    weights.set(coding === 'x-gzip' ? 'gzip' : coding, q === undefined ? 1 : Number(q.slice(2)));
  }
  return (coding) => (weights.get(coding) ?? weights.get('*') ?? 0) > 0;
}

// Whether the browser's copy (If-None-Match, else If-Modified-Since) is the file as it is.
function NotModified(request, etag, mtimeMs) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) {
    return match.split(',').some((tag) => {
      const trimmed = tag.trim();
      return trimmed === '*' || trimmed.replace(/^W\//, '') === etag;
    });
  }
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  return !Number.isNaN(since) && Math.floor(mtimeMs / 1000) * 1000 <= since;
}

// Answers with `status` and its name as plain text, which nothing keeps.
function Refuse(request, response, status, headers = {}) {
  const body = `${status} ${http.STATUS_CODES[status]}\n`;
  response.writeHead(status, {
    'Content-Type': 'text/plain; charset=utf-8',
    'Content-Length': Buffer.byteLength(body),
    'Cache-Control': 'no-store',
    ...headers,
  });
  response.end(request.method === 'HEAD' ? undefined : body);
}

// Serves the files of `folder` on `port` of 127.0.0.1 (0: a free one); gives the server and
// its address. `options.refuse(name)` may name files to answer with 404, as a broken host.
export async function ServeSite(folder, port = 0, options = {}) {
  const root = realpathSync(folder);
  if (!statSync(root).isDirectory()) throw new Error(`${folder} is not a folder`);
  // file -> {mtimeMs, size, body, etag, gzipped, brotli}: the files as last read, while
  // unchanged.
  const kept = new Map();

  // The real path of the file that `segments` name, once symbolic links are followed, and its
  // status; or the status that refuses it (403 for a file that is outside the folder).
  async function Find(segments) {
    let real;
    try {
      real = await fs.realpath(path.join(root, ...segments));
    } catch (error) {
      return {status: error.code === 'EACCES' ? 403 : 404};
    }
    if (!real.startsWith(root + path.sep)) return {status: 403};
    const stat = await fs.stat(real).catch(() => null);
    // Folders, devices and pipes (which a read would wait on) are no files to serve.
    if (!stat?.isFile()) return {status: 404};
    return {real, stat};
  }

  // The file at `real` as it is now (read again when it has changed since it was kept).
  async function Read(real, stat) {
    let entry = kept.get(real);
    if (entry && entry.mtimeMs === stat.mtimeMs && entry.size === stat.size) return entry;
    const handle = await fs.open(real, 'r');
    try {
      const opened = await handle.stat();
      const body = await handle.readFile();
      const hash = createHash('sha256').update(body).digest('base64url').slice(0, 22);
      entry = {
        mtimeMs: opened.mtimeMs,
        size: opened.size,
        body,
        etag: `"${hash}"`,
        gzipped: null,
        brotli: null,
      };
    } finally {
      await handle.close();
    }
    kept.set(real, entry);
    return entry;
  }

  // The brotli copy that the build wrote beside `real` (`NAME.br`), or null: none, or one
  // older than the file, which is not the file as it is now.
  async function Brotli(real, file) {
    const stat = await fs.stat(real + '.br').catch(() => null);
    if (!stat?.isFile() || stat.mtimeMs < file.mtimeMs) return null;
    const copy = file.brotli;
    if (copy && copy.mtimeMs === stat.mtimeMs && copy.size === stat.size) return copy.body;
    const body = await fs.readFile(real + '.br');
    file.brotli = {mtimeMs: stat.mtimeMs, size: stat.size, body};
    return body;
  }

  async function Answer(request, response) {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      Refuse(request, response, 405, {Allow: kAllowed});
      return;
    }
    const named = Segments(request.url);
    if (named.status) {
      Refuse(request, response, named.status);
      return;
    }
    let found = await Find(named.segments);
    if (found.status === 404 && named.segments.join('/') === 'favicon.ico') {
      found = await Find([kFavicon]);
    }
    if (found.status || options.refuse?.(path.basename(found.real))) {
      Refuse(request, response, found.status ?? 404);
      return;
    }
    const file = await Read(found.real, found.stat);
    const extension = path.extname(found.real);
    const compresses = Compresses(found.real);
    const accepts = Accepted(request.headers['accept-encoding']);
    const brotli = compresses && accepts('br') ? await Brotli(found.real, file) : null;
    const encoding = brotli ? 'br' : compresses && accepts('gzip') ? 'gzip' : null;
    // Each compressed copy is another representation of the file, with an ETag of its own.
    const headers = {
      'Cache-Control': IsHashedName(path.basename(found.real)) ? kForever : 'no-cache',
      ETag: encoding ? file.etag.replace(/"$/, `-${encoding}"`) : file.etag,
      'Last-Modified': new Date(file.mtimeMs).toUTCString(),
    };
    if (compresses) headers['Vary'] = 'Accept-Encoding';
    if (NotModified(request, headers['ETag'], file.mtimeMs)) {
      response.writeHead(304, headers).end();
      return;
    }
    let body = file.body;
    if (encoding === 'br') {
      body = brotli;
    } else if (encoding === 'gzip') {
      file.gzipped ??= zlib.gzipSync(file.body, {level: 9});
      body = file.gzipped;
    }
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Type'] = kTypes[extension] ?? 'application/octet-stream';
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  }

  const server = http.createServer((request, response) => {
    Answer(request, response).catch((error) => {
      console.error(`${request.method} ${request.url}: ${error.stack ?? error}`);
      try {
        if (response.headersSent) response.destroy();
        else Refuse(request, response, 500);
      } catch {
        response.destroy();
      }
    });
  });
  // CONNECT would otherwise close the connection without a word.
  server.on('connect', (request, socket) => {
    socket.on('error', () => {});
    socket.end(
      `HTTP/1.1 405 ${http.STATUS_CODES[405]}\r\nAllow: ${kAllowed}\r\n` +
        'Content-Length: 0\r\nConnection: close\r\n\r\n',
    );
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      resolve();
    });
  });
  // A connection the system refuses to take (too many open files) must not end the server.
  server.on('error', (error) => console.error(`The server: ${error.message}`));
  return {server, url: `http://127.0.0.1:${server.address().port}/`};
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port, ...more] = process.argv.slice(2);
  if (
    folder === undefined ||
    port === undefined ||
    more.length > 0 ||
    !/^\d+$/.test(port) ||
    Number(port) > 65535
  ) {
    console.error('Usage: node web/serve.mjs FOLDER PORT  (PORT from 0, a free one, to 65535)');
    process.exit(64);
  }
  try {
    const {url} = await ServeSite(folder, Number(port));
    console.log(`The web page: ${url}  (Ctrl+C ends the server)`);
  } catch (error) {
    const reason =
      error.code === 'EADDRINUSE'
        ? `port ${port} is in use`
        : error.code === 'EACCES'
          ? `port ${port} is not allowed`
          : error.code === 'ENOENT'
            ? `${folder} does not exist`
            : error.message;
    console.error(`Cannot serve ${folder}: ${reason}`);
    process.exit(1);
  }
}
