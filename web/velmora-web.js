// The game's saves in the browser, included into the game's script ahead of it (--pre-js).
// Before the game starts, the data folder is mounted from IndexedDB and filled from it, and this
// tab claims the saves (one tab at a time writes them; another one plays from them read-only).
// The game asks for copies back after each commit of its preferences (WebStorage::RequestSync),
// and the page hiding asks for one too. State for the game and for tests: Module.velmoraWeb.
Module['velmoraWeb'] = (function () {
  // The same path as WebStorage::kDataFolder.
  var folder = '/velmora-data';
  var web = {
    folder: folder,
    mounted: false,      // the folder was filled from IndexedDB
    ownsSaves: false,    // this tab writes the saves
    syncs: 0,            // copies back completed
    lastError: '',       // why the last copy failed, '' when it worked
    syncing: false,
    scheduled: false,
    again: false,        // a request came while a copy ran
    retried: false,
    waiters: [],
  };

  function busy() {
    return web.syncing || web.scheduled;
  }

  function settle() {
    if (busy()) return;
    var waiters = web.waiters;
    web.waiters = [];
    waiters.forEach(function (resolve) { resolve(); });
  }

  // The folder is listed when a copy starts and read when IndexedDB answers: a file the game
  // removes in between (the journal, when the store closes) fails that copy, so one that
  // failed is tried once more.
  function run() {
    web.syncing = true;
    web.again = false;
    FS.syncfs(false, function (error) {
      web.syncing = false;
      if (error) {
        web.lastError = describe(error);
        if (!web.retried) {
          web.retried = true;
          web.again = true;
        } else {
          console.warn('velmora: the saves could not be copied to the browser storage: ' + web.lastError);
        }
      } else {
        web.lastError = '';
        web.retried = false;
        web.syncs++;
      }
      if (web.again) schedule();
      else settle();
    });
  }

  function describe(error) {
    if (error && error.errno !== undefined && typeof ERRNO_CODES === 'object')
      for (var name in ERRNO_CODES) if (ERRNO_CODES[name] === error.errno) return 'FS error ' + name;
    return String((error && (error.message || error.name)) || error);
  }

  // After the game's current call has returned, so that the copy sees the folder as that call
  // left it.
  function schedule() {
    if (web.scheduled) return;
    web.scheduled = true;
    setTimeout(function () {
      web.scheduled = false;
      run();
    }, 0);
  }

  // Copies the folder to IndexedDB soon; one copy at a time, requests during one joined into
  // one more after it.
  web.syncSaves = function () {
    if (!web.mounted || !web.ownsSaves) return;
    if (web.syncing) web.again = true;
    else schedule();
  };

  // Resolves once no copy is running or asked for.
  web.whenSaved = function () {
    return new Promise(function (resolve) {
      if (!busy()) resolve();
      else web.waiters.push(resolve);
    });
  };

  // The browser keeps the lock while the tab lives and hands it on when the tab goes. A tab
  // that was just reloaded may still be letting go of it, so it is waited for a moment.
  function claim(done) {
    var locks = typeof navigator !== 'undefined' && navigator.locks;
    if (!locks || typeof locks.request !== 'function') {
      done(true);  // no lock service (a page that is not a secure context): one tab is assumed
      return;
    }
    var options = {};
    if (typeof AbortSignal !== 'undefined' && typeof AbortSignal.timeout === 'function')
      options.signal = AbortSignal.timeout(1500);
    else
      options.ifAvailable = true;
    locks.request('velmora-saves', options, function (lock) {
      done(!!lock);
      if (lock) return new Promise(function () {});
    }).catch(function (e) {
      // Timed out: another tab plays. Any other refusal says nothing of other tabs.
      done(!(e && (e.name === 'TimeoutError' || e.name === 'AbortError')));
    });
  }

  function mount() {
    addRunDependency('velmora-saves');
    try {
      FS.mkdir(folder);
    } catch (e) {
      // already there
    }
    try {
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      console.warn('velmora: no browser storage for the saves; progress lasts until the page closes');
      removeRunDependency('velmora-saves');
      return;
    }
    var claimed = false;
    claim(function (owns) {
      if (claimed) return;
      claimed = true;
      web.ownsSaves = owns;
      FS.syncfs(true, function (error) {
        if (error) console.warn('velmora: the saves could not be read from the browser storage; progress lasts until the page closes');
        else web.mounted = true;
        removeRunDependency('velmora-saves');
      });
    });
  }

  var preRun = Module['preRun'] || [];
  if (typeof preRun === 'function') preRun = [preRun];
  preRun.push(mount);
  Module['preRun'] = preRun;

  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') web.syncSaves();
    });
    window.addEventListener('pagehide', function () { web.syncSaves(); });
  }
  return web;
})();
