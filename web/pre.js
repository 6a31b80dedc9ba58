// The page's side of the game, run before it starts.
// - The command line comes from the address: nighthouse.html?arg=play&arg=--scene&arg=Test%20Room
// - The saved data lives in /nighthouse, a folder in memory kept in the browser's IndexedDB:
//   read before the game starts, copied back after every save of the store (one IndexedDB
//   transaction a copy, so a closed tab keeps the old file or the new, never half of one).
if (typeof window !== 'undefined' && window.location) {
  var nhArgs = new URLSearchParams(window.location.search).getAll('arg');
  if (nhArgs.length) Module['arguments'] = nhArgs;
}
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof IDBFS === 'undefined' || typeof indexedDB === 'undefined') return;
  ENV['NIGHTHOUSE_DATA'] = '/nighthouse';
  FS.mkdir('/nighthouse');
  FS.mount(IDBFS, {}, '/nighthouse');
  addRunDependency('nighthouse-store');
  FS.syncfs(true, function (err) {
    if (err) console.error('nighthouse: saved data could not be read, starting with defaults (' + err + ')');
    removeRunDependency('nighthouse-store');
  });
});
var nhSyncing = false, nhSyncAgain = false;
Module['nhStoreSaved'] = function () {
  if (typeof IDBFS === 'undefined' || typeof indexedDB === 'undefined') return;
  if (nhSyncing) { nhSyncAgain = true; return; }  // one copy at a time, the last one wins
  nhSyncing = true;
  FS.syncfs(false, function (err) {
    nhSyncing = false;
    if (err) console.error('nighthouse: saved data could not be kept (' + err + ')');
    if (nhSyncAgain) { nhSyncAgain = false; Module['nhStoreSaved'](); return; }
    var waiting = nhSettled;
    nhSettled = [];
    waiting.forEach(function (done) { done(!err); });
  });
};
// Resolves once no copy to IndexedDB is under way (true unless the last one failed).
var nhSettled = [];
Module['nhStoreSettled'] = function () {
  return new Promise(function (done) { if (nhSyncing) nhSettled.push(done); else done(true); });
};
