// Debian's Chromium, headless, with WebGL2 on SwiftShader, as the browser tests and the
// browser benchmark drive it through playwright-core (which downloads no browser of its
// own). The background services stay off: this machine's network reaches nothing else.
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";

import { chromium } from "playwright-core";

export function findOnPath(name) {
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    const file = join(dir, name);
    try {
      accessSync(file, constants.X_OK);
      return file;
    } catch {}
  }
  throw new Error(`${name} is not on PATH: run scripts/setup-deps web`);
}

// `extraArgs`: more Chromium switches (the browser benchmark's uncapped frame rate).
export function launchChromium(extraArgs = []) {
  const args = [
    "--headless=new",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    ...extraArgs,
  ];
  // Chromium's sandbox cannot start as root (CI and these machines run as root).
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: findOnPath("chromium"), args });
}
