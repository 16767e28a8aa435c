// The panel over the picture's top left corner, which ☰ folds away: the fields
// Gehe zu Zahl, Startzahl, Polynom markieren, Länge and the random set's seed,
// each taking what the address takes and refusing in the core's German under
// it, and the buttons (Spirale ▸, Zahlen ▸, Abstand − and +, Zur Mitte,
// Markierung aufheben, Bild speichern, Reichste Linien…). A field is a form of
// its own (Form): Enter that was taken and Esc give the keys back to the picture.
"use strict";

class VarnikPanel {
    constructor(explorer) {
        this.explorer = explorer;
        this.core = explorer.core;
        this.element = document.getElementById("panel");
        this.refusals = [];
        this.seedOf = 0; // the set whose seed the seed field asks for
        // On a phone's narrow screen the controls start folded away behind ☰.
        this.FoldOnNarrowScreen();
        this.Form("goto", (text) => explorer.CentreOn(this.core.ReadNumber(text)));
        this.Form("start", (text) => {
            this.core.StartAt(this.core.ReadNumber(text));
            explorer.DrawWhole();
        });
        this.Form("polynomial", (text) => {
            this.core.MarkPolynomial(text);
            explorer.DrawWhole();
        });
        this.Form("length", (text) => {
            this.core.SetLengthText(text);
            explorer.DrawWhole();
        });
        this.Form("seed", (text) => {
            this.core.SetSeedText(this.seedOf, text);
            document.getElementById("seed").hidden = true;
            explorer.DrawWhole();
        });
        const Click = (id, act) => document.getElementById(id).addEventListener("click", act);
        Click("centre", () => explorer.ReturnToCentre());
        Click("unmark", () => explorer.ClearMarking());
        Click("save", () => explorer.Save());
        Click("rank", () => explorer.ranking.Open());
        Click("smaller", () => explorer.ZoomAtCentre(-1));
        Click("larger", () => explorer.ZoomAtCentre(1));
        Click("layouts", (event) => explorer.menu.Show(event, "layouts"));
        Click("sets", (event) => explorer.menu.Show(event, "sets"));
        Click("fold", () => this.Fold(!this.element.classList.contains("folded")));
        explorer.notice.addEventListener("click", () => { explorer.notice.hidden = true; });
    }

    // On a phone's narrow screen, the panel out of the way (of the ranking's panel too).
    FoldOnNarrowScreen() {
        if (window.matchMedia("(max-width: 600px)").matches) {
            this.Fold(true);
        }
    }

    Fold(folded) {
        this.element.classList.toggle("folded", folded);
        document.getElementById("fold").setAttribute("aria-expanded", String(!folded));
    }

    // A form of one field whose text act takes; a refusal shows under the field
    // until the field is changed or the view is.
    Form(name, act) {
        const form = document.getElementById(name);
        const field = form.querySelector("input");
        const message = form.querySelector(".refusal");
        this.refusals.push(message);
        form.addEventListener("submit", (event) => {
            event.preventDefault();
            try {
                act(field.value);
                message.hidden = true;
                this.explorer.canvas.focus({ preventScroll: true });
            } catch (error) {
                message.textContent = error.message + ".";
                message.hidden = false;
                field.focus();
            }
        });
        field.addEventListener("input", () => { message.hidden = true; });
        field.addEventListener("keydown", (event) => {
            if (event.key === "Escape") {
                event.preventDefault();
                this.explorer.canvas.focus({ preventScroll: true });
            }
        });
    }

    // After a change of the view: the refusals under the fields spoke of the view before.
    ForgetRefusals() {
        this.refusals.forEach((message) => { message.hidden = true; });
    }

    // The fields as a new address set them.
    Read() {
        document.getElementById("polynomial-field").value = this.core.MarkedPolynomial();
    }

    // What the panel shows of the view: Abstand, Länge (unless it is being typed),
    // and Reichste Linien… on a lattice.
    Show(view) {
        document.getElementById("abstand").textContent = view.Abstand;
        const length = document.getElementById("length-field");
        if (document.activeElement !== length) {
            length.value = view.Laenge === 0 ? "" : view.Laenge;
        }
        const lattice = this.explorer.layouts[view.layout].lattice;
        length.placeholder = lattice ? "ohne Ende" : "";
        document.getElementById("rank").hidden = !lattice;
    }

    ClearPolynomial() {
        document.getElementById("polynomial-field").value = "";
    }

    // "Polynom markieren…" from the picture's menu: the field, in sight.
    FocusPolynomial() {
        this.Fold(false);
        document.getElementById("polynomial-field").focus();
    }

    // The random set's seed, asked for in its field (as the window asks in a dialog), the current one in it.
    AskSeed(index, current) {
        this.seedOf = index;
        document.getElementById("seed-field").value = current;
        document.getElementById("seed").hidden = false;
        this.Fold(false);
        document.getElementById("seed-field").focus();
    }
}
