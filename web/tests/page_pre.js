// A test binary as a page: its command line from the address (?arg=--gtest_filter=...), and
// what it prints and how it ends kept for the driver (web/tests/run_page.cjs).
var nhArgs = new URLSearchParams(window.location.search).getAll('arg');
if (nhArgs.length) Module['arguments'] = nhArgs;
window.nhLines = [];
Module['print'] = function (text) { window.nhLines.push(text); console.log(text); };
Module['printErr'] = function (text) { window.nhLines.push(text); console.error(text); };
Module['onExit'] = function (status) { window.nhExit = status; };
Module['onAbort'] = function (what) { window.nhExit = 134; window.nhLines.push('aborted: ' + what); };
