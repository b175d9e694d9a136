// The web build in headless Chromium, against the native headless program:
//   1. the home screen, once shown, has the native headless frame's pixels;
//   2. an autoplay of the first chapter (URL parameters) reaches the chapter reward;
//   3. loaded again, the book has advanced: the saves survived in the browser's storage;
// and the browser forms of the saves' lock, the share sheet and opening an address.
// Run: node --test tests/web/ (after `make web` and the native build).
// VELMORA_WEB_DIR (build-web), VELMORA_NATIVE (build/velmora), CHROMIUM (/usr/bin/chromium) and
// VELMORA_WEB_ARTIFACTS (where frames that do not match are written) override the defaults.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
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
    for (const name of ['home', 'first', 'advanced']) reference[name] = readPng(join(scratch, `${name}.png`));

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
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  });

  async function canvasFrame(which) {
    const { width, height, data } = await page.evaluate(readCanvas(which));
    return { width, height, rgba: Buffer.from(data, 'base64') };
  }

  // Waits until the game has drawn and played for two seconds (the fade-in is over).
  async function shown(what) {
    await page.waitFor('window.velmoraFrames && window.velmoraFrames.count > 0', 60, `${what}: the first frame`);
    await page.waitFor('performance.now() - window.velmoraFrames.first > 2000', 30, `${what}: two seconds of play`);
  }

  // Waits until the game is shown and the picture has held still for a while (nothing
  // moving), then returns it.
  async function settledFrame(what) {
    await shown(what);
    let previous = null;
    const deadline = Date.now() + 30000;
    for (;;) {
      const hash = await page.evaluate(CANVAS_HASH);
      if (hash === previous) return canvasFrame('now');
      assert.ok(Date.now() < deadline, `${what}: the picture never held still`);
      previous = hash;
      await new Promise((done) => setTimeout(done, 500));
    }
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
    assert.deepEqual(page.errors, [], 'uncaught errors in the page');
  });

  test('an autoplay of the first chapter reaches the chapter reward', async () => {
    await page.goto(`${server.url}?lang=${LANG}&chapter=${FIRST_CHAPTER}&autoplay=1&transcript=1&verbose=1`);
    // The transcript's last line: the book, the chapter it moved to and the reward on offer.
    const finished = await page.waitForConsole('finished\t', 180);
    assert.equal(finished.text.trim(), 'finished\tVelmora\t1\t6');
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
      const state = await second.evaluate('({ mounted: Module.velmoraWeb.mounted, owns: Module.velmoraWeb.ownsSaves })');
      assert.deepEqual(state, { mounted: true, owns: false });
      await second.evaluate('Module.velmoraWeb.syncSaves(), Module.velmoraWeb.whenSaved()');
      assert.equal(await second.evaluate('Module.velmoraWeb.syncs'), 0, 'copies to the browser storage from the second tab');
      assert.equal(await page.evaluate('Module.velmoraWeb.ownsSaves'), true, 'the first tab keeps the saves');
    } finally {
      await browser.send('Target.closeTarget', { targetId: second.targetId });
    }
  });

  // Headless Chromium on Linux has no share sheet, so the share becomes a download.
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
});
