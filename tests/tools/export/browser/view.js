// Opens glTF assets in three.js inside Debian's headless Chromium, as a web
// viewer would, and renders each from cameras of its own.
//
//   node view.js --size WxH --out FOLDER ASSET[:CAMERA,...] ...
//
// Each ASSET is loaded once, all in one browser. For each camera index
// given (default 0, the asset's first camera) it writes the page as a
// picture, FOLDER/NAME-camera-I.png: the render over the demo's sky colour,
// which shows exactly where the render leaves the canvas empty. The camera
// takes the canvas's aspect, as viewers do. On standard output, per asset:
//   asset FILE
//   camera I fov DEGREES aspect A near N far F     (as three.js read them)
//   picture I FILE
//   message TEXT      (each warning and error the page logged meanwhile)
//   failed TEXT       (the asset could not be loaded or drawn)
// Exits 0 when every asset was loaded and drawn, 1 when one was not, 2 when
// it cannot run, 77 with a line "SKIPPED: why" when this machine has no
// Chromium.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const Chromium = ['/usr/lib/chromium/chromium', '/usr/bin/chromium'];
// The flags of a browser that stays off the network and leaves no profile.
const BrowserFlags = [
  '--headless', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

// Chromium's own note that it read the WebGL canvas back: headless, it
// composites the page in software, once per frame drawn. Nothing of the
// asset or its loading.
const CompositorReadBack =
  /^\[\.WebGL-[0-9a-fx]+\]GL Driver Message \(OpenGL, Performance, [^)]*\): GPU stall due to ReadPixels/;

function oneLine(text) {
  return String(text).replace(/\s+/g, ' ');
}

function usage(message) {
  console.error('view.js: ' + message);
  console.error('usage: node view.js --size WxH --out FOLDER ASSET[:CAMERA,...] ...');
  process.exit(2);
}

function parseArguments(argv) {
  const options = { width: 0, height: 0, out: '', assets: [] };
  for (let i = 0; i < argv.length; ++i) {
    const word = argv[i];
    if (word === '--size') {
      const match = /^([1-9][0-9]*)x([1-9][0-9]*)$/.exec(argv[++i] || '');
      if (!match) usage('--size takes WxH');
      options.width = Number(match[1]);
      options.height = Number(match[2]);
    } else if (word === '--out') {
      options.out = argv[++i] || usage('--out takes a folder');
    } else {
      const colon = word.lastIndexOf(':');
      const file = colon > 0 ? word.slice(0, colon) : word;
      const cameras = colon > 0 ? word.slice(colon + 1).split(',').map(Number) : [0];
      if (cameras.some((c) => !Number.isInteger(c) || c < 0)) usage('bad camera list in ' + word);
      options.assets.push({ file, cameras });
    }
  }
  if (!options.width || !options.out || options.assets.length === 0) usage('missing arguments');
  return options;
}

function skip(why) {
  console.log('SKIPPED: ' + why);
  process.exit(77);
}

const ContentTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.glb': 'model/gltf-binary',
  '.gltf': 'model/gltf+json',
};

const Page = `<!doctype html>
<meta charset="utf-8">
<!-- No icon: the browser would ask the server for /favicon.ico. -->
<link rel="icon" href="data:,">
<style>
  /* The demo's sky behind a transparent canvas: what the city leaves
     uncovered is that colour exactly, as in the demo's own pictures. */
  html, body { margin: 0; background: rgb(102, 153, 230); overflow: hidden; }
  canvas { display: block; }
</style>
<script type="importmap">
{"imports": {"three": "/three/build/three.module.js", "three/addons/": "/three/examples/jsm/"}}
</script>
<script type="module">
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';

let renderer = null;
let gltf = null;

window.loadAsset = async (url, width, height) => {
  if (renderer) {
    renderer.domElement.remove();
    renderer.dispose();
  }
  gltf = null;
  renderer = new THREE.WebGLRenderer({ antialias: false, alpha: true });
  renderer.setPixelRatio(1);
  renderer.setSize(width, height);
  renderer.setClearColor(0x000000, 0);
  document.body.appendChild(renderer.domElement);
  gltf = await new GLTFLoader().loadAsync(url);
  gltf.scene.add(new THREE.AmbientLight(0xffffff, 1.5));
  const sun = new THREE.DirectionalLight(0xffffff, 2);
  sun.position.set(0, 0.5, 0.866);
  gltf.scene.add(sun);
  return gltf.cameras.map((c) => ({ name: c.name, fov: c.fov, aspect: c.aspect, near: c.near, far: c.far }));
};

// Draws the asset from one of its cameras, which takes the canvas's shape.
window.drawFrom = async (index) => {
  const camera = gltf.cameras[index];
  if (!camera) throw new Error('the asset has no camera ' + index);
  const size = renderer.getSize(new THREE.Vector2());
  camera.aspect = size.x / size.y;
  camera.updateProjectionMatrix();
  renderer.render(gltf.scene, camera);
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
};
window.pageReady = true;
</script>`;

// Serves the page, three.js and the assets, on 127.0.0.1 only.
function startServer(threeFolder, assets) {
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    let file = null;
    if (url === '/') {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end(Page);
      return;
    }
    if (url.startsWith('/three/') && !url.includes('..')) file = path.join(threeFolder, url.slice(7));
    const asset = /^\/asset\/([0-9]+)\//.exec(url);
    if (asset && assets[Number(asset[1])]) file = assets[Number(asset[1])].file;
    if (!file || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': ContentTypes[path.extname(file)] || 'application/octet-stream',
      'Content-Length': fs.statSync(file).size,
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  let puppeteer;
  try {
    puppeteer = require('puppeteer-core');
  } catch (error) {
    console.error('puppeteer-core is not installed: run scripts/test.sh, or npm ci in ' + __dirname);
    process.exit(2);
  }
  const executable = Chromium.find((file) => fs.existsSync(file));
  if (!executable) skip("Debian's chromium is not installed (" + Chromium.join(', ') + ')');
  for (const asset of options.assets) {
    if (!fs.existsSync(asset.file)) usage('no such asset: ' + asset.file);
  }
  fs.mkdirSync(options.out, { recursive: true });

  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'city-export-browser-'));
  const flags = [...BrowserFlags, '--user-data-dir=' + profile];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const server = await startServer(path.join(__dirname, 'node_modules', 'three'), options.assets);
  let browser;
  let failed = false;
  try {
    browser = await puppeteer.launch({ executablePath: executable, headless: true, args: flags,
                                       defaultViewport: { width: options.width, height: options.height } });
    const page = await browser.newPage();
    const messages = [];
    page.on('console', (message) => {
      const type = message.type();
      if ((type === 'error' || type === 'warn' || type === 'warning') &&
          !CompositorReadBack.test(message.text())) {
        const where = message.location() && message.location().url;
        messages.push(type + ': ' + message.text() + (where ? ' (' + where + ')' : ''));
      }
    });
    page.on('pageerror', (error) => messages.push('page error: ' + error.message));
    page.on('requestfailed', (request) => messages.push('request failed: ' + request.url()));
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction('window.pageReady === true');
    for (const [number, asset] of options.assets.entries()) {
      messages.length = 0;
      const name = path.basename(asset.file).replace(/\./g, '-');
      console.log('asset ' + asset.file);
      try {
        const url = `/asset/${number}/${path.basename(asset.file)}`;
        const cameras = await page.evaluate((u, w, h) => window.loadAsset(u, w, h), url,
                                            options.width, options.height);
        for (const [index, c] of cameras.entries()) {
          console.log(`camera ${index} fov ${c.fov} aspect ${c.aspect} near ${c.near} far ${c.far}`);
        }
        for (const index of asset.cameras) {
          await page.evaluate((i) => window.drawFrom(i), index);
          const picture = path.join(options.out, `${name}-camera-${index}.png`);
          await page.screenshot({ path: picture, type: 'png',
                                  clip: { x: 0, y: 0, width: options.width, height: options.height } });
          console.log(`picture ${index} ${picture}`);
        }
      } catch (error) {
        console.log('failed ' + oneLine(error.message || error));
        failed = true;
      }
      for (const message of messages) console.log('message ' + oneLine(message));
    }
  } finally {
    if (browser) await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error('view.js: ' + (error.stack || error));
  process.exit(2);
});
