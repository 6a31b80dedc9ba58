// Do two `sim` traces tell the same game? Line for line the same events with the same names,
// flags and texts; numbers may differ in their last digits (the browser's C library rounds a
// sine or an arc tangent a unit differently from the desktop's, and the player bot steers by
// them), by at most 1e-5 of their size. Exit 0 when they agree, 1 with the first difference.
// Usage: node traces_agree.cjs A B
'use strict';
const fs = require('fs');

const kTolerance = 1e-5;

function agree(a, b, where) {
  if (typeof a === 'number' && typeof b === 'number') {
    if (Math.abs(a - b) <= kTolerance * Math.max(1, Math.abs(a), Math.abs(b))) return null;
    return `${where}: ${a} against ${b}`;
  }
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null))
    return `${where}: ${JSON.stringify(a)} against ${JSON.stringify(b)}`;
  if (a === null || typeof a !== 'object') return a === b ? null : `${where}: ${JSON.stringify(a)} against ${JSON.stringify(b)}`;
  const keys = Array.isArray(a) ? [...Array(Math.max(a.length, b.length)).keys()]
                                : [...new Set([...Object.keys(a), ...Object.keys(b)])];
  for (const k of keys) {
    if (!(k in a) || !(k in b)) return `${where}.${k}: only in ${k in a ? 'the first' : 'the second'}`;
    const d = agree(a[k], b[k], `${where}.${k}`);
    if (d) return d;
  }
  return null;
}

// A line that is not JSON (an error message) must be the same text.
function parse(line) {
  try { return JSON.parse(line); } catch (e) { return line; }
}

const [fa, fb] = process.argv.slice(2);
const lines = (f) => fs.readFileSync(f, 'utf8').replace(/\n$/, '').split('\n');
const la = lines(fa);
const lb = lines(fb);
let exact = true;
for (let i = 0; i < Math.max(la.length, lb.length); ++i) {
  if (la[i] === lb[i]) continue;
  exact = false;
  const d = la[i] === undefined || lb[i] === undefined
    ? `the ${la[i] === undefined ? 'first' : 'second'} trace ends first`
    : agree(parse(la[i]), parse(lb[i]), 'line');
  if (d) {
    console.log(`line ${i + 1}: ${d}`);
    process.exit(1);
  }
}
console.log(exact ? 'same' : 'agree');
