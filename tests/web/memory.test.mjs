// A long lesson leaves the page's memory flat: what the page holds after a
// drill answered many times, each answer followed by its message box, is what
// it held after the first few. Measured as Chromium's DevTools protocol counts
// it once the garbage is collected: the DOM nodes, attached or not, and the
// event listeners.
import { test } from "node:test";
import assert from "node:assert/strict";
import * as web from "./driver.mjs";

let server, browser;
web.servedAndLaunched(made => ({ server, browser } = made));

const Right = "Bravissimo!!!!!!!!!!", Wrong = "Mi dispiace,riprova";

// The DOM nodes and event listeners still alive once the garbage is collected.
async function held(session) {
    for (let round = 0; round < 2; ++round)
        await session.send("HeapProfiler.collectGarbage");
    const { metrics } = await session.send("Performance.getMetrics");
    const metric = name => metrics.find(entry => entry.name === name).value;
    return { nodes: metric("Nodes"), listeners: metric("JSEventListeners") };
}

// What a screen reader finds of the drill and of the message box: the
// exercise told by the answer box, and the message shown.
async function seen(page) {
    const tree = await web.accessibilityTree(page);
    const told = tree.map(node => node.role === "textbox" && node.description.match(/^(\d+) più (\d+) uguale$/)).find(Boolean);
    const message = tree.find(node => node.role === "alertdialog" && [Right, Wrong].includes(node.description))?.description;
    return { exercise: told && [Number(told[1]), Number(told[2])], message };
}

test("200 answers in a drill, each with its message box, leave the page's nodes and listeners where 20 left them", async () => {
    const page = await web.openPage(browser);
    await web.start(page, server.url);
    const main = await web.windowNamed(page, "Numbrio");
    await web.clickAt(page, main, 8 + 30, main.box.height - 424 + 224 + 20); // "Addizioni"
    const drill = await web.windowNamed(page, "Numbrio - Addizioni");
    await web.settle(page, 300);
    // Into the answer box once: after each message the focus is back there.
    await web.clickAt(page, drill, -7 + 330 + 60, -4 + 132 + 23);
    const session = await page.context().newCDPSession(page);
    await session.send("Performance.enable");

    const counts = {};
    for (let answer = 1; answer <= 200; ++answer) {
        // The closed box, kept or not, is gone from what a screen reader finds.
        const { exercise, message } = await seen(page);
        assert.ok(exercise, `answer ${answer}: the answer box tells the exercise`);
        assert.equal(message, undefined, `answer ${answer}: the last message is still found`);
        // Right and wrong by turns: both messages, both faces.
        const right = answer % 2 === 1;
        await page.keyboard.type(String(exercise[0] + exercise[1] + (right ? 0 : 1)));
        await page.keyboard.press("Enter");
        await web.windowNamed(page, "Applicazioni matematiche");
        await web.settle(page, 0);
        assert.equal((await seen(page)).message, right ? Right : Wrong, `answer ${answer}: ${exercise}`);
        await page.keyboard.press("Enter");
        await web.windowGone(page, "Applicazioni matematiche");
        await web.settle(page, 0);
        if (answer === 20 || answer === 200)
            counts[answer] = await held(session);
    }
    console.log(`after 20 answers: ${counts[20].nodes} nodes, ${counts[20].listeners} listeners; ` +
                `after 200: ${counts[200].nodes} nodes, ${counts[200].listeners} listeners`);
    // Each box once left about 12 nodes and a listener behind: 180 boxes, 2,200 nodes. What
    // stays is one text node for each answer typed, which Chromium keeps with the editing
    // step in the undo history of Qt's hidden text input (1,000 steps at most, after which
    // a longer run of typing alone stays at the same count).
    const typed = 200 - 20;
    assert.ok(counts[200].nodes - counts[20].nodes <= typed + 20,
              `nodes: ${counts[20].nodes} after 20 answers, ${counts[200].nodes} after 200`);
    assert.ok(counts[200].listeners - counts[20].listeners <= 4,
              `listeners: ${counts[20].listeners} after 20 answers, ${counts[200].listeners} after 200`);
    assert.deepEqual(web.errors(page), []);
    await session.detach();
    await page.context().close();
});
