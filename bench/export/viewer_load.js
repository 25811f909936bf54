// What a web viewer pays to open the export: three.js in Debian's headless
// Chromium (SwiftShader's WebGL), each asset loaded in a fresh browser from
// a static server on 127.0.0.1, in alternating rounds, as ratios to the
// same asset without its textures (docs/export-format.md).
//
//   node bench/export/viewer_load.js --strip CITY.glb UNTEXTURED.glb
//       writes the asset without images, textures and samplers (the
//       buffer cut after the last view an accessor reads)
//   node bench/export/viewer_load.js [--rounds N] LABEL=FILE ...
//       the first LABEL is the one the others are divided by
//
// Per load: the time from the loader's start to its model (fetch, parse,
// every image decoded), to the first frame drawn from the asset's first
// camera at 800 x 600 (the textures uploaded), and then the resident
// memory of all the browser's processes (their proportional set sizes)
// and the page's JavaScript heap.
// Needs the npm packages of tests/tools/export/browser (npm ci there).
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const Browser = path.join(__dirname, '..', '..', 'tests', 'tools', 'export', 'browser');
const Chromium = '/usr/lib/chromium/chromium';
const Flags = [
  '--headless', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];
const Width = 800;
const Height = 600;

const Page = `<!doctype html>
<meta charset="utf-8">
<link rel="icon" href="data:,">
<script type="importmap">
{"imports": {"three": "/three/build/three.module.js", "three/addons/": "/three/examples/jsm/"}}
</script>
<script type="module">
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
window.openAsset = async (url) => {
  const renderer = new THREE.WebGLRenderer({ antialias: false });
  renderer.setSize(${Width}, ${Height});
  document.body.appendChild(renderer.domElement);
  const start = performance.now();
  const gltf = await new GLTFLoader().loadAsync(url);
  const loaded = performance.now();
  gltf.scene.add(new THREE.AmbientLight(0xffffff, 1.5));
  const camera = gltf.cameras[0];
  camera.aspect = ${Width} / ${Height};
  camera.updateProjectionMatrix();
  renderer.render(gltf.scene, camera);
  const gl = renderer.getContext();
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
  return { load: (loaded - start) / 1000, frame: (performance.now() - start) / 1000 };
};
window.pageReady = true;
</script>`;

// The .glb without its images: JSON and BIN chunks rewritten.
function strip(input, output) {
  const glb = fs.readFileSync(input);
  const jsonLength = glb.readUInt32LE(12);
  const json = JSON.parse(glb.subarray(20, 20 + jsonLength).toString('utf8'));
  const bin = glb.subarray(20 + jsonLength + 8);
  delete json.images;
  delete json.textures;
  delete json.samplers;
  for (const material of json.materials || []) {
    delete material.normalTexture;
    if (material.pbrMetallicRoughness) delete material.pbrMetallicRoughness.baseColorTexture;
  }
  const used = new Set(json.accessors.map((a) => a.bufferView));
  if ([...used].some((v) => v >= used.size)) throw new Error('the accessors\' views are not the first');
  json.bufferViews = json.bufferViews.slice(0, used.size);
  const end = Math.max(...json.bufferViews.map((v) => (v.byteOffset || 0) + v.byteLength));
  const binLength = Math.ceil(end / 4) * 4;
  json.buffers = [{ byteLength: binLength }];
  let text = Buffer.from(JSON.stringify(json));
  text = Buffer.concat([text, Buffer.alloc((4 - text.length % 4) % 4, ' ')]);
  const data = Buffer.concat([bin.subarray(0, end), Buffer.alloc(binLength - end)]);
  const header = Buffer.alloc(12);
  header.write('glTF', 0);
  header.writeUInt32LE(2, 4);
  header.writeUInt32LE(12 + 8 + text.length + 8 + data.length, 8);
  const chunk = (type, bytes) => {
    const head = Buffer.alloc(8);
    head.writeUInt32LE(bytes.length, 0);
    head.writeUInt32LE(type, 4);
    return Buffer.concat([head, bytes]);
  };
  fs.writeFileSync(output, Buffer.concat([header, chunk(0x4E4F534A, text), chunk(0x004E4942, data)]));
}

function serve(files) {
  const three = path.join(Browser, 'node_modules', 'three');
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (url === '/') {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end(Page);
      return;
    }
    const asset = /^\/asset\/([0-9]+)$/.exec(url);
    const file = asset ? files[Number(asset[1])]
      : url.startsWith('/three/') && !url.includes('..') ? path.join(three, url.slice(7)) : null;
    if (!file || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': file.endsWith('.js') ? 'text/javascript' : 'model/gltf-binary' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The memory of a process and all its descendants, in KiB: the sum of
// their proportional set sizes, each shared page counted once in all.
function treeResidentKiB(root) {
  const children = new Map();
  const resident = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const rss = /Pss:\s+([0-9]+)/.exec(fs.readFileSync(`/proc/${entry}/smaps_rollup`, 'utf8'));
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
      resident.set(Number(entry), rss ? Number(rss[1]) : 0);
    } catch (error) {
      // Gone meanwhile.
    }
  }
  let total = 0;
  const pending = [root];
  while (pending.length) {
    const pid = pending.pop();
    total += resident.get(pid) || 0;
    pending.push(...(children.get(pid) || []));
  }
  return total;
}

async function measure(puppeteer, port, index) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'viewer-load-'));
  const flags = [...Flags, '--user-data-dir=' + profile];
  if (process.getuid() === 0) flags.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: Chromium, headless: true, args: flags,
                                           defaultViewport: { width: Width, height: Height } });
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${port}/`);
    await page.waitForFunction('window.pageReady === true');
    const times = await page.evaluate((i) => window.openAsset(`/asset/${i}`), index);
    const metrics = await page.metrics();
    return { ...times, residentMiB: treeResidentKiB(browser.process().pid) / 1024,
             heapMiB: metrics.JSHeapUsedSize / 1048576 };
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function main() {
  const args = process.argv.slice(2);
  if (args[0] === '--strip') {
    strip(args[1], args[2]);
    return;
  }
  let rounds = 4;
  if (args[0] === '--rounds') {
    rounds = Number(args[1]);
    args.splice(0, 2);
  }
  const assets = args.map((word) => {
    const equals = word.indexOf('=');
    return { label: word.slice(0, equals), file: path.resolve(word.slice(equals + 1)), runs: [] };
  });
  const puppeteer = require(path.join(Browser, 'node_modules', 'puppeteer-core'));
  const server = await serve(assets.map((a) => a.file));
  try {
    for (let round = 0; round < rounds; ++round) {
      // Alternating: each round starts one further along.
      for (let k = 0; k < assets.length; ++k) {
        const index = (round + k) % assets.length;
        const run = await measure(puppeteer, server.address().port, index);
        assets[index].runs.push(run);
        console.log(`round ${round + 1} ${assets[index].label}: load ${run.load.toFixed(2)} s, ` +
                    `first frame ${run.frame.toFixed(2)} s, browser ${run.residentMiB.toFixed(0)} MiB, ` +
                    `heap ${run.heapMiB.toFixed(1)} MiB`);
      }
    }
  } finally {
    server.close();
  }
  const keys = ['load', 'frame', 'residentMiB', 'heapMiB'];
  const base = Object.fromEntries(keys.map((key) => [key, median(assets[0].runs.map((r) => r[key]))]));
  console.log(`\nmedians of ${rounds}, and ratios to ${assets[0].label}:`);
  for (const asset of assets) {
    const line = keys.map((key) => {
      const value = median(asset.runs.map((r) => r[key]));
      return `${key} ${value.toFixed(2)} (${(value / base[key]).toFixed(2)})`;
    });
    console.log(`${asset.label} ${fs.statSync(asset.file).size} bytes: ${line.join(', ')}`);
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(2);
});
