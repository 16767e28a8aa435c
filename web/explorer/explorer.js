// The explorer page: its parts joined, and every change of the view. The core
// (core.js) holds the view and applies every rule: the address's fields, the
// steps of exploring and their limits, the fields' rules, the menus' lists, the
// texts. Each part of the page has a file of its own: the picture on the canvas
// (painter.js), the events on it (events.js), the panel's fields and buttons
// (panel.js), the picture's menu (menu.js), and the read-out, the marking's
// count and the legend (readout.js); the workers (workers.js) draw, describe
// the marking (describer.js) and rank the lines (linerank.js).
"use strict";

class VarnikExplorer {
    constructor(core, module) {
        this.core = core;
        this.module = module; // the compiled core, for instances of its own
        this.canvas = document.getElementById("picture");
        this.layouts = core.Layouts();
        this.sets = core.NumberSets();
        this.notice = document.getElementById("notice"); // a line on what the address held or a step refused
        this.painter = new VarnikPainter(this.canvas, core, module);
        this.describer = new VarnikDescriber(module);
        this.ranking = new VarnikLineRanking(module, core, (number, direction) => this.MarkLine(number, direction),
            () => this.panel.FoldOnNarrowScreen());
        this.readout = new VarnikReadout(this);
        this.menu = new VarnikMenu(this);
        this.panel = new VarnikPanel(this);
        this.addressTimer = 0;
        this.stepNotice = false;
        this.viewMessage = null;
        // The last drag step in ms: the handler, event to its end, event to the next frame; for bench/.
        this.lastDrag = null;
        core.SetScale(this.WantedScale());
        this.GoToAddress();
        this.events = new VarnikPictureEvents(this);
        // The ranking's worker made once the first picture is drawn: a click then finds it ready.
        this.painter.Idle().then(() => this.ranking.Prepare());
    }

    // The picture's size in CSS pixels: Abstand counts what the eye sees, on a
    // phone's dense screen as on a desktop's.
    Size() {
        return { Width: Math.max(1, Math.round(window.innerWidth)), Height: Math.max(1, Math.round(window.innerHeight)) };
    }

    // The screen's device pixels per CSS pixel, whole: the picture is drawn at
    // them, so that it is as sharp as the text beside it.
    WantedScale() {
        return Math.max(1, Math.min(4, Math.round(window.devicePixelRatio || 1)));
    }

    // The view the address names; what it holds that the core does not understand
    // is left out and named in one short line.
    GoToAddress() {
        const size = this.Size();
        const refused = this.core.ReadView(location.hash, size.Width, size.Height);
        this.Notice(refused.length === 0 ? "" : "Nicht verstanden: " + refused.join("; "));
        this.bild = this.core.View().bild;
        document.body.classList.toggle("bild", this.bild);
        this.panel.Read();
        this.DrawWhole();
    }

    // A new size of the window, or a new screen under it.
    Resized() {
        try {
            this.core.SetScale(this.WantedScale());
            this.core.SetSize(this.Size().Width, this.Size().Height);
        } catch {
            return;
        }
        this.DrawWhole();
    }

    // A line at the panel's top, or none for "": what the address held that was not
    // understood (until clicked away or a new address), or why a step was refused
    // (until the next change).
    Notice(text, ofStep = false) {
        this.notice.textContent = text;
        this.notice.hidden = text === "";
        this.stepNotice = ofStep;
    }

    // After a change of the view other than a move: the whole picture anew.
    DrawWhole() {
        this.painter.DrawWhole();
        this.readout.ShowLegend();
        this.panel.ForgetRefusals(); // they spoke of the view before
        this.Changed();
    }

    // After every change of the view: the address, the fields shown, the marking's
    // line, the read-out (unless the pointer drags the picture: the number under
    // it stays the same, the read-out only follows it).
    Changed(dragging = false) {
        this.viewMessage = null;
        if (this.stepNotice) {
            this.Notice("");
        }
        const view = this.core.View();
        this.panel.Show(view);
        this.ranking.ViewChanged(view);
        if (!this.addressTimer) {
            // Browsers allow only so many address changes a second: a drag writes it every 200 ms.
            this.addressTimer = setTimeout(() => {
                this.addressTimer = 0;
                this.WriteAddress();
            }, 200);
        }
        this.readout.MarkingChanged(view);
        if (dragging) {
            this.readout.Place();
        } else {
            this.readout.Show();
        }
    }

    // The view as the workers take it (core.ViewMessage), written once per change.
    ViewMessage() {
        this.viewMessage ??= this.core.ViewMessage();
        return this.viewMessage;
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

    // Runs a step of the core; its refusal goes to the notice line. Whether it was taken.
    Step(step) {
        try {
            step();
        } catch (error) {
            if (error.name !== "Refusal") {
                throw error;
            }
            this.Notice(error.message + ".", true);
            return false;
        }
        return true;
    }

    // The picture follows the pointer: moved by (dx, dy) CSS pixels right and down.
    // At the edge of what the layout reaches the picture stops, without a word.
    MoveBy(dx, dy, dragging = false) {
        if (dx === 0 && dy === 0) {
            return;
        }
        try {
            this.core.Move(BigInt(dx), BigInt(dy));
        } catch {
            return;
        }
        this.painter.Moved(dx, dy);
        this.Changed(dragging);
    }

    // One step of the spacing at a CSS pixel, the number there staying there; a
    // step refused (at the end of the range, or where the layout does not reach) says why.
    ZoomAt(x, y, direction) {
        if (this.Step(() => this.core.ZoomBy(Math.floor(x), Math.floor(y), direction))) {
            this.DrawWhole();
        }
    }

    ZoomAtCentre(direction) {
        const view = this.core.View();
        this.ZoomAt(view.Width >> 1, view.Height >> 1, direction);
    }

    // Gehe zu: the number at the centre pixel, where the read-out names it.
    CentreOn(number) {
        this.core.CentreOn(number);
        this.DrawWhole();
        const view = this.core.View();
        this.readout.PointAt({ x: (view.Width >> 1) + 0.5, y: (view.Height >> 1) + 0.5 });
    }

    // Back to the spiral's centre at the same spacing.
    ReturnToCentre() {
        this.core.ReturnToCentre();
        this.DrawWhole();
    }

    ChooseLayout(index) {
        if (this.Step(() => this.core.SetLayout(index))) {
            this.DrawWhole();
        }
    }

    // Zahlen ▸: a set; the random one asks for its seed in the panel first.
    ChooseSet(index) {
        if (this.sets[index].seeded) {
            const view = this.core.View();
            this.panel.AskSeed(index, view.set === index ? this.core.GermanDigits(view.seed) : "1");
            return;
        }
        this.core.SetNumbers(index);
        this.DrawWhole();
    }

    // A marked line or no marking: the polynomial typed no longer applies.
    MarkLine(number, direction) {
        try {
            this.core.MarkLine(number, direction);
        } catch {
            return;
        }
        this.panel.ClearPolynomial();
        this.DrawWhole();
    }

    ClearMarking() {
        this.core.ClearMarking();
        this.panel.ClearPolynomial();
        this.DrawWhole();
    }

    HideMenu() {
        this.menu.Hide();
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
