// What the browser test and the web measurements share: the promotion service serving the site, a proxy in
// front of it that counts the bytes it sends and can play the network being off, and ways to reach the
// page's scenes with real fingers.
import { spawn } from "node:child_process";
import net from "node:net";
import path from "node:path";

// fezzy-promo --site DIR on a free port; resolves {port, stop()}.
export async function startPromo(binary, site) {
  const promo = spawn(binary, ["--port", "0", "--site", site], { stdio: ["ignore", "pipe", "pipe"] });
  process.on("exit", () => promo.kill("SIGTERM"));
  const port = await new Promise((resolve, reject) => {
    let text = "";
    promo.stdout.on("data", (d) => {
      text += d;
      const m = /127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) resolve(Number(m[1]));
    });
    promo.on("exit", (code) => reject(new Error(path.basename(binary) + " exited with " + code)));
    setTimeout(() => reject(new Error(path.basename(binary) + " did not start")), 10000);
  });
  return { port, stop: () => promo.kill("SIGTERM") };
}

// A TCP proxy to 127.0.0.1:target: `received` counts the bytes the server sent through it; offline(true)
// drops every connection and refuses new ones, as a phone without a network would.
export async function startProxy(target) {
  const sockets = new Set();
  let off = false;
  const proxy = {
    received: 0,
    port: 0,
    offline(on) {
      off = on;
      if (on) for (const s of sockets) s.destroy();
    },
    close() { for (const s of sockets) s.destroy(); server.close(); },
  };
  const server = net.createServer((client) => {
    if (off) { client.destroy(); return; }
    const upstream = net.connect(target, "127.0.0.1");
    sockets.add(client);
    sockets.add(upstream);
    upstream.on("data", (d) => { proxy.received += d.length; });
    client.pipe(upstream);
    upstream.pipe(client);
    const end = () => { client.destroy(); upstream.destroy(); sockets.delete(client); sockets.delete(upstream); };
    client.on("error", end);
    upstream.on("error", end);
    client.on("close", end);
    upstream.on("close", end);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  proxy.port = server.address().port;
  return proxy;
}

export const waitFirstFrame = (page, timeout = 60000) =>
  page.waitForFunction(() => window.fezzyTest && window.fezzyTest.firstFrameMs !== null, null, { timeout });

export const sceneOf = (page) => page.evaluate(() => window.fezzyTest.state().scene);

// Evaluation in the page that is no gesture of the person's (Playwright's own evaluation counts as one and
// would let the page's sound start before any touch); resolves the expression's value.
export const quietly = (cdp) => async (expression) => {
  const r = await cdp.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
};

// Fingers on a touch page through the DevTools protocol, at design points (768 x 1024, origin bottom-left).
// Nothing here counts as a gesture but the touches themselves. ready() waits for the first frame.
export function fingers(page, cdp) {
  const ask = quietly(cdp);
  const at = (x, y) => ask(`window.fezzyTest.designToCss(${x}, ${y})`);
  const touch = (type, points) =>
    cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i })) });
  const tap = async (x, y) => {
    const p = await at(x, y);
    await touch("touchStart", [p]);
    await page.waitForTimeout(50);
    await touch("touchEnd", []);
  };
  const ready = async (timeout = 60000) => {
    for (const end = Date.now() + timeout; Date.now() < end; await page.waitForTimeout(100))
      if (await ask("window.fezzyTest ? window.fezzyTest.firstFrameMs !== null : false").catch(() => false)) return;
    throw new Error("no first frame");
  };
  return { ask, at, touch, tap, ready };
}

// An init script (context.addInitScript(soundSpy)): window.fezzyStarted lists the file of every effect the
// page's sound really starts, in order.
export function soundSpy() {
  window.fezzyStarted = [];
  let module;
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => module,
    set: (m) => {
      if (m === module) return;
      module = m;
      const init = m.onRuntimeInitialized;
      m.onRuntimeInitialized = function () {
        if (init) init.call(this);
        const audio = m.fezzyAudio;
        if (!audio) return;
        const start = audio.startEffect.bind(audio);
        audio.startEffect = (id, e, b) => { window.fezzyStarted.push(e.path); return start(id, e, b); };
      };
    },
  });
}

// From the title to phase 1 with the second monster, by taps at the times a child might make them (the
// offer closed with Cancel first when it is up).
export async function playToPhase1(page, tap) {
  for (const [x, y, ms] of [[520, 348, 500], [360, 225, 2500], [620, 630, 1500], [630, 880, 4500]]) {
    await tap(x, y);
    await page.waitForTimeout(ms);
  }
}

// The mean time between animation frames over `ms` milliseconds of the running page.
export const frameInterval = (page, ms) => page.evaluate((span) => new Promise((resolve) => {
  let first = 0, last = 0, n = 0;
  const step = (t) => {
    if (!first) first = t;
    last = t;
    n++;
    if (t - first < span) requestAnimationFrame(step); else resolve((last - first) / Math.max(1, n - 1));
  };
  requestAnimationFrame(step);
}), ms);

// A kept drawing in the page's writable folder, as an earlier visit to the studio leaves it: a 320 x 480
// sky of `sky` with a sun of `sun` (CSS colours; no sun when null), drawn by the browser, as
// /data/gallery/NAME.
export const writeDrawing = (page, name, sky, sun) => page.evaluate(async ([file, skyColour, sunColour]) => {
  const canvas = document.createElement("canvas");
  canvas.width = 320;
  canvas.height = 480;
  const g = canvas.getContext("2d");
  g.fillStyle = skyColour;
  g.fillRect(0, 0, 320, 480);
  if (sunColour) {
    g.fillStyle = sunColour;
    g.beginPath();
    g.arc(160, 160, 50, 0, 2 * Math.PI);
    g.fill();
  }
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
  try { Module.FS.mkdir("/data/gallery"); } catch (e) { /* there already */ }
  Module.FS.writeFile("/data/gallery/" + file, new Uint8Array(await blob.arrayBuffer()));
}, [name, sky, sun]);
