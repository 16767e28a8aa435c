// The page's workers, all started here: each an instance of the core of its
// own, started from a Blob URL (a page from file:// may start no worker from a
// file) with the compiled module posted to it. The painter's, the describer's and
// the ranking's workers differ only in how they answer a message.
"use strict";

// Runs in a worker: once the module has come, answers each message with
// answer(core, message), which gives [reply, buffers to transfer]; messages that
// come before the module wait. A failure is answered as { problem, job, key }.
function VarnikServe(answer) {
    let core = null;
    const waiting = [];
    const Answer = (message) => {
        let reply;
        try {
            reply = answer(core, message);
        } catch (error) {
            reply = [{ problem: error.message, job: message.job, key: message.key }, []];
        }
        self.postMessage(...reply);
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

// A worker that answers with answer (a named function that runs in the worker,
// given by its source), on an instance of the compiled module; each reply goes
// to Answered.
function VarnikStartWorker(module, answer, Answered) {
    const source = [VarnikCore, VarnikServe, answer].map(String).join("\n") + `\nVarnikServe(${answer.name});\n`;
    const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
    const worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => Answered(event.data);
    worker.postMessage({ module });
    return worker;
}
