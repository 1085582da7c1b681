// The web build's figures, for one or more builds side by side in one run (each with the server it was
// made for): bytes of a first and of a second visit on a phone, the time to the first title frame at
// 10 Mbit/s with 40 ms latency (the DevTools protocol's network emulation), the size of fezzy.data, and the
// frame time in phase 1 on a tablet (820 x 1180 CSS pixels) at device pixel ratio 1, 2 and 3 with its ratio
// to ratio 1. A measurement, not a test: nothing fails on a figure.
//
//   node tests/web/measure.mjs LABEL=SITE_DIR,FEZZY_PROMO [LABEL=SITE_DIR,FEZZY_PROMO ...]
import { chromium } from "playwright-core";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { startPromo, startProxy, waitFirstFrame, fingers, playToPhase1, frameInterval } from "./harness.mjs";

const builds = process.argv.slice(2).map((a) => {
  const [label, rest] = a.split("=");
  const [site, promo] = rest.split(",");
  return { label, site: path.resolve(site), promo: path.resolve(promo) };
});
if (!builds.length) {
  console.error("usage: node tests/web/measure.mjs LABEL=SITE_DIR,FEZZY_PROMO ...");
  process.exit(2);
}
const browserOptions = {
  executablePath: process.env.FEZZY_CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox"],
};
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const kSettle = 3000;

// A fresh profile of its own (the HTTP cache and the service worker start empty).
async function withProfile(options, run) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "fezzy-measure-"));
  const context = await chromium.launchPersistentContext(dir, { ...browserOptions, ...options });
  try {
    return await run(context, context.pages()[0] || (await context.newPage()));
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function visits(build, port) {
  const proxy = await startProxy(port);
  const origin = `http://127.0.0.1:${proxy.port}/?seed=1`;
  try {
    return await withProfile(phone, async (context, page) => {
      await page.goto(origin);
      await waitFirstFrame(page);
      await page.evaluate(() => ("serviceWorker" in navigator && navigator.serviceWorker.getRegistration()
        ? navigator.serviceWorker.getRegistration().then((r) => r && navigator.serviceWorker.ready) : null));
      await page.waitForTimeout(kSettle);
      const cold = proxy.received;
      proxy.received = 0;
      const again = await context.newPage();
      await again.goto(origin);
      await waitFirstFrame(again);
      await again.waitForTimeout(kSettle);
      return { cold, warm: proxy.received };
    });
  } finally {
    proxy.close();
  }
}

async function throttledFirstFrame(port) {
  return withProfile(phone, async (context, page) => {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
      { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
    await page.goto(`http://127.0.0.1:${port}/?seed=1`);
    await waitFirstFrame(page, 300000);
    return page.evaluate(() => window.fezzyTest.firstFrameMs);
  });
}

async function phase1FrameMs(port, ratio) {
  return withProfile({ viewport: { width: 820, height: 1180 }, deviceScaleFactor: ratio, hasTouch: true },
    async (context, page) => {
      await page.goto(`http://127.0.0.1:${port}/?seed=1`);
      await waitFirstFrame(page);
      await page.waitForTimeout(3000);
      const { tap } = fingers(page, await context.newCDPSession(page));
      await playToPhase1(page, tap);
      const scene = await page.evaluate(() => window.fezzyTest.state().scene);
      const canvas = await page.evaluate(() => `${document.getElementById("canvas").width}x${document.getElementById("canvas").height}`);
      return { ms: await frameInterval(page, 5000), scene, canvas };
    });
}

const results = [];
for (const b of builds) {
  const promo = await startPromo(b.promo, b.site);
  b.port = promo.port;
  b.stop = promo.stop;
  const v = await visits(b, b.port);
  const first = await throttledFirstFrame(b.port);
  results.push({ label: b.label, ...v, first, data: fs.statSync(path.join(b.site, "fezzy.data")).size, frames: {} });
}
// The frame times side by side: each ratio for every build in turn.
for (const ratio of [1, 2, 3])
  for (const [i, b] of builds.entries()) results[i].frames[ratio] = await phase1FrameMs(b.port, ratio);
for (const b of builds) b.stop();

const mib = (n) => (n / 1048576).toFixed(2) + " MiB";
for (const r of results) {
  console.log(`${r.label}: first visit ${mib(r.cold)}, second visit ${(r.warm / 1024).toFixed(1)} KiB, ` +
    `first title frame at 10 Mbit/s and 40 ms ${(r.first / 1000).toFixed(2)} s, fezzy.data ${mib(r.data)}`);
  const base = r.frames[1].ms;
  console.log(`${r.label}: phase 1 frame time ` + [1, 2, 3].map((k) => {
    const f = r.frames[k];
    return `ratio ${k}: ${f.ms.toFixed(1)} ms (${(f.ms / base).toFixed(2)}x, canvas ${f.canvas}${f.scene === "HelloWorld" ? "" : ", scene " + f.scene})`;
  }).join(", "));
}
process.exit(0);
