// The explorer's core: the WebAssembly module of core-wasm.js (numtheory/ and
// the square view of spiral/, the same sources as the program), compiled once
// and instantiated on the page and in every worker, its calls wrapped for
// JavaScript. Numbers beyond 2^53 pass as BigInt, texts as UTF-8.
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
// number or polynomial it does not take, a view beyond its limits) throws an
// Error named "Refusal" with the core's message. Self-contained: the workers
// get its source as text.
async function VarnikCore(module) {
    let exports = null;
    const decoder = new TextDecoder();
    const encoder = new TextEncoder();
    const imports = {
        varnik: {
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

    // A refusal leaves the call midway: its stack is set back to where it began.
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

    let size = { Width: 0, Height: 0 };
    return {
        // view: { Abstand, Start (BigInt), CenterX, CenterY (BigInt), Width, Height }
        SetView(view) {
            Call("SetView", view.Abstand, view.Start, view.CenterX, view.CenterY, view.Width, view.Height);
            size = { Width: view.Width, Height: view.Height };
        },
        View() {
            return { Abstand: exports.Spacing(), Start: BigInt.asUintN(64, exports.Start()), CenterX: exports.CenterX(),
                CenterY: exports.CenterY(), Width: size.Width, Height: size.Height };
        },
        CentreOn(number) { Call("CentreOn", number); },
        StartAt(number) { Call("StartAt", number); },
        ZoomAt(x, y, Abstand) { Call("ZoomAt", x, y, Abstand); },
        // The number at a pixel, and its grid point's pixel.
        NumberAt(x, y) {
            const number = BigInt.asUintN(64, Call("NumberAt", x, y));
            return { number, placeX: exports.PlaceX(), placeY: exports.PlaceY() };
        },
        // RGBA bytes of a rectangle of the view, a copy of its own.
        DrawPart(left, top, width, height) {
            const pointer = Call("DrawPart", left, top, width, height);
            return new Uint8ClampedArray(exports.memory.buffer, pointer, 4 * width * height).slice();
        },
        ReadNumber(text) { return BigInt.asUintN(64, WithText("ReadNumber", text)); },
        GermanDigits(number) { return Text(Call("GermanDigits", number)); },
        MarkPolynomial(text) { return Text(WithText("MarkPolynomial", text)); },
        MarkLine(number, direction) { Call("MarkLine", number, direction); },
        ClearMarking() { Call("ClearMarking"); },
        DirectionText(direction) { return Text(Call("DirectionText", direction)); },
        Describe(x, y) { return Text(Call("Describe", x, y)); },
        MarkedAt(x, y) { return Call("MarkedAt", x, y) !== 0; },
        DescribeMarkedAt(x, y) { return Text(Call("DescribeMarkedAt", x, y)); },
        DescribeMarked() { return Text(Call("DescribeMarked")); },
        CountPrimesAlone(first, count) { return Call("CountPrimesAlone", first, count); },
    };
}

// A marking as the address names it: { polynom: text } or { linie: number, richtung: 0..3 }.
function VarnikApplyMarking(core, marking) {
    if (!marking) {
        core.ClearMarking();
    } else if (marking.polynom !== undefined) {
        core.MarkPolynomial(marking.polynom);
    } else {
        core.MarkLine(marking.linie, marking.richtung);
    }
}
