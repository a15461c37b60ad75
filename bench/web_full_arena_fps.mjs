// The full arena's frame rate in headless Chromium with WebGL2 on SwiftShader, at a phone's
// 360 x 640 CSS pixels and a pixel ratio of 2: opens bench/web/arena_fps.html from the web
// build (scripts/build web) and prints `web_full_arena_fps`, the median over 300 frames
// after 60 (goal: at most 20 ms a frame, 50 fps), with what the renderer drew.
//   node bench/web_full_arena_fps.mjs [--runs N] [--screenshot FILE.png]
//                                     [--uncapped] [--skip LAYER,...] [--scale F]
// (playwright-core from web/node_modules; the screenshot shows the last measured frame).
//
// For finding what a frame costs: --uncapped lifts the browser's 60 fps cap (then the mean,
// not the median, is the frame rate, and web_full_arena_fps prints it: frames queue up
// behind the GPU process), --skip leaves
// renderer layers undrawn (solid, stickmen, shadows, seethrough, particles, hud), and
// --scale draws at a fraction of the canvas's resolution, stretched to fill it.
//
// The frame rate swings with the load on the machine, since SwiftShader draws on CPU
// threads. The CPU time that Chromium's GPU process (SwiftShader) and the page's renderer
// process (the game and its GL calls) spend per measured frame swings much less: it is the
// work a frame costs, and is printed beside it (`gpu_cpu_ms`, `page_cpu_ms`). With --runs N
// the page is loaded N times and the figures are the medians over the runs.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const pageDir = join(repo, "build/web/bench");
const { serve } = await import(pathToFileURL(join(repo, "web/serve.mjs")).href);
const { launchChromium } = await import(pathToFileURL(join(repo, "web/chromium.mjs")).href);

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}
const runs = Math.max(1, Number.parseInt(option("--runs", "1"), 10) || 1);
const screenshot = option("--screenshot", "");
const layers = ["solid", "stickmen", "shadows", "seethrough", "particles", "hud"];  // GLRenderer::Layer
let skip = 0;
for (const name of option("--skip", "").split(",").filter(Boolean)) {
  if (!layers.includes(name)) throw new Error(`--skip: no layer ${name} (${layers.join(", ")})`);
  skip |= 1 << layers.indexOf(name);
}
const query = `?skip=${skip}&scale=${Number(option("--scale", "1"))}`;

// CPU time (user + system, in ms) of this script's Chromium processes of one type.
const tickMs = 10;  // Linux reports process times in ticks of 1/100 s
function cpuMs(type) {
  const parents = new Map();
  const procs = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(name), Number(f[1]));
      procs.push({ pid: Number(name), ms: (Number(f[11]) + Number(f[12])) * tickMs });
    } catch {}  // gone meanwhile
  }
  const ours = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === process.pid) return true;
    return false;
  };
  let total = 0;
  for (const { pid, ms } of procs) {
    if (!ours(pid)) continue;
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, "utf8").includes(`--type=${type}`)) total += ms;
    } catch {}
  }
  return total;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

statSync(join(pageDir, "arena_fps.js"));  // built by scripts/build web
const { server, url } = await serve(pageDir, 0);
const uncapped = process.argv.includes("--uncapped");
const browser = await launchChromium(
  uncapped ? ["--disable-gpu-vsync", "--disable-frame-rate-limit"] : [],
);
try {
  const context = await browser.newContext({
    viewport: { width: 360, height: 640 },
    deviceScaleFactor: 2,
    hasTouch: true,
  });
  const results = [];
  for (let run = 0; run < runs; ++run) {
    const page = await context.newPage();
    page.on("pageerror", (e) => console.error(`page: ${e}`));
    page.on("console", (m) => m.text().startsWith("drew:") && console.log(m.text()));
    await page.goto(url + "arena_fps.html" + query);
    await page.waitForFunction(() => window.arenaWarm || window.arenaFps, null, {
      timeout: 300000,
      polling: 5,
    });
    const gpu0 = cpuMs("gpu-process"), page0 = cpuMs("renderer");
    await page.waitForFunction(() => window.arenaFps !== undefined, null, {
      timeout: 300000,
      polling: 5,
    });
    const gpu1 = cpuMs("gpu-process"), page1 = cpuMs("renderer");
    const r = await page.evaluate(() => window.arenaFps);
    if (r.error) throw new Error(`arena_fps: ${r.error}`);
    r.gpuMs = (gpu1 - gpu0) / r.frames;
    r.pageMs = (page1 - page0) / r.frames;
    results.push(r);
    if (screenshot && run === runs - 1) await page.screenshot({ path: screenshot });
    console.log(
      `web_full_arena run ${run + 1}: ${r.width}x${r.height} pixels, ${r.stickmen} stickmen, ` +
        `${r.drawCalls} draw calls, ${r.instances} instances, ${r.uiQuads} HUD quads, ` +
        `median ${r.medianFps.toFixed(1)} fps, mean ${r.meanFps.toFixed(1)} fps, ` +
        `CPU a frame: GPU process ${r.gpuMs.toFixed(1)} ms, page ${r.pageMs.toFixed(1)} ms ` +
        `(game frame ${r.gameMs.toFixed(2)} ms, of it render lists ${r.buildMs.toFixed(2)} ms, ` +
        `GL calls ${(r.renderMs - r.buildMs).toFixed(2)} ms)`,
    );
    await page.close();
  }
  console.log(`gpu_cpu_ms: ${median(results.map((r) => r.gpuMs)).toFixed(1)}`);
  console.log(`page_cpu_ms: ${median(results.map((r) => r.pageMs)).toFixed(1)}`);
  const fps = (r) => (uncapped ? r.meanFps : r.medianFps);
  console.log(`web_full_arena_fps: ${median(results.map(fps)).toFixed(1)}`);
} finally {
  await browser.close();
  server.close();
}
