// The game's saves in the browser, included into the game's script ahead of it (--pre-js).
// Before the game starts, the data folder is mounted from IndexedDB and filled from it, and this
// tab claims the saves (one tab at a time writes them; another one plays from them read-only and
// may ask to take them over).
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
    if (web.ownsSaves && !stillOwner()) lose();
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

  // One tab at a time writes the saves. Where the browser has a lock service (a secure context:
  // https, or this machine's own address) its lock is held while the tab lives and handed on when
  // the tab goes. Elsewhere (a page served over plain HTTP on a LAN address) the owner writes a
  // heartbeat into localStorage every second; a tab finding a fresh one that still beats plays
  // without saving, one finding none, or one that stopped beating (a crashed tab), takes over.
  // An owner that finds its heartbeat replaced stops saving at once, so an older state never
  // overwrites a newer one. Tabs talk over a BroadcastChannel (or localStorage events) so that
  // one playing without saving can ask the owner to hand over.
  var tab = Math.random().toString(36).slice(2) + Date.now().toString(36);
  var OWNER_KEY = 'velmora-saves-owner';
  var MESSAGE_KEY = 'velmora-saves-message';
  var BEAT_MS = 1000;
  var STALE_MS = 3000;
  var storage = null;
  try {
    storage = window.localStorage;
    storage.getItem(OWNER_KEY);
  } catch (e) {
    storage = null;
  }
  web.lockKind = '';       // 'locks' (the browser's lock service), 'heartbeat', or 'none'
  web.savesState = '';     // 'owner', 'elsewhere' (another tab owns them) or 'taken' (handed over)
  var releaseLock = null;  // ends this tab's hold on the saves
  var beatTimer = 0;

  function tell(state) {
    web.savesState = state;
    if (typeof document !== 'undefined')
      document.dispatchEvent(new CustomEvent('velmora-saves', { detail: state }));
  }

  var channel = null;
  var listeners = [];
  function post(message) {
    message.from = tab;
    if (channel) channel.postMessage(message);
    else if (storage) {
      message.nonce = Math.random();
      try { storage.setItem(MESSAGE_KEY, JSON.stringify(message)); } catch (e) { /* full: nobody hears */ }
    }
  }
  function heard(message) {
    if (message && message.from !== tab) listeners.forEach(function (listener) { listener(message); });
  }
  if (typeof BroadcastChannel === 'function') {
    channel = new BroadcastChannel('velmora-saves');
    channel.onmessage = function (event) { heard(event.data); };
  } else if (typeof window !== 'undefined' && storage) {
    window.addEventListener('storage', function (event) {
      if (event.key !== MESSAGE_KEY || !event.newValue) return;
      try { heard(JSON.parse(event.newValue)); } catch (e) { /* not ours */ }
    });
  }

  function readOwner() {
    try {
      var held = JSON.parse(storage.getItem(OWNER_KEY) || 'null');
      return held && typeof held.tab === 'string' && typeof held.beat === 'number' ? held : null;
    } catch (e) {
      return null;
    }
  }
  function writeOwner() {
    try {
      storage.setItem(OWNER_KEY, JSON.stringify({ tab: tab, beat: Date.now() }));
      return true;
    } catch (e) {
      return false;
    }
  }
  function stillOwner() {
    if (web.lockKind !== 'heartbeat') return web.ownsSaves;
    var held = readOwner();
    return !!held && held.tab === tab;
  }

  // The saves went to another tab: nothing more is written from here.
  function lose() {
    if (!web.ownsSaves) return;
    web.ownsSaves = false;
    stopHolding();
    tell('taken');
  }
  function stopHolding() {
    if (beatTimer) clearInterval(beatTimer);
    beatTimer = 0;
    if (releaseLock) releaseLock();
    releaseLock = null;
  }

  function holdByHeartbeat() {
    beatTimer = setInterval(function () {
      if (!stillOwner()) lose();
      else writeOwner();
    }, BEAT_MS);
    releaseLock = function () {
      var held = readOwner();
      if (held && held.tab === tab) storage.removeItem(OWNER_KEY);
    };
  }

  function claimByHeartbeat(done) {
    web.lockKind = 'heartbeat';
    var started = Date.now();
    var seen = readOwner();
    (function look() {
      var held = readOwner();
      var free = !held || held.tab === tab || Date.now() - held.beat > STALE_MS;
      if (free) {
        writeOwner();
        // Two tabs that wrote at once: the later write stands, and the other one sees it.
        setTimeout(function () {
          if (stillOwner()) {
            holdByHeartbeat();
            done(true);
          } else {
            done(false);
          }
        }, 80);
        return;
      }
      // A heartbeat that moves is a tab that plays.
      if (seen && held.tab === seen.tab && held.beat !== seen.beat) return done(false);
      if (Date.now() - started > STALE_MS + 500) return done(false);
      seen = held;
      setTimeout(look, 200);
    })();
  }

  // A tab that was just reloaded may still be letting go of the lock, so it is waited for a moment.
  function claimByLocks(locks, done) {
    web.lockKind = 'locks';
    var options = {};
    if (typeof AbortSignal !== 'undefined' && typeof AbortSignal.timeout === 'function')
      options.signal = AbortSignal.timeout(1500);
    else
      options.ifAvailable = true;
    locks.request('velmora-saves', options, function (lock) {
      done(!!lock);
      if (lock) return new Promise(function (resolve) { releaseLock = resolve; });
    }).catch(function (e) {
      // Timed out: another tab plays. Any other refusal says nothing of other tabs.
      done(!(e && (e.name === 'TimeoutError' || e.name === 'AbortError')));
    });
  }

  function claim(done) {
    var locks = typeof navigator !== 'undefined' && navigator.locks;
    if (locks && typeof locks.request === 'function') return claimByLocks(locks, done);
    if (storage) return claimByHeartbeat(done);
    web.lockKind = 'none';
    done(true);  // nothing is shared between tabs here: one tab is assumed
  }

  // Asked from a tab playing without saving: the owner writes what it has, lets go and stops;
  // this tab then starts again from those saves (after 3 s without an answer too: the owner is
  // gone).
  web.takeOver = function () {
    if (web.ownsSaves) return;
    var reloaded = false;
    function reload() {
      if (reloaded) return;
      reloaded = true;
      window.location.reload();
    }
    listeners.push(function (message) { if (message.type === 'released') reload(); });
    post({ type: 'take' });
    setTimeout(reload, 3000);
  };
  listeners.push(function (message) {
    if (message.type !== 'take' || !web.ownsSaves) return;
    web.syncSaves();
    web.whenSaved().then(function () {
      web.ownsSaves = false;
      stopHolding();
      post({ type: 'released' });
      tell('taken');
    });
  });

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
      tell(owns ? 'owner' : 'elsewhere');
      FS.syncfs(true, function (error) {
        if (error) console.warn('velmora: the saves could not be read from the browser storage; progress lasts until the page closes');
        else web.mounted = true;
        removeRunDependency('velmora-saves');
      });
    });
  }

  // The stage's pictures (velmora-stage.js and .data, written by the file packager) are fetched
  // when the game first asks for them (a chapter or the wardrobe opening: LaterFiles::Request),
  // so the first frame waits only for home. The first package holds of each only its header;
  // those go before the whole files are written. Answers 0 ready, 1 fetching, 2 failed (asking
  // again tries again).
  web.stage = '';          // '', 'fetching', 'ready' or 'failed'
  web.stageProgress = 0;   // how much of the package has arrived, 0 to 1
  function unlinkPictures(path) {
    var names;
    try { names = FS.readdir(path); } catch (e) { return; }
    names.forEach(function (name) {
      if (name === '.' || name === '..') return;
      var child = path + '/' + name;
      if (FS.isDir(FS.stat(child).mode)) unlinkPictures(child);
      else if (/\.png$/i.test(name)) FS.unlink(child);
    });
  }
  web.fetchStage = function () {
    if (web.stage === 'ready') return 0;
    if (web.stage === 'fetching') return 1;
    if (typeof document === 'undefined') return 0;  // no page: nothing comes later
    web.stage = 'fetching';
    web.stageProgress = 0;
    ['/content/Backgrounds', '/content/Skeletons'].forEach(unlinkPictures);
    // The packager reports its download and its end through these; the page's own loading
    // message is over by now.
    var remove = Module['removeRunDependency'];
    Module['removeRunDependency'] = function (id) {
      if (String(id).indexOf('datafile_') === 0 && /velmora-stage\.data$/.test(String(id))) {
        Module['removeRunDependency'] = remove;
        web.stageProgress = 1;
        web.stage = 'ready';
      }
      return remove.apply(this, arguments);
    };
    var script = document.createElement('script');
    script.src = 'velmora-stage.js';
    script.onerror = function () {
      Module['removeRunDependency'] = remove;
      web.stage = 'failed';
    };
    document.body.appendChild(script);
    return 1;
  };

  var preRun = Module['preRun'] || [];
  if (typeof preRun === 'function') preRun = [preRun];
  preRun.push(mount);
  Module['preRun'] = preRun;

  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') web.syncSaves();
    });
    window.addEventListener('pagehide', function () {
      web.syncSaves();
      // A reloaded page claims at once; the copy asked for above was started before.
      if (web.ownsSaves && web.lockKind === 'heartbeat') stopHolding();
    });
  }
  return web;
})();
