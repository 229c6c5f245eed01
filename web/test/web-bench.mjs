// make web-bench: the web build's figures, in Debian's headless Chromium (software WebGL).
//   - the download: what loads before the program starts (page, script, wasm, the pack's base),
//     the pack's parts fetched while the game runs, and all of it less the photographs;
//   - the time from the page's load to the splash's first frame, against the anchor: a page
//     built the same way that only draws the splash PNG with SDL (median of several loads);
//   - a frame of the play screen: what the C++ side of a frame costs, and the frames a second.
// Usage: node web/test/web-bench.mjs --www build-web/www --anchor build-web/bench-anchor
//        [--pack build/assets] [--runs 5]
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { startServer, chromiumArgs, phone } from './web-test.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const www = path.resolve(arg('--www', 'build-web/www'));
const anchorDir = path.resolve(arg('--anchor', 'build-web/bench-anchor'));
const pack = path.resolve(arg('--pack', 'build/assets'));
const runs = Number(arg('--runs', '5'));

const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';
const size = (file) => fs.statSync(file).size;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// The photographs: the stages' photos and their after overlays, the prints, the old photo sheets and
// answer overlays, and the pictures the share sheet posts.
function photoBytes(dir) {
  let total = 0;
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else if (/other_image\/(aha|answer|stage|print)\d+a?\.(jpg|png)$|twitter\/.*\.jpg$/.test(p)) total += size(p);
    }
  };
  walk(dir);
  return total;
}

async function firstFrame(browser, url) {
  const context = await browser.newContext(phone(320, 568));
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.ahaFirstFrame, null, { timeout: 60000, polling: 20 });
  const ms = await page.evaluate(() => Module.ahaFirstFrame);
  await context.close();
  return ms;
}

async function main() {
  // What the page loads before the program starts, and the parts of the pack it fetches while
  // the game runs (web/SplitPack.cmake: the screens further in, each line's pictures).
  const files = ['index.html', 'index.js', 'index.wasm', 'index.data'].map((f) => path.join(www, f));
  const first = files.reduce((a, f) => a + size(f), 0);
  const parts = fs.readdirSync(www).filter((f) => /^pack-.*\.(data|js)$/.test(f)).sort();
  const partBytes = (name) => parts.filter((f) => f.startsWith(`pack-${name}.`)).reduce((a, f) => a + size(path.join(www, f)), 0);
  const later = parts.reduce((a, f) => a + size(path.join(www, f)), 0);
  const total = first + later;
  const photos = photoBytes(pack);
  console.log(`download: ${mb(total)} in all; before the first frame ${mb(first)} (html ${mb(size(files[0]))}, ` +
    `js ${mb(size(files[1]))}, wasm ${mb(size(files[2]))}, pack ${mb(size(files[3]))}); ` +
    `fetched after it ${mb(later)} (${['more', 'line0', 'line1', 'line2', 'line3', 'line4'].map((p) => `${p} ${mb(partBytes(p))}`).join(', ')}); ` +
    `all less the photographs ${mb(total - photos)}`);

  // The benchmark's ad configuration: none (nothing random in the way).
  const served = path.join(path.resolve(arg('--out', 'build-web/test')), 'served-bench');
  fs.mkdirSync(path.join(served, 'ads-none', 'orvex', 'Applications'), { recursive: true });
  fs.writeFileSync(path.join(served, 'ads-none', 'orvex', 'Applications', 'getInfo'), '{"status": 200}\n');
  const game = await startServer(www, served);
  const anchor = await startServer(anchorDir, served);
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: chromiumArgs });
  try {
    const g = [];
    const a = [];
    for (let i = 0; i < runs; i++) {
      a.push(await firstFrame(browser, anchor.url));
      g.push(await firstFrame(browser, game.url + '?ads=extra/ads-none/'));
    }
    const gm = median(g);
    const am = median(a);
    console.log(`splash first frame: game ${gm.toFixed(0)} ms, anchor ${am.toFixed(0)} ms, ` +
      `ratio ${(gm / am).toFixed(2)} x (median of ${runs}; game ${g.map((x) => x.toFixed(0)).join(' ')}, ` +
      `anchor ${a.map((x) => x.toFixed(0)).join(' ')})`);

    const context = await browser.newContext(phone(320, 568));
    const page = await context.newPage();
    await page.goto(game.url + '?ads=extra/ads-none/&events=1&start=play&stage=1');
    await page.waitForFunction(() => window.Module && Module.ahaEvents && Module.ahaEvents().includes('"name":"play"'),
      null, { timeout: 60000, polling: 100 });
    await page.waitForTimeout(2000);
    await page.evaluate(() => Module._aha_web_frame_stats(1));
    const fps = await page.evaluate(() => new Promise((resolve) => {
      let n = 0;
      const t0 = performance.now();
      const step = () => { n++; if (performance.now() - t0 < 3000) requestAnimationFrame(step); else resolve(n / ((performance.now() - t0) / 1000)); };
      requestAnimationFrame(step);
    }));
    await page.evaluate(() => Module._aha_web_frame_stats(0));
    const stats = await page.evaluate(() => Module.ahaFrameStats);
    console.log(`play frame: ${stats.meanMs.toFixed(2)} ms mean, ${stats.maxMs.toFixed(2)} ms max over ${stats.count} frames ` +
      `(C++ side: input, step, draw, present); ${fps.toFixed(1)} frames a second`);
    // The program's memory only grows, so its size after a play is the peak so far.
    const heap = await page.evaluate(() => {
      const view = Module.HEAP8 || Module.HEAPU8;
      return view ? view.length : (typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength : 0);
    });
    console.log(`heap: ${mb(heap)} of wasm memory after the splash, the top menu and a play (it only grows)`);
    await context.close();
  } finally {
    await browser.close();
    game.child.kill();
    anchor.child.kill();
  }
}

main().catch((e) => { console.error('web-bench:', e); process.exit(1); });
