// The events on the picture and the window, turned into the explorer's steps:
// the pointer and fingers (a drag, a pinch and then the finger left, a tap for
// the read-out, a long press for the menu), the wheel, the keys (arrows, + and
// −, Pos1, Esc), the window's size and the address.
"use strict";

const LongPress = 500; // ms a finger rests for the picture's menu
const TapSlack = 10; // CSS pixels a finger may move in a tap or long press

class VarnikPictureEvents {
    constructor(explorer) {
        this.explorer = explorer;
        this.canvas = explorer.canvas;
        this.pointers = new Map(); // the pointers down on the picture, at their CSS pixels
        this.drag = null; // { last, rest }: the point the picture was last moved to, the fraction of a pixel left
        this.pinch = null;
        this.press = null; // a finger down: { timer, from } for a tap or a long press
        this.wheel = 0;
        const canvas = this.canvas;
        canvas.addEventListener("pointerdown", (event) => this.Down(event));
        canvas.addEventListener("pointermove", (event) => this.MoveTo(event));
        canvas.addEventListener("pointerup", (event) => this.Up(event));
        canvas.addEventListener("pointercancel", (event) => this.Up(event));
        canvas.addEventListener("pointerleave", (event) => {
            if (event.pointerType === "mouse" && !this.drag) {
                explorer.readout.PointAt(null);
            }
        });
        canvas.addEventListener("wheel", (event) => this.Wheel(event), { passive: false });
        canvas.addEventListener("contextmenu", (event) => {
            event.preventDefault();
            if (explorer.menu.byPress) {
                return; // the long press opened it already
            }
            this.CancelPress();
            if (event.pointerType !== undefined && event.pointerType !== "mouse") {
                explorer.menu.byPress = true;
            }
            this.drag = null;
            explorer.menu.Show(event);
        });
        window.addEventListener("keydown", (event) => this.Key(event));
        window.addEventListener("resize", () => explorer.Resized());
        window.addEventListener("hashchange", () => explorer.GoToAddress());
        document.addEventListener("click", (event) => {
            if (explorer.menu.byPress && event.target === canvas) {
                explorer.menu.byPress = false;
                return;
            }
            if (!explorer.menu.element.contains(event.target) && !event.target.closest(".opens-menu")) {
                explorer.menu.Hide();
            }
        });
    }

    // A point of an event in CSS pixels of the picture.
    PicturePoint(event) {
        const box = this.canvas.getBoundingClientRect();
        return { x: event.clientX - box.left, y: event.clientY - box.top };
    }

    Down(event) {
        if (event.button !== 0) {
            return;
        }
        const explorer = this.explorer;
        explorer.menu.Hide();
        explorer.menu.byPress = false; // a new press: its own long press may open the menu
        this.canvas.setPointerCapture(event.pointerId);
        const point = this.PicturePoint(event);
        this.pointers.set(event.pointerId, point);
        if (this.pointers.size === 1) {
            this.drag = { last: point, rest: { x: 0, y: 0 } };
            this.canvas.classList.add("dragging");
            if (event.pointerType !== "mouse") {
                // A finger resting opens the menu; lifted at once, it asks for the read-out.
                const at = { clientX: event.clientX, clientY: event.clientY, pointerType: event.pointerType };
                this.press = { from: at, timer: setTimeout(() => {
                    this.press = null;
                    this.drag = null;
                    explorer.menu.byPress = true; // the lifted finger's click must not close it
                    explorer.menu.Show(at);
                }, LongPress) };
            }
        } else if (this.pointers.size === 2) {
            this.drag = null;
            this.CancelPress();
            const [a, b] = [...this.pointers.values()];
            this.pinch = { distance: Math.hypot(a.x - b.x, a.y - b.y) };
        }
        this.canvas.focus({ preventScroll: true });
    }

    MoveTo(event) {
        const explorer = this.explorer;
        const point = this.PicturePoint(event);
        if (event.pointerType === "mouse") {
            explorer.readout.pointer = point;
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
                explorer.ZoomAt((a.x + b.x) / 2, (a.y + b.y) / 2, ratio > 1 ? 1 : -1);
                this.pinch.distance = distance;
            }
            return;
        }
        if (this.drag && this.pointers.has(event.pointerId)) {
            this.DragTo(event, point);
            return;
        }
        explorer.readout.Show();
    }

    // The picture follows the pointer by whole CSS pixels; the rest waits for the
    // next move, so the picture stays under the pointer exactly.
    DragTo(event, point) {
        const explorer = this.explorer;
        const began = performance.now();
        if (event.pointerType !== "mouse") {
            explorer.readout.PointAt(null); // a finger moving the picture hides the read-out
        }
        const rest = this.drag.rest;
        rest.x += point.x - this.drag.last.x;
        rest.y += point.y - this.drag.last.y;
        this.drag.last = point;
        const dx = Math.trunc(rest.x);
        const dy = Math.trunc(rest.y);
        rest.x -= dx;
        rest.y -= dy;
        explorer.MoveBy(dx, dy, true);
        const now = performance.now();
        const step = { handler: now - began, sinceEvent: now - event.timeStamp, frame: null };
        requestAnimationFrame(() => { step.frame = performance.now() - event.timeStamp; });
        explorer.lastDrag = step;
    }

    Up(event) {
        const explorer = this.explorer;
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
            this.canvas.classList.remove("dragging");
            explorer.readout.Show(); // the marking's lines of the picture where the drag ended
        }
        if (wasPress) {
            // A tap: the read-out names the number there, as the pointer does on a desktop.
            explorer.readout.PointAt(this.PicturePoint(event));
        }
    }

    CancelPress() {
        if (this.press) {
            clearTimeout(this.press.timer);
            this.press = null;
        }
    }

    // A notch is some 100 pixels, or 3 lines; finer wheels add up to one.
    Wheel(event) {
        event.preventDefault();
        this.wheel += event.deltaY * (event.deltaMode === 1 ? 33 : event.deltaMode === 2 ? 100 : 1);
        const point = this.PicturePoint(event);
        while (Math.abs(this.wheel) >= 100) {
            const direction = this.wheel < 0 ? 1 : -1; // away from the user: larger spacing
            this.wheel += 100 * direction;
            this.explorer.ZoomAt(point.x, point.y, direction);
        }
    }

    Key(event) {
        if (event.target instanceof HTMLInputElement || event.target.closest?.("#ranking")
            || event.altKey || event.ctrlKey || event.metaKey) {
            return;
        }
        const explorer = this.explorer;
        const step = 2 * this.explorer.core.View().Abstand * (event.shiftKey ? 1 : 10); // the square grid's steps
        const moves = { ArrowLeft: [step, 0], ArrowRight: [-step, 0], ArrowUp: [0, step], ArrowDown: [0, -step] };
        if (moves[event.key]) {
            explorer.MoveBy(...moves[event.key]);
        } else if (event.key === "+" || event.key === "=") {
            explorer.ZoomAtCentre(1);
        } else if (event.key === "-" || event.key === "\u2212") {
            explorer.ZoomAtCentre(-1);
        } else if (event.key === "Home") {
            explorer.ReturnToCentre();
        } else if (event.key === "Escape") {
            explorer.menu.Hide();
            return;
        } else {
            return;
        }
        event.preventDefault();
    }
}
