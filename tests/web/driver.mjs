// The browser tests' one driver: serves the static folder of the web build
// as a school's web server would (the .wasm as application/wasm, compressed:
// the folder's own .br and .gz files where it has them),
// starts Debian's Chromium through playwright-core, and finds the program's
// windows on the page: each Qt window is an element with its title bar in
// HTML and its contents drawn on a canvas.
//
// Settings come from the environment, which script/web sets:
//   NUMBRIO_WEB_FOLDER   the static folder (Numbrio-<version>-web)
//   NUMBRIO_DESKTOP      where the desktop build's windows, captured under Xvfb, are:
//                        desktop.png (the main window), desktop-right.png and
//                        desktop-wrong.png (the message box after each answer)
//   NUMBRIO_WEB_SHOTS    where screenshots go
//   CHROMIUM             the browser (/usr/bin/chromium)
import { createServer } from "node:http";
import { after, before } from "node:test";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";

export const folder = process.env.NUMBRIO_WEB_FOLDER;
export const desktop = process.env.NUMBRIO_DESKTOP;
// The program's pictures, as the repository keeps them.
export const pictures = new URL("../../resources/", import.meta.url).pathname;
export const shots = process.env.NUMBRIO_WEB_SHOTS;

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
    // As nginx and Apache send it by default: no charset.
    ".txt": "text/plain",
};

// A static server on the loopback address of the folder `root`. Like nginx
// with gzip_static and brotli_static, it sends a file's .br or .gz copy beside
// it where the browser takes that encoding (`precompressed` says which copies
// it looks for), and otherwise compresses the file once, as a school's server
// keeps it compressed. Its ETag (size and time of what it sends) answers a
// revalidation with 304. It counts the bytes it sends, and what was asked of
// it, for the tests that look at what the page fetches; close() drops the
// open connections too, as a server that stops, and stall() leaves every
// request unanswered from then on, as a network that hangs. With watchErrors,
// the page records its uncaught errors in window.pageErrors, from before its
// own scripts run, for the engines whose client cannot listen.
export async function serve({ root = folder, precompressed = ["br", "gz"], watchErrors = false } = {}) {
    const served = [];
    const compressed = new Map();
    const state = { stalled: false };
    const server = createServer(async (request, response) => {
        const path = new URL(request.url, "http://localhost").pathname;
        if (state.stalled) {
            served.push({ path, status: "unanswered" });
            return;
        }
        const file = normalize(join(root, path === "/" ? "index.html" : path));
        const accepted = request.headers["accept-encoding"] ?? "";
        let body, sent = file, encoding, info;
        try {
            if (!file.startsWith(normalize(root)))
                throw new Error("outside");
            const watched = watchErrors && extname(file) === ".html";
            for (const [name, suffix] of [["br", "br"], ["gzip", "gz"]]) {
                if (watched || encoding || !precompressed.includes(suffix) || !new RegExp(`\\b${name}\\b`).test(accepted))
                    continue;
                info = await stat(`${file}.${suffix}`).catch(() => null);
                if (info)
                    [sent, encoding] = [`${file}.${suffix}`, name];
            }
            info = await stat(sent);
            body = await readFile(sent);
            if (watched)
                body = Buffer.from(body.toString().replace("<head>", `<head><script>${errorWatch}</script>`));
        } catch {
            response.writeHead(404).end();
            served.push({ path, status: 404 });
            return;
        }
        const headers = {
            "Content-Type": types[extname(file)] ?? "application/octet-stream", "Cache-Control": "no-cache",
            "Vary": "Accept-Encoding", "ETag": `"${info.mtimeMs.toString(16)}-${info.size.toString(16)}${encoding ? "-" + encoding : ""}"`,
        };
        if (!encoding && /\bgzip\b/.test(accepted)) {
            const key = `${file} ${headers.ETag}`;
            if (!compressed.has(key))
                compressed.set(key, gzipSync(body, { level: 6 }));
            body = compressed.get(key);
            encoding = "gzip";
            headers.ETag = headers.ETag.replace(/"$/, "-gzip\"");
        }
        if (encoding)
            headers["Content-Encoding"] = encoding;
        if (request.headers["if-none-match"] === headers.ETag) {
            response.writeHead(304, headers).end();
            served.push({ path, status: 304, bytes: 0 });
            return;
        }
        response.writeHead(200, headers).end(body);
        served.push({ path, status: 200, bytes: body.length, encoding });
    });
    await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
    const close = () => {
        server.close();
        server.closeAllConnections();
    };
    const stall = () => { state.stalled = true; };
    return { url: `http://127.0.0.1:${server.address().port}/`, served, close, stall };
}

// The uncaught errors, and what the program printed as errors and warnings.
const errorWatch = `window.pageErrors = [];
addEventListener("error", event => pageErrors.push(\`\${event.error?.name ?? "Error"}: \${event.message}\`));
addEventListener("unhandledrejection", event => pageErrors.push(\`unhandled rejection: \${event.reason}\`));
for (const level of ["error", "warn"]) {
    const print = console[level];
    console[level] = (...parts) => { pageErrors.push(\`console.\${level}: \${parts.join(" ")}\`); print.apply(console, parts); };
}`;

// The folder served and a browser launched before a file's tests, both
// closed after them; assign receives { server, browser }.
export function servedAndLaunched(assign) {
    let made = {};
    before(async () => {
        made = { server: await serve(), browser: await launch() };
        assign(made);
    });
    after(async () => {
        await made.browser?.close();
        made.server?.close();
    });
}

// Flags for a browser with no network beyond the loopback and no profile kept.
const flags = [
    "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
];

export async function launch(extraFlags = []) {
    return chromium.launch({
        executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
        args: [...flags, ...extraFlags],
        headless: true,
    });
}

// A browser with a profile of its own in `dir`, as a child's is (not the
// private windows of launch()): a browser context that keeps what sites store.
export async function launchProfile(dir, extraFlags = []) {
    return chromium.launchPersistentContext(dir, {
        executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
        args: [...flags, ...extraFlags],
        headless: true,
        viewport: { width: 1100, height: 720 },
    });
}

// A page of a new browser context, with what the page printed kept.
export async function openPage(browser, options = {}) {
    const context = await browser.newContext({ viewport: { width: 1100, height: 720 }, ...options });
    return keepLogs(await context.newPage());
}

// The page, keeping in page.logs what it prints.
export function keepLogs(page) {
    page.logs = [];
    page.on("console", message => page.logs.push(`${message.type()}: ${message.text()}`));
    page.on("pageerror", error => page.logs.push(`pageerror: ${error.message}${process.env.NUMBRIO_WEB_STACKS ? "\n" + error.stack : ""}`));
    return page;
}

// What the page reported as errors: the console's and the uncaught ones.
export function errors(page) {
    return page.logs.filter(line => /^(error|pageerror)/.test(line));
}

// Loads the page and waits until the main window is on screen; returns the milliseconds it took.
export async function start(page, url) {
    const started = Date.now();
    await page.goto(url);
    await page.waitForSelector("body[data-state=running]", { timeout: 30000 });
    await windowNamed(page, "Numbrio");
    await settle(page);
    return Date.now() - started;
}

// Lets the program handle what came before and paint: two animation frames and a pause.
export async function settle(page, ms = 100) {
    await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await page.waitForTimeout(ms);
}

// The titles of the program's windows on screen.
export async function windowTitles(page) {
    return page.locator(".qt-window").filter({ visible: true }).locator(".title-bar .window-name").allTextContents();
}

// The window with this title, once it is on screen: its contents' canvas
// and that canvas's place on the page (Qt's coordinates of the window start at its top left).
export async function windowNamed(page, title, { timeout = 10000 } = {}) {
    const window = page.locator(".qt-window", { has: page.locator(".window-name", { hasText: new RegExp(`^${escape(title)}$`) }) });
    await window.first().waitFor({ state: "visible", timeout });
    const canvas = window.first().locator("canvas.qt-window-content");
    const box = await canvas.boundingBox();
    return { window: window.first(), canvas, box };
}

export async function windowGone(page, title, { timeout = 10000 } = {}) {
    const window = page.locator(".qt-window", { has: page.locator(".window-name", { hasText: new RegExp(`^${escape(title)}$`) }) });
    await window.first().waitFor({ state: "hidden", timeout });
}

function escape(text) {
    return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

// The text of a line edit at a place of a window, as the program copies it
// to the browser's clipboard: clicked, all of it selected, Ctrl+C.
export async function copyText(page, win, x, y) {
    await page.evaluate(() => navigator.clipboard.writeText(""));
    await clickAt(page, win, x, y);
    await page.keyboard.press("Control+a");
    await page.keyboard.press("Control+c");
    for (let tries = 0; tries < 50; ++tries) {
        const text = await page.evaluate(() => navigator.clipboard.readText());
        if (text)
            return text;
        await page.waitForTimeout(50);
    }
    throw new Error("nothing was copied");
}

// A click at a place in a window's own coordinates.
export async function clickAt(page, win, x, y) {
    await page.mouse.click(win.box.x + x, win.box.y + y);
}

// The pixels of a window's contents, as the page shows them: { width, height, data (RGBA) }.
export async function windowPixels(page, win) {
    const png = await page.screenshot({ clip: win.box });
    return decodePng(page, png);
}

// Decodes a picture (PNG, JPEG) in the browser itself.
export async function decodePng(page, png, type = "image/png") {
    const { width, height, data } = await page.evaluate(async ([base64, type]) => {
        const image = new Image();
        image.src = `data:${type};base64,${base64}`;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, image.width, image.height).data;
        let text = "";
        for (let i = 0; i < pixels.length; i += 0x8000)
            text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
        return { width: image.width, height: image.height, data: btoa(text) };
    }, [png.toString("base64"), type]);
    return { width, height, data: Buffer.from(data, "base64") };
}

// How two pictures of the same size differ: the share of pixels that differ
// at all, and of those that differ by more than `tolerance` in a channel.
export function difference(a, b, tolerance = 48) {
    if (a.width !== b.width || a.height !== b.height)
        throw new Error(`sizes differ: ${a.width}x${a.height} against ${b.width}x${b.height}`);
    let any = 0, far = 0;
    for (let i = 0; i < a.data.length; i += 4) {
        let most = 0;
        for (let c = 0; c < 3; ++c)
            most = Math.max(most, Math.abs(a.data[i + c] - b.data[i + c]));
        if (most > 0)
            ++any;
        if (most > tolerance)
            ++far;
    }
    const pixels = a.width * a.height;
    return { any: any / pixels, far: far / pixels };
}

// A rectangle of a picture.
export function crop(picture, x, y, width, height) {
    const data = Buffer.alloc(width * height * 4);
    for (let row = 0; row < height; ++row)
        picture.data.copy(data, row * width * 4, ((y + row) * picture.width + x) * 4, ((y + row) * picture.width + x + width) * 4);
    return { width, height, data };
}

// The browser's accessibility tree of the page, as a screen reader reads it
// (the DevTools protocol's Accessibility domain): its nodes that are not ignored.
export async function accessibilityTree(page) {
    const session = await page.context().newCDPSession(page);
    const { nodes } = await session.send("Accessibility.getFullAXTree");
    await session.detach();
    return nodes.filter(node => !node.ignored).map(node => ({
        role: node.role?.value,
        name: node.name?.value ?? "",
        description: node.description?.value ?? "",
        value: node.value?.value,
        focusable: node.properties?.some(p => p.name === "focusable" && p.value.value) ?? false,
    }));
}

// --- The three engines, for the tests on devices --------------------------------------------
// Each engine through its own client, from Debian and npm, behind one small
// interface: a page of a device { width, height, ratio, touch }, on which a
// test clicks or taps, types as a keyboard does or as an on-screen keyboard
// does (the text inserted, no key pressed), presses a key, and runs a script.
// Places are the page's CSS pixels (getBoundingClientRect), as the page lays
// itself out; each engine turns them into what its input takes.
//   Chromium  playwright-core, with its device emulation (viewport, ratio, touch, mobile)
//   Firefox   puppeteer-core over WebDriver BiDi, Debian's firefox-esr (FIREFOX)
//   WebKit    selenium-webdriver and WebKitGTK's WebKitWebDriver (WEBKIT_WEBDRIVER), with
//             its MiniBrowser on the X server of DISPLAY, the ratio as GDK_SCALE
import { spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";

// Where the visual viewport is: a page scaled to fit a small screen is drawn at `scale`.
const viewportScript = "({ x: visualViewport.offsetLeft, y: visualViewport.offsetTop, scale: visualViewport.scale })";

async function chromiumPage(device) {
    const browser = await launch();
    const context = await browser.newContext({
        viewport: { width: device.width, height: device.height }, deviceScaleFactor: device.ratio,
        isMobile: device.touch, hasTouch: device.touch,
    });
    const page = await context.newPage();
    // Playwright's places are the page's CSS pixels, at any scale.
    return {
        goto: url => page.goto(url),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        click: (x, y) => page.mouse.click(x, y),
        tap: (x, y) => page.touchscreen.tap(x, y),
        type: text => page.keyboard.type(text),
        insertText: text => page.keyboard.insertText(text),
        press: key => page.keyboard.press(key),
        screenshot: path => page.screenshot({ path }),
        close: () => browser.close(),
    };
}

async function firefoxPage(device) {
    const { default: puppeteer } = await import("puppeteer-core");
    const profile = await mkdtemp(join(tmpdir(), "numbrio-firefox-"));
    const browser = await puppeteer.launch({
        browser: "firefox", protocol: "webDriverBiDi", headless: true, userDataDir: profile,
        executablePath: process.env.FIREFOX ?? "/usr/bin/firefox-esr",
        extraPrefsFirefox: { "browser.shell.checkDefaultBrowser": false, "app.update.enabled": false },
    });
    const page = await browser.newPage();
    await page.setViewport({ width: device.width, height: device.height, deviceScaleFactor: device.ratio, hasTouch: device.touch });
    const place = async (x, y) => {
        const v = await page.evaluate(viewportScript);
        return [(x - v.x) * v.scale, (y - v.y) * v.scale];
    };
    return {
        goto: url => page.goto(url),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        click: async (x, y) => page.mouse.click(...await place(x, y)),
        tap: async (x, y) => page.touchscreen.tap(...await place(x, y)),
        type: text => page.keyboard.type(text),
        insertText: async text => { for (const char of text) await page.keyboard.sendCharacter(char); },
        press: key => page.keyboard.press(key),
        screenshot: path => page.screenshot({ path }),
        close: async () => { await browser.close(); await rm(profile, { recursive: true, force: true }); },
    };
}

async function webkitPage(device) {
    const { Builder, Key, Origin } = await import("selenium-webdriver");
    const port = await freePort();
    const driverProcess = spawn(process.env.WEBKIT_WEBDRIVER ?? "/usr/bin/WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
        stdio: "ignore", env: { ...process.env, GDK_SCALE: String(device.ratio), GDK_BACKEND: "x11" },
    });
    // Given a server, selenium-webdriver starts no driver and fetches none.
    const driver = await retry(() => new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
        browserName: "MiniBrowser",
        "webkitgtk:browserOptions": { binary: process.env.MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser", args: ["--automation"] },
    }).build());
    await driver.manage().window().setRect({ x: 0, y: 0, width: device.width, height: device.height });
    // The window's outer size, set; its page, what is left inside the frame, made the device's.
    const inner = await driver.executeScript("return [innerWidth, innerHeight]");
    await driver.manage().window().setRect({ width: 2 * device.width - inner[0], height: 2 * device.height - inner[1] });
    const keys = { Enter: Key.ENTER, Tab: Key.TAB };
    const actions = () => driver.actions({ async: true });
    return {
        goto: url => driver.get(url),
        evaluate: (fn, arg) => driver.executeAsyncScript(
            `const done = arguments[arguments.length - 1];
             Promise.resolve((${fn})(arguments[0])).then(done, error => done({ scriptError: String(error) }));`, arg).then(result => {
            if (result?.scriptError)
                throw new Error(result.scriptError);
            return result;
        }),
        click: (x, y) => actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).click().perform(),
        tap: () => { throw new Error("WebKitWebDriver has no touch"); },
        type: text => actions().sendKeys(text).perform(),
        insertText: () => { throw new Error("WebKitWebDriver has no on-screen keyboard"); },
        press: key => actions().sendKeys(keys[key]).perform(),
        screenshot: async path => (await import("node:fs/promises")).writeFile(path, Buffer.from(await driver.takeScreenshot(), "base64")),
        close: async () => { await driver.quit().catch(() => {}); driverProcess.kill(); },
    };
}

async function freePort() {
    const server = createServer();
    await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
    const { port } = server.address();
    await new Promise(resolve => server.close(resolve));
    return port;
}

async function retry(attempt, tries = 50) {
    for (let i = 1; ; ++i) {
        try {
            return await attempt();
        } catch (error) {
            if (i >= tries)
                throw error;
            await new Promise(resolve => setTimeout(resolve, 100));
        }
    }
}

// What each engine's client can emulate: touch, and a mobile browser's
// viewport (the page's own width, scaled to the screen). Desktop Firefox reads
// no page viewport (with dom.meta-viewport.enabled, as on Android, Firefox ESR
// 153 closed the connection at the first setViewport); WebKitWebDriver gives a
// window and its scale, no touch.
export const engines = {
    chromium: { open: chromiumPage, touch: true, mobileViewport: true },
    firefox: { open: firefoxPage, touch: true, mobileViewport: false },
    webkit: { open: webkitPage, touch: false, mobileViewport: false },
};
