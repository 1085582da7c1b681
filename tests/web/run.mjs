// The web build in headless Chromium: serves the built page with fezzy-promo (page and offer from one
// origin), plays a short scripted visit through the page's test hook and compares each shot with the native
// headless runner's shot of the same script within a tolerance; plays the same way in real time with the
// mouse, Escape, Enter and fingers, plays the title before the rest of the pack has come, hides the page,
// loses the WebGL context and reloads (the writable folder stays); checks the page as an installed app on
// a phone (app.mjs); plays the whole tour (scripts/tour.txt, title to studio); fails on any console line at
// warning level or above that the step does not expect. Prints the figures (download sizes, first title frame, phase-1 frame time next to the
// native runner's). On a machine with fewer than 8 cores (or with FEZZY_WEB_SHORT=1) the whole tour is
// left out; the page's start-up and every other check still run.
//
//   node tests/web/run.mjs SITE_DIR NATIVE_BUILD_DIR [OUT_DIR]
// FEZZY_PROMO=BINARY serves the site with another fezzy-promo than NATIVE_BUILD_DIR's.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import os from "node:os";
import { startPromo, waitFirstFrame, fingers, soundSpy } from "./harness.mjs";
import { checkUnderFingers, checkFirstTouchSound, checkKeptAcrossReload } from "./family.mjs";
import { checkApp } from "./app.mjs";
import exportCheck from "./export.mjs";

const [siteArg, nativeArg, outArg] = process.argv.slice(2);
if (!siteArg || !nativeArg) {
  console.error("usage: node tests/web/run.mjs SITE_DIR NATIVE_BUILD_DIR [OUT_DIR]");
  process.exit(2);
}
const site = path.resolve(siteArg);
const native = path.resolve(nativeArg);
const out = outArg ? path.resolve(outArg) : fs.mkdtempSync(path.join(os.tmpdir(), "fezzy-web-"));
fs.mkdirSync(out, { recursive: true });
// Mean absolute difference per channel (0..255) a browser shot may differ from the native one by: both
// are GL ES 2 rasterisers (SwiftShader behind WebGL, llvmpipe natively), which round edges differently.
const kMeanTolerance = 3.0;
// ... and the share of pixels that may differ by more than 48 on some channel.
const kOutlierTolerance = 0.03;

// The visit: the title with the offer, play, the second monster, into phase 1 and a few frames of it. Each
// tap is at the centre of its button (the monster buttons hang from their top edge at y 830, 630, ...).
const script = `wait-http 3
wait 2
shot web-01-title.png
tap 520 348
wait 0.5
tap 360 225
wait 2.5
shot web-02-selection.png
tap 620 538
wait 1.5
tap 630 880
wait 4.5
shot web-03-phase1.png
`;

const kPhase1Frames = 900;
const phase1Script = `frames ${kPhase1Frames}\nshot web-04-phase1-later.png\n`;

let failures = 0;
const fail = (what) => { console.log("FAIL: " + what); failures++; };

const short = process.env.FEZZY_WEB_SHORT === "1" || os.cpus().length < 8;

// --- the server ---
const promo = await startPromo(process.env.FEZZY_PROMO || path.join(native, "tools/promo/fezzy-promo"), site);
const port = promo.port;
const origin = `http://127.0.0.1:${port}`;

// --- the site holds the page and nothing of the build ---
const siteFiles = ["fezzy-web.css", "fezzy-web.js", "fezzy.data", "fezzy.js", "fezzy.wasm", "index.html",
  "fezzy-more.data", "fezzy-more.js",
  "fezzy.webmanifest", "sw.js", ...[32, 128, 180, 192, 256, 512].map((n) => `fezzy-doctor-${n}.png`)];
const extra = fs.readdirSync(site).filter((f) => !siteFiles.includes(f.replace(/\.(gz|br)$/, "")));
if (extra.length) fail("the site folder holds more than the page: " + extra.join(", "));
for (const f of ["fezzy.wasm", "fezzy.js", "index.html"])
  if (!fs.existsSync(path.join(site, f + ".gz")) || !fs.existsSync(path.join(site, f + ".br")))
    fail(`${f} has no compressed copies`);
for (const f of ["CMakeCache.txt", "build.ninja", "cmake_install.cmake"]) {
  const r = await fetch(`${origin}/${f}`);
  if (r.status !== 404) fail(`${f} is served (status ${r.status})`);
}

// --- the native reference ---
const nativeScript = path.join(out, "visit.txt");
fs.writeFileSync(nativeScript, script);
fs.writeFileSync(nativeScript + ".phase1", script + phase1Script);
const nativeOut = path.join(out, "native");
fs.mkdirSync(nativeOut, { recursive: true });
const t0 = process.hrtime.bigint();
execFileSync(path.join(native, "hosts/fezzy-headless"),
  ["--promo-url", `${origin}/TolvanService.aspx`, path.resolve(nativeScript)], { cwd: nativeOut, stdio: "ignore" });
const nativeMs = Number(process.hrtime.bigint() - t0) / 1e6;

const browserOptions = {
  executablePath: process.env.FEZZY_CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox"],
};
const browser = await chromium.launch(browserOptions);
try {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const page = await context.newPage();
  const errors = [];
  // Lines at warning level or above the current step expects (a lost WebGL context says so).
  let expectedLines = [];
  const watch = (p) => {
    p.on("console", (m) => {
      if ((m.type() === "error" || m.type() === "warning") && !expectedLines.some((re) => re.test(m.text())))
        errors.push(`${m.type()}: ${m.text()}`);
    });
    p.on("pageerror", (e) => errors.push(String(e)));
  };
  watch(page);

  // The first title frame of a fresh page (the cache is cold: every file comes from the server).
  await page.goto(`${origin}/?seed=1`);
  await waitFirstFrame(page);
  const firstFrame = await page.evaluate(() => window.fezzyTest.firstFrameMs);
  console.log(`first title frame: ${firstFrame.toFixed(0)} ms after the navigation started`);

  // The way through the title by hand, on the virtual clock: the scenes a person's clicks must reach.
  const byHand = ["tap 520 348\nwait 0.5\ntap 360 225\nwait 2.5\n", "back\nwait 2.5\n"];
  await page.goto(`${origin}/?test&seed=1`);
  await page.evaluate(() => window.fezzyTest.ready);
  const expected = [];
  for (const part of ["wait-http 3\nwait 3\n", ...byHand]) {
    const r = await page.evaluate((s) => window.fezzyTest.run(s), part);
    if (!r.ok) fail("script: " + r.error);
    expected.push(await page.evaluate(() => window.fezzyTest.state().scene));
  }

  // Play mode: the page as a person sees it, then the same way with the mouse and the Escape key in real
  // time.
  await page.goto(`${origin}/?seed=1`);
  await waitFirstFrame(page);
  await page.waitForTimeout(3000);
  await page.screenshot({ path: path.join(out, "page-title.png") });
  const click = async (x, y) => {
    const p = await page.evaluate(([a, b]) => window.fezzyTest.designToCss(a, b), [x, y]);
    await page.mouse.click(p.x, p.y);
  };
  const scene = () => page.evaluate(() => window.fezzyTest.state().scene);
  if ((await scene()) !== expected[0]) fail(`title: scene ${await scene()}, expected ${expected[0]}`);
  await click(520, 348);
  await page.waitForTimeout(500);
  await click(360, 225);
  await page.waitForTimeout(2500);
  if ((await scene()) !== expected[1]) fail(`after play: scene ${await scene()}, expected ${expected[1]}`);
  await page.screenshot({ path: path.join(out, "page-selection.png") });
  await page.keyboard.press("Escape");
  await page.waitForTimeout(2500);
  if ((await scene()) !== expected[2]) fail(`after Escape: scene ${await scene()}, expected ${expected[2]}`);
  // Enter on the title is play, and Escape brings the title back.
  await page.keyboard.press("Enter");
  await page.waitForTimeout(2500);
  if ((await scene()) !== expected[1]) fail(`after Enter: scene ${await scene()}, expected ${expected[1]}`);
  await page.keyboard.press("Escape");
  await page.waitForTimeout(2500);

  // A lost WebGL context comes back through the surface path, and frames go on.
  const before = await page.evaluate(() => window.fezzyTest.state().frame);
  expectedLines = [/the WebGL context was lost/, /CONTEXT_LOST_WEBGL/];
  await page.evaluate(() => window.fezzyTest.loseContext());
  await page.waitForTimeout(1500);
  expectedLines = [];
  const after = await page.evaluate(() => window.fezzyTest.state().frame);
  if (!(after > before + 10)) fail(`no frames after the context came back (${before} -> ${after})`);
  await page.screenshot({ path: path.join(out, "page-after-context-loss.png") });

  // A hidden page is the background: no frames until it is shown again.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  const hiddenAt = await page.evaluate(() => window.fezzyTest.state().frame);
  await page.waitForTimeout(500);
  const hiddenLater = await page.evaluate(() => window.fezzyTest.state().frame);
  await setHidden(false);
  await page.waitForTimeout(500);
  const shownLater = await page.evaluate(() => window.fezzyTest.state().frame);
  if (hiddenLater !== hiddenAt) fail(`frames ran in the background (${hiddenAt} -> ${hiddenLater})`);
  if (!(shownLater > hiddenLater)) fail("no frames after the page was shown again");

  // The writable folder survives a reload (IndexedDB).
  await page.evaluate(() => new Promise((res) => {
    Module.FS.writeFile("/data/web-test.txt", "kept");
    Module.FS.syncfs(false, () => res());
  }));
  await page.reload();
  await waitFirstFrame(page);
  const kept = await page.evaluate(() => { try { return Module.FS.readFile("/data/web-test.txt", { encoding: "utf8" }); } catch (e) { return ""; } });
  if (kept !== "kept") fail("the writable folder did not survive a reload");

  // A kept drawing, opened from the title's gallery, leaves the page as a PNG download.
  try {
    await exportCheck(page);
  } catch (e) {
    fail(String(e.message || e));
  }

  // The title before the rest of the pack has come: it plays with its own files alone, and play waits,
  // showing the rest's progress, until the rest is in.
  {
    const slow = await browser.newContext({ viewport: { width: 640, height: 960 } });
    const sp = await slow.newPage();
    watch(sp);
    let release;
    const held = new Promise((res) => { release = res; });
    await slow.route("**/fezzy-more.data", async (route) => { await held; await route.continue(); });
    await sp.goto(`${origin}/?seed=1`);
    await waitFirstFrame(sp);
    await sp.waitForTimeout(3000);
    const at = (x, y) => sp.evaluate(([a, b]) => window.fezzyTest.designToCss(a, b), [x, y]);
    const clickAt = async (x, y) => { const p = await at(x, y); await sp.mouse.click(p.x, p.y); };
    for (const [x, y, ms] of [[520, 348, 500], [140, 870, 500], [140, 870, 500], [384, 605, 1000], [360, 225, 1500]]) {
      await clickAt(x, y);
      await sp.waitForTimeout(ms);
    }
    const waiting = await sp.evaluate(() => ({
      scene: window.fezzyTest.state().scene,
      loading: !document.getElementById("loading").classList.contains("done"),
    }));
    if (waiting.scene !== "MainView" || !waiting.loading)
      fail(`play before the rest of the pack: scene ${waiting.scene}, loading screen ${waiting.loading ? "shown" : "hidden"}`);
    release();
    await sp.waitForTimeout(3000);
    const going = await sp.evaluate(() => ({
      scene: window.fezzyTest.state().scene,
      loading: !document.getElementById("loading").classList.contains("done"),
    }));
    if (going.scene !== "SelectView" || going.loading)
      fail(`play once the rest is in: scene ${going.scene}, loading screen ${going.loading ? "shown" : "hidden"}`);
    await slow.close();
  }

  // Fingers: the same way with touches on a touch screen, a two-finger pinch that leaves the game running,
  // the page under fingers while it loads and once the game runs, a drawing painted with a finger kept
  // across a reload, and the sound: a touch on the loading screen lets the title's voice be heard; on a page
  // with no gesture yet the first touch starts the sound with its own click.
  {
    const touchContext = await browser.newContext({ viewport: { width: 640, height: 960 }, hasTouch: true });
    await touchContext.addInitScript(soundSpy);
    const tp = await touchContext.newPage();
    watch(tp);
    const cdp = await touchContext.newCDPSession(tp);
    let release;
    const held = new Promise((res) => { release = res; });
    await touchContext.route("**/fezzy.data", async (route) => { await held; await route.continue(); });
    await tp.goto(`${origin}/?seed=1`);
    const { ask, at, touch, tap, ready } = fingers(tp, cdp);
    const steps = async (what, check) => { try { await check(); } catch (e) { fail(`${what}: ${e.message || e}`); } };
    await tp.waitForTimeout(1000);
    await steps("loading screen", () => checkUnderFingers(tp, cdp, "loading screen"));
    release();
    await ready();
    await tp.waitForTimeout(3000);
    const greeted = await ask("window.fezzyStarted");
    if (!greeted.some((f) => /1Title\./.test(f))) fail(`a touch on the loading screen, then no title voice (${greeted.join(", ")})`);
    await tap(520, 348);
    await tp.waitForTimeout(500);
    await tap(360, 225);
    await tp.waitForTimeout(2500);
    const touched = await tp.evaluate(() => window.fezzyTest.state().scene);
    if (touched !== expected[1]) fail(`after a finger on play: scene ${touched}, expected ${expected[1]}`);
    const [a, b] = [await at(300, 400), await at(470, 620)];
    await touch("touchStart", [a, b]);
    for (let i = 1; i <= 10; i++)
      await touch("touchMove", [{ x: a.x - 4 * i, y: a.y + 4 * i }, { x: b.x + 4 * i, y: b.y - 4 * i }]);
    await touch("touchEnd", []);
    const frameBefore = await tp.evaluate(() => window.fezzyTest.state().frame);
    await tp.waitForTimeout(300);
    if (!((await tp.evaluate(() => window.fezzyTest.state().frame)) > frameBefore)) fail("no frames after a pinch");
    await steps("game", () => checkUnderFingers(tp, cdp, "game"));
    await tp.keyboard.press("Escape");
    await tp.waitForTimeout(1000);
    await steps("kept drawing", () => checkKeptAcrossReload(tp, cdp));
    // A page with no gesture yet and no offer (the service has none at that address), so that the first
    // touch is play's.
    expectedLines = [/NoOffer\.aspx/, /status of 404/];
    await tp.goto(`${origin}/?seed=1&promo_url=${origin}/NoOffer.aspx`);
    await ready();
    await tp.waitForTimeout(1500);  // the title's voice, asked for at its first frame, is older than a second
    await steps("first touch", () => checkFirstTouchSound(tp, cdp, [360, 225]));
    await tp.waitForTimeout(2000);
    expectedLines = [];
    const played = await ask("window.fezzyTest.state().scene");
    if (played !== expected[1]) fail(`after the first touch, on play: scene ${played}, expected ${expected[1]}`);
    await touchContext.close();
  }

  // Test mode: the scripted visit on the virtual clock.
  await page.goto(`${origin}/?test&seed=1`);
  await page.evaluate(() => window.fezzyTest.ready);
  const t2 = Date.now();
  const result = await page.evaluate((s) => window.fezzyTest.run(s), script);
  const webMs = Date.now() - t2;
  if (!result.ok) fail("script: " + result.error);
  // Frame time in phase 1: 900 frames of the scene and a shot (which waits for the GPU work), next to
  // the native runner doing the same after the same visit.
  const phase1 = await page.evaluate(async ([s, n]) => {
    const t = performance.now();
    const r = await window.fezzyTest.run(s);
    return r.ok ? (performance.now() - t) / n : -1;
  }, [phase1Script, kPhase1Frames]);
  const t3 = process.hrtime.bigint();
  execFileSync(path.join(native, "hosts/fezzy-headless"),
    ["--promo-url", `${origin}/TolvanService.aspx`, path.resolve(nativeScript + ".phase1")], { cwd: nativeOut, stdio: "ignore" });
  const nativePhase1 = (Number(process.hrtime.bigint() - t3) / 1e6 - nativeMs) / kPhase1Frames;
  console.log(`visit: browser ${webMs} ms, native ${nativeMs.toFixed(0)} ms (${(webMs / nativeMs).toFixed(2)}x)`);
  console.log(`phase 1 frame time: browser ${phase1.toFixed(2)} ms, native ${nativePhase1.toFixed(2)} ms` +
    ` (${(phase1 / nativePhase1).toFixed(2)}x)`);

  for (const shot of ["web-01-title.png", "web-02-selection.png", "web-03-phase1.png"]) {
    const b64 = await page.evaluate((p) => window.fezzyTest.readFile("/out/" + p), shot);
    fs.writeFileSync(path.join(out, shot), Buffer.from(b64, "base64"));
    const ref = fs.readFileSync(path.join(nativeOut, shot)).toString("base64");
    const d = await page.evaluate(async ([a, b]) => {
      const load = (src) => new Promise((res, rej) => { const i = new Image(); i.onload = () => res(i); i.onerror = rej; i.src = src; });
      const [ia, ib] = [await load("data:image/png;base64," + a), await load("data:image/png;base64," + b)];
      if (ia.width !== ib.width || ia.height !== ib.height) return { size: `${ia.width}x${ia.height} vs ${ib.width}x${ib.height}` };
      const px = (img) => { const c = new OffscreenCanvas(img.width, img.height); const g = c.getContext("2d"); g.drawImage(img, 0, 0); return g.getImageData(0, 0, img.width, img.height).data; };
      const pa = px(ia), pb = px(ib);
      let sum = 0, outliers = 0;
      for (let i = 0; i < pa.length; i += 4) {
        let worst = 0;
        for (let k = 0; k < 3; k++) { const e = Math.abs(pa[i + k] - pb[i + k]); sum += e; worst = Math.max(worst, e); }
        if (worst > 48) outliers++;
      }
      return { mean: sum / ((pa.length / 4) * 3), outliers: outliers / (pa.length / 4) };
    }, [b64, ref]);
    if (d.size) { fail(`${shot}: size ${d.size}`); continue; }
    console.log(`${shot}: mean difference ${d.mean.toFixed(2)}, outliers ${(100 * d.outliers).toFixed(2)} %`);
    if (d.mean > kMeanTolerance || d.outliers > kOutlierTolerance) fail(`${shot} differs from the native shot`);
  }
  // The phone: installable, compressed, offline, light on a second visit, back leaves from the title.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "fezzy-web-profile-"));
  const launch = (options) => chromium.launchPersistentContext(profile, { ...browserOptions, ...options });
  await checkApp({ launch, promoPort: port, out, fail, log: console.log });
  fs.rmSync(profile, { recursive: true, force: true });

  // The whole game, title to studio and home (the tour fezzy-headless plays in scripts/play.sh), on a
  // fresh test page; a machine with few cores leaves it out.
  if (short) console.log("tour: left out (few cores or FEZZY_WEB_SHORT=1)");
  else await playTour();
  async function playTour() {
  await page.goto(`${origin}/?test&seed=1`);
  await page.evaluate(() => window.fezzyTest.ready);
  const tourScript = fs.readFileSync(new URL("../../scripts/tour.txt", import.meta.url), "utf8");
  const t4 = Date.now();
  const tour = await page.evaluate((s) => window.fezzyTest.run(s), tourScript);
  if (!tour.ok) fail("tour: " + tour.error);
  else console.log(`tour (title to studio and home): ${((Date.now() - t4) / 1000).toFixed(0)} s`);
  for (const shot of ["tour-10-studio.png", "tour-11-painted.png", "tour-13-home.png"]) {
    if (!tour.ok) break;
    const b64 = await page.evaluate((p) => window.fezzyTest.readFile("/out/" + p), shot);
    fs.writeFileSync(path.join(out, shot), Buffer.from(b64, "base64"));
  }
  }

  for (const e of errors) fail("console " + e);
} finally {
  await browser.close();
  promo.stop();
}
for (const f of ["fezzy.wasm", "fezzy.js", "fezzy.data", "fezzy-more.data"])
  console.log(`${f}: ${(fs.statSync(path.join(site, f)).size / 1024).toFixed(0)} KiB`);
console.log(`shots in ${out}`);
console.log(`${failures === 0 ? 1 : 0} passed, ${failures === 0 ? 0 : 1} failed`);
process.exit(failures === 0 ? 0 : 1);
