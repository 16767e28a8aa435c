// Makes the README's picture of the explorer page: opened from its folder in
// Debian's Chromium, the spiral started at 41 with Euler's k^2+k+41 marked, the
// pointer on a marked prime.
// Usage: node explorer-screenshot.js EXPLORER_DIR OUTPUT.png
"use strict";
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const [explorer, output] = process.argv.slice(2);

async function Main() {
    const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true,
        args: ["--no-sandbox", "--disable-gpu"] });
    try {
        const page = await browser.newPage();
        await page.setViewport({ width: 960, height: 600, deviceScaleFactor: 1 });
        await page.goto("file://" + path.join(path.resolve(explorer), "index.html")
            + "#zahl=41&start=41&abstand=3&polynom=k%5E2%2Bk%2B41");
        await page.waitForFunction(() => window.varnikExplorer !== undefined);
        await page.evaluate(() => window.varnikExplorer.painter.Idle());
        // A marked prime right of the controls, up the diagonal from the centre.
        const point = await page.evaluate(() => {
            const explorer = window.varnikExplorer;
            for (let step = 12; step < 45; ++step) {
                const x = 480 + 6 * step;
                const y = 300 - 6 * step;
                if (explorer.core.MarkedAt(x, y) && /Primzahl/.test(explorer.core.Describe(x, y))) {
                    return { x, y };
                }
            }
            throw new Error("no marked prime on the diagonal");
        });
        await page.mouse.move(point.x, point.y);
        await page.waitForFunction(() => document.getElementById("readout").textContent.includes("markierten"));
        await page.waitForFunction(() => !document.getElementById("marked").hidden);
        await page.screenshot({ path: output });
    } finally {
        await browser.close();
    }
}

Main().catch((error) => {
    console.error(error);
    process.exit(1);
});
