// The explorer page's speed on this machine, by hand, never part of the test run:
// - in Debian's Chromium (headless, through puppeteer-core) at 1920x1080 near
//   10^18, spacing 2: a drag step from the input event to the changed canvas, and
//   Gehe zu from the click to the whole picture at 1920x1080 and 3840x2160;
// - the core in WebAssembly (under Node, the same engine) against the native
//   core in varnik-bench: the primality of single numbers near 10^18 and a whole
//   3840x2160 view near 10^18 on one thread;
// - the page's size, as it is and compressed as a web host would send it;
// - Ω far out (zahlen=omega near 10^18) on the square and the hexagonal lattice
//   at 1920x1080 and 3840x2160: the whole picture from the address to the last
//   strip, beside the primes, and drag steps: the page's thread per step (the
//   handler) and the step's event to its strips on the canvas; and the native
//   renderer's picture of the same view.
// Usage: node bench/explorer_page_bench.js BUILD_DIR [CHROMIUM [omega]]
// (with "omega", only Ω)
"use strict";
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");
const zlib = require("node:zlib");
const puppeteer = require(path.join(__dirname, "../web/node_modules/puppeteer-core"));

const [build, chromium = "/usr/bin/chromium", only] = process.argv.slice(2);
const explorer = path.resolve(build, "share/varnik-spirale/explorer");
const Centre = 999999999500000001n; // the middle of a ring's right-hand side, as varnik-bench's views
const Median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const Quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(q * values.length))];
const Ms = (value) => value.toFixed(1) + " ms";

function PageSize() {
    let bytes = 0;
    let compressed = 0;
    for (const name of fs.readdirSync(explorer)) {
        const content = fs.readFileSync(path.join(explorer, name));
        bytes += content.length;
        compressed += zlib.gzipSync(content, { level: 9 }).length;
    }
    console.log(`page size: ${(bytes / 1024).toFixed(0)} KiB in ${fs.readdirSync(explorer).length} files, `
        + `${(compressed / 1024).toFixed(0)} KiB gzipped`);
}

async function WasmAgainstNative() {
    const context = { atob: (s) => Buffer.from(s, "base64").toString("latin1"), WebAssembly, TextDecoder, TextEncoder,
        Uint8Array, Uint8ClampedArray, BigInt };
    vm.createContext(context);
    for (const name of ["core-wasm.js", "core.js"]) {
        vm.runInContext(fs.readFileSync(path.join(explorer, name), "utf8"), context);
    }
    const module = await vm.runInContext("VarnikCompileCore()", context);
    const core = await vm.runInContext("VarnikCore", context)(module);
    const count = 1000000;
    const primality = [];
    for (let round = 0; round < 5; ++round) {
        const began = process.hrtime.bigint();
        core.CountPrimesAlone(10n ** 18n, count);
        primality.push(Number(process.hrtime.bigint() - began) / count);
    }
    core.ReadView(`zahl=${Centre}&abstand=2`, 3840, 2160);
    const view = [];
    for (let round = 0; round < 5; ++round) {
        const began = process.hrtime.bigint();
        core.DrawPart(0, 0, 3840, 2160);
        view.push(Number(process.hrtime.bigint() - began) / 1e6);
    }
    const json = JSON.parse(execFileSync(path.resolve(build, "bin/varnik-bench"),
        ["--benchmark_filter=^(BM_IsPrime64|BM_ViewPicture/near_1e18)$", "--benchmark_format=json",
            "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"], { encoding: "utf8" }));
    const native = (name) => json.benchmarks.find((b) => b.run_name === name && b.aggregate_name === "median");
    const nativePrime = native("BM_IsPrime64").real_time; // ns
    const nativeView = native("BM_ViewPicture/near_1e18").real_time; // ms
    const wasmPrime = Math.min(...primality);
    const wasmView = Math.min(...view);
    console.log(`primality near 10^18, per number: wasm ${wasmPrime.toFixed(0)} ns, native ${nativePrime.toFixed(0)} ns, `
        + `ratio ${(wasmPrime / nativePrime).toFixed(2)}`);
    console.log(`whole view 3840x2160 near 10^18, one thread: wasm ${Ms(wasmView)}, native ${Ms(nativeView)}, `
        + `ratio ${(wasmView / nativeView).toFixed(2)}`);
}

async function InChromium() {
    const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ["--no-sandbox", ...(process.env.BENCH_CHROMIUM_ARGS || "").split(" ").filter(Boolean)] });
    try {
        const page = await browser.newPage();
        console.log(`Chromium with ${await page.evaluate(() => navigator.hardwareConcurrency)} workers`);
        for (const [width, height] of [[1920, 1080], [3840, 2160]]) {
            await page.setViewport({ width, height, deviceScaleFactor: 1 });
            await page.goto(`file://${explorer}/index.html#zahl=${Centre}&abstand=2&bild`);
            await page.waitForFunction(() => window.varnikExplorer !== undefined);
            await page.evaluate(() => window.varnikExplorer.painter.Idle());
            // Gehe zu: from the click to the last strip on the canvas, at numbers near 10^18.
            const times = [];
            for (let i = 0; i < 7; ++i) {
                times.push(await page.evaluate(async (number) => {
                    const explorer = window.varnikExplorer;
                    document.getElementById("goto-field").value = number;
                    const began = performance.now();
                    document.querySelector("#goto button").click();
                    await explorer.painter.Idle();
                    return performance.now() - began;
                }, String(10n ** 18n - 7777777n * BigInt(i + 1))));
            }
            console.log(`Gehe zu near 10^18 at ${width}x${height}: median ${Ms(Median(times))}, best ${Ms(Math.min(...times))}`);
            if (width !== 1920) {
                continue;
            }
            // Drag steps of 5 and 3 pixels back and forth, as fast as the events come.
            await page.mouse.move(900, 500);
            await page.mouse.down();
            const handler = [];
            const sinceEvent = [];
            for (let i = 0; i < 120; ++i) {
                const sign = i % 2 === 0 ? 1 : -1;
                await page.mouse.move(900 + (sign > 0 ? 5 : 0), 500 + (sign > 0 ? 3 : 0));
                const step = await page.evaluate(() => window.varnikExplorer.lastDrag);
                handler.push(step.handler);
                sinceEvent.push(step.sinceEvent);
            }
            await page.mouse.up();
            console.log(`drag step at 1920x1080 near 10^18: event to changed canvas median ${Ms(Median(sinceEvent))}, `
                + `95% ${Ms(Quantile(sinceEvent, 0.95))}, worst ${Ms(Math.max(...sinceEvent))} `
                + `(the handler alone: median ${Ms(Median(handler))})`);
        }
    } finally {
        await browser.close();
    }
}

// Ω far out: the whole picture against the primes', and drag steps of 5 and 3
// pixels back and forth: the handler on the page's thread, and from the step's
// event to its strips on the canvas (wherever they are drawn).
async function Omega() {
    const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ["--no-sandbox"] });
    const Far = "999999999999999000";
    try {
        const page = await browser.newPage();
        for (const [width, height] of [[1920, 1080], [3840, 2160]]) {
            await page.setViewport({ width, height, deviceScaleFactor: 1 });
            for (const layout of ["quadratisch", "sechseckig"]) {
                const address = (set) => `zahl=${Far}&abstand=2&spirale=${layout}&zahlen=${set}&bild`;
                await page.goto("about:blank");
                await page.goto(`file://${explorer}/index.html#${address("omega")}`);
                await page.waitForFunction(() => window.varnikExplorer !== undefined);
                await page.evaluate(() => window.varnikExplorer.painter.Idle());
                const whole = { omega: [], primzahlen: [] };
                for (let i = 0; i < 3; ++i) {
                    for (const set of ["omega", "primzahlen"]) {
                        whole[set].push(await page.evaluate(async (hash) => {
                            const began = performance.now();
                            location.hash = hash;
                            await new Promise((resolve) => window.addEventListener("hashchange", resolve, { once: true }));
                            await window.varnikExplorer.painter.Idle();
                            return performance.now() - began;
                        }, `#${address(set)}&abstand=${2 + (i % 2)}`));
                    }
                }
                await page.evaluate((hash) => {
                    location.hash = hash;
                    window.addEventListener("pointermove", (event) => { window.benchMove = event.timeStamp; }, true);
                }, `#${address("omega")}`);
                await page.evaluate(() => window.varnikExplorer.painter.Idle());
                await page.mouse.move(900, 500);
                await page.mouse.down();
                const handler = [];
                const drawn = [];
                for (let i = 0; i < 30; ++i) {
                    const forth = i % 2 === 0;
                    await page.mouse.move(900 + (forth ? 5 : 0), 500 + (forth ? 3 : 0));
                    const [work, canvas] = await page.evaluate(async () => {
                        await window.varnikExplorer.painter.Idle();
                        return [window.varnikExplorer.lastDrag.handler, performance.now() - window.benchMove];
                    });
                    handler.push(work);
                    drawn.push(canvas);
                }
                await page.mouse.up();
                console.log(`Ω ${layout} near 10^18 at ${width}x${height}: whole picture ${Ms(Median(whole.omega))} `
                    + `(primes ${Ms(Median(whole.primzahlen))}); drag step: the page's thread median ${Ms(Median(handler))}, `
                    + `95% ${Ms(Quantile(handler, 0.95))}, worst ${Ms(Math.max(...handler))}; event to the canvas median `
                    + `${Ms(Median(drawn))}, 95% ${Ms(Quantile(drawn, 0.95))}, worst ${Ms(Math.max(...drawn))}`);
            }
        }
    } finally {
        await browser.close();
    }
    // The native renderer, the same views (one run each; wall time).
    for (const [layout, name] of [["square", "quadratisch"], ["hex", "sechseckig"]]) {
        for (const numbers of ["omega", "primes"]) {
            const began = process.hrtime.bigint();
            execFileSync(path.resolve(build, "bin/varnik-render"), ["--layout", layout, "--numbers", numbers,
                "--center", Far, "--spacing", "2", "--size", "1920x1080", "--output", "/tmp/varnik-omega-bench.png",
                "--quiet"]);
            console.log(`varnik-render ${name} ${numbers} near 10^18, 1920x1080: `
                + `${Ms(Number(process.hrtime.bigint() - began) / 1e6)}`);
        }
    }
}

(async () => {
    if (only !== "omega") {
        PageSize();
        await WasmAgainstNative();
        await InChromium();
    }
    await Omega();
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
