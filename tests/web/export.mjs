// The share button in the browser: a kept drawing, opened from the title's gallery in the studio, comes out
// of the page as a PNG download (WebPlatform's Blob link). For the real-time page (not ?test), on its title,
// with the grown-up gate off and a browser context that accepts downloads; throws on any failure.
//
//   import exportCheck from "./export.mjs";
//   await exportCheck(page);
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { writeDrawing } from "./harness.mjs";

const kDrawing = "drawing-20260101-000000-001.png";

export default async function exportCheck(page) {
  const scene = () => page.evaluate(() => window.fezzyTest.state().scene);
  const clickDesign = async (x, y) => {
    const p = await page.evaluate(([a, b]) => window.fezzyTest.designToCss(a, b), [x, y]);
    await page.mouse.click(p.x, p.y);
  };
  const waitScene = async (name, what) => {
    for (let i = 0; i < 100; i++) {
      if ((await scene()) === name) return;
      await page.waitForTimeout(50);
    }
    throw new Error(`export: ${what}: the scene is ${await scene()}, not ${name}`);
  };

  // A kept drawing in the writable folder, as an earlier visit to the studio leaves it: a sky with a sun.
  await writeDrawing(page, kDrawing, "rgb(120, 200, 240)", "rgb(250, 200, 40)");

  await waitScene("MainView", "before the gallery");
  // A fresh run shows the promotion offer once the title has come in; its Cancel closes it.
  await page.waitForTimeout(3000);
  const offerUp = await page.evaluate(() => JSON.stringify(window.fezzyTest.state().tree).includes('"AlertView"'));
  if (offerUp) {
    await clickDesign(520, 348);
    await page.waitForTimeout(1000);
  }
  await clickDesign(628, 870);  // the title's gallery button
  await waitScene("GalleryView", "after the gallery button");
  await clickDesign(137, 500);  // the first thumbnail
  await waitScene("Design", "after the thumbnail");

  const [download] = await Promise.all([
    page.waitForEvent("download", { timeout: 10000 }),
    clickDesign(110, 870),  // the studio's share button
  ]);
  if (download.suggestedFilename() !== kDrawing)
    throw new Error(`export: the download is named ${download.suggestedFilename()}, not ${kDrawing}`);
  const saved = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "fezzy-export-")), kDrawing);
  await download.saveAs(saved);
  const bytes = fs.readFileSync(saved);
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (bytes.length < 100 || !bytes.subarray(0, 8).equals(signature))
    throw new Error(`export: the download is no PNG (${bytes.length} bytes)`);
  // The IHDR chunk: the picture has the canvas's pixels (the frame's full size).
  const width = bytes.readUInt32BE(16), height = bytes.readUInt32BE(20);
  const canvasSize = await page.evaluate(() => {
    const c = document.querySelector("canvas");
    return { width: c.width, height: c.height };
  });
  if (width < 320 || height < 480 || width > canvasSize.width || height > canvasSize.height)
    throw new Error(`export: the PNG is ${width} x ${height}, the canvas ${canvasSize.width} x ${canvasSize.height}`);

  await clickDesign(630, 750);  // home
  await waitScene("MainView", "after home");
  console.log(`export: the shared drawing downloaded as ${kDrawing}, ${width} x ${height}, ${bytes.length} bytes`);
}
