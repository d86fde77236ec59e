// The page in Debian's headless Chromium (WebGL 2 in software), served from 127.0.0.1: the
// first frame draws the road, a finger steers the worker, the save outlives a reload, a second
// tab is refused, a broken save is kept aside, a level that cannot load says so, and the page
// opens without a network once seen. Run by scripts/test-web.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { decodePng } from './png.mjs';
import { launch, openGame, serve } from './browser.mjs';

const root = new URL('../../', import.meta.url).pathname;
const artifacts = join(root, 'build/web-test/artifacts');
mkdirSync(artifacts, { recursive: true });

let server, browser;
before(async () => {
  server = await serve(join(root, 'build/web'));
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// A finger put down at `from` (CSS pixels), moved to `to` in steps and held there for `holdMs`.
async function drag(page, from, to, holdMs) {
  const cdp = await page.context().newCDPSession(page);
  const at = p => ({ touchPoints: [{ x: p[0], y: p[1], id: 1 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', ...at(from) });
  for (let i = 1; i <= 8; ++i) {
    const t = i / 8;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', ...at([from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]) });
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(holdMs);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// A finger held down at the middle of a `width` x `height` screen and moved each step towards
// `target` (x, z on the street: the screen's down is the street's +x, its right +z), as a player
// steers, until `done()` (awaited after each step) or `steps` steps; then lifted. What done gave.
async function steer(page, [width, height], target, done, steps = 80) {
  const cdp = await page.context().newCDPSession(page);
  const finger = p => ({ touchPoints: [{ x: p[0], y: p[1], id: 1 }] });
  const [cx, cy] = [width / 2, height / 2];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', ...finger([cx, cy]) });
  let result = null;
  for (let step = 0; step < steps && !result; ++step) {
    const w = (await page.evaluate(() => keldron.readout())).worker;
    const dx = target[0] - w[0], dz = target[1] - w[2], d = Math.max(Math.hypot(dx, dz), 1e-3);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', ...finger([cx + 40 * dz / d, cy + 40 * dx / d]) });
    await page.waitForTimeout(150);
    result = await done(step);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
  return result;
}

// The shop's price button: the orange one in the lower half of a screenshot (CSS pixels = image
// pixels at density 1), or null when fewer than 500 pixels are that orange.
function orangeButton(shot) {
  let sx = 0, sy = 0, n = 0;
  for (let y = shot.height >> 1; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const i = (y * shot.width + x) * 4;
      if (shot.rgba[i] > 220 && shot.rgba[i + 1] > 140 && shot.rgba[i + 1] < 200 && shot.rgba[i + 2] < 90) sx += x, sy += y, ++n;
    }
  }
  return n >= 500 ? { sx: sx / n, sy: sy / n, n } : null;
}

// Waits until the game's save is committed and written to IndexedDB.
const saved = page => page.evaluate(() => keldron.flush());

describe('the page', () => {
  test('draws the road in its first frame, full size and sharp', async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    const page = await openGame(context, server.url);
    await page.waitForFunction(() => keldron.frames >= 10);
    const shot = await page.screenshot({ path: join(artifacts, 'first-frame.png') });
    const { width, height, rgba } = decodePng(shot);
    assert.equal(width, 720);  // the canvas draws at the screen's density
    assert.equal(height, 1280);
    const backing = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(backing, [720, 1280]);
    // The start is quiet: no error logged (the page has no remote settings, and needs none).
    assert.deepEqual(page.gameLog.filter(l => /\[error\]/.test(l)), []);
    // Grass on both sides, the dirt road down the middle, and the dirty blocks on it.
    let grass = 0, dirt = 0;
    const colours = new Set();
    for (let i = 0; i < rgba.length; i += 4) {
      const [r, g, b] = [rgba[i], rgba[i + 1], rgba[i + 2]];
      if (g > r + 25 && g > b + 25) ++grass;
      if (r > 150 && r > b + 40 && g > b + 20 && r >= g) ++dirt;
      colours.add((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    }
    const pixels = width * height;
    assert.ok(grass > pixels * 0.1, `grass covers ${(100 * grass / pixels).toFixed(1)}% of the picture`);
    assert.ok(dirt > pixels * 0.1, `the road covers ${(100 * dirt / pixels).toFixed(1)}% of the picture`);
    assert.ok(colours.size > 200, `${colours.size} colours: a scene, not a flat fill`);
    // The middle column, where the road runs, differs from the edges, where the grass is.
    const at = (x, y) => rgba.subarray((y * width + x) * 4, (y * width + x) * 4 + 3);
    const middle = at(width / 2, height / 3), edge = at(8, height / 3);
    assert.ok(Math.abs(middle[0] - edge[0]) + Math.abs(middle[1] - edge[1]) > 40, 'road and grass differ');
    await context.close();
  });

  test('a finger steers the worker; the money and the progress outlive a reload', async () => {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true, isMobile: true });
    const page = await openGame(context, server.url);
    await page.waitForFunction(() => keldron.frames >= 10);
    const start = (await page.evaluate(() => keldron.readout())).worker;
    assert.ok(start, 'the readout has the worker');
    // Down the screen and a little to the left: along the street towards the first notes.
    await drag(page, [270, 480], [240, 600], 1500);
    await page.waitForTimeout(300);
    const moved = await page.evaluate(() => keldron.readout());
    const distance = Math.hypot(moved.worker[0] - start[0], moved.worker[2] - start[2]);
    assert.ok(distance > 1, `the worker moved ${distance.toFixed(2)} m`);
    // Then to the notes along the street (the second and third lie at (4, 2.2) and (6, 2.9)).
    const money = () => page.evaluate(() => keldron.readout().save['ZUB_KELDRON_7__money'] > 0);
    await steer(page, [540, 960], [6, 2.9], money);
    await saved(page);
    const before = (await page.evaluate(() => keldron.readout())).save;
    assert.ok(before['ZUB_KELDRON_7__money'] > 0, `money collected: ${JSON.stringify(before)}`);
    await page.reload();
    await page.waitForFunction(() => window.keldron && keldron.frames >= 5, null, { timeout: 60000 });
    const after = (await page.evaluate(() => keldron.readout())).save;
    for (const [key, value] of Object.entries(before)) assert.equal(after[key], value, `${key} after the reload`);
    writeFileSync(join(artifacts, 'save-after-reload.json'), JSON.stringify({ before, after }, null, 1));
    await context.close();
  });

  test('the shop opens when the worker drives in, and its buttons work with taps', async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 }, hasTouch: true, isMobile: true });
    const page = await openGame(context, server.url);
    await page.waitForFunction(() => keldron.frames >= 10);
    // Steered by the finger towards the shop's booth (9, 5) on the street (the screen's down is
    // the street's +x, its right +z), over the first notes, until the shop's panel is up.
    await steer(page, [360, 640], [9, 5], async step => step % 3 === 2 && orangeButton(decodePng(await page.screenshot())));
    await page.waitForTimeout(800);
    const before = (await page.evaluate(() => keldron.readout())).save;
    assert.ok(before['ZUB_KELDRON_7__money'] >= 50, `money on the way: ${JSON.stringify(before)}`);
    const shot = decodePng(await page.screenshot({ path: join(artifacts, 'shop.png') }));
    const { sx, sy, n } = orangeButton(shot) || { n: 0 };
    assert.ok(n > 500, `the shop's price button is shown (${n} orange pixels)`);
    await page.touchscreen.tap(sx, sy);
    await page.waitForFunction(m => keldron.readout().save['ZUB_KELDRON_7__money'] < m, before['ZUB_KELDRON_7__money'], { timeout: 5000 });
    const after = (await page.evaluate(() => keldron.readout())).save;
    assert.equal(after['ZUB_KELDRON_7__money'], before['ZUB_KELDRON_7__money'] - 50);
    assert.ok(Object.keys(after).some(k => !(k in before) || (after[k] !== before[k] && k !== 'ZUB_KELDRON_7__money')),
      `the upgrade is saved: ${JSON.stringify(after)}`);
    await context.close();
  });

  test('stops its frames while hidden and goes on when shown again', async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const page = await openGame(context, server.url);
    await page.waitForFunction(() => keldron.frames >= 5);
    const show = state => page.evaluate(s => {
      Object.defineProperty(document, 'visibilityState', { value: s, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
    await show('hidden');
    const hidden = await page.evaluate(() => keldron.frames);
    await page.waitForTimeout(700);
    assert.equal(await page.evaluate(() => keldron.frames), hidden);
    await show('visible');
    await page.waitForFunction(f => keldron.frames > f + 5, hidden);
    await context.close();
  });

  test('a second tab on the same save is refused while the first plays on', async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const first = await openGame(context, server.url);
    await first.waitForFunction(() => keldron.frames >= 5);
    const second = await context.newPage();
    await second.goto(server.url);
    await second.waitForFunction(() => window.keldron && keldron.refused === true, null, { timeout: 30000 });
    assert.match(await second.locator('#message').innerText(), /already open/);
    assert.equal(await second.evaluate(() => keldron.frames), 0);
    const frames = await first.evaluate(() => keldron.frames);
    await first.waitForFunction(f => keldron.frames > f + 5, frames);
    await context.close();
  });

  test('a broken save in the browser is kept aside and the game starts fresh', async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const page = await context.newPage();
    await page.goto(server.url + 'manifest.webmanifest');
    const junk = 'this is not a saved game, but it is somebody\'s file';
    await page.evaluate(text => new Promise((resolve, reject) => {
      const open = indexedDB.open('/save', 21);
      open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
        const store = tx.objectStore('FILE_DATA');
        store.put({ timestamp: new Date(), mode: 0o40777 }, '/save');
        store.put({ timestamp: new Date(), mode: 0o100666, contents: new TextEncoder().encode(text) }, '/save/keldron.db');
        tx.oncomplete = () => resolve();
        tx.onerror = () => reject(tx.error);
      };
    }), junk);
    const game = await openGame(context, server.url, page);
    await game.waitForFunction(() => keldron.frames >= 5);
    await saved(game);
    const files = await game.evaluate(() => FS.readdir('/save').filter(n => n[0] !== '.'));
    const aside = files.filter(n => n.startsWith('keldron.db.corrupt-'));
    assert.equal(aside.length, 1, `files: ${files.join(', ')}`);
    // Both the fresh save and the old file are in IndexedDB, the old one byte for byte.
    const stored = await game.evaluate(name => new Promise(resolve => {
      const open = indexedDB.open('/save', 21);
      open.onsuccess = () => {
        const store = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA');
        const old = store.get('/save/' + name), fresh = store.get('/save/keldron.db');
        store.transaction.oncomplete = () => resolve({ old: new TextDecoder().decode(old.result.contents), fresh: fresh.result.contents.length });
      };
    }), aside[0]);
    assert.equal(stored.old, junk);
    assert.ok(stored.fresh > 0);
    await context.close();
  });

  test('a level that cannot be loaded says so on the page', async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const page = await openGame(context, server.url + '?level=no-such-level.json', null, { waitForFrame: false });
    await page.waitForFunction(() => window.keldron && keldron.message, null, { timeout: 30000 });
    const text = await page.locator('#message').innerText();
    assert.match(text, /could not start/);
    assert.match(text, /no-such-level\.json/);
    assert.equal(await page.evaluate(() => keldron.frames), 0);
    await context.close();
  });

  test('opens and plays without a network once it has been seen', async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const page = await openGame(context, server.url);
    await page.waitForFunction(() => keldron.frames >= 5);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      for (let i = 0; i < 100 && !navigator.serviceWorker.controller; ++i) await new Promise(r => setTimeout(r, 100));
      const names = await caches.keys();
      if (!names.some(n => n.startsWith('keldron-'))) throw new Error('no cache');
    });
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.keldron && keldron.frames >= 5, null, { timeout: 60000 });
    await context.close();
  });
});
