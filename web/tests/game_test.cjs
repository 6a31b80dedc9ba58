// The game as a player's browser gets it (build/web/site served over HTTP), in headless
// Chromium: it fills the page at the device's pixel ratio, two fingers play at once, and the
// saved data outlives a reload. Run: node --test web/tests/ (scripts/web_test.sh).
'use strict';
const assert = require('node:assert');
const path = require('path');
const { test, before, after } = require('node:test');
const { serve, launch } = require('./browser.cjs');

const site = process.env.NH_WEB_SITE || path.join(__dirname, '..', '..', 'build', 'web', 'site');
let server, browser;
before(async () => { server = await serve(site); browser = await launch(); });
after(async () => { await browser.close(); await server.close(); });

function address(args) {
  return `${server.url}/nighthouse.html?` + args.map((a) => `arg=${encodeURIComponent(a)}`).join('&');
}

// Opens the game with `args`; resolves when it has drawn a few frames.
async function open(context, args, viewport) {
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(address(args));
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun &&
                                    typeof Browser !== 'undefined' && Browser.mainLoop.currentFrameNumber > 10,
                             null, { timeout: 120000 });
  return page;
}

// Mean brightness of the picture and of a part of it (fractions of the width and height).
async function brightness(page, box = [0, 0, 1, 1]) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async ([data, b]) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const x0 = Math.floor(b[0] * c.width), y0 = Math.floor(b[1] * c.height);
    const px = g.getImageData(x0, y0, Math.max(1, Math.floor((b[2] - b[0]) * c.width)),
                              Math.max(1, Math.floor((b[3] - b[1]) * c.height))).data;
    let sum = 0;
    for (let i = 0; i < px.length; i += 4) sum += (px[i] + px[i + 1] + px[i + 2]) / 3;
    return sum / (px.length / 4);
  }, [png, box]);
}

test('the game fills the page at its pixel ratio and follows a resize', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 400 }, deviceScaleFactor: 2 });
  try {
    const page = await open(context, ['play', '--scene', 'Main Menu']);
    const size = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepStrictEqual(await size(), [1600, 800]);
    await page.setViewportSize({ width: 900, height: 450 });
    await page.waitForFunction(() => Module.canvas.width === 1800, null, { timeout: 20000 });
    assert.deepStrictEqual(await size(), [1800, 900]);
    assert.ok(await brightness(page) > 3, 'the menu is drawn');
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('one finger walks while another looks, at the same time', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 }, hasTouch: true, isMobile: true });
  try {
    const page = await open(context, ['play', '--scene', 'Test Room', '--quality', '0']);
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const still = [await brightness(page, [0.3, 0.2, 0.7, 0.8])];
    await page.waitForTimeout(500);
    still.push(await brightness(page, [0.3, 0.2, 0.7, 0.8]));
    // The stick's finger low on the left, pushed up; the look finger drags across the right.
    const stick = { x: 150, y: 420, id: 1 };
    const look = { x: 700, y: 270, id: 2 };
    await touch('touchStart', [stick]);
    await touch('touchMove', [{ ...stick, y: 360 }]);
    await touch('touchStart', [{ ...stick, y: 360 }, look]);
    for (let i = 1; i <= 20; ++i) {
      await touch('touchMove', [{ ...stick, y: 360 }, { ...look, x: look.x - 12 * i }]);
      await page.waitForTimeout(40);
    }
    await touch('touchEnd', []);
    await page.waitForTimeout(300);
    const moved = await brightness(page, [0.3, 0.2, 0.7, 0.8]);
    const noise = Math.abs(still[1] - still[0]);
    assert.ok(Math.abs(moved - still[1]) > 3 * noise + 1,
              `the view changed: ${still.map((v) => v.toFixed(1))} -> ${moved.toFixed(1)}`);
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('the saved data outlives a reload, kept whole in IndexedDB', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 360 } });
  try {
    // The settings screen writes the player's settings as it opens; putting the page away
    // (a tab switched, a phone locked) saves them.
    let page = await open(context, ['play', '--scene', 'settings']);
    const kept = page.evaluate(() => new Promise((resolve) => { Module.onStoreKept = resolve; }));
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.strictEqual(await kept, true);
    await page.close();
    page = await open(context, ['play', '--scene', 'Main Menu']);
    const files = await page.evaluate(() => FS.readdir('/nighthouse'));
    assert.deepStrictEqual(files.filter((f) => f !== '.' && f !== '..'), ['store.json']);
    const saved = JSON.parse(await page.evaluate(() => FS.readFile('/nighthouse/store.json', { encoding: 'utf8' })));
    assert.ok('lookSensitivity' in saved.values, JSON.stringify(saved));
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await context.close();
  }
});
