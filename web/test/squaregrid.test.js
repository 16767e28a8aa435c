// The page's square grid against the table the core is checked against, and the
// pixel read-out and German digit groups on hand-checked cases.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const grid = require("./squaregrid.js");

const cases = fs.readFileSync(path.join(__dirname, "squaregrid-cases.txt"), "utf8")
    .split("\n")
    .filter((line) => line.trim() !== "" && !line.startsWith("#"))
    .map((line) => line.trim().split(/\s+/));

test("the table is read", () => assert.ok(cases.length >= 10));

for (const [name, x, y, number] of cases) {
    test(`SquareNumberAt ${name}`, () => {
        assert.strictEqual(grid.SquareNumberAt(BigInt(x), BigInt(y)), BigInt(number));
    });
}

// A 1000 x 700 picture, spacing 2: grid point (gx, gy) at pixel (500 + 4 gx, 350 - 4 gy).
const picture = { Abstand: 2, CenterX: 500, CenterY: 350, CenterGridX: "0", CenterGridY: "0", Start: "1",
    LastNumber: "1001001" };

const pixelCases = [
    { name: "Centre", px: 500, py: 350, values: picture, expected: 1n },
    { name: "FirstCorner", px: 504, py: 346, values: picture, expected: 3n },
    { name: "WithinHalfAStep", px: 506, py: 344, values: picture, expected: 3n },
    { name: "TieTakesTheSmaller", px: 502, py: 348, values: picture, expected: 1n }, // between 1, 2, 3 and 4
    { name: "RoundEndFarLeft", px: 500 - 4 * 80, py: 350 + 4 * 80, values: picture, expected: 25761n },
    { name: "BeyondTheLastNumber", px: 500, py: 350, values: { ...picture, LastNumber: "0" }, expected: null },
    { name: "SpiralWithoutEnd", px: 500 + 4 * 600, py: 350, values: { ...picture, LastNumber: null },
        expected: 1439401n }, // grid point (600, 0): 600 steps down from (600, 600), which holds 4r^2 - 2r + 1
    { name: "StartShiftsEveryNumber", px: 504, py: 346, values: { ...picture, Start: "9007199254740993" },
        expected: 9007199254740995n },
    { name: "CentreGridPointElsewhere", px: 500, py: 350,
        values: { ...picture, CenterGridX: "1073741824", CenterGridY: "1073741824", LastNumber: "4611686018427387904" },
        expected: 4611686016279904257n },
];

for (const c of pixelCases) {
    test(`SquareNumberAtPixel ${c.name}`, () => {
        assert.strictEqual(grid.SquareNumberAtPixel(c.values, c.px, c.py), c.expected);
    });
}

test("GermanDigits groups by three with dots", () => {
    assert.strictEqual(grid.GermanDigits(7n), "7");
    assert.strictEqual(grid.GermanDigits(1000n), "1.000");
    assert.strictEqual(grid.GermanDigits(100000n), "100.000");
    assert.strictEqual(grid.GermanDigits(4611686016279904257n), "4.611.686.016.279.904.257");
});
