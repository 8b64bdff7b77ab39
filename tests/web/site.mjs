// What the browser tests and the benchmark share: the web page served from its folder on
// 127.0.0.1 (web/serve.mjs, as `make web-serve` serves it) and asked for its files, PNG files
// read back as RGB, and the headless program run on a key script.
import {spawnSync} from 'node:child_process';
import {existsSync, readFileSync, writeFileSync} from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

export {ServeSite} from '../../web/serve.mjs';

// A request of an HTTP client to `url`, on a connection of its own: its status, headers and
// body.
export function Get(url, {method = 'GET', headers = {}} = {}) {
  return new Promise((resolve, reject) => {
    const request = http.request(url, {method, headers, agent: false}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () =>
        resolve({
          status: response.statusCode,
          headers: response.headers,
          body: Buffer.concat(chunks),
        }),
      );
    });
    request.on('error', reject);
    request.end();
  });
}

// The program's files in the site as its index.html names them (with their hash), and the
// program's length in bytes.
export function ProgramFiles(site) {
  const index = path.join(site, 'index.html');
  if (!existsSync(index)) return {};
  const page = readFileSync(index, 'utf8');
  const Link = (id) => new RegExp(`<link [^>]*id="${id}"[^>]*>`).exec(page)?.[0] ?? '';
  return {
    script: /href="([^"]+)"/.exec(Link('program-script'))?.[1],
    code: /href="([^"]+)"/.exec(Link('program-code'))?.[1],
    bytes: Number(/data-bytes="(\d+)"/.exec(Link('program-code'))?.[1]),
  };
}

// Reads an 8-bit palette, grey or RGB PNG (what the program and the printer emulator write)
// as RGB bytes.
export function ReadPng(file) {
  const data = readFileSync(file);
  let offset = 8;
  let width = 0,
    height = 0,
    colorType = 0,
    palette = null;
  const compressed = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8) throw new Error(`${file}: bit depth ${body[8]} is not read here`);
      colorType = body[9];
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    offset += 12 + length;
  }
  // Grey, palette, RGB, and grey or RGB with alpha, which is dropped (the browser's encoder
  // writes RGBA).
  const channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colorType] ?? 0;
  if (channels === 0) throw new Error(`${file}: colour type ${colorType} is not read here`);
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left),
          pb = Math.abs(p - up),
          pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rows[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  if (channels === 3) return {width, height, rgb: rows};
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) {
    if (colorType === 0 || colorType === 4) rgb.fill(rows[i * channels], i * 3, i * 3 + 3);
    else if (colorType === 6) rows.copy(rgb, i * 3, i * 4, i * 4 + 3);
    else palette.copy(rgb, i * 3, rows[i] * 3, rows[i] * 3 + 3);
  }
  return {width, height, rgb};
}

// Runs the headless program in `folder` on the key script `keys`; gives its exit status.
export function RunHeadless(program, folder, keys, extraArgs = []) {
  const script = path.join(folder, 'keys.txt');
  writeFileSync(script, keys);
  const run = spawnSync(program, ['--headless', `--keys=${script}`, ...extraArgs], {
    cwd: folder,
    encoding: 'utf8',
  });
  if (run.error) throw run.error;
  return {status: run.status, stdout: run.stdout, stderr: run.stderr};
}
