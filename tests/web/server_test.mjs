// The page's server (web/serve.mjs) as its own process on a small site of its own, with
// symbolic links out of it: bad requests sent over raw sockets (an HTTP client would mend
// them first), each followed by a good one that must be answered and the process checked
// alive; then what a static host does: the methods, the caching and its revalidation, the
// compression with it, the favicon, and the command line's mistakes.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import {
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  symlinkSync,
  utimesSync,
  writeFileSync,
} from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import {Get as HttpGet} from './site.mjs';

const kServer = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));
const kIcon = readFileSync(fileURLToPath(new URL('../../web/kvor-32.png', import.meta.url)));
const kSecret = 'SECRET-OUTSIDE-THE-SITE';
const kPage = '<!doctype html><title>KVOR</title><p>The test page.</p>\n';
const kForever = 'public, max-age=31536000, immutable';
const kScript = 'export const kPage = 1;\n'.repeat(50);

const scratch = mkdtempSync(path.join(os.tmpdir(), 'kvor-serve-'));
const site = path.join(scratch, 'site');
const outside = path.join(scratch, 'outside');
let server; // the server's process
let port;

// The site: files with and without a hash in their names, a file large enough to be sent in
// many pieces, and symbolic links into it and out of it.
function MakeSite() {
  mkdirSync(path.join(site, 'docs'), {recursive: true});
  mkdirSync(outside);
  writeFileSync(path.join(outside, 'secret.txt'), kSecret);
  writeFileSync(path.join(site, 'index.html'), kPage);
  writeFileSync(path.join(site, 'page-3f9a1c2b.js'), kScript);
  writeFileSync(path.join(site, 'page-5UDHWQ7Q.js'), 'export const kPage = 2;\n'.repeat(50));
  // The brotli copy that the build writes beside a file, and one older than its file.
  writeFileSync(path.join(site, 'page-3f9a1c2b.js.br'), zlib.brotliCompressSync(kScript));
  writeFileSync(path.join(site, 'stale.js'), 'export const kStale = 2;\n'.repeat(50));
  writeFileSync(path.join(site, 'stale.js.br'), zlib.brotliCompressSync('export const x = 1;'));
  utimesSync(path.join(site, 'stale.js.br'), new Date(2020, 0, 1), new Date(2020, 0, 1));
  writeFileSync(path.join(site, 'kvor-32.png'), kIcon);
  writeFileSync(path.join(site, 'docs', 'keyboard-a.png'), kIcon);
  writeFileSync(path.join(site, 'big.bin'), Buffer.alloc(8 << 20, 7));
  symlinkSync('index.html', path.join(site, 'link-in'));
  symlinkSync('../outside/secret.txt', path.join(site, 'link-out'));
  symlinkSync(path.join(outside, 'secret.txt'), path.join(site, 'link-absolute'));
  symlinkSync('../outside', path.join(site, 'folder-out'));
}

before(async () => {
  MakeSite();
  server = spawn(process.execPath, [kServer, site, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  port = await new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const address = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
      if (address) resolve(Number(address[1]));
    });
    server.on('exit', (code) => reject(new Error(`the server ended at once (${code})`)));
  });
});

after(() => {
  server?.kill();
  rmSync(scratch, {recursive: true, force: true});
});

// Sends `data` on a connection of its own and gives all that comes back until the server
// closes it (or `waitMs` has gone); `end` half-closes the connection after the data.
function Raw(data, {end = false, waitMs = 5000} = {}) {
  return new Promise((resolve) => {
    const chunks = [];
    const socket = net.connect(port, '127.0.0.1');
    const done = () => resolve(Buffer.concat(chunks).toString('latin1'));
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('close', done);
    // A server that refuses a request while it is still being sent may reset the connection.
    socket.on('error', () => {});
    socket.setTimeout(waitMs, () => socket.destroy());
    socket.write(data, () => end && socket.end());
  });
}

// The status of an answer, or null where the connection closed without one.
function Status(answer) {
  const line = /^HTTP\/1\.1 (\d{3}) /.exec(answer);
  return line ? Number(line[1]) : null;
}

// A request of an HTTP client to the server: status, headers and body.
const Get = (address, options) => HttpGet(`http://127.0.0.1:${port}${address}`, options);

function Request(target, {method = 'GET', headers = ''} = {}) {
  return `${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\n${headers}Connection: close\r\n\r\n`;
}

// Each row sends `request` (or runs `run`, which gives the answers) and expects every answer
// to have a status of `status` (null: the connection closed unanswered) and to match `match`.
const kBadRequests = [
  // Escapes that do not decode.
  {name: 'a lone byte above 0x7f', request: Request('/%ff'), status: [400]},
  {name: 'a bare percent sign', request: Request('/%'), status: [400]},
  {name: 'a UTF-8 sequence cut short', request: Request('/%E0%A4%A'), status: [400]},
  {name: 'an escape of no hex digits', request: Request('/index%zz.html'), status: [400]},
  {
    name: 'an overlong UTF-8 dot pair',
    request: Request('/%c0%ae%c0%ae/outside/secret.txt'),
    status: [400],
  },
  {
    name: 'a bad escape in the query, which names no file',
    request: Request('/index.html?x=%ff'),
    status: [200],
  },
  // Traversal in its spellings.
  {name: 'dot-dot', request: Request('/../outside/secret.txt'), status: [403]},
  {
    name: 'dot-dot under a folder',
    request: Request('/docs/../../outside/secret.txt'),
    status: [403],
  },
  {name: 'a single dot', request: Request('/./index.html'), status: [403]},
  {name: 'escaped dots', request: Request('/%2e%2e/outside/secret.txt'), status: [403]},
  {name: 'escaped capital dots', request: Request('/%2E%2E/outside/secret.txt'), status: [403]},
  {name: 'half-escaped dots', request: Request('/.%2e/outside/secret.txt'), status: [403]},
  {name: 'escaped slashes', request: Request('/..%2foutside%2fsecret.txt'), status: [403]},
  {name: 'all escaped', request: Request('/%2e%2e%2foutside%2fsecret.txt'), status: [403]},
  {name: 'backslashes', request: Request('/..\\outside\\secret.txt'), status: [403]},
  {name: 'escaped backslashes', request: Request('/..%5coutside%5csecret.txt'), status: [403]},
  {name: 'an escaped NUL', request: Request('/index.html%00.png'), status: [403]},
  {name: 'a raw NUL', request: Request('/index.html\0.png'), status: [400]},
  {name: 'double-escaped dots', request: Request('/%252e%252e/outside/secret.txt'), status: [404]},
  {
    name: 'double-escaped slashes',
    request: Request('/..%252foutside%252fsecret.txt'),
    status: [404],
  },
  {
    name: 'an absolute path',
    request: Request('/' + path.join(outside, 'secret.txt')),
    status: [404],
  },
  {
    name: 'an escaped absolute path',
    request: Request(encodeURIComponent(path.join(outside, 'secret.txt'))),
    status: [400],
  },
  {
    name: 'a path escaped after its slash',
    request: Request('/' + encodeURIComponent(path.join(outside, 'secret.txt'))),
    status: [403],
  },
  {
    name: 'the absolute form with dot-dot',
    request: Request('http://127.0.0.1/../outside/secret.txt'),
    status: [403],
  },
  {name: 'no path', request: Request('*'), status: [400]},
  {name: 'a symlink out of the site', request: Request('/link-out'), status: [403]},
  {name: 'an absolute symlink out', request: Request('/link-absolute'), status: [403]},
  {
    name: 'a file under a symlinked folder out',
    request: Request('/folder-out/secret.txt'),
    status: [403],
  },
  // Methods other than GET and HEAD.
  ...['POST', 'PUT', 'DELETE', 'TRACE', 'OPTIONS', 'PATCH', 'PROPFIND'].map((method) => ({
    name: method,
    request: Request('/index.html', {method}),
    status: [405],
    match: /\r\nAllow: GET, HEAD\r\n/,
  })),
  {
    name: 'CONNECT',
    request: 'CONNECT 127.0.0.1:22 HTTP/1.1\r\nHost: 127.0.0.1:22\r\n\r\n',
    status: [405],
    match: /\r\nAllow: GET, HEAD\r\n/,
  },
  {name: 'a method of no one', request: Request('/', {method: 'BREW'}), status: [400]},
  {
    name: 'POST with a body',
    request:
      'POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n' + 'Connection: close\r\n\r\nhello',
    status: [405],
  },
  // Broken requests.
  {
    name: 'bytes of no protocol',
    request: Buffer.from([0x16, 0x03, 0x01, 0, 0xff, 0xfe, 13, 10, 13, 10]),
    status: [400],
  },
  {name: 'no Host', request: 'GET / HTTP/1.1\r\nConnection: close\r\n\r\n', status: [400]},
  {
    name: 'a Content-Length of words',
    request: Request('/', {headers: 'Content-Length: abc\r\n'}),
    status: [400],
  },
  {
    name: 'both a length and chunks',
    request: Request('/', {
      headers: 'Content-Length: 3\r\nTransfer-Encoding: chunked\r\n',
    }),
    status: [400],
  },
  {
    name: 'garbage pipelined behind a good request',
    status: [200, 400],
    request: 'GET / HTTP/1.1\r\nHost: x\r\n\r\n\x01\x02garbage\r\n\r\n',
  },
  {
    name: 'garbage after an answer on the same connection',
    status: [200],
    async run() {
      return [
        await new Promise((resolve) => {
          let answer = '';
          const socket = net.connect(port, '127.0.0.1');
          socket.on('error', () => {});
          socket.on('data', (chunk) => {
            if (answer === '') socket.write('\x01\x02garbage\r\n\r\n');
            answer += chunk.toString('latin1');
          });
          socket.on('close', () => resolve(answer));
          socket.write('GET / HTTP/1.1\r\nHost: x\r\n\r\n');
        }),
      ];
    },
  },
  // Huge headers (the server's limit is node's 16 KiB); the answer may be lost when the server
  // closes the connection before it has read all that was sent.
  {
    name: 'a header of 100 KB',
    request: Request('/', {headers: `X-Big: ${'a'.repeat(100000)}\r\n`}),
    status: [431, null],
  },
  {
    name: 'ten thousand headers',
    request: Request('/', {
      headers: Array.from({length: 10000}, (_, i) => `X-${i}: y\r\n`).join(''),
    }),
    status: [431, null],
  },
  {name: 'an address of 100 KB', request: Request('/' + 'a'.repeat(100000)), status: [431, null]},
  // Requests cut off midway.
  {name: 'the request line cut off', request: 'GET /index.ht', end: true, status: [400, null]},
  {
    name: 'the headers cut off',
    request: 'GET / HTTP/1.1\r\nHost: x\r\nAccept: te',
    end: true,
    status: [400, null],
  },
  {
    name: 'the body cut off',
    request: 'POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n' + '\r\nabc',
    end: true,
    status: [405],
  },
  {
    name: 'headers cut off and the client waiting',
    status: [200],
    async run() {
      const waiting = net.connect(port, '127.0.0.1');
      waiting.on('error', () => {});
      waiting.write('GET / HTTP/1.1\r\nHost: x\r\nAcc');
      // Another request is answered meanwhile.
      const answers = [await Raw(Request('/index.html'))];
      waiting.destroy();
      return answers;
    },
  },
  {
    name: 'a reader gone mid-answer',
    status: [200],
    async run() {
      return [
        await new Promise((resolve) => {
          const socket = net.connect(port, '127.0.0.1');
          socket.on('error', () => {});
          socket.once('data', (chunk) => {
            socket.destroy();
            resolve(chunk.toString('latin1'));
          });
          socket.write(Request('/big.bin'));
        }),
      ];
    },
  },
  {
    name: 'a thousand at once',
    status: [200],
    async run() {
      return Promise.all(
        Array.from({length: 1000}, () => Raw(Request('/index.html'), {waitMs: 20000})),
      );
    },
  },
];

describe('the server stays up', () => {
  for (const row of kBadRequests) {
    test(row.name, async () => {
      const answers = row.run ? await row.run() : [await Raw(row.request, {end: row.end})];
      for (const answer of answers) {
        assert.ok(
          row.status.includes(Status(answer)),
          `answered ${JSON.stringify(answer.slice(0, 200))}, expected ${row.status.join(' or ')}`,
        );
        if (row.match) assert.match(answer, row.match);
        assert.ok(!answer.includes(kSecret), 'the file outside the site was sent');
      }
      const good = await Get('/index.html');
      assert.equal(good.status, 200);
      assert.equal(good.body.toString(), kPage);
      assert.equal(server.exitCode, null, 'the server ended');
      assert.equal(server.signalCode, null, 'the server ended');
    });
  }
});

describe('the server serves as a static host does', () => {
  test('HEAD gives the headers of GET and no body; a symlink within the site is followed', async () => {
    for (const [address, headers] of [
      ['/index.html', {}],
      ['/index.html', {'Accept-Encoding': 'gzip'}],
      ['/page-3f9a1c2b.js', {'Accept-Encoding': 'br'}],
    ]) {
      const got = await Get(address, {headers});
      const head = await Get(address, {method: 'HEAD', headers});
      assert.equal(head.status, 200);
      assert.equal(head.body.length, 0);
      for (const name of [
        'content-length',
        'content-type',
        'content-encoding',
        'etag',
        'cache-control',
        'vary',
      ]) {
        assert.equal(head.headers[name], got.headers[name], name);
      }
    }
    assert.equal((await Get('/')).body.toString(), kPage);
    assert.equal((await Get('/link-in')).body.toString(), kPage);
    for (const folder of ['/docs', '/docs/']) assert.equal((await Get(folder)).status, 404);
  });

  test("a name with its contents' hash is cached for good, any other revalidated", async () => {
    const kCases = [
      ['/page-3f9a1c2b.js', kForever],
      ['/page-5UDHWQ7Q.js', kForever],
      ['/', 'no-cache'],
      ['/index.html', 'no-cache'],
      ['/kvor-32.png', 'no-cache'],
      ['/docs/keyboard-a.png', 'no-cache'],
      ['/favicon.ico', 'no-cache'],
    ];
    for (const [address, cacheControl] of kCases) {
      const got = await Get(address);
      assert.equal(got.status, 200, address);
      assert.equal(got.headers['cache-control'], cacheControl, address);
      assert.match(got.headers['etag'] ?? '', /^"[^"]+"$/, address);
      assert.ok(got.headers['last-modified'], address);
    }
  });

  test('a copy that is the file as it is gets 304, with the headers of a 200', async () => {
    for (const [address, headers] of [
      ['/index.html', {}],
      ['/index.html', {'Accept-Encoding': 'gzip'}],
      ['/kvor-32.png', {}],
    ]) {
      const first = await Get(address, {headers});
      const etag = first.headers['etag'];
      const modified = first.headers['last-modified'];
      const dayBefore = new Date(Date.parse(modified) - 86400000).toUTCString();
      const kConditions = [
        [{'If-None-Match': etag}, 304],
        [{'If-None-Match': `W/${etag}`}, 304],
        [{'If-None-Match': `"other", ${etag}`}, 304],
        [{'If-None-Match': '*'}, 304],
        [{'If-None-Match': '"other"'}, 200],
        [{'If-Modified-Since': modified}, 304],
        [{'If-Modified-Since': dayBefore}, 200],
        [{'If-Modified-Since': 'not a date'}, 200],
        // If-None-Match decides where both are sent.
        [{'If-None-Match': '"other"', 'If-Modified-Since': modified}, 200],
      ];
      for (const [condition, status] of kConditions) {
        const got = await Get(address, {headers: {...headers, ...condition}});
        const row = `${address} ${JSON.stringify({...headers, ...condition})}`;
        assert.equal(got.status, status, row);
        assert.equal(got.headers['etag'], etag, row);
        assert.equal(got.headers['cache-control'], first.headers['cache-control'], row);
        assert.equal(got.headers['vary'], first.headers['vary'], row);
        if (status === 304) assert.equal(got.body.length, 0, row);
        else assert.deepEqual(got.body, first.body, row);
      }
    }
  });

  test('a file changed is sent again under a new ETag', async () => {
    const file = path.join(site, 'notes.txt');
    writeFileSync(file, 'first\n');
    utimesSync(file, new Date(2020, 0, 1), new Date(2020, 0, 1));
    const first = await Get('/notes.txt');
    writeFileSync(file, 'second\n');
    const again = await Get('/notes.txt', {
      headers: {
        'If-None-Match': first.headers['etag'],
        'If-Modified-Since': first.headers['last-modified'],
      },
    });
    assert.equal(again.status, 200);
    assert.equal(again.body.toString(), 'second\n');
    assert.notEqual(again.headers['etag'], first.headers['etag']);
  });

  test('compressed as the browser takes it, each encoding with its own ETag', async () => {
    // Brotli where the build wrote a copy beside the file (and it is not older), else gzip.
    const kCases = [
      ['/page-3f9a1c2b.js', 'gzip', 'gzip'],
      ['/page-3f9a1c2b.js', 'deflate, gzip, br', 'br'],
      ['/page-3f9a1c2b.js', 'br', 'br'],
      ['/page-3f9a1c2b.js', 'br;q=0, gzip', 'gzip'],
      ['/page-3f9a1c2b.js', 'x-gzip', 'gzip'],
      ['/page-3f9a1c2b.js', '*', 'br'],
      ['/page-3f9a1c2b.js', 'gzip;q=0', undefined],
      ['/page-3f9a1c2b.js', '*;q=0', undefined],
      ['/page-3f9a1c2b.js', 'gzip;q=0, br;q=0, *', undefined],
      ['/page-3f9a1c2b.js', '', undefined],
      ['/page-5UDHWQ7Q.js', 'gzip, br', 'gzip'],
      ['/page-5UDHWQ7Q.js', 'br', undefined],
      ['/stale.js', 'gzip, br', 'gzip'],
      ['/stale.js', 'br', undefined],
    ];
    for (const [address, accept, encoding] of kCases) {
      const row = `${address} ${accept}`;
      const plain = await Get(address);
      const got = await Get(address, {headers: {'Accept-Encoding': accept}});
      assert.equal(got.headers['content-encoding'], encoding, row);
      assert.equal(got.headers['vary'], 'Accept-Encoding', row);
      assert.equal(got.headers['cache-control'], plain.headers['cache-control'], row);
      const body =
        encoding === 'br'
          ? zlib.brotliDecompressSync(got.body)
          : encoding === 'gzip'
            ? zlib.gunzipSync(got.body)
            : got.body;
      assert.deepEqual(body, plain.body, row);
      if (encoding) {
        assert.ok(got.body.length < plain.body.length, row);
        assert.notEqual(got.headers['etag'], plain.headers['etag'], row);
        // The identity copy's ETag does not stand for the compressed one.
        const other = await Get(address, {
          headers: {'Accept-Encoding': accept, 'If-None-Match': plain.headers['etag']},
        });
        assert.equal(other.status, 200, row);
        const same = await Get(address, {
          headers: {'Accept-Encoding': accept, 'If-None-Match': got.headers['etag']},
        });
        assert.equal(same.status, 304, row);
      } else {
        assert.equal(got.headers['etag'], plain.headers['etag'], row);
      }
    }
    // A PNG is compressed already: one representation, no Vary.
    const icon = await Get('/kvor-32.png', {headers: {'Accept-Encoding': 'gzip'}});
    assert.equal(icon.headers['content-encoding'], undefined);
    assert.equal(icon.headers['vary'], undefined);
    assert.equal(icon.headers['content-type'], 'image/png');
  });

  test("/favicon.ico is the page's icon", async () => {
    const got = await Get('/favicon.ico');
    assert.equal(got.status, 200);
    assert.equal(got.headers['content-type'], 'image/png');
    assert.deepEqual(got.body, kIcon);
  });

  test("the command line's mistakes are said, with the exit status", () => {
    const kCases = [
      [[], 64, /^Usage: node web\/serve\.mjs FOLDER PORT/],
      [[site], 64, /^Usage: /],
      [[site, 'eighty'], 64, /^Usage: /],
      [[site, '70000'], 64, /^Usage: /],
      [[path.join(scratch, 'none'), '0'], 1, /^Cannot serve .*none: .*none does not exist/],
      [[path.join(site, 'index.html'), '0'], 1, /^Cannot serve .*index\.html: .* is not a folder/],
      [[site, String(port)], 1, new RegExp(`^Cannot serve .*: port ${port} is in use`)],
    ];
    for (const [args, status, message] of kCases) {
      const run = spawnSync(process.execPath, [kServer, ...args], {
        encoding: 'utf8',
        timeout: 10000,
      });
      assert.equal(run.status, status, args.join(' '));
      assert.match(run.stderr, message, args.join(' '));
    }
  });
});
