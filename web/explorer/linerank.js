// "Reichste Linien…": the half-lines of the picture's lattice ranked by their
// primes, as the window's dialog shows them. The core ranks them (some hundreds
// of milliseconds at full-screen size) on a worker of its own, so the page goes
// on answering; the panel shows "rechnet …" until the rows come, then a table
// that a click on a column's header sorts and a click on a row marks the line of.
// The table grows by RowsAtATime rows as it is scrolled down: a full-screen
// picture crosses some 3,000 half-lines, whose table laid out at once would hold
// the page up for a second.
"use strict";

// The worker's answer: the ranked lines of the view it is sent, or the refusal.
function VarnikRankViewLines(core, question) {
    core.TakeView(question.view);
    return [{ job: question.job, rows: core.RankLines() }, []];
}

class VarnikLineRanking {
    // module: the compiled core; core: the page's instance, for the view and German
    // numbers; pick(through, direction): marks a row's line; opening(): the panel opens.
    constructor(module, core, pick, opening) {
        this.module = module;
        this.core = core;
        this.pick = pick;
        this.opening = opening;
        this.worker = null; // started when first asked for, or by Prepare
        this.job = 0;
        this.ranked = null; // { layout, Start } of the view the rows belong to
        this.rows = [];
        this.shown = 0; // rows in the table, the first of this.rows
        this.picked = null; // the row whose line a click marked
        this.sorted = { key: "primes", descending: true };
        this.panel = document.getElementById("ranking");
        this.status = document.getElementById("ranking-status");
        this.body = document.querySelector("#ranking tbody");
        this.headers = [...document.querySelectorAll("#ranking th button")];
        // A first click on a column sorts it best first, a second the other way, as in the window.
        for (const header of this.headers) {
            header.addEventListener("click", () => {
                const key = header.dataset.key;
                this.Sort(key, this.sorted.key === key ? !this.sorted.descending : true);
            });
        }
        document.getElementById("ranking-close").addEventListener("click", () => this.Close());
        const scroll = this.panel.querySelector(".scroll");
        scroll.addEventListener("scroll", () => {
            if (scroll.scrollTop + scroll.clientHeight > scroll.scrollHeight - 200) {
                this.More();
            }
        }, { passive: true });
        this.panel.addEventListener("keydown", (event) => {
            if (event.key === "Escape") {
                event.stopPropagation();
                this.Close();
            }
        });
    }

    // Starts the worker, if it has not been: its instance takes a while to make.
    Prepare() {
        this.worker ??= VarnikStartWorker(this.module, VarnikRankViewLines, (answer) => this.Arrived(answer));
    }

    // Opens the panel for the core's view and ranks its lines.
    Open() {
        this.Prepare();
        const view = this.core.View();
        this.job += 1;
        this.ranked = { layout: view.layout, Start: view.Start };
        this.rows = [];
        this.picked = null;
        this.body.replaceChildren();
        this.status.textContent = "rechnet \u2026";
        this.opening();
        this.panel.hidden = false;
        this.worker.postMessage({ job: this.job, view: this.core.ViewMessage() });
        this.panel.querySelector("#ranking-close").focus({ preventScroll: true });
    }

    Close() {
        this.job += 1; // a ranking still on its way is dropped
        this.panel.hidden = true;
    }

    // After a change of the view: rows of another lattice or start name other
    // numbers, so the panel closes; a move or a marking leaves it as it is.
    ViewChanged(view) {
        if (!this.panel.hidden && (view.layout !== this.ranked.layout || view.Start !== this.ranked.Start)) {
            this.Close();
        }
    }

    Arrived(answer) {
        if (answer.job !== this.job) {
            return;
        }
        if (answer.problem !== undefined) {
            this.status.textContent = answer.problem;
            return;
        }
        this.rows = answer.rows;
        this.status.textContent = `${this.core.GermanDigits(BigInt(this.rows.length))} Halbgeraden im Bild; `
            + "ein Klick markiert die Linie.";
        this.sorted = { key: "primes", descending: true }; // the core's order
        this.Show();
    }

    // Sorts the rows as shown by a key: stable, so rows of equal keys keep their order.
    Sort(key, descending) {
        const sign = descending ? -1 : 1;
        this.rows.sort((a, b) => sign * (a.keys[key] - b.keys[key]));
        this.sorted = { key, descending };
        this.Show();
    }

    // The table anew from its first row, after a sort or a new ranking.
    Show() {
        for (const header of this.headers) {
            const sorted = header.dataset.key === this.sorted.key;
            header.closest("th").setAttribute("aria-sort", sorted ? (this.sorted.descending ? "descending" : "ascending") : "none");
            header.dataset.arrow = sorted ? (this.sorted.descending ? " \u25bc" : " \u25b2") : "";
        }
        this.body.replaceChildren();
        this.shown = 0;
        this.panel.querySelector(".scroll").scrollTop = 0;
        this.More();
    }

    // The next rows of the table, if any are left.
    More() {
        const next = this.rows.slice(this.shown, this.shown + VarnikLineRanking.RowsAtATime);
        this.shown += next.length;
        this.body.append(...next.map((row) => {
            const line = document.createElement("tr");
            line.tabIndex = 0;
            for (const [text, number] of [[row.polynomial, false], [row.from, true], [row.line, false],
                [row.primes, true], [row.values, true], [row.expected, true], [row.ratio, true], [row.C, true]]) {
                const cell = document.createElement("td");
                cell.textContent = text;
                cell.className = number ? "number" : "";
                line.append(cell);
            }
            if (row.whyZero !== "") {
                line.lastChild.title = row.whyZero;
            }
            line.classList.toggle("picked", row === this.picked);
            const Pick = () => {
                this.body.querySelector(".picked")?.classList.remove("picked");
                line.classList.add("picked");
                this.picked = row;
                this.pick(row.through, row.direction);
            };
            line.addEventListener("click", Pick);
            line.addEventListener("keydown", (event) => {
                if (event.key === "Enter" || event.key === " ") {
                    event.preventDefault();
                    Pick();
                }
            });
            return line;
        }));
    }
}

// Rows added to the table at a time: some 30 ms to lay out, and more than a tall screen shows.
VarnikLineRanking.RowsAtATime = 100;
