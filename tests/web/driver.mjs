// Drives one headless Chromium for the web edition's end-to-end tests
// (tests/web/browser.py), through the DevTools protocol with puppeteer-core
// and the system's own browser: no browser is downloaded.
//
//   node driver.mjs <browser's program> [chromium | firefox]
//
// Reads one JSON command a line on standard input and answers each with one
// JSON line on standard output: {"ok": true, ...} or {"ok": false, "error"}.
// Commands ("do"):
//   open {url, width, height, scale, before}  a new page of that size in CSS
//        pixels and device pixel ratio; before, JavaScript run in the page
//        before its own scripts; the page's console and errors are kept
//   resize {width, height, scale}             the page's viewport changes
//   key {key} | down {key} | up {key}         a key pressed, held, released
//   type {text, delay}                        text typed, a key each
//   click {x, y, navigates}                   a left click at CSS pixel (x, y);
//        where it loads a page, answered once that has loaded
//   shot {path}                               the page as the player sees it,
//        written as a binary PPM (device pixels); answers width and height
//   eval {js}                                 an expression's JSON value
//   metrics                                   the page's DevTools metrics
//        (TaskDuration: seconds its main thread has been busy)
//   log                                       the console lines and page
//        errors so far: {console: [[type, text]], errors: [text]}
//   quit                                      the browser closed
import readline from "node:readline";
import fs from "node:fs";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const program = process.argv[2];
const kind = process.argv[3] || "chromium";
let browser = null;
let page = null;
let consoleLines = [];
let pageErrors = [];

// Chromium's closed-network flags: without them it calls Google's hosts at
// start, and this machine refuses every such connection.
const FLAGS = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--disable-features=Translate,MediaRouter"];

// Firefox's calls home, off for the same reason.
const FIREFOX_PREFS = {
  "app.update.enabled": false, "browser.safebrowsing.malware.enabled": false,
  "browser.safebrowsing.phishing.enabled": false, "datareporting.policy.dataSubmissionEnabled": false,
  "toolkit.telemetry.enabled": false, "network.dns.disablePrefetch": true, "network.captive-portal-service.enabled": false,
};

async function open({ url, width, height, scale = 1, before = "" }) {
  if (!browser) {
    // A protocol call that hangs fails within a test's patience, not after three minutes.
    const common = { executablePath: program, headless: true, protocolTimeout: 30000 };
    if (kind === "firefox") {
      browser = await puppeteer.launch({ ...common, browser: "firefox", extraPrefsFirefox: FIREFOX_PREFS });
    } else {
      // Chromium refuses to run as root without its sandbox off; users are not root.
      const args = process.getuid?.() === 0 ? [...FLAGS, "--no-sandbox"] : FLAGS;
      browser = await puppeteer.launch({ ...common, args });
    }
  }
  if (page) await page.close();
  consoleLines = [];
  pageErrors = [];
  page = await browser.newPage();
  page.on("console", (m) => consoleLines.push([m.type(), m.text()]));
  page.on("pageerror", (e) => pageErrors.push(String(e && e.message ? e.message : e)));
  await page.setViewport({ width, height, deviceScaleFactor: scale });
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url, { waitUntil: "load" });
  return {};
}

// A PNG from Chromium (8-bit RGB or RGBA, not interlaced) as RGB rows.
function decodePng(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
  const depth = png[24], colorType = png[25], interlace = png[28];
  if (depth !== 8 || (colorType !== 2 && colorType !== 6) || interlace !== 0) {
    throw new Error(`unexpected PNG: depth ${depth}, color type ${colorType}, interlace ${interlace}`);
  }
  const chunks = [];
  for (let i = 8; i < png.length;) {
    const length = png.readUInt32BE(i);
    const type = png.toString("ascii", i + 4, i + 8);
    if (type === "IDAT") chunks.push(png.subarray(i + 8, i + 8 + length));
    i += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const bpp = colorType === 6 ? 4 : 3, stride = width * bpp;
  const rows = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : null;
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? out[x - bpp] : 0, b = up ? up[x] : 0, c = up && x >= bpp ? up[x - bpp] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[x] = (line[x] + predicted) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < rows.length; i += bpp, j += 3) {
    rgb[j] = rows[i];
    rgb[j + 1] = rows[i + 1];
    rgb[j + 2] = rows[i + 2];
  }
  return { width, height, rgb };
}

async function shot({ path }) {
  const png = Buffer.from(await page.screenshot({ type: "png", captureBeyondViewport: false }));
  const { width, height, rgb } = decodePng(png);
  fs.writeFileSync(path, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`, "ascii"), rgb]));
  return { width, height };
}

const commands = {
  open,
  resize: ({ width, height, scale = 1 }) => page.setViewport({ width, height, deviceScaleFactor: scale }).then(() => ({})),
  key: ({ key }) => page.keyboard.press(key).then(() => ({})),
  down: ({ key }) => page.keyboard.down(key).then(() => ({})),
  up: ({ key }) => page.keyboard.up(key).then(() => ({})),
  type: ({ text, delay = 0 }) => page.keyboard.type(text, { delay }).then(() => ({})),
  // A click that loads another page waits for it to load.
  click: async ({ x, y, navigates = false }) => {
    if (navigates) {
      await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.mouse.click(x, y)]);
    } else {
      await page.mouse.click(x, y);
    }
    return {};
  },
  shot,
  eval: async ({ js }) => ({ value: await page.evaluate(js) }),
  metrics: async () => ({ metrics: await page.metrics() }),
  log: async () => ({ console: consoleLines, errors: pageErrors }),
  quit: async () => {
    if (browser) await browser.close();
    browser = null;
    return {};
  },
};

const input = readline.createInterface({ input: process.stdin });
for await (const line of input) {
  let answer;
  try {
    const command = JSON.parse(line);
    const run = commands[command.do];
    if (!run) throw new Error(`no command ${command.do}`);
    answer = { ok: true, ...(await run(command)) };
  } catch (e) {
    answer = { ok: false, error: String(e && e.stack ? e.stack : e) };
  }
  process.stdout.write(JSON.stringify(answer) + "\n");
  if (answer.ok && JSON.parse(line).do === "quit") break;
}
if (browser) await browser.close();
