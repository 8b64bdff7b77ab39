// Serves the web page's folder on 127.0.0.1 as a static host would: each file with its type,
// compressed with gzip (level 9, kept until the file changes) for a browser that takes it.
// `make web-serve` runs it; the page's tests serve the page with it.
//
//   node web/serve.mjs FOLDER PORT
import {readFileSync, statSync} from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const kTypes = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                '.wasm': 'application/wasm', '.png': 'image/png',
                '.DOC': 'text/plain; charset=utf-8'};
// PNG files are compressed already.
const kCompressed = new Set(['.html', '.js', '.wasm', '.DOC']);

// Serves the files of `folder` on `port` of 127.0.0.1 (0: a free one); gives the server and
// its address. `options.refuse(name)` may name files to answer with 404, as a broken host.
export async function ServeSite(folder, port = 0, options = {}) {
  const root = path.resolve(folder);
  const cache = new Map();  // file -> {mtimeMs, gzipped}
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    let body;
    let stat;
    try {
      if (options.refuse?.(path.basename(file))) throw new Error('refused');
      stat = statSync(file);
      body = readFileSync(file);
    } catch (error) {
      response.writeHead(404).end();
      return;
    }
    const extension = path.extname(file);
    const headers = {'Content-Type': kTypes[extension] ?? 'application/octet-stream',
                     'Cache-Control': 'no-store', 'Vary': 'Accept-Encoding'};
    if (kCompressed.has(extension) && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
      let kept = cache.get(file);
      if (!kept || kept.mtimeMs !== stat.mtimeMs) {
        kept = {mtimeMs: stat.mtimeMs, gzipped: zlib.gzipSync(body, {level: 9})};
        cache.set(file, kept);
      }
      body = kept.gzipped;
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {server, url: `http://127.0.0.1:${server.address().port}/`};
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  const {url} = await ServeSite(folder, Number(port));
  console.log(`The web page: ${url}  (Ctrl+C ends the server)`);
}
