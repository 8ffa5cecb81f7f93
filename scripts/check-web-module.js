#!/usr/bin/env node
// check-web-module.js: whether a file is a game module the web host can load.
//
// The host is built with -sMAIN_MODULE=2 and gives its side modules only the runtime listed in
// src/platform/web/module_exports.txt. The page's loader resolves a module's functions only
// when they are first called, so a module that needs more loads and then fails obscurely in
// play; this finds that out beforehand, from the module's own list of imports.
//
// As a program (scripts/build-web): node check-web-module.js MODULE... prints what is wrong
// with each and exits 1 if anything is. As a module (the web tests): problems(bytes) gives the
// same lines for one file's bytes.
"use strict";
const fs = require("fs");
const path = require("path");

const listFile = path.join(__dirname, "..", "src", "platform", "web", "module_exports.txt");
// What the loader gives every side module itself.
const loaderGives = new Set(["memory", "__indirect_function_table", "__memory_base", "__table_base", "__stack_pointer"]);

function exported() {
  return new Set(fs.readFileSync(listFile, "utf8").split("\n").map((line) => line.trim())
    .filter((line) => line && !line.startsWith("#")));
}

// Empty when the bytes are a side module that needs only what the host exports.
function problems(bytes, listed = exported()) {
  let module;
  try {
    module = new WebAssembly.Module(bytes);
  } catch (error) {
    return ["not a WebAssembly module (" + error.message + ")"];
  }
  if (WebAssembly.Module.customSections(module, "dylink.0").length === 0 &&
      WebAssembly.Module.customSections(module, "dylink").length === 0)
    return ["a WebAssembly module that was not built as a side module (-sSIDE_MODULE=1)"];
  const own = new Set(WebAssembly.Module.exports(module).map((e) => e.name));
  const missing = WebAssembly.Module.imports(module)
    .filter((i) => !loaderGives.has(i.name) && !own.has(i.name) && !listed.has(i.name))
    .map((i) => i.name);
  if (missing.length === 0)
    return [];
  return ["needs what the web host does not export: " + [...new Set(missing)].sort().join(", ") +
          " (the host exports what " + path.relative(process.cwd(), listFile) + " lists)"];
}

module.exports = { problems, exported };

if (require.main === module) {
  let bad = false;
  const listed = exported();
  for (const file of process.argv.slice(2)) {
    let found;
    try {
      found = problems(fs.readFileSync(file), listed);
    } catch (error) {
      found = [error.message];
    }
    for (const line of found)
      console.error("check-web-module: " + file + ": " + line);
    bad = bad || found.length > 0;
  }
  process.exit(bad ? 1 : 0);
}
