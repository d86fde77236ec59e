// The page's figures (scripts/bench-web), printed as "figure NAME VALUE UNIT": from the start of
// the page's load to its first frame in headless Chromium from a server on 127.0.0.1 (the median
// of five fresh loads), frames per second of the road at 540 x 960, and the page's bytes gzipped.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, openGame, serve } from './browser.mjs';

const root = new URL('../../', import.meta.url).pathname;
const folder = join(root, 'build/web');

function files(dir) {
  return readdirSync(dir).flatMap(n => statSync(join(dir, n)).isDirectory() ? files(join(dir, n)) : [join(dir, n)]);
}

const server = await serve(folder);
const browser = await launch();
try {
  const starts = [];
  let fps = 0;
  for (let run = 0; run < 5; ++run) {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    const page = await openGame(context, server.url);
    starts.push(await page.evaluate(() => keldron.firstFrameAt));
    if (run === 0) {
      await page.waitForTimeout(1000);
      const [f0, t0] = await page.evaluate(() => [keldron.frames, performance.now()]);
      await page.waitForTimeout(5000);
      const [f1, t1] = await page.evaluate(() => [keldron.frames, performance.now()]);
      fps = (f1 - f0) / ((t1 - t0) / 1000);
    }
    await context.close();
  }
  starts.sort((a, b) => a - b);
  console.log(`figure page_first_frame ${starts[2].toFixed(0)} ms`);
  console.log(`figure page_fps_540x960 ${fps.toFixed(1)} fps`);
  const gz = files(folder).reduce((sum, f) => sum + gzipSync(readFileSync(f), { level: 9 }).length, 0);
  console.log(`figure page_gzip_bytes ${(gz / 1e6).toFixed(2)} MB`);
} finally {
  await browser.close();
  await server.close();
}
