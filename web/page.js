// The page around the game: the loading indicator, the fullscreen button, and
// window.crowdArena, the small debug API that tests and developers read the game through.
// Sections: page state | emscripten's Module | fullscreen | debug API.
"use strict";

// ---- Page state ------------------------------------------------------------------------

const page = {
  body: document.body,
  stage: document.getElementById("stage"),
  canvas: document.getElementById("canvas"),
  overlay: document.getElementById("overlay"),
  status: document.getElementById("status"),
  button: document.getElementById("fullscreen"),
};

function showStatus(text) {
  page.status.textContent = text;
}

function fail(text) {
  page.overlay.classList.add("failed");
  page.body.classList.remove("running");
  page.body.dataset.state = "failed";
  showStatus(text);
}

page.body.dataset.state = "loading";

// ---- emscripten's Module ---------------------------------------------------------------

let resolveReady;
const ready = new Promise((resolve) => { resolveReady = resolve; });

var Module = {
  canvas: page.canvas,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  // Download progress of the packaged data, as "Downloading data... (done/total)".
  setStatus: (text) => {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
    if (m && Number(m[2]) > 0) showStatus(`Loading… ${Math.round((100 * m[1]) / m[2])}%`);
    else if (text) showStatus("Loading…");
  },
  // Called by the game once its first frame is on the canvas.
  onFirstFrame: () => {
    page.body.classList.add("running");
    page.body.dataset.state = "running";
    resolveReady();
  },
  // Called by the game when it cannot run here at all (no WebGL2).
  onStartFailed: (why) => fail(why),
  onAbort: () => fail("The game stopped with an error. Reload the page to try again."),
};

window.addEventListener("error", (e) => {
  if (page.body.dataset.state === "loading" && /crowd-arena\.js/.test(e.filename || ""))
    fail("The game could not start. Reload the page to try again.");
});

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

function updateButton() {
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
document.addEventListener("fullscreenchange", updateButton);
document.addEventListener("webkitfullscreenchange", updateButton);
document.addEventListener("keydown", (e) => {
  if (e.key === "Escape" && isFilled()) setFilled(false);
});
updateButton();

// ---- Debug API -------------------------------------------------------------------------

window.crowdArena = {
  // Resolves once the first frame is on the canvas.
  ready,
  // Everything the game's debug probes report, as one object (frame, scene, input, ...).
  state: () => JSON.parse(Module.ccall("ca_debug_state", "string", [], [])),
  // Stores an integer setting the way the game does, kept across visits.
  setSetting: (key, value) =>
    Module.ccall("ca_debug_set_setting", null, ["string", "number"], [String(key), value | 0]),
};
