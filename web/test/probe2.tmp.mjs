import { chromium } from 'playwright-core';
import { startServer, chromiumArgs, phone } from './web-test.mjs';
const s = await startServer('/work/wt/web/build-web/www', '/work/wt/web/web/test');
const b = await chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumArgs });
for (let i = 0; i < 2; i++) {
const c = await b.newContext(phone(320, 568)); const p = await c.newPage();
await p.addInitScript(() => { window.__log = []; for (const k of ['log','warn','error']) { const o = console[k].bind(console); console[k] = (...a) => { window.__log.push([Math.round(performance.now()), String(a[0]).slice(0,60)]); o(...a); }; } window.Module = { preRun: [() => { window.__pre = performance.now(); }] }; });
await p.goto(s.url + '?ads=extra/ads-none/');
await p.waitForFunction(() => window.Module && Module.ahaFirstFrame, null, { timeout: 60000, polling: 20 });
console.log(await p.evaluate(() => JSON.stringify({ pre: window.__pre, rt: window.__rt, first: Module.ahaFirstFrame, log: window.__log.slice(0,12), res: performance.getEntriesByType('resource').map(e => [e.name.split('/').pop(), Math.round(e.startTime), Math.round(e.responseEnd)]) })));
await c.close(); }
await b.close(); s.child.kill();
