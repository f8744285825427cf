// A small static server for the web page: the right types for WebAssembly, gzip for browsers that
// ask for it, nothing outside the site folder. Files asked for with their content hash
// ("merge-game.wasm?v=HASH") may be kept for good; everything else is checked again on every
// visit by its ETag, which costs a short "not modified" answer when it has not changed.
//   node web/serve.mjs --root build-web/site [--port 8080] [--host 127.0.0.1]
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";
import { createHash } from "node:crypto";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json; charset=utf-8",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json; charset=utf-8",
};

// Starts serving i_Root; resolves to the listening server (port 0 picks a free one).
export function startServer({ root, port = 8080, host = "127.0.0.1" }) {
  const base = resolve(root);
  const gzipped = new Map();
  const server = createServer(async (request, response) => {
    try {
      const address = new URL(request.url, "http://localhost");
      const path = decodeURIComponent(address.pathname);
      const file = normalize(join(base, path.endsWith("/") ? path + "index.html" : path));
      if (file !== base && !file.startsWith(base + sep)) throw Object.assign(new Error("outside"), { code: "ENOENT" });
      const info = await stat(file);
      if (!info.isFile()) throw Object.assign(new Error("not a file"), { code: "ENOENT" });
      let body = await readFile(file);
      const gzip = /\bgzip\b/.test(request.headers["accept-encoding"] || "");
      const tag = `"${createHash("sha1").update(body).digest("base64url").slice(0, 22)}${gzip ? "-gz" : ""}"`;
      const headers = {
        "Content-Type": TYPES[extname(file)] || "application/octet-stream",
        // Only the file that hash names is kept for good; an old hash gets the new file unkept.
        "Cache-Control": address.searchParams.get("v") === createHash("sha256").update(body).digest("hex").slice(0, 16)
          ? "public, max-age=31536000, immutable" : "no-cache",
        ETag: tag,
        Vary: "Accept-Encoding",
      };
      if (request.headers["if-none-match"] === tag) {
        response.writeHead(304, headers);
        response.end();
        return;
      }
      if (gzip) {
        const key = file + ":" + info.mtimeMs + ":" + info.size;
        if (!gzipped.has(key)) gzipped.set(key, gzipSync(body, { level: 9 }));
        body = gzipped.get(key);
        headers["Content-Encoding"] = "gzip";
      }
      headers["Content-Length"] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === "HEAD" ? undefined : body);
    } catch (error) {
      response.writeHead(error.code === "ENOENT" ? 404 : 500, { "Content-Type": "text/plain" });
      response.end(error.code === "ENOENT" ? "Not found\n" : "Server error\n");
    }
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const root = option("--root", "build-web/site");
  const host = option("--host", "127.0.0.1");
  const server = await startServer({ root, port: Number(option("--port", "8080")), host });
  console.log(`Merge Numbers is served on http://${host === "0.0.0.0" ? "localhost" : host}:${server.address().port}/ (Ctrl+C stops)`);
}
