// host.js: the page's side of the web host, linked into tessival.js ahead of Emscripten's
// runtime (--pre-js), so it shares the runtime's scope (FS, IDBFS, ENV, Browser).
//
// - The page's address: ?scale=, ?filter= and ?fullscreen= become the TESSIVAL_* variables,
//   which the host's settings take over the stored file, key by key; ?args= is split at
//   spaces into the game's arguments (unless the page set Module.arguments itself). An
//   unknown key gets one line, and the game starts all the same.
// - window.tessivalEnvironment (an object of names and values), when a page or a test sets it
//   before this script runs, is added to the host's environment.
// - The user's files live in the home folder, kept in the browser's IndexedDB: read in before
//   the host starts, written back after every file closed for writing, renamed or removed
//   there, so a best score survives a reload. A browser that refuses the storage gets one
//   line, and the game plays with files that last as long as the page.
// - What the host asks of the page (platform_web.cpp): the message box, downloads and
//   fullscreen; the end is the runtime's exit, through the Module.tessival* functions below; a page may set its own first.
// Every line for the player goes through Module.printErr, where the page shows it.
(function () {
  "use strict";
  const home = "/home/web_user";
  const settingVariables = { scale: "TESSIVAL_SCALE", filter: "TESSIVAL_FILTER", fullscreen: "TESSIVAL_FULLSCREEN" };

  function say(line) {
    (Module["printErr"] || console.error)(line);
  }

  // The address's settings and arguments; problems holds a line for each key not known.
  function readAddress(search) {
    const found = { variables: {}, args: null, problems: [] };
    // forEach rather than destructuring: Emscripten's JavaScript optimiser mangles the latter.
    new URLSearchParams(search).forEach(function (value, key) {
      if (Object.prototype.hasOwnProperty.call(settingVariables, key))
        found.variables[settingVariables[key]] = value;
      else if (key === "args")
        found.args = value.split(" ").filter(function (word) { return word.length > 0; });
      else
        found.problems.push(
          'tessival: the page\'s address: unknown setting "' + key + '" (known: ' +
            Object.keys(settingVariables).concat(["args"]).join(", ") + ")");
    });
    return found;
  }

  const address = readAddress(typeof location === "object" ? location.search : "");
  // Read by the runtime right after this script, as the command line's arguments.
  if (!Module["arguments"] && address.args)
    Module["arguments"] = address.args;

  // --- The user's files in IndexedDB ----------------------------------------------------
  const storage = { busy: false, again: false, failed: false };
  Module["tessivalStorage"] = storage;

  function kept(path) {
    return typeof path === "string" && (path === home || path.startsWith(home + "/"));
  }

  // Stores the home folder once the host's present call has returned: a file is often written
  // under a temporary name and then renamed (the game's state is), and a store that began
  // between the two would look for the temporary file after it had gone. A store that fails
  // while files were still changing is tried again; one that fails on its own is reported.
  function storeFiles() {
    if (storage.failed)
      return;
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    setTimeout(function () {
      storage.again = false;
      FS.syncfs(false, function (error) {
        storage.busy = false;
        const retry = storage.again;
        storage.again = false;
        if (error && !retry) {
          storage.failed = true;
          say("tessival: the browser refused to keep the game's files (" + describe(error) +
              "): the best score and the settings last only until the page closes");
          return;
        }
        if (retry)
          storeFiles();
      });
    }, 0);
  }

  function describe(error) {
    if (error && error.name && error.message)
      return error.name + ": " + error.message;
    return String(error && (error.message || error.name || error.errno) || error);
  }

  // Every way a file under the home folder changes for good passes through one of these.
  function watchFileSystem() {
    const close = FS.close;
    FS.close = function (stream) {
      const written = stream && (stream.flags & 3) !== 0 && kept(stream.path);
      const result = close.apply(this, arguments);
      if (written)
        storeFiles();
      return result;
    };
    for (const name of ["rename", "unlink", "rmdir"]) {
      const change = FS[name];
      FS[name] = function (path, other) {
        const result = change.apply(this, arguments);
        if (kept(path) || kept(other))
          storeFiles();
        return result;
      };
    }
  }

  Module["preRun"] = [].concat(Module["preRun"] || []);
  Module["preRun"].push(function () {
    const extra = typeof window === "object" && window["tessivalEnvironment"];
    if (extra)
      for (const name of Object.keys(extra))
        ENV[name] = String(extra[name]);
    for (const name of Object.keys(address.variables))
      ENV[name] = address.variables[name];
    for (const line of address.problems)
      say(line);

    FS.mount(IDBFS, {}, home);
    addRunDependency("tessival-files");
    let answered = false;
    const answer = function (error) {
      if (answered)
        return;
      answered = true;
      if (error) {
        storage.failed = true;
        say("tessival: the browser's storage cannot be read (" + describe(error) +
            "): the game starts afresh, and nothing it keeps lasts beyond this page");
      }
      watchFileSystem();
      removeRunDependency("tessival-files");
    };
    try {
      FS.syncfs(true, answer);
    } catch (error) {
      answer(error);
    }
  });

  // --- What the host asks of the page ---------------------------------------------------
  if (!Module["tessivalShowMessage"])
    Module["tessivalShowMessage"] = function (caption, text) {
      say(caption + ": " + text);
    };
  // The host's end is the runtime's exit (after its exit handlers: the error box has been
  // shown), passed on to the page with the status.
  const runtimeExit = Module["onExit"];
  Module["onExit"] = function (status) {
    if (runtimeExit)
      runtimeExit(status);
    if (Module["tessivalEnded"])
      Module["tessivalEnded"](status);
  };

  Module["tessivalDownload"] = function (path) {
    const name = path.substring(path.lastIndexOf("/") + 1);
    const url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: "image/png" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(url);
    }, 60000);
  };

  if (!Module["tessivalToggleFullscreen"])
    Module["tessivalToggleFullscreen"] = function () {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(function () {});
        return;
      }
      const element = Module["fullscreenElement"] || Module["canvas"].parentNode;
      element.requestFullscreen().catch(function (error) {
        say("tessival: the browser refused fullscreen (" + describe(error) + ")");
      });
    };

  // The window follows the canvas's laid-out size, as a desktop window follows its frame:
  // each new size reaches the host as a resize, once the host has a window.
  if (typeof ResizeObserver === "function" && Module["canvas"]) {
    const canvas = Module["canvas"];
    new ResizeObserver(function () {
      const width = Math.floor(canvas.clientWidth), height = Math.floor(canvas.clientHeight);
      if (typeof SDL === "undefined" || !SDL.screen || width < 1 || height < 1)
        return;
      if (width !== canvas.width || height !== canvas.height)
        Browser.setCanvasSize(width, height);
    }).observe(canvas);
  }
})();
