// The node build of the game (build/web-node/keldron.js) plays the recorded road to the same
// digest as the native program (KELDRON_NATIVE, set by scripts/test-web): the same floats, the
// same paint bytes, the same save; and records the same replay. Run by scripts/test-web.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const root = new URL('../../', import.meta.url).pathname;

// Plays the recorded road with `program` (more arguments after `args`); its output, and the
// replay it recorded when asked to (`record`).
function play(program, args, more, record = false) {
  const dir = mkdtempSync(join(tmpdir(), 'keldron-node-'));
  try {
    const run = spawnSync(program, [...args, '--headless', '--scene', 'assets/levels/road.json', '--replay',
      'assets/replays/road-full.json', '--save', join(dir, 'save.db'), ...more,
      ...(record ? ['--record', join(dir, 'replay.json')] : [])],
      { cwd: root, encoding: 'utf8', maxBuffer: 64 << 20 });
    const out = (run.stdout || '') + (run.stderr || '');
    assert.equal(run.status, 0, `${program} failed:\n${out.slice(-2000)}`);
    return { out, replay: record ? readFileSync(join(dir, 'replay.json')) : null };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function digest(program, args) {
  const { out } = play(program, args, ['--digest']);
  const m = /keldron: digest ([0-9a-f]{16}) .*/.exec(out);
  assert.ok(m, `no digest line from ${program}:\n${out.slice(-2000)}`);
  return m[0];
}

const skip = !process.env.KELDRON_NATIVE && 'KELDRON_NATIVE is not set';
const node = [process.execPath, [join(root, 'build/web-node/keldron.js')]];

test('the node build plays the road to the native digest', { skip }, () => {
  const native = digest(process.env.KELDRON_NATIVE, []);
  assert.match(native, /at win/);
  assert.equal(digest(...node), native);
});

// The browser build writes its floats without std::to_chars (platform/math/float_text.h).
test('the node build records the same replay file as the native program, byte for byte', { skip }, () => {
  const frames = ['--frames', '3000'];
  const native = play(process.env.KELDRON_NATIVE, [], frames, true).replay;
  assert.ok(native.length > 1000);
  assert.ok(native.equals(play(...node, frames, true).replay));
});
