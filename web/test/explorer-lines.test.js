// "Reichste Linien…" on the explorer page, in Debian's Chromium through
// puppeteer-core: the table's first rows equal varnik-render --rank-lines for
// the same view (from Startzahl 41, near 10^18, the hexagonal lattice); from 41
// Euler's two halves lead; the headers sort as the renderer's --sort does; a
// click on the first row marks the rising line through 41, whose address and
// picture equal the renderer's; no entry without a lattice; refused rankings
// leave the core's memory as it was; a phone's narrow screen, by touch.
// Usage: node explorer-lines.test.js VARNIK_RENDER EXPLORER_DIR WORK_DIR [CHROMIUM]
"use strict";
const assert = require("node:assert");
const { execFileSync } = require("node:child_process");
const path = require("node:path");
const puppeteer = require("puppeteer-core");
const { Rendered, Canvas, AssertSamePicture, Open, Pause, WatchedTab, StartChromium } = require("./explorerpage.js");

const [renderer, explorer, work, chromium = "/usr/bin/chromium"] = process.argv.slice(2);
const Width = 641;
const Height = 479;
const page = "file://" + path.join(explorer, "index.html");

// The renderer's table: { polynomial, line, primes, values, expected, ratio, C } per row,
// its columns two spaces apart or more.
function RankedByRenderer(args, count, sort) {
    const table = execFileSync(renderer, [...args, "--size", `${Width}x${Height}`, "--rank-lines", String(count),
        "--sort", sort], { encoding: "utf8" });
    const [header, ...rows] = table.trim().split("\n").map((line) => line.trim().split(/ {2,}/));
    return rows.map((row) => Object.fromEntries(header.map((name, i) => [name, row[i]])));
}

// The panel's rows as shown, with the decimal comma turned back to a point.
const Shown = (tab) => tab.$$eval("#ranking tbody tr", (rows) => rows.map((row) => {
    const [polynomial, from, line, primes, values, expected, ratio, C] = [...row.cells].map((cell) => cell.textContent);
    return { polynomial, from, line, primes, values, expected, ratio, C };
}));
const Point = (text) => text.replace(",", ".");

// Opens the panel by the picture's menu and waits for its rows; "rechnet …" until then.
async function RankByMenu(tab) {
    await tab.mouse.click(480, 330, { button: "right" });
    const [item] = await tab.$$("xpath/.//div[@id='menu']/button[text()='Reichste Linien\u2026']");
    assert.ok(item, "Reichste Linien… in the picture's menu");
    const status = await item.evaluate((button) => {
        button.click();
        return document.getElementById("ranking-status").textContent;
    });
    assert.strictEqual(status, "rechnet \u2026");
    await tab.waitForFunction(() => document.querySelectorAll("#ranking tbody tr").length > 0, { timeout: 20000 });
}

// The first rows by primes, and the first keys by each of the other orders, as the renderer lists them.
const views = [
    { name: "FromFortyOne", hash: "#zahl=41&start=41&abstand=2", args: ["--spacing", "2", "--start", "41"] },
    { name: "NearTenToTheEighteen", hash: "#zahl=999999999999999989&abstand=2",
        args: ["--spacing", "2", "--center", "999999999999999989"] },
    { name: "Hexagonal", hash: "#zahl=1000000&abstand=3&spirale=sechseckig",
        args: ["--layout", "hex", "--spacing", "3", "--center", "1000000"] },
];

async function AsTheRendererRanks(tab) {
    for (const view of views) {
        await Open(tab, page + view.hash);
        await RankByMenu(tab);
        const args = view.args;
        const shown = await Shown(tab);
        const count = 6;
        if (view.name === "FromFortyOne") {
            assert.deepStrictEqual(shown.slice(0, 2).map((row) => row.polynomial), ["4k² - 2k + 41", "4k² + 2k + 41"],
                "Euler's halves lead");
        }
        for (const [i, row] of RankedByRenderer(args, count, "primes").entries()) {
            const line = shown[i];
            assert.deepStrictEqual([line.polynomial, line.from, line.primes, line.values, Point(line.expected),
                Point(line.ratio), Point(line.C)], [row.polynomial, row.from, row.primes, row.values, row.expected,
                row.ratio, row.C], `${view.name}: row ${i + 1} by primes`);
        }
        // By ratio and by C: the same keys in the same order (rows of equal keys may change places).
        for (const [header, sort, column] of [["ratio", "ratio", "ratio"], ["C", "constant", "C"]]) {
            await tab.click(`#ranking th button[data-key=${header}]`);
            const keys = (await Shown(tab)).slice(0, count).map((row) => Point(row[column]));
            assert.deepStrictEqual(keys, RankedByRenderer(args, count, sort).map((row) => row[column]),
                `${view.name}: the first rows by ${sort}`);
        }
        // A second click on a header turns the order round.
        await tab.click("#ranking th button[data-key=C]");
        const C = (await Shown(tab)).map((row) => Number(Point(row.C)));
        assert.ok(C.every((value, i) => i === 0 || C[i - 1] <= value), `${view.name}: C rising after a second click`);
    }
}

// From 41, the first row marks the rising line through 41: the address names it
// and the picture is the renderer's with that line marked.
async function RowMarksItsLine(tab) {
    await Open(tab, page + "#zahl=41&start=41&abstand=2");
    await RankByMenu(tab);
    await tab.click("#ranking tbody td"); // the first row's polynomial, in sight on any screen
    await Pause(400);
    assert.match(await tab.evaluate(() => location.hash), /&linie=41,steigend$/);
    assert.strictEqual(await tab.$eval("#ranking", (e) => e.hidden), false, "the panel stays open");
    AssertSamePicture(await Canvas(tab), Rendered(renderer, work, "rising-41",
        ["--start", "41", "--spacing", "2", "--mark-line", "41,rising"], Width, Height), Width, Height, work, "Rising41");
    // The table grows as it is scrolled down, to every row.
    const Grown = async () => {
        await tab.$eval("#ranking .scroll", (scroll) => scroll.scrollTo(0, scroll.scrollHeight));
        await Pause(100);
        return tab.$$eval("#ranking tbody tr", (rows) => rows.length);
    };
    const total = await tab.evaluate(() => window.varnikExplorer.ranking.rows.length);
    assert.ok(total > 200, "a table longer than two parts");
    assert.deepStrictEqual([await Grown(), await Grown()], [200, 300], "rows after scrolling down");
    // A new Startzahl: the rows name other numbers, the panel closes.
    await tab.type("#start-field", "1");
    await tab.keyboard.press("Enter");
    assert.strictEqual(await tab.$eval("#ranking", (e) => e.hidden), true, "the panel after a new Startzahl");
}

// A spiral without a lattice offers no ranking; the core refuses one there, and
// 2,000 refusals leave its memory as it was.
async function WithoutALattice(tab) {
    await Open(tab, page + "#abstand=2&laenge=500&spirale=archimedisch");
    await tab.mouse.click(480, 330, { button: "right" });
    const items = await tab.$$eval("#menu > button", (buttons) => buttons.map((b) => b.textContent));
    assert.ok(!items.includes("Reichste Linien\u2026"), "no ranking in the menu");
    assert.strictEqual(await tab.$eval("#rank", (e) => e.hidden), true, "no ranking in the panel");
    const [before, after, refusal] = await tab.evaluate(async () => {
        const core = await VarnikCore(window.varnikExplorer.module);
        core.ReadView("abstand=2&laenge=500&spirale=archimedisch", 641, 479);
        const Refuse = () => {
            try {
                core.RankLines();
                return null;
            } catch (error) {
                return `${error.name}: ${error.message}`;
            }
        };
        for (let i = 0; i < 100; ++i) {
            Refuse();
        }
        const before = core.MemoryBytes();
        for (let i = 0; i < 2000; ++i) {
            Refuse();
        }
        return [before, core.MemoryBytes(), Refuse()];
    });
    assert.match(refusal, /^Refusal: Linien gibt es nur auf einem Gitter/);
    assert.strictEqual(after, before, "the core's memory grew over 2,000 refused rankings");
}

// A phone: the panel by a long press's menu fits the narrow screen, its table
// scrolls sideways, and a tap on a row marks its line.
async function Phone(browser) {
    const tab = await browser.newPage();
    try {
        await tab.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
        await Open(tab, page + "#zahl=41&start=41&abstand=4");
        const session = await tab.createCDPSession();
        const Touch = (type, x, y) => session.send("Input.dispatchTouchEvent", { type, touchPoints: [{ x, y }] });
        await Touch("touchStart", 195, 300); // high up: the menu opens below the finger
        await Pause(800);
        await Touch("touchEnd", 195, 300);
        await Pause(100);
        const [item] = await tab.$$("xpath/.//div[@id='menu']/button[text()='Reichste Linien\u2026']");
        await item.tap();
        await tab.waitForFunction(() => document.querySelectorAll("#ranking tbody tr").length > 0, { timeout: 20000 });
        const fit = await tab.$eval("#ranking", (panel) => {
            const box = panel.getBoundingClientRect();
            const scroll = panel.querySelector(".scroll");
            return { inside: box.left >= 0 && box.right <= innerWidth && box.bottom <= innerHeight,
                sideways: scroll.scrollWidth > scroll.clientWidth };
        });
        assert.deepStrictEqual(fit, { inside: true, sideways: true }, "the panel on a phone");
        const [number, word] = (await tab.$eval("#ranking tbody td:nth-child(3)", (e) => e.textContent)).split(" ");
        await tab.tap("#ranking tbody td");
        await Pause(400);
        assert.ok((await tab.evaluate(() => location.hash)).endsWith(`&linie=${number.replaceAll(".", "")},${word}`),
            "a tap on the first row");
    } finally {
        await tab.close();
    }
}

async function Main() {
    const browser = await StartChromium(puppeteer, chromium, work);
    const problems = [];
    try {
        const tab = await WatchedTab(browser, problems, Width, Height);
        for (const [name, step] of [["as the renderer ranks", () => AsTheRendererRanks(tab)],
            ["a row marks its line", () => RowMarksItsLine(tab)], ["without a lattice", () => WithoutALattice(tab)],
            ["phone", () => Phone(browser)]]) {
            await step();
            console.log(`ok: ${name}`);
        }
        assert.deepStrictEqual(problems, []);
    } finally {
        await browser.close();
    }
}

Main().catch((error) => {
    console.error(error);
    process.exit(1);
});
