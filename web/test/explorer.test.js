// The explorer page in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core, opens explorer/index.html from its folder (file://) and from
// a static server; Debian's Firefox ESR opens it from its folder. Every picture is compared pixel for pixel with varnik-render's
// for the same place; numbers at grid points come from squaregrid.js, worked out
// apart from the core.
// Usage: node explorer.test.js VARNIK_RENDER EXPLORER_DIR WORK_DIR [CHROMIUM [FIREFOX]]
"use strict";
const assert = require("node:assert");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const { PNG } = require("pngjs");
const puppeteer = require("puppeteer-core");
const grid = require("./squaregrid.js");
const { StartChromium } = require("./explorerpage.js");

const [renderer, explorer, work, chromium = "/usr/bin/chromium", firefox = "/usr/bin/firefox-esr"] = process.argv.slice(2);
// Odd sides: the centre pixel is (Width div 2, Height div 2), an easy place to be off by one.
const Width = 641;
const Height = 479;
const page = "file://" + path.join(explorer, "index.html");

function Rendered(name, args) {
    const file = path.join(work, name + ".png");
    execFileSync(renderer, [...args, "--size", `${Width}x${Height}`, "--output", file, "--quiet"]);
    const png = PNG.sync.read(fs.readFileSync(file));
    return png.data;
}

// The canvas's pixels, RGBA, once every strip of the picture is drawn; as a PNG
// (lossless), which reads them back without slowing the page's canvas.
async function Canvas(tab) {
    const url = await tab.evaluate(async () => {
        await window.varnikExplorer.painter.Idle();
        return document.getElementById("picture").toDataURL("image/png");
    });
    const png = PNG.sync.read(Buffer.from(url.slice(url.indexOf(",") + 1), "base64"));
    assert.deepStrictEqual([png.width, png.height], [Width, Height], "the canvas is not the page's size");
    return png.data;
}

// Equal RGB everywhere; else the page's picture is written next to the renderer's.
function AssertSamePicture(actual, expected, name) {
    let differing = 0;
    let first = null;
    for (let i = 0; i < expected.length; i += 4) {
        if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2]) {
            ++differing;
            first = first ?? { x: (i / 4) % Width, y: Math.floor(i / 4 / Width) };
        }
    }
    if (differing > 0) {
        const png = new PNG({ width: Width, height: Height });
        Buffer.from(actual).copy(png.data);
        const file = path.join(work, name + "-page.png");
        fs.writeFileSync(file, PNG.sync.write(png));
        assert.fail(`${name}: ${differing} pixels differ from the renderer's, the first at (${first.x}, ${first.y}); `
            + `the page's picture is ${file}`);
    }
}

async function Open(tab, hash) {
    await tab.goto("about:blank");
    await tab.goto(page + hash, { waitUntil: "load" });
    await tab.waitForFunction(() => window.varnikExplorer !== undefined, { timeout: 20000 });
}

const Hash = (tab) => tab.evaluate(() => location.hash);
const AddressNumber = async (tab) => BigInt(/zahl=([0-9]+)/.exec(await Hash(tab))[1]);
const Readout = (tab) => tab.$eval("#readout", (e) => (e.hidden ? null : e.textContent));
const Pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const AddressWritten = () => Pause(400); // the page writes the address 200 ms after a change

// A ring's last number, 4r^2 + 2r + 1, lies at its corner (-r, -r).
const Corner = 4n * 10n ** 12n + 2n * 10n ** 6n + 1n;
const places = [
    { name: "AroundOne", hash: "#zahl=1&start=1&abstand=2", args: ["--center", "1", "--start", "1", "--spacing", "2"] },
    { name: "StartFortyOneEulersPolynomial", hash: "#zahl=41&start=41&abstand=3&polynom=k%5E2%2Bk%2B41",
        args: ["--center", "41", "--start", "41", "--spacing", "3", "--mark", "k^2+k+41"] },
    { name: "NearTenToTheTwelve", hash: "#zahl=1000000000039&start=1&abstand=4",
        args: ["--center", "1000000000039", "--spacing", "4"] },
    { name: "NearTenToTheEighteen", hash: "#zahl=999999999999999877&start=1&abstand=2",
        args: ["--center", "999999999999999877", "--spacing", "2"] },
    { name: "RingCornerPictureAlone", hash: `#zahl=${Corner}&start=1&abstand=5&bild`, args: ["--center", String(Corner), "--spacing", "5"] },
    { name: "LineMarkingFarOut", hash: "#zahl=123456789012345678&start=7&abstand=3&linie=123456789012345660,steigend",
        args: ["--center", "123456789012345678", "--start", "7", "--spacing", "3",
            "--mark-line", "123456789012345660,rising"] },
];

async function Places(tab) {
    for (const place of places) {
        await Open(tab, place.hash);
        AssertSamePicture(await Canvas(tab), Rendered(place.name, place.args), place.name);
        const controls = await tab.$eval("#panel", (panel) => getComputedStyle(panel).display !== "none");
        assert.strictEqual(controls, !place.hash.endsWith("&bild"), `${place.name}: the controls`);
    }
}

// Euler's polynomial from 41 on: the count line against the marked grid points
// whose discs touch the picture, found here with the grid's closed form and
// trial division.
async function MarkedCount(tab) {
    await Open(tab, "#zahl=41&start=41&abstand=3&polynom=k%5E2%2Bk%2B41");
    const A = 3n;
    const values = new Set();
    for (let k = 0n; k * k + k + 41n < 200000n; ++k) {
        values.add(k * k + k + 41n);
    }
    const IsPrime = (n) => {
        for (let d = 2n; d * d <= n; ++d) {
            if (n % d === 0n) {
                return false;
            }
        }
        return n > 1n;
    };
    let count = 0;
    let primes = 0;
    for (let gx = -120n; gx <= 120n; ++gx) {
        for (let gy = -120n; gy <= 120n; ++gy) {
            const x = BigInt(Width >> 1) + 2n * A * gx;
            const y = BigInt(Height >> 1) - 2n * A * gy;
            const n = 40n + grid.SquareNumberAt(gx, gy);
            if (x + A >= 0n && x - A < BigInt(Width) && y + A >= 0n && y - A < BigInt(Height) && values.has(n)) {
                ++count;
                primes += IsPrime(n) ? 1 : 0;
            }
        }
    }
    await tab.waitForFunction(() => !document.getElementById("marked").hidden);
    const lines = (await tab.$eval("#marked", (e) => e.textContent)).split("\n");
    assert.strictEqual(lines[0], `${grid.GermanDigits(BigInt(primes))} von ${grid.GermanDigits(BigInt(count))} `
        + "markierten Zahlen im Bild sind prim");
    assert.match(lines[1], /^erwartet [0-9.]+,[0-9] \(Hardy–Littlewood, C = [0-9],[0-9]+\)$/);
}

// A drag by whole grid steps, in uneven moves, beside the controls: the renderer's picture at the
// moved centre, the address names it, and Bild speichern saves it.
async function Drag(tab) {
    const A = 3;
    const from = { x: 1000n, y: -2000n };
    await Open(tab, `#zahl=${grid.SquareNumberAt(from.x, from.y)}&start=1&abstand=${A}`);
    await Canvas(tab);
    const right = 5; // grid steps the pointer moves right and down
    const down = -3;
    await tab.mouse.move(450.3, 350.6);
    await tab.mouse.down();
    await tab.mouse.move(450.3 + 2 * A * right, 350.6 + 2 * A * down, { steps: 7 });
    await tab.mouse.up();
    // The picture followed the pointer: the centre shows the point that lay left and above it.
    const to = grid.SquareNumberAt(from.x - BigInt(right), from.y + BigInt(down));
    await AddressWritten();
    assert.strictEqual(await AddressNumber(tab), to);
    const rendered = Rendered("drag", ["--center", String(to), "--spacing", String(A)]);
    AssertSamePicture(await Canvas(tab), rendered, "Drag");
    // Bild speichern: the same pixels as a PNG file named after the centre.
    const downloads = path.join(work, "downloads");
    const session = await tab.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await tab.click("#save");
    const saved = path.join(downloads, `varnik-spirale-${to}.png`);
    for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) {
        await Pause(100);
    }
    AssertSamePicture(PNG.sync.read(fs.readFileSync(saved)).data, rendered, "Saved");
}

// A notch of the wheel: one spacing more, the same number under the pointer; then the keys.
async function Wheel(tab) {
    await Open(tab, "#zahl=1000000000039&start=1&abstand=4");
    await Canvas(tab);
    await tab.mouse.move(423, 401);
    const before = await Readout(tab);
    assert.match(before, /^[0-9.]+ /);
    await tab.mouse.wheel({ deltaY: -100 });
    await AddressWritten();
    assert.match(await Hash(tab), /&abstand=5/);
    await tab.mouse.move(423, 402);
    await tab.mouse.move(423, 401);
    assert.strictEqual(await Readout(tab), before);
    // The keys: − a smaller spacing, Pos1 the spiral's centre, → ten grid steps right.
    const keys = [["-", /^#zahl=[0-9]+&start=1&abstand=4$/], ["Home", /^#zahl=1&start=1&abstand=4$/],
        ["ArrowRight", new RegExp(`^#zahl=${grid.SquareNumberAt(10n, 0n)}&start=1&abstand=4$`)]];
    for (const [key, address] of keys) {
        await tab.keyboard.press(key);
        await AddressWritten();
        assert.match(await Hash(tab), address, key);
    }
}

// Two fingers spreading: one spacing more, the number between them staying there.
async function Pinch(tab) {
    await Open(tab, "#zahl=1000000000039&start=1&abstand=4");
    await Canvas(tab);
    const middle = { x: 420, y: 330 };
    const NumberAtMiddle = () => tab.evaluate((x, y) => String(window.varnikExplorer.core.NumberAt(x, y).number),
        middle.x, middle.y);
    const before = await NumberAtMiddle();
    const session = await tab.createCDPSession();
    const Touch = (type, spread) => session.send("Input.dispatchTouchEvent", { type,
        touchPoints: type === "touchEnd" ? [] : [{ x: middle.x - spread, y: middle.y, id: 1 },
            { x: middle.x + spread, y: middle.y, id: 2 }] });
    await Touch("touchStart", 40);
    for (const spread of [45, 50, 55]) { // 1.375 times as far apart: one step of 1.25
        await Touch("touchMove", spread);
    }
    await Touch("touchEnd", 0);
    await AddressWritten();
    assert.match(await Hash(tab), /&abstand=5$/);
    assert.strictEqual(await NumberAtMiddle(), before);
}

// Gehe zu with the window's German refusals, then a good text in digit groups.
async function GoTo(tab) {
    await Open(tab, "#zahl=50&start=41&abstand=2");
    const Submit = async (text) => {
        await tab.$eval("#goto-field", (field, text) => { field.value = text; }, text);
        await tab.click("#goto button");
        return tab.$eval("#goto .refusal", (e) => (e.hidden ? null : e.textContent));
    };
    const refusals = [
        ["1.000.000.000.000.000.001", "Die Zahl ist größer als 1.000.000.000.000.000.000."],
        ["12a4", "„a“ ist keine Ziffer (Zeichen 3)."],
        ["", "Bitte eine ganze Zahl eingeben, etwa 1.000.000."],
        ["40", "Die Spirale beginnt erst bei 41."],
    ];
    for (const [text, refusal] of refusals) {
        assert.strictEqual(await Submit(text), refusal, `Gehe zu „${text}“`);
    }
    assert.strictEqual(await Submit("1.000.000.000.000.000.000"), null);
    await AddressWritten();
    assert.strictEqual(await Hash(tab), "#zahl=1000000000000000000&start=41&abstand=2");
    assert.strictEqual(await Readout(tab), "1.000.000.000.000.000.000 = 2¹⁸ · 5¹⁸");
    AssertSamePicture(await Canvas(tab),
        Rendered("goto", ["--center", "1000000000000000000", "--start", "41", "--spacing", "2"]), "GoTo");
}

// Startzahl and a polynomial typed in, then the address opened in a new page.
async function SharedAddress(browser, tab, Watch) {
    await Open(tab, "#zahl=1&start=1&abstand=3");
    await tab.type("#start-field", "41");
    await tab.click("#start button");
    await tab.type("#polynomial-field", "k^3");
    await tab.click("#polynomial button");
    assert.match(await tab.$eval("#polynomial .refusal", (e) => e.textContent), /\(Zeichen [0-9]+\)\.$/);
    await tab.$eval("#polynomial-field", (field) => { field.value = "k^2+k+41"; });
    await tab.click("#polynomial button");
    await tab.mouse.move(500, 300);
    await tab.mouse.down();
    await tab.mouse.move(551, 277, { steps: 3 }); // not by whole grid steps
    await tab.mouse.up();
    await AddressWritten();
    const address = await tab.evaluate(() => location.href);
    assert.match(address, /#zahl=[0-9]+(&versatz=-?[0-9]+,-?[0-9]+)?&start=41&abstand=3&polynom=k%5E2%2Bk%2B41$/);
    const shown = await Canvas(tab);
    const other = await browser.newPage();
    Watch(other);
    await other.setViewport({ width: Width, height: Height, deviceScaleFactor: 1 });
    await other.goto(address, { waitUntil: "load" });
    await other.waitForFunction(() => window.varnikExplorer !== undefined, { timeout: 20000 });
    // The address names the grid point nearest the centre and the centre's offset
    // from it: the new page shows the same picture.
    AssertSamePicture(await Canvas(other), shown, "Shared");
    await other.close();
}

// The same page from a static web server.
async function FromServer(browser) {
    const server = http.createServer((request, response) => {
        const name = path.join(explorer, path.basename(new URL(request.url, "http://localhost").pathname));
        const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
        if (!fs.existsSync(name)) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { "Content-Type": types[path.extname(name)] ?? "application/octet-stream" });
        response.end(fs.readFileSync(name));
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    try {
        const tab = await browser.newPage();
        await tab.setViewport({ width: Width, height: Height, deviceScaleFactor: 1 });
        await tab.goto(`http://127.0.0.1:${server.address().port}/index.html#zahl=999999999999999877&abstand=2`);
        await tab.waitForFunction(() => window.varnikExplorer !== undefined, { timeout: 20000 });
        AssertSamePicture(await Canvas(tab), Rendered("NearTenToTheEighteen", places[3].args), "FromServer");
        await tab.close();
    } finally {
        server.close();
    }
}

// The same page in Firefox from file://: a place with a marking, and after a drag.
async function InFirefox() {
    const browser = await puppeteer.launch({ browser: "firefox", executablePath: firefox, headless: true });
    try {
        const tab = await browser.newPage();
        const errors = [];
        tab.on("pageerror", (error) => errors.push(error.message));
        await tab.setViewport({ width: Width, height: Height, deviceScaleFactor: 1 });
        await tab.goto(page + places[1].hash, { waitUntil: "load" });
        await tab.waitForFunction(() => window.varnikExplorer !== undefined, { timeout: 20000 });
        AssertSamePicture(await Canvas(tab), Rendered(places[1].name, places[1].args), "Firefox");
        await tab.mouse.move(450, 350);
        await tab.mouse.down();
        await tab.mouse.move(450 + 6 * 4, 350 + 6 * 2, { steps: 4 });
        await tab.mouse.up();
        await AddressWritten();
        // Four grid steps right and two down from 41's grid point (0, 0): (-4, 2).
        const to = 40n + grid.SquareNumberAt(-4n, 2n);
        assert.strictEqual(await AddressNumber(tab), to);
        AssertSamePicture(await Canvas(tab), Rendered("firefox-drag", ["--center", String(to), "--start", "41",
            "--spacing", "3", "--mark", "k^2+k+41"]), "FirefoxDrag");
        assert.deepStrictEqual(errors, []);
    } finally {
        await browser.close();
    }
}

async function Main() {
    const browser = await StartChromium(puppeteer, chromium, work);
    const problems = [];
    // Nothing but the page's own folder, its workers' Blob URLs and the page's blank start.
    const folder = "file://" + explorer + "/";
    const Watch = (tab) => {
        tab.on("request", (request) => {
            const url = request.url();
            if (!url.startsWith(folder) && !url.startsWith("blob:") && !url.startsWith("data:") && url !== "about:blank") {
                problems.push(`request outside the folder: ${url}`);
            }
        });
        tab.on("console", (message) => {
            if (message.type() === "error" || message.type() === "warn") {
                problems.push(`console ${message.type()}: ${message.text()}`);
            }
        });
        tab.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
    };
    try {
        const tab = await browser.newPage();
        Watch(tab);
        await tab.setViewport({ width: Width, height: Height, deviceScaleFactor: 1 });
        const steps = [["places", () => Places(tab)], ["marked count", () => MarkedCount(tab)],
            ["drag", () => Drag(tab)], ["wheel", () => Wheel(tab)], ["pinch", () => Pinch(tab)], ["Gehe zu", () => GoTo(tab)],
            ["shared address", () => SharedAddress(browser, tab, Watch)], ["static server", () => FromServer(browser)]];
        for (const [name, step] of steps) {
            await step();
            console.log(`ok: ${name}`);
        }
        assert.deepStrictEqual(problems, []);
    } finally {
        await browser.close();
    }
    await InFirefox();
    console.log("ok: Firefox");
}

Main().catch((error) => {
    console.error(error);
    process.exit(1);
});
