// What the page tells of the picture: the read-out under the pointer (the
// number, its factors, its place in the set, and on a marked number the
// marking's lines, from the describer's worker), the marking's count line at the
// bottom left ("rechnet …" until it comes) and Ω's legend at the bottom right.
"use strict";

// What identifies a question of the describer: the view and the pixel.
const VarnikKey = (...parts) => JSON.stringify(parts);

class VarnikReadout {
    constructor(explorer) {
        this.explorer = explorer;
        this.core = explorer.core;
        this.element = document.getElementById("readout");
        this.marked = document.getElementById("marked");
        this.working = document.getElementById("working"); // "rechnet …" while the marking's count is worked out
        this.legend = document.getElementById("legend");
        this.pointer = null; // the point the read-out names, in CSS pixels of the picture
        this.markedTimer = 0;
        this.legendKey = null;
    }

    // The read-out names the number at point (or nothing for null).
    PointAt(point) {
        this.pointer = point;
        this.Show();
    }

    Hide() {
        this.element.hidden = true;
    }

    // The read-out of the number under the pointer, beside it.
    Show() {
        const explorer = this.explorer;
        if (!this.pointer || explorer.bild || explorer.menu.IsOpen()) {
            this.Hide();
            return;
        }
        const view = this.core.View();
        const x = Math.floor(this.pointer.x);
        const y = Math.floor(this.pointer.y);
        if (x < 0 || y < 0 || x >= view.Width || y >= view.Height) {
            this.Hide();
            return;
        }
        const number = this.core.Describe(x, y);
        this.element.textContent = number;
        this.element.hidden = number === "";
        if (number !== "" && this.core.MarkedAt(x, y)) {
            const message = explorer.ViewMessage();
            const key = VarnikKey(message, x, y);
            this.element.textContent = number + "\nrechnet \u2026"; // until the worker answers
            explorer.describer.Ask(key, { view: message, x, y }, (lines) => {
                const now = this.pointer
                    ? VarnikKey(explorer.ViewMessage(), Math.floor(this.pointer.x), Math.floor(this.pointer.y)) : null;
                if (now === key) {
                    this.element.textContent = number + "\n" + lines;
                    this.Place();
                }
            });
        }
        this.Place();
    }

    // Beside the pointer, inside the window.
    Place() {
        if (!this.pointer) {
            return;
        }
        const { x, y } = this.pointer;
        const left = x + 16;
        const top = y + 20;
        this.element.style.left = Math.max(0, Math.min(left, window.innerWidth - this.element.offsetWidth - 4)) + "px";
        this.element.style.top = Math.max(0, top + this.element.offsetHeight > window.innerHeight
            ? y - this.element.offsetHeight - 8 : top) + "px";
    }

    // After a change of the view: the marking's count line anew, 150 ms after the
    // last change, from the describer's worker.
    MarkingChanged(view) {
        clearTimeout(this.markedTimer);
        this.marked.hidden = true;
        this.working.hidden = view.marking === 0;
        if (view.marking !== 0 && !this.explorer.bild) {
            this.markedTimer = setTimeout(() => this.ShowMarked(), 150);
        }
    }

    ShowMarked() {
        const message = this.explorer.ViewMessage();
        this.explorer.describer.Ask(VarnikKey(message), { view: message }, (text) => {
            if (VarnikKey(this.explorer.ViewMessage()) === VarnikKey(message)) {
                this.marked.textContent = text;
                this.marked.hidden = false;
                this.working.hidden = true;
            }
        });
    }

    // Ω's colours with their words, for a set whose discs are not all blue.
    ShowLegend() {
        const key = `${this.core.View().set}`;
        if (this.legendKey !== key) {
            this.legendKey = key;
            VarnikShowLegend(this.legend, this.core.Legend());
        }
    }
}
