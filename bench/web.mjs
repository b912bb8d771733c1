// The web benchmark's measurements (bench/web runs it): Numbrio's page and
// the floor's, each from its folder on a loopback server that sends the
// folder's .br copies, loaded alternately in a fresh headless Chromium
// context (a first visit, nothing cached) ROUNDS times. Per round: the
// milliseconds from the start of navigation until the main window's canvas
// is first drawn on, and the bytes the server sent by then and over the
// whole visit (the page settled, the service worker's copies included).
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
    const bytes = () => server.served.slice(before).reduce((sum, entry) => sum + (entry.bytes ?? 0), 0);
    const toPaint = bytes();
    await page.waitForLoadState("networkidle");
    await page.waitForTimeout(1000);
    const visitBytes = bytes();
    await context.close();
    return { ms, toPaint, visitBytes };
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
    toPaint: median(program.runs.map(run => run.toPaint)),
    visitBytes: median(program.runs.map(run => run.visitBytes)),
}));
console.log(`web: ${rounds} alternating rounds in headless Chromium, first visits, Brotli`);
console.log("                   load to painted   sent by then         whole first visit");
for (const f of figures)
    console.log(`  ${f.name.padEnd(16)} ${f.ms.toFixed(1).padStart(8)} ms   ${String(f.toPaint).padStart(9)} B ${mib(f.toPaint)} MiB   ${String(f.visitBytes).padStart(9)} B ${mib(f.visitBytes)} MiB`);
const [numbrio, floor] = figures;
console.log(`  ratio            ${(numbrio.ms / floor.ms).toFixed(3).padStart(8)} x    ${(numbrio.toPaint / floor.toPaint).toFixed(3)} x                ${(numbrio.visitBytes / floor.visitBytes).toFixed(3)} x`);
// Each round's figures, for who wants the spread.
const spread = values => `${Math.min(...values).toFixed(1)}..${Math.max(...values).toFixed(1)}`;
for (const program of programs)
    console.log(`  ${program.name} load, least..most: ${spread(program.runs.map(run => run.ms))} ms`);
