#!/usr/bin/env node
// serve-web.js: a static file server for the web build on 127.0.0.1, on a free port.
//
// As a program (scripts/run --web): node scripts/serve-web.js FOLDER prints the page's URL and serves
// until it is stopped (Ctrl-C). As a module (the web tests): serve(folder) resolves to
// { url, close }. Only GET and HEAD, only files inside the folder (no listing, nothing
// reached through "..", no hidden files), and only on the loopback address.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".so": "application/octet-stream",
  ".png": "image/png",
};

function serve(folder) {
  const top = fs.realpathSync(folder);
  const server = http.createServer(function (request, response) {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch (error) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith("/"))
      name += "index.html";
    const file = path.join(top, path.normalize(name));
    const inside = file.startsWith(top + path.sep) && !file.slice(top.length).split(path.sep).some((part) => part.startsWith("."));
    let real;
    try {
      real = inside && fs.realpathSync(file);
    } catch (error) {
      real = null;
    }
    if (!real || !real.startsWith(top + path.sep) || !fs.statSync(real).isFile()) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    const size = fs.statSync(real).size;
    response.writeHead(200, {
      "Content-Type": types[path.extname(real)] || "application/octet-stream",
      "Content-Length": size,
      "Cache-Control": "no-store",
    });
    if (request.method === "HEAD") {
      response.end();
      return;
    }
    fs.createReadStream(real).pipe(response);
  });
  return new Promise(function (resolve, reject) {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", function () {
      const url = "http://127.0.0.1:" + server.address().port + "/";
      resolve({
        url: url,
        close: function () {
          server.closeAllConnections();
          return new Promise((done) => server.close(done));
        },
      });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const folder = process.argv[2];
  if (!folder || !fs.existsSync(path.join(folder, "index.html"))) {
    console.error("serve-web: usage: node serve-web.js FOLDER (a folder with an index.html)");
    process.exit(2);
  }
  serve(folder).then(function (server) {
    console.log("Tessival in your browser: " + server.url + "  (Ctrl-C stops it)");
    const stop = function () {
      server.close().then(() => process.exit(0));
    };
    process.on("SIGINT", stop);
    process.on("SIGTERM", stop);
  }, function (error) {
    console.error("serve-web: " + error.message);
    process.exit(1);
  });
}
