// The explorer page on every layout, by hand, never part of the test run: in
// Debian's Chromium (headless, through puppeteer-core) at 1920x1080, for each
// layout the first picture of an address (from the address to the last strip on
// the canvas), Gehe zu (from the click to the last strip), a drag step (from the
// input event to the next frame), a flick's step of 200 pixels (the handler), and
// ten Gehe zu in a row against one. Then "Reichste Linien…" on both lattices near
// the centre and near 10^18: the core's ranking of the view on the page's own
// instance (what the page would block for without its worker), from the click to
// the table's first frame, and the longest gap between frames meanwhile.
// With "4k", at 3840x2160 instead: one Gehe zu and ten in a row, a flick of
// 1.3 widths (from its first step to the whole picture on the canvas), and the
// ranking.
// Usage: node bench/explorer_layouts_bench.js BUILD_DIR [CHROMIUM [ranking|4k]]
// (with "ranking", only the ranking)
"use strict";
const path = require("node:path");
const puppeteer = require(path.join(__dirname, "../web/node_modules/puppeteer-core"));

const [build, chromium = "/usr/bin/chromium", only] = process.argv.slice(2);
const explorer = path.resolve(build, "share/varnik-spirale/explorer");
const Median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const Ms = (value) => value.toFixed(1) + " ms";

// Each layout as the page first shows it: the lattices near 10^12 without end,
// the curved spirals at their longest length; Gehe zu to numbers within reach.
const layouts = [
    { name: "quadratisch", address: "zahl=1000000000039&abstand=2", goto: (i) => 10n ** 12n + 7777777n * BigInt(i) },
    { name: "archimedisch", address: "abstand=2&laenge=2500&spirale=archimedisch", goto: (i) => 2000n + 3777n * BigInt(i) },
    { name: "sacks", address: "abstand=2&laenge=2500&spirale=sacks", goto: (i) => 2000n + 7777n * BigInt(i) },
    { name: "sechseckig", address: "zahl=1000000000039&abstand=2&spirale=sechseckig", goto: (i) => 10n ** 12n + 7777777n * BigInt(i) },
    { name: "vogel", address: "abstand=2&laenge=2500&spirale=vogel", goto: (i) => 2000n + 7777n * BigInt(i) },
];

async function Layout(page, layout) {
    await page.goto(`file://${explorer}/index.html#${layout.address}&bild`);
    await page.waitForFunction(() => window.varnikExplorer !== undefined);
    await page.evaluate(() => window.varnikExplorer.painter.Idle());
    // The first picture of an address: a new address in the open page, to the last strip.
    const first = [];
    for (let i = 0; i < 5; ++i) {
        first.push(await page.evaluate(async (address) => {
            const began = performance.now();
            location.hash = address;
            await new Promise((resolve) => window.addEventListener("hashchange", resolve, { once: true }));
            await window.varnikExplorer.painter.Idle();
            return performance.now() - began;
        }, `#${layout.address}&bild&abstand=${2 + (i % 2)}`));
    }
    // Gehe zu, one at a time and ten in a row.
    const GoTo = (numbers) => page.evaluate(async (numbers) => {
        const field = document.getElementById("goto-field");
        const began = performance.now();
        for (const number of numbers) {
            field.value = number;
            document.querySelector("#goto button").click();
        }
        await window.varnikExplorer.painter.Idle();
        return performance.now() - began;
    }, numbers.map(String));
    const single = [];
    const ten = [];
    for (let i = 0; i < 5; ++i) {
        single.push(await GoTo([layout.goto(i + 1)]));
        ten.push(await GoTo(Array.from({ length: 10 }, (_, j) => layout.goto(10 * i + j + 7))));
    }
    // Drag steps of 5 and 3 pixels back and forth, each from its event to the next frame.
    await page.mouse.move(900, 500);
    await page.mouse.down();
    const frames = [];
    const handler = [];
    for (let i = 0; i < 60; ++i) {
        const forth = i % 2 === 0;
        await page.mouse.move(900 + (forth ? 5 : 0), 500 + (forth ? 3 : 0));
        const [frame, work] = await page.evaluate(() => new Promise((resolve) => {
            // Two frames on: the step's own frame has come.
            requestAnimationFrame(() => requestAnimationFrame(() => {
                const drag = window.varnikExplorer.lastDrag;
                resolve(drag ? [drag.frame, drag.handler] : [NaN, NaN]);
            }));
        }));
        frames.push(frame);
        handler.push(work);
    }
    await page.mouse.up();
    // A flick: steps of 200 pixels, whose uncovered pixels the workers draw.
    await page.mouse.move(1500, 500);
    await page.mouse.down();
    const flick = [];
    for (let i = 0; i < 6; ++i) {
        await page.mouse.move(1500 - 200 * (i + 1), 500);
        flick.push(await page.evaluate(() => window.varnikExplorer.lastDrag.handler));
    }
    await page.mouse.up();
    console.log(`${layout.name.padEnd(12)} first picture ${Ms(Median(first))} (worst ${Ms(Math.max(...first))}), `
        + `Gehe zu ${Ms(Median(single))} (worst ${Ms(Math.max(...single))}), `
        + `ten in a row ${Ms(Median(ten))}, `
        + `drag step to the next frame ${Ms(Median(frames))} (worst ${Ms(Math.max(...frames))}; `
        + `the handler alone ${Ms(Median(handler))}, worst ${Ms(Math.max(...handler))}), `
        + `a flick's step ${Ms(Median(flick))} (worst ${Ms(Math.max(...flick))})`);
}

const rankings = [
    { name: "quadratisch, Mitte", address: "zahl=1&abstand=2" },
    { name: "quadratisch, 10^18", address: "zahl=999999999999999989&abstand=2" },
    { name: "sechseckig, Mitte", address: "zahl=1&abstand=2&spirale=sechseckig" },
    { name: "sechseckig, 10^18", address: "zahl=999999999999999989&abstand=2&spirale=sechseckig" },
];

async function Ranking(page, ranking) {
    await page.goto("about:blank");
    await page.goto(`file://${explorer}/index.html#${ranking.address}`);
    await page.waitForFunction(() => window.varnikExplorer !== undefined);
    await page.evaluate(() => window.varnikExplorer.painter.Idle());
    const alone = [];
    const shown = [];
    const gaps = [];
    // The longest gap between frames over 600 ms with nothing to do: what the machine gives anyway.
    const idle = await page.evaluate(() => new Promise((resolve) => {
        let gap = 0;
        let last = performance.now();
        const end = last + 600;
        const Frame = (now) => {
            gap = Math.max(gap, now - last);
            last = now;
            if (now < end) {
                requestAnimationFrame(Frame);
            } else {
                resolve(gap);
            }
        };
        requestAnimationFrame(Frame);
    }));
    let rows = 0;
    for (let i = 0; i < 5; ++i) {
        alone.push(await page.evaluate(() => {
            const began = performance.now();
            window.varnikExplorer.core.RankLines();
            return performance.now() - began;
        }));
        const [time, gap, count] = await page.evaluate(async () => {
            let gap = 0;
            let last = performance.now();
            let watching = true;
            const Frame = (now) => {
                gap = Math.max(gap, now - last);
                last = now;
                if (watching) {
                    requestAnimationFrame(Frame);
                }
            };
            requestAnimationFrame(Frame);
            const began = performance.now();
            document.getElementById("rank").click();
            await new Promise((resolve) => {
                const Look = () => (document.querySelector("#ranking tbody tr") ? resolve() : setTimeout(Look, 2));
                Look();
            });
            // The table's first frame: its layout counts, in the time and in the gap.
            await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
            const time = performance.now() - began;
            watching = false;
            const count = window.varnikExplorer.ranking.rows.length;
            document.getElementById("ranking-close").click();
            return [time, gap, count];
        });
        shown.push(time);
        gaps.push(gap);
        rows = count;
    }
    console.log(`${ranking.name.padEnd(20)} ${rows} half-lines: the core's ranking ${Ms(Median(alone))} `
        + `(worst ${Ms(Math.max(...alone))}), click to the table on screen ${Ms(Median(shown))} (worst ${Ms(Math.max(...shown))}), `
        + `longest gap between frames meanwhile ${Ms(Median(gaps))} (worst ${Ms(Math.max(...gaps))}; `
        + `idle ${Ms(idle)})`);
}

// At 3840x2160: Gehe zu once and ten in a row, and a flick of 1.3 widths in
// three strokes of 8 steps (right, left, right, so that a bounded spiral stays
// in reach), from its first step to the last strip on the canvas.
async function FourK(page, layout) {
    await page.goto("about:blank");
    await page.goto(`file://${explorer}/index.html#${layout.address}&bild`);
    await page.waitForFunction(() => window.varnikExplorer !== undefined);
    await page.evaluate(() => window.varnikExplorer.painter.Idle());
    const GoTo = (numbers) => page.evaluate(async (numbers) => {
        const field = document.getElementById("goto-field");
        const began = performance.now();
        for (const number of numbers) {
            field.value = number;
            document.querySelector("#goto button").click();
        }
        await window.varnikExplorer.painter.Idle();
        return performance.now() - began;
    }, numbers.map(String));
    const single = [];
    const ten = [];
    for (let i = 0; i < 5; ++i) {
        single.push(await GoTo([layout.goto(i + 1)]));
        ten.push(await GoTo(Array.from({ length: 10 }, (_, j) => layout.goto(10 * i + j + 7))));
    }
    const flicks = [];
    const step = Math.round(3840 * 1.3 / 24);
    for (let i = 0; i < 5; ++i) {
        await page.evaluate(() => window.varnikExplorer.painter.Idle());
        const began = await page.evaluate(() => performance.now());
        for (const sign of [1, -1, 1]) {
            const from = sign > 0 ? 200 : 3640;
            await page.mouse.move(from, 1000);
            await page.mouse.down();
            for (let j = 1; j <= 8; ++j) {
                await page.mouse.move(from + sign * step * j, 1000);
            }
            await page.mouse.up();
        }
        flicks.push(await page.evaluate(async (began) => {
            await window.varnikExplorer.painter.Idle();
            return performance.now() - began;
        }, began));
    }
    console.log(`${layout.name.padEnd(12)} 3840x2160: Gehe zu ${Ms(Median(single))} (worst ${Ms(Math.max(...single))}), `
        + `ten in a row ${Ms(Median(ten))} (worst ${Ms(Math.max(...ten))}), `
        + `a flick of 1.3 widths to the whole picture ${Ms(Median(flicks))} (worst ${Ms(Math.max(...flicks))})`);
}

(async () => {
    const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ["--no-sandbox"] });
    try {
        const page = await browser.newPage();
        if (only === "4k") {
            await page.setViewport({ width: 3840, height: 2160, deviceScaleFactor: 1 });
            console.log(`Chromium with ${await page.evaluate(() => navigator.hardwareConcurrency)} workers, 3840x2160`);
            for (const layout of layouts.filter((l) => ["quadratisch", "archimedisch", "sechseckig"].includes(l.name))) {
                await FourK(page, layout);
            }
            for (const ranking of rankings) {
                await Ranking(page, ranking);
            }
            return;
        }
        await page.setViewport({ width: 1920, height: 1080, deviceScaleFactor: 1 });
        console.log(`Chromium with ${await page.evaluate(() => navigator.hardwareConcurrency)} workers, 1920x1080`);
        for (const layout of only === "ranking" ? [] : layouts) {
            await Layout(page, layout);
        }
        for (const ranking of rankings) {
            await Ranking(page, ranking);
        }
    } finally {
        await browser.close();
    }
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
