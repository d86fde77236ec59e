// Debian's Chromium, headless, driven through playwright-core (installed by scripts/test-web into
// build/web-test/), and the static server for the page.
import { createRequire } from 'node:module';
import { join } from 'node:path';
export { serve } from './server.mjs';

const root = new URL('../../', import.meta.url).pathname;
const require = createRequire(join(root, 'build/web-test/package.json'));
const { chromium } = require('playwright-core');

/// Chromium headless with WebGL 2 in software.
export function launch() {
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: process.env.KELDRON_CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

/// Opens the game at `url` in `context` (or in `page`), its log lines echoed on failure; waits
/// for the first frame unless told not to.
export async function openGame(context, url, page = null, { waitForFrame = true } = {}) {
  page = page || await context.newPage();
  const log = [];
  page.on('console', m => log.push(m.text()));
  page.on('pageerror', e => log.push('page error: ' + e.message));
  page.gameLog = log;
  await page.goto(url);
  if (waitForFrame) {
    try {
      await page.waitForFunction(() => window.keldron && (keldron.frames > 0 || keldron.message), null, { timeout: 60000 });
    } catch (e) {
      throw new Error(`no first frame: ${e.message}\n${log.join('\n')}`);
    }
    const message = await page.evaluate(() => keldron.message);
    if (message) throw new Error(`the page says: ${message}\n${log.join('\n')}`);
  }
  return page;
}
