// Numbrio's page in Debian's Chromium, driven as a child would: the mouse on
// the program's windows and the keyboard into them. What is checked is what
// the browser shows and does: the pixels on the page, the accessibility tree
// a screen reader reads, the navigation the mail link asks for, and what the
// page says once the program has ended.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import * as web from "./driver.mjs";

let server, browser;
web.servedAndLaunched(made => ({ server, browser } = made));

// The main window's places, in its client area below the menu bar.
const ClientHeight = 424;
const links = {
    Addizioni: [8, 224], Sottrazioni: [303, 224], Moltiplicazioni: [8, 288], Divisioni: [303, 288], Esci: [8, 354],
};
const drills = [
    { link: "Addizioni", title: "Numbrio - Addizioni", sign: "più", groupBox: [-7, -4], solve: (a, b) => a + b },
    { link: "Sottrazioni", title: "Numbrio- Sottrazioni", sign: "meno", groupBox: [1, -5], solve: (a, b) => a - b },
    { link: "Moltiplicazioni", title: "Numbrio- Moltiplicazione", sign: "per", groupBox: [1, -5], solve: (a, b) => a * b },
    { link: "Divisioni", title: "Numbrio - Divisioni", sign: "diviso", groupBox: [0, -6], solve: (a, b) => a / b },
];
// In a drill's group box: the face, the "Calcola" and "Chiudi" buttons.
const FaceBounds = [330, 20];
const Calculate = [330 + 37, 216 + 12];
const Right = "Bravissimo!!!!!!!!!!", Wrong = "Mi dispiace,riprova";

async function openLink(page, name) {
    const main = await web.windowNamed(page, "Numbrio");
    const menuBar = main.box.height - ClientHeight;
    const [x, y] = links[name];
    await web.clickAt(page, main, x + 30, menuBar + y + 20);
}

// In a drill's group box: the two operands and the answer box.
const Operand1 = [27 + 30, 132 + 23], Operand2 = [183 + 30, 132 + 23], Answer = [330 + 60, 132 + 23];

// The exercise on display: the two operands, as the program copies them.
async function exercise(page, drill, win) {
    const [gx, gy] = drill.groupBox;
    const a = await web.copyText(page, win, gx + Operand1[0], gy + Operand1[1]);
    const b = await web.copyText(page, win, gx + Operand2[0], gy + Operand2[1]);
    await web.clickAt(page, win, gx + Answer[0], gy + Answer[1]); // back into the answer box
    return [Number(a), Number(b)];
}

// The message box on screen, and which of the desktop build's two boxes its text is:
// its text line against theirs, pixel for pixel.
async function message(page) {
    const box = await web.windowNamed(page, "Applicazioni matematiche");
    await web.settle(page);
    const line = picture => web.crop(picture, 0, 0, picture.width, 30);
    const shown = line(await web.windowPixels(page, box));
    const far = {};
    for (const verdict of ["right", "wrong"])
        far[verdict] = web.difference(shown, line(await loadPicture(page, join(web.desktop, `desktop-${verdict}.png`)))).far;
    return { box, text: far.right < far.wrong ? Right : Wrong, far };
}

// How far the drill's face place is from a picture: the least difference over
// the places the picture may take in its label.
async function faceDistance(page, drill, win, picture) {
    const [gx, gy] = drill.groupBox;
    const shot = await web.windowPixels(page, win);
    let least = 1;
    for (let dx = 0; dx <= 3; ++dx)
        for (let dy = 0; dy <= 3; ++dy) {
            const place = web.crop(shot, gx + FaceBounds[0] + dx, gy + FaceBounds[1] + dy, picture.width, picture.height);
            least = Math.min(least, web.difference(place, picture).far);
        }
    return least;
}

// Opens a menu of the main window's menu bar with a click, then presses an item's letter.
async function openMenu(page, title, letter) {
    const main = await web.windowNamed(page, "Numbrio");
    const menuBar = main.box.height - ClientHeight;
    await web.clickAt(page, main, title === "File" ? 16 : 43, menuBar / 2);
    await web.settle(page);
    await page.keyboard.press(letter);
}

// The share of a picture's pixels that are dark, as text is.
function darkShare(picture) {
    let dark = 0;
    for (let i = 0; i < picture.data.length; i += 4)
        if (picture.data[i] + picture.data[i + 1] + picture.data[i + 2] < 3 * 96)
            ++dark;
    return dark / (picture.width * picture.height);
}

async function loadPicture(page, file) {
    return web.decodePng(page, await readFile(file), file.endsWith(".jpg") ? "image/jpeg" : "image/png");
}

describe("the page", () => {
    test("loads the program at its own size, under its title", async () => {
        const page = await web.openPage(browser);
        const ms = await web.start(page, server.url);
        assert.equal(await page.title(), "Numbrio");
        const main = await web.windowNamed(page, "Numbrio");
        assert.equal(main.box.width, 630);
        assert.ok(main.box.height > ClientHeight && main.box.height < ClientHeight + 40, `height ${main.box.height}`);
        const wasm = server.served.find(entry => entry.path === "/Numbrio.wasm");
        assert.ok(wasm && wasm.status === 200, "the .wasm was fetched");
        console.log(`page to main window: ${ms} ms; Numbrio.wasm sent as ${wasm.encoding}: ${(wasm.bytes / 1048576).toFixed(1)} MiB`);
        assert.deepEqual(web.errors(page), []);
        if (web.shots)
            await page.screenshot({ path: join(web.shots, "screenshot.png") });
        await page.context().close();
    });

    test("tells what to do in a browser without WebAssembly", async () => {
        // As in a browser too old for it, or one where it was switched off.
        const page = await web.openPage(browser);
        await page.addInitScript(() => delete globalThis.WebAssembly);
        const before = server.served.length;
        await page.goto(server.url);
        await page.waitForSelector("body[data-state=unavailable]");
        assert.match(await page.locator("#text").textContent(), /non esegue WebAssembly.*versione recente/s);
        assert.ok(!server.served.slice(before).some(entry => entry.path === "/Numbrio.wasm"), "no .wasm fetched");
        await page.context().close();
    });

    test("the main window's pixels are the desktop build's", async () => {
        const page = await web.openPage(browser);
        await web.start(page, server.url);
        const main = await web.windowNamed(page, "Numbrio");
        const shown = await web.windowPixels(page, main);
        const desktop = await loadPicture(page, join(web.desktop, "desktop.png"));
        const { any, far } = web.difference(shown, desktop);
        console.log(`main window against the desktop build: ${(any * 100).toFixed(2)} % of pixels differ, ` +
                    `${(far * 100).toFixed(2)} % by more than 48 levels`);
        assert.ok(far < 0.005, `${(far * 100).toFixed(2)} % of the pixels differ by more than 48 levels`);
        await page.context().close();
    });
});

describe("what a screen reader finds", () => {
    // Qt's web platform draws on canvases and adds HTML elements for the
    // controls once its hidden "Enable Screen Reader" button is pressed,
    // which the page does itself as the program starts. The main window's
    // menus and links are found by name.
    const named = async (page, role) => (await web.accessibilityTree(page)).filter(node => node.role === role).map(node => node.name);

    test("the main window's menus and links are in the accessibility tree from the start", async () => {
        const page = await web.openPage(browser);
        await web.start(page, server.url);
        await web.settle(page, 300);
        assert.deepEqual(await named(page, "button"), []);
        assert.deepEqual(await named(page, "menuitem"), ["File", "Aiuto"]);
        assert.deepEqual((await named(page, "link")).sort(), Object.keys(links).sort());
        await page.context().close();
    });

    // At the first opening and at the next: Qt's web platform once failed
    // on a window shown again.
    test("a drill and its verdict are found by name, opened once and again", async () => {
        const page = await web.openPage(browser);
        await web.start(page, server.url);
        const drill = drills[0];
        for (const opening of ["first", "second"]) {
            await openLink(page, drill.link);
            const win = await web.windowNamed(page, drill.title);
            await web.settle(page, 300);
            let tree = await web.accessibilityTree(page);
            assert.ok(tree.some(node => node.role === "StaticText" && node.name === drill.title), `${opening}: the drill's title`);
            // The answer box tells the exercise in its description.
            const told = tree.map(node => node.role === "textbox" && node.description.match(/^(\d+) più (\d+) uguale$/)).find(Boolean);
            assert.ok(told, JSON.stringify(tree.filter(node => node.role === "textbox")));
            assert.deepEqual((await named(page, "button")).filter(name => ["Calcola", "Chiudi"].includes(name)), ["Calcola", "Chiudi"]);
            // A wrong answer in the answer box: the message and the sad face.
            await web.clickAt(page, win, drill.groupBox[0] + Answer[0], drill.groupBox[1] + Answer[1]);
            await page.keyboard.type(String(drill.solve(Number(told[1]), Number(told[2])) + 1));
            await page.keyboard.press("Enter");
            await web.windowNamed(page, "Applicazioni matematiche");
            await web.settle(page, 300);
            tree = await web.accessibilityTree(page);
            assert.ok(tree.some(node => node.role === "alertdialog" && node.description === Wrong), `${opening}: the message's text`);
            assert.ok(tree.some(node => node.role === "button" && node.name === "OK"), `${opening}: the message's OK`);
            // The drill behind the message box, its face included, is out of reach as it is out of the mouse's.
            assert.ok(!tree.some(node => node.name === "faccina triste" || node.name === "Calcola"), `${opening}: the drill behind`);
            await page.keyboard.press("Enter");
            await web.windowGone(page, "Applicazioni matematiche");
            await page.keyboard.press("Alt+d");
            await web.windowGone(page, drill.title);
        }
        assert.deepEqual(web.errors(page), []);
        await page.context().close();
    });
});

describe("the drills", () => {
    test("each drill judges a right and a wrong answer with the face and the message", async () => {
        const page = await web.openPage(browser, { permissions: ["clipboard-read", "clipboard-write"] });
        await web.start(page, server.url);
        const smile = await loadPicture(page, join(web.pictures, "smile.jpg"));
        const sad = await loadPicture(page, join(web.pictures, "sad.jpg"));
        for (const [round, drill] of drills.entries()) {
            await openLink(page, drill.link);
            const win = await web.windowNamed(page, drill.title);
            await web.settle(page);
            // Right, with Enter; then wrong, with "Calcola"; the message closed by Enter or by its OK, by turns.
            for (const right of [true, false]) {
                const [a, b] = await exercise(page, drill, win);
                const answer = String(right ? drill.solve(a, b) : drill.solve(a, b) + 1);
                await page.keyboard.type(answer);
                if (right)
                    await page.keyboard.press("Enter");
                else
                    await web.clickAt(page, win, drill.groupBox[0] + Calculate[0], drill.groupBox[1] + Calculate[1]);
                const shown = await message(page);
                assert.equal(shown.text, right ? Right : Wrong, `${drill.title}: ${a}, ${b}, ${answer}`);
                const [near, far] = [shown.far.right, shown.far.wrong].sort((x, y) => x - y);
                assert.ok(near < 0.03 && far > 2 * near, `the message's line against the desktop's: ${JSON.stringify(shown.far)}`);
                const toSmile = await faceDistance(page, drill, win, smile);
                const toSad = await faceDistance(page, drill, win, sad);
                // The pictures as the browser decodes them are near the program's, not equal to them.
                assert.ok(right ? toSmile < toSad / 2 : toSad < toSmile / 2,
                          `${drill.title}: the face after ${answer}: ${toSmile} from the smile, ${toSad} from the sad face`);
                if (round % 2 === Number(right))
                    await page.keyboard.press("Enter");
                else
                    await web.clickAt(page, shown.box, shown.box.box.width / 2, shown.box.box.height - 22);
                await web.windowGone(page, "Applicazioni matematiche");
                // The next exercise, with no face.
                await web.settle(page);
                assert.ok(await faceDistance(page, drill, win, smile) > 0.1 && await faceDistance(page, drill, win, sad) > 0.1,
                          "no face with the next exercise");
            }
            // Chiudi ("Chiu&di") by its mnemonic, the focus being in the answer box.
            await page.keyboard.press("Alt+d");
            await web.windowGone(page, drill.title);
        }
        assert.deepEqual(web.errors(page), []);
        await page.context().close();
    });
});

describe("the menus and the windows they open", () => {
    test("the division bases give their first exercise and judge it", async () => {
        const page = await web.openPage(browser, { permissions: ["clipboard-read", "clipboard-write"] });
        await web.start(page, server.url);
        const drill = drills[3];
        await openLink(page, "Divisioni");
        const win = await web.windowNamed(page, drill.title);
        await web.settle(page);
        // Base 2 is chosen as the window opens; the others by a click on them.
        const bases = [[2, 100, [16, 36]], [3, 90, [16, 72]], [5, 100, [144, 36]], [7, 70, [144, 72]]];
        for (const [base, first, [x, y]] of bases) {
            if (base !== 2)
                await web.clickAt(page, win, drill.groupBox[0] + x + 7, drill.groupBox[1] + y + 8);
            assert.deepEqual(await exercise(page, drill, win), [first, base]);
            await page.keyboard.type(String(first / base));
            await page.keyboard.press("Enter");
            assert.equal((await message(page)).text, Right);
            await page.keyboard.press("Enter");
            await web.windowGone(page, "Applicazioni matematiche");
        }
        await page.keyboard.press("Alt+d");
        await web.windowGone(page, drill.title);
        await page.context().close();
    });

    test("a help window opens from the \"?\" menu, and the main window takes input again once it is closed", async () => {
        const page = await web.openPage(browser);
        await web.start(page, server.url);
        await openMenu(page, "?", "g");
        const help = await web.windowNamed(page, "Guida");
        assert.equal(help.box.width, 785);
        // The help text is drawn: its first line in the text box's top left is not blank.
        const text = web.crop(await web.windowPixels(page, help), 12, 12, 300, 14);
        assert.ok(darkShare(text) > 0.03, "the help text is on screen");
        // A link clicked while the help is open does nothing.
        await openLink(page, "Addizioni");
        await web.settle(page);
        assert.deepEqual(await web.windowTitles(page), ["Numbrio", "Guida"]);
        await web.clickAt(page, help, 335 + 38, 391 + 13); // OK
        await web.windowGone(page, "Guida");
        await openLink(page, "Addizioni");
        await web.windowNamed(page, "Numbrio - Addizioni");
        await page.context().close();
    });

    test("the mail link asks the browser for a new message, in the page's own tab", async () => {
        const page = await web.openPage(browser);
        await web.start(page, server.url);
        const session = await page.context().newCDPSession(page);
        await session.send("Page.enable");
        const requested = [];
        session.on("Page.frameRequestedNavigation", event => requested.push(event));
        await openMenu(page, "?", "a");
        const author = await web.windowNamed(page, "Info autore");
        await web.clickAt(page, author, 64 + 16 + 40, 8 + 88 + 9); // "Send me an e-mail"
        await page.waitForFunction(() => true);
        for (let tries = 0; tries < 50 && requested.length === 0; ++tries)
            await page.waitForTimeout(100);
        assert.deepEqual(requested.map(event => event.url), ["mailto:numbrio@example.org"]);
        assert.equal(requested[0].disposition, "currentTab");
        // No tab was opened, empty or not, and the program goes on where it was.
        await web.settle(page, 500);
        assert.equal(page.context().pages().length, 1);
        assert.equal(page.url(), server.url);
        assert.equal(await page.evaluate(() => document.body.dataset.state), "running");
        await web.clickAt(page, author, 141 + 38, 164 + 13); // OK
        await web.windowGone(page, "Info autore");
        await page.context().close();
    });
});

describe("the end", () => {
    test("\"Esci\" and File > Close end the program; the page says so and starts it again; only the program's files are kept", async () => {
        const page = await web.openPage(browser);
        await web.start(page, server.url);
        // With a drill open, "Esci" cannot be clicked: the drill is closed first.
        await openLink(page, "Moltiplicazioni");
        await web.windowNamed(page, "Numbrio- Moltiplicazione");
        await page.keyboard.press("Alt+d");
        await web.windowGone(page, "Numbrio- Moltiplicazione");
        await openLink(page, "Esci");
        await page.waitForSelector("body[data-state=ended]");
        assert.equal(await page.locator("#text").textContent(), "Numbrio è stato chiuso.");
        assert.deepEqual(await web.windowTitles(page), []);
        await page.getByRole("button", { name: "Apri di nuovo Numbrio" }).click();
        await page.waitForSelector("body[data-state=running]");
        await web.windowNamed(page, "Numbrio");
        await web.settle(page);
        await openMenu(page, "File", "c");
        await page.waitForSelector("body[data-state=ended]");
        assert.equal(await page.locator("#text").textContent(), "Numbrio è stato chiuso.");
        // Nothing was kept in the browser for this site but the program's
        // files, for use offline: no other storage, no cookie.
        const session = await page.context().newCDPSession(page);
        const { usageBreakdown } = await session.send("Storage.getUsageAndQuota", { origin: new URL(server.url).origin });
        const kept = await page.evaluate(async () => ({
            local: localStorage.length, session: sessionStorage.length, cookies: document.cookie,
            databases: (await indexedDB.databases()).length,
            caches: (await caches.keys()).filter(name => !/^numbrio-[0-9a-f]{16}$/.test(name)).length,
        }));
        const used = usageBreakdown.filter(entry => entry.usage > 0 && !["cache_storage", "service_workers"].includes(entry.storageType));
        assert.deepEqual({ used, ...kept }, { used: [], local: 0, session: 0, cookies: "", databases: 0, caches: 0 });
        assert.deepEqual(page.logs.filter(line => /^pageerror/.test(line) && !/ExitStatus|exit\(0\)/.test(line)), []);
        await page.context().close();
    });
});
