// The page around the game as a phone's player meets it (build/web/site, headless Chromium):
// what the download shows while it comes, what a failed one says, and the edges a notch takes.
'use strict';
const assert = require('node:assert');
const path = require('path');
const { test, before, after } = require('node:test');
const { serve, launch, withPixels, meanDifference } = require('./browser.cjs');

const site = process.env.NH_WEB_SITE || path.join(__dirname, '..', '..', 'build', 'web', 'site');
let server, browser;
before(async () => { server = await serve(site); browser = await launch(); });
after(async () => { await browser.close(); await server.close(); });

const phone = { viewport: { width: 800, height: 360 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const address = (scene) => `${server.url}/nighthouse.html?arg=play&arg=--scene&arg=${encodeURIComponent(scene)}`;
const drawing = () => typeof Browser !== 'undefined' && Browser.mainLoop.currentFrameNumber > 10;
const statusShown = () => {
  const box = document.getElementById('status');
  return { hidden: box.hidden, failed: box.className === 'failed', line: box.querySelector('.line').textContent,
           bar: parseFloat(box.querySelector('.bar div').style.width) || 0,
           reload: !box.querySelector('button').hidden,
           drawn: typeof Browser !== 'undefined' && Browser.mainLoop.currentFrameNumber > 0 };
};

// A page that records what its console and its scripts complained of.
async function newPage(context) {
  const page = await context.newPage();
  page.complaints = [];
  page.on('pageerror', (e) => page.complaints.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') page.complaints.push(`console: ${m.text()}`); });
  return page;
}

test('a slow download shows its progress, then the game takes the page, with nothing on the console', async () => {
  const context = await browser.newContext(phone);
  try {
    const page = await newPage(context);
    const cdp = await context.newCDPSession(page);
    // About 8 Mbit/s, a phone's network: the download takes a few seconds.
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 100, downloadThroughput: 1e6, uploadThroughput: 1e5 });
    await page.goto(address('Main Menu'));
    const seen = [];
    while (!(await page.evaluate(drawing))) {
      seen.push(await page.evaluate(statusShown));
      await page.waitForTimeout(200);
    }
    const during = seen.filter((s) => s.bar > 0 && s.bar < 100);
    assert.ok(during.length >= 2, `progress shown while loading: ${JSON.stringify(seen.slice(0, 5))}`);
    assert.match(during[0].line, /^Loading… \d+ % of \d+\.\d MB$/);
    assert.ok(during[during.length - 1].bar > during[0].bar, 'the bar grows');
    assert.ok(seen.every((s) => !s.failed && (!s.hidden || s.drawn)), 'something is shown until the game draws');
    assert.strictEqual((await page.evaluate(statusShown)).hidden, true, 'the game took the page');
    assert.deepStrictEqual(page.complaints, []);
  } finally {
    await context.close();
  }
});

for (const [file, named] of [['nighthouse.wasm', /the game \(nighthouse\.wasm\)/],
                             ['nighthouse.data', /scenes and pictures \(nighthouse\.data\)/],
                             ['nighthouse.js', /the game \(nighthouse\.js\)/]]) {
  test(`without ${file} the page says what did not arrive and offers a reload`, async () => {
    const context = await browser.newContext(phone);
    try {
      const page = await newPage(context);
      await page.route(`**/${file}`, (route) => route.fulfill({ status: 404, body: '' }));
      await page.goto(address('Main Menu'));
      await page.waitForFunction(() => document.getElementById('status').className === 'failed', null,
                                 { timeout: 60000 });
      const shown = await page.evaluate(statusShown);
      assert.match(shown.line, named);
      assert.match(shown.line, /did not arrive.*reload the page/);
      assert.ok(!shown.hidden && shown.reload, JSON.stringify(shown));
      await page.waitForTimeout(1000);  // nothing later takes the message away
      assert.deepStrictEqual(await page.evaluate(statusShown), shown);
      assert.strictEqual(shown.drawn, false);
    } finally {
      await context.close();
    }
  });
}

test('the game keeps its controls clear of the edge a notch takes', async () => {
  const context = await browser.newContext(phone);
  try {
    const page = await newPage(context);
    const cdp = await context.newCDPSession(page);
    await page.goto(address('Main Menu'));
    await page.waitForFunction(drawing, null, { timeout: 120000 });
    const picture = async () => Buffer.from(await page.screenshot({ clip: { x: 0, y: 0, width: 300, height: 360 } }));
    const differs = (a, b) => meanDifference(page, a, b);
    const before = await picture();
    await page.waitForTimeout(500);
    const noise = await differs(before, await picture());
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 44, right: 44, bottom: 21 } });
    await page.waitForTimeout(500);
    assert.deepStrictEqual(await page.evaluate(() => Module.nhSafeArea()), [88, 0, 88, 42], 'in drawing pixels');
    const moved = await differs(before, await picture());
    assert.ok(moved > 4 * noise + 1, `the menu moved in from the notch: ${moved.toFixed(2)} against ${noise.toFixed(2)}`);
    assert.deepStrictEqual(page.complaints, []);
  } finally {
    await context.close();
  }
});

// The bright pixels (the white of the game's text) inside `clip` of the page's picture.
async function brightPixels(page, clip) {
  return withPixels(page, [await page.screenshot({ clip })], (p) => {
    let n = 0;
    for (let i = 0; i < p.length; i += 4) n += p[i] > 170 && p[i + 1] > 170 && p[i + 2] > 170 ? 1 : 0;
    return n;
  });
}

test('on a phone the first advice speaks of the stick, at a desktop of the keys', async () => {
  // Its second line: "drag to look." on a phone, "drag the mouse to look." at a desktop.
  const advice = {};
  for (const [who, device] of [['phone', phone], ['desktop', { viewport: phone.viewport, deviceScaleFactor: 2 }]]) {
    const context = await browser.newContext(device);
    try {
      const page = await newPage(context);
      await page.goto(address('Test Room'));
      await page.waitForFunction(drawing, null, { timeout: 120000 });
      advice[who] = await brightPixels(page, { x: 200, y: 34, width: 400, height: 22 });
      assert.deepStrictEqual(page.complaints, []);
    } finally {
      await context.close();
    }
  }
  assert.ok(advice.phone > 0 && advice.phone < 0.75 * advice.desktop, JSON.stringify(advice));
});
