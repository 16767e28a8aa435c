// Puts the core's pictures on the canvas at the screen's device pixels, drawn by
// workers on every core (workers.js) so that the page's own thread never waits
// for a picture: a new picture in strips; a move of the same picture by moving
// the pixels that stay in sight and drawing only the strips it uncovers (the
// core's rule, Pan, the window's too), white until they come. Either way the
// pixels are the core's. The picture is kept in an ImageData of the page's own
// and put on the canvas whole: a canvas copying its own pixels takes tens of
// milliseconds.
"use strict";

// A worker's answer: the RGBA pixels of the strips of the view it is sent.
function VarnikDrawStrip(core, job) {
    core.TakeView(job.view);
    const pixels = job.strips.map((strip) => core.DrawPart(strip.left, strip.top, strip.width, strip.height));
    return [{ job: job.job, strips: job.strips, pixels }, pixels.map((p) => p.buffer)];
}

class VarnikPainter {
    // core: the page's instance, which holds the view; module: the compiled core.
    constructor(canvas, core, module) {
        this.canvas = canvas;
        this.context = canvas.getContext("2d", { alpha: false });
        this.core = core;
        this.picture = 0; // counts the whole pictures: strips of a replaced one are dropped
        this.base = null; // the view of the picture as core.ViewMessage() gave it
        this.pan = { dx: 0, dy: 0 }; // CSS pixels the view moved since, as core.Move took them
        this.queue = []; // strips not yet sent: { strip, pan } in device pixels of the view at pan
        this.drawing = 0; // messages of strips of the picture on the workers
        this.image = null; // the picture, RGBA
        this.waiters = [];
        const count = Math.max(1, Math.min(navigator.hardwareConcurrency || 2, 16));
        this.busy = new Array(count).fill(false);
        this.workers = this.busy.map((_, i) => VarnikStartWorker(module, VarnikDrawStrip, (answer) => this.Arrived(answer, i)));
    }

    // The whole picture of the core's view anew.
    DrawWhole() {
        const view = this.core.ViewMessage();
        const width = view.width * view.scale;
        const height = view.height * view.scale;
        if (!this.image || this.image.width !== width || this.image.height !== height) {
            this.canvas.width = width;
            this.canvas.height = height;
            this.image = new ImageData(width, height);
            this.image.data.fill(255); // white until the strips come
        }
        this.picture += 1;
        this.base = view;
        this.pan = { dx: 0, dy: 0 };
        this.queue = [];
        this.drawing = 0;
        this.Queue({ left: 0, top: 0, width, height });
        this.Send();
    }

    // After the core's view moved by (dx, dy) CSS pixels as core.Move took them
    // (the picture follows the pointer right and down): the pixels still in
    // sight move along, the strips it uncovers are white until the workers have
    // drawn them, first of all.
    Moved(dx, dy) {
        this.pan = { dx: this.pan.dx + dx, dy: this.pan.dy + dy };
        const w = this.image.width;
        const h = this.image.height;
        const sx = -dx * this.base.scale; // the new pixel (x, y) shows the old (x + sx, y + sy)
        const sy = -dy * this.base.scale;
        const pan = this.core.Pan(w, h, sx, sy);
        if (pan.keeps) {
            const data = this.image.data;
            const kept = 4 * (w - Math.abs(sx));
            const MoveRow = (y) => {
                const from = 4 * ((y + sy) * w + Math.max(0, sx));
                data.copyWithin(4 * (y * w + Math.max(0, -sx)), from, from + kept);
            };
            if (sy >= 0) {
                for (let y = 0; y < h - sy; ++y) {
                    MoveRow(y);
                }
            } else {
                for (let y = h - 1; y >= -sy; --y) {
                    MoveRow(y);
                }
            }
        }
        for (const strip of [pan.columns, pan.rows]) {
            this.Fill(strip);
            this.Queue(strip, true);
        }
        this.context.putImageData(this.image, 0, 0);
        this.Send();
    }

    // Strips of a rectangle of the picture to draw, each some eighth of a
    // worker's share of a whole picture, so that one slow strip (many primes)
    // does not hold up the rest: at the front of the queue (the edges a move
    // uncovered) or at its end.
    Queue(rectangle, first = false) {
        const piece = Math.ceil(this.image.width * this.image.height / (8 * this.workers.length));
        const count = Math.ceil(rectangle.width * rectangle.height / piece);
        if (count === 0) {
            return;
        }
        const across = rectangle.width > rectangle.height && rectangle.height < this.image.height; // a strip of rows
        const side = across ? rectangle.width : rectangle.height;
        const step = Math.ceil(side / Math.min(count, side));
        const strips = [];
        for (let at = 0; at < side; at += step) {
            const length = Math.min(step, side - at);
            strips.push({ strip: across
                ? { left: rectangle.left + at, top: rectangle.top, width: length, height: rectangle.height }
                : { left: rectangle.left, top: rectangle.top + at, width: rectangle.width, height: length },
            pan: this.pan });
        }
        this.queue = first ? strips.concat(this.queue) : this.queue.concat(strips);
    }

    // Where a strip drawn for the view at pan lies in the picture now, clipped to
    // it, and how many of its columns and rows the clipping left out (skipX, skipY).
    Now(strip, pan) {
        const left = strip.left + (this.pan.dx - pan.dx) * this.base.scale;
        const top = strip.top + (this.pan.dy - pan.dy) * this.base.scale;
        const x = Math.max(0, left);
        const y = Math.max(0, top);
        return { left: x, top: y, width: Math.min(this.image.width, left + strip.width) - x,
            height: Math.min(this.image.height, top + strip.height) - y, skipX: x - left, skipY: y - top };
    }

    // The next strips still in sight to the workers that are free, as they lie
    // now: a piece's worth each (strips a move left small go together, so that
    // a worker makes one scene for them). A worker gets the next strips when it
    // hands its own back: the strips of a picture replaced meanwhile are never
    // sent, so ten Gehe zu in a row cost about one.
    Send() {
        const piece = this.image.width * this.image.height / (8 * this.workers.length);
        for (let i = 0; i < this.workers.length; ++i) {
            const strips = [];
            let area = 0;
            while (!this.busy[i] && area < piece && this.queue.length > 0) {
                const { strip, pan } = this.queue.shift();
                const { left, top, width, height } = this.Now(strip, pan);
                if (width > 0 && height > 0) { // else moved out of sight before it was drawn
                    strips.push({ left, top, width, height });
                    area += width * height;
                }
            }
            if (strips.length > 0) {
                this.busy[i] = true;
                this.drawing += 1;
                this.workers[i].postMessage({ job: { picture: this.picture, pan: this.pan }, strips,
                    view: { ...this.base, dx: this.pan.dx, dy: this.pan.dy } });
            }
        }
        this.Settled();
    }

    Arrived(answer, worker) {
        this.busy[worker] = false;
        if (answer.job.picture === this.picture) {
            this.drawing -= 1;
            answer.pixels?.forEach((pixels, i) => this.Place(pixels, answer.strips[i], answer.job.pan));
        }
        this.Send();
    }

    // Copies the pixels of a strip drawn for the view at pan into the picture
    // where they lie now, and onto the canvas.
    Place(pixels, strip, pan) {
        const now = this.Now(strip, pan);
        if (now.width <= 0 || now.height <= 0) {
            return;
        }
        const data = this.image.data;
        for (let y = 0; y < now.height; ++y) {
            const from = 4 * ((now.skipY + y) * strip.width + now.skipX);
            data.set(pixels.subarray(from, from + 4 * now.width), 4 * ((now.top + y) * this.image.width + now.left));
        }
        this.context.putImageData(this.image, 0, 0, now.left, now.top, now.width, now.height);
    }

    // White in a rectangle of the picture.
    Fill(rectangle) {
        const W = this.image.width;
        for (let y = rectangle.top; y < rectangle.top + rectangle.height; ++y) {
            this.image.data.fill(255, 4 * (y * W + rectangle.left), 4 * (y * W + rectangle.left + rectangle.width));
        }
    }

    // Resolves the waiters once every strip of the picture is on the canvas.
    Settled() {
        if (this.drawing === 0 && this.queue.length === 0) {
            this.waiters.splice(0).forEach((resolve) => resolve());
        }
    }

    // Resolves once every strip of the picture is on the canvas.
    Idle() {
        return this.drawing === 0 && this.queue.length === 0 ? Promise.resolve()
            : new Promise((resolve) => this.waiters.push(resolve));
    }
}
