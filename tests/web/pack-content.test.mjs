// tools/web/pack-content.sh splits the content into the first package and the stage's, which a
// chapter fetches when it opens.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { writePng } from './lib/png.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const work = mkdtempSync(join(tmpdir(), 'velmora-pack-'));
after(() => rmSync(work, { recursive: true, force: true }));

function picture(path, width, height) {
  mkdirSync(dirname(path), { recursive: true });
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < rgba.length; i += 4) rgba.set([(i * 7) & 255, (i * 3) & 255, 90, 255], i);
  writePng(path, { width, height, rgba });
}

test("the stage's pictures go to their own package, leaving their headers behind", () => {
  const content = join(work, 'content'), out = join(work, 'out'), stage = join(work, 'stage');
  picture(join(content, 'Backgrounds', 'Room.png'), 40, 30);
  picture(join(content, 'Skeletons', 'Hero', 'arm.png'), 12, 50);
  picture(join(content, 'UI', 'button.png'), 8, 8);
  writeFileSync(join(content, 'Skeletons', 'Hero.json'), '{"bones": []}');
  mkdirSync(join(content, 'Audio'));
  writeFileSync(join(content, 'Audio', 'theme.ogg'), 'OggS sound');
  // A package of an earlier build, with a picture since removed.
  picture(join(stage, 'Backgrounds', 'Gone.png'), 4, 4);
  execFileSync('bash', [join(repo, 'tools', 'web', 'pack-content.sh'), content, out, stage], { stdio: 'pipe' });

  const cases = [
    // [file, width, height]: the size its header states
    ['Backgrounds/Room.png', 40, 30],
    ['Skeletons/Hero/arm.png', 12, 50],
  ];
  for (const [file, width, height] of cases) {
    const whole = readFileSync(join(stage, file));
    const header = readFileSync(join(out, file));
    assert.equal(header.length, 33, `${file}: the first package keeps the signature and IHDR`);
    assert.deepEqual(header, whole.subarray(0, 33), `${file}: the header is the stage copy's own`);
    assert.equal(header.toString('latin1', 12, 16), 'IHDR', file);
    assert.deepEqual([header.readUInt32BE(16), header.readUInt32BE(20)], [width, height], `${file}: its size`);
    assert.ok(whole.length > 33, `${file}: the stage package has the whole picture`);
  }
  // What home needs stays whole in the first package and nowhere else.
  for (const file of ['UI/button.png', 'Skeletons/Hero.json', 'Audio/theme.ogg']) {
    assert.deepEqual(readFileSync(join(out, file)), readFileSync(join(content, file)), file);
    assert.equal(existsSync(join(stage, file)), false, `${file} in the stage package`);
  }
  assert.equal(existsSync(join(stage, 'Backgrounds', 'Gone.png')), false, 'an earlier build\'s picture');
  // The source content is left as it was.
  assert.ok(readFileSync(join(content, 'Backgrounds', 'Room.png')).length > 33, 'the source picture');
});
