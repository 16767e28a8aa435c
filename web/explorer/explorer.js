// The explorer page: the events, the controls, the read-out and the address.
// The core (core.js) holds the view and applies every rule: the address's
// fields, the steps of exploring and their limits, the menus' lists, the spin
// ranges, the texts. The page only turns pointer, touch, wheel and keys into its
// calls and puts its pixels and texts on the screen.
"use strict";

const LongPress = 500; // ms a finger rests for the picture's menu
const TapSlack = 10; // CSS pixels a finger may move in a tap or long press

// What identifies a question of the describer: the exact view and the pixel.
const VarnikKey = (...parts) => JSON.stringify(parts, (_, v) => (typeof v === "bigint" ? v.toString() : v));

class VarnikExplorer {
    constructor(core, module) {
        this.core = core;
        this.module = module; // the compiled core, for instances of its own
        this.canvas = document.getElementById("picture");
        this.painter = new VarnikPainter(this.canvas, core, module);
        this.describer = new VarnikDescriber(module);
        this.ranking = new VarnikLineRanking(module, core, (number, direction) => this.MarkLine(number, direction));
        this.readout = document.getElementById("readout");
        this.marked = document.getElementById("marked");
        this.working = document.getElementById("working"); // "rechnet …" while the marking's count is worked out
        this.menu = document.getElementById("menu");
        // Whether the menu was pressed since it opened: a menu opened by a long
        // press takes an entry only from a press of its own, not from the finger
        // that opened it being lifted over an entry.
        this.menuPressed = false;
        this.menu.addEventListener("pointerdown", () => { this.menuPressed = true; });
        this.legend = document.getElementById("legend");
        this.notice = document.getElementById("notice"); // what the address held that was not understood
        this.layouts = core.Layouts();
        this.sets = core.NumberSets();
        this.spacing = core.SpinRange(0);
        this.lengths = core.SpinRange(1);
        this.pointer = null; // the point the read-out names, in canvas pixels
        this.pointers = new Map(); // the pointers down on the picture
        this.drag = null;
        this.pinch = null;
        this.press = null; // a finger down: { timer, from } for a tap or a long press
        this.menuByPress = false; // the menu a long press opened, until the finger's click
        this.wheel = 0;
        this.addressTimer = 0;
        this.markedTimer = 0;
        // The last drag step in ms: the handler, event to its end, event to the next frame; for bench/.
        this.lastDrag = null;
        const field = document.getElementById("length-field");
        Object.assign(field, { min: this.lengths.minimum, max: this.lengths.maximum, step: this.lengths.step });
        // On a phone's narrow screen the controls start folded away behind ☰.
        if (window.matchMedia("(max-width: 600px)").matches) {
            document.getElementById("panel").classList.add("folded");
            document.getElementById("fold").setAttribute("aria-expanded", "false");
        }
        this.GoToAddress();
        this.Connect();
    }

    // The picture's size in CSS pixels: Abstand counts what the eye sees, on a
    // phone's dense screen as on a desktop's.
    Size() {
        return { Width: Math.max(1, Math.round(window.innerWidth)), Height: Math.max(1, Math.round(window.innerHeight)) };
    }

    // The view the address names; what it holds that the core does not understand
    // is left out and named in one short line.
    GoToAddress() {
        const size = this.Size();
        const refused = this.core.ReadView(location.hash, size.Width, size.Height);
        this.notice.textContent = refused.length === 0 ? "" : "Nicht verstanden: " + refused.join("; ");
        this.notice.hidden = refused.length === 0;
        this.bild = this.core.View().bild;
        document.body.classList.toggle("bild", this.bild);
        document.getElementById("polynomial-field").value = this.core.MarkedPolynomial();
        this.DrawWhole();
    }

    DrawWhole() {
        this.painter.DrawWhole();
        this.ShowLegend();
        this.Changed();
    }

    // After every change of the view: the address, the fields shown, the marking's
    // line, the read-out (unless the pointer drags the picture: the number under
    // it stays the same, the read-out only follows it).
    Changed(dragging = false) {
        const view = this.core.View();
        document.getElementById("abstand").textContent = view.Abstand;
        const length = document.getElementById("length-field");
        if (document.activeElement !== length) {
            length.value = view.Laenge === 0 ? "" : view.Laenge;
        }
        length.placeholder = this.layouts[view.layout].lattice ? "ohne Ende" : "";
        document.getElementById("rank").hidden = !this.layouts[view.layout].lattice;
        this.ranking.ViewChanged(view);
        if (!this.addressTimer) {
            // Browsers allow only so many address changes a second: a drag writes it every 200 ms.
            this.addressTimer = setTimeout(() => {
                this.addressTimer = 0;
                this.WriteAddress();
            }, 200);
        }
        clearTimeout(this.markedTimer);
        this.marked.hidden = true;
        this.working.hidden = view.marking === 0;
        if (view.marking !== 0 && !this.bild) {
            this.markedTimer = setTimeout(() => this.ShowMarked(), 150);
        }
        if (dragging) {
            this.PlaceReadout();
        } else {
            this.ShowReadout();
        }
    }

    // The core's text form of the view: the number nearest the picture's centre
    // and the centre's offset from its place, so that the address opened again
    // shows the same picture to the pixel.
    WriteAddress() {
        const hash = "#" + this.core.WriteView();
        if (location.hash !== hash) {
            history.replaceState(null, "", hash);
        }
    }

    ShowMarked() {
        const view = this.core.Exact();
        this.describer.Ask(VarnikKey(view), { view }, (text) => {
            if (VarnikKey(this.core.Exact()) === VarnikKey(view)) {
                this.marked.textContent = text;
                this.marked.hidden = false;
                this.working.hidden = true;
            }
        });
    }

    // Ω's colours with their words, for a set whose discs are not all blue.
    ShowLegend() {
        const view = this.core.View();
        const key = `${view.set}`;
        if (this.legendKey === key) {
            return;
        }
        this.legendKey = key;
        const entries = this.core.Legend();
        this.legend.replaceChildren(...entries.map(({ colour, word }) => {
            const line = document.createElement("div");
            const swatch = document.createElement("span");
            swatch.className = "swatch";
            swatch.style.background = colour;
            line.append(swatch, word);
            return line;
        }));
        this.legend.hidden = entries.length === 0;
    }

    // The picture follows the pointer: moved by (dx, dy) canvas pixels right and down.
    MoveBy(dx, dy, dragging = false) {
        if (dx === 0 && dy === 0) {
            return;
        }
        const before = this.core.View();
        try {
            this.core.Move(BigInt(dx), BigInt(dy));
        } catch {
            return; // at the edge of what the layout reaches, the picture stops
        }
        const after = this.core.View();
        this.painter.Moved(Number(after.CenterX - before.CenterX), Number(after.CenterY - before.CenterY));
        this.Changed(dragging);
    }

    // One step of the spacing at a pixel, the number there staying there.
    ZoomAt(x, y, direction) {
        const view = this.core.View();
        const next = Math.min(this.spacing.maximum, Math.max(this.spacing.minimum, view.Abstand + direction));
        if (next === view.Abstand) {
            return;
        }
        try {
            this.core.ZoomAt(Math.floor(x), Math.floor(y), next);
        } catch {
            return;
        }
        this.DrawWhole();
    }

    // A point of an event in canvas pixels.
    CanvasPoint(event) {
        const box = this.canvas.getBoundingClientRect();
        const scale = this.canvas.width / Math.max(1, box.width);
        return { x: (event.clientX - box.left) * scale, y: (event.clientY - box.top) * scale };
    }

    ShowReadout() {
        if (!this.pointer || this.bild || !this.menu.hidden) {
            this.readout.hidden = true;
            return;
        }
        const view = this.core.View();
        const x = Math.floor(this.pointer.x);
        const y = Math.floor(this.pointer.y);
        if (x < 0 || y < 0 || x >= view.Width || y >= view.Height) {
            this.readout.hidden = true;
            return;
        }
        const number = this.core.Describe(x, y);
        this.readout.textContent = number;
        this.readout.hidden = number === "";
        if (number !== "" && this.core.MarkedAt(x, y)) {
            const exact = this.core.Exact();
            const key = VarnikKey(exact, x, y);
            this.readout.textContent = number + "\nrechnet \u2026"; // until the worker answers
            this.describer.Ask(key, { view: exact, x, y }, (lines) => {
                    const now = this.pointer ? VarnikKey(this.core.Exact(), Math.floor(this.pointer.x),
                    Math.floor(this.pointer.y)) : null;
                if (now === key) {
                    this.readout.textContent = number + "\n" + lines;
                    this.PlaceReadout();
                }
            });
        }
        this.PlaceReadout();
    }

    PlaceReadout() {
        if (!this.pointer) {
            return;
        }
        // Beside the pointer, inside the window.
        const box = this.canvas.getBoundingClientRect();
        const scale = box.width / Math.max(1, this.canvas.width);
        const px = this.pointer.x * scale;
        const py = this.pointer.y * scale;
        const left = px + 16;
        const top = py + 20;
        this.readout.style.left = Math.max(0, Math.min(left, window.innerWidth - this.readout.offsetWidth - 4)) + "px";
        this.readout.style.top = Math.max(0, top + this.readout.offsetHeight > window.innerHeight
            ? py - this.readout.offsetHeight - 8 : top) + "px";
    }

    Connect() {
        const canvas = this.canvas;
        canvas.addEventListener("pointerdown", (event) => {
            if (event.button !== 0) {
                return;
            }
            this.HideMenu();
            this.menuByPress = false; // a new press: its own long press may open the menu
            canvas.setPointerCapture(event.pointerId);
            const point = this.CanvasPoint(event);
            this.pointers.set(event.pointerId, point);
            if (this.pointers.size === 1) {
                this.drag = { last: point, rest: { x: 0, y: 0 } };
                canvas.classList.add("dragging");
                if (event.pointerType !== "mouse") {
                    // A finger resting opens the menu; lifted at once, it asks for the read-out.
                    const client = { clientX: event.clientX, clientY: event.clientY };
                    this.press = { from: client, timer: setTimeout(() => {
                        this.press = null;
                        this.drag = null;
                        this.menuByPress = true; // the lifted finger's click must not close it
                        this.ShowMenu(client);
                    }, LongPress) };
                }
            } else if (this.pointers.size === 2) {
                this.drag = null;
                this.CancelPress();
                const [a, b] = [...this.pointers.values()];
                this.pinch = { distance: Math.hypot(a.x - b.x, a.y - b.y) };
            }
            canvas.focus({ preventScroll: true });
        });
        canvas.addEventListener("pointermove", (event) => {
            const point = this.CanvasPoint(event);
            if (event.pointerType === "mouse") {
                this.pointer = point;
            }
            if (this.press && Math.hypot(event.clientX - this.press.from.clientX,
                event.clientY - this.press.from.clientY) > TapSlack) {
                this.CancelPress();
            }
            if (this.pointers.has(event.pointerId)) {
                this.pointers.set(event.pointerId, point);
            }
            if (this.pinch && this.pointers.size === 2) {
                const [a, b] = [...this.pointers.values()];
                const distance = Math.hypot(a.x - b.x, a.y - b.y);
                const ratio = distance / this.pinch.distance;
                if (ratio > 1.25 || ratio < 0.8) {
                    this.ZoomAt((a.x + b.x) / 2, (a.y + b.y) / 2, ratio > 1 ? 1 : -1);
                    this.pinch.distance = distance;
                }
                return;
            }
            if (this.drag && this.pointers.has(event.pointerId)) {
                const began = performance.now();
                if (event.pointerType !== "mouse") {
                    this.pointer = null; // a finger moving the picture hides the read-out
                    this.readout.hidden = true;
                }
                // Whole pixels only; the rest waits for the next move, so the
                // picture stays under the pointer exactly.
                const rest = this.drag.rest;
                rest.x += point.x - this.drag.last.x;
                rest.y += point.y - this.drag.last.y;
                this.drag.last = point;
                const dx = Math.trunc(rest.x);
                const dy = Math.trunc(rest.y);
                rest.x -= dx;
                rest.y -= dy;
                this.MoveBy(dx, dy, true);
                const now = performance.now();
                const step = { handler: now - began, sinceEvent: now - event.timeStamp, frame: null };
                requestAnimationFrame(() => { step.frame = performance.now() - event.timeStamp; });
                this.lastDrag = step;
                return;
            }
            this.ShowReadout();
        });
        const Release = (event) => {
            const wasPress = this.press !== null && event.type === "pointerup";
            this.CancelPress();
            this.pointers.delete(event.pointerId);
            if (this.pointers.size < 2) {
                this.pinch = null;
            }
            if (this.pointers.size === 1) {
                // After a pinch the finger left on the picture moves it on.
                this.drag = { last: [...this.pointers.values()][0], rest: { x: 0, y: 0 } };
            }
            if (this.pointers.size === 0) {
                this.drag = null;
                canvas.classList.remove("dragging");
                this.ShowReadout(); // the marking's lines of the picture where the drag ended
            }
            if (wasPress) {
                // A tap: the read-out names the number there, as the pointer does on a desktop.
                this.pointer = this.CanvasPoint(event);
                this.ShowReadout();
            }
        };
        canvas.addEventListener("pointerup", Release);
        canvas.addEventListener("pointercancel", Release);
        canvas.addEventListener("pointerleave", (event) => {
            if (event.pointerType === "mouse" && !this.drag) {
                this.pointer = null;
                this.readout.hidden = true;
            }
        });
        canvas.addEventListener("wheel", (event) => {
            event.preventDefault();
            // A notch is some 100 pixels, or 3 lines; finer wheels add up to one.
            this.wheel += event.deltaY * (event.deltaMode === 1 ? 33 : event.deltaMode === 2 ? 100 : 1);
            const point = this.CanvasPoint(event);
            while (Math.abs(this.wheel) >= 100) {
                const direction = this.wheel < 0 ? 1 : -1; // away from the user: larger spacing
                this.wheel += 100 * direction;
                this.ZoomAt(point.x, point.y, direction);
            }
        }, { passive: false });
        canvas.addEventListener("contextmenu", (event) => {
            event.preventDefault();
            if (this.menuByPress) {
                return; // the long press opened it already
            }
            this.CancelPress();
            if (event.pointerType !== undefined && event.pointerType !== "mouse") {
                this.menuByPress = true;
            }
            this.drag = null;
            this.ShowMenu(event);
        });
        window.addEventListener("keydown", (event) => this.Key(event));
        window.addEventListener("resize", () => {
            try {
                this.core.SetSize(this.Size().Width, this.Size().Height);
            } catch {
                return;
            }
            this.DrawWhole();
        });
        window.addEventListener("hashchange", () => this.GoToAddress());
        document.addEventListener("click", (event) => {
            if (this.menuByPress && event.target === canvas) {
                this.menuByPress = false;
                return;
            }
            if (!this.menu.contains(event.target) && !event.target.closest(".opens-menu")) {
                this.HideMenu();
            }
        });

        this.NumberForm("goto", (number) => {
            this.core.CentreOn(number);
            this.DrawWhole();
            // The number now lies at the centre pixel: the read-out names it there.
            const view = this.core.View();
            this.pointer = { x: (view.Width >> 1) + 0.5, y: (view.Height >> 1) + 0.5 };
            this.ShowReadout();
        });
        this.NumberForm("start", (number) => {
            this.core.StartAt(number);
            this.DrawWhole();
        });
        this.Form("polynomial", (text) => {
            this.core.MarkPolynomial(text);
            this.DrawWhole();
        });
        this.Form("length", (text) => {
            const trimmed = text.trim();
            if (trimmed !== "" && !/^[0-9]+$/.test(trimmed)) {
                throw new Error("Die Länge ist eine ganze Zahl");
            }
            const length = trimmed === "" ? 0 : Number(trimmed);
            if (length !== 0 && (length < this.lengths.minimum || length > this.lengths.maximum)) {
                throw new Error(`Die Länge geht von ${this.lengths.minimum} bis ${this.lengths.maximum}`);
            }
            this.core.SetLength(length);
            this.DrawWhole();
        });
        this.NumberForm("seed", (seed) => {
            this.core.SetNumbers(this.sets.findIndex((set) => set.seeded), seed);
            document.getElementById("seed").hidden = true;
            this.DrawWhole();
        });
        document.getElementById("centre").addEventListener("click", () => this.ReturnToCentre());
        document.getElementById("unmark").addEventListener("click", () => this.ClearMarking());
        document.getElementById("save").addEventListener("click", () => this.Save());
        document.getElementById("rank").addEventListener("click", () => this.ranking.Open());
        document.getElementById("smaller").addEventListener("click", () => this.ZoomAtCentre(-1));
        document.getElementById("larger").addEventListener("click", () => this.ZoomAtCentre(1));
        document.getElementById("layouts").addEventListener("click", (event) => this.ShowMenu(event, "layouts"));
        document.getElementById("sets").addEventListener("click", (event) => this.ShowMenu(event, "sets"));
        document.getElementById("fold").addEventListener("click", () => {
            const folded = document.getElementById("panel").classList.toggle("folded");
            document.getElementById("fold").setAttribute("aria-expanded", String(!folded));
        });
        this.notice.addEventListener("click", () => { this.notice.hidden = true; });
    }

    CancelPress() {
        if (this.press) {
            clearTimeout(this.press.timer);
            this.press = null;
        }
    }

    // A form of one field whose text act takes; a refusal shows under the field.
    // Enter that was taken gives the keys back to the picture; Esc leaves the field.
    Form(name, act) {
        const form = document.getElementById(name);
        const field = form.querySelector("input");
        const message = form.querySelector(".refusal");
        form.addEventListener("submit", (event) => {
            event.preventDefault();
            try {
                act(field.value);
                message.hidden = true;
                this.canvas.focus({ preventScroll: true });
            } catch (error) {
                message.textContent = error.message + ".";
                message.hidden = false;
                field.focus();
            }
        });
        field.addEventListener("keydown", (event) => {
            if (event.key === "Escape") {
                event.preventDefault();
                this.canvas.focus({ preventScroll: true });
            }
        });
    }

    NumberForm(name, act) {
        this.Form(name, (text) => act(this.core.ReadNumber(text)));
    }

    ZoomAtCentre(direction) {
        const view = this.core.View();
        this.ZoomAt(view.Width >> 1, view.Height >> 1, direction);
    }

    // Back to the spiral's centre at the same spacing.
    ReturnToCentre() {
        this.core.ReturnToCentre();
        this.DrawWhole();
    }

    // A marked line or no marking: the polynomial typed no longer applies.
    MarkLine(number, direction) {
        try {
            this.core.MarkLine(number, direction);
        } catch {
            return;
        }
        document.getElementById("polynomial-field").value = "";
        this.DrawWhole();
    }

    ClearMarking() {
        this.core.ClearMarking();
        document.getElementById("polynomial-field").value = "";
        this.DrawWhole();
    }

    ChooseSet(index) {
        if (this.sets[index].seeded) {
            // The window asks for the seed: the page's field for it opens, with the current one.
            const form = document.getElementById("seed");
            const view = this.core.View();
            document.getElementById("seed-field").value = view.set === index ? this.core.GermanDigits(view.seed) : "1";
            form.hidden = false;
            document.getElementById("panel").classList.remove("folded");
            document.getElementById("seed-field").focus();
            return;
        }
        this.core.SetNumbers(index);
        this.DrawWhole();
    }

    Key(event) {
        if (event.target instanceof HTMLInputElement || event.target.closest?.("#ranking")
            || event.altKey || event.ctrlKey || event.metaKey) {
            return;
        }
        const step = 2 * this.core.View().Abstand * (event.shiftKey ? 1 : 10); // the square grid's steps
        const moves = { ArrowLeft: [step, 0], ArrowRight: [-step, 0], ArrowUp: [0, step], ArrowDown: [0, -step] };
        if (moves[event.key]) {
            this.MoveBy(...moves[event.key]);
        } else if (event.key === "+" || event.key === "=") {
            this.ZoomAtCentre(1);
        } else if (event.key === "-" || event.key === "\u2212") {
            this.ZoomAtCentre(-1);
        } else if (event.key === "Home") {
            this.ReturnToCentre();
        } else if (event.key === "Escape") {
            this.HideMenu();
            return;
        } else {
            return;
        }
        event.preventDefault();
    }

    // The picture's menu at a point (an event's clientX, clientY): a line through
    // the number there in each direction its lattice has, the menus Spirale ▸
    // and Zahlen ▸, a polynomial, the richest lines (on a lattice), no marking,
    // the picture saved. open: the submenu to show opened, "layouts" or "sets".
    ShowMenu(event, open = null) {
        this.menu.replaceChildren();
        const Item = (text, act, parent = this.menu) => {
            const item = document.createElement("button");
            item.type = "button";
            item.textContent = text;
            item.addEventListener("click", () => {
                if (this.menuByPress && !this.menuPressed) {
                    return; // the lifting of the finger that opened the menu, on an entry under it
                }
                this.HideMenu();
                act();
            });
            parent.append(item);
            return item;
        };
        const Submenu = (name, title, entries, current, choose) => {
            const head = document.createElement("button");
            head.type = "button";
            head.className = "submenu";
            head.textContent = title + " \u25b8";
            const list = document.createElement("div");
            list.className = "entries";
            list.hidden = open !== name;
            head.setAttribute("aria-expanded", String(!list.hidden));
            head.addEventListener("click", () => {
                list.hidden = !list.hidden;
                head.setAttribute("aria-expanded", String(!list.hidden));
            });
            entries.forEach((entry, index) => {
                const item = Item((index === current ? "\u2713 " : "\u2003") + entry, () => choose(index), list);
                item.classList.add("indent");
                item.dataset.index = index;
            });
            head.dataset.menu = name;
            this.menu.append(head, list);
        };
        if (open === null) {
            const point = this.CanvasPoint(event);
            const number = this.core.NumberAt(Math.floor(point.x), Math.floor(point.y)).number;
            const directions = this.core.LineDirections();
            if (directions.length > 0 && this.core.CanMarkLineThrough(number)) {
                const title = document.createElement("p");
                title.textContent = `Linie durch ${this.core.GermanDigits(number)} markieren`;
                this.menu.append(title);
                for (const richtung of directions) {
                    Item(this.core.DirectionText(richtung), () => this.MarkLine(number, richtung)).classList.add("indent");
                }
            }
        }
        const view = this.core.View();
        Submenu("layouts", "Spirale", this.layouts.map((layout) => layout.text), view.layout, (index) => {
            try {
                this.core.SetLayout(index);
            } catch {
                return;
            }
            this.DrawWhole();
        });
        const sets = this.sets.map((set, index) => (set.seeded && view.set === index
            ? set.text.replace("\u2026", ` (Startwert ${this.core.GermanDigits(view.seed)})\u2026`) : set.text));
        Submenu("sets", "Zahlen", sets, view.set, (index) => this.ChooseSet(index));
        if (open === null) {
            Item("Polynom markieren\u2026", () => document.getElementById("polynomial-field").focus());
            if (this.layouts[view.layout].lattice) {
                Item("Reichste Linien\u2026", () => this.ranking.Open());
            }
            Item("Markierung aufheben", () => this.ClearMarking()).disabled = view.marking === 0;
            Item("Bild speichern", () => this.Save());
        }
        this.menuPressed = false;
        this.menu.hidden = false;
        this.readout.hidden = true;
        this.menu.style.left = Math.max(0, Math.min(event.clientX, window.innerWidth - this.menu.offsetWidth - 4)) + "px";
        this.menu.style.top = Math.max(0, Math.min(event.clientY, window.innerHeight - this.menu.offsetHeight - 4)) + "px";
    }

    HideMenu() {
        this.menu.hidden = true;
    }

    // The canvas as a PNG file, named after the place.
    Save() {
        this.painter.Idle().then(() => this.canvas.toBlob((blob) => {
            const view = this.core.View();
            const link = document.createElement("a");
            link.href = URL.createObjectURL(blob);
            link.download = `varnik-spirale-${this.core.NumberAt(view.Width >> 1, view.Height >> 1).number}.png`;
            link.click();
            setTimeout(() => URL.revokeObjectURL(link.href), 1000);
        }, "image/png"));
    }
}

VarnikCompileCore().then(async (module) => {
    const core = await VarnikCore(module);
    window.varnikExplorer = new VarnikExplorer(core, module);
}).catch((error) => {
    document.getElementById("failure").textContent = "Der Rechenkern lässt sich nicht laden: " + error.message;
    document.getElementById("failure").hidden = false;
});
