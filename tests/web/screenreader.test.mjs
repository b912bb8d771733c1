// A blind child's lesson on the page, as a screen reader has it: Chromium's
// accessibility tree (what ChromeVox, NVDA and JAWS read), walked after each
// step of one lesson of a few rounds, right and wrong. What is checked is
// what the tree gives: the roles, names and values of the controls; what the
// page's live region has announced, in order, each once; and where each
// control's element stands on the page against where the control is drawn,
// also under a CSS scale of the screen.
import { test } from "node:test";
import assert from "node:assert/strict";
import * as web from "./driver.mjs";

let server, browser;
web.servedAndLaunched(made => ({ server, browser } = made));

const Title = "Numbrio - Addizioni";
const Message = "Applicazioni matematiche";
const Right = "Bravissimo!!!!!!!!!!", Wrong = "Mi dispiace,riprova";
// The main window's client area below its menu bar, and its links' top left corners there.
const ClientHeight = 424;
const links = { Addizioni: [8, 224], Sottrazioni: [303, 224], Moltiplicazioni: [8, 288], Divisioni: [303, 288], Esci: [8, 354] };
// In the addition drill, whose group box stands at (-7, -4): where its controls are drawn.
const GroupBox = [-7, -4];
const drawn = {
    "primo numero": [27, 132, 65, 47], "secondo numero": [183, 132, 65, 47], risultato: [330, 132, 121, 47],
    Calcola: [330, 216, 75, 25],
};

// The tree, its nodes not ignored, each with its children's ids and its properties by name.
async function readTree(page) {
    const session = await page.context().newCDPSession(page);
    const { nodes } = await session.send("Accessibility.getFullAXTree");
    await session.detach();
    const byId = new Map();
    for (const node of nodes)
        byId.set(node.nodeId, {
            id: node.nodeId, ignored: node.ignored, childIds: node.childIds ?? [], dom: node.backendDOMNodeId,
            role: node.role?.value, name: node.name?.value ?? "", description: node.description?.value ?? "",
            value: node.value?.value, properties: Object.fromEntries((node.properties ?? []).map(p => [p.name, p.value.value])),
        });
    const shown = [...byId.values()].filter(node => !node.ignored);
    // The text under a node, as a screen reader reads it out.
    const text = node => node.role === "StaticText" ? node.name
        : node.childIds.map(id => byId.get(id)).filter(Boolean).map(text).filter(Boolean).join(" ");
    const children = node => node.childIds.map(id => byId.get(id)).filter(child => child && !child.ignored);
    return { nodes: shown, text, children };
}

// What the page's live region has announced so far, entry by entry: its
// additions are what a screen reader speaks by itself.
function announcements(tree) {
    const regions = tree.nodes.filter(node => node.properties.live === "polite" && node.properties.relevant?.includes("additions"));
    assert.equal(regions.length, 1, "one polite live region");
    return tree.children(regions[0]).map(tree.text);
}

// Waits until the live region holds `count` announcements, and a while more
// so that a double shows, then gives them.
async function heard(page, count) {
    for (let tries = 0; tries < 50; ++tries) {
        if (announcements(await readTree(page)).length >= count)
            break;
        await page.waitForTimeout(100);
    }
    await web.settle(page, 400);
    return announcements(await readTree(page));
}

function only(tree, role, name) {
    const found = tree.nodes.filter(node => node.role === role && node.name === name);
    assert.equal(found.length, 1, `one ${role} "${name}": ${found.length}`);
    return found[0];
}

// Where a node's element stands on the page: its border box.
async function place(page, node) {
    const session = await page.context().newCDPSession(page);
    const { model } = await session.send("DOM.getBoxModel", { backendNodeId: node.dom });
    await session.detach();
    const [x1, y1, , , x3, y3] = model.border;
    return { x: x1, y: y1, width: x3 - x1, height: y3 - y1 };
}

// What a screen reader does to press a control or follow a link: its element's click.
async function press(page, node) {
    const session = await page.context().newCDPSession(page);
    const { object } = await session.send("DOM.resolveNode", { backendNodeId: node.dom });
    await session.send("Runtime.callFunctionOn", { objectId: object.objectId, functionDeclaration: "function () { this.click(); }" });
    await session.detach();
}

function near(actual, expected, what) {
    for (const key of Object.keys(expected))
        assert.ok(Math.abs(actual[key] - expected[key]) <= 1.5, `${what}: ${JSON.stringify(actual)} against ${JSON.stringify(expected)}`);
}

// The exercise in the tree: the operands' values and the answer box's description.
function exercise(tree) {
    const a = only(tree, "textbox", "primo numero"), b = only(tree, "textbox", "secondo numero");
    const answer = only(tree, "textbox", "risultato");
    assert.match(a.value, /^\d+$/);
    assert.match(b.value, /^\d+$/);
    assert.equal(a.properties.readonly, true);
    assert.equal(answer.description, `${a.value} più ${b.value} uguale`);
    return { a: Number(a.value), b: Number(b.value), told: answer.description };
}

// The page as a desktop browser shows it, and as a touch screen of twice
// the density does, in a wider window.
const worlds = [
    { name: "a desktop browser", options: {} },
    { name: "a touch screen at twice the density", options: { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 2, hasTouch: true } },
];

for (const world of worlds)
    test(`a lesson heard through the accessibility tree, in ${world.name}: every verdict and every new exercise once, ` +
         "each control named and in its place", t => lesson(t, world));

async function lesson(t, world) {
    const page = await web.openPage(browser, world.options);
    await web.start(page, server.url);
    await web.settle(page, 300);
    const main = await web.windowNamed(page, "Numbrio");
    const menuBar = main.box.height - ClientHeight;

    // The main window: its links are links, where they are drawn; nothing announced yet.
    let tree = await readTree(page);
    for (const [name, [x, y]] of Object.entries(links))
        near(await place(page, only(tree, "link", name)), { x: main.box.x + x, y: main.box.y + menuBar + y }, name);
    assert.deepEqual(announcements(tree), []);

    // The link followed as a screen reader follows it: the drill opens, its exercise announced.
    await press(page, only(tree, "link", "Addizioni"));
    const drill = await web.windowNamed(page, Title);
    const expected = [];
    tree = await readTree(page);
    let shown = exercise(tree);
    expected.push(shown.told);
    assert.deepEqual(await heard(page, expected.length), expected);

    // The operator and "=" are text, not boxes to type in; the main window behind the drill is out of reach.
    tree = await readTree(page);
    assert.deepEqual(tree.nodes.filter(node => node.role === "link"), []);
    assert.deepEqual(tree.nodes.filter(node => node.role === "textbox" && node.name).map(node => node.name).sort(),
                     ["primo numero", "risultato", "secondo numero"]);
    for (const sign of ["più", "uguale"]) {
        assert.ok(tree.nodes.some(node => node.role === "StaticText" && node.name === sign), `${sign} as text`);
        assert.ok(!tree.nodes.some(node => node.role === "textbox" && node.value === sign), `${sign} not a text box`);
    }

    // Each control's element on the control, at the page's own size and under a CSS scale of the screen.
    for (const scale of [1, 0.75]) {
        await page.evaluate(scale => {
            const screen = document.getElementById("screen");
            screen.style.transformOrigin = "0 0";
            screen.style.transform = scale === 1 ? "" : `scale(${scale})`;
        }, scale);
        await web.settle(page);
        const canvas = await drill.canvas.boundingBox();
        for (const [name, [x, y, width, height]] of Object.entries(drawn)) {
            const node = name === "Calcola" ? only(tree, "button", name) : only(tree, "textbox", name);
            near(await place(page, node), {
                x: canvas.x + (GroupBox[0] + x) * scale, y: canvas.y + (GroupBox[1] + y) * scale,
                width: width * scale, height: height * scale,
            }, `${name} at scale ${scale}`);
        }
    }
    await page.evaluate(() => { document.getElementById("screen").style.transform = ""; });
    await web.settle(page);

    // Into the answer box, where the child taps; then rounds right, wrong and right, by Enter.
    await web.clickAt(page, drill, GroupBox[0] + drawn.risultato[0] + 60, GroupBox[1] + drawn.risultato[1] + 23);
    for (const right of [true, false, true]) {
        const answer = String(right ? shown.a + shown.b : shown.a + shown.b + 1);
        await page.keyboard.type(answer);
        assert.equal(only(await readTree(page), "textbox", "risultato").value, answer, "the answer box's value as typed");
        await page.keyboard.press("Enter");
        const box = await web.windowNamed(page, Message);
        const verdict = right ? Right : Wrong;
        expected.push(verdict);
        assert.deepEqual(await heard(page, expected.length), expected, `after ${shown.a} + ${shown.b} = ${answer}`);

        // The message box: an alert dialog named by its title, read with its text, its OK inside it and on it.
        tree = await readTree(page);
        const dialog = only(tree, "alertdialog", Message);
        assert.equal(dialog.description, verdict);
        const inside = tree.children(dialog);
        assert.ok(inside.some(node => tree.text(node) === verdict), "its text inside it");
        const ok = inside.find(node => node.role === "button" && node.name === "OK");
        assert.ok(ok, "its OK inside it");
        assert.ok(!tree.nodes.some(node => node.name === "risultato" || node.name === "Calcola"), "the drill behind it out of reach");
        const okPlace = await place(page, ok);
        const [cx, cy] = [box.box.x + box.box.width / 2, box.box.y + box.box.height - 22];
        assert.ok(okPlace.x < cx && cx < okPlace.x + okPlace.width && okPlace.y < cy && cy < okPlace.y + okPlace.height,
                  `OK's element ${JSON.stringify(okPlace)} on the OK drawn at (${cx}, ${cy})`);

        await page.keyboard.press("Enter");
        await web.windowGone(page, Message);
        await web.settle(page);
        tree = await readTree(page);
        shown = exercise(tree);
        expected.push(shown.told);
        assert.deepEqual(await heard(page, expected.length), expected, "the next exercise, once");
    }

    // The answer box holds the focus for the next answer.
    await t.test("the page's focus on the answer box", { todo: "the page's focus following the program's is another change" }, async () => {
        const focused = (await readTree(page)).nodes.filter(node => node.properties.focused);
        assert.deepEqual(focused.map(node => [node.role, node.name]), [["textbox", "risultato"]]);
    });

    // Closed and opened again at once: the new opening's exercise, once.
    await page.keyboard.press("Alt+d");
    await web.windowGone(page, Title);
    await web.settle(page);
    await press(page, only(await readTree(page), "link", "Addizioni"));
    await web.windowNamed(page, Title);
    shown = exercise(await readTree(page));
    expected.push(shown.told);
    assert.deepEqual(await heard(page, expected.length), expected, "the exercise of the drill opened again");

    // The divisions: the first of base 2 as the drill opens, then that of base 3, chosen with its button.
    await page.keyboard.press("Alt+d");
    await web.windowGone(page, Title);
    await web.settle(page);
    await press(page, only(await readTree(page), "link", "Divisioni"));
    const divisions = await web.windowNamed(page, "Numbrio - Divisioni");
    expected.push("100 diviso 2 uguale");
    assert.deepEqual(await heard(page, expected.length), expected, "the divisions' first exercise");
    await web.clickAt(page, divisions, 16 + 7, -6 + 72 + 8);
    expected.push("90 diviso 3 uguale");
    assert.deepEqual(await heard(page, expected.length), expected, "the exercise of base 3");
    console.log(`announced: ${expected.map(text => JSON.stringify(text)).join(", ")}`);

    assert.deepEqual(web.errors(page), []);
    await page.context().close();
}
