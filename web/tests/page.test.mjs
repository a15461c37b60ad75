// The browser page, end to end: Debian's Chromium (headless, WebGL2 on SwiftShader) loads
// the built page from build/web/page and the game is read through window.crowdArena.
// scripts/test-web builds the page and runs this file with node's test runner.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, readdirSync, statSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { get } from "node:http";
import { brotliDecompressSync, gunzipSync, inflateSync } from "node:zlib";

import { launchChromium } from "../chromium.mjs";
import { serve } from "../serve.mjs";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const pageDir = join(repo, "build/web/page");
const outDir = join(repo, "build/web-test");
const viewport = { width: 400, height: 720 };
const pixelRatio = 2;

// A PNG of 8-bit RGB or RGBA, as Chromium's screenshots are, decoded to rows of pixels.
function decodePng(png) {
  const idat = [];
  let width = 0;
  let height = 0;
  let channels = 0;
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      assert.equal(data[8], 8, "8 bits a channel");
      channels = { 2: 3, 6: 4 }[data[9]];
      assert.ok(channels, `colour type ${data[9]}`);
    }
    if (type === "IDAT") idat.push(data);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? row[x - channels] : 0;
      const b = up[x];
      const c = x >= channels ? up[x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = (src[x] + predicted) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// How much of an image is not the given colour (0..1 per channel): the share of pixels
// more than a few steps away from it in any channel.
function shareUnlike(image, rgb) {
  const target = rgb.map((v) => Math.round(v * 255));
  let unlike = 0;
  for (let i = 0; i < image.pixels.length; i += image.channels) {
    const d = Math.max(
      Math.abs(image.pixels[i] - target[0]),
      Math.abs(image.pixels[i + 1] - target[1]),
      Math.abs(image.pixels[i + 2] - target[2]));
    if (d > 12) ++unlike;
  }
  return unlike / (image.width * image.height);
}

// The smallest difference between two headings, degrees.
function headingGap(a, b) {
  return Math.abs(((a - b + 540) % 360) - 180);
}

// A GET with the given Accept-Encoding, the body left as it came.
function rawGet(address, acceptEncoding) {
  return new Promise((ok, fail) => {
    get(address, { headers: { "Accept-Encoding": acceptEncoding } }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () =>
        ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on("error", fail);
  });
}

// The files the service worker keeps for offline starts, as the built sw.js lists them.
function keptFiles() {
  const sw = readFileSync(join(pageDir, "sw.js"), "utf8");
  return JSON.parse(/const FILES = (\[.*\]);/.exec(sw)[1]);
}

let server;
let url;
let browser;
let context;
let page;
const pageErrors = [];

// The canvas's CSS box in the page, and its drawing buffer's size in pixels.
function canvasBox(p = page) {
  return p.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const r = canvas.getBoundingClientRect();
    return {
      left: r.left,
      top: r.top,
      width: r.width,
      height: r.height,
      buffer: [canvas.width, canvas.height],
    };
  });
}

// The canvas as the page shows it, decoded.
async function canvasImage(p = page) {
  const box = await canvasBox(p);
  const png = await p.screenshot({
    clip: { x: box.left, y: box.top, width: box.width, height: box.height },
  });
  return decodePng(png);
}

// A finger put down at `from` (CSS pixels in the page) and moved in steps to `to`.
async function touchDrag(cdp, from, to, steps = 6) {
  await cdp.send("Input.dispatchTouchEvent", {
    type: "touchStart",
    touchPoints: [{ x: from.x, y: from.y, id: 1 }],
  });
  for (let i = 1; i <= steps; ++i) {
    const x = from.x + ((to.x - from.x) * i) / steps;
    const y = from.y + ((to.y - from.y) * i) / steps;
    await cdp.send("Input.dispatchTouchEvent", {
      type: "touchMove",
      touchPoints: [{ x, y, id: 1 }],
    });
  }
}

// Makes the page believe it is hidden (or shown again), as a switch of tabs or apps does.
function setPageHidden(p, hidden) {
  return p.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", {
      configurable: true,
      get: () => (h ? "hidden" : "visible"),
    });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

async function state() {
  return page.evaluate(() => window.crowdArena.state());
}

// The arena by default: the game itself would start a fresh install in the tutorial.
async function open(query = "?scene=Arena") {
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
    browser = await launchChromium();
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

  it("keeps every page file together within 1.5 MB, and its compressed download within 600 KB", () => {
    let total = 0;
    for (const name of readdirSync(pageDir)) {
      if (/\.(br|gz)$/.test(name)) continue;
      total += readFileSync(join(pageDir, name)).length;
    }
    // A first visit fetches the page, its service worker and every file the worker keeps,
    // each in its smallest precompressed form where there is one.
    const names = new Set(["sw.js", ...keptFiles().map((f) => (f === "./" ? "index.html" : f))]);
    const present = new Set(readdirSync(pageDir));
    let download = 0;
    for (const name of names) {
      download += readFileSync(join(pageDir, present.has(`${name}.br`) ? `${name}.br` : name)).length;
    }
    console.log(`page bytes: ${total}`);
    console.log(`page compressed download bytes: ${download}`);
    assert.ok(total <= 1500000, `page files: ${total} bytes`);
    assert.ok(download <= 600 * 1024, `compressed download: ${download} bytes`);
  });

  it("sends precompressed files with their encoding, and hashed files for good", async () => {
    const wasm = keptFiles().find((f) => f.endsWith(".wasm"));
    assert.match(wasm, /^crowd-arena\.[0-9a-f]{10}\.wasm$/);
    const plain = readFileSync(join(pageDir, wasm));
    const cases = [
      { accept: "gzip, deflate, br", encoding: "br", decode: brotliDecompressSync },
      { accept: "gzip", encoding: "gzip", decode: gunzipSync },
      { accept: "br;q=0, gzip", encoding: "gzip", decode: gunzipSync },
      { accept: "", encoding: undefined, decode: (b) => b },
    ];
    for (const c of cases) {
      const r = await rawGet(url + wasm, c.accept);
      assert.equal(r.status, 200);
      assert.equal(r.headers["content-encoding"], c.encoding, `Accept-Encoding: ${c.accept}`);
      assert.equal(r.headers["content-type"], "application/wasm");
      assert.equal(Number(r.headers["content-length"]), r.body.length);
      assert.match(r.headers["cache-control"], /immutable/);
      assert.ok(c.decode(r.body).equals(plain), `${c.accept || "no encoding"}: the same bytes`);
    }
    const index = await rawGet(url, "br");
    assert.equal(index.headers["content-encoding"], "br");
    assert.equal(index.headers["cache-control"], "no-cache");
    // The manifest makes the page installable; its icons are the sizes it says.
    const manifest = JSON.parse((await rawGet(url + "manifest.webmanifest", "")).body);
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.orientation, "portrait");
    assert.ok(manifest.theme_color && manifest.name);
    assert.ok(manifest.icons.some((i) => i.sizes === "512x512"));
    for (const icon of manifest.icons) {
      const image = decodePng((await rawGet(url + icon.src, "")).body);
      assert.equal(`${image.width}x${image.height}`, icon.sizes, icon.src);
    }
  });

  it("shows a first frame and reports the engine's state", async () => {
    await open();
    const s = await state();
    assert.ok(s.frame >= 1);
    for (const name of ["Arena", "Tutorial"]) assert.ok(s.buildList.includes(name), name);
    if (s.loadError) console.log(`  note: ${s.loadError}`);
    else assert.equal(s.scene, "Arena");
    // The drawing buffer is the canvas's CSS box times the device pixel ratio.
    const box = await canvasBox();
    assert.deepEqual(s.screen, [
      Math.round(box.width * pixelRatio),
      Math.round(box.height * pixelRatio),
    ]);
    assert.deepEqual(box.buffer, s.screen);
    assert.equal(s.pixelRatio, pixelRatio);
    // The loader is gone as soon as the first frame is there.
    assert.equal(await page.isVisible("#overlay"), false);
    // Its bar went through the download by bytes, then compiling, then starting, never
    // backwards, and showed 100 % only once the game was running.
    const steps = await page.evaluate(() => window.crowdArena.loading);
    const phases = [...new Set(steps.map((x) => x.phase))];
    assert.deepEqual(phases, ["download", "compile", "start"]);
    for (let i = 1; i < steps.length; ++i)
      assert.ok(steps[i].percent >= steps[i - 1].percent, JSON.stringify(steps));
    const downloading = steps.filter((x) => x.phase === "download").map((x) => x.percent);
    assert.ok(new Set(downloading).size >= 3, `download steps ${downloading}`);
    assert.equal(steps.filter((x) => x.percent === 100).length, 1);
    assert.equal(steps[steps.length - 1].percent, 100);
    console.log(`  loader: ${steps.length} steps, compiled at ${
      steps.find((x) => x.phase === "start").ms} ms, first frame at ${
      steps[steps.length - 1].ms} ms`);
    assert.deepEqual(pageErrors, []);
  });

  it("draws the arena, not just its sky", async () => {
    await waitFrames(3);
    const s = await state();
    assert.equal(s.render.ready, true, s.render.error);
    assert.equal(s.render.error, "");
    assert.ok(s.render.drawCalls >= 1, `draw calls ${s.render.drawCalls}`);
    assert.ok(s.render.instances >= 1, `instances ${s.render.instances}`);
    // Floor and walls cover much of the canvas in the sky's stead.
    const share = shareUnlike(await canvasImage(), s.render.background);
    console.log(`  arena: ${s.render.drawCalls} draw calls, ${s.render.instances} instances, ` +
      `${(100 * share).toFixed(0)} % of the canvas unlike the sky`);
    assert.ok(share > 0.05, `only ${(100 * share).toFixed(1)} % of the canvas is drawn`);
  });

  it("turns a touch drag into joystick axes, pixels from the bottom left", async () => {
    const cdp = await context.newCDPSession(page);
    const box = await canvasBox();
    const from = { x: box.left + 150, y: box.top + 450 };
    const to = { x: from.x + 60, y: from.y - 60 };  // right and up on the screen
    await touchDrag(cdp, from, to);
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

  it("turns the player's leader towards a touch drag", async () => {
    const first = await state();
    if (!first.player) {
      console.log(`  note: ${first.scene} has no object tagged Player; nothing to turn`);
      return;
    }
    // A first-run hint may hold the game still for a few seconds before play starts.
    await page.waitForFunction(() => window.crowdArena.state().timeScale > 0, null, {
      timeout: 15000,
    });
    const start = (await state()).player.heading;
    // Joystick right is world +x (heading 90), up is world +z (heading 0): drag the screen
    // towards a heading well away from the current one.
    const goal = (start + 120) % 360;
    const rad = (goal * Math.PI) / 180;
    const box = await canvasBox();
    const from = { x: box.left + box.width / 2, y: box.top + box.height * 0.6 };
    const to = { x: from.x + 60 * Math.sin(rad), y: from.y - 60 * Math.cos(rad) };
    const cdp = await context.newCDPSession(page);
    await touchDrag(cdp, from, to);
    try {
      await page.waitForFunction(
        (g) => {
          const p = window.crowdArena.state().player;
          return p && Math.abs(((p.heading - g + 540) % 360) - 180) < 10;
        },
        goal,
        { timeout: 10000 });
    } finally {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await cdp.detach();
    }
    const end = (await state()).player.heading;
    console.log(`  player heading ${start.toFixed(0)} -> ${end.toFixed(0)} (drag towards ${goal})`);
    assert.ok(headingGap(end, goal) < 10);
    assert.ok(headingGap(end, start) > 90, "the leader turned");
  });

  it("reports its frame rate over 5 seconds", async () => {
    const a = await page.evaluate(() => [window.crowdArena.state().frame, performance.now()]);
    await page.waitForTimeout(5000);
    const b = await page.evaluate(() => [window.crowdArena.state().frame, performance.now()]);
    const fps = ((b[0] - a[0]) * 1000) / (b[1] - a[1]);
    const s = await state();
    console.log(`  ${s.scene} at ${s.screen.join(" x ")} px: ${s.render.drawCalls} draw calls, ` +
      `${s.render.instances} instances, renderer ${s.render.cpuMs.toFixed(2)} ms a frame`);
    console.log(`web fps: ${fps.toFixed(1)}`);
    assert.ok(b[0] > a[0], "frames keep coming");
  });

  it("pauses while hidden and takes no big time step on return", async () => {
    const setHidden = (hidden) => setPageHidden(page, hidden);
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

  it("keeps the other stored settings when a key is a lone surrogate", async () => {
    await page.evaluate(() => {
      localStorage.setItem("crowd-arena/\udc00lone", "1");
      localStorage.setItem("crowd-arena/Kept", "5");
    });
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === "running");
    const s = await state();
    assert.equal(s.settings.Kept, 5);
    assert.equal(s.storage, true);
    await page.evaluate(() => {
      localStorage.removeItem("crowd-arena/\udc00lone");
      localStorage.removeItem("crowd-arena/Kept");
    });
  });

  it("tells the player once when storage is full", async () => {
    await page.evaluate(() => {
      Storage.prototype.realSetItem = Storage.prototype.setItem;
      Storage.prototype.setItem = () => {
        throw new DOMException("full", "QuotaExceededError");
      };
    });
    await page.evaluate(() => window.crowdArena.setSetting("WebFull", 1));
    await page.evaluate(() => window.crowdArena.setSetting("WebFull", 2));
    const notices = await page.evaluate(() =>
      [...document.querySelectorAll("#storage-notice")].map((n) => n.textContent));
    assert.equal(notices.length, 1, notices.join("; "));
    assert.match(notices[0], /not being saved/);
    assert.equal((await state()).storage, false);
    assert.equal((await state()).settings.WebFull, 2, "the game goes on with it in memory");
    await page.evaluate(() => {
      Storage.prototype.setItem = Storage.prototype.realSetItem;
    });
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
    assert.deepEqual((await canvasBox()).buffer, full.screen);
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
    assert.deepEqual((await canvasBox()).buffer, filled.screen);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.body.classList.contains("filled"));
    await waitFrames(2);
    assert.deepEqual((await state()).screen, before.screen);
  });

  it("draws again after the GL context is lost and given back", async () => {
    await page.evaluate(() => {
      const gl = document.getElementById("canvas").getContext("webgl2");
      window.loseContext = gl.getExtension("WEBGL_lose_context");
      window.loseContext.loseContext();
    });
    await page.waitForFunction(() => window.crowdArena.state().render.contextLost);
    await waitFrames(2);  // the game goes on, drawing nothing
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction(() => window.crowdArena.state().render.restores === 1);
    await waitFrames(3);
    const s = await state();
    assert.equal(s.render.contextLost, false);
    assert.equal(s.render.ready, true, s.render.error);
    assert.equal(s.render.error, "");
    assert.ok(s.render.drawCalls >= 1);
    assert.ok(shareUnlike(await canvasImage(), s.render.background) > 0.05);
    assert.deepEqual(pageErrors, []);
  });

  it("draws into the canvas and saves a screenshot", async () => {
    await waitFrames(2);
    const file = join(outDir, "screenshot.png");
    await page.screenshot({ path: file });
    assert.ok(statSync(file).size > 0);
    const s = await state();
    assert.ok(shareUnlike(await canvasImage(), s.render.background) > 0.05);
    assert.deepEqual(pageErrors, []);
  });

  // A 360 px wide phone: the drawing buffer is the whole canvas at the device's pixels (up
  // to 2 a CSS pixel), and the HUD, which scales with the buffer's short side, keeps its
  // designed size on it in both orientations. Screenshots for a look by eye.
  it("keeps the HUD at full size on a 360 px phone, portrait and landscape", async () => {
    const phones = [
      { name: "portrait", width: 360, height: 640, ratio: 2 },
      { name: "landscape", width: 640, height: 360, ratio: 2 },
      { name: "portrait-dpr3", width: 360, height: 740, ratio: 3 },
    ];
    for (const phone of phones) {
      const phoneContext = await browser.newContext({
        viewport: { width: phone.width, height: phone.height },
        deviceScaleFactor: phone.ratio,
        hasTouch: true,
        isMobile: true,
      });
      const p = await phoneContext.newPage();
      const errors = [];
      p.on("pageerror", (e) => errors.push(String(e)));
      await p.goto(url);
      await p.waitForFunction(() => document.body.dataset.state === "running", null, {
        timeout: 60000,
      });
      const start = await p.evaluate(() => window.crowdArena.state().frame);
      await p.waitForFunction((n) => window.crowdArena.state().frame >= n, start + 3);
      const s = await p.evaluate(() => window.crowdArena.state());
      const box = await canvasBox(p);
      const ratio = Math.min(phone.ratio, 2);
      assert.deepEqual(s.screen, [Math.round(box.width * ratio), Math.round(box.height * ratio)]);
      assert.deepEqual(box.buffer, s.screen, `${phone.name}: the drawing buffer`);
      // The phone's short side is all canvas (the title gives way on a phone on its side),
      // so the HUD is drawn at its full size.
      const short = Math.min(phone.width, phone.height);
      assert.ok(Math.min(box.width, box.height) >= short - 40,
        `${phone.name}: canvas ${box.width} x ${box.height}`);
      if (phone.height < phone.width) assert.equal(box.height, phone.height);
      assert.ok(s.uiScale >= 0.9, `${phone.name}: HUD scale ${s.uiScale}`);
      assert.equal(s.render.error, "");
      await p.screenshot({ path: join(outDir, `phone-${phone.name}.png`) });
      console.log(`  ${phone.name}: canvas ${box.width} x ${box.height} CSS px, ` +
        `${s.screen.join(" x ")} px, HUD scale ${s.uiScale.toFixed(2)}`);
      assert.deepEqual(errors, []);
      await phoneContext.close();
    }
  });

  // A phone held upright (360 x 640, 3 device pixels a CSS pixel, touch) and on its side.
  // From the HUD's own layout of each frame: no text under 12 CSS px, no world label over
  // another label, nothing under the fullscreen button; from the camera: upright, a
  // stickman at least 24 CSS px tall, and either way the leader near the screen's middle.
  it("reads on a phone: text sizes, labels apart, the button clear, the stickmen big", async () => {
    const phones = [
      { name: "portrait", width: 360, height: 640 },
      { name: "landscape", width: 640, height: 360 },
    ];
    for (const phone of phones) {
      const phoneContext = await browser.newContext({
        viewport: { width: phone.width, height: phone.height },
        deviceScaleFactor: 3,
        hasTouch: true,
        isMobile: true,
      });
      const p = await phoneContext.newPage();
      await p.goto(`${url}?scene=Arena`);
      await p.waitForFunction(() => document.body.dataset.state === "running", null, {
        timeout: 60000,
      });
      const button = await p.evaluate(() => {
        const b = document.getElementById("fullscreen").getBoundingClientRect();
        const c = document.getElementById("canvas").getBoundingClientRect();
        return { left: b.left - c.left, top: b.top - c.top, right: b.right - c.left,
          bottom: b.bottom - c.top, canvasHeight: c.height };
      });
      // Upright, the title bar holds the button, clear of the game altogether.
      if (phone.name === "portrait") assert.ok(button.bottom <= 0, `button at ${button.top}`);
      let samples = 0;
      let smallest = Infinity;
      let worldShown = 0;
      let worldHidden = 0;
      for (let i = 0; i < 12; ++i) {
        await p.waitForTimeout(250);
        const s = await p.evaluate(() => window.crowdArena.state());
        const ratio = s.pixelRatio;
        const [, height] = s.screen;
        // The button's box in drawing-buffer pixels from the bottom left, as the HUD's.
        const clear = [button.left * ratio, height - button.bottom * ratio,
          button.right * ratio, height - button.top * ratio];
        const overlaps = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
        const shown = s.hud.labels.filter((l) => l.shown);
        for (const l of s.hud.labels) (l.world ? (l.shown ? ++worldShown : ++worldHidden) : 0);
        for (const l of shown) {
          smallest = Math.min(smallest, l.px / ratio);
          assert.ok(l.px / ratio >= 12, `${phone.name}: "${l.text}" is ${l.px / ratio} CSS px`);
          assert.ok(!overlaps(l.box, clear), `${phone.name}: "${l.text}" under the button`);
        }
        for (const a of shown.filter((l) => l.world)) {
          for (const b of shown) {
            if (a === b || !overlaps(a.box, b.box)) continue;
            // A world label's own letters and panel share one box; others must not meet it.
            if (b.world && a.box.join() === b.box.join()) continue;
            assert.fail(`${phone.name}: "${a.text}" covers "${b.text}"`);
          }
        }
        assert.ok(s.framing, "the arena frames the player's leader");
        // Upright, the screen is narrow and the camera comes closer. On its side it keeps
        // the framing of a 16:9 window, which the recorded matches were played with.
        const tall = s.framing.height / ratio;
        if (phone.name === "portrait")
          assert.ok(tall >= 24, `${phone.name}: the leader stands ${tall.toFixed(1)} CSS px`);
        const [x, y] = s.framing.player;
        assert.ok(x > s.screen[0] * 0.25 && x < s.screen[0] * 0.75, `${phone.name}: x ${x}`);
        assert.ok(y > height * 0.25 && y < height * 0.75, `${phone.name}: y ${y}`);
        ++samples;
      }
      const s = await p.evaluate(() => window.crowdArena.state());
      console.log(`  ${phone.name}: ${samples} frames, smallest text ${smallest.toFixed(1)} CSS px, ` +
        `world labels shown ${worldShown}, hidden ${worldHidden}, leader ` +
        `${(s.framing.height / s.pixelRatio).toFixed(0)} CSS px tall`);
      await p.screenshot({ path: join(outDir, `phone-readable-${phone.name}.png`) });
      await phoneContext.close();
    }
  });

  // Sound and vibration on a fresh page of a returning player: the audio context starts
  // suspended (browsers allow sound only after a tap or key press) and runs once tapped,
  // goes quiet while the page is hidden and runs again on its return; a hit on the
  // player's crowd asks the phone to vibrate.
  it("starts its audio on the first tap, and vibrates when the player's crowd is hit", async () => {
    const soundContext = await browser.newContext({ viewport, deviceScaleFactor: pixelRatio,
      hasTouch: true });
    await soundContext.addInitScript(() => {
      window.vibrations = [];
      Object.defineProperty(navigator, "vibrate", {
        configurable: true,
        value: (pattern) => { window.vibrations.push(pattern); return true; },
      });
    });
    const p = await soundContext.newPage();
    const errors = [];
    p.on("pageerror", (e) => errors.push(String(e)));
    const running = () => p.waitForFunction(() => document.body.dataset.state === "running",
      null, { timeout: 60000 });
    await p.goto(url);
    await running();
    for (const seen of ["LeaderboardTutorial", "StartTut", "TutBarrell", "TutNeutral",
      "Tutorial", "TutorialNew"])
      await p.evaluate((k) => window.crowdArena.setSetting(k, 1), seen);
    await p.goto(url + "?scene=Arena&seed=2");
    await running();
    const audio = () => p.evaluate(() => window.crowdArena.state().audio);
    const before = await audio();
    assert.equal(before.output, "openal", "the page plays through OpenAL");
    console.log(`  audio before a tap: ${before.state}`);
    assert.notEqual(before.state, "none");

    const box = await canvasBox(p);
    await p.touchscreen.tap(box.left + box.width / 2, box.top + box.height * 0.7);
    await p.waitForFunction(() => window.crowdArena.state().audio.state === "running", null,
      { timeout: 10000 });
    await p.waitForFunction(() => window.crowdArena.state().audio.music === "match", null,
      { timeout: 10000 });

    const setHidden = (hidden) => setPageHidden(p, hidden);
    await setHidden(true);
    await p.waitForFunction(() => window.crowdArena.state().audio.state === "suspended", null,
      { timeout: 5000 });
    await setHidden(false);
    await p.waitForFunction(() => window.crowdArena.state().audio.state === "running", null,
      { timeout: 5000 });

    await p.waitForFunction(() => window.crowdArena.state().haptics.requests > 0, null,
      { timeout: 90000 });
    const s = await p.evaluate(() => window.crowdArena.state());
    const vibrations = await p.evaluate(() => window.vibrations);
    console.log(`  vibrations ${JSON.stringify(vibrations)} by game second ` +
      `${s.gameTime?.toFixed?.(1) ?? "?"}; sounds ${JSON.stringify(s.audio.sounds)}`);
    assert.ok(vibrations.length >= 1, "navigator.vibrate was asked");
    assert.ok([40, 300].includes(vibrations[0]), `a buzz of ${vibrations[0]} ms`);
    assert.ok(s.audio.sounds.hit >= 1, "the hit was heard too");
    assert.deepEqual(errors, []);
    await soundContext.close();
  });

  // The page installs, and the service worker keeps the game: with the server gone and the
  // browser offline, a reload still starts the game and draws the arena.
  it("installs, and starts offline after the first visit", async () => {
    const own = await serve(pageDir, 0);
    const offline = await browser.newContext({ viewport, deviceScaleFactor: pixelRatio });
    const p = await offline.newPage();
    const errors = [];
    p.on("pageerror", (e) => errors.push(String(e)));
    try {
      await p.goto(`${own.url}?scene=Arena`);
      await p.waitForFunction(() => document.body.dataset.state === "running", null, {
        timeout: 60000,
      });
      assert.equal(await p.evaluate(() => window.crowdArena.offlineReady()), true);
      // The browser's own verdict on installing the page to the home screen: nothing
      // against it but the test's private browsing context.
      const cdp = await offline.newCDPSession(p);
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      await cdp.detach();
      assert.deepEqual(
        installabilityErrors.map((e) => e.errorId).filter((id) => id !== "in-incognito"), []);
      own.server.closeAllConnections();
      await new Promise((done) => own.server.close(done));
      await offline.setOffline(true);
      await p.reload();
      await p.waitForFunction(() => document.body.dataset.state !== "loading", null, {
        timeout: 60000,
      });
      assert.equal(await p.evaluate(() => document.body.dataset.state), "running",
        await p.textContent("#status"));
      await p.waitForFunction(() => window.crowdArena.state().frame >= 3);
      const s = await p.evaluate(() => window.crowdArena.state());
      assert.ok(shareUnlike(await canvasImage(p), s.render.background) > 0.05, "a drawn frame");
      assert.deepEqual(errors, []);
    } finally {
      await offline.close();
      own.server.close();
    }
  });
});
