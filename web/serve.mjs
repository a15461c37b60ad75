// A tiny static file server for the built page, on the loopback address only.
//   node web/serve.mjs DIR [--port N]      (port 0 picks a free one)
// Also imported by the browser tests: serve(dir, port) resolves to { server, url }.
// It sends a file's precompressed sibling (NAME.br, NAME.gz, as web/package-site.mjs
// writes them) with its Content-Encoding to a browser that accepts it, and lets the browser
// keep files whose names carry their content's hash for good.
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
};

// A content-hashed name, as web/package-site.mjs gives them: NAME.0123456789.EXT.
const hashedName = /\.[0-9a-f]{10}\.[a-z]+$/;

function isFile(file) {
  try {
    return statSync(file).isFile();
  } catch {
    return false;
  }
}

// The encodings the request accepts, best first, as the files' suffixes.
function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (q && Number(q.slice(2)) === 0) continue;
    accepted.add(name);
  }
  return [["br", "br"], ["gzip", "gz"]].filter(([name]) => accepted.has(name));
}

export function serve(dir, port = 0) {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith("/")) path += "index.html";
    // The request names a file inside the served folder, never anything outside it.
    const file = resolve(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    if (!isFile(file)) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    let sent = file;
    let encoding = null;
    for (const [name, suffix] of acceptedEncodings(req.headers["accept-encoding"])) {
      if (isFile(`${file}.${suffix}`)) {
        sent = `${file}.${suffix}`;
        encoding = name;
        break;
      }
    }
    const headers = {
      "Content-Type": types[extname(file)] || "application/octet-stream",
      "Content-Length": statSync(sent).size,
      // A hashed name's content never changes; anything else shows its rebuild at once.
      "Cache-Control": hashedName.test(file) ? "public, max-age=31536000, immutable" : "no-cache",
      Vary: "Accept-Encoding",
    };
    if (encoding) headers["Content-Encoding"] = encoding;
    res.writeHead(200, headers);
    if (req.method === "HEAD") res.end();
    else createReadStream(sent).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => {
      ok({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const dir = args.find((a, i) => !a.startsWith("--") && args[i - 1] !== "--port");
  const portAt = args.indexOf("--port");
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 8000;
  if (!dir || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node web/serve.mjs DIR [--port N]");
    process.exit(2);
  }
  const { url } = await serve(dir, port);
  console.log(`Crowd Arena is served at ${url}  (open it in a browser; Ctrl+C stops)`);
}
