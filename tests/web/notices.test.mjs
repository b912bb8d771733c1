// The notices the web folder carries in Licenze/, as a browser shows them from
// a static server: the index, read in its own encoding (the server names
// none), names every file there, each of which the server sends; Qt comes
// with the LGPL-3 and the GPL-3 it builds on, and the fonts with theirs.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readdir } from "node:fs/promises";
import { join } from "node:path";
import * as web from "./driver.mjs";

let server, browser;
web.servedAndLaunched(made => ({ server, browser } = made));

test("the index names every notice of the folder, and each is served", async () => {
    const page = await web.openPage(browser);
    await page.goto(`${server.url}Licenze/LEGGIMI.txt`);
    const index = await page.evaluate(() => document.body.innerText);
    assert.match(index, /Qt [0-9.]+ \(The Qt Company e altri\) è collegato staticamente/);
    assert.match(index, /Tahoma .* Liberation Sans/s);
    const listed = [...index.matchAll(/^ {2}(\S+): /gm)].map(match => match[1]).sort();
    const present = (await readdir(join(web.folder, "Licenze"))).sort();
    assert.deepEqual(listed, present);
    assert.deepEqual(present, ["Emscripten.txt", "GPL-3.txt", "LEGGIMI.txt", "LGPL-2.1.txt", "LGPL-3.txt",
        "Liberation.txt", "Qt.txt", "Tahoma.txt"]);
    const texts = {};
    for (const name of present) {
        const response = await page.request.get(`${server.url}Licenze/${name}`);
        assert.equal(response.status(), 200, name);
        texts[name] = await response.text();
    }
    assert.match(texts["LGPL-3.txt"], /^\s*GNU LESSER GENERAL PUBLIC LICENSE\s+Version 3, 29 June 2007/);
    assert.match(texts["GPL-3.txt"], /^\s*GNU GENERAL PUBLIC LICENSE\s+Version 3, 29 June 2007/);
    assert.match(texts["LGPL-2.1.txt"], /^\s*GNU LESSER GENERAL PUBLIC LICENSE\s+Version 2\.1, February 1999/);
    assert.match(texts["Qt.txt"], /^Format: .*\nUpstream-Name: qtbase/);
    assert.match(texts["Liberation.txt"], /SIL OPEN FONT LICENSE Version 1\.1/);
    assert.match(texts["Tahoma.txt"], /License: LGPL-2\.1\+/);
    await page.close();
});
