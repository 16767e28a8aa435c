// Puts the core's pictures on the canvas: a whole new picture in strips drawn by
// workers on every core, each with an instance of its own; a move of the same
// picture by moving the pixels that stay in sight and drawing only the strips it
// uncovers, on the page's own instance at once. Either way the pixels are the
// core's. The picture is kept in an ImageData of the page's own and put on the
// canvas whole: a canvas copying its own pixels takes tens of milliseconds.
"use strict";

// A worker: an instance of the core that draws strips of the views it is sent.
function VarnikStripWorker() {
    let core = null;
    let viewKey = null;
    const waiting = [];
    const Draw = (job) => {
        const key = [job.view.fields, job.view.CenterX, job.view.CenterY, job.view.Width, job.view.Height].join(" ");
        if (key !== viewKey) { // the strips of one picture share its scene
            core.SetView(job.view);
            viewKey = key;
        }
        const pixels = job.strips.map((strip) => core.DrawPart(strip.left, strip.top, strip.width, strip.height));
        self.postMessage({ job: job.job, strips: job.strips, pixels }, pixels.map((p) => p.buffer));
    };
    self.onmessage = async (event) => {
        if (event.data.module) {
            core = await VarnikCore(event.data.module);
            waiting.splice(0).forEach(Draw);
        } else if (core) {
            Draw(event.data);
        } else {
            waiting.push(event.data);
        }
    };
}

class VarnikPainter {
    // core: the page's instance, which holds the view; module: the compiled core.
    constructor(canvas, core, module) {
        this.canvas = canvas;
        this.context = canvas.getContext("2d", { alpha: false });
        this.core = core;
        this.job = 0;
        this.pending = 0; // strips of the job not yet on the canvas
        this.queue = []; // strips of the job not yet sent
        this.busy = []; // whether each worker draws a strip
        this.jobView = null;
        this.image = null; // the picture, RGBA
        this.waiters = [];
        const source = [VarnikCore, VarnikStripWorker].map(String).join("\n")
            + "\nVarnikStripWorker();\n";
        const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
        const count = Math.max(1, Math.min(navigator.hardwareConcurrency || 2, 16));
        this.workers = [];
        for (let i = 0; i < count; ++i) {
            const worker = new Worker(url);
            worker.onmessage = (event) => this.Arrived(event.data, i);
            worker.postMessage({ module });
            this.workers.push(worker);
            this.busy.push(false);
        }
        URL.revokeObjectURL(url);
    }

    // The whole picture of the core's view anew.
    DrawWhole() {
        const view = this.core.Exact();
        if (!this.image || this.image.width !== view.Width || this.image.height !== view.Height) {
            this.canvas.width = view.Width;
            this.canvas.height = view.Height;
            this.image = new ImageData(view.Width, view.Height);
            this.image.data.fill(255); // white until the strips come
        }
        this.job += 1;
        this.jobView = view;
        // Some strips per worker, so that one slow strip (many primes) does not hold
        // up the rest. A worker gets the next strip when it hands one back: the
        // strips of a picture replaced meanwhile are never sent, so ten Gehe zu in
        // a row cost about one.
        const count = Math.min(view.Height, 8 * this.workers.length);
        const rows = Math.ceil(view.Height / count);
        this.queue = [];
        for (let top = 0; top < view.Height; top += rows) {
            this.queue.push({ left: 0, top, width: view.Width, height: Math.min(rows, view.Height - top) });
        }
        this.pending = this.queue.length;
        this.workers.forEach((_, i) => {
            if (!this.busy[i]) {
                this.Next(i);
            }
        });
    }

    // The next strip of the picture for worker i, if any is left.
    Next(i) {
        const strip = this.queue.shift();
        this.busy[i] = strip !== undefined;
        if (strip) {
            this.workers[i].postMessage({ job: this.job, view: this.jobView, strips: [strip] });
        }
    }

    Arrived(answer, worker) {
        this.Next(worker);
        if (answer.job !== this.job) {
            return; // a picture that has been replaced
        }
        // The view may have moved since: the strip lies where its pixels are now.
        const now = this.core.View();
        const dx = Number(now.CenterX - this.jobView.CenterX);
        const dy = Number(now.CenterY - this.jobView.CenterY);
        answer.strips.forEach((strip, i) => {
            const left = strip.left - dx;
            const top = strip.top - dy;
            this.Place(answer.pixels[i], left, top, strip.width, strip.height);
            const x = Math.max(0, left);
            const y = Math.max(0, top);
            const width = Math.min(this.image.width, left + strip.width) - x;
            const height = Math.min(this.image.height, top + strip.height) - y;
            if (width > 0 && height > 0) {
                this.context.putImageData(this.image, 0, 0, x, y, width, height);
            }
        });
        this.pending -= answer.strips.length;
        if (this.pending === 0) {
            this.waiters.splice(0).forEach((resolve) => resolve());
        }
    }

    // Copies RGBA pixels of a rectangle into the picture at (left, top), clipped.
    Place(pixels, left, top, width, height) {
        const W = this.image.width;
        const H = this.image.height;
        const x0 = Math.max(0, -left);
        const x1 = Math.min(width, W - left);
        if (x1 <= x0) {
            return;
        }
        const data = this.image.data;
        for (let y = Math.max(0, -top); y < Math.min(height, H - top); ++y) {
            data.set(pixels.subarray(4 * (y * width + x0), 4 * (y * width + x1)), 4 * ((top + y) * W + left + x0));
        }
    }

    // After the core's view moved by (dx, dy) pixels of the picture (the new pixel
    // (x, y) shows what (x + dx, y + dy) showed): the pixels that stay in sight are
    // moved; the uncovered rows across the whole width and then the uncovered
    // columns of the rest are drawn at once, or, where the move uncovers more
    // than a strip, white until the workers have drawn the picture anew.
    Moved(dx, dy) {
        const view = this.core.View();
        const w = view.Width;
        const h = view.Height;
        const large = Math.abs(dx) > VarnikPainter.MainThreadStrip || Math.abs(dy) > VarnikPainter.MainThreadStrip;
        const whole = Math.abs(dx) >= w || Math.abs(dy) >= h; // nothing stays in sight
        if (!whole) {
            const data = this.image.data;
            const kept = 4 * (w - Math.abs(dx));
            const MoveRow = (y) => {
                const from = 4 * ((y + dy) * w + Math.max(0, dx));
                data.copyWithin(4 * (y * w + Math.max(0, -dx)), from, from + kept);
            };
            if (dy >= 0) {
                for (let y = 0; y < h - dy; ++y) {
                    MoveRow(y);
                }
            } else {
                for (let y = h - 1; y >= -dy; --y) {
                    MoveRow(y);
                }
            }
        }
        const rows = whole ? [0, 0, w, h] : [0, dy >= 0 ? h - dy : 0, w, Math.abs(dy)];
        const columns = whole ? [0, 0, 0, 0] : [dx >= 0 ? w - dx : 0, Math.max(0, -dy), Math.abs(dx), h - Math.abs(dy)];
        if (large) {
            this.Fill(...rows);
            this.Fill(...columns);
            this.context.putImageData(this.image, 0, 0);
            this.DrawWhole();
            return;
        }
        this.Strip(...rows);
        this.Strip(...columns);
        this.context.putImageData(this.image, 0, 0);
    }

    // White in a rectangle of the picture.
    Fill(left, top, width, height) {
        const W = this.image.width;
        for (let y = Math.max(0, top); y < Math.min(this.image.height, top + height); ++y) {
            this.image.data.fill(255, 4 * (y * W + Math.max(0, left)), 4 * (y * W + Math.min(W, left + width)));
        }
    }

    Strip(left, top, width, height) {
        if (width > 0 && height > 0) {
            this.Place(this.core.DrawPart(left, top, width, height), left, top, width, height);
        }
    }

    // Resolves once every strip of the last whole picture is on the canvas.
    Idle() {
        return this.pending === 0 ? Promise.resolve() : new Promise((resolve) => this.waiters.push(resolve));
    }
}

// The widest move whose uncovered pixels the page's own instance draws at once:
// more goes to the workers, so that a flick never holds up the events.
VarnikPainter.MainThreadStrip = 64;
