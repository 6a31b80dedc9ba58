// The Test Room at medium quality, 1280x720, in headless Chromium (WebGL 2 on SwiftShader,
// the CPU's own GL as llvmpipe is natively), against the native game in the same run on SDL's
// offscreen driver. Frame time: the mean wall time between frames over 300 frames, after 60.
// The browser paces frames by the display (at most 60 a second); the native loop does not.
// Usage: node web/bench/frame_time.cjs [build/web/site] [build/release/nighthouse]
'use strict';
const path = require('path');
const { execFileSync } = require('child_process');
const { serve, launch } = require('../tests/browser.cjs');

const root = path.join(__dirname, '..', '..');
const site = process.argv[2] || path.join(root, 'build', 'web', 'site');
const native = process.argv[3] || path.join(root, 'build', 'release', 'nighthouse');
const kWarm = 60, kFrames = 300;

async function browserFrameMs() {
  const server = await serve(site);
  const browser = await launch();
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
    const args = ['play', '--scene', 'Test Room', '--quality', '1', '--no-sound'];
    await page.goto(`${server.url}/nighthouse.html?` + args.map((a) => `arg=${encodeURIComponent(a)}`).join('&'));
    const frame = () => page.evaluate(() => typeof Browser === 'undefined' ? 0 : Browser.mainLoop.currentFrameNumber);
    await page.waitForFunction((n) => typeof Browser !== 'undefined' && Browser.mainLoop.currentFrameNumber >= n,
                               kWarm, { timeout: 180000, polling: 50 });
    return await page.evaluate((n) => new Promise((resolve) => {
      const start = Browser.mainLoop.currentFrameNumber, t0 = performance.now();
      const check = () => {
        const done = Browser.mainLoop.currentFrameNumber - start;
        if (done >= n) resolve((performance.now() - t0) / done);
        else setTimeout(check, 20);
      };
      check();
    }), kFrames);
  } finally {
    await browser.close();
    await server.close();
  }
}

function nativeFrameMs() {
  const run = (frames) => {
    const t0 = process.hrtime.bigint();
    execFileSync(native, ['play', '--scene', 'Test Room', '--quality', '1', '--size', '1280x720',
                          '--frames', String(frames), '--no-sound'],
                 { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' }, stdio: 'ignore' });
    return Number(process.hrtime.bigint() - t0) / 1e6;
  };
  return (run(kWarm + kFrames) - run(kWarm)) / kFrames;
}

(async () => {
  const web = await browserFrameMs();
  const own = nativeFrameMs();
  console.log(`Test Room, medium, 1280x720: headless Chromium ${web.toFixed(1)} ms a frame ` +
              `(${(1000 / web).toFixed(0)} fps), native ${own.toFixed(1)} ms (${(1000 / own).toFixed(0)} fps), ` +
              `ratio ${(web / own).toFixed(2)}`);
})().catch((e) => { console.error(`frame_time: ${e.message}`); process.exit(1); });
