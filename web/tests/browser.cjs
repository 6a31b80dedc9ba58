// Headless Chromium for the browser build's tests: Debian's chromium, driven by playwright-core
// from npm (installed by scripts/web_test.sh into the cache folder), WebGL 2 on SwiftShader.
// Pages are served over HTTP from a folder, as a player's browser would get them.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

function playwright() {
  const deps = process.env.NH_WEB_DEPS ||
               path.join(process.env.XDG_CACHE_HOME || path.join(require('os').homedir(), '.cache'),
                         'nighthouse-web');
  const where = path.join(deps, 'npm', 'node_modules', 'playwright-core');
  if (!fs.existsSync(where)) throw new Error(`no playwright-core in ${where}: run scripts/web_test.sh`);
  return require(where);
}

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json' };

// Serves `root` on a free port of this machine; resolves to { url, close }.
function serve(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, path.normalize(name).replace(/^(\.\.[\/\\])+/, ''));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((done) => server.close(done)),
  })));
}

function chromiumPath() {
  for (const p of [process.env.NH_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (p && fs.existsSync(p)) return p;
  throw new Error('no chromium: run scripts/web_test.sh (it installs Debian\'s chromium)');
}

// Sound plays without a touch unless `autoplay` is 'document-user-activation-required': the
// policy of Chrome on a phone, where a page makes sound only after the player touched it.
// ('user-gesture-required' asks that only of frames inside a page, not of the page itself.)
async function launch({ autoplay = 'no-user-gesture-required' } = {}) {
  return playwright().chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist', '--no-sandbox', `--autoplay-policy=${autoplay}`],
  });
}

// Runs `reduce` in the page on the RGBA pixels (Uint8ClampedArray) of each picture, given as
// PNG buffers (screenshots), and resolves to what it returns: the page decodes them, so no PNG
// reader is needed here. `reduce` is sent as its source, so it may use nothing from outside.
function withPixels(page, pictures, reduce) {
  return page.evaluate(async ([pngs, source]) => {
    const read = async (data) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      return g.getImageData(0, 0, c.width, c.height).data;
    };
    return (0, eval)(`(${source})`)(...(await Promise.all(pngs.map(read))));
  }, [pictures.map((p) => p.toString('base64')), reduce.toString()]);
}

// The mean of the colour channels of one picture, or the mean difference of two, 0-255.
const meanDifference = (page, a, b) => withPixels(page, b ? [a, b] : [a], (x, y) => {
  let sum = 0;
  for (let i = 0; i < x.length; i += 4)
    for (let k = 0; k < 3; ++k) sum += y ? Math.abs(x[i + k] - y[i + k]) : x[i + k];
  return sum / (x.length / 4 * 3);
});

module.exports = { serve, launch, withPixels, meanDifference };
