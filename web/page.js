// The page around the game: the loader, the fullscreen button, the service worker that makes
// the game start offline, and window.crowdArena, the small debug API that tests and
// developers read the game through.
// Sections: page state | loader | emscripten's Module | fullscreen | offline | debug API.
"use strict";

// ---- Page state ------------------------------------------------------------------------

const page = {
  body: document.body,
  stage: document.getElementById("stage"),
  canvas: document.getElementById("canvas"),
  overlay: document.getElementById("overlay"),
  progress: document.getElementById("progress"),
  bar: document.querySelector("#progress div"),
  status: document.getElementById("status"),
  button: document.getElementById("fullscreen"),
};

// What the loader went through, in order: { phase, percent, ms } per change; for tests.
const loading = [];

// The loader's three phases share its bar by what they cost on a phone: the download by the
// bytes that have arrived, then compiling the wasm, then starting the game up to its first
// frame (unpacking the data, loading the first scene).
const phaseSpan = { download: [0, 80], compile: [80, 94], start: [94, 100] };
const phaseText = { download: "Downloading", compile: "Compiling", start: "Starting" };

function showProgress(phase, fraction) {
  const [from, to] = phaseSpan[phase];
  const percent = Math.floor(from + (to - from) * Math.min(1, Math.max(0, fraction)));
  const last = loading[loading.length - 1];
  if (last && last.phase === phase && last.percent === percent) return;
  loading.push({ phase, percent, ms: Math.round(performance.now()) });
  page.body.dataset.loadPhase = phase;
  page.bar.style.width = `${percent}%`;
  page.progress.setAttribute("aria-valuenow", String(percent));
  page.status.textContent = `${phaseText[phase]}\u2026 ${percent}%`;
}

function fail(text) {
  page.overlay.hidden = false;
  page.overlay.classList.add("failed");
  page.body.classList.remove("running");
  page.body.dataset.state = "failed";
  page.status.textContent = text;
}

page.body.dataset.state = "loading";

// ---- Loader ------------------------------------------------------------------------------

const gameFiles = JSON.parse(document.getElementById("game-files").textContent);

// Downloads one file, telling `onBytes` of every piece that arrives (bytes as the game
// reads them: a compressed transfer counts its unpacked size, which is what the sizes are).
async function download(file, onBytes) {
  const response = await fetch(file.url);
  if (!response.ok) throw new Error(`${file.url}: ${response.status}`);
  if (!response.body) {
    const whole = await response.arrayBuffer();
    onBytes(whole.byteLength);
    return whole;
  }
  const reader = response.body.getReader();
  const parts = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    length += value.length;
    onBytes(value.length);
  }
  const whole = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    whole.set(part, at);
    at += part.length;
  }
  return whole.buffer;
}

async function load() {
  const files = [gameFiles.js, gameFiles.wasm, gameFiles.data];
  const total = files.reduce((sum, f) => sum + f.size, 0);
  let arrived = 0;
  showProgress("download", 0);
  const [js, wasm, data] = await Promise.all(files.map((f) => download(f, (n) => {
    arrived += n;
    showProgress("download", arrived / total);
  })));
  showProgress("download", 1);
  Module.wasmBytes = wasm;
  Module.dataBytes = data;
  // The game's script runs from the bytes already here: nothing is fetched twice.
  const script = document.createElement("script");
  script.src = URL.createObjectURL(new Blob([js], { type: "text/javascript" }));
  script.onerror = () => fail("The game could not start. Reload the page to try again.");
  document.body.appendChild(script);
}

// ---- emscripten's Module ---------------------------------------------------------------

let resolveReady;
const ready = new Promise((resolve) => { resolveReady = resolve; });

var Module = {
  canvas: page.canvas,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  // The packaged data, already downloaded by the loader.
  getPreloadedPackage: () => {
    const bytes = Module.dataBytes;
    Module.dataBytes = null;
    return bytes;
  },
  // The wasm, already downloaded: compiled here, so the bar tells compiling from starting.
  instantiateWasm: (imports, receive) => {
    showProgress("compile", 0);
    WebAssembly.instantiate(Module.wasmBytes, imports).then(
      ({ instance, module }) => {
        Module.wasmBytes = null;
        showProgress("start", 0);
        receive(instance, module);
      },
      (e) => fail(`The game could not start here (${e.message}).`));
    return {};
  },
  onRuntimeInitialized: () => showProgress("start", 0.5),
  // Called by the game once its first frame is on the canvas: the loader goes at once, in
  // the same task, so the frame the browser shows next has no trace of it.
  onFirstFrame: () => {
    showProgress("start", 1);
    page.overlay.hidden = true;
    page.body.classList.add("running");
    page.body.dataset.state = "running";
    resolveReady();
    registerServiceWorker();
  },
  // Called by the game when it cannot run here at all (no WebGL2).
  onStartFailed: (why) => fail(why),
  onAbort: () => fail("The game stopped with an error. Reload the page to try again."),
};

load().catch(() => fail("The game could not be downloaded. Check the connection and reload."));

// ---- Fullscreen ------------------------------------------------------------------------

const icons = {
  enter: '<svg viewBox="0 0 24 24"><path d="M4 9V4h5M20 9V4h-5M4 15v5h5M20 15v5h-5"/></svg>',
  leave: '<svg viewBox="0 0 24 24"><path d="M9 4v5H4M15 4v5h5M9 20v-5H4M15 20v-5h5"/></svg>',
};

function fullscreenElement() {
  return document.fullscreenElement || document.webkitFullscreenElement || null;
}

function isFilled() {
  return page.body.classList.contains("filled");
}

// The button sits in the title bar while there is one (a phone held upright, a desktop
// window) and over the game only when the game fills the screen; the game keeps its
// labels from under it there.
function placeButton() {
  const header = document.querySelector("header");
  const inBar = getComputedStyle(header).display !== "none" && !fullscreenElement();
  const home = inBar ? header : page.stage;
  if (page.button.parentElement !== home) home.insertBefore(page.button, inBar ? null : page.overlay);
}

function updateButton() {
  placeButton();
  const on = fullscreenElement() !== null || isFilled();
  page.button.innerHTML = on ? icons.leave : icons.enter;
  page.button.setAttribute("aria-label", on ? "Leave fullscreen" : "Fullscreen");
  page.button.title = page.button.getAttribute("aria-label");
}

// Fills the window with the game where the browser has no fullscreen for an element, or
// refuses it (iPhone Safari, some embedded views).
function setFilled(on) {
  page.body.classList.toggle("filled", on);
  updateButton();
}

async function toggleFullscreen() {
  if (fullscreenElement()) {
    (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    return;
  }
  if (isFilled()) {
    setFilled(false);
    return;
  }
  const request = page.stage.requestFullscreen || page.stage.webkitRequestFullscreen;
  if (!request) {
    setFilled(true);
    return;
  }
  try {
    await request.call(page.stage, { navigationUI: "hide" });
  } catch (e) {
    setFilled(true);
  }
}

page.button.addEventListener("click", toggleFullscreen);
window.addEventListener("resize", placeButton);
document.addEventListener("fullscreenchange", updateButton);
document.addEventListener("webkitfullscreenchange", updateButton);
document.addEventListener("keydown", (e) => {
  if (e.key === "Escape" && isFilled()) setFilled(false);
});
updateButton();

// ---- Offline -----------------------------------------------------------------------------

// Once the game runs, the service worker keeps this version's files for offline starts. Its
// cache fills from the browser's own cache, as the files have just arrived.
let offlineReady = Promise.resolve(false);
function registerServiceWorker() {
  if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
  offlineReady = navigator.serviceWorker.register("sw.js")
    .then(() => navigator.serviceWorker.ready)
    .then(() => true, (e) => {
      console.warn(`no offline play: ${e.message}`);
      return false;
    });
}

// ---- Debug API -------------------------------------------------------------------------

window.crowdArena = {
  // Resolves once the first frame is on the canvas.
  ready,
  // Resolves true once the service worker holds this version's files.
  offlineReady: () => offlineReady,
  // The loader's progress as it went: [{ phase, percent, ms }].
  loading,
  // Everything the game's debug probes report, as one object (frame, scene, input, ...).
  state: () => JSON.parse(Module.ccall("ca_debug_state", "string", [], [])),
  // Stores an integer setting the way the game does, kept across visits.
  setSetting: (key, value) =>
    Module.ccall("ca_debug_set_setting", null, ["string", "number"], [String(key), value | 0]),
};
