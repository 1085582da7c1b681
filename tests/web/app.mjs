// The page as an app a family installs on a phone (390 x 844 CSS pixels, ratio 3, touch): installable with
// its icons, its files sent compressed, kept for offline play, a second visit that transfers almost
// nothing, the back button leaving from the title, the offer's OK opening the store's web page, music that
// really plays, and no console line at warning level or above.
import { startProxy, waitFirstFrame, sceneOf, fingers } from "./harness.mjs";

const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const kSecondVisitBytes = 200 * 1024;
const kStoreWebPage = "https://play.google.com/store/apps/details?id=";

// Console lines at warning level or above fail the visit, except those `allowed` expects while it runs.
function watchConsole(page, fail) {
  const watch = { allowed: [] };
  page.on("console", (m) => {
    if (m.type() !== "warning" && m.type() !== "error") return;
    const where = m.location() ? m.location().url || "" : "";
    if (watch.allowed.some((re) => re.test(m.text()) || re.test(where))) return;
    fail(`console ${m.type()}: ${m.text()}${where ? " (" + where + ")" : ""}`);
  });
  page.on("pageerror", (e) => fail("page error: " + e));
  return watch;
}

// launch(options): a browser context of a profile of its own (an incognito one is never installable).
export async function checkApp({ launch, promoPort, out, fail, log }) {
  // Through a proxy that counts what the server sends and can take the network away.
  const proxy = await startProxy(promoPort);
  const origin = `http://127.0.0.1:${proxy.port}`;
  const context = await launch(kPhone);
  try {
    const page = context.pages()[0] || (await context.newPage());
    watchConsole(page, fail);
    const cdp = await context.newCDPSession(page);
    const { tap } = fingers(page, cdp);
    const encodings = new Map();
    page.on("response", (r) => {
      const name = new URL(r.url()).pathname.slice(1);
      if (!encodings.has(name)) encodings.set(name, r.headers()["content-encoding"] || "identity");
    });

    // The first visit, arriving from another page; it ends once the service worker holds the build.
    await page.goto("about:blank");
    await page.goto(`${origin}/?seed=1`);
    await waitFirstFrame(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(1500);
    const cold = proxy.received;
    log(`phone, first visit: ${(cold / 1024).toFixed(0)} KiB from the server`);
    for (const f of ["fezzy.wasm", "fezzy.js"])
      if (!["br", "gzip"].includes(encodings.get(f))) fail(`${f} arrived as ${encodings.get(f)}, not compressed`);
    await page.screenshot({ path: `${out}/phone-title.png` });
    // The canvas is as dense as the art where the screen allows (768 pixels across the 320-point window, as
    // the fit draws the window: whole on the screen), no denser, and the browser scales it up to the
    // screen's 3 pixels per CSS pixel; held upright and turned on its side.
    const density = async (shape) => {
      const c = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        return { w: c.width, css: c.getBoundingClientRect().width, h: c.height, cssH: c.getBoundingClientRect().height };
      });
      const cssPerPoint = Math.min(c.css / 320, c.cssH / 480);
      const wanted = Math.max(1, Math.min(kPhone.deviceScaleFactor, 2.4 / cssPerPoint));
      const drawn = c.w / c.css;
      if (Math.abs(drawn - wanted) > 0.01) fail(`${shape}: canvas ${c.w}x${c.h} for ${c.css}x${c.cssH} CSS pixels, ${drawn.toFixed(2)} pixels per CSS pixel, not ${wanted.toFixed(2)}`);
    };
    await density("upright");
    await page.setViewportSize({ width: kPhone.viewport.height, height: kPhone.viewport.width });
    await page.waitForTimeout(500);
    await density("on its side");
    await page.screenshot({ path: `${out}/phone-landscape.png` });
    await page.setViewportSize(kPhone.viewport);
    await page.waitForTimeout(500);

    // Installable, with icons that load at the sizes they claim.
    const installability = await cdp.send("Page.getInstallabilityErrors");
    for (const e of installability.installabilityErrors)
      fail(`not installable: ${e.errorId} ${JSON.stringify(e.errorArguments)}`);
    const icons = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
      const checked = [];
      for (const icon of manifest.icons) {
        const r = await fetch(new URL(icon.src, location.href));
        let size = "";
        if (r.ok) {
          const bitmap = await createImageBitmap(await r.blob());
          size = `${bitmap.width}x${bitmap.height}`;
        }
        checked.push({ src: icon.src, status: r.status, type: r.headers.get("content-type"), claimed: icon.sizes, size });
      }
      return { display: manifest.display, orientation: manifest.orientation, checked };
    });
    if (!["standalone", "fullscreen"].includes(icons.display)) fail(`manifest display ${icons.display}`);
    if (icons.orientation !== "portrait") fail(`manifest orientation ${icons.orientation}`);
    if (!icons.checked.some((i) => i.claimed === "192x192") || !icons.checked.some((i) => i.claimed === "512x512"))
      fail("the manifest lacks a 192 or a 512 pixel icon");
    for (const i of icons.checked)
      if (i.status !== 200 || i.type !== "image/png" || i.size !== i.claimed)
        fail(`icon ${i.src}: status ${i.status}, ${i.type}, ${i.size} (claims ${i.claimed})`);

    // The offer's OK opens the store's web page for the offered game in a new tab.
    await page.waitForTimeout(2500);
    // (The tab's request is what counts: this machine has no way out to the store.)
    const tab = context.waitForEvent("page", { timeout: 5000 }).catch(() => null);
    const request = context.waitForEvent("request", { predicate: (r) => r.url().startsWith(kStoreWebPage), timeout: 5000 })
      .catch(() => null);
    await tap(248, 348);
    const [store, asked] = [await tab, await request];
    if (!store) fail("the offer's OK opened no tab");
    else if (!asked || asked.frame().page() !== store) fail("the offer's OK opened no store page");
    else log(`the offer's OK opened ${asked.url()}`);
    if (store) await store.close();

    // A finger on play: the selection, with the title's music really playing.
    await tap(360, 225);
    await page.waitForTimeout(2500);
    const state = await page.evaluate(() => window.fezzyTest.state());
    if (state.scene !== "SelectView") fail(`after a finger on play: scene ${state.scene}`);
    if (state.audio.music.state !== "playing") fail(`music after the first touch: ${JSON.stringify(state.audio.music)}`);

    // History: back from the selection is the game's back key (to the title); back from the title leaves.
    await page.goBack();
    await page.waitForTimeout(2500);
    if (page.url() === "about:blank") fail("back from the selection left the game");
    else if ((await sceneOf(page)) !== "MainView") fail(`back from the selection: scene ${await sceneOf(page)}`);
    await page.goBack().catch(() => {});
    await page.waitForURL("about:blank", { timeout: 5000 }).catch(() => fail(`back from the title stayed at ${page.url()}`));

    // A second visit: everything from the service worker's cache, next to nothing from the server.
    proxy.received = 0;
    const again = await context.newPage();
    const againWatch = watchConsole(again, fail);
    await again.goto(`${origin}/?seed=1`);
    await waitFirstFrame(again);
    await again.waitForTimeout(3000);
    const warm = proxy.received;
    log(`phone, second visit: ${(warm / 1024).toFixed(1)} KiB from the server`);
    if (warm >= kSecondVisitBytes) fail(`the second visit took ${warm} bytes`);

    // With the network off, a reload reaches the title and a tap starts play. The promotion request
    // simply fails, as it does natively.
    proxy.offline(true);
    againWatch.allowed = [/TolvanService\.aspx/];
    await again.reload();
    await waitFirstFrame(again);
    await again.waitForTimeout(2000);
    if ((await sceneOf(again)) !== "MainView") fail(`offline reload: scene ${await sceneOf(again)}`);
    const offlineFingers = fingers(again, await context.newCDPSession(again));
    await offlineFingers.tap(520, 348);  // nothing there without an offer
    await again.waitForTimeout(500);
    await offlineFingers.tap(360, 225);
    await again.waitForTimeout(2500);
    if ((await sceneOf(again)) !== "SelectView") fail(`offline, after a finger on play: scene ${await sceneOf(again)}`);
    await again.screenshot({ path: `${out}/phone-offline-selection.png` });
    return { cold, warm };
  } finally {
    proxy.offline(false);
    await context.close();
    proxy.close();
  }
}
