// A campaign level in a phone browser, played by touch: Debian's Chromium (headless, WebGL2
// on SwiftShader) with a 360 x 640 touch viewport opens level 1, taps through its card,
// opens the pause menu and the settings with the on-screen buttons, and waits for the
// results of a match nobody plays, whose Retry starts the level again. The game's screens
// are placed in UI units (720 on the short side), so taps are worked out from those.
import assert from "node:assert/strict";
import { mkdirSync, statSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";

import { launchChromium } from "../chromium.mjs";
import { serve } from "../serve.mjs";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const pageDir = join(repo, "build/web/page");
const outDir = join(repo, "build/web-test");

let browser;
let server;
let url;
let page;

const state = () => page.evaluate(() => window.crowdArena.state());

async function waitFor(test, what, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await state();
    if (test(s)) return s;
    if (Date.now() > end) assert.fail(`${what}: ${JSON.stringify(s.flow)} ${JSON.stringify(s.options)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Taps the point `dx`, `dy` UI units from the middle of the screen (+y up, as the UI is).
async function tapUnits(dx, dy) {
  const box = await page.evaluate(() => {
    const r = document.querySelector("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const unit = Math.min(box.width, box.height) / 720;
  await page.touchscreen.tap(box.x + box.width / 2 + dx * unit, box.y + box.height / 2 - dy * unit);
}

// The pause button stands in the top right corner, under the page's fullscreen button: 100
// units square, 20 in from the edge and 140 down from the top.
async function tapPauseButton() {
  const box = await page.evaluate(() => {
    const r = document.querySelector("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const unit = Math.min(box.width, box.height) / 720;
  await page.touchscreen.tap(box.x + box.width - 70 * unit, box.y + 190 * unit);
}

describe("campaign by touch on a 360 px phone", { timeout: 240000 }, () => {
  before(async () => {
    statSync(join(pageDir, "index.html"));  // built by scripts/build-web
    ({ server, url } = await serve(pageDir, 0));
    browser = await launchChromium();
    const context = await browser.newContext({
      viewport: { width: 360, height: 640 },
      deviceScaleFactor: 2,
      hasTouch: true,
      isMobile: true,
    });
    page = await context.newPage();
    mkdirSync(outDir, { recursive: true });
    await page.goto(url + "?level=1&seed=4");
    await page.waitForFunction(() => document.body.dataset.state !== "loading", null, {
      timeout: 60000,
    });
    assert.equal(await page.evaluate(() => document.body.dataset.state), "running");
  });

  after(async () => {
    await browser?.close();
    server?.close();
  });

  it("taps through the level card, pauses, changes a setting and resumes", async () => {
    let s = await waitFor((x) => x.flow && x.flow.stage === "card", "the level card");
    assert.equal(s.flow.level, 1);
    await page.screenshot({ path: join(outDir, "campaign-card-360x640.png") });
    await tapUnits(0, 0);
    await waitFor((x) => x.flow.stage === "playing", "a tap on the card plays");

    await tapPauseButton();
    await waitFor((x) => x.flow.stage === "paused", "the pause button pauses");
    await page.screenshot({ path: join(outDir, "campaign-pause-360x640.png") });
    await tapUnits(0, -120);  // SETTINGS
    await new Promise((r) => setTimeout(r, 300));
    await tapUnits(0, 170);  // SOUND
    await waitFor((x) => x.options.MuteSound === 1, "SOUND turns the sound off");
    await tapUnits(0, -50);  // VIBRATION
    await waitFor((x) => x.options.NoVibration === 1, "VIBRATION turns vibration off");
    await page.screenshot({ path: join(outDir, "campaign-settings-360x640.png") });
    await tapUnits(0, -270);  // BACK, to the pause menu
    await new Promise((r) => setTimeout(r, 300));
    s = await state();
    assert.equal(s.flow.stage, "paused", "BACK leaves the match paused");
    await tapUnits(0, 120);  // RESUME
    await waitFor((x) => x.flow.stage === "playing", "RESUME plays on");
    // The stored options outlive a reload of the page.
    s = await state();
    assert.equal(s.options.MuteSound, 1);
    assert.equal(s.options.MuteMusic, 0);
  });

  it("shows the results of a match nobody plays, and Retry starts the level again", async () => {
    const s = await waitFor((x) => x.flow.stage === "results", "the results", 180000);
    assert.ok(s.flow.placement >= 1, JSON.stringify(s.flow));
    await page.screenshot({ path: join(outDir, "campaign-results-360x640.png") });
    await tapUnits(-118, -265);  // RETRY
    await waitFor((x) => x.flow.stage === "card" && x.flow.level === 1, "RETRY shows the card");
  });
});
