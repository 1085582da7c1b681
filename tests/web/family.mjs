// What a family's fingers meet on a touch page (a real-time page, not ?test), each step throwing on a fault:
// the page under fingers (no text selection, no long-press menu, no zoom) while it loads and once the game
// runs, the first touch's own sounds, and a drawing painted with a finger kept across a reload at once.
import { fingers, writeDrawing } from "./harness.mjs";

// The loading screen and the game under a child's fingers: nothing to select, no menu on a long press, a
// two-finger pinch zooms nothing. `where` names the step.
export async function checkUnderFingers(page, cdp, where) {
  const { ask, touch } = fingers(page, cdp);
  const held = await ask(`(() => {
    const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    const target = document.getElementById("loading-title");
    target.dispatchEvent(menu);
    return { select: getComputedStyle(target).userSelect, callout: getComputedStyle(document.body).webkitTouchCallout,
      menu: menu.defaultPrevented };
  })()`);
  if (held.select !== "none") throw new Error(`${where}: the loading screen's text can be selected (${held.select})`);
  if (!held.menu) throw new Error(`${where}: a long press opens the browser's menu`);
  const [w, h] = await ask("[innerWidth, innerHeight]");
  const a = { x: w * 0.45, y: h * 0.5 }, b = { x: w * 0.55, y: h * 0.52 };
  await touch("touchStart", [a, b]);
  for (let i = 1; i <= 10; i++)
    await touch("touchMove", [{ x: a.x - 8 * i, y: a.y - 8 * i }, { x: b.x + 8 * i, y: b.y + 8 * i }]);
  await touch("touchEnd", []);
  await page.waitForTimeout(300);
  const view = await ask("({ scale: visualViewport.scale, x: scrollX, y: scrollY })");
  if (view.scale !== 1 || view.x !== 0 || view.y !== 0) throw new Error(`${where}: a pinch moved the page: ${JSON.stringify(view)}`);
}

// Before the first touch nothing has started the sound; the first tap's own sound is heard (asked for when
// the finger came down, before the gesture that lets sound start: the tap's end) and the title's voice,
// asked for seconds before, is not played late. The page has soundSpy and has had no gesture since it
// loaded; the caller's console watch hears whether the browser refused a sound started too early.
export async function checkFirstTouchSound(page, cdp, [x, y]) {
  const { ask, tap } = fingers(page, cdp);
  const contextState = "Module.fezzyAudio.ctx ? Module.fezzyAudio.ctx.state : 'none'";
  const before = await ask(contextState);
  if (before === "running") throw new Error("sound: running before any touch (the check itself made a gesture)");
  await tap(x, y);
  await page.waitForTimeout(500);
  const state = await ask(contextState);
  if (state !== "running") throw new Error(`sound after the first touch: audio context ${state}`);
  const started = await ask("window.fezzyStarted");
  if (!started.some((f) => /Fezzy_Button\./.test(f))) throw new Error(`sound: the first tap's click was lost (${started.join(", ") || "nothing started"})`);
  if (started.some((f) => /1Title\./.test(f))) throw new Error(`sound: the title's voice played late (${started.join(", ")})`);
}

// A kept drawing opened from the title's gallery and painted on with a finger survives a reload: once the
// studio has kept it (the fingers rested), and again when the page is reloaded at once after the stroke (the
// page going away keeps it). Starts on the title and ends on the reloaded page's first frame, with no gesture
// made since the reload.
export async function checkKeptAcrossReload(page, cdp) {
  const file = "drawing-20260102-000000-001.png";
  const name = "/data/gallery/" + file;
  await writeDrawing(page, file, "rgb(250, 230, 120)", null);
  const { ask, at, touch, tap, ready } = fingers(page, cdp);
  const size = () => ask(`(() => { try { return Module.FS.stat("${name}").size; } catch (e) { return -1; } })()`);
  const scene = () => ask("window.fezzyTest.state().scene");
  const waitFor = async (what, test) => {
    for (let i = 0; i < 100; i++) {
      if (await test()) return;
      await page.waitForTimeout(50);
    }
    throw new Error(`kept drawing: ${what} (scene ${await scene()})`);
  };
  // From the title into the studio with the drawing, and a stroke across it; the drawing's size before.
  const paint = async (stroke) => {
    if (await offerUp()) {
      await tap(520, 348);  // the offer's Cancel
      await page.waitForTimeout(1000);
    }
    await tap(628, 870);  // the title's gallery button
    await waitFor("no gallery", async () => (await scene()) === "GalleryView");
    await tap(137, 500);  // the first thumbnail
    await waitFor("no studio", async () => (await scene()) === "Design");
    const before = await size();
    const points = [];
    for (const [x, y] of stroke) points.push(await at(x, y));
    await touch("touchStart", [points[0]]);
    for (let k = 1; k < points.length; k++)
      for (let i = 1; i <= 8; i++) {
        const [p, q] = [points[k - 1], points[k]];
        await touch("touchMove", [{ x: p.x + ((q.x - p.x) * i) / 8, y: p.y + ((q.y - p.y) * i) / 8 }]);
      }
    await touch("touchEnd", []);
    return before;
  };
  const offerUp = () => ask(`JSON.stringify(window.fezzyTest.state().tree).includes('"AlertView"')`);
  const reload = async () => {
    await page.reload();
    await ready();
    // The title's offer comes up once its answer is in (or the title plays on without it).
    for (let i = 0; i < 50 && !(await offerUp()); i++) await page.waitForTimeout(100);
  };
  const seeded = await paint([[150, 700], [300, 600], [450, 700], [600, 600]]);
  await waitFor("the studio did not keep the stroke", async () => (await size()) !== seeded);
  const kept = await size();
  await reload();
  const after = await size();
  if (after !== kept) throw new Error(`kept drawing: ${after} bytes after a reload, ${kept} kept before it (the stroke is lost)`);
  const once = await paint([[150, 400], [600, 300]]);
  await reload();
  const twice = await size();
  if (twice === once) throw new Error(`kept drawing: a stroke made just before a reload is lost (${twice} bytes, as before it)`);
}
