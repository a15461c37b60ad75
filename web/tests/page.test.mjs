// The browser page, end to end: Debian's Chromium (headless, WebGL2 on SwiftShader) loads
// the built page from build/web/page and the game is read through window.crowdArena.
// scripts/test-web builds the page and runs this file with node's test runner.
import assert from "node:assert/strict";
import { accessSync, constants, mkdirSync, readFileSync, readdirSync, statSync } from "node:fs";
import { delimiter, dirname, join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { gzipSync, inflateSync } from "node:zlib";

import { chromium } from "playwright-core";

import { serve } from "../serve.mjs";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const pageDir = join(repo, "build/web/page");
const outDir = join(repo, "build/web-test");
const viewport = { width: 400, height: 720 };
const pixelRatio = 2;

function findOnPath(name) {
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    const file = join(dir, name);
    try {
      accessSync(file, constants.X_OK);
      return file;
    } catch {}
  }
  throw new Error(`${name} is not on PATH: run scripts/setup-deps web`);
}

// The first pixel of a PNG: in the first row every filter predicts from zeros, so the
// bytes after the row's filter byte are the pixel itself.
function firstPixel(png) {
  const idat = [];
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    if (type === "IDAT") idat.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const rows = inflateSync(Buffer.concat(idat));
  return [rows[1], rows[2], rows[3]];
}

let server;
let url;
let browser;
let context;
let page;
const pageErrors = [];

async function state() {
  return page.evaluate(() => window.crowdArena.state());
}

async function open(query = "") {
  await page.goto(url + query);
  await page.waitForFunction(() => document.body.dataset.state !== "loading", null, {
    timeout: 60000,
  });
  const shown = await page.evaluate(() => document.body.dataset.state);
  assert.equal(shown, "running", `the page failed: ${await page.textContent("#status")}`);
}

// Waits until the game has run `frames` more frames.
async function waitFrames(frames) {
  const start = (await state()).frame;
  await page.waitForFunction((n) => window.crowdArena.state().frame >= n, start + frames);
}

describe("web page", { timeout: 240000 }, () => {
  before(async () => {
    statSync(join(pageDir, "index.html"));  // built by scripts/build-web
    ({ server, url } = await serve(pageDir, 0));
    const args = [
      "--headless=new",
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ];
    // Chromium's sandbox cannot start as root (CI and these machines run as root).
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    browser = await chromium.launch({ executablePath: findOnPath("chromium"), args });
    context = await browser.newContext({
      viewport,
      deviceScaleFactor: pixelRatio,
      hasTouch: true,
    });
    page = await context.newPage();
    page.on("pageerror", (e) => pageErrors.push(String(e)));
    page.on("console", (m) => {
      if (m.type() === "error" || m.type() === "warning") console.log(`  page: ${m.text()}`);
    });
    mkdirSync(outDir, { recursive: true });
  });

  after(async () => {
    await browser?.close();
    server?.close();
  });

  it("keeps every page file together within 1.5 MB", () => {
    let total = 0;
    let gzip = 0;
    for (const name of readdirSync(pageDir)) {
      const bytes = readFileSync(join(pageDir, name));
      total += bytes.length;
      gzip += gzipSync(bytes, { level: 9 }).length;
    }
    console.log(`page bytes: ${total}`);
    console.log(`page gzip bytes: ${gzip}`);
    assert.ok(total <= 1500000, `page files: ${total} bytes`);
  });

  it("shows a first frame and reports the engine's state", async () => {
    await open();
    const s = await state();
    assert.ok(s.frame >= 1);
    assert.deepEqual(s.buildList.slice(0, 2), ["Arena", "Tutorial"]);
    if (s.loadError) console.log(`  note: ${s.loadError}`);
    else assert.equal(s.scene, "Arena");
    // The drawing buffer is the canvas's CSS box times the device pixel ratio.
    const box = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { width: r.width, height: r.height };
    });
    assert.deepEqual(s.screen, [
      Math.round(box.width * pixelRatio),
      Math.round(box.height * pixelRatio),
    ]);
    assert.equal(s.pixelRatio, pixelRatio);
    // The loading indicator fades out once the first frame is there.
    await page.waitForFunction(
      () => getComputedStyle(document.getElementById("overlay")).opacity === "0");
    assert.deepEqual(pageErrors, []);
  });

  it("turns a touch drag into joystick axes, pixels from the bottom left", async () => {
    const cdp = await context.newCDPSession(page);
    const box = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { left: r.left, top: r.top, height: r.height };
    });
    const from = { x: box.left + 150, y: box.top + 450 };
    const to = { x: from.x + 60, y: from.y - 60 };  // right and up on the screen
    await cdp.send("Input.dispatchTouchEvent", {
      type: "touchStart",
      touchPoints: [{ x: from.x, y: from.y, id: 1 }],
    });
    for (let i = 1; i <= 6; ++i) {
      await cdp.send("Input.dispatchTouchEvent", {
        type: "touchMove",
        touchPoints: [{ x: from.x + 10 * i, y: from.y - 10 * i, id: 1 }],
      });
    }
    await waitFrames(2);
    const held = await state();
    const height = held.screen[1];
    assert.equal(held.input.held, true);
    // Drawing-buffer pixels, counted from the canvas's bottom-left corner.
    const near = (a, b) => Math.abs(a - b) <= pixelRatio;
    assert.ok(near(held.input.down[0], 150 * pixelRatio), `down ${held.input.down}`);
    assert.ok(near(held.input.down[1], height - 450 * pixelRatio), `down ${held.input.down}`);
    assert.ok(near(held.input.pointer[0], (150 + 60) * pixelRatio), `at ${held.input.pointer}`);
    assert.ok(near(held.input.pointer[1], height - (450 - 60) * pixelRatio));
    // Right and up on the screen: both axes positive, the same amount of each.
    const [h, v] = held.joystick.axes;
    assert.ok(h > 0.5 && v > 0.5 && Math.abs(h - v) < 0.05, `axes ${held.joystick.axes}`);
    if (!held.joystick.inScene) console.log("  note: no joystick in the scene; default one read");

    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await waitFrames(2);
    const released = await state();
    assert.equal(released.input.held, false);
    assert.deepEqual(released.joystick.axes, [0, 0]);
    await cdp.detach();
  });

  it("reports its frame rate over 5 seconds", async () => {
    const a = await page.evaluate(() => [window.crowdArena.state().frame, performance.now()]);
    await page.waitForTimeout(5000);
    const b = await page.evaluate(() => [window.crowdArena.state().frame, performance.now()]);
    const fps = ((b[0] - a[0]) * 1000) / (b[1] - a[1]);
    console.log(`web fps: ${fps.toFixed(1)}`);
    assert.ok(b[0] > a[0], "frames keep coming");
  });

  it("pauses while hidden and takes no big time step on return", async () => {
    const setHidden = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
        Object.defineProperty(document, "visibilityState", {
          configurable: true,
          get: () => (h ? "hidden" : "visible"),
        });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
    await setHidden(true);
    const hidden = await state();
    assert.equal(hidden.paused, true);
    await page.waitForTimeout(1500);
    assert.equal((await state()).frame, hidden.frame, "no frames while hidden");
    await setHidden(false);
    await waitFrames(3);
    const back = await state();
    assert.equal(back.paused, false);
    // Three frames at the browser's pace, not the 1.5 s away.
    assert.ok(back.realTime - hidden.realTime < 0.5, `${back.realTime - hidden.realTime} s`);
  });

  it("keeps a stored setting across a reload", async () => {
    const value = 1 + (Date.now() % 1000);
    await page.evaluate((v) => window.crowdArena.setSetting("WebTestFlag", v), value);
    assert.equal(
      await page.evaluate(() => localStorage.getItem("crowd-arena/WebTestFlag")), String(value));
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === "running", null, {
      timeout: 60000,
    });
    assert.equal((await state()).settings.WebTestFlag, value);
    assert.equal((await state()).storage, true);
  });

  it("reads a damaged stored value as never stored", async () => {
    await page.evaluate(() => {
      localStorage.setItem("crowd-arena/Broken", "12abc");
      localStorage.setItem("crowd-arena/Huge", "99999999999");
    });
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === "running");
    const s = await state();
    assert.equal("Broken" in s.settings, false);
    assert.equal("Huge" in s.settings, false);
  });

  it("takes the scene and seed from the address, only scenes of the build list", async () => {
    await open("?scene=Tutorial&seed=42");
    let s = await state();
    assert.equal(s.seed, "42");
    if (s.loadError) assert.match(s.loadError, /Tutorial/);
    else assert.equal(s.scene, "Tutorial");

    await open("?scene=..%2F..%2Fetc%2Fpasswd&seed=-3");
    s = await state();
    assert.ok(s.notes.some((n) => /not in the build list/.test(n)), s.notes.join("; "));
    assert.ok(s.notes.some((n) => /seed/.test(n)), s.notes.join("; "));
    assert.notEqual(s.scene, "../../etc/passwd");
  });

  it("fills the screen from the fullscreen button and comes back", async () => {
    await open();
    const before = await state();
    await page.click("#fullscreen");
    await page.waitForFunction(
      () => document.fullscreenElement !== null || document.body.classList.contains("filled"));
    const how = await page.evaluate(() => (document.fullscreenElement ? "fullscreen" : "filled"));
    console.log(`  note: the browser gave ${how === "filled" ? "no fullscreen; filled" : how}`);
    await waitFrames(2);
    const full = await state();
    const size = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return [r.width, r.height];
    });
    assert.deepEqual(full.screen, size.map((v) => Math.round(v * pixelRatio)));
    assert.ok(full.screen[1] >= before.screen[1], "the canvas is at least as tall");
    await page.click("#fullscreen");
    await page.waitForFunction(
      () => document.fullscreenElement === null && !document.body.classList.contains("filled"));
    await waitFrames(2);
    assert.deepEqual((await state()).screen, before.screen);
  });

  it("fills the window instead where fullscreen is refused", async () => {
    await open();
    const before = await state();
    await page.evaluate(() => {
      Element.prototype.requestFullscreen = () => Promise.reject(new Error("refused"));
    });
    await page.click("#fullscreen");
    await page.waitForFunction(() => document.body.classList.contains("filled"));
    await waitFrames(2);
    const filled = await state();
    assert.deepEqual(filled.screen, [viewport.width * pixelRatio, viewport.height * pixelRatio]);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.body.classList.contains("filled"));
    await waitFrames(2);
    assert.deepEqual((await state()).screen, before.screen);
  });

  it("draws into the canvas and saves a screenshot", async () => {
    await waitFrames(2);
    const file = join(outDir, "screenshot.png");
    await page.screenshot({ path: file });
    assert.ok(statSync(file).size > 0);
    // The stage behind the canvas is black: any other colour there came from WebGL.
    const box = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    const [r, g, b] = firstPixel(await page.screenshot({ clip: { ...box, width: 1, height: 1 } }));
    console.log(`  canvas centre: rgb(${r}, ${g}, ${b})`);
    assert.ok(r + g + b > 30, "the canvas shows a frame");
    assert.deepEqual(pageErrors, []);
  });
});
