// The node build of the game (build/web-node/keldron.js) plays the recorded road to the same
// digest as the native program (KELDRON_NATIVE, set by scripts/test-web): the same floats, the
// same paint bytes, the same save. Run by scripts/test-web.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const root = new URL('../../', import.meta.url).pathname;

function digest(program, args) {
  const dir = mkdtempSync(join(tmpdir(), 'keldron-digest-'));
  try {
    const run = spawnSync(program, [...args, '--headless', '--scene', 'assets/levels/road.json', '--replay',
      'assets/replays/road-full.json', '--save', join(dir, 'save.db'), '--digest'],
      { cwd: root, encoding: 'utf8', maxBuffer: 64 << 20 });
    const out = (run.stdout || '') + (run.stderr || '');
    assert.equal(run.status, 0, `${program} failed:\n${out.slice(-2000)}`);
    const m = /keldron: digest ([0-9a-f]{16}) .*/.exec(out);
    assert.ok(m, `no digest line from ${program}:\n${out.slice(-2000)}`);
    return m[0];
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('the node build plays the road to the native digest', { skip: !process.env.KELDRON_NATIVE && 'KELDRON_NATIVE is not set' }, () => {
  const native = digest(process.env.KELDRON_NATIVE, []);
  const node = digest(process.execPath, [join(root, 'build/web-node/keldron.js')]);
  assert.match(native, /at win/);
  assert.equal(node, native);
});
