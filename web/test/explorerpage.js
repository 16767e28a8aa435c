// What the tests of the explorer page share: the renderer's picture of a view,
// the page's canvas once drawn, and the comparison pixel for pixel.
"use strict";
const assert = require("node:assert");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { PNG } = require("pngjs");

// varnik-render's picture (RGBA) for args at width x height, kept as name.png in work.
function Rendered(renderer, work, name, args, width, height) {
    const file = path.join(work, name + ".png");
    execFileSync(renderer, [...args, "--size", `${width}x${height}`, "--output", file, "--quiet"]);
    return PNG.sync.read(fs.readFileSync(file)).data;
}

// The canvas's pixels, RGBA, once every strip of the picture is drawn.
async function Canvas(tab) {
    const url = await tab.evaluate(async () => {
        await window.varnikExplorer.painter.Idle();
        return document.getElementById("picture").toDataURL("image/png");
    });
    const png = PNG.sync.read(Buffer.from(url.slice(url.indexOf(",") + 1), "base64"));
    return { width: png.width, height: png.height, data: png.data };
}

// Equal RGB everywhere; else the page's picture is written next to the renderer's.
function AssertSamePicture(actual, expected, width, height, work, name) {
    assert.deepStrictEqual([actual.width, actual.height], [width, height], `${name}: the canvas's size`);
    let differing = 0;
    let first = null;
    for (let i = 0; i < expected.length; i += 4) {
        if (actual.data[i] !== expected[i] || actual.data[i + 1] !== expected[i + 1]
            || actual.data[i + 2] !== expected[i + 2]) {
            ++differing;
            first = first ?? { x: (i / 4) % width, y: Math.floor(i / 4 / width) };
        }
    }
    if (differing > 0) {
        const png = new PNG({ width, height });
        Buffer.from(actual.data).copy(png.data);
        const file = path.join(work, name + "-page.png");
        fs.writeFileSync(file, PNG.sync.write(png));
        assert.fail(`${name}: ${differing} pixels differ from the renderer's, the first at (${first.x}, ${first.y}); `
            + `the page's picture is ${file}`);
    }
}

async function Open(tab, url) {
    await tab.goto("about:blank");
    await tab.goto(url, { waitUntil: "load" });
    await tab.waitForFunction(() => window.varnikExplorer !== undefined, { timeout: 20000 });
}

const Pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A new tab of width x height whose console errors, warnings and page errors are
// added to problems.
async function WatchedTab(browser, problems, width, height) {
    const tab = await browser.newPage();
    tab.on("console", (message) => {
        if (message.type() === "error" || message.type() === "warn") {
            problems.push(`console ${message.type()}: ${message.text()}`);
        }
    });
    tab.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
    await tab.setViewport({ width, height, deviceScaleFactor: 1 });
    return tab;
}

// An empty work folder, and headless Chromium started for a test.
async function StartChromium(puppeteer, chromium, work) {
    fs.rmSync(work, { recursive: true, force: true });
    fs.mkdirSync(work, { recursive: true });
    return puppeteer.launch({ executablePath: chromium, headless: true, args: ["--no-sandbox", "--disable-gpu"] });
}

module.exports = { Rendered, Canvas, AssertSamePicture, Open, Pause, WatchedTab, StartChromium };
