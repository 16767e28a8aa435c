// The marking's texts, worked out on a worker of their own so the page never
// waits for them: the count of marked primes in the picture with the expected
// count (whose constants take up to seconds), and the read-out's lines on a
// marked number (a line far out takes seconds for its formula).
"use strict";

function VarnikDescribeWorker() {
    let core = null;
    let view = null;
    const waiting = [];
    const Answer = (question) => {
        const exact = JSON.stringify(question.view, (_, v) => (typeof v === "bigint" ? v.toString() : v));
        if (exact !== view) { // the same view keeps its summary
            core.SetView(question.view);
            view = exact;
        }
        const text = question.x === undefined ? core.DescribeMarked() : core.DescribeMarkedAt(question.x, question.y);
        self.postMessage({ key: question.key, text });
    };
    self.onmessage = async (event) => {
        if (event.data.module) {
            core = await VarnikCore(event.data.module);
            waiting.splice(0).forEach(Answer);
        } else if (core) {
            Answer(event.data);
        } else {
            waiting.push(event.data);
        }
    };
}

class VarnikDescriber {
    constructor(module) {
        const source = [VarnikCore, VarnikDescribeWorker].map(String).join("\n")
            + "\nVarnikDescribeWorker();\n";
        const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
        this.worker = new Worker(url);
        URL.revokeObjectURL(url);
        this.worker.postMessage({ module });
        this.worker.onmessage = (event) => this.Answered(event.data);
        this.asked = null; // the question on the worker
        this.next = null; // the latest question asked meanwhile; any before it are dropped
        this.answers = new Map(); // key -> text
    }

    // Asks for the text of question ({ view } as core.Exact() gives it, and for the read-out x, y),
    // known by key; then(text) follows, at once when it is known.
    Ask(key, question, then) {
        if (this.answers.has(key)) {
            then(this.answers.get(key));
            return;
        }
        const wanted = { key, question: { ...question, key }, then };
        if (this.asked) {
            this.next = wanted;
        } else {
            this.asked = wanted;
            this.worker.postMessage(wanted.question);
        }
    }

    Answered(answer) {
        const done = this.asked;
        this.asked = null;
        if (this.answers.size > 200) {
            this.answers.clear();
        }
        this.answers.set(answer.key, answer.text);
        done.then(answer.text);
        if (this.next) {
            const next = this.next;
            this.next = null;
            this.Ask(next.key, next.question, next.then);
        }
    }
}
