// One lesson, as a child does it on the devices schools have, in the three
// browser engines: the page fits the screen, the pictures are at their size
// at every density, a drill takes the digits typed as soon as it opens and
// after each message, the answer box asks for a number pad and the operands
// for no keyboard, taps land on what they touch, and "Esci" ends the program
// with no uncaught error. What is checked is what the browser has: the
// canvas's pixels, the element with the page's focus, the page's layout.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import * as web from "./driver.mjs";

// The devices: a laptop at the densities people set, tablets and a phone with touch.
const desktop = ratio => ({ name: `desktop at ${ratio}`, width: 1100, height: 720, ratio, touch: false });
const devices = [
    desktop(1), desktop(1.25), desktop(2), desktop(3),
    { name: "tablet, portrait", width: 768, height: 1024, ratio: 2, touch: true, shot: "web-tablet.png" },
    { name: "tablet, landscape", width: 1024, height: 768, ratio: 2, touch: true, shot: "web-tablet-landscape.png" },
    { name: "phone", width: 390, height: 844, ratio: 3, touch: true, shot: "web-phone.png" },
];
// Each device where the engine's client can emulate it; WebKitGTK scales its
// windows by whole numbers only (GDK_SCALE).
const fits = device => device.width >= 820 && device.height >= 560;
const runs = Object.entries(web.engines).flatMap(([engine, { touch, mobileViewport }]) =>
    devices.filter(device => (touch || !device.touch) && (mobileViewport || fits(device)) &&
                             (engine !== "webkit" || Number.isInteger(device.ratio)))
        .map(device => ({ engine, device })));
const only = process.env.NUMBRIO_WEB_ENGINES?.split(",");

const Right = "Bravissimo!!!!!!!!!!", Wrong = "Mi dispiace,riprova";
// Places in the program's own coordinates: the main window's links below its
// menu bar (the client area is 424 high), and the addition drill's controls
// (its group box starts at -7, -4).
const ClientHeight = 424;
const Links = { Addizioni: [38, 244], Esci: [38, 374] };
const inGroup = ([x, y]) => [x - 7, y - 4];
const Drill = {
    title: "Numbrio - Addizioni", answer: inGroup([390, 155]), operand: inGroup([57, 155]),
    calculate: inGroup([367, 228]), close: inGroup([367, 276]), face: inGroup([330, 20]),
};
const Message = "Applicazioni matematiche";

// What the tests ask of the page, in the page: one function, so that every
// engine's client can send it as it is.
function inPage({ what, title, rect, picture, type }) {
    const root = document.querySelector("#qt-shadow-container")?.shadowRoot;
    const canvasOf = name => {
        for (const win of root?.querySelectorAll(".qt-window") ?? [])
            if (win.querySelector(".window-name")?.textContent === name && getComputedStyle(win).display !== "none")
                return win.querySelector("canvas.qt-window-content");
        return null;
    };
    const texts = () => [...(root?.querySelectorAll("*") ?? [])].map(e => ({ e, text: (e.value ?? "") || e.textContent }));
    switch (what) {
    case "state":
        return document.body.dataset.state;
    case "window": {
        const r = canvasOf(title)?.getBoundingClientRect();
        return r ? { x: r.x, y: r.y, width: r.width, height: r.height } : null;
    }
    case "exercise": {
        for (const e of root?.querySelectorAll("[aria-description]") ?? []) {
            const m = e.getAttribute("aria-description").match(/^(\d+) più (\d+) uguale$/);
            if (m)
                return [Number(m[1]), Number(m[2])];
        }
        return null;
    }
    case "verdict":
        return texts().map(({ text }) => text.trim()).find(text => text === "Bravissimo!!!!!!!!!!" || text === "Mi dispiace,riprova") ?? null;
    case "focus": {
        let e = document.activeElement;
        while (e?.shadowRoot?.activeElement)
            e = e.shadowRoot.activeElement;
        const win = e?.closest?.(".qt-window");
        return { tag: e?.tagName.toLowerCase(), inputMode: e?.inputMode ?? "", enterKeyHint: e?.enterKeyHint ?? "",
                 window: win?.querySelector(".window-name")?.textContent ?? null };
    }
    case "layout":
        return { pageWidth: document.documentElement.scrollWidth, scale: visualViewport.scale,
                 viewWidth: visualViewport.width, viewHeight: visualViewport.height, ratio: devicePixelRatio };
    case "pixels": {
        // A rectangle of a window's canvas in CSS pixels: the pixel under each one's middle.
        const canvas = canvasOf(title);
        const scale = canvas.width / canvas.getBoundingClientRect().width;
        const out = new OffscreenCanvas(rect.width, rect.height).getContext("2d");
        out.imageSmoothingEnabled = false;
        out.drawImage(canvas, rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale, 0, 0, rect.width, rect.height);
        return toBase64(out.getImageData(0, 0, rect.width, rect.height), rect);
    }
    case "picture":
        return (async () => {
            const image = new Image();
            image.src = `data:${type};base64,${picture}`;
            await image.decode();
            const out = new OffscreenCanvas(image.width, image.height).getContext("2d");
            out.drawImage(image, 0, 0);
            return toBase64(out.getImageData(0, 0, image.width, image.height), image);
        })();
    case "errors":
        return window.pageErrors ?? ["the page's errors were not watched"];
    }
    function toBase64(data, { width, height }) {
        let text = "";
        for (let i = 0; i < data.data.length; i += 0x8000)
            text += String.fromCharCode(...data.data.subarray(i, i + 0x8000));
        return { width, height, data: btoa(text) };
    }
}

const ask = (page, request) => page.evaluate(inPage, request);

// Asks until the answer is there; a page still loading may fail to answer
// (WebKitWebDriver: "Could not parse script result"), which is asked again.
async function until(what, check, timeout = 10000) {
    const end = Date.now() + timeout;
    for (;;) {
        let value, failure;
        try {
            value = await check();
        } catch (error) {
            failure = error;
        }
        if (value)
            return value;
        if (Date.now() > end)
            throw new Error(`waited ${timeout} ms for ${what}${failure ? `: ${failure.message}` : ""}`);
        await new Promise(resolve => setTimeout(resolve, 50));
    }
}

const shown = (page, title) => until(`the window "${title}"`, () => ask(page, { what: "window", title }));
const gone = (page, title) => until(`"${title}" to close`, async () => !await ask(page, { what: "window", title }));
const pause = ms => new Promise(resolve => setTimeout(resolve, ms));

async function pixels(page, title, rect) {
    const { width, height, data } = await ask(page, { what: "pixels", title, rect });
    return { width, height, data: Buffer.from(data, "base64") };
}

async function picture(page, file) {
    const type = file.endsWith(".jpg") ? "image/jpeg" : "image/png";
    const { width, height, data } = await ask(page, { what: "picture", picture: (await readFile(file)).toString("base64"), type });
    return { width, height, data: Buffer.from(data, "base64") };
}

let server;
before(async () => {
    server = await web.serve({ watchErrors: true });
});
after(() => server?.close());

for (const { engine, device } of runs) {
    describe(`${engine}, ${device.name}`, { skip: only && !only.includes(engine) }, () => {
        let page;
        before(async () => {
            page = await web.engines[engine].open(device);
        });
        after(async () => page?.close());

        // A touch device taps; the others click.
        const touch = (win, [x, y]) => (device.touch ? page.tap : page.click)(win.x + x, win.y + y);
        // Digits as the device types them: keys, or an on-screen keyboard's text; then Enter.
        const enter = async text => {
            await (device.touch ? page.insertText(text) : page.type(text));
            await page.press("Enter");
        };

        test("the lesson: a drill takes the answers typed at once, the message and the pictures at their size", async () => {
            const started = Date.now();
            await page.goto(server.url);
            await until("the program to run", async () => await ask(page, { what: "state" }) === "running", 30000);
            const main = await shown(page, "Numbrio");
            console.log(`${engine}, ${device.name}: page to main window ${Date.now() - started} ms`);

            // The whole program on the screen, in proportion; at its own size where it fits.
            const layout = await ask(page, { what: "layout" });
            assert.equal(layout.ratio, device.ratio, "the density");
            assert.ok(layout.pageWidth * layout.scale <= device.width + 1, `the page is ${layout.pageWidth} px wide at ${layout.scale}`);
            assert.ok(main.x + main.width <= layout.viewWidth && main.y + main.height <= layout.viewHeight,
                      `the main window at ${JSON.stringify(main)} in ${JSON.stringify(layout)}`);
            assert.ok(Math.abs(main.width - 630) < 1, `the main window is ${main.width} px wide`);
            if (fits(device))
                assert.equal(layout.scale, 1, "a screen large enough shows the program at its own size");

            // The main window's pixels are the desktop build's: its picture at its size, sharp where the ratio is whole.
            const menuBar = main.height - ClientHeight;
            const mainShown = await pixels(page, "Numbrio", { x: 0, y: 0, width: 630, height: main.height });
            const { far } = web.difference(mainShown, await picture(page, join(web.desktop, "desktop.png")));
            console.log(`${engine}, ${device.name}: ${(far * 100).toFixed(2)} % of the main window's pixels far from the desktop's`);
            assert.ok(far < (Number.isInteger(device.ratio) ? 0.02 : 0.06), `${(far * 100).toFixed(2)} % of the pixels differ`);

            await touch(main, [Links.Addizioni[0], menuBar + Links.Addizioni[1]]);
            let drill = await shown(page, Drill.title);
            const smile = await picture(page, join(web.pictures, "smile.jpg"));
            const sad = await picture(page, join(web.pictures, "sad.jpg"));
            const faceDistance = async face => {
                const region = await pixels(page, Drill.title, { x: Drill.face[0], y: Drill.face[1], width: 105, height: 105 });
                let least = 1;
                for (let dx = 0; dx <= 3; ++dx)
                    for (let dy = 0; dy <= 3; ++dy)
                        least = Math.min(least, web.difference(web.crop(region, dx, dy, face.width, face.height), face).far);
                return least;
            };

            // Right, typed as soon as the drill opens, then wrong, typed as soon as the message is closed.
            for (const [round, right] of [[1, true], [2, false]]) {
                const focus = await until("the answer box's focus", async () => {
                    const now = await ask(page, { what: "focus" });
                    return now.tag === "input" && now.inputMode !== "none" && now;
                }, 3000).catch(async () => ask(page, { what: "focus" }));
                assert.deepEqual(focus, { tag: "input", inputMode: "numeric", enterKeyHint: "done", window: null },
                                 `round ${round}: the page's focus as the drill asks for an answer`);
                const [a, b] = await until("the exercise", () => ask(page, { what: "exercise" }));
                await enter(String(right ? a + b : a + b + 1));
                await shown(page, Message);
                assert.equal(await until("the verdict", () => ask(page, { what: "verdict" })), right ? Right : Wrong, `${a} + ${b}`);
                // The face as the drill's canvas has it once painted.
                let distances;
                await until("the face", async () => {
                    distances = [await faceDistance(smile), await faceDistance(sad)];
                    const [toSmile, toSad] = distances;
                    return right ? toSmile < 0.1 && toSmile < toSad / 2 : toSad < 0.1 && toSad < toSmile / 2;
                }, 3000).catch(() => assert.fail(`the face: ${distances[0]} from the smile, ${distances[1]} from the sad face`));
                const box = await shown(page, Message);
                await touch(box, [box.width / 2, box.height - 22]); // OK
                await gone(page, Message);
            }

            drill = await shown(page, Drill.title);
            // The browser's Tab goes where the program's does, around the drill's
            // controls (Calcola, Chiudi, the two operands) and back to the answer
            // box, and never to the page's other elements.
            if (!device.touch) {
                for (let press = 1; press <= 5; ++press) {
                    await page.press("Tab");
                    const last = press === 5;
                    const focus = await until(`the focus after ${press} Tab`, async () => {
                        const now = await ask(page, { what: "focus" });
                        return (last ? now.tag === "input" && now.inputMode === "numeric" : now.tag === "canvas") && now;
                    }, 3000).catch(async () => ask(page, { what: "focus" }));
                    assert.deepEqual(focus, last ? { tag: "input", inputMode: "numeric", enterKeyHint: "done", window: null }
                                                 : { tag: "canvas", inputMode: "none", enterKeyHint: "", window: Drill.title },
                                     `after ${press} Tab`);
                }
            }
            // An operand takes the focus with no keyboard; the answer box brings the number pad back.
            await touch(drill, Drill.operand);
            await until("the canvas's focus", async () => (await ask(page, { what: "focus" })).tag === "canvas", 3000);
            assert.deepEqual(await ask(page, { what: "focus" }), { tag: "canvas", inputMode: "none", enterKeyHint: "", window: Drill.title });
            await touch(drill, Drill.answer);
            await until("the answer box's focus", async () => (await ask(page, { what: "focus" })).inputMode === "numeric", 3000);
            // "Calcola" and "Chiudi" by touch or by the mouse.
            const [a, b] = await ask(page, { what: "exercise" });
            await (device.touch ? page.insertText(String(a + b)) : page.type(String(a + b)));
            await touch(drill, Drill.calculate);
            assert.equal(await until("the verdict", () => ask(page, { what: "verdict" })), Right);
            await page.press("Enter");
            await gone(page, Message);
            if (device.shot && engine === "chromium" && web.shots)
                await page.screenshot(join(web.shots, device.shot));
            await touch(drill, Drill.close);
            await gone(page, Drill.title);

            await touch(main, [Links.Esci[0], menuBar + Links.Esci[1]]);
            await until("the end", async () => await ask(page, { what: "state" }) === "ended");
            await pause(200);
            assert.deepEqual(await ask(page, { what: "errors" }), []);
        });
    });
}
