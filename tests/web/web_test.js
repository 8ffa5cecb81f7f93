// web_test.js: the web build (dist/web, from scripts/build-web) in headless Chromium.
//
// Serves the folder on 127.0.0.1 and drives Debian's Chromium through puppeteer-core. Most
// checks run the recording test game (tests/support/recording_game.h), chosen as on the
// desktop by LD_LIBRARY_PATH in the host's environment, which the page takes from
// window.tessivalEnvironment; its record is read from the page's file system. Pictures are
// read back from screenshots of the canvas; texture uploads are counted by wrapping WebGL's
// texSubImage2D in the page. Ends with "N passed, N failed"; the status is 1 on any failure.
//
// Settings: TESSIVAL_WEB_DIST (the folder, default dist/web-test), TESSIVAL_CHROMIUM (the browser,
// default chromium on PATH). TESSIVAL_WEB_BENCH=1 prints the load-to-first-frame times and the
// bundle's gzipped size instead of testing (scripts/bench).
"use strict";
const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");
const { serve } = require("../../scripts/serve-web");
const { problems: moduleProblems } = require("../../scripts/check-web-module");

// The test page: dist/web with the recording test games in its files; the measurements take
// the page as shipped.
const dist = path.resolve(process.env.TESSIVAL_WEB_DIST ||
  path.join(__dirname, "..", "..", "dist", process.env.TESSIVAL_WEB_BENCH === "1" ? "web" : "web-test"));
const waitLimit = 20000;  // ms for any one thing to happen
const recorder = { LD_LIBRARY_PATH: "/test-modules/recorder" };

// --- The recording game's picture and record (as tests/e2e/e2e.py has them) --------------
const testColours = [
  [63, 0, 0], [0, 63, 0], [0, 0, 63], [63, 63, 63], [1, 1, 1], [33, 17, 45], [62, 31, 2], [10, 50, 20],
  [40, 8, 60], [20, 40, 30], [55, 55, 5], [5, 60, 58], [30, 30, 30], [48, 12, 36], [14, 28, 42],
  [60, 44, 22], [12, 62, 40],
];
const frame = { width: 320, height: 200 };
const codes = { MouseLeft: 0, MouseRight: 1, KeyEscape: 2, KeySpace: 3, KeyReturn: 4, KeyP: 5, KeyM: 6 };

// RGB565 (red and blue lose their lowest bit), each field converted to 8 bits as GL converts
// normalised values: v / (2^bits - 1), rounded to the nearest of 0..255. (The desktop's
// drivers repeat the top bits instead, which differs by one for some values.)
function screenColour(colour6) {
  const widen = (value, bits) => Math.round((value * 255) / ((1 << bits) - 1));
  return [widen(colour6[0] >> 1, 5), widen(colour6[1], 6), widen(colour6[2] >> 1, 5)];
}

function findOnPath(name) {
  for (const folder of (process.env.PATH || "").split(":")) {
    const candidate = path.join(folder || ".", name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (error) {
      // not here
    }
  }
  return null;
}

// --- The browser --------------------------------------------------------------------------
async function launch(extraArgs) {
  const executablePath = process.env.TESSIVAL_CHROMIUM || findOnPath("chromium");
  if (!executablePath)
    throw new Error("no chromium on PATH (install Debian's chromium, or set TESSIVAL_CHROMIUM)");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tessival-chromium-"));
  const args = [
    // WebGL from SwiftShader, with no GPU and no display.
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--autoplay-policy=no-user-gesture-required", "--mute-audio",
    // Nothing but the test's own server is reachable, and nothing else is asked.
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--disable-quic",
  ].concat(extraArgs || []);
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid?.() === 0)
    args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath, headless: true, userDataDir: profile, args, protocolTimeout: 60000,
  });
  browser.profile = profile;
  return browser;
}

async function closeBrowser(browser) {
  await browser.close();
  fs.rmSync(browser.profile, { recursive: true, force: true });
}

// Runs in the page before anything of its own: the host's environment, and hooks that count
// what reaches WebGL.
function pageHooks(environment, storageFault) {
  window.tessivalEnvironment = environment;
  // As a browser does whose user has blocked the site's storage, or whose storage is full.
  if (storageFault === "refused")
    IDBFactory.prototype.open = function () {
      throw new DOMException("The user denied permission to access the database.", "SecurityError");
    };
  if (storageFault === "full")
    IDBObjectStore.prototype.put = function () {
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    };
  const probe = (window.tessivalProbe = { subImages: [], firstDraw: null });
  const proto = WebGLRenderingContext.prototype;
  const texSubImage2D = proto.texSubImage2D;
  proto.texSubImage2D = function (target, level, x, y, width, height) {
    if (arguments.length >= 9)
      probe.subImages.push({ x, y, width, height });
    return texSubImage2D.apply(this, arguments);
  };
  for (const name of ["drawArrays", "drawElements"]) {
    const draw = proto[name];
    proto[name] = function () {
      if (probe.firstDraw === null)
        probe.firstDraw = performance.now();
      return draw.apply(this, arguments);
    };
  }
}

async function openPage(browser, server, options) {
  const page = await browser.newPage();
  page.consoleLines = [];
  page.on("console", (message) => page.consoleLines.push(message.text()));
  page.on("pageerror", (error) => page.consoleLines.push("pageerror: " + error.message));
  await page.setViewport({ width: options.width || 800, height: options.height || 600 });
  await page.evaluateOnNewDocument(pageHooks, options.environment || {}, options.storageFault || null);
  await page.goto(server.url + (options.query || ""), { waitUntil: "load" });
  return page;
}

async function waitFor(page, what, fn, ...args) {
  try {
    await page.waitForFunction(fn, { timeout: waitLimit, polling: 20 }, ...args);
  } catch (error) {
    const messages = await page.$eval("#messages", (e) => e.textContent).catch(() => "?");
    throw new Error("timed out waiting for " + what + "; the page says: " + JSON.stringify(messages) +
                    "; console: " + JSON.stringify(page.consoleLines.slice(-8)));
  }
}

// The recording game's record, one array of fields per entry.
async function record(page) {
  const text = await page.evaluate(() => {
    try {
      return Module.FS.readFile("/recorder.log", { encoding: "utf8" });
    } catch (error) {
      return "";
    }
  });
  return text.split("\n").filter((line) => line.length > 0).map((line) => line.split("\t"));
}

async function ticks(page) {
  const entries = await record(page);
  return entries.filter((e) => e[0] === "tick").length;
}

// Waits until the game has ticked count more times.
async function moreTicks(page, count) {
  const start = await ticks(page);
  const deadline = Date.now() + waitLimit;
  while ((await ticks(page)) < start + count) {
    if (Date.now() > deadline)
      throw new Error("the game stopped ticking");
    await new Promise((done) => setTimeout(done, 20));
  }
}

async function waitForPlay(page) {
  await waitFor(page, "the game's first ticks", () => {
    try {
      return Module.FS.readFile("/recorder.log", { encoding: "utf8" }).split("\ntick\t").length > 3;
    } catch (error) {
      return false;
    }
  });
}

// The canvas's place on the page (as shown, after any CSS transform) and its pixel size.
async function canvasBox(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const r = canvas.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height, pixelWidth: canvas.width, pixelHeight: canvas.height };
  });
}

// Colours of the shown canvas at page points, read back from a screenshot.
async function coloursAt(page, points) {
  const shot = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (png, points) => {
    const image = await createImageBitmap(await (await fetch("data:image/png;base64," + png)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    return points.map((p) => Array.from(context.getImageData(Math.floor(p.x), Math.floor(p.y), 1, 1).data.slice(0, 3)));
  }, shot, points);
}

// The page point at the middle of a game pixel, with the default stretched picture.
function pagePoint(box, x, y) {
  return { x: box.x + ((x + 0.5) * box.width) / frame.width, y: box.y + ((y + 0.5) * box.height) / frame.height };
}

// --- The checks ---------------------------------------------------------------------------
const checks = [];
function check(name, body) {
  checks.push({ name, body });
}

check("every module in the page needs only the runtime the host exports", async () => {
  // The page's files, from the bundle's table of contents in tessival.js.
  const script = fs.readFileSync(path.join(dist, "tessival.js"), "utf8");
  const table = JSON.parse(/loadPackage\((\{"files":.*?\})\)/.exec(script)[1]);
  const data = fs.readFileSync(path.join(dist, "tessival.data"));
  const modules = table.files.filter((f) => f.filename.endsWith(".so"));
  assert.deepStrictEqual(modules.map((f) => f.filename).sort(),
                         ["/tessival.so", "/test-modules/no-creator/tessival.so", "/test-modules/null-creator/tessival.so",
                          "/test-modules/recorder/tessival.so"]);
  for (const file of modules)
    assert.deepStrictEqual(moduleProblems(data.subarray(file.start, file.end)), [], file.filename);
});

check("the picture's colours are exact at the test game's blocks", async (browser, server) => {
  const page = await openPage(browser, server, { environment: recorder });
  await waitForPlay(page);
  await moreTicks(page, 3);
  const box = await canvasBox(page);
  const points = [], expected = [];
  for (let row = 0; row < 4; ++row)
    for (let column = 0; column < 4; ++column) {
      const x = column * 80 + 40, y = row * 50 + 25;
      for (const [dx, dy] of [[0, 0], [-20, -12], [20, 12]]) {
        points.push(pagePoint(box, x + dx, y + dy));
        expected.push(screenColour(testColours[row * 4 + column]));
      }
    }
  const seen = await coloursAt(page, points);
  const wrong = seen.map((c, i) => ({ at: points[i], seen: c, expected: expected[i] }))
    .filter((s) => s.seen.join() !== s.expected.join());
  assert.deepStrictEqual(wrong, [], JSON.stringify(wrong.slice(0, 6)));
  // A run with nothing wrong says nothing to the player.
  assert.strictEqual(await page.$eval("#messages", (e) => e.textContent), "");
  await page.close();
});

check("a band that changes re-sends that band alone", async (browser, server) => {
  const page = await openPage(browser, server, { environment: recorder });
  await waitForPlay(page);
  await moreTicks(page, 3);
  const quiet = await page.evaluate(() => window.tessivalProbe.subImages.splice(0).length);
  await moreTicks(page, 5);
  assert.strictEqual(await page.evaluate(() => window.tessivalProbe.subImages.length), 0,
                     "an unchanged frame sent texels (" + quiet + " uploads before)");
  await page.evaluate(() => Module.FS.writeFile("/stage", "1"));
  await waitFor(page, "stage 1", () => Module.FS.readFile("/recorder.log", { encoding: "utf8" }).includes("\nstage\t1\t"));
  await moreTicks(page, 5);
  const uploads = await page.evaluate(() => window.tessivalProbe.subImages);
  // The changed rows are the band at the frame's middle, rows 96 to 103, whole rows of the
  // texture (512 texels wide: WebGL 1 gives the host no textures of other sizes).
  assert.deepStrictEqual(uploads, [{ x: 0, y: 96, width: 512, height: 8 }], JSON.stringify(uploads));
  const box = await canvasBox(page);
  // Beside the band, off the block edge at row 100, where a filtered picture blends rows.
  const [band, beside] = await coloursAt(page, [pagePoint(box, 120, 100), pagePoint(box, 40, 102)]);
  assert.deepStrictEqual(band, screenColour(testColours[16]));
  assert.deepStrictEqual(beside, screenColour(testColours[8]));
  await page.close();
});

// Moves the mouse to game pixels and presses the keys and buttons; the record must show them.
async function inputReaches(page) {
  const box = await canvasBox(page);
  const targets = [[10, 10], [160, 100], [300, 190]];
  for (const [x, y] of targets) {
    const p = pagePoint(box, x, y);
    await page.mouse.move(p.x, p.y);
  }
  await page.mouse.down({ button: "left" });
  await page.mouse.up({ button: "left" });
  await page.mouse.down({ button: "right" });
  await page.mouse.up({ button: "right" });
  for (const key of ["Escape", "Space", "Enter", "KeyP", "KeyM"])
    await page.keyboard.press(key);
  await moreTicks(page, 3);
  const entries = await record(page);
  const moves = entries.filter((e) => e[0] === "mouseMove").map((e) => [Number(e[1]), Number(e[2])]);
  for (const [x, y] of targets)
    assert.ok(moves.some(([mx, my]) => Math.abs(mx - x) <= 1 && Math.abs(my - y) <= 1),
              "no mouseMove near " + x + "," + y + " among " + JSON.stringify(moves.slice(-6)) +
              " (canvas " + JSON.stringify(box) + ")");
  const inputs = entries.filter((e) => e[0] === "input").map((e) => e[1] + ":" + e[2]);
  const expected = [];
  for (const code of [codes.MouseLeft, codes.MouseRight, codes.KeyEscape, codes.KeySpace, codes.KeyReturn, codes.KeyP, codes.KeyM])
    expected.push(code + ":1", code + ":0");
  assert.deepStrictEqual(inputs, expected);
}

const inputCases = [
  { name: "as laid out", prepare: async () => {} },
  {
    name: "with the canvas scaled by CSS",
    prepare: async (page) => {
      await page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        canvas.style.transformOrigin = "0 0";
        canvas.style.transform = "translate(30px, 20px) scale(0.5)";
      });
    },
  },
  {
    name: "after the page is resized",
    prepare: async (page) => {
      await page.setViewport({ width: 500, height: 420 });
      await waitFor(page, "the canvas to follow the page", () => {
        const canvas = document.getElementById("canvas");
        return canvas.width === canvas.clientWidth && canvas.height === canvas.clientHeight && canvas.width < 600;
      });
    },
  },
];
for (const inputCase of inputCases)
  check("keys and mouse reach the game as its codes and pixels, " + inputCase.name, async (browser, server) => {
    const page = await openPage(browser, server, { environment: recorder });
    await waitForPlay(page);
    await inputCase.prepare(page);
    await moreTicks(page, 3);
    await inputReaches(page);
    await page.close();
  });

check("the audio callback runs at about 22050 samples a second, and the game ticks 100 times", async (browser, server) => {
  const page = await openPage(browser, server, { environment: Object.assign({ RECORDER_AUDIO: "pattern" }, recorder) });
  await waitForPlay(page);
  const samples = (entries) => entries.filter((e) => e[0] === "callback").reduce((sum, e) => sum + Number(e[2]) / 2, 0);
  await waitFor(page, "the first callback", () => Module.FS.readFile("/recorder.log", { encoding: "utf8" }).includes("\ncallback\t"));
  await new Promise((done) => setTimeout(done, 500));
  const startAt = await page.evaluate(() => performance.now());
  const startEntries = await record(page);
  await new Promise((done) => setTimeout(done, 3000));
  const endAt = await page.evaluate(() => performance.now());
  const endEntries = await record(page);
  const perSecond = (count) => (count(endEntries) - count(startEntries)) * 1000 / (endAt - startAt);
  const rate = perSecond(samples);
  assert.ok(rate > 22050 * 0.8 && rate < 22050 * 1.2, "callbacks asked for " + Math.round(rate) + " samples a second");
  // The same seconds of play: the game ticks on the steady grid, whatever the page's frame rate.
  const tickRate = perSecond((entries) => entries.filter((e) => e[0] === "tick").length);
  assert.ok(tickRate > 90 && tickRate < 110, "the game ticked " + tickRate.toFixed(1) + " times a second");
  const hook = (await record(page)).find((e) => e[0] === "getAudioHook");
  assert.deepStrictEqual(hook, ["getAudioHook", "22050", "32784", "lock"]);
  // Seconds of play with sound, and the pads looked for meanwhile, tell the player nothing.
  assert.strictEqual(await page.$eval("#messages", (e) => e.textContent), "");
  await page.close();
});

check("the game's error text is shown in the page after a failing init", async (browser, server) => {
  const text = "the test game refused to start";
  const page = await openPage(browser, server, {
    environment: Object.assign({ RECORDER_INIT_FAIL: "1", RECORDER_INIT_TEXT: text }, recorder),
  });
  await waitFor(page, "the end", () => document.body.dataset.ended !== undefined);
  assert.strictEqual(await page.evaluate(() => document.body.dataset.ended), "1");
  assert.strictEqual(await page.$eval("#error", (e) => e.hidden), false);
  assert.strictEqual(await page.$eval("#error-text", (e) => e.textContent), text);
  await page.close();
});

check("the end after play shows the game's error text and status 0", async (browser, server) => {
  const text = "written during the first tick";
  const page = await openPage(browser, server, {
    environment: Object.assign({ RECORDER_RUN_TEXT: text, RECORDER_DONE_TICKS: "5" }, recorder),
  });
  await waitFor(page, "the end", () => document.body.dataset.ended !== undefined);
  assert.strictEqual(await page.evaluate(() => document.body.dataset.ended), "0");
  assert.strictEqual(await page.$eval("#error-text", (e) => e.textContent), text);
  const entries = await record(page);
  assert.deepStrictEqual(entries[entries.length - 1], ["shutdown", "0"]);
  await page.close();
});

check("settings from the address: a good one applies, garbage gets a line and the game plays", async (browser, server) => {
  const page = await openPage(browser, server, { environment: recorder, query: "?scale=bogus&zoom=2&args=/%20two%20.%20four" });
  await waitForPlay(page);
  const messages = await page.$eval("#messages", (e) => e.textContent);
  assert.match(messages, /TESSIVAL_SCALE: "bogus" is not one of stretch, aspect, integer/);
  assert.match(messages, /unknown setting "zoom"/);
  const init = (await record(page)).find((e) => e[0] === "init");
  assert.deepStrictEqual(init, ["init", "4", "/", "two", ".", "four"]);
  await page.close();
  // aspect: a wide page shows black bars beside the picture.
  const wide = await openPage(browser, server, { environment: recorder, query: "?scale=aspect", width: 1000, height: 400 });
  await waitForPlay(wide);
  await moreTicks(wide, 3);
  const box = await canvasBox(wide);
  // The picture: 4:3 at the page's height, centred; game pixel (120, 25) is in the second
  // block of the top row.
  const scale = box.height / frame.height;
  const [left, inside] = await coloursAt(wide, [
    { x: box.x + 5, y: box.y + box.height / 2 },
    { x: box.x + box.width / 2 - 40 * scale * (4 / 3 / (320 / 200)), y: box.y + 25 * scale },
  ]);
  assert.deepStrictEqual(left, [0, 0, 0]);
  assert.deepStrictEqual(inside, screenColour(testColours[1]), JSON.stringify({ left, inside, box }));
  await wide.close();
});

check("the best score and theme survive a reload", async (browser, server) => {
  const page = await openPage(browser, server, {});
  const statePath = "/home/web_user/.local/share/tessival/state";
  await waitFor(page, "the bundled game's first frame", () => window.tessivalProbe.firstDraw !== null);
  // The title screen: Space turns to the next theme; Return starts; Escape leaves the game,
  // which keeps the best score and the theme.
  await page.keyboard.press("Space");
  await page.keyboard.press("Enter");
  await new Promise((done) => setTimeout(done, 300));
  await page.keyboard.press("Escape");
  await waitFor(page, "the end", () => document.body.dataset.ended !== undefined);
  await waitFor(page, "the files stored", () => !Module.tessivalStorage.busy);
  const kept = await page.evaluate((p) => Module.FS.readFile(p, { encoding: "utf8" }), statePath);
  assert.match(kept, /\nbest \d+\ntheme tide/);
  await page.reload({ waitUntil: "load" });
  await waitFor(page, "the bundled game's first frame", () => window.tessivalProbe.firstDraw !== null);
  const after = await page.evaluate((p) => Module.FS.readFile(p, { encoding: "utf8" }), statePath);
  assert.strictEqual(after, kept);
  await page.close();
});

check("refused storage gets a line and the game plays with files that last as long as the page", async (browser, server) => {
  const page = await openPage(browser, server, { environment: recorder, storageFault: "refused" });
  await waitForPlay(page);
  await moreTicks(page, 3);
  assert.match(await page.$eval("#messages", (e) => e.textContent),
               /^tessival: the browser's storage cannot be read \(SecurityError: The user denied permission to access the database\.\): the game starts afresh/);
  await page.close();
});

check("full storage gets a line when the game's state is kept", async (browser, server) => {
  const page = await openPage(browser, server, { storageFault: "full" });
  await waitFor(page, "the bundled game's first frame", () => window.tessivalProbe.firstDraw !== null);
  // A game played and left: the game writes its state file, which the browser cannot keep.
  await page.keyboard.press("Enter");
  await new Promise((done) => setTimeout(done, 300));
  await page.keyboard.press("Escape");
  await waitFor(page, "the line", () => document.getElementById("messages").textContent.includes("refused to keep"));
  assert.match(await page.$eval("#messages", (e) => e.textContent),
               /^tessival: the browser refused to keep the game's files \(QuotaExceededError: The quota has been exceeded\.\): the best score and the settings last only until the page closes$/m);
  await page.close();
});

// F11 through the host, and the page's button: each asks the browser for fullscreen and back.
const fullscreenCases = [
  { name: "F11", press: (page) => page.keyboard.press("F11") },
  { name: "the button", press: (page) => page.click("#fullscreen") },
];
for (const fullscreenCase of fullscreenCases)
  check(fullscreenCase.name + " takes the game fullscreen and back, and the window follows", async (browser, server) => {
    const page = await openPage(browser, server, { environment: recorder, width: 640, height: 480 });
    await waitForPlay(page);
    const before = await canvasBox(page);
    await fullscreenCase.press(page);
    await waitFor(page, "fullscreen", () => document.fullscreenElement === document.getElementById("stage"));
    // The stage fills the screen: the canvas grows, and the window (its pixel size) with it.
    await waitFor(page, "the window to follow", (height) => {
      const canvas = document.getElementById("canvas");
      return canvas.clientHeight > height && canvas.width === canvas.clientWidth && canvas.height === canvas.clientHeight;
    }, before.height);
    // Back through F11 in both cases: in fullscreen the page's button is off the screen.
    await page.keyboard.press("F11");
    await waitFor(page, "the end of fullscreen", () => document.fullscreenElement === null);
    // Nothing went wrong on the way.
    assert.strictEqual(await page.$eval("#messages", (e) => e.textContent), "");
    await page.close();
  });

check("F12 downloads the frame as a PNG", async (browser, server) => {
  const page = await openPage(browser, server, { environment: recorder });
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tessival-downloads-"));
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
  await waitForPlay(page);
  await page.keyboard.press("F12");
  const deadline = Date.now() + waitLimit;
  let files = [];
  while (Date.now() < deadline) {
    files = fs.readdirSync(folder).filter((name) => /^tessival-\d{8}-\d{6}\.png$/.test(name));
    if (files.length > 0)
      break;
    await new Promise((done) => setTimeout(done, 50));
  }
  assert.strictEqual(files.length, 1, "downloads: " + fs.readdirSync(folder).join(", "));
  const png = fs.readFileSync(path.join(folder, files[0]));
  assert.strictEqual(png.subarray(1, 4).toString(), "PNG");
  assert.strictEqual(png.readUInt32BE(16), frame.width);
  assert.strictEqual(png.readUInt32BE(20), frame.height);
  fs.rmSync(folder, { recursive: true, force: true });
  await page.close();
});

const moduleCases = [
  { folder: "no-creator", says: /^tessival: the game module tessival\.so has no GameStub_create: .*GameStub_create/ },
  { folder: "null-creator", says: /^tessival: GameStub_create in tessival\.so returned no game$/m },
];
for (const moduleCase of moduleCases)
  check("a module from " + moduleCase.folder + " gets its line in the page and the end", async (browser, server) => {
    const page = await openPage(browser, server, { environment: { LD_LIBRARY_PATH: "/test-modules/" + moduleCase.folder } });
    await waitFor(page, "the end", () => document.body.dataset.ended !== undefined);
    assert.strictEqual(await page.evaluate(() => document.body.dataset.ended), "1");
    assert.match(await page.$eval("#messages", (e) => e.textContent), moduleCase.says);
    await page.close();
  });

check("without WebGL the page says so", async (browser, server) => {
  const bare = await launch(["--disable-webgl", "--disable-3d-apis"]);
  try {
    // With sound open, as the bundled game has it: the end must reach the page all the same.
    const page = await openPage(bare, server, { environment: Object.assign({ RECORDER_AUDIO: "pattern" }, recorder) });
    await waitFor(page, "the end", () => document.body.dataset.ended !== undefined);
    assert.strictEqual(await page.evaluate(() => document.body.dataset.ended), "1");
    assert.match(await page.$eval("#messages", (e) => e.textContent), /no WebGL/);
    const entries = await record(page);
    assert.deepStrictEqual(entries[entries.length - 1], ["shutdown", "0"]);
  } finally {
    await closeBrowser(bare);
  }
});

// --- Measurements (scripts/bench) ---------------------------------------------------------
async function bench(browser, server) {
  let total = 0, gzipped = 0;
  for (const name of fs.readdirSync(dist)) {
    const bytes = fs.readFileSync(path.join(dist, name));
    total += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  console.log("web bundle: " + (total / 1024).toFixed(0) + " KiB, " + (gzipped / 1024).toFixed(0) + " KiB gzipped");
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const page = await openPage(browser, server, {});
    await waitFor(page, "the first frame", () => window.tessivalProbe.firstDraw !== null);
    times.push(await page.evaluate(() => window.tessivalProbe.firstDraw));
    await page.close();
  }
  times.sort((a, b) => a - b);
  console.log("web load to first frame (bundled game, localhost, 5 loads): median " + times[2].toFixed(0) +
              " ms, range " + times[0].toFixed(0) + " to " + times[4].toFixed(0) + " ms");
}

async function main() {
  if (!fs.existsSync(path.join(dist, "index.html"))) {
    console.error("web_test: no " + path.join(dist, "index.html") + ": run scripts/build-web first");
    process.exit(2);
  }
  const server = await serve(dist);
  const browser = await launch();
  let passed = 0, failed = 0;
  try {
    if (process.env.TESSIVAL_WEB_BENCH === "1") {
      await bench(browser, server);
      return;
    }
    const only = process.argv[2];
    for (const { name, body } of checks) {
      if (only && !name.includes(only))
        continue;
      const started = Date.now();
      try {
        await body(browser, server);
        ++passed;
        console.log("ok   " + name + " (" + (Date.now() - started) + " ms)");
      } catch (error) {
        ++failed;
        console.log("FAIL " + name + "\n     " + String(error && error.stack || error).split("\n").slice(0, 16).join("\n     "));
      }
    }
  } finally {
    await closeBrowser(browser);
    await server.close();
  }
  console.log(passed + " passed, " + failed + " failed");
  process.exitCode = failed > 0 ? 1 : 0;
}

main().catch((error) => {
  console.error("web_test: " + (error && error.stack || error));
  process.exit(1);
});
