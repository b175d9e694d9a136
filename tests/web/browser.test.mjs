// The web build in headless Chromium, against the native headless program:
//   1. the home screen, once shown, has the native headless frame's pixels;
//   2. an autoplay of the first chapter (URL parameters) reaches the chapter reward;
//   3. loaded again, the book has advanced: the saves survived in the browser's storage;
// and the browser forms of the saves' lock (also where the browser has no lock service), the
// share sheet and opening an address; the files sent compressed; the canvas on a phone's whole
// screen; the manifest and the offline copy; a watched video's reward kept over a reload.
// Run: node --test tests/web/ (after `make web` and the native build).
// VELMORA_WEB_DIR (build-web), VELMORA_NATIVE (build/velmora), CHROMIUM (/usr/bin/chromium) and
// VELMORA_WEB_ARTIFACTS (where frames that do not match are written) override the defaults.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Browser } from './lib/browser.mjs';
import { readPng, writePng } from './lib/png.mjs';
import { serve } from './lib/server.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const webDir = resolve(process.env.VELMORA_WEB_DIR || join(repo, 'build-web'));
const native = resolve(process.env.VELMORA_NATIVE || join(repo, 'build', 'velmora'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const artifacts = resolve(process.env.VELMORA_WEB_ARTIFACTS || join(webDir, 'test-artifacts'));
const WIDTH = 720, HEIGHT = 1280;
const LANG = 'EN';
const FIRST_CHAPTER = 'Book_1_Chapter_1';
// Centres of buttons in the 720x1280 frame, as the native frames of those screens show them.
const SHARE_BUTTON = [648, 184];
const PRIVACY_BUTTON = [360, 921];
const PRIVACY_ADDRESS = 'https://velmora.example/privacy';
const ADD_CRYSTALS_BUTTON = [360, 575];  // the developer menu's +500
const WATCH_VIDEO_BUTTON = [360, 980];   // the shop's daily video
const AD_CLOSE_BUTTON = [598, 90];       // the ad's close, once its countdown ended
// A tall phone with a dense screen: the frame takes the window's shape, 1080 pixels wide.
const TALL_PHONE = { width: 390, height: 844, scale: 3, mobile: true };
const TALL_FRAME = [1080, 2338];

// A page where the browser offers no lock service (as over plain HTTP on a LAN address).
const NO_LOCKS = `Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true });`;

// The preferences file as the browser's storage holds it (what the last copy wrote), as base64;
// null before any copy.
const STORED_PREFS = `new Promise((resolve, reject) => {
  const open = indexedDB.open('/velmora-data');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
    const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/velmora-data/prefs.sqlite3');
    get.onerror = () => reject(get.error);
    get.onsuccess = () => {
      if (!get.result) return resolve(null);
      const bytes = new Uint8Array(get.result.contents);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      resolve(btoa(text));
    };
  };
})`;

// Before any script of the page: notes when the canvas is first presented (the software
// renderer presents with putImageData) and keeps a copy of that first frame.
const FRAME_WATCH = `(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.velmoraFrames = { count: 0, first: -1, last: -1, firstPixels: null };
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    put.call(this, image, ...rest);
    if (this.canvas.id !== 'canvas') return;
    const f = window.velmoraFrames;
    f.last = performance.now();
    if (f.count++ === 0) {
      f.first = f.last;
      f.firstPixels = this.getImageData(0, 0, this.canvas.width, this.canvas.height).data.slice();
    }
  };
})();`;

// The canvas's pixels, or the first frame's ("first"), as base64 RGBA.
const readCanvas = (which) => `(() => {
  const canvas = document.getElementById('canvas');
  const bytes = ${which === 'first' ? 'window.velmoraFrames.firstPixels'
    : "canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data"};
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return { width: canvas.width, height: canvas.height, data: btoa(text) };
})()`;

// A cheap fingerprint of the canvas, to see when it stops changing.
const CANVAS_HASH = `(() => {
  const canvas = document.getElementById('canvas');
  const words = new Uint32Array(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.buffer);
  let h = 2166136261;
  for (let i = 0; i < words.length; ++i) h = Math.imul(h ^ words[i], 16777619);
  return h >>> 0;
})()`;

// The stored preferences of the origin `page` is on, key by key (the file read by sqlite3).
let storedReads = 0;
async function storedPrefs(page, scratch) {
  const data = await page.evaluate(STORED_PREFS);
  if (!data) return {};
  const file = join(scratch, `stored-${++storedReads}.sqlite3`);
  writeFileSync(file, Buffer.from(data, 'base64'));
  const rows = execFileSync('sqlite3', ['-json', file, 'SELECT key, value FROM prefs'], { encoding: 'utf8' });
  return Object.fromEntries((rows.trim() ? JSON.parse(rows) : []).map((r) => [r.key, r.value]));
}

function runNative(args) {
  execFileSync(native, ['--headless', '--lang', LANG, ...args], { stdio: ['ignore', 'ignore', 'pipe'], timeout: 120000 });
}

// Per pixel, how far each channel is from the reference.
function compare(actual, expected) {
  assert.equal(actual.width, expected.width, 'frame width');
  assert.equal(actual.height, expected.height, 'frame height');
  let pixels = 0, worst = 0;
  for (let i = 0; i < expected.rgba.length; i += 4) {
    let d = 0;
    for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(actual.rgba[i + c] - expected.rgba[i + c]));
    if (d > 0) ++pixels;
    worst = Math.max(worst, d);
  }
  return { pixels, worst };
}

// The browser's libraries are the native ones' Debian sources, built by another compiler for
// another machine: a few edge pixels of the large title come out one level apart (24 of the
// 921,600 here). Anything drawn otherwise moves some channel by far more: "Chapter 1" against
// "Chapter 2" is 169 pixels apart by up to 184 levels; text kerned otherwise, 9,041 pixels.
const MAX_CHANNEL_DIFFERENCE = 1;
const MAX_DIFFERING_PIXELS = 0.0002;  // of the frame

function assertSameFrame(t, actual, expected, name) {
  const { pixels, worst } = compare(actual, expected);
  t.diagnostic(`${name}: ${pixels} pixels differ from the native frame, by at most ${worst}`);
  const allowed = Math.floor(MAX_DIFFERING_PIXELS * expected.width * expected.height);
  if (pixels > 0) {
    mkdirSync(artifacts, { recursive: true });
    writePng(join(artifacts, `${name}-browser.png`), actual);
    writePng(join(artifacts, `${name}-native.png`), expected);
  }
  assert.ok(worst <= MAX_CHANNEL_DIFFERENCE && pixels <= allowed,
    `${name}: ${pixels} pixels differ from the native frame (at most ${allowed} may, by ${MAX_CHANNEL_DIFFERENCE}), ` +
    `the largest channel difference is ${worst}; both frames are in ${artifacts}`);
}

describe('the game in a browser', { timeout: 600000 }, () => {
  let server, browser, page, scratch;
  const reference = {};

  before(async () => {
    for (const [file, what] of [[join(webDir, 'index.html'), 'make web'], [native, 'the native build']])
      if (!existsSync(file)) throw new Error(`${file} is missing: run ${what} first`);
    scratch = mkdtempSync(join(tmpdir(), 'velmora-web-test-'));
    // The native references follow the same steps as the browser below, in one data folder:
    // home, then the first chapter played through, then home again.
    const data = join(scratch, 'data');
    runNative(['--data-dir', data, '--frames', '120', '--screenshot', join(scratch, 'home.png')]);
    runNative(['--data-dir', join(scratch, 'first-frame'), '--frames', '1', '--screenshot', join(scratch, 'first.png')]);
    runNative(['--data-dir', data, '--autoplay', '--chapter', FIRST_CHAPTER]);
    runNative(['--data-dir', data, '--frames', '120', '--screenshot', join(scratch, 'advanced.png')]);
    runNative(['--data-dir', join(scratch, 'tall'), '--size', TALL_FRAME.join('x'), '--frames', '120',
      '--screenshot', join(scratch, 'tall.png')]);
    for (const name of ['home', 'first', 'advanced', 'tall']) reference[name] = readPng(join(scratch, `${name}.png`));

    server = await serve(webDir);
    browser = await Browser.launch({ executable: chromium, width: WIDTH, height: HEIGHT });
    page = await browser.newPage();
    await page.send('Emulation.setDeviceMetricsOverride', { width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, mobile: false });
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: FRAME_WATCH });
  });

  after(async () => {
    // Each is ended even when the set-up failed half-way.
    if (browser) await browser.close();
    if (server) await server.close();
    for (const origin of origins) await origin.close();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  });

  async function canvasFrame(which, on = page) {
    const { width, height, data } = await on.evaluate(readCanvas(which));
    return { width, height, rgba: Buffer.from(data, 'base64') };
  }

  // Waits until the game has drawn and played for two seconds (the fade-in is over).
  async function shown(what, on = page) {
    await on.waitFor('window.velmoraFrames && window.velmoraFrames.count > 0', 60, `${what}: the first frame`);
    await on.waitFor('performance.now() - window.velmoraFrames.first > 2000', 30, `${what}: two seconds of play`);
  }

  // Waits until the game is shown and the picture has held still for a while (nothing
  // moving), then returns it.
  async function settledFrame(what, on = page) {
    await shown(what, on);
    let previous = null;
    const deadline = Date.now() + 30000;
    for (;;) {
      const hash = await on.evaluate(CANVAS_HASH);
      if (hash === previous) return canvasFrame('now', on);
      assert.ok(Date.now() < deadline, `${what}: the picture never held still`);
      previous = hash;
      await new Promise((done) => setTimeout(done, 500));
    }
  }

  // A server of its own: another origin, whose saves, storage and offline copy start empty.
  const origins = [];
  async function freshOrigin() {
    const origin = await serve(webDir);
    origins.push(origin);
    return origin;
  }

  // A new tab in the shape of a screen, watched as the first one is.
  async function openPage({ width = WIDTH, height = HEIGHT, scale = 1, mobile = false, script } = {}) {
    const tab = await browser.newPage();
    await tab.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile });
    if (mobile) await tab.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await tab.send('Page.addScriptToEvaluateOnNewDocument', { source: FRAME_WATCH });
    if (script) await tab.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
    return tab;
  }
  const closeTab = (tab) => browser.send('Target.closeTarget', { targetId: tab.targetId });
  const noticeOf = (tab) => tab.evaluate(`(() => { const n = document.getElementById('saves-notice');
    return n.classList.contains('hidden') ? '' : n.textContent.trim(); })()`);

  // Presses the developer menu's +500 and waits for what the press leads to: a copy to the
  // browser's storage in a tab that owns the saves, a moment elsewhere.
  async function addCrystals(tab) {
    // A tab out of sight gets no frames: the game would not see the press.
    await tab.send('Page.bringToFront');
    await tab.waitFor("document.visibilityState === 'visible'", 5, 'the tab in front');
    await new Promise((done) => setTimeout(done, 300));
    const before = await tab.evaluate('Module.velmoraWeb.syncs');
    await tab.click(...ADD_CRYSTALS_BUTTON);
    if (await tab.evaluate('Module.velmoraWeb.ownsSaves'))
      await tab.waitFor(`Module.velmoraWeb.syncs > ${before}`, 10, 'the crystals copied to the browser storage');
    else
      await new Promise((done) => setTimeout(done, 1000));
    await tab.evaluate('Module.velmoraWeb.whenSaved()');
  }

  // The files the page fetched itself (the offline copy's own fetches are not among them).
  function fetchedFiles(tab) {
    return tab.evaluate(`performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.slice(1))`);
  }

  test('the home screen has the native headless frame\'s pixels', async (t) => {
    const loadStarted = Date.now();
    await page.goto(`${server.url}?lang=${LANG}`);
    const home = await settledFrame('home');
    const timing = await page.evaluate('({ first: window.velmoraFrames.first, wallClock: Date.now() })');
    const wasm = statSync(join(webDir, 'velmora.wasm')).size;
    t.diagnostic(`first frame presented ${timing.first.toFixed(0)} ms after navigation start (${Date.now() - loadStarted} ms to a still home screen); velmora.wasm ${wasm} bytes`);
    // The first frame is drawn after a wall-clock interval that the browser decides, so its
    // fade differs from the native fixed step: it is shown for information only.
    const first = compare(await canvasFrame('first'), reference.first);
    t.diagnostic(`first frame against the native first frame: ${first.pixels} pixels differ, by at most ${first.worst}`);
    assertSameFrame(t, home, reference.home, 'home');
    // Home waits for none of the stage's pictures: they come when a chapter opens.
    assert.ok(!(await fetchedFiles(page)).includes('velmora-stage.data'), 'home fetched the stage package');
    assert.equal(await page.evaluate('Module.velmoraWeb.stage'), '', 'the stage package was asked for at home');
    assert.deepEqual(page.errors, [], 'uncaught errors in the page');
  });

  test('an autoplay of the first chapter reaches the chapter reward', async () => {
    await page.goto(`${server.url}?lang=${LANG}&chapter=${FIRST_CHAPTER}&autoplay=1&transcript=1&verbose=1`);
    // The transcript's last line: the book, the chapter it moved to and the reward on offer.
    const finished = await page.waitForConsole('finished\t', 180);
    assert.equal(finished.text.trim(), 'finished\tVelmora\t1\t6');
    // The chapter opened from the start's home fetched its pictures and drew them whole.
    assert.equal(await page.evaluate('Module.velmoraWeb.stage'), 'ready', 'the stage package');
    assert.ok((await fetchedFiles(page)).includes('velmora-stage.data'), 'the chapter fetched the stage package');
    assert.deepEqual(page.console.filter((m) => /picture|could not be fetched/i.test(m.text) && m.type !== 'log' && m.type !== 'debug')
      .map((m) => m.text), [], 'pictures that failed to load');
    await page.waitFor('window.velmoraExitStatus !== undefined', 30, 'the autoplay run to end');
    assert.equal(await page.evaluate('window.velmoraExitStatus'), 0, 'exit status of the autoplay run');
    const saves = await page.evaluate('Module.velmoraWeb.whenSaved().then(() => ({ mounted: Module.velmoraWeb.mounted, owns: Module.velmoraWeb.ownsSaves, syncs: Module.velmoraWeb.syncs, error: Module.velmoraWeb.lastError }))');
    assert.equal(saves.mounted, true, 'the data folder was mounted from the browser storage');
    assert.equal(saves.owns, true, 'the page owns the saves');
    assert.equal(saves.error, '', 'the last copy to the browser storage');
    assert.ok(saves.syncs > 0, 'the saves were copied to the browser storage');
    // The dependency check completes on the analytics service's task queue, which a browser
    // without threads runs from its event loop.
    assert.ok(page.console.some((m) => m.text.includes('settuped completed')), 'the analytics dependency check completed');
    assert.ok(page.console.some((m) => m.type === 'debug' && m.text.includes('"event":"e_')),
      'analytics lines on the console');
    assert.deepEqual(page.errors, [], 'uncaught errors in the page');
  });

  test('after the page is loaded again the book has advanced', async (t) => {
    await page.goto(`${server.url}?lang=${LANG}`);
    const advanced = await settledFrame('home after the chapter');
    const apart = compare(reference.advanced, reference.home);
    assert.ok(apart.worst > MAX_CHANNEL_DIFFERENCE, 'the references tell the two homes apart by more than the tolerance');
    assertSameFrame(t, advanced, reference.advanced, 'advanced');
    assert.equal(await page.evaluate('Module.velmoraWeb.ownsSaves'), true, 'the reloaded page owns the saves');
  });

  test('a second tab plays from the saves without writing them', async () => {
    const second = await browser.newPage();
    try {
      await second.goto(`${server.url}?lang=${LANG}`);
      await second.waitForConsole('saves nothing', 30);
      const state = await second.evaluate('({ mounted: Module.velmoraWeb.mounted, owns: Module.velmoraWeb.ownsSaves, lock: Module.velmoraWeb.lockKind })');
      assert.deepEqual(state, { mounted: true, owns: false, lock: 'locks' });
      assert.match(await noticeOf(second), /open in another tab: progress here is not saved/, 'told on the page');
      await second.evaluate('Module.velmoraWeb.syncSaves(), Module.velmoraWeb.whenSaved()');
      assert.equal(await second.evaluate('Module.velmoraWeb.syncs'), 0, 'copies to the browser storage from the second tab');
      assert.equal(await page.evaluate('Module.velmoraWeb.ownsSaves'), true, 'the first tab keeps the saves');
    } finally {
      await browser.send('Target.closeTarget', { targetId: second.targetId });
    }
  });

  // Headless Chromium on Linux has no share sheet, so the share becomes a download, which the
  // page tells of.
  test('sharing from the in-game menu downloads the screenshot', async () => {
    const downloads = join(scratch, 'downloads');
    mkdirSync(downloads);
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true });
    await page.goto(`${server.url}?lang=${LANG}&at=ingame-menu`);
    await shown('the in-game menu');  // the chapter behind it never holds still
    const began = browser.waitForEvent('Browser.downloadWillBegin', () => true, 30);
    await page.click(...SHARE_BUTTON);
    const download = await began;
    assert.equal(download.suggestedFilename, 'shared img.png');
    await browser.waitForEvent('Browser.downloadProgress', (p) => p.guid === download.guid && p.state === 'completed', 20);
    await page.waitFor(`(() => { const n = document.getElementById('share-notice');
      return !n.classList.contains('hidden') && n.textContent === 'The picture is in your downloads'; })()`, 10, 'the page telling of the download');
    const shot = readPng(join(downloads, download.guid));
    assert.deepEqual([shot.width, shot.height], [WIDTH, HEIGHT], 'the screenshot is the whole frame');
  });

  test('the privacy policy opens in a new tab', async () => {
    const opened = [];
    const watch = (message) => {
      if (message.method === 'Target.targetCreated' || message.method === 'Target.targetInfoChanged') opened.push(message.params.targetInfo);
    };
    browser.listeners.add(watch);
    try {
      await browser.send('Target.setDiscoverTargets', { discover: true });
      await page.goto(`${server.url}?lang=${LANG}&at=settings`);
      await shown('the settings');
      await page.click(...PRIVACY_BUTTON);
      const deadline = Date.now() + 20000;
      while (!opened.some((info) => info.type === 'page' && info.url === PRIVACY_ADDRESS)) {
        assert.ok(Date.now() < deadline, `no tab opened ${PRIVACY_ADDRESS}; targets seen: ${JSON.stringify(opened.map((i) => i.url))}`);
        await new Promise((done) => setTimeout(done, 100));
      }
    } finally {
      browser.listeners.delete(watch);
    }
  });
  test("the page's files are sent compressed", async (t) => {
    const tab = await openPage();
    try {
      await tab.send('Network.enable');
      // What the server sends, not the offline copy an earlier page of this origin keeps.
      await tab.send('Network.setBypassServiceWorker', { bypass: true });
      const encodings = new Map();
      const watch = (message) => {
        if (message.sessionId !== tab.sessionId || message.method !== 'Network.responseReceived') return;
        const { url, headers } = message.params.response;
        const name = new URL(url).pathname.slice(1) || 'index.html';
        encodings.set(name, Object.entries(headers).find(([k]) => k.toLowerCase() === 'content-encoding')?.[1]);
      };
      browser.listeners.add(watch);
      try {
        await tab.goto(`${server.url}?lang=${LANG}`);
        await shown('the compressed page', tab);
      } finally {
        browser.listeners.delete(watch);
      }
      // The sizes that travelled and the sizes they came to, as the page measured them.
      const sizes = await tab.evaluate(`Object.fromEntries(performance.getEntriesByType('navigation')
        .concat(performance.getEntriesByType('resource'))
        .map((e) => [new URL(e.name).pathname.slice(1) || 'index.html', [e.encodedBodySize, e.decodedBodySize]]))`);
      let travelled = 0, whole = 0;
      for (const name of ['index.html', 'velmora.js', 'velmora.wasm', 'velmora.data']) {
        assert.ok(['br', 'gzip'].includes(encodings.get(name)), `${name} came as ${encodings.get(name) || 'itself'}`);
        const [sent, size] = sizes[name];
        assert.equal(size, statSync(join(webDir, name)).size, `${name}: the whole file arrived`);
        assert.ok(sent < size, `${name}: ${sent} bytes sent for ${size}`);
        travelled += sent;
        whole += size;
      }
      assert.ok(sizes['velmora.wasm'][0] < 0.4 * sizes['velmora.wasm'][1], 'the program shrinks to under 40 %');
      t.diagnostic(`the page, the program and the content: ${travelled} bytes sent for ${whole}`);
    } finally {
      await closeTab(tab);
    }
  });

  // A phone held upright gets a frame of its screen's shape, which the game lays out tall, 1080
  // pixels wide where the screen has about as many; a phone of 9:16 shows a 9:16 frame and a
  // landscape desktop window the 720x1280 one, centred. No page gesture (scroll,
  // pull-to-refresh, zoom) reaches the page.
  test('the canvas fills a phone\'s screen with the tall layout and stays a portrait frame elsewhere', async (t) => {
    const origin = await freshOrigin();  // a first run, as the native tall reference
    const shapes = [
      { name: 'phone 390x844', ...TALL_PHONE, frame: TALL_FRAME },
      { name: 'phone 360x640 at 2', width: 360, height: 640, scale: 2, mobile: true, frame: [720, 1280] },
      { name: 'phone 360x640 at 3', width: 360, height: 640, scale: 3, mobile: true, frame: [1080, 1920] },
      { name: 'phone 360x780 at 2', width: 360, height: 780, scale: 2, mobile: true, frame: [720, 1560] },
      { name: 'desktop 1280x800', width: 1280, height: 800, scale: 1, mobile: false, frame: [720, 1280] },
    ];
    for (const shape of shapes) {
      const tab = await openPage(shape);
      try {
        await tab.goto(`${origin.url}?lang=${LANG}`);
        const frame = await settledFrame(shape.name, tab);
        assert.deepEqual([frame.width, frame.height], shape.frame, `${shape.name}: the frame`);
        if (shape === shapes[0]) assertSameFrame(t, frame, reference.tall, 'tall');
        const box = await tab.evaluate(`(() => {
          const r = document.getElementById('canvas').getBoundingClientRect();
          const html = getComputedStyle(document.documentElement), body = getComputedStyle(document.body);
          return { x: r.x, y: r.y, width: r.width, height: r.height, innerWidth, innerHeight,
                   gestures: [html.touchAction, html.overscrollBehaviorY, body.touchAction] };
        })()`);
        const scale = Math.min(box.innerWidth / shape.frame[0], box.innerHeight / shape.frame[1]);
        assert.ok(Math.abs(box.width - shape.frame[0] * scale) <= 1 && Math.abs(box.height - shape.frame[1] * scale) <= 1,
          `${shape.name}: the canvas is shown ${box.width}x${box.height} in ${box.innerWidth}x${box.innerHeight}`);
        assert.ok(Math.abs(box.x - (box.innerWidth - box.width) / 2) <= 1 && Math.abs(box.y - (box.innerHeight - box.height) / 2) <= 1,
          `${shape.name}: centred`);
        if (Math.abs(shape.frame[1] / shape.frame[0] - shape.height / shape.width) < 0.01)
          assert.ok(box.width >= box.innerWidth - 1 && box.height >= box.innerHeight - 1, `${shape.name}: the whole screen`);
        assert.deepEqual(box.gestures, ['none', 'none', 'none'], `${shape.name}: page gestures`);
      } finally {
        await closeTab(tab);
      }
    }
  });

  // Over plain HTTP on a LAN address the browser has no lock service: the saves' heartbeat in
  // localStorage decides. The second tab says on the page that it saves nothing; it can take
  // the saves over, and the first one then stops. Every crystal a tab earned while it owned the
  // saves is kept; none is overwritten by the other tab's older state.
  test('two tabs without the lock service keep every crystal earned in the tab that owned the saves', async () => {
    const origin = await freshOrigin();
    const url = `${origin.url}?lang=${LANG}&debug=1&at=debug`;
    const first = await openPage({ script: NO_LOCKS });
    let second = null;
    try {
      await first.goto(url);
      await shown('the first tab', first);
      assert.deepEqual(await first.evaluate('({ lock: Module.velmoraWeb.lockKind, state: Module.velmoraWeb.savesState })'),
        { lock: 'heartbeat', state: 'owner' });
      await addCrystals(first);

      second = await openPage({ script: NO_LOCKS });
      await second.goto(url);
      await shown('the second tab', second);
      assert.equal(await second.evaluate('Module.velmoraWeb.savesState'), 'elsewhere');
      assert.match(await noticeOf(second), /open in another tab: progress here is not saved/);
      await addCrystals(first);
      await addCrystals(second);  // its own older copy: never written
      await second.evaluate('Module.velmoraWeb.syncSaves(), Module.velmoraWeb.whenSaved()');
      assert.equal(await second.evaluate('Module.velmoraWeb.syncs'), 0, 'copies from the second tab');
      assert.equal((await storedPrefs(second, scratch)).Crystals_save_key, 1020);

      // Taking over: the first tab writes what it has and stops; the second starts again from it.
      const reloaded = second.waitForEvent('Page.loadEventFired');
      await second.evaluate("document.getElementById('take-over').click()");
      await reloaded;
      await first.waitFor("Module.velmoraWeb.savesState === 'taken'", 10, 'the first tab handing over');
      assert.match(await noticeOf(first), /now played in another tab/);
      await shown('the second tab after taking over', second);
      assert.equal(await second.evaluate('Module.velmoraWeb.savesState'), 'owner');
      await addCrystals(second);
      await addCrystals(first);  // stopped: nothing of it is written
      await closeTab(first);
      await closeTab(second);
      second = null;
      const reader = await openPage();
      try {
        await reader.goto(`${origin.url}manifest.webmanifest`);
        assert.equal((await storedPrefs(reader, scratch)).Crystals_save_key, 1520);
      } finally {
        await closeTab(reader);
      }
    } finally {
      await closeTab(first).catch(() => {});
      if (second) await closeTab(second).catch(() => {});
    }
  });

  // The shop's daily video: the allowance is drawn when it starts, the crystals are owed once
  // it was watched. Loaded again before Collect, the game pays them at its start.
  test('a reload between a watched video and Collect keeps the reward', async () => {
    const origin = await freshOrigin();
    const tab = await openPage();
    try {
      await tab.goto(`${origin.url}?lang=${LANG}&at=shop`);
      await shown('the shop', tab);
      await tab.click(...WATCH_VIDEO_BUTTON);
      const drawn = Date.now() + 10000;
      while ((await storedPrefs(tab, scratch)).DailyCrystalsKey !== 4) {
        assert.ok(Date.now() < drawn, 'the video did not start');
        await new Promise((done) => setTimeout(done, 250));
      }
      // The ad's countdown is 5 s; its close button shows after it.
      let owed;
      for (let presses = 0; presses < 3 && owed === undefined; ++presses) {
        await new Promise((done) => setTimeout(done, presses === 0 ? 5500 : 1500));
        await tab.click(...AD_CLOSE_BUTTON);
        const until = Date.now() + 3000;
        while ((owed = (await storedPrefs(tab, scratch)).EarnedVideoRewardKey_rew_crystall) === undefined && Date.now() < until)
          await new Promise((done) => setTimeout(done, 250));
      }
      assert.equal(owed, 2, 'the watched video\'s crystals are stored with the watch');
      assert.equal((await storedPrefs(tab, scratch)).Crystals_save_key, undefined, 'nothing collected yet');

      await tab.reload();
      await shown('the game loaded again', tab);
      await tab.evaluate('Module.velmoraWeb.whenSaved()');
      const stored = await storedPrefs(tab, scratch);
      assert.equal(stored.Crystals_save_key, 22, 'paid at the start');
      assert.equal(stored.EarnedVideoRewardKey_rew_crystall, undefined, 'and no longer owed');
      assert.equal(stored.DailyCrystalsKey, 4, 'the video counts as watched');
    } finally {
      await closeTab(tab);
    }
  });

  // 127.0.0.1 is a secure context, so the offline copy is kept; with the server gone, the page
  // loaded again comes from it and the game starts.
  test('the manifest and the offline copy are served, and a game once loaded starts without a network', async () => {
    const origin = await freshOrigin();
    const tab = await openPage();
    try {
      await tab.goto(`${origin.url}?lang=${LANG}`);
      await shown('the first start', tab);
      const manifest = await tab.evaluate("fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json())");
      assert.equal(manifest.name, 'Velmora');
      assert.equal(manifest.orientation, 'portrait');
      assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
      assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
      const icons = await tab.evaluate(`Promise.all(${JSON.stringify(manifest.icons)}.concat([{ src: document.querySelector('link[rel=icon]').getAttribute('href') }])
        .map((icon) => fetch(icon.src).then((r) => r.blob()).then(createImageBitmap).then((b) => ({ sizes: icon.sizes, got: b.width + 'x' + b.height })))) `);
      for (const icon of icons) if (icon.sizes) assert.equal(icon.got, icon.sizes, 'an icon of the size it says');
      assert.deepEqual(icons.map((i) => i.sizes).filter(Boolean).sort(), ['192x192', '512x512']);
      const kept = await tab.evaluate(`navigator.serviceWorker.ready.then(() => caches.open('velmora'))
        .then((cache) => cache.keys()).then((keys) => keys.map((k) => new URL(k.url).pathname.slice(1)).sort())`);
      // The stage's package too, though home never asked for it: offline, chapters open.
      for (const name of ['', 'velmora.js', 'velmora.wasm', 'velmora.data', 'velmora-stage.js', 'velmora-stage.data', 'manifest.webmanifest'])
        assert.ok(kept.includes(name), `${name || 'the page'} is kept (${kept.join(', ')})`);
      await tab.waitFor('navigator.serviceWorker.controller !== null', 10, 'the offline copy taking the page');

      await origin.close();
      origins.splice(origins.indexOf(origin), 1);
      await tab.reload();
      await shown('the start without a network', tab);
      assert.equal(await tab.evaluate('Module.velmoraWeb.mounted'), true, 'the saves are there too');
    } finally {
      await closeTab(tab);
    }
  });
});
