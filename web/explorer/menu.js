// The picture's menu (a right click, a long press) and the panel's Spirale ▸ and
// Zahlen ▸: a line through the number there in each direction its lattice has,
// the submenus with a check at the current entry (the seed beside the random
// set), a polynomial, the richest lines (on a lattice), no marking, the picture
// saved. An entry is a line of Entries(); the menu stays within the window and
// scrolls when it is taller.
"use strict";

class VarnikMenu {
    constructor(explorer) {
        this.explorer = explorer;
        this.core = explorer.core;
        this.element = document.getElementById("menu");
        // A menu a long press opened takes an entry only from a press of its own,
        // not from the finger that opened it being lifted over an entry: byPress
        // until that finger's click, pressed once the menu was pressed since it opened.
        this.byPress = false;
        this.pressed = false;
        this.element.addEventListener("pointerdown", () => { this.pressed = true; });
        this.at = { clientX: 0, clientY: 0 };
    }

    IsOpen() {
        return !this.element.hidden;
    }

    Hide() {
        this.element.hidden = true;
    }

    // The entries at a point of the picture (CSS pixels), or for the panel's
    // button of a submenu (point null): { text, act, indent, disabled } or a title
    // { title }, and a submenu { submenu: name, title, entries, current, choose }.
    Entries(point, open) {
        const explorer = this.explorer;
        const view = this.core.View();
        const entries = [];
        if (point) {
            const number = this.core.NumberAt(Math.floor(point.x), Math.floor(point.y)).number;
            const directions = this.core.LineDirections();
            if (directions.length > 0 && this.core.CanMarkLineThrough(number)) {
                entries.push({ title: `Linie durch ${this.core.GermanDigits(number)} markieren` });
                for (const richtung of directions) {
                    entries.push({ text: this.core.DirectionText(richtung), indent: true,
                        act: () => explorer.MarkLine(number, richtung) });
                }
            }
        }
        entries.push({ submenu: "layouts", title: "Spirale", open: open === "layouts", current: view.layout,
            entries: explorer.layouts.map((layout) => layout.text), choose: (index) => explorer.ChooseLayout(index) });
        entries.push({ submenu: "sets", title: "Zahlen", open: open === "sets", current: view.set,
            entries: explorer.sets.map((set, index) => (set.seeded && view.set === index
                ? set.text.replace("\u2026", ` (Startwert ${this.core.GermanDigits(view.seed)})\u2026`) : set.text)),
            choose: (index) => explorer.ChooseSet(index) });
        if (point) {
            entries.push({ text: "Polynom markieren\u2026", act: () => explorer.panel.FocusPolynomial() });
            if (explorer.layouts[view.layout].lattice) {
                entries.push({ text: "Reichste Linien\u2026", act: () => explorer.ranking.Open() });
            }
            entries.push({ text: "Markierung aufheben", act: () => explorer.ClearMarking(), disabled: view.marking === 0 });
            entries.push({ text: "Bild speichern", act: () => explorer.Save() });
        }
        return entries;
    }

    // The menu at a point of the window (an event's clientX, clientY): the
    // picture's (open null), or the panel's submenu open ("layouts" or "sets").
    Show(event, open = null) {
        this.element.replaceChildren();
        const Item = (text, act, parent) => {
            const item = document.createElement("button");
            item.type = "button";
            item.textContent = text;
            item.addEventListener("click", () => {
                if (this.byPress && !this.pressed) {
                    return; // the lifting of the finger that opened the menu, on an entry under it
                }
                this.Hide();
                act();
            });
            parent.append(item);
            return item;
        };
        const point = open === null ? this.explorer.events.PicturePoint(event) : null;
        for (const entry of this.Entries(point, open)) {
            if (entry.submenu) {
                const head = document.createElement("button");
                head.type = "button";
                head.className = "submenu";
                head.textContent = entry.title + " \u25b8";
                head.dataset.menu = entry.submenu;
                const list = document.createElement("div");
                list.className = "entries";
                list.hidden = !entry.open;
                head.setAttribute("aria-expanded", String(!list.hidden));
                head.addEventListener("click", () => {
                    list.hidden = !list.hidden;
                    head.setAttribute("aria-expanded", String(!list.hidden));
                    this.Fit();
                });
                entry.entries.forEach((text, index) => {
                    const item = Item((index === entry.current ? "\u2713 " : "\u2003") + text, () => entry.choose(index), list);
                    item.classList.add("indent");
                    item.dataset.index = index;
                });
                this.element.append(head, list);
            } else if (entry.title) {
                const title = document.createElement("p");
                title.textContent = entry.title;
                this.element.append(title);
            } else {
                const item = Item(entry.text, entry.act, this.element);
                item.classList.toggle("indent", entry.indent === true);
                item.disabled = entry.disabled === true;
            }
        }
        this.pressed = false;
        this.element.hidden = false;
        this.explorer.readout.Hide();
        if (point && event.pointerType !== undefined && event.pointerType !== "mouse") {
            // A finger's menu: what it does is done where the finger was, and the
            // read-out names the number there afterwards, not one tapped before.
            this.explorer.readout.pointer = point;
        }
        this.at = { clientX: event.clientX, clientY: event.clientY };
        this.Fit();
    }

    // At its point, moved up and left as far as it must to stay in the window;
    // taller than the window, it scrolls (its height is held by the style sheet).
    Fit() {
        const menu = this.element;
        menu.style.left = Math.max(0, Math.min(this.at.clientX, window.innerWidth - menu.offsetWidth - 4)) + "px";
        menu.style.top = Math.max(0, Math.min(this.at.clientY, window.innerHeight - menu.offsetHeight - 4)) + "px";
    }
}
