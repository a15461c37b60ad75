// The full arena's frame rate in headless Chromium with WebGL2 on SwiftShader, at a phone's
// 360 x 640 CSS pixels and a pixel ratio of 2: opens bench/web/arena_fps.html from the web
// build (scripts/build web) and prints `web_full_arena_fps`, the median over 300 frames
// after 60 (goal: at most 20 ms a frame, 50 fps), with what the renderer drew.
//   node bench/web_full_arena_fps.mjs [--runs N] [--screenshot FILE.png]
//                                     [--uncapped] [--skip LAYER,...] [--scale F] [--page DIR]
//                                     [--perf]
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
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const { serve } = await import(pathToFileURL(join(repo, "web/serve.mjs")).href);
const { launchChromium } = await import(pathToFileURL(join(repo, "web/chromium.mjs")).href);

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}
const runs = Math.max(1, Number.parseInt(option("--runs", "1"), 10) || 1);
const screenshot = option("--screenshot", "");
// Another build's page (a copy of build/web/bench), for interleaved A/B runs.
const pageDir = resolve(option("--page", join(repo, "build/web/bench")));
const layers = ["solid", "stickmen", "shadows", "seethrough", "particles", "hud"];  // GLRenderer::Layer
let skip = 0;
for (const name of option("--skip", "").split(",").filter(Boolean)) {
  if (!layers.includes(name)) throw new Error(`--skip: no layer ${name} (${layers.join(", ")})`);
  skip |= 1 << layers.indexOf(name);
}
const query = `?skip=${skip}&scale=${Number(option("--scale", "1"))}`;

// This script's Chromium processes of one type (their pids).
function chromiumPids(type) {
  const parents = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}  // gone meanwhile
  }
  const ours = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === process.pid) return true;
    return false;
  };
  return [...parents.keys()].filter((pid) => {
    try {
      return ours(pid) && readFileSync(`/proc/${pid}/cmdline`, "utf8").includes(`--type=${type}`);
    } catch {
      return false;
    }
  });
}

// CPU time (user + system, in ms) of this script's Chromium processes of one type.
const tickMs = 10;  // Linux reports process times in ticks of 1/100 s
function cpuMs(type) {
  let total = 0;
  for (const pid of chromiumPids(type)) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      total += (Number(f[11]) + Number(f[12])) * tickMs;
    } catch {}
  }
  return total;
}

// With --perf: Linux perf samples the GPU process's CPU clock over the measured frames, and
// the time in SwiftShader's compiled shaders and pixel routines (its JIT code) is the
// drawing work itself: it does not count the time SwiftShader's idle threads spin, which
// the process's CPU time does.
const perfPeriodNs = 100000;
function startPerf(dir) {
  const pid = chromiumPids("gpu-process")[0];
  const file = join(dir, "perf.data");
  const child = spawn(
    "perf",
    ["record", "-q", "-e", "cpu-clock", "-c", String(perfPeriodNs), "-p", String(pid), "-o", file],
    { stdio: "ignore" },
  );
  const exited = new Promise((done) => child.on("exit", done));
  return { child, file, exited };
}
async function stopPerf(perf) {
  perf.child.kill("SIGINT");
  await perf.exited;
  const r = spawnSync("perf", ["report", "-i", perf.file, "--stdio", "-n", "--sort", "dso"], {
    encoding: "utf8",
  });
  const ms = {};
  for (const line of r.stdout.split("\n")) {
    const m = line.match(/^\s*[\d.]+%\s+(\d+)\s+(.+?)\s*$/);
    if (m) ms[m[2]] = (Number(m[1]) * perfPeriodNs) / 1e6;
  }
  const jit = Object.entries(ms).filter(([dso]) => dso.includes("swiftshader_jit"));
  return jit.reduce((sum, [, v]) => sum + v, 0);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

statSync(join(pageDir, "arena_fps.js"));  // built by scripts/build web
const { server, url } = await serve(pageDir, 0);
const uncapped = process.argv.includes("--uncapped");
const usePerf = process.argv.includes("--perf");
const perfDir = usePerf ? mkdtempSync(join(tmpdir(), "arena-fps-")) : "";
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
    const perf = usePerf ? startPerf(perfDir) : null;
    const gpu0 = cpuMs("gpu-process"), page0 = cpuMs("renderer");
    await page.waitForFunction(() => window.arenaFps !== undefined, null, {
      timeout: 300000,
      polling: 5,
    });
    const gpu1 = cpuMs("gpu-process"), page1 = cpuMs("renderer");
    const jitMs = perf ? await stopPerf(perf) : NaN;
    const r = await page.evaluate(() => window.arenaFps);
    if (r.error) throw new Error(`arena_fps: ${r.error}`);
    r.gpuMs = (gpu1 - gpu0) / r.frames;
    r.pageMs = (page1 - page0) / r.frames;
    r.jitMs = jitMs / r.frames;
    results.push(r);
    if (screenshot && run === runs - 1) await page.screenshot({ path: screenshot });
    console.log(
      `web_full_arena run ${run + 1}: ${r.width}x${r.height} pixels, ${r.stickmen} stickmen, ` +
        `${r.drawCalls} draw calls, ${r.instances} instances, ${r.uiQuads} HUD quads, ` +
        `median ${r.medianFps.toFixed(1)} fps, mean ${r.meanFps.toFixed(1)} fps, ` +
        `CPU a frame: GPU process ${r.gpuMs.toFixed(1)} ms` +
        (usePerf ? ` (in drawing code ${r.jitMs.toFixed(2)} ms)` : "") +
        `, page ${r.pageMs.toFixed(1)} ms ` +
        `(game frame ${r.gameMs.toFixed(2)} ms, of it render lists ${r.buildMs.toFixed(2)} ms, ` +
        `GL calls ${(r.renderMs - r.buildMs).toFixed(2)} ms)`,
    );
    await page.close();
  }
  console.log(`gpu_cpu_ms: ${median(results.map((r) => r.gpuMs)).toFixed(1)}`);
  console.log(`page_cpu_ms: ${median(results.map((r) => r.pageMs)).toFixed(1)}`);
  if (usePerf) console.log(`gpu_jit_ms: ${median(results.map((r) => r.jitMs)).toFixed(2)}`);
  const fps = (r) => (uncapped ? r.meanFps : r.medianFps);
  console.log(`web_full_arena_fps: ${median(results.map(fps)).toFixed(1)}`);
} finally {
  await browser.close();
  server.close();
  if (perfDir) rmSync(perfDir, { recursive: true, force: true });
}
