// The web benchmark's measurements (bench/web runs it): Numbrio's page and
// the floor's, each from its folder on a loopback server that sends the
// folder's .br copies, loaded alternately in a fresh headless Chromium
// context (a first visit, nothing cached) ROUNDS times. Per round: the
// milliseconds from the start of navigation until the main window's canvas
// is first drawn on, and the bytes the server sent over the whole visit
// (the page settled, the service worker's copies included), file by file.
//   node bench/web.mjs NUMBRIO_FOLDER FLOOR_FOLDER [ROUNDS]
import { launch, serve } from "../tests/web/driver.mjs";

const [numbrioFolder, floorFolder, roundsText = "15"] = process.argv.slice(2);
const rounds = Number(roundsText);

// Qt's web platform draws each window's backing store on the canvas of its
// element; the first drawing on the canvas of the window titled `title` is its first paint.
const watchPaint = title => {
    window.firstPaint = null;
    for (const method of ["putImageData", "drawImage"]) {
        const draw = CanvasRenderingContext2D.prototype[method];
        CanvasRenderingContext2D.prototype[method] = function (...parts) {
            if (window.firstPaint === null && this.canvas.classList?.contains("qt-window-content")
                && this.canvas.closest(".qt-window")?.querySelector(".window-name")?.textContent === title)
                window.firstPaint = performance.now();
            return draw.apply(this, parts);
        };
    }
};

async function visit(browser, server, title) {
    const context = await browser.newContext({ viewport: { width: 1100, height: 720 } });
    const page = await context.newPage();
    await page.addInitScript(watchPaint, title);
    const before = server.served.length;
    await page.goto(server.url);
    await page.waitForFunction(() => window.firstPaint !== null, null, { timeout: 30000, polling: "raf" });
    const ms = await page.evaluate(() => window.firstPaint);
    // When the program's file had come in: what comes after it is compiling it and starting it.
    const received = await page.evaluate(() =>
        performance.getEntriesByType("resource").find(entry => entry.name.endsWith("/Numbrio.wasm"))?.responseEnd ?? NaN);
    // The rest of the visit: the service worker, once it is active, has kept its copies
    // (the floor's folder has none, and waits out the 5 s).
    await page.evaluate(() => Promise.race([navigator.serviceWorker.ready, new Promise(resolve => setTimeout(resolve, 5000))]));
    await page.waitForLoadState("networkidle");
    const files = server.served.slice(before);
    const visitBytes = files.reduce((sum, entry) => sum + (entry.bytes ?? 0), 0);
    await context.close();
    return { ms, received, visitBytes, files };
}

const median = values => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const browser = await launch();
const programs = [
    { name: "Numbrio", title: "Numbrio", server: await serve({ root: numbrioFolder }), runs: [] },
    { name: "floor", title: "Floor", server: await serve({ root: floorFolder }), runs: [] },
];
// One visit of each first, not counted: the browser's own start-up.
for (const program of programs)
    await visit(browser, program.server, program.title);
for (let round = 0; round < rounds; round++) {
    const order = round % 2 ? [...programs].reverse() : programs;
    for (const program of order)
        program.runs.push(await visit(browser, program.server, program.title));
}
await browser.close();
for (const program of programs)
    program.server.close();

const mib = bytes => (bytes / 1048576).toFixed(3);
const figures = programs.map(program => ({
    name: program.name,
    ms: median(program.runs.map(run => run.ms)),
    received: median(program.runs.map(run => run.received)),
    visitBytes: median(program.runs.map(run => run.visitBytes)),
}));
console.log(`web: ${rounds} alternating rounds in headless Chromium, first visits, Brotli; medians`);
console.log("                   load to painted   .wasm in   then to painted   whole first visit");
const row = (name, f) => console.log(`  ${name.padEnd(16)} ${f.ms.padStart(8)} ${f.received.padStart(10)} ${f.start.padStart(14)}     ${f.visitBytes.padStart(22)}`);
const shown = f => ({
    ms: `${f.ms.toFixed(1)} ms`, received: `${f.received.toFixed(1)} ms`, start: `${(f.ms - f.received).toFixed(1)} ms`,
    visitBytes: `${f.visitBytes} B ${mib(f.visitBytes)} MiB`,
});
for (const f of figures)
    row(f.name, shown(f));
const [numbrio, floor] = figures;
const ratio = (a, b) => `${(a / b).toFixed(3)} x`;
row("ratio", {
    ms: ratio(numbrio.ms, floor.ms), received: ratio(numbrio.received, floor.received),
    start: ratio(numbrio.ms - numbrio.received, floor.ms - floor.received),
    visitBytes: ratio(numbrio.visitBytes, floor.visitBytes),
});
// Each round's load, for who wants the spread.
const spread = values => `${Math.min(...values).toFixed(1)}..${Math.max(...values).toFixed(1)}`;
for (const program of programs)
    console.log(`  ${program.name} load, least..most: ${spread(program.runs.map(run => run.ms))} ms`);
// What each sent on its last visit, file by file, the largest first.
for (const program of programs) {
    const files = program.runs.at(-1).files.filter(entry => entry.bytes).sort((a, b) => b.bytes - a.bytes);
    console.log(`  ${program.name}'s last visit: ` + files.map(entry => `${entry.path} ${entry.bytes}${entry.encoding ? " " + entry.encoding : ""}`).join(", "));
}
