// The explorer's core: the WebAssembly module of core-wasm.js (numtheory/ and
// spiral/, the same sources as the program), compiled once and instantiated on
// the page and in every worker, its calls wrapped for JavaScript. The instance
// holds one view of the spiral; numbers beyond 2^53 pass as BigInt, texts as UTF-8.
// The pages hand a view on only as its text form (the address's). Also the
// legend as both pages show it.
// A classic script, not a module: a page from file:// may load no module script.
"use strict";

// The module, compiled from the base64 text of core-wasm.js.
function VarnikCompileCore() {
    const text = atob(VarnikCoreWasm);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
        bytes[i] = text.charCodeAt(i);
    }
    return WebAssembly.compile(bytes);
}

// An instance of the compiled module with its calls. A refusal of the core (a
// number or polynomial it does not take, a step beyond a view's limits) throws
// an Error named "Refusal" with the core's German message. Self-contained: the
// workers get its source as text.
async function VarnikCore(module) {
    let exports = null;
    const decoder = new TextDecoder();
    const encoder = new TextEncoder();
    const imports = {
        varnik: {
            // The core's own failures (memory running out); user input never gets here.
            refuse(pointer, length) {
                const error = new Error(decoder.decode(new Uint8Array(exports.memory.buffer, pointer, length)));
                error.name = "Refusal";
                throw error;
            },
        },
        // The C library's standard streams, which the core never writes to.
        wasi_snapshot_preview1: { fd_write: () => 52, fd_close: () => 52, fd_seek: () => 52 },
    };
    const instance = await WebAssembly.instantiate(module, imports);
    exports = instance.exports;
    exports._initialize();

    // A failure leaves the call midway: its stack is set back to where it began.
    const Call = (name, ...args) => {
        const stack = exports.__stack_pointer.value;
        try {
            return exports[name](...args);
        } catch (error) {
            exports.__stack_pointer.value = stack;
            throw error;
        }
    };
    const Text = (pointer) => {
        const bytes = new Uint8Array(exports.memory.buffer);
        let end = pointer;
        while (bytes[end] !== 0) {
            ++end;
        }
        return decoder.decode(bytes.subarray(pointer, end));
    };
    const WithText = (name, text, ...rest) => {
        const bytes = encoder.encode(text);
        const pointer = exports.Allocate(bytes.length + 1);
        const memory = new Uint8Array(exports.memory.buffer, pointer, bytes.length + 1);
        memory.set(bytes);
        memory[bytes.length] = 0;
        try {
            return Call(name, pointer, ...rest);
        } finally {
            exports.Release(pointer);
        }
    };
    const Refused = (message) => {
        const error = new Error(message);
        error.name = "Refusal";
        return error;
    };
    // A step: the core's German refusal thrown, nothing when taken.
    const Step = (name, ...args) => {
        const refusal = Text(Call(name, ...args));
        if (refusal !== "") {
            throw Refused(refusal);
        }
    };
    // The same for a step that takes a text first.
    const TextStep = (name, text, ...rest) => {
        const refusal = Text(WithText(name, text, ...rest));
        if (refusal !== "") {
            throw Refused(refusal);
        }
    };
    const Lines = (text) => text.split("\n").filter((line) => line !== "");
    let taken = { key: null, dx: 0, dy: 0 }; // the view TakeView took last

    return {
        // The view of an address's fields for a picture of width x height; returns
        // the German lines of the parts not understood (left out).
        ReadView(fields, width, height) { return Lines(Text(WithText("ReadView", fields, width, height))); },
        // The view's fields as the address writes them: exact to the pixel.
        WriteView() { return Text(Call("WriteView", 1)); },
        // The view as the page hands it to a worker: its text form, the picture's
        // size in CSS pixels, the scale it is drawn at, and (dx, dy), the CSS
        // pixels it moved since the text form was written (as Move takes them).
        ViewMessage() {
            return { text: this.WriteView(), width: exports.Width(), height: exports.Height(), scale: exports.Scale(),
                dx: 0, dy: 0 };
        },
        // A worker takes a view so handed: read from its text form once, moved after.
        TakeView(message) {
            const key = `${message.width}x${message.height}x${message.scale}#${message.text}`;
            if (key !== taken.key) {
                this.ReadView(message.text, message.width, message.height);
                this.SetScale(message.scale);
                taken = { key, dx: 0, dy: 0 };
            }
            if (message.dx !== taken.dx || message.dy !== taken.dy) {
                this.Move(BigInt(message.dx - taken.dx), BigInt(message.dy - taken.dy));
                taken.dx = message.dx;
                taken.dy = message.dy;
            }
        },
        // The pyramid page's view: { fields, CenterX, CenterY, Width, Height } and, for
        // a poster beyond the window's ranges, Abstand and Laenge (0: without end).
        SetView(exact) {
            this.ReadView(exact.fields, exact.Width, exact.Height);
            if (exact.Abstand !== undefined) {
                Step("SetExact", exact.Abstand, exact.Laenge, BigInt(exact.CenterX), BigInt(exact.CenterY));
            } else {
                Step("SetCentre", exact.CenterX, exact.CenterY);
            }
        },
        // The view's fields, asked of the core: positions and sizes in CSS pixels.
        View() {
            return { Abstand: exports.Spacing(), Laenge: exports.Length(), Start: BigInt.asUintN(64, exports.Start()),
                CenterX: exports.CenterX(), CenterY: exports.CenterY(), Width: exports.Width(), Height: exports.Height(),
                layout: exports.LayoutIndex(), set: exports.SetIndex(), seed: BigInt.asUintN(64, exports.Seed()),
                marking: exports.MarkingKind(), bild: exports.PictureAlone() !== 0 };
        },
        // Device pixels per CSS pixel the screen has; returns the scale the view is
        // drawn at (the largest up to it the view can be drawn at): DrawPart then
        // draws device pixels, while NumberAt, Describe and the steps still count
        // CSS pixels.
        SetScale(wanted) { return exports.SetScale(wanted); },
        Scale() { return exports.Scale(); },
        // What a move of a picture of width x height by (dx, dy) keeps and uncovers,
        // where the new pixel (x, y) shows the old (x + dx, y + dy): { keeps, rows,
        // columns }, each strip { left, top, width, height } (the window's rule).
        Pan(width, height, dx, dy) {
            const at = Call("Pan", width, height, BigInt(dx), BigInt(dy));
            const [keeps, ...numbers] = new Int32Array(exports.memory.buffer, at, 9);
            const Strip = (i) => ({ left: numbers[i], top: numbers[i + 1], width: numbers[i + 2], height: numbers[i + 3] });
            return { keeps: keeps !== 0, rows: Strip(0), columns: Strip(4) };
        },
        SetCentre(x, y) { Step("SetCentre", x, y); },
        SetSize(width, height) { Step("SetSize", width, height); },
        SetLayout(index) { Step("SetLayout", index); },
        SetNumbers(index, seed = 1n) { Step("SetNumbers", index, seed); },
        SetLength(length) { Step("SetLength", length); },
        Move(dx, dy) { Step("Move", dx, dy); },
        CentreOn(number) { Step("CentreOn", number); },
        StartAt(number) { Step("StartAt", number); },
        ZoomAt(x, y, Abstand) { Step("ZoomAt", x, y, Abstand); },
        // One step of the spacing (direction +1 or -1) at the CSS pixel (x, y), within its range.
        ZoomBy(x, y, direction) { Step("ZoomBy", x, y, direction); },
        // The fields Länge and the seed (of the set at index) as typed, by the address's rules.
        SetLengthText(text) { TextStep("SetLengthText", text); },
        SetSeedText(index, text) { TextStep("SetSeedText", text, index); },
        ReturnToCentre() { Call("ReturnToCentre"); },
        // { minimum, maximum, step } of Abstand (0) and Länge (1).
        SpinRange(which) {
            return { minimum: exports.SpinRangeOf(which, 0), maximum: exports.SpinRangeOf(which, 1),
                step: exports.SpinRangeOf(which, 2) };
        },
        // The menus' entries: { address, text, lattice } and { address, text, seeded }.
        Layouts() {
            return Lines(Text(Call("LayoutList"))).map((line) => {
                const [address, text, lattice] = line.split("\t");
                return { address, text, lattice: lattice !== undefined };
            });
        },
        NumberSets() {
            return Lines(Text(Call("NumberSetList"))).map((line) => {
                const [address, text, seeded] = line.split("\t");
                return { address, text, seeded: seeded !== undefined };
            });
        },
        // [{ colour: "#rrggbb", word }] of the set's discs; empty when every disc is blue.
        Legend() {
            return Lines(Text(Call("Legend"))).map((line) => {
                const space = line.indexOf(" ");
                return { colour: line.slice(0, space), word: line.slice(space + 1) };
            });
        },
        // The number at a pixel (0n where none lies), and its place's pixel.
        NumberAt(x, y) {
            const number = BigInt.asUintN(64, Call("NumberAt", x, y));
            return { number, placeX: exports.PlaceX(), placeY: exports.PlaceY() };
        },
        // RGBA bytes of a rectangle of the view, a copy of its own.
        DrawPart(left, top, width, height) {
            const pointer = Call("DrawPart", left, top, width, height);
            return new Uint8ClampedArray(exports.memory.buffer, pointer, 4 * width * height).slice();
        },
        ReadNumber(text) {
            const number = BigInt.asUintN(64, WithText("ReadNumber", text));
            if (number === 0n) {
                throw Refused(Text(Call("Problem")));
            }
            return number;
        },
        GermanDigits(number) { return Text(Call("GermanDigits", number)); },
        // Marks the polynomial typed; returns it as the core writes it.
        MarkPolynomial(text) {
            const written = Text(WithText("MarkPolynomial", text));
            if (written === "") {
                throw Refused(Text(Call("Problem")));
            }
            return written;
        },
        MarkedPolynomial() { return Text(Call("MarkedPolynomial")); },
        // The directions (0 waagerecht, 1 senkrecht, 2 steigend, 3 fallend) a line takes here.
        LineDirections() {
            const bits = Call("LineDirections");
            return [0, 1, 2, 3].filter((direction) => (bits & (1 << direction)) !== 0);
        },
        CanMarkLineThrough(number) { return number > 0n && Call("CanMarkLineThrough", number) !== 0; },
        MarkLine(number, direction) { Step("MarkLine", number, direction); },
        ClearMarking() { Call("ClearMarking"); },
        DirectionText(direction) { return Text(Call("DirectionText", direction)); },
        // "Reichste Linien…": the half-lines of the view's lattice in the picture, most
        // primes first, each { polynomial, from, through (BigInt), direction, lattice,
        // line, primes, values, expected, ratio, C, whyZero } as texts to show, with
        // keys { primes, values, expected, ratio, C, from } to sort by. A layout without
        // a lattice is refused.
        RankLines() {
            const text = Text(Call("RankLines"));
            if (text === "") {
                const refusal = Text(Call("Problem"));
                if (refusal !== "") {
                    throw Refused(refusal);
                }
            }
            return Lines(text).map((row) => {
                const [polynomial, from, through, direction, lattice, line, primes, values, expected, ratio, C, whyZero,
                    expectedKey, ratioKey, CKey] = row.split("\t");
                return { polynomial, from, through: BigInt(through), direction: Number(direction), lattice, line,
                    primes, values, expected, ratio, C, whyZero,
                    keys: { from: Number(from), primes: Number(primes), values: Number(values),
                        expected: Number(expectedKey), ratio: Number(ratioKey), C: Number(CKey) } };
            });
        },
        Describe(x, y) { return Text(Call("Describe", x, y)); },
        MarkedAt(x, y) { return Call("MarkedAt", x, y) !== 0; },
        DescribeMarkedAt(x, y) { return Text(Call("DescribeMarkedAt", x, y)); },
        DescribeMarked() { return Text(Call("DescribeMarked")); },
        CountPrimesAlone(first, count) { return Call("CountPrimesAlone", first, count); },
        // The module's memory in bytes: it grows and never shrinks, so a leak shows.
        MemoryBytes() { return exports.memory.buffer.byteLength; },
    };
}

// Ω's colours with their words in element, as both pages show them (entries as
// Legend() gives them); hidden when every disc is blue.
function VarnikShowLegend(element, entries) {
    element.replaceChildren(...entries.map(({ colour, word }) => {
        const line = document.createElement("div");
        const swatch = document.createElement("span");
        swatch.className = "swatch";
        swatch.style.background = colour;
        line.append(swatch, word);
        return line;
    }));
    element.hidden = entries.length === 0;
}
