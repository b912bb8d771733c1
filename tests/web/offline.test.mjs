// Numbrio's page as an installed web app that works without the network,
// in Debian's Chromium with a profile of its own, as a child's browser has:
// what the browser says of installing it, a reload after the server or the
// network went away, a new build deployed over the old one (and caught
// half-way), and what a first visit transfers with the folder's
// precompressed files.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFile, cp, mkdtemp, readFile, rm, stat } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import * as web from "./driver.mjs";

let scratch;
before(async () => {
    scratch = await mkdtemp(join(tmpdir(), "numbrio-offline-"));
});
after(async () => {
    await rm(scratch, { recursive: true, force: true });
});

// A browser with a new profile of its own.
let profiles = 0;
async function newProfile(flags = []) {
    return web.launchProfile(join(scratch, `profile-${++profiles}`), flags);
}

// A visit: a new tab on the page, once the main window is on screen.
async function visit(context, url) {
    const page = web.keepLogs(await context.newPage());
    await web.start(page, url);
    return page;
}

// Once the service worker has kept the build and serves the page: the names of the caches.
async function kept(page) {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    return page.evaluate(() => caches.keys());
}

// An addition drill opened from the main window, answered right, and judged.
// The places are those of the main window's link and the drill's answer box.
async function drillWorks(page) {
    const main = await web.windowNamed(page, "Numbrio");
    await web.clickAt(page, main, 8 + 30, main.box.height - 424 + 224 + 20);
    const drill = await web.windowNamed(page, "Numbrio - Addizioni");
    await web.settle(page, 300);
    const told = (await web.accessibilityTree(page))
        .map(node => node.role === "textbox" && node.description.match(/^(\d+) più (\d+) uguale$/)).find(Boolean);
    assert.ok(told, "the answer box tells the exercise");
    await web.clickAt(page, drill, -7 + 330 + 60, -4 + 132 + 23);
    await page.keyboard.type(String(Number(told[1]) + Number(told[2])));
    await page.keyboard.press("Enter");
    await web.windowNamed(page, "Applicazioni matematiche");
    await web.settle(page, 300);
    const tree = await web.accessibilityTree(page);
    assert.ok(tree.some(node => node.role === "alertdialog" && node.description === "Bravissimo!!!!!!!!!!"), "the verdict is right");
}

describe("installing", () => {
    // A school serves the folder by its server's name, often over plain HTTP:
    // the page runs there too, but only HTTPS or localhost can install it.
    const origins = [
        { name: "on localhost", host: "127.0.0.1", installable: true },
        { name: "over plain HTTP from a server's name", host: "numbrio.scuola.test", installable: false },
    ];
    for (const origin of origins)
        test(`Chromium ${origin.installable ? "can" : "cannot"} install the page ${origin.name}`, async () => {
            const server = await web.serve();
            const context = await newProfile([`--host-resolver-rules=MAP numbrio.scuola.test 127.0.0.1`]);
            try {
                const url = server.url.replace("127.0.0.1", origin.host);
                const page = await visit(context, url);
                if (origin.installable)
                    await kept(page);
                const session = await context.newCDPSession(page);
                const manifest = await session.send("Page.getAppManifest");
                assert.deepEqual(manifest.errors, []);
                const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
                const found = installabilityErrors.map(error => error.errorId);
                console.log(`installability errors ${origin.name}: ${JSON.stringify(found)}`);
                if (origin.installable)
                    assert.deepEqual(found, []);
                else
                    assert.ok(found.includes("not-from-secure-origin"), JSON.stringify(found));
                assert.deepEqual(web.errors(page), []);
            } finally {
                await context.close();
                server.close();
            }
        });

    // The icons the browser shows for the installed app, scaled down to the
    // desktop's 48 px icon, are that icon: the same art, drawn whole.
    test("the app's icons are the program's icon at 192 and 512 px", async () => {
        const server = await web.serve();
        const context = await newProfile();
        try {
            const page = await visit(context, server.url);
            const icon48 = await web.decodePng(page, await readFile(join(web.pictures, "icons", "48.png")));
            for (const size of [192, 512]) {
                const { width, height, data } = await page.evaluate(async file => {
                    const image = new Image();
                    image.src = file;
                    await image.decode();
                    const canvas = new OffscreenCanvas(48, 48);
                    const context = canvas.getContext("2d");
                    context.imageSmoothingQuality = "high";
                    context.drawImage(image, 0, 0, 48, 48);
                    return { width: image.naturalWidth, height: image.naturalHeight,
                             data: Array.from(context.getImageData(0, 0, 48, 48).data) };
                }, `icons/${size}.png`);
                assert.deepEqual([width, height], [size, size]);
                const { any, far } = web.difference({ width: 48, height: 48, data: Buffer.from(data) }, icon48, 32);
                console.log(`icon ${size} px scaled to 48 px against the desktop's: ${(far * 100).toFixed(2)} % of pixels differ by more than 32 levels (${(any * 100).toFixed(1)} % at all)`);
                assert.ok(far < 0.02, `${(far * 100).toFixed(2)} % of pixels differ`);
            }
        } finally {
            await context.close();
            server.close();
        }
    });
});

describe("without the network", () => {
    // The server gone (ERR_CONNECTION_REFUSED without the service worker),
    // the network off (ERR_INTERNET_DISCONNECTED), and a network that takes
    // requests and never answers, as a school's Wi-Fi that hangs. Chromium's
    // offline emulation covers the pages, not the browser's own update checks
    // of the service worker, which still reach the server; the hanging
    // server gets the update checks and answers none.
    const worlds = [
        { name: "the server stopped", cut: (context, server) => server.close(), passes: [] },
        { name: "the network off", cut: context => context.setOffline(true), passes: ["/service-worker.js"] },
        { name: "the server no longer answering", cut: (context, server) => server.stall(), passes: ["/service-worker.js"] },
    ];
    for (const world of worlds)
        test(`after one visit, with ${world.name}, a reload shows the main window and a drill works`, async () => {
            const server = await web.serve();
            const context = await newProfile();
            try {
                const page = await visit(context, server.url);
                await kept(page);
                await world.cut(context, server);
                const asked = server.served.length;
                await page.reload();
                await page.waitForSelector("body[data-state=running]", { timeout: 30000 });
                await web.windowNamed(page, "Numbrio");
                await web.settle(page);
                await drillWorks(page);
                // A second tab, as a child opens the installed app again.
                const again = await visit(context, server.url);
                await web.windowNamed(again, "Numbrio");
                const reached = server.served.slice(asked).filter(entry => !world.passes.includes(entry.path));
                assert.deepEqual(reached, [], "nothing reached the server");
                assert.deepEqual([...web.errors(page), ...web.errors(again)], []);
            } finally {
                await context.close();
                server.close();
            }
        });
});

describe("a new build", () => {
    // The next build is this one with another program: a custom section
    // (which WebAssembly ignores) appended to the .wasm, a line marking
    // Numbrio.js, and its service worker written by the build's own step.
    async function nextBuild(dir) {
        await cp(web.folder, dir, { recursive: true });
        const section = Buffer.concat([Buffer.from([0, 12, 4]), Buffer.from("next"), Buffer.from("numbrio")]);
        await appendFile(join(dir, "Numbrio.wasm"), section);
        await appendFile(join(dir, "Numbrio.js"), '\nglobalThis.numbrioBuild = "next";\n');
        for (const file of ["Numbrio.wasm", "Numbrio.js"])
            for (const suffix of [".br", ".gz"])
                await rm(join(dir, file + suffix), { force: true });
        const source = new URL("../../web/", import.meta.url).pathname;
        execFileSync("cmake", [`-DFOLDER=${dir}`, `-DTEMPLATE=${source}service-worker.js.in`, "-P", `${source}service-worker.cmake`]);
    }

    // Deploys files of the next build over the served folder, as a copy
    // does: each file replaced, its stale precompressed copies removed.
    async function deploy(from, to, files) {
        for (const file of files) {
            for (const suffix of [".br", ".gz"])
                await rm(join(to, file + suffix), { force: true });
            await cp(join(from, file), join(to, file));
        }
    }

    const build = page => page.evaluate(() => globalThis.numbrioBuild ?? "old");

    // Two orders of a copy: the worker first, and the order of the names
    // (as rsync copies), which puts the worker last.
    const orders = [
        { name: "the worker first", half: ["service-worker.js", "Numbrio.js"], rest: ["Numbrio.wasm"] },
        { name: "the worker last", half: ["Numbrio.js", "Numbrio.wasm"], rest: ["service-worker.js"] },
    ];
    for (const [i, order] of orders.entries())
        test(`copied with ${order.name}: is taken at the next visit once deployed whole, never half of it`, async () => {
            const site = join(scratch, `site-${i}`), next = join(scratch, `next-${i}`);
            await cp(web.folder, site, { recursive: true });
            await nextBuild(next);
            const server = await web.serve({ root: site });
            const context = await newProfile();
            try {
                const first = await visit(context, server.url);
                const [oldCache] = await kept(first);
                await first.close();

                // Half-way through the deployment: the new Numbrio.js with the old Numbrio.wasm or the old worker.
                await deploy(next, site, order.half);
                const asked = server.served.length;
                const half = await visit(context, server.url);
                assert.equal(await build(half), "old", "the page half-way is the old build's");
                // A new worker fetches the folder, finds it is not its own and is dropped.
                await half.waitForFunction(async () => {
                    const registration = await navigator.serviceWorker.getRegistration();
                    return !registration.installing && !registration.waiting;
                }, null, { timeout: 30000 });
                if (order.half.includes("service-worker.js"))
                    assert.ok(server.served.slice(asked).some(entry => entry.path === "/Numbrio.wasm"), "the new worker fetched the folder");
                assert.deepEqual(await half.evaluate(() => caches.keys()), [oldCache]);
                await drillWorks(half);
                await half.close();

                await deploy(next, site, order.rest);
                const taken = await visit(context, server.url);
                assert.equal(await build(taken), "next");
                const caches = await taken.evaluate(async () => {
                    const names = await caches.keys();
                    const wasm = await (await caches.open(names[0])).match("Numbrio.wasm");
                    return { names, wasm: (await wasm.arrayBuffer()).byteLength };
                });
                assert.equal(caches.names.length, 1, "the old build's cache is dropped");
                assert.notEqual(caches.names[0], oldCache);
                assert.equal(caches.wasm, (await stat(join(next, "Numbrio.wasm"))).size, "the kept .wasm is the new one");
                await drillWorks(taken);
                assert.deepEqual([...web.errors(half), ...web.errors(taken)], []);
            } finally {
                await context.close();
                server.close();
            }
        });
});

describe("a first visit", () => {
    // The folder's copies as a server with brotli_static and gzip_static
    // sends them, and as one with gzip_static only.
    const servers = [
        { name: "Brotli", precompressed: ["br", "gz"], encoding: "br", suffix: ".br" },
        { name: "gzip", precompressed: ["gz"], encoding: "gzip", suffix: ".gz" },
    ];
    for (const kind of servers)
        test(`transfers each large file once, as its ${kind.name} copy (${kind.suffix})`, async () => {
            const server = await web.serve({ precompressed: kind.precompressed });
            const context = await newProfile();
            try {
                const page = await visit(context, server.url);
                await kept(page);
                const sent = server.served.filter(entry => entry.status === 200);
                for (const file of ["index.html", "qtloader.js", "Numbrio.js", "Numbrio.wasm"]) {
                    const copies = sent.filter(entry => entry.path === `/${file}`);
                    const size = (await stat(join(web.folder, file + kind.suffix))).size;
                    assert.deepEqual(copies.map(entry => [entry.encoding, entry.bytes]), [[kind.encoding, size]], file);
                }
                const total = sent.reduce((sum, entry) => sum + entry.bytes, 0);
                // Keeping the build revalidates what the page fetched: nothing is sent twice.
                const paths = sent.map(entry => entry.path);
                assert.deepEqual(paths.filter((path, i) => paths.indexOf(path) !== i), [], "sent twice");
                const icons = sent.filter(entry => entry.path.startsWith("/icons/")).reduce((sum, entry) => sum + entry.bytes, 0);
                const mib = bytes => `${(bytes / 1048576).toFixed(2)} MiB`;
                console.log(`first visit with ${kind.name}: ${mib(total)} in all, of which ${mib(icons)} the app's icons ` +
                            `(${server.served.filter(entry => entry.status === 304).length} files revalidated as the build is kept)`);
            } finally {
                await context.close();
                server.close();
            }
        });
});
