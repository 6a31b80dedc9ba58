// Runs a test binary built as a page (tests/render, tests/window) in headless Chromium, each
// test in a page of its own as ctest gives each its own process natively, and ends with the
// count and a status. Usage: node run_page.cjs PAGE.html [--shard=I/N] [--gtest_filter=...]
// (--shard=I/N runs every Nth test from the Ith, counted from 0, so N drivers share a binary.)
'use strict';
const path = require('path');
const { serve, launch } = require('./browser.cjs');

// Loads the page with `args`; resolves to { status, lines } when the program ends.
async function run(browser, url, args) {
  const tab = await browser.newPage({ viewport: { width: 640, height: 360 } });
  const errors = [];
  // An error the program does not catch ends the run (the page would wait for ever).
  tab.on('pageerror', (e) => {
    errors.push(`page error: ${e.message}`);
    tab.evaluate(() => { if (window.nhExit === undefined) window.nhExit = 1; }).catch(() => {});
  });
  try {
    const query = args.map((a) => `arg=${encodeURIComponent(a)}`).join('&');
    await tab.goto(`${url}${query ? '?' + query : ''}`);
    await tab.waitForFunction(() => window.nhExit !== undefined, null, { timeout: 300000, polling: 100 });
    const lines = await tab.evaluate(() => window.nhLines);
    return { status: await tab.evaluate(() => window.nhExit), lines: lines.concat(errors) };
  } finally {
    await tab.close();
  }
}

async function main() {
  const [page, ...rest] = process.argv.slice(2);
  const shard = rest.find((a) => a.startsWith('--shard='));
  const args = rest.filter((a) => a !== shard);
  const [index, count] = shard ? shard.slice('--shard='.length).split('/').map(Number) : [0, 1];
  if (!(count >= 1 && index >= 0 && index < count)) throw new Error(`bad ${shard}: want --shard=I/N with 0 <= I < N`);
  const server = await serve(path.dirname(page));
  const url = `${server.url}/${path.basename(page)}`;
  const browser = await launch();
  const counts = { passed: 0, failed: 0, skipped: 0 };
  try {
    const listed = await run(browser, url, ['--gtest_list_tests', ...args]);
    if (listed.status !== 0) throw new Error(listed.lines.join('\n'));
    let suite = '';
    const names = [];
    for (const l of listed.lines) {
      if (/^\S.*\.$/.test(l)) suite = l.trim();
      else if (/^  \S/.test(l)) names.push(suite + l.trim().split(/\s+/)[0]);
    }
    for (const name of names.filter((n, i) => i % count === index)) {
      const r = await run(browser, url, [`--gtest_filter=${name}`]);
      const skipped = r.lines.some((l) => l.startsWith('[  SKIPPED ]'));
      const verdict = r.status !== 0 ? 'failed' : skipped ? 'skipped' : 'passed';
      counts[verdict] += 1;
      console.log(`${verdict.padEnd(7)} ${name}`);
      if (verdict !== 'passed')
        for (const l of r.lines) if (!/^\[(=|-)/.test(l) && l.trim()) console.log(`    ${l}`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(`${path.basename(page)}: ${counts.passed} passed, ${counts.failed} failed, ${counts.skipped} skipped`);
  process.exit(counts.failed === 0 && counts.passed > 0 ? 0 : 1);
}

main().catch((e) => { console.error(`run_page: ${e.message}`); process.exit(1); });
