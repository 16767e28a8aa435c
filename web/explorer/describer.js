// The marking's texts, worked out on a worker of their own so the page never
// waits for them: the count of marked primes in the picture with the expected
// count (whose constants take up to seconds), and the read-out's lines on a
// marked number (a line far out takes seconds for its formula).
"use strict";

// The worker's answer: the marking's lines for the view, or for the number at (x, y).
function VarnikDescribeMarking(core, question) {
    core.TakeView(question.view); // the same view keeps its summary
    const text = question.x === undefined ? core.DescribeMarked() : core.DescribeMarkedAt(question.x, question.y);
    return [{ key: question.key, text }, []];
}

class VarnikDescriber {
    constructor(module) {
        this.worker = VarnikStartWorker(module, VarnikDescribeMarking, (answer) => this.Answered(answer));
        this.asked = null; // the question on the worker
        this.next = null; // the latest question asked meanwhile; any before it are dropped
        this.answers = new Map(); // key -> text
    }

    // Asks for the text of question ({ view } as core.ViewMessage() gives it, and for
    // the read-out the device pixel x, y), known by key; then(text) follows, at once
    // when it is known.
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
        const text = answer.problem ?? answer.text;
        this.answers.set(answer.key, text);
        done.then(text);
        if (this.next) {
            const next = this.next;
            this.next = null;
            this.Ask(next.key, next.question, next.then);
        }
    }
}
