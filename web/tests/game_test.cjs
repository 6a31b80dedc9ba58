// The game as a player's browser gets it (build/web/site served over HTTP), in headless
// Chromium: it fills the page at the device's pixel ratio, two fingers play at once, the
// saved data outlives a reload, and sound starts with the first touch. Run: node --test web/tests/ (scripts/web_test.sh).
'use strict';
const assert = require('node:assert');
const path = require('path');
const { test, before, after } = require('node:test');
const { serve, launch, meanDifference } = require('./browser.cjs');
// The page around the game: loading, failures, the notch (its own file, run with these).
require('./page_test.cjs');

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

// Mean brightness of the picture, or (given an earlier screenshot) its mean difference from it
// per pixel and channel, 0-255.
async function measure(page, earlier) {
  const png = await page.screenshot();
  return { png, value: await meanDifference(page, png, earlier) };
}
const brightness = async (page) => (await measure(page)).value;

// Resolves once the game has drawn `n` more frames (a loaded machine draws few a second).
async function frames(page, n) {
  const now = await page.evaluate(() => Browser.mainLoop.currentFrameNumber);
  await page.waitForFunction((f) => Browser.mainLoop.currentFrameNumber >= f, now + n, { timeout: 60000 });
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
    const first = await measure(page);
    await frames(page, 10);
    const noise = (await measure(page, first.png)).value;  // grain, flicker: the room standing still
    // The stick's finger low on the left, pushed up; the look finger drags across the right,
    // far enough that even the dark room's picture changes well beyond its grain.
    const stick = { x: 150, y: 420, id: 1 };
    const look = { x: 920, y: 270, id: 2 };
    await touch('touchStart', [stick]);
    await touch('touchMove', [{ ...stick, y: 360 }]);
    await touch('touchStart', [{ ...stick, y: 360 }, look]);
    for (let i = 1; i <= 25; ++i) {
      await touch('touchMove', [{ ...stick, y: 360 }, { ...look, x: look.x - 16 * i }]);
      await frames(page, 1);  // each step of the finger seen by a frame
    }
    await touch('touchEnd', []);
    await frames(page, 10);
    const moved = (await measure(page, first.png)).value;
    // Dark as the room is, the turn and the walk move its picture by about six times its grain
    // (3.0 against 0.5 on this machine); standing still it moves by the grain alone.
    assert.ok(moved > Math.max(4 * noise, 1), `the view changed: ${moved.toFixed(2)} against ${noise.toFixed(2)} standing still`);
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
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.strictEqual(await page.evaluate(() => Module.nhStoreSettled()), true);
    assert.ok(await page.evaluate(() => FS.readdir('/nighthouse').includes('store.json')), 'saved');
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

// A phone's browser lets a page make sound only once the player has touched it: the game's
// sound waits for the first touch (or click) and starts with it, and the game goes on.
// Playwright's own evaluations count as the player's gesture, so until the touch the page is
// only looked at through plain CDP evaluations, which do not.
const gestures = [
  ['a tap on a phone', { hasTouch: true, isMobile: true }, async (page, cdp) => {
    const finger = [{ x: 480, y: 270, id: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: finger });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }],
  ['a click on a desktop', {}, (page) => page.mouse.click(480, 270)],
];
for (const [gesture, device, touch] of gestures) {
  test(`sound starts with ${gesture}, not before`, async () => {
    const strict = await launch({ autoplay: 'document-user-activation-required' });
    try {
      const context = await strict.newContext({ viewport: { width: 960, height: 540 }, ...device });
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      const cdp = await context.newCDPSession(page);
      const look = async (expression) => (await cdp.send('Runtime.evaluate',
        { expression, returnByValue: true, userGesture: false })).result.value;
      const sound = '(typeof AL === "undefined" ? [] : Object.values(AL.contexts).map((c) => c.audioCtx.state))';
      const frame = 'typeof Browser === "undefined" ? 0 : Browser.mainLoop.currentFrameNumber';
      const until = async (what, expression, seconds) => {
        for (const end = Date.now() + seconds * 1000; !(await look(expression));) {
          if (Date.now() > end) assert.fail(`${what}: ${JSON.stringify(await look(sound))}`);
          await new Promise((done) => setTimeout(done, 100));
        }
      };
      await page.goto(address(['play', '--scene', 'Test Room', '--quality', '0']));
      await until('the game runs', `(${frame}) > 30`, 120);
      assert.strictEqual(await look('navigator.userActivation.hasBeenActive'), false);
      assert.deepStrictEqual(await look(sound), ['suspended'], 'the sound waits for the player');
      await touch(page, cdp);
      await until('the sound starts', `${sound}.every((s) => s === 'running')`, 10);
      const started = await look(frame);
      await until('the game goes on', `(${frame}) > ${started + 10}`, 20);
      assert.deepStrictEqual(errors, []);
    } finally {
      await strict.close();
    }
  });
}
