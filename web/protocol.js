// The protocol between the page and its worker: one message type for each
// request and one for each reply, named here and made by one function
// each, so that neither side tells a message by which fields it holds.
// d88info's reports travel under their names, the names the module hands
// them over by (web/page_api.cc).

// What the page asks of the worker.
export const Request = Object.freeze({
  load: 'load',         // start the module: {wasmGzip: the single file's module, or null}
  answer: 'answer',     // answer an image: {id, file}
  cutDisk: 'cut-disk',  // cut from another disk of an image: {id, file, disk}
});

// What the worker answers.
export const Reply = Object.freeze({
  ready: 'ready',             // the module has started
  loadFailed: 'load-failed',  // it could not start: {words}
  answered: 'answered',       // an image's answer: {id, name, reports, facts, cut}
  diskCut: 'disk-cut',        // the cut from another disk: {id, cut}
  failed: 'failed',           // a request failed in the worker: {id, words}
});

// d88info's reports, by name.
export const ReportKind = Object.freeze({listing: 'listing', json: 'json', svg: 'svg'});

export const request = {
  load: (wasmGzip) => ({type: Request.load, wasmGzip: wasmGzip}),
  answer: (id, file) => ({type: Request.answer, id: id, file: file}),
  cutDisk: (id, file, disk) => ({type: Request.cutDisk, id: id, file: file, disk: disk}),
};

// reports: {listing, json, svg}, each {blob, failure: null or {failed,
// reason}}. facts: what the page needs of the JSON (see worker.js), null
// without it. cut: a run of d88cut, {disk, exitCode (-1: not run), console:
// [{stream: 1 or 2, bytes}], files: [{name, size, sha256, blob}] in the
// order d88cut cuts them, zip: a Blob, or null when no file was cut,
// unreadable: null, or the browser's words for why the chosen file could
// not be read (it was moved or changed since)}.
export const reply = {
  ready: () => ({type: Reply.ready}),
  loadFailed: (words) => ({type: Reply.loadFailed, words: words}),
  answered: (id, name, reports, facts, cut) =>
    ({type: Reply.answered, id: id, name: name, reports: reports, facts: facts, cut: cut}),
  diskCut: (id, cut) => ({type: Reply.diskCut, id: id, cut: cut}),
  failed: (id, words) => ({type: Reply.failed, id: id, words: words}),
};
