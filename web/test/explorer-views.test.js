// The explorer page on every layout and number set, in Debian's Chromium through
// puppeteer-core: a table of views each equal pixel for pixel to varnik-render's
// picture with the same options, its text form read back to the same view, and
// the address the page writes opened again to the same picture; the
// Archimedean spiral across spacings and lengths; drags near 10^18 whose
// addresses reload; the hexagonal lattice near 10^18 against positions worked
// out here; refusals that leave the core's memory as it was; the typing and the
// line menu; a phone's screen with real touch events.
// Then Firefox ESR from file://: one view of the table, pixel for pixel.
// Usage: node explorer-views.test.js VARNIK_RENDER EXPLORER_DIR WORK_DIR [CHROMIUM [FIREFOX]]
// (VARNIK_ONLY=WORD in the environment runs only the steps whose name holds WORD.)
"use strict";
const assert = require("node:assert");
const path = require("node:path");
const puppeteer = require("puppeteer-core");
const { Rendered, Canvas, AssertSamePicture, Open, Pause, WatchedTab, StartChromium } =
    require("./explorerpage.js");

const [renderer, explorer, work, chromium = "/usr/bin/chromium", firefox = "/usr/bin/firefox-esr"] = process.argv.slice(2);
const Width = 641;
const Height = 479;
const page = "file://" + path.join(explorer, "index.html");

// The address's names and the renderer's for the layouts, sets and directions.
const Layouts = { square: "quadratisch", archimedean: "archimedisch", sacks: "sacks", hex: "sechseckig", vogel: "vogel" };
const Sets = { primes: "primzahlen", twins: "zwillinge", random: "zufall", omega: "omega" };
const Directions = { horizontal: "waagerecht", vertical: "senkrecht", rising: "steigend", falling: "fallend" };

// A view as the renderer's options, and the same view as the page's address.
function Args(view) {
    const args = ["--layout", view.layout ?? "square", "--numbers", view.numbers ?? "primes",
        "--spacing", String(view.spacing ?? 2)];
    for (const [option, value] of [["--length", view.length], ["--start", view.start], ["--center", view.center],
        ["--mark", view.mark], ["--mark-line", view.line]]) {
        if (value !== undefined) {
            args.push(option, String(value));
        }
    }
    return args;
}
function Hash(view) {
    const [set, seed] = (view.numbers ?? "primes").split(":");
    const parts = [];
    if (view.center !== undefined) {
        parts.push(`zahl=${view.center}`);
    }
    parts.push(`abstand=${view.spacing ?? 2}`);
    if (view.start !== undefined) {
        parts.push(`start=${view.start}`);
    }
    if (view.length !== undefined) {
        parts.push(`laenge=${view.length}`);
    }
    parts.push(`spirale=${Layouts[view.layout ?? "square"]}`, `zahlen=${Sets[set]}${seed ? ":" + seed : ""}`);
    if (view.mark !== undefined) {
        parts.push("polynom=" + encodeURIComponent(view.mark));
    }
    if (view.line !== undefined) {
        const [through, direction] = view.line.split(",");
        parts.push(`linie=${through},${Directions[direction]}`);
    }
    return "#" + parts.join("&");
}

// Each layout with a number set, with and without Länge, a start, a marking.
const views = [
    { name: "SquareTwinsBoundedVerticalLine", spacing: 3, numbers: "twins", length: 800, center: 1000, line: "1000,vertical" },
    { name: "SquareRandomFarOutFromAStart", spacing: 4, numbers: "random:12345", start: 1000, center: 123456789012, mark: "k^2+1" },
    { name: "ArchimedeanRisingLine", layout: "archimedean", spacing: 4, length: 1200, line: "5,rising" },
    { name: "ArchimedeanOmegaFromAStart", layout: "archimedean", numbers: "omega", spacing: 6, length: 600, start: 100, center: 150 },
    { name: "SacksTwinsEuler", layout: "sacks", numbers: "twins", spacing: 5, length: 1500, center: 400, mark: "k^2+k+41" },
    { name: "SacksFromSeventeen", layout: "sacks", spacing: 3, length: 2500, start: 17 },
    { name: "HexOmegaWithoutEndRisingLine", layout: "hex", numbers: "omega", spacing: 4, center: 1000000, line: "1000000,rising" },
    { name: "HexBoundedFromFive", layout: "hex", spacing: 3, length: 700, start: 5, center: 300, line: "301,horizontal" },
    { name: "VogelRandom", layout: "vogel", numbers: "random:7", spacing: 4, length: 2000, center: 500 },
    { name: "VogelOmegaEuler", layout: "vogel", numbers: "omega", spacing: 2, length: 900, mark: "k^2+k+41" },
];

// The text form of the page's view (its address) read back: the same view, nothing refused.
async function AssertReadsBack(tab, name) {
    const { before, refused, after } = await tab.evaluate(() => {
        const core = window.varnikExplorer.core;
        const Key = (view) => JSON.stringify(view, (_, v) => (typeof v === "bigint" ? v.toString() : v));
        const Exact = () => ({ ...core.View(), fields: core.WriteView() }); // all the core tells of its view
        const exact = Exact();
        const refused = core.ReadView(core.WriteView(), exact.Width, exact.Height);
        return { before: Key(exact), refused, after: Key(Exact()) };
    });
    assert.deepStrictEqual(refused, [], `${name}: parts of the text form refused`);
    assert.strictEqual(after, before, `${name}: the text form read back`);
}

// The address the page wrote, opened in a fresh page: the same picture, and the
// same address written again; without an offset (versatz), the renderer's
// picture centred on the number it names, where the renderer goes (to 10^18).
async function AssertAddressReloads(tab, view, name) {
    await Pause(400); // the page writes the address 200 ms after a change
    const written = await tab.evaluate(() => location.hash);
    const shown = await Canvas(tab);
    await Open(tab, page + written);
    AssertSamePicture(await Canvas(tab), shown.data, Width, Height, work, name + "-reloaded");
    const zahl = /zahl=([0-9]+)/.exec(written)[1];
    if (!written.includes("versatz=") && BigInt(zahl) <= 10n ** 18n) { // the renderer centres up to 10^18
        AssertSamePicture(shown, Rendered(renderer, work, name + "-centred", Args({ ...view, center: zahl }),
            Width, Height), Width, Height, work, name + "-centred");
    }
    await Pause(400);
    assert.strictEqual(await tab.evaluate(() => location.hash), written, `${name}: the address after reloading`);
    return written;
}

async function Views(tab) {
    for (const view of views) {
        await Open(tab, page + Hash(view));
        assert.strictEqual(await tab.$eval("#notice", (e) => e.hidden), true, `${view.name}: a part not understood`);
        AssertSamePicture(await Canvas(tab), Rendered(renderer, work, view.name, Args(view), Width, Height),
            Width, Height, work, view.name);
        await AssertReadsBack(tab, view.name);
        await AssertAddressReloads(tab, view, view.name);
        // Ω's legend with its colours, and no legend where every disc is blue.
        const legend = await tab.$eval("#legend", (e) => (e.hidden ? "" : e.textContent));
        assert.strictEqual(legend.includes("2 Primfaktoren"), view.numbers === "omega", `${view.name}: the legend`);
    }
}

// The Archimedean spiral of the primes across the window's range of spacings and lengths.
async function Archimedean(tab) {
    for (const [spacing, length] of [[2, 100], [2, 2500], [7, 1000], [13, 360], [20, 2500]]) {
        const view = { layout: "archimedean", spacing, length };
        const name = `Archimedean-${spacing}-${length}`;
        await Open(tab, page + Hash(view));
        AssertSamePicture(await Canvas(tab), Rendered(renderer, work, name, Args(view), Width, Height),
            Width, Height, work, name);
    }
}

// Drags near 10^18 on both lattices, each place's address reloading to the
// same picture (a number past 10^18 included, where the ring goes on).
async function FarDrags(tab) {
    for (const view of [{ name: "FarSquare", center: "999999999999999999", spacing: 2 },
        { name: "FarHex", layout: "hex", center: "999999999999999989", spacing: 3 }]) {
        // The last is a flick: each step uncovers more than a strip, which the workers draw.
        for (const [index, [dx, dy]] of [[7, 0], [-31, 17], [150, -120], [-400, 260]].entries()) {
            await Open(tab, page + Hash(view));
            const before = await tab.evaluate(() => String(window.varnikExplorer.core.View().CenterX));
            await Canvas(tab);
            await tab.mouse.move(480, 330); // beside the panel
            await tab.mouse.down();
            await tab.mouse.move(480 + dx, 330 + dy, { steps: 3 });
            await tab.mouse.up();
            assert.strictEqual(await tab.evaluate(() => String(window.varnikExplorer.core.View().CenterX)),
                String(BigInt(before) - BigInt(dx)), "the picture followed the pointer");
            const written = await AssertAddressReloads(tab, view, `${view.name}-${index}`);
            assert.match(written, /^#zahl=[0-9]+(&versatz=-?[0-9]+,-?[0-9]+)?&start=1&abstand=[0-9]+/);
            assert.strictEqual(await tab.$eval("#notice", (e) => e.hidden), true, "a part not understood");
        }
    }
}

// The hexagonal lattice near 10^18: the numbers at lattice points around the
// centre, from the ring's walk worked out here, and their pixels.
function HexNumberAt(q, r) {
    const k = [q < 0n ? -q : q, r < 0n ? -r : r, q + r < 0n ? -(q + r) : q + r].reduce((a, b) => (a > b ? a : b));
    if (k === 0n) {
        return 1n;
    }
    // Ring k starts one step up from its corner (k, -k) and walks counterclockwise back to it.
    let j;
    if (q === k && r > -k) {
        j = k + r;
    } else if (q + r === k && r > 0n) {
        j = k + r;
    } else if (r === k && q < 0n) {
        j = 2n * k - q;
    } else if (q === -k && r >= 0n) {
        j = 4n * k - r;
    } else if (q + r === -k && r < 0n) {
        j = 4n * k - r;
    } else {
        j = 5n * k + q;
    }
    return 3n * k * (k - 1n) + 1n + j;
}
function RoundedSqrt3Times(m) { // the nearest integer to sqrt(3) m, m >= 0
    const square = 3n * m * m;
    let n = BigInt(Math.floor(Math.sqrt(Number(square))));
    while (n * n > square) {
        --n;
    }
    while ((n + 1n) * (n + 1n) <= square) {
        ++n;
    }
    return square - n * n > n ? n + 1n : n;
}

async function HexNearTenToTheEighteen(tab) {
    const A = 3n;
    const [q0, r0] = [-200000000n, 577350000n];
    const centre = HexNumberAt(q0, r0);
    assert.ok(centre < 10n ** 18n && centre > 9n * 10n ** 17n);
    await Open(tab, page + `#zahl=${centre}&abstand=${A}&spirale=sechseckig`);
    const view = { name: "HexNearTenToTheEighteen", layout: "hex", spacing: 3, center: centre };
    AssertSamePicture(await Canvas(tab), Rendered(renderer, work, view.name, Args(view), Width, Height),
        Width, Height, work, view.name);
    for (const [dq, dr] of [[0n, 0n], [1n, 0n], [-3n, 2n], [5n, -4n], [-20n, 11n]]) {
        const x = BigInt(Width >> 1) + A * (2n * dq + dr);
        const y = BigInt(Height >> 1) - (RoundedSqrt3Times(A * (r0 + dr)) - RoundedSqrt3Times(A * r0));
        const found = await tab.evaluate((x, y) => {
            const at = window.varnikExplorer.core.NumberAt(x, y);
            return [String(at.number), at.placeX, at.placeY];
        }, Number(x), Number(y));
        assert.deepStrictEqual(found, [String(HexNumberAt(q0 + dq, r0 + dr)), Number(x), Number(y)],
            `the lattice point (${q0 + dq}, ${r0 + dr})`);
    }
}

// 20,000 refusals of every kind on a core of its own: its memory does not grow.
async function RefusalsFreeTheirMemory(tab) {
    await Open(tab, page);
    const [before, after] = await tab.evaluate(async () => {
        const core = await VarnikCore(window.varnikExplorer.module);
        const Refuse = () => {
            core.ReadView("zahl=abc&spirale=x&zahlen=y&polynom=k^3&linie=5,senkrecht,sechseckig&laenge=z", 641, 479);
            for (const act of [() => core.ReadNumber("12a4"), () => core.MarkPolynomial("k^2+"),
                () => core.CentreOn(2n * 10n ** 18n), () => core.ZoomAt(1, 1, 99), () => core.MarkLine(0n, 1),
                () => core.StartAt(0n), () => core.SetLength(0)]) {
                try {
                    act();
                } catch (error) {
                    if (error.name !== "Refusal") {
                        throw error;
                    }
                }
            }
        };
        core.ReadView("spirale=archimedisch", 641, 479); // a layout without a lattice: Länge 0 is refused
        for (let i = 0; i < 1000; ++i) {
            Refuse();
        }
        const before = core.MemoryBytes();
        for (let i = 0; i < 20000; ++i) {
            Refuse();
        }
        return [before, core.MemoryBytes()];
    });
    assert.strictEqual(after, before, "the core's memory grew over 20,000 refusals");
}

// A part of an address not understood: one German line, the rest of the view kept.
async function NotUnderstood(tab) {
    await Open(tab, page + "#zahl=41&abstand=4&spirale=achteckig&zahlen=omega");
    assert.strictEqual(await tab.$eval("#notice", (e) => (e.hidden ? null : e.textContent)),
        "Nicht verstanden: „spirale=achteckig“: keine Spirale dieses Namens");
    const view = await tab.evaluate(() => [window.varnikExplorer.core.View().Abstand, window.varnikExplorer.core.View().set]);
    assert.deepStrictEqual(view, [4, 3]);
}

// Gehe zu's typing, the focus after Enter and Esc, the polynomial field after a
// line is marked or the marking cleared, and no line beyond the view's last number.
async function Typing(tab) {
    await Open(tab, page + "#zahl=50&abstand=2");
    const Submit = async (text) => {
        await tab.$eval("#goto-field", (field, text) => { field.value = text; }, text);
        await tab.focus("#goto-field");
        await tab.keyboard.press("Enter");
        return tab.$eval("#goto .refusal", (e) => (e.hidden ? null : e.textContent));
    };
    for (const text of ["4.2", ".42", "1.0000"]) {
        assert.match(await Submit(text), /^Eine Zifferngruppe hat drei Ziffern/, text);
    }
    assert.strictEqual(await Submit("1\u00a0000"), null, "a no-break space between digit groups");
    assert.strictEqual(await tab.evaluate(() => document.activeElement.id), "picture", "the focus after Enter");
    await tab.keyboard.press("ArrowRight"); // the picture's key, not the field's
    assert.strictEqual(await tab.$eval("#goto-field", (e) => e.value), "1\u00a0000");
    await tab.focus("#start-field");
    await tab.keyboard.press("Escape");
    assert.strictEqual(await tab.evaluate(() => document.activeElement.id), "picture", "the focus after Esc");

    // The address holds the polynomial as the core writes it short, not as typed.
    await tab.type("#polynomial-field", "  k²   +  k  +  41 ");
    await tab.keyboard.press("Enter");
    await Pause(400);
    assert.match(await tab.evaluate(() => location.hash), /&polynom=k%5E2%2Bk%2B41$/);
    await tab.click("#picture", { button: "right" });
    const [first] = await tab.$$("#menu button.indent");
    await first.click();
    assert.strictEqual(await tab.$eval("#polynomial-field", (e) => e.value), "", "after a line was marked");
    await tab.type("#polynomial-field", "k^2+1");
    await tab.keyboard.press("Enter");
    await tab.click("#unmark");
    assert.strictEqual(await tab.$eval("#polynomial-field", (e) => e.value), "", "after the marking was cleared");

    // Beyond 10^18 the menu offers no line: the number there is past what Gehe zu reaches.
    await Open(tab, page + "#zahl=1000000000000000000&abstand=2");
    const beyond = await tab.evaluate(() => {
        for (let x = 0; x < innerWidth; x += 3) {
            for (let y = 0; y < innerHeight; y += 3) {
                if (window.varnikExplorer.core.NumberAt(x, y).number > 10n ** 18n) {
                    return { x, y };
                }
            }
        }
        return null;
    });
    await tab.mouse.click(beyond.x, beyond.y, { button: "right" });
    assert.strictEqual(await tab.$eval("#menu", (e) => !e.hidden && e.querySelector("p") === null), true);
}

// The menus: Spirale ▸ sechseckig, then Zahlen ▸ Zufall with a seed typed.
async function Menus(tab) {
    await Open(tab, page + "#zahl=1&abstand=3");
    await tab.click("#layouts");
    await tab.click("#menu [data-menu=layouts] + .entries button[data-index='3']");
    await tab.click("#sets");
    await tab.click("#menu [data-menu=sets] + .entries button[data-index='2']");
    await tab.$eval("#seed-field", (field) => { field.value = "4.711"; });
    await tab.click("#seed button");
    await Pause(400);
    const hash = await tab.evaluate(() => location.hash);
    assert.strictEqual(hash, "#zahl=1&start=1&abstand=3&spirale=sechseckig&zahlen=zufall:4711");
    AssertSamePicture(await Canvas(tab), Rendered(renderer, work, "menus",
        ["--layout", "hex", "--numbers", "random:4711", "--spacing", "3", "--center", "1"], Width, Height),
        Width, Height, work, "Menus");
    // The hexagonal lattice's lines: three directions, no vertical one.
    await tab.mouse.click(480, 330, { button: "right" });
    const directions = await tab.$$eval("#menu button.indent:not(.submenu)", (items) =>
        items.filter((item) => !item.closest(".entries")).map((item) => item.textContent));
    assert.deepStrictEqual(directions, ["waagerecht", "steigend ↗", "fallend ↘"]);
    const through = await tab.evaluate(() => String(window.varnikExplorer.core.NumberAt(480, 330).number));
    const [, rising] = await tab.$$("#menu > button.indent");
    await rising.click();
    await Pause(400);
    assert.match(await tab.evaluate(() => location.hash), new RegExp(`&linie=${through},steigend$`));
    await tab.click("#unmark");
    // Länge bounds the lattice.
    await tab.$eval("#length-field", (field) => { field.value = "500"; });
    await tab.click("#length button");
    await Pause(400);
    assert.match(await tab.evaluate(() => location.hash), /&laenge=500&/);
    // Spirale ▸ Sacks keeps Länge; Startzahl there, and Gehe zu beyond its reach refused.
    await tab.click("#layouts");
    await tab.click("#menu [data-menu=layouts] + .entries button[data-index='2']");
    await tab.type("#start-field", "41");
    await tab.click("#start button");
    await tab.type("#goto-field", "10.000.000");
    await tab.click("#goto button");
    assert.match(await tab.$eval("#goto .refusal", (e) => e.textContent), /^Die Spirale reicht nur bis [0-9.]+\.$/);
    await Pause(400);
    assert.match(await tab.evaluate(() => location.hash),
        /^#zahl=41(&versatz=-?[0-9]+,-?[0-9]+)?&start=41&abstand=3&laenge=500&spirale=sacks&zahlen=zufall:4711$/);
    AssertSamePicture(await Canvas(tab), Rendered(renderer, work, "menus-sacks", ["--layout", "sacks", "--numbers",
        "random:4711", "--spacing", "3", "--length", "500", "--start", "41"], Width, Height),
        Width, Height, work, "MenusSacks");
}

// One view of the table in Firefox from file://.
async function InFirefox() {
    const browser = await puppeteer.launch({ browser: "firefox", executablePath: firefox, headless: true });
    try {
        const tab = await browser.newPage();
        const errors = [];
        tab.on("pageerror", (error) => errors.push(error.message));
        await tab.setViewport({ width: Width, height: Height, deviceScaleFactor: 1 });
        const view = views.find((v) => v.name === "HexOmegaWithoutEndRisingLine");
        await tab.goto(page + Hash(view), { waitUntil: "load" });
        await tab.waitForFunction(() => window.varnikExplorer !== undefined, { timeout: 20000 });
        AssertSamePicture(await Canvas(tab), Rendered(renderer, work, view.name, Args(view), Width, Height),
            Width, Height, work, "Firefox" + view.name);
        assert.deepStrictEqual(errors, []);
    } finally {
        await browser.close();
    }
}

// A phone: 390 x 844 CSS pixels at 3 device pixels each, touch only.
async function Phone(browser) {
    const tab = await browser.newPage();
    try {
        await tab.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
        await Open(tab, page + "#zahl=1000000000039&abstand=20");
        // Abstand counts CSS pixels, and the picture is drawn at the device's: the
        // renderer's picture at three times the size and the spacing.
        assert.deepStrictEqual(await tab.$eval("#picture", (c) => [c.width, c.height]), [3 * 390, 3 * 844]);
        AssertSamePicture(await Canvas(tab), Rendered(renderer, work, "phone", ["--center", "1000000000039",
            "--spacing", "60"], 3 * 390, 3 * 844), 3 * 390, 3 * 844, work, "PhoneAtDevicePixels");
        // The panel starts folded away on the narrow screen; ☰ unfolds and folds it.
        const PanelHeight = () => tab.$eval("#panel", (p) => p.getBoundingClientRect().height);
        assert.ok(await PanelHeight() < 60);
        await tab.tap("#fold");
        assert.ok(await PanelHeight() > 300);
        await tab.tap("#fold");
        assert.ok(await PanelHeight() < 60);
        await tab.tap("#fold");
        const session = await tab.createCDPSession();
        const Touch = (type, points) => session.send("Input.dispatchTouchEvent", { type,
            touchPoints: points.map(([x, y, id = 0]) => ({ x, y, id })) });
        const Readout = () => tab.$eval("#readout", (e) => (e.hidden ? null : e.textContent));
        // A tap: the read-out names the number there.
        await Touch("touchStart", [[200, 500]]);
        await Touch("touchEnd", [[200, 500]]);
        const expected = await tab.evaluate(() => window.varnikExplorer.core.Describe(200, 500));
        assert.ok(expected !== "");
        assert.strictEqual(await Readout(), expected);
        // A long press opens the line menu.
        await Touch("touchStart", [[195, 422]]);
        await Pause(800);
        await Touch("touchEnd", [[195, 422]]);
        await Pause(100);
        assert.match(await tab.$eval("#menu", (e) => (e.hidden ? "" : e.textContent)), /^Linie durch [0-9.]+ markieren/);
        await tab.evaluate(() => window.varnikExplorer.HideMenu());
        // Lower down the menu is moved up to fit the screen and lies under the
        // finger: lifting the finger takes no entry.
        const address = await tab.evaluate(() => location.hash);
        await Touch("touchStart", [[195, 600]]);
        await Pause(800);
        await Touch("touchEnd", [[195, 600]]);
        await Pause(100);
        assert.strictEqual(await tab.$eval("#menu", (e) => e.hidden), false, "the menu stays open");
        assert.strictEqual(await tab.evaluate(() => location.hash), address, "nothing was chosen");
        await tab.evaluate(() => window.varnikExplorer.HideMenu());
        // A pinch, then the finger left moves the picture.
        await Touch("touchStart", [[150, 400, 0], [250, 400, 1]]);
        await Touch("touchMove", [[130, 400, 0], [270, 400, 1]]);
        await Touch("touchMove", [[110, 400, 0], [290, 400, 1]]);
        const Centre = () => tab.evaluate(() => String(window.varnikExplorer.core.View().CenterX));
        await Touch("touchEnd", [[290, 400, 1]]); // the second finger lifted
        const before = BigInt(await Centre());
        await Touch("touchMove", [[140, 400]]);
        await Touch("touchMove", [[150, 400]]);
        await Touch("touchEnd", [[150, 400]]);
        assert.strictEqual(BigInt(await Centre()), before - 40n, "the finger left after a pinch");
        // 300 x 200: the panel scrolls, so that its last button can be reached.
        await tab.setViewport({ width: 300, height: 200, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
        await tab.$eval("#save", (button) => button.scrollIntoView({ block: "nearest" }));
        const reachable = await tab.$eval("#save", (button) => {
            const box = button.getBoundingClientRect();
            return box.bottom <= innerHeight && document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2) === button;
        });
        assert.ok(reachable, "Bild speichern at 300 x 200");
    } finally {
        await tab.close();
    }
}

async function Main() {
    const browser = await StartChromium(puppeteer, chromium, work);
    const problems = [];
    try {
        const tab = await WatchedTab(browser, problems, Width, Height);
        const steps = [["views", () => Views(tab)], ["Archimedean", () => Archimedean(tab)],
            ["drags near 10^18", () => FarDrags(tab)], ["hexagonal near 10^18", () => HexNearTenToTheEighteen(tab)],
            ["refusals", () => RefusalsFreeTheirMemory(tab)], ["not understood", () => NotUnderstood(tab)],
            ["typing", () => Typing(tab)], ["menus", () => Menus(tab)], ["phone", () => Phone(browser)],
            ["Firefox", () => InFirefox()]];
        const only = process.env.VARNIK_ONLY;
        for (const [name, step] of steps) {
            if (only && !name.includes(only)) {
                continue;
            }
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
