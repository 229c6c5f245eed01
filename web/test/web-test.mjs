// make web-test: the web build in Debian's headless Chromium, driven through playwright-core,
// served by web/serve.py on 127.0.0.1 only.
//   1. a fresh profile: the page loads, and the script of stage1.mjs (the aha script language,
//      handed to the page) plays stage 1 by touches from the top menu to the clear, talking through every
//      tutorial; the store shows the clear;
//   2. a reload, then 3. the tab closed and a new one opened: after-reload.aha finds the clear
//      in the store each time, and a real browser touch on the Play button starts a play (the
//      first touch also lets the sound start);
//   4. screenshots at 640 x 1136 and on a tall phone (780 x 1688) for a person to look at.
// Usage: node web/test/web-test.mjs --www build-web/www --out build-web/test [--pack build/assets]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { stage1Script } from './stage1.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const www = path.resolve(arg('--www', 'build-web/www'));
const out = path.resolve(arg('--out', 'build-web/test'));
const pack = path.resolve(arg('--pack', 'build/assets'));
fs.mkdirSync(out, { recursive: true });

let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
};

// The server: its first line names the address.
export async function startServer(dir, extra) {
  const child = spawn('python3', [path.join(here, '..', 'serve.py'), '--port', '0', '--extra', extra, dir],
    { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, AHA_SERVE_QUIET: '1' } });
  const url = await new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error(`serve.py exited with ${code}`)));
  });
  return { child, url };
}

export const chromiumArgs = [
  // WebGL without a GPU: the software GL that Chromium brings.
  '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=user-gesture-required', '--no-sandbox',
];

export function phone(width, height) {
  return { viewport: { width, height }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
}

// The parts of the pack (web/PackParts) the page fetches ("more", "line0", ...), in the order
// their requests went out.
function watchParts(page) {
  const parts = [];
  page.on('request', (r) => {
    const m = /\/pack-([a-z0-9]+)\.data$/.exec(new URL(r.url()).pathname);
    if (m) parts.push(m[1]);
  });
  return parts;
}

// Loads the page with `query` and waits for the script it names to end; its outcome.
async function runScript(page, base, query, seconds) {
  await page.goto(base + query);
  await page.waitForFunction(() => window.Module && Module.ahaScriptResult, null,
    { timeout: seconds * 1000, polling: 250 });
  return page.evaluate(() => Module.ahaScriptResult);
}

// Where a point of the design (x right, y up from the bottom-left, 640 x 1136 on a phone of
// that shape) is on the page, in CSS pixels, for a viewport of the design's width.
function designToPage(viewport, x, y) {
  const scale = viewport.width / 640;
  return { x: x * scale, y: viewport.height - y * scale };
}

async function main() {
  // What the page fetches from the test's server: the scripts and an ad configuration with no
  // ads (so nothing random covers the play).
  const served = path.join(out, 'served');
  fs.rmSync(served, { recursive: true, force: true });
  fs.mkdirSync(path.join(served, 'ads-none', 'orvex', 'Applications'), { recursive: true });
  fs.writeFileSync(path.join(served, 'ads-none', 'orvex', 'Applications', 'getInfo'), '{"status": 200}\n');
  fs.writeFileSync(path.join(served, 'stage1.aha'), stage1Script(pack));
  fs.copyFileSync(path.join(here, 'after-reload.aha'), path.join(served, 'after-reload.aha'));
  fs.copyFileSync(path.join(here, 'open-line.aha'), path.join(served, 'open-line.aha'));
  const { child: server, url: base } = await startServer(www, served);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'aha-web-test-'));
  const log = fs.createWriteStream(path.join(out, 'console.log'));
  const started = Date.now();
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
      args: chromiumArgs, ...phone(320, 568),
    });
    const watch = (page, label) => {
      page.on('console', (m) => log.write(`[${label}] ${m.text()}\n`));
      page.on('pageerror', (e) => { log.write(`[${label}] page error: ${e.message}\n`); check(false, `${label}: no page error (${e.message})`); });
    };
    const query = '?ads=extra/ads-none/&script=extra/';

    // 1. The first start and stage 1.
    let page = context.pages()[0] || await context.newPage();
    watch(page, 'first');
    const adRequests = [];
    page.on('request', (r) => { if (r.url().includes('/orvex/')) adRequests.push({ url: r.url(), headers: r.headers() }); });
    const partsFetched = watchParts(page);
    const first = await runScript(page, base, query + 'stage1.aha', 300);
    check(first.ok, `stage 1 played by the script${first.ok ? '' : ` (line ${first.line}: ${first.message})`}`);
    await page.screenshot({ path: path.join(out, 'clear-640x1136.png') });
    const events = await page.evaluate(() => Module.ahaEvents());
    fs.writeFileSync(path.join(out, 'events-stage1.jsonl'), events);
    check(/"key":"stage_clear1","value":true/.test(events), 'the clear went into the store');
    check(/"kind":"http".*"result":"ok"/.test(events), 'the ad configuration came through fetch');
    check(/"method":"loadBannerAd"/.test(events), 'the host heard the banner call');
    // The pack's parts: the screens' pictures and line 0's photographs came after the splash
    // and before the play showed; the lines still locked were not fetched.
    // Both are asked for at the start; which request goes out first is the page's affair.
    check([...partsFetched].sort().join() === 'line0,more', `a first start fetches the part "more" and line 0 only (${partsFetched.join() || 'none'})`);
    const eventLines = events.split('\n');
    const at = (text) => eventLines.findIndex((l) => l.includes(text));
    const splashAt = at('"name":"splash"');
    const line0At = at('"part":"line0","result":"arrived"');
    const playAt = at('"name":"play"');
    check(splashAt >= 0 && line0At > splashAt && playAt > line0At,
      `line 0's photographs arrived after the splash and before the play came in (events ${splashAt}, ${line0At}, ${playAt})`);
    // The ad configuration's request: credentials in the header, never in the URL.
    const ad = adRequests[0];
    const basic = 'Basic ' + Buffer.from('orvex:changeme').toString('base64');
    check(ad && ad.headers.authorization === basic && !new URL(ad.url).username &&
      !ad.url.includes('changeme') && /[?&]unique_id=[0-9a-f]+&platform_id=2&version_no=1\.0\.0$/.test(ad.url),
    `the ad request carries its credentials in a header and an escaped query (${ad ? ad.url : 'none seen'})`);
    await page.waitForFunction(() => Module.ahaPersistState.done > 0 && !Module.ahaPersistState.running,
      null, { timeout: 10000 });
    check(await page.evaluate(() => Module.ahaPersistState.failures === 0), 'every flush was saved in IndexedDB');

    // A copy the browser refuses is reported on the page and in the event log, and tried again.
    await page.evaluate(() => {
      const syncfs = FS.syncfs;
      let refuse = true;
      FS.syncfs = function (populate, callback) {
        if (!populate && refuse) {
          refuse = false;
          setTimeout(() => callback(new Error('QuotaExceededError (simulated)')), 0);
          return;
        }
        return syncfs.apply(this, arguments);
      };
      Module.ahaPersist();
    });
    await page.waitForFunction(() => Module.ahaPersistState.failures === 1, null, { timeout: 5000 });
    check(await page.isVisible('#notice'), 'a refused copy shows the notice');
    await page.waitForFunction(() => Module.ahaPersistState.failures === 0 && !Module.ahaPersistState.running,
      null, { timeout: 10000 });
    const persisted = (await page.evaluate(() => Module.ahaEvents())).split('\n').filter((l) => l.includes('"kind":"persist"'));
    check(persisted.some((l) => l.includes('"failed"')) && persisted[persisted.length - 1].includes('"ok"') &&
      !(await page.isVisible('#notice')), 'the refused copy was reported and the retry saved it');

    // 2. A reload, and 3. a closed tab and a new one: the clear is still there, and a real touch
    // on the Play button reaches the game.
    const again = async (label, reopen) => {
      if (reopen) {
        await page.close();
        page = await context.newPage();
      }
      watch(page, label);
      const vp = page.viewportSize();
      const result = page.goto(base + query + 'after-reload.aha');
      await result;
      await page.waitForFunction(() => window.Module && Module.ahaEvents &&
        Module.ahaEvents().includes('"name":"top"'), null, { timeout: 60000, polling: 250 });
      await page.waitForTimeout(1500);  // the top's entry fade
      const audioBefore = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
      const play = designToPage(vp, 320, 1136 - 730);
      await page.touchscreen.tap(play.x, play.y);
      await page.waitForFunction(() => Module.ahaScriptResult, null, { timeout: 90000, polling: 250 });
      const r = await page.evaluate(() => Module.ahaScriptResult);
      check(r.ok, `${label}: the save kept the clear and a browser touch started a play${r.ok ? '' : ` (line ${r.line}: ${r.message})`}`);
      const audioAfter = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
      check(audioAfter === 'running', `${label}: sound runs after the first touch (was ${audioBefore}, now ${audioAfter})`);
    };
    await again('reload', false);
    await page.waitForTimeout(2500);
    await page.screenshot({ path: path.join(out, 'play-640x1136.png') });
    await again('new tab', true);
    await context.close();
    context = null;

    // 4. A tall phone: the top menu and a play, for a person to look at.
    const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: chromiumArgs });
    const tall = await browser.newContext(phone(390, 844));
    const tp = await tall.newPage();
    watch(tp, 'tall');
    await tp.goto(base + '?ads=extra/ads-none/&events=1');
    await tp.waitForFunction(() => window.Module && Module.ahaEvents && Module.ahaEvents().includes('"name":"top"'),
      null, { timeout: 60000, polling: 250 });
    await tp.waitForTimeout(2000);
    await tp.screenshot({ path: path.join(out, 'top-780x1688.png') });

    // 5. Line 1 opens while the game runs (as four clears of line 0 would open it): its part is
    // fetched then, and not before.
    const op = await tall.newPage();
    watch(op, 'open line');
    const openParts = watchParts(op);
    const opened = await runScript(op, base, query + 'open-line.aha', 120);
    check(opened.ok && openParts.length > 0 && openParts.indexOf('line1') === openParts.length - 1,
      `a line's part is fetched when the line opens${opened.ok ? '' : ` (line ${opened.line}: ${opened.message})`} (${openParts.join()})`);
    await op.close();

    // 6. A start straight on stage 12 (line 2, still locked): the play waits for its part,
    // which comes because the screen needs it, and the other locked lines stay away.
    const sp = await tall.newPage();
    watch(sp, 'stage 12');
    const stage12Parts = watchParts(sp);
    await sp.goto(base + '?ads=extra/ads-none/&events=1&video=no&start=play&stage=12');
    await sp.waitForFunction(() => window.Module && Module.ahaEvents && Module.ahaEvents().includes('"name":"play"'),
      null, { timeout: 60000, polling: 250 });
    const stage12 = await sp.evaluate(() => Module.ahaEvents());
    check(/"part":"line2","result":"requested","why":"needed"/.test(stage12) && !stage12Parts.some((p) => /line[34]/.test(p)),
      `a play of stage 12 fetched line 2 because it needed it, and no other locked line (${stage12Parts.join()})`);
    await sp.waitForTimeout(2000);
    await sp.screenshot({ path: path.join(out, 'play12-780x1688.png') });
    await browser.close();
  } finally {
    if (context) await context.close().catch(() => {});
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
    log.end();
  }
  console.log(`web-test: ${failures === 0 ? 'passed' : `${failures} check(s) failed`} in ${((Date.now() - started) / 1000).toFixed(0)} s; ` +
    `screenshots and the console in ${out}`);
  process.exit(failures === 0 ? 0 : 1);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  main().catch((e) => { console.error('web-test:', e); process.exit(1); });
}
