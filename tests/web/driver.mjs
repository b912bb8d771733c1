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
// request unanswered from then on, as a network that hangs.
export async function serve({ root = folder, precompressed = ["br", "gz"] } = {}) {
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
            for (const [name, suffix] of [["br", "br"], ["gzip", "gz"]]) {
                if (encoding || !precompressed.includes(suffix) || !new RegExp(`\\b${name}\\b`).test(accepted))
                    continue;
                info = await stat(`${file}.${suffix}`).catch(() => null);
                if (info)
                    [sent, encoding] = [`${file}.${suffix}`, name];
            }
            info = await stat(sent);
            body = await readFile(sent);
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
