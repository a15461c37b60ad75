// Writes the browser game as a static folder ready for any static host:
//   node web/package-site.mjs --game DIR --icons DIR --out DIR
// --game holds emscripten's crowd-arena.js, .wasm and .data; --icons the PNGs that the game's
// own renderer drew (icon-192.png, icon-512.png). Every file but index.html, the service
// worker and the manifest gets its content's hash in its name, so a host may keep them for
// ever and a new build never mixes with an old one. Each compressible file gets .br and .gz
// siblings for hosts (and web/serve.mjs) that send precompressed files.
// Sections: files | page | service worker | compression | main.
import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { basename, dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const web = dirname(fileURLToPath(import.meta.url));
export const themeColour = "#1c2a3a";

// ---- Files -------------------------------------------------------------------------------

function hashed(name, bytes) {
  const hash = createHash("sha256").update(bytes).digest("hex").slice(0, 10);
  const ext = extname(name);
  return `${basename(name, ext)}.${hash}${ext}`;
}

// ---- Page --------------------------------------------------------------------------------

function manifest(icons) {
  return JSON.stringify(
    {
      name: "Crowd Arena",
      short_name: "Crowd Arena",
      description: "Steer a stickman, gather a crowd, outlast three bot leaders.",
      start_url: "./",
      scope: "./",
      display: "standalone",
      orientation: "portrait",
      background_color: themeColour,
      theme_color: themeColour,
      icons: icons.map((i) => ({ src: i.url, sizes: `${i.size}x${i.size}`, type: "image/png",
        purpose: "any" })),
    },
    null,
    2);
}

// ---- Service worker ----------------------------------------------------------------------

function serviceWorker(version, files) {
  const template = readFileSync(join(web, "sw.js"), "utf8");
  return template.replace('"{{version}}"', JSON.stringify(version))
    .replace('["{{files}}"]', JSON.stringify(files));
}

// ---- Compression -------------------------------------------------------------------------

const compressible = new Set([".html", ".js", ".wasm", ".data", ".json", ".webmanifest", ".svg"]);

function compress(dir, name) {
  const bytes = readFileSync(join(dir, name));
  const br = brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: 11,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      [constants.BROTLI_PARAM_MODE]: extname(name) === ".wasm" || extname(name) === ".data"
        ? constants.BROTLI_MODE_GENERIC : constants.BROTLI_MODE_TEXT,
    },
  });
  const gz = gzipSync(bytes, { level: 9 });
  // Only where it pays: a host falls back to the plain file.
  if (br.length < bytes.length) writeFileSync(join(dir, `${name}.br`), br);
  if (gz.length < bytes.length) writeFileSync(join(dir, `${name}.gz`), gz);
  return { name, bytes: bytes.length, br: Math.min(br.length, bytes.length),
    gz: Math.min(gz.length, bytes.length) };
}

// ---- Main --------------------------------------------------------------------------------

export function packageSite({ game, icons, out }) {
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  const put = (name, bytes) => {
    const file = hashed(name, bytes);
    writeFileSync(join(out, file), bytes);
    return file;
  };
  // The three parts of the game, which the page downloads itself to show their progress.
  const gameFiles = {};
  for (const [key, name] of [["js", "crowd-arena.js"], ["wasm", "crowd-arena.wasm"],
    ["data", "crowd-arena.data"]]) {
    const bytes = readFileSync(join(game, name));
    gameFiles[key] = { url: put(name, bytes), size: bytes.length };
  }
  const iconFiles = [192, 512].map((size) => ({
    size, url: put(`icon-${size}.png`, readFileSync(join(icons, `icon-${size}.png`))),
  }));
  const pageJs = put("page.js", readFileSync(join(web, "page.js")));
  writeFileSync(join(out, "manifest.webmanifest"), manifest(iconFiles));

  const html = readFileSync(join(web, "index.html"), "utf8")
    .replaceAll("{{page.js}}", pageJs)
    .replaceAll("{{icon-192}}", iconFiles[0].url)
    .replaceAll("{{theme}}", themeColour)
    .replace("{{files}}", JSON.stringify(gameFiles));
  writeFileSync(join(out, "index.html"), html);

  // The version is every file's name together: any change of content changes it.
  const versioned = [pageJs, ...Object.values(gameFiles).map((f) => f.url),
    ...iconFiles.map((i) => i.url)];
  const version = createHash("sha256").update(html).update(versioned.join("\n"))
    .digest("hex").slice(0, 12);
  const precache = ["./", "index.html", "manifest.webmanifest", ...versioned];
  writeFileSync(join(out, "sw.js"), serviceWorker(version, precache));

  const sizes = [];
  for (const name of readdirSync(out).sort()) {
    if (compressible.has(extname(name))) sizes.push(compress(out, name));
    else sizes.push({ name, bytes: readFileSync(join(out, name)).length });
  }
  return { version, sizes, precache };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const opt = (flag) => {
    const at = args.indexOf(flag);
    return at >= 0 ? args[at + 1] : undefined;
  };
  const game = opt("--game");
  const icons = opt("--icons");
  const out = opt("--out");
  if (!game || !icons || !out) {
    console.error("usage: node web/package-site.mjs --game DIR --icons DIR --out DIR");
    process.exit(2);
  }
  const { version, sizes } = packageSite({ game, icons, out });
  let total = 0;
  let totalBr = 0;
  for (const s of sizes) {
    total += s.bytes;
    totalBr += s.br ?? s.bytes;
    console.log(`  ${s.name.padEnd(34)} ${String(s.bytes).padStart(9)} bytes` +
      (s.br !== undefined ? `  br ${String(s.br).padStart(8)}  gzip ${String(s.gz).padStart(8)}` : ""));
  }
  console.log(`  ${"site total".padEnd(34)} ${String(total).padStart(9)} bytes  br ${String(totalBr).padStart(8)}` +
    `  (version ${version})`);
}
