// The full arena's frame rate in headless Chromium with WebGL2 on SwiftShader, at a phone's
// 360 x 640 CSS pixels and a pixel ratio of 2: opens bench/web/arena_fps.html from the web
// build (scripts/build web) and prints `web_full_arena_fps`, the median over 300 frames
// after 60 (goal: at most 20 ms a frame, 50 fps), with what the renderer drew.
//   node bench/web_full_arena_fps.mjs [--screenshot FILE.png]
// (playwright-core from web/node_modules; the screenshot shows the last measured frame).
import { statSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const pageDir = join(repo, "build/web/bench");
const { serve } = await import(pathToFileURL(join(repo, "web/serve.mjs")).href);
const { launchChromium } = await import(pathToFileURL(join(repo, "web/chromium.mjs")).href);

statSync(join(pageDir, "arena_fps.js"));  // built by scripts/build web
const { server, url } = await serve(pageDir, 0);
const browser = await launchChromium();
try {
  const context = await browser.newContext({
    viewport: { width: 360, height: 640 },
    deviceScaleFactor: 2,
    hasTouch: true,
  });
  const page = await context.newPage();
  page.on("pageerror", (e) => console.error(`page: ${e}`));
  await page.goto(url + "arena_fps.html");
  await page.waitForFunction(() => window.arenaFps !== undefined, null, { timeout: 300000 });
  const r = await page.evaluate(() => window.arenaFps);
  if (r.error) throw new Error(`arena_fps: ${r.error}`);
  const shot = process.argv.indexOf("--screenshot");
  if (shot > 0 && process.argv[shot + 1]) await page.screenshot({ path: process.argv[shot + 1] });
  console.log(
    `web_full_arena: ${r.width}x${r.height} pixels, ${r.stickmen} stickmen, ` +
      `${r.drawCalls} draw calls, ${r.instances} instances, ${r.uiQuads} HUD quads, ` +
      `mean ${r.meanFps.toFixed(1)} fps`,
  );
  console.log(`web_full_arena_fps: ${r.medianFps.toFixed(1)}`);
} finally {
  await browser.close();
  server.close();
}
