// The explorer page at its limits, in Debian's Chromium through puppeteer-core:
// the fields take what the address takes and refuse in German (a table of
// typings), refusals that spoke of an earlier view go, address parts changed or
// left out are named, the menus stay within the window, a curved layout and back
// keeps the lattice without end, a zoom step refused says why, and on a phone
// (390 x 844, touch) the marking's lines, the legend, the ranking's panel, the
// long press's menu and the read-out after it.
// Usage: node explorer-limits.test.js VARNIK_RENDER EXPLORER_DIR WORK_DIR [CHROMIUM]
"use strict";
const assert = require("node:assert");
const path = require("node:path");
const puppeteer = require("puppeteer-core");
const { Open, Pause, WatchedTab, StartChromium } = require("./explorerpage.js");

const [, explorer, work, chromium = "/usr/bin/chromium"] = process.argv.slice(2);
const Width = 641;
const Height = 479;
const page = "file://" + path.join(explorer, "index.html");

const Address = async (tab) => {
    await Pause(400); // the page writes the address 200 ms after a change
    return tab.evaluate(() => location.hash);
};
const Notice = (tab) => tab.$eval("#notice", (e) => (e.hidden ? null : e.textContent));

// Types text into a field of the panel and submits it: the refusal under it, or null.
async function Submit(tab, form, text) {
    await tab.$eval(`#${form} input`, (field, text) => { field.value = text; }, text);
    await tab.click(`#${form} button`);
    return tab.$eval(`#${form} .refusal`, (e) => (e.hidden ? null : e.textContent));
}

// Each field takes what the address takes, and refuses the rest in German.
const typings = [
    { name: "LengthOffItsStepsOfTen", open: "#zahl=1&abstand=2", form: "length", text: "1375", address: /&laenge=1375/ },
    { name: "LengthInDigitGroups", open: "#zahl=1&abstand=2", form: "length", text: "1.500", address: /&laenge=1500/ },
    { name: "LengthBelowItsRange", open: "#zahl=1&abstand=2", form: "length", text: "99",
        refusal: "Die Länge geht von 100 bis 2.500." },
    { name: "LengthAboveItsRange", open: "#zahl=1&abstand=2", form: "length", text: "99999",
        refusal: "Die Länge geht von 100 bis 2.500." },
    { name: "LengthNotANumber", open: "#zahl=1&abstand=2", form: "length", text: "lang",
        refusal: "„l“ ist keine Ziffer (Zeichen 1)." },
    { name: "LengthEmptyOnACurvedLayout", open: "#abstand=2&spirale=sacks", form: "length", text: "",
        refusal: "Diese Spirale braucht eine Länge." },
    { name: "SeedZero", open: "#zahl=1&abstand=2&zahlen=zufall:5", form: "seed", text: "0", address: /&zahlen=zufall:0$/ },
    { name: "SeedLargest", open: "#zahl=1&abstand=2&zahlen=zufall:5", form: "seed",
        text: "18.446.744.073.709.551.615", address: /&zahlen=zufall:18446744073709551615$/ },
    { name: "SeedBeyondTheLargest", open: "#zahl=1&abstand=2&zahlen=zufall:5", form: "seed",
        text: "18446744073709551616", refusal: "Die Zahl ist größer als 18.446.744.073.709.551.615." },
    { name: "PolynomialWithTheUnicodeMinus", open: "#zahl=1&abstand=2", form: "polynomial", text: "k² − k + 41",
        address: /&polynom=k%5E2-k%2B41$/ },
];

async function Fields(tab) {
    for (const typing of typings) {
        await Open(tab, page + typing.open);
        if (typing.form === "seed") {
            await tab.click("#sets");
            await tab.click("#menu [data-menu=sets] + .entries button[data-index='2']");
        }
        assert.strictEqual(await Submit(tab, typing.form, typing.text), typing.refusal ?? null, typing.name);
        if (typing.address) {
            assert.match(await Address(tab), typing.address, typing.name);
        }
    }
    // The seed the field shows is taken back unchanged, the largest too.
    await Open(tab, page + "#zahlen=zufall:18446744073709551615");
    await tab.click("#sets");
    await tab.click("#menu [data-menu=sets] + .entries button[data-index='2']");
    assert.strictEqual(await tab.$eval("#seed-field", (e) => e.value), "18.446.744.073.709.551.615");
    await tab.click("#seed button");
    assert.strictEqual(await tab.$eval("#seed .refusal", (e) => e.hidden), true, "the seed shown, taken back");
    // A refusal speaks of the view it was given in: a new Startzahl takes it away.
    await Open(tab, page + "#zahl=1001&start=1001&abstand=2");
    assert.strictEqual(await Submit(tab, "goto", "5"), "Die Spirale beginnt erst bei 1.001.");
    assert.strictEqual(await Submit(tab, "start", "1"), null);
    assert.strictEqual(await tab.$eval("#goto .refusal", (e) => e.hidden), true, "Gehe zu's old refusal");
}

// Parts of an address that are changed or left out are named; the rest counts.
async function AddressParts(tab) {
    const parts = [
        ["#abstand=0", "Nicht verstanden: „abstand=0“: der Abstand geht von 2 bis 20"],
        ["#zahl=1&laenge=99999", "Nicht verstanden: „laenge=99999“: die Länge geht von 100 bis 2.500"],
        ["#zahl=1&versatz=5000000000,0", "Nicht verstanden: „versatz=5000000000,0“: so weit reicht die Spirale nicht"],
        ["#versatz=10,0&abstand=3", null],
        ["#zahl=41&start=41&abstand=3&polynom=k^2+k+41", null],
    ];
    for (const [address, notice] of parts) {
        await Open(tab, page + address);
        assert.strictEqual(await Notice(tab), notice, address);
    }
    assert.strictEqual(await tab.evaluate(() => window.varnikExplorer.core.MarkedPolynomial()), "k² + k + 41");
    // A long notice stays within the panel.
    await Open(tab, page + "#" + "%3Cscript%3Ealert(1)%3C/script%3E".repeat(4) + "&zahl=1");
    const inside = await tab.evaluate(() => document.getElementById("notice").getBoundingClientRect().right
        <= document.getElementById("panel").getBoundingClientRect().right);
    assert.ok(inside, "the notice within the panel");
}

// Right-clicked near the bottom right, both submenus open: the menu stays in the
// window, and its last entry can be reached.
async function MenusInTheWindow(tab) {
    await Open(tab, page + "#zahl=1&abstand=2");
    await tab.mouse.click(Width - 20, Height - 20, { button: "right" });
    await tab.click("#menu [data-menu=sets]");
    await tab.click("#menu [data-menu=layouts]");
    const fit = await tab.evaluate(() => {
        const menu = document.getElementById("menu");
        const box = menu.getBoundingClientRect();
        const save = [...menu.querySelectorAll("button")].find((b) => b.textContent === "Bild speichern");
        save.scrollIntoView({ block: "nearest" });
        const at = save.getBoundingClientRect();
        return { inside: box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth,
            reachable: document.elementFromPoint(at.x + at.width / 2, at.y + at.height / 2) === save };
    });
    assert.deepStrictEqual(fit, { inside: true, reachable: true });
}

// Near 10^18 to the Archimedean spiral and back: the place and "ohne Ende" again.
async function CurvedAndBack(tab) {
    await Open(tab, page + "#zahl=1000000000000000000");
    for (const layout of [1, 0]) {
        await tab.click("#layouts");
        await tab.click(`#menu [data-menu=layouts] + .entries button[data-index='${layout}']`);
    }
    assert.strictEqual(await Address(tab), "#zahl=1000000000000000000&start=1&abstand=2");
    assert.strictEqual(await Submit(tab, "goto", "999.999.999.999.999.989"), null);
}

// A zoom step the view cannot take says why, in the notice line; the next step taken clears it.
async function ZoomSaysWhy(tab) {
    await Open(tab, page + "#zahl=17132&abstand=2&laenge=360");
    await tab.focus("#picture");
    await tab.keyboard.press("+");
    const after = await Address(tab);
    await tab.keyboard.press("+");
    assert.notStrictEqual(await Notice(tab), null, "a word on the step refused");
    assert.strictEqual(await Address(tab), after, "the view as it was");
    await Open(tab, page + "#zahl=1&abstand=20");
    await tab.focus("#picture");
    await tab.keyboard.press("+");
    assert.strictEqual(await Notice(tab), "Der Abstand geht von 2 bis 20.");
    await tab.keyboard.press("-");
    assert.strictEqual(await Notice(tab), null);
}

// A phone: its screen's narrow width, touch only.
async function Phone(browser) {
    const tab = await browser.newPage();
    const Box = (selector) => tab.$eval(selector, (e) => {
        const box = e.getBoundingClientRect();
        return { left: box.left, right: box.right, top: box.top, bottom: box.bottom };
    });
    try {
        await tab.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
        await Open(tab, page + "#zahl=41&start=41&abstand=4&zahlen=omega&polynom=k%5E2%2Bk%2B41");
        await tab.waitForFunction(() => !document.getElementById("marked").hidden, { timeout: 20000 });
        const [marked, legend] = [await Box("#marked"), await Box("#legend")];
        assert.ok(marked.right <= 390 && marked.left >= 0, "the marking's lines within the screen");
        assert.ok(marked.bottom <= legend.top || legend.bottom <= marked.top || marked.right <= legend.left,
            "the legend clear of the marking's lines");
        const session = await tab.createCDPSession();
        const Touch = (type, x, y) => session.send("Input.dispatchTouchEvent", { type, touchPoints: [{ x, y }] });
        const LongPress = async (x, y) => {
            await Touch("touchStart", x, y);
            await Pause(800);
            await Touch("touchEnd", x, y);
            await Pause(100);
        };
        // Polynom markieren… from the long press's menu, the panel folded: its field in sight.
        await LongPress(195, 300);
        const [polynomial] = await tab.$$("xpath/.//div[@id='menu']/button[text()='Polynom markieren\u2026']");
        await polynomial.tap();
        const field = await tab.evaluate(() => {
            const input = document.getElementById("polynomial-field");
            const box = input.getBoundingClientRect();
            return { focused: document.activeElement === input, shown: box.width > 0
                && document.elementFromPoint(box.x + 5, box.y + box.height / 2) === input };
        });
        assert.deepStrictEqual(field, { focused: true, shown: true });
        // Reichste Linien… with the panel unfolded: the ranking's panel alone where they meet.
        await tab.evaluate(() => document.activeElement.blur());
        await tab.tap("#rank");
        await tab.waitForFunction(() => document.querySelectorAll("#ranking tbody tr").length > 0, { timeout: 20000 });
        const ranking = await Box("#ranking");
        const covered = await tab.evaluate((box) => {
            const at = document.elementFromPoint(box.left + 20, box.top + 40);
            return at !== null && at.closest("#ranking") !== null;
        }, ranking);
        assert.ok(covered, "no control shows through the ranking's panel");
        await tab.tap("#ranking-close");
        // A tap, then a line marked from a long press elsewhere: the read-out names the pressed number.
        await Touch("touchStart", 100, 600);
        await Touch("touchEnd", 100, 600);
        const pressed = await tab.evaluate(() => window.varnikExplorer.core.Describe(250, 500));
        await LongPress(250, 500);
        const [rising] = await tab.$$("#menu > button.indent");
        await rising.tap();
        await Pause(300);
        const readout = await tab.$eval("#readout", (e) => (e.hidden ? "" : e.textContent));
        assert.ok(readout.startsWith(pressed), `the read-out after the menu: ${readout}`);
    } finally {
        await tab.close();
    }
}

async function Main() {
    const browser = await StartChromium(puppeteer, chromium, work);
    const problems = [];
    try {
        const tab = await WatchedTab(browser, problems, Width, Height);
        const steps = [["fields", () => Fields(tab)], ["address parts", () => AddressParts(tab)],
            ["menus in the window", () => MenusInTheWindow(tab)], ["a curved layout and back", () => CurvedAndBack(tab)],
            ["zoom says why", () => ZoomSaysWhy(tab)], ["phone", () => Phone(browser)]];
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
