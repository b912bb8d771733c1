// Keeps Numbrio in the browser for use without the network, through the
// service worker beside this file (service-worker.js).
//
// startKept(start) calls start(), which starts the program, and then asks
// the browser to keep this build. When the page comes from a build kept
// before, the server is first asked for a newer one: if it has one, the
// page waits until the new build is kept whole and loads itself again from
// it, so that the program started is always the newest the browser could
// get. Without the server (no network, or no answer within a few seconds),
// the kept build starts.
"use strict";

// The state a worker reaches among those named, or null after the time given.
function workerState(worker, states, ms) {
    return new Promise(resolve => {
        const timer = ms ? setTimeout(() => resolve(null), ms) : 0;
        const check = () => {
            if (states.includes(worker.state)) {
                clearTimeout(timer);
                worker.removeEventListener("statechange", check);
                resolve(worker.state);
            }
        };
        worker.addEventListener("statechange", check);
        check();
    });
}

// Whether a newer build was found and kept; the page then loads again.
async function takeNewerBuild(registration) {
    try {
        await Promise.race([registration.update(),
                            new Promise((resolve, reject) => setTimeout(() => reject(new Error("no answer")), 4000))]);
    } catch {
        return false;
    }
    // A download that stalls (the network gone half-way) gives way to the
    // kept build after a while; the new one is then taken at a later visit.
    const next = registration.installing ?? registration.waiting;
    if (!next || [null, "redundant"].includes(await workerState(next, ["installed", "activated", "redundant"], 30000)))
        return false;
    next.postMessage("take");
    if (await workerState(next, ["activated", "redundant"], 10000) !== "activated")
        return false;
    location.reload();
    return true;
}

async function startKept(start) {
    // Service workers exist only on HTTPS and localhost; nor is there a
    // program to keep where WebAssembly is missing.
    if (!("serviceWorker" in navigator) || typeof WebAssembly !== "object")
        return start();
    const registration = await navigator.serviceWorker.getRegistration();
    if (registration?.active && await takeNewerBuild(registration))
        return;
    await start();
    // A kept build is checked for updates on each visit by the browser itself.
    if (registration?.active)
        return;
    // Once the program runs, its files are in the browser's HTTP cache: the
    // service worker's install revalidates them instead of fetching them again.
    try {
        await navigator.serviceWorker.register("service-worker.js");
    } catch (error) {
        console.warn(`Numbrio is not kept for use offline: ${error}`);
    }
}
