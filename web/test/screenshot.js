// Makes the README's picture of the viewer: a pyramid opened from its folder in
// Debian's Chromium, zoomed in near the centre, the pointer on a disc.
// Usage: node screenshot.js VARNIK_RENDER WORK_DIR OUTPUT.png
"use strict";
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const [renderer, work, output] = process.argv.slice(2);

async function Main() {
    fs.rmSync(work, { recursive: true, force: true });
    fs.mkdirSync(work, { recursive: true });
    const folder = path.join(work, "spiral");
    execFileSync(renderer, ["--spacing", "3", "--length", "6000", "--size", "8000x6000", "--quiet", "--tiles", folder]);
    const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true,
        args: ["--no-sandbox", "--disable-gpu"] });
    try {
        const page = await browser.newPage();
        await page.setViewport({ width: 960, height: 640, deviceScaleFactor: 1 });
        await page.goto("file://" + path.join(folder, "index.html"), { waitUntil: "load" });
        await page.waitForFunction(() => window.varnikViewer && window.varnikViewer.world.getItemCount() === 1);
        // 480 x 320 pixels around the centre, shown twice as large.
        await page.evaluate(() => {
            const viewer = window.varnikViewer;
            viewer.viewport.fitBounds(viewer.viewport.imageToViewportRectangle(3760, 2860, 480, 320), true);
        });
        await page.waitForFunction(() => window.varnikViewer.world.getItemAt(0).getFullyLoaded());
        const point = await page.evaluate(() => {
            // 41 lies at grid point (-1, -3), pixel (4000 - 6, 3000 + 18).
            const p = window.varnikViewer.viewport.imageToViewerElementCoordinates(
                new OpenSeadragon.Point(3994.5, 3018.5));
            const box = document.getElementById("viewer").getBoundingClientRect();
            return { x: box.x + p.x, y: box.y + p.y };
        });
        await page.evaluate(() => window.varnikCoreReady); // the read-out's core
        await page.mouse.move(point.x, point.y);
        await new Promise((resolve) => setTimeout(resolve, 500));
        await page.screenshot({ path: output });
    } finally {
        await browser.close();
    }
}

Main().catch((error) => {
    console.error("FAIL:", error.message);
    process.exit(1);
});
