// The square spiral's grid in closed form for the tests, worked out apart from
// the core (spiral/paths/squaregrid.cpp) and checked against the table it is
// checked against too, in BigInt so that numbers beyond 2^53 stay exact.
(function (root) {
    "use strict";

    // The last number of round r (r >= 0): 4r^2 + 2r + 1, at (-r, -r).
    function SquareRoundEnd(r) {
        return 4n * r * r + 2n * r + 1n;
    }

    // The number at grid point (x, y), y up, 1 at (0, 0), 2 at (0, 1), 3 at (1, 1),
    // 4 at (1, 0), clockwise outward. x and y are BigInt.
    function SquareNumberAt(x, y) {
        if (x === 0n && y === 0n) {
            return 1n;
        }
        if (y < 0n && y <= x && x <= -y - 1n) { // left, at y = -r
            const r = -y;
            return SquareRoundEnd(r - 1n) + (6n * r - 2n) + (r - x);
        }
        if (x > 0n && -x <= y && y <= x - 1n) { // down, at x = r
            const r = x;
            return SquareRoundEnd(r - 1n) + (4n * r - 2n) + (r - y);
        }
        if (y > 0n && -y + 2n <= x && x <= y) { // right, at y = r
            const r = y;
            return SquareRoundEnd(r - 1n) + (2n * r - 1n) + (x + r - 1n);
        }
        const r = 1n - x; // up, at x = -(r - 1)
        return SquareRoundEnd(r - 1n) + (y + r - 1n);
    }

    function FloorDiv(a, b) {
        const q = a / b;
        return (a % b !== 0n && (a < 0n) !== (b < 0n)) ? q - 1n : q;
    }

    function Abs(a) {
        return a < 0n ? -a : a;
    }

    // The number whose grid point is nearest to pixel (px, py) of the picture,
    // when one lies within Abstand pixels on both axes, as the window's read-out
    // finds it; of two equally near, the smaller. null beyond the picture's last
    // number. values: Abstand, CenterX, CenterY, and as strings CenterGridX,
    // CenterGridY (the grid point at the centre pixel), Start (the number at
    // the spiral's first point), LastNumber (the last point placed, from 1;
    // null for a spiral without end).
    function SquareNumberAtPixel(values, px, py) {
        const A = BigInt(values.Abstand);
        const dx = BigInt(px) - BigInt(values.CenterX);
        const dy = BigInt(values.CenterY) - BigInt(py);
        const gx = FloorDiv(dx, 2n * A);
        const gy = FloorDiv(dy, 2n * A);
        const last = values.LastNumber === null ? null : BigInt(values.LastNumber);
        let best = null;
        let bestDistance = 0n;
        for (const cx of [gx, gx + 1n]) {
            for (const cy of [gy, gy + 1n]) {
                const offX = dx - 2n * A * cx;
                const offY = dy - 2n * A * cy;
                if (Abs(offX) > A || Abs(offY) > A) {
                    continue;
                }
                const place = SquareNumberAt(cx + BigInt(values.CenterGridX), cy + BigInt(values.CenterGridY));
                const distance = offX * offX + offY * offY;
                if ((last === null || place <= last) && (best === null || distance < bestDistance
                    || (distance === bestDistance && place < best))) {
                    best = place;
                    bestDistance = distance;
                }
            }
        }
        return best === null ? null : BigInt(values.Start) - 1n + best;
    }

    // Digits in groups of three with dots, as German writes them: 1.234.567.
    function GermanDigits(number) {
        const text = (number < 0n ? -number : number).toString();
        const grouped = text.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
        return number < 0n ? "\u2212" + grouped : grouped;
    }

    const api = { SquareRoundEnd, SquareNumberAt, SquareNumberAtPixel, GermanDigits };
    root.VarnikSquareGrid = api;
    if (typeof module !== "undefined" && module.exports) {
        module.exports = api;
    }
})(typeof window !== "undefined" ? window : globalThis);
