// The page's folder served over http on the loopback, for the tests and the benchmark;
// whoever starts it stops it.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const Types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".webmanifest": "application/manifest+json", ".png": "image/png",
                ".svg": "image/svg+xml" };

// A folder over http on 127.0.0.1, on a port of the system's choosing; every
// request is noted with its status.
export function serve(folder) {
  const requests = [];
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname).slice(1);
    const file = path.join(folder, name);
    const found = name !== "" && !name.includes("..") && !name.includes("/") &&
                  fs.existsSync(file) && fs.statSync(file).isFile();
    requests.push({ name, status: found ? 200 : 404 });
    if (!found) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": Types[path.extname(name)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    requests,
    url: `http://127.0.0.1:${server.address().port}/magicitems.html`,
    stop: () => new Promise((done) => {
      for (const socket of sockets) socket.destroy();
      server.close(done);
    }),
  })));
}
