// The viewer in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core, opens index.html of a pyramid from its folder (file://) and
// shows the renderer's picture, zoomed out and at full size, and the number
// under the pointer.
// Usage: node viewer.test.js VARNIK_RENDER WORK_DIR [CHROMIUM]
"use strict";
const assert = require("node:assert");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { PNG } = require("pngjs");
const puppeteer = require("puppeteer-core");

const [renderer, work, chromium = "/usr/bin/chromium"] = process.argv.slice(2);
const Width = 1000;
const Height = 700;
const Abstand = 2;

// A picture as rows of [r, g, b], from a PNG file or a screenshot.
function Decode(bytes) {
    const png = PNG.sync.read(Buffer.from(bytes));
    return {
        width: png.width,
        height: png.height,
        at(x, y) {
            const i = 4 * (y * png.width + x);
            return [png.data[i], png.data[i + 1], png.data[i + 2]];
        },
    };
}

// Level `level` of the pyramid put together from its tiles (256 pixels, 1 of overlap).
function Level(folder, level, width, height) {
    const pixels = new Uint8Array(width * height * 3);
    for (const file of fs.readdirSync(path.join(folder, String(level)))) {
        const [column, row] = file.replace(".png", "").split("_").map(Number);
        const tile = Decode(fs.readFileSync(path.join(folder, String(level), file)));
        const x0 = Math.max(0, column * 256 - 1);
        const y0 = Math.max(0, row * 256 - 1);
        for (let y = 0; y < tile.height; ++y) {
            for (let x = 0; x < tile.width; ++x) {
                pixels.set(tile.at(x, y), 3 * ((y0 + y) * width + x0 + x));
            }
        }
    }
    return { width, height, at: (x, y) => Array.from(pixels.subarray(3 * (y * width + x), 3 * (y * width + x) + 3)) };
}

const IsBlue = ([r, g, b]) => b - Math.max(r, g) > 80;
const IsWhite = ([r, g, b]) => r > 230 && g > 230 && b > 230;

async function ShowImageRect(page, x, y, w, h) {
    await page.evaluate((x, y, w, h) => {
        const viewer = window.varnikViewer;
        viewer.viewport.fitBounds(viewer.viewport.imageToViewportRectangle(x, y, w, h), true);
    }, x, y, w, h);
    await page.waitForFunction(() => window.varnikViewer.world.getItemAt(0).getFullyLoaded(), { timeout: 20000 });
    await new Promise((resolve) => setTimeout(resolve, 300)); // a frame or two to draw
}

async function Main() {
    fs.rmSync(work, { recursive: true, force: true });
    fs.mkdirSync(work, { recursive: true });
    const folder = path.join(work, "spiral");
    const values = ["--spacing", String(Abstand), "--length", "2000", "--size", `${Width}x${Height}`, "--quiet"];
    execFileSync(renderer, [...values, "--tiles", folder]);
    execFileSync(renderer, [...values, "--output", path.join(work, "spiral.png")]);
    const picture = Decode(fs.readFileSync(path.join(work, "spiral.png")));

    const browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: ["--no-sandbox", "--disable-gpu", "--allow-file-access-from-files=false"],
    });
    const problems = [];
    try {
        const page = await browser.newPage();
        page.on("console", (message) => {
            if (message.type() === "error" || message.type() === "warn") {
                problems.push(`console ${message.type()}: ${message.text()}`);
            }
        });
        page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
        page.on("requestfailed", (request) => problems.push(`failed: ${request.url()}`));
        await page.setViewport({ width: 900, height: 640, deviceScaleFactor: 1 });
        await page.goto("file://" + path.join(folder, "index.html"), { waitUntil: "load" });
        await page.waitForFunction(() => window.varnikViewer && window.varnikViewer.world.getItemCount() === 1
            && window.varnikViewer.world.getItemAt(0).getFullyLoaded(), { timeout: 20000 });

        assert.strictEqual(await page.$eval("h1", (h) => h.textContent),
            "Abstand 2, L\u00e4nge 2000, quadratische Spirale, Primzahlen, 1.000 \u00d7 700 Pixel");
        await page.evaluate(() => {
            window.varnikViewer.navigator.element.style.display = "none";
            window.varnikViewer.buttonGroup.element.style.display = "none";
        });
        const box = await page.$eval("#viewer", (e) => {
            const r = e.getBoundingClientRect();
            return { x: Math.round(r.x), y: Math.round(r.y), width: Math.floor(r.width), height: Math.floor(r.height) };
        });
        const Screenshot = async () => Decode(await page.screenshot({ clip: box, type: "png" }));

        // Zoomed out to half size: blue on the canvas where the level below full size has blue.
        await ShowImageRect(page, 0, 0, 2 * box.width, 2 * box.height);
        const half = Level(path.join(folder, "pyramid_files"), 9, Width / 2, Height / 2);
        let blue = 0, blueShown = 0, white = 0, whiteShown = 0;
        const shown = await Screenshot();
        for (let y = 0; y < Math.min(half.height, box.height); ++y) {
            for (let x = 0; x < Math.min(half.width, box.width); ++x) {
                const expected = half.at(x, y);
                if (IsBlue(expected)) {
                    ++blue;
                    blueShown += IsBlue(shown.at(x, y)) ? 1 : 0;
                } else if (IsWhite(expected)) {
                    ++white;
                    whiteShown += IsBlue(shown.at(x, y)) ? 0 : 1;
                }
            }
        }
        assert.ok(blue > 1000, `only ${blue} blue pixels at half size`);
        assert.ok(blueShown >= 0.98 * blue, `blue shown at ${blueShown} of ${blue} blue pixels`);
        assert.ok(whiteShown >= 0.9 * white, `no blue at ${whiteShown} of ${white} white pixels`);

        // Full size at a known place: the renderer's pixels, one for one.
        const left = 137, top = 211;
        await ShowImageRect(page, left, top, box.width, box.height);
        const full = await Screenshot();
        let same = 0, compared = 0;
        for (let y = 0; y < Math.min(box.height, Height - top); ++y) {
            for (let x = 0; x < Math.min(box.width, Width - left); ++x) {
                ++compared;
                same += full.at(x, y).join() === picture.at(left + x, top + y).join() ? 1 : 0;
            }
        }
        console.log(`full size: ${same} of ${compared} pixels as drawn; half size: blue at ${blueShown} of ${blue}`);
        assert.strictEqual(same, compared, `full size: ${same} of ${compared} pixels as the renderer drew them`);

        // The number under the pointer: grid point (gx, gy) lies at pixel
        // (500 + 4 gx, 350 - 4 gy); 3 at (1, 1), 25761 = 4*80^2 + 2*80 + 1 at (-80, -80),
        // 3591 at (30, -20), counted along the spiral by hand (a walk of round 30).
        await page.evaluate(() => window.varnikCoreReady);
        for (const [gx, gy, text] of [[1, 1, "3 – Primzahl"], [-80, -80, "25.761 = 3 · 31 · 277"],
            [30, -20, "3.591 = 3³ · 7 · 19"]]) {
            const point = await page.evaluate((px, py) => {
                const p = window.varnikViewer.viewport.imageToViewerElementCoordinates(
                    new OpenSeadragon.Point(px + 0.5, py + 0.5));
                return { x: p.x, y: p.y };
            }, Width / 2 + 2 * Abstand * gx, Height / 2 - 2 * Abstand * gy);
            await page.mouse.move(box.x + point.x, box.y + point.y);
            const readout = await page.$eval("#readout", (e) => (e.hidden ? "" : e.textContent));
            assert.strictEqual(readout, text, `the number at grid point (${gx}, ${gy})`);
        }

        // The Archimedean spiral and the hexagonal lattice of Ω: the title names the
        // layout and the set, the read-out the number there with its factors, Ω's
        // page its legend.
        const cases = [
            { name: "archimedean", args: ["--archimedean"], legend: false,
                title: "Abstand 2, L\u00e4nge 360, archimedische Spirale, Primzahlen, 300 \u00d7 200 Pixel" },
            { name: "hex-omega", args: ["--layout", "hex", "--numbers", "omega", "--length", "400"], legend: true,
                title: "Abstand 2, L\u00e4nge 400, Spirale sechseckig, nach Anzahl der Primfaktoren, 300 \u00d7 200 Pixel" },
        ];
        for (const { name, args, legend, title } of cases) {
            const folder = path.join(work, name);
            execFileSync(renderer, [...args, "--size", "300x200", "--quiet", "--tiles", folder]);
            await page.goto("file://" + path.join(folder, "index.html"), { waitUntil: "load" });
            await page.waitForFunction(() => window.varnikViewer && window.varnikViewer.world.getItemCount() === 1
                && window.varnikViewer.world.getItemAt(0).getFullyLoaded(), { timeout: 20000 });
            await page.evaluate(() => window.varnikCoreReady);
            assert.strictEqual(await page.$eval("h1", (h) => h.textContent), title);
            assert.strictEqual(await page.$eval("#legend", (e) => !e.hidden && e.textContent.includes("2 Primfaktoren")),
                legend, `${name}: the legend`);
            // On the hexagonal lattice 12 lies at (q, r) = (-1, 2) of ring 2 (8 at (2, -1),
            // counterclockwise): pixel (150 + 2 (2q + r), 100 - round(2 sqrt(3) r)) = (150, 93).
            const centre = await page.evaluate(() => {
                const p = window.varnikViewer.viewport.imageToViewerElementCoordinates(new OpenSeadragon.Point(150.5, 93.5));
                return { x: p.x, y: p.y };
            });
            await page.mouse.move(box.x + centre.x + 1, box.y + centre.y);
            await page.mouse.move(box.x + centre.x, box.y + centre.y);
            const readout = await page.$eval("#readout", (e) => (e.hidden ? "" : e.textContent));
            if (name === "hex-omega") {
                assert.strictEqual(readout, "12 = 2² · 3\n3 Primfaktoren mit Vielfachheit");
            } else {
                assert.match(readout, /^[0-9.]+ (– Primzahl|= [0-9.]+)/, `${name}: the read-out`);
            }
        }
        assert.deepStrictEqual(problems, []);
    } finally {
        await browser.close();
    }
    console.log("PASS: the viewer shows the pyramid from file://, at half and full size, and names the numbers "
        + "on every layout");
}

Main().catch((error) => {
    console.error("FAIL:", error.message);
    process.exit(1);
});
