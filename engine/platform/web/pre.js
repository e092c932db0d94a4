// The game's start-up in a page: where its files are, the player's data folder on IndexedDB, the
// command line from the page's address, and sound that starts with the player's first touch or key.
// Emscripten puts this before its own runtime code; everything here runs once the runtime is up.

// The page's address gives the command line: ?scene=blank&bench-frames=300 runs
// `zorvek --scene blank --bench-frames 300` (a key without a value is a switch: ?headless).
Module['arguments'] = Module['arguments'] || (function () {
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
  // The assets and the font are preloaded into the page's file system; the game finds them through
  // the same settings as on the desktop.
  ENV['ZORVEK_ASSETS'] = '/assets';
  ENV['ZORVEK_DATA_DIR'] = '/data';
  // The player's data folder lives in the page's IndexedDB: read it back before the game starts.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('zorvek-data');
  FS.syncfs(true, function (err) {
    if (err) Module['printErr']('zorvek: the saved progress could not be read from IndexedDB (' + err + ')');
    removeRunDependency('zorvek-data');
  });
}]);

// Copies the data folder to IndexedDB. Called after every flush of the settings store (the
// progress), every few seconds (the log), and when the page is hidden (the browser may end the page
// before that copy is done: what counts is already copied at the flush). A copy asked for while one
// runs follows it, so the last state always lands; only changed files are written.
(function () {
  var busy = false, again = false;
  function persist() {
    if (typeof FS === 'undefined' || !FS.syncfs) return;
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) Module['printErr']('zorvek: the progress could not be saved to IndexedDB (' + err + ')');
      if (Module['onDataPersisted']) Module['onDataPersisted'](err);
      if (again) { again = false; persist(); }
    });
  }
  Module['zorvekPersistData'] = persist;
  setInterval(function () { if (runtimeInitialized) persist(); }, 5000);
  addEventListener('pagehide', persist);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') persist();
  });
})();

// Browsers start sound only after a gesture: the first touch, click or key resumes every audio
// context (the end of a touch counts as a gesture, its start does not).
(function () {
  var gestures = ['pointerup', 'touchend', 'mousedown', 'keydown'];
  function resume() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    var running = true;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx && c.audioCtx.state !== 'running') {
        running = false;
        c.audioCtx.resume();
      }
    }
    if (running && Object.keys(AL.contexts).length) {
      gestures.forEach(function (g) { removeEventListener(g, resume, true); });
    }
  }
  gestures.forEach(function (g) { addEventListener(g, resume, true); });
})();
