// The protocol between the page and its worker: one message type for each
// request and one for each reply, named here and made by one function
// each, so that neither side tells a message by which fields it holds.
// d88info's reports travel under their names, the names the module hands
// them over by (web/page_api.cc).

// What the page asks of the worker.
export const Request = Object.freeze({
  load: 'load',            // start the module: {wasmGzip: the single file's module, or null}
  answer: 'answer',        // answer a file: {id, file, language}
  say: 'say',              // say a part's listing and map again: {id, file, part, language}
  cutDisk: 'cut-disk',     // cut from another disk of a part: {id, file, part, disk}
  oneDisk: 'one-disk',     // whether images are dumps of one disk: {id, files}
  merge: 'merge',          // merge dumps of one disk: {id, files, name, language}
});

// What the worker answers.
export const Reply = Object.freeze({
  ready: 'ready',             // the module has started
  loadFailed: 'load-failed',  // it could not start: {words}
  answered: 'answered',       // a file's answer: {id, name, parts}
  said: 'said',               // a part's reports said again: {id, part, language, reports}
  diskCut: 'disk-cut',        // the cut from another disk: {id, part, cut, words}
  oneDisk: 'one-disk',        // {id, one: true, false, or null when a file could not be read}
  merged: 'merged',           // {id, name, exitCode, report, image, parts}
  failed: 'failed',           // a request failed in the worker: {id, words}
});

// d88info's reports, by name, the page's words and facts of a part, and
// d88merge's report of a merge (its JSON).
export const ReportKind = Object.freeze({listing: 'listing', json: 'json', svg: 'svg'});
export const kWordsReport = 'words';
export const kFactsReport = 'facts';
export const kMergeReport = 'merge';

export const request = {
  load: (wasmGzip) => ({type: Request.load, wasmGzip: wasmGzip}),
  answer: (id, file, language) => ({type: Request.answer, id: id, file: file, language: language}),
  say: (id, file, part, language) =>
    ({type: Request.say, id: id, file: file, part: part, language: language}),
  cutDisk: (id, file, part, disk) => ({type: Request.cutDisk, id: id, file: file, part: part, disk: disk}),
  oneDisk: (id, files) => ({type: Request.oneDisk, id: id, files: files}),
  merge: (id, files, name, language) =>
    ({type: Request.merge, id: id, files: files, name: name, language: language}),
};

// A part of an answer: part 0 is the file itself, part k the k-th member
// of its archive. {part, name, words: {language: the page's words of it
// (see page_api.cc)} or null, reports: {listing, json, svg}, each {blob,
// failure: null or {failed, reason}}, or null for an archive, facts: what
// the page decides by, in no language (see page_api.cc's ImageFacts), null
// without them, cut: a run of d88cut, or null where none was made}.
//
// A cut: {disk, exitCode (-1: not run), console: [{stream: 1 or 2,
// bytes}], files: [{name, size, sha256, blob}] in the order d88cut cuts
// them, zip: a Blob, or null when no file was cut, unreadable: null, or the
// browser's words for why the chosen file could not be read (it was moved
// or changed since)}.
export const reply = {
  ready: () => ({type: Reply.ready}),
  loadFailed: (words) => ({type: Reply.loadFailed, words: words}),
  answered: (id, name, parts) => ({type: Reply.answered, id: id, name: name, parts: parts}),
  said: (id, part, language, reports) =>
    ({type: Reply.said, id: id, part: part, language: language, reports: reports}),
  diskCut: (id, part, cut, words) => ({type: Reply.diskCut, id: id, part: part, cut: cut, words: words}),
  oneDisk: (id, one) => ({type: Reply.oneDisk, id: id, one: one}),
  merged: (id, name, exitCode, report, image, parts) => ({type: Reply.merged, id: id, name: name,
    exitCode: exitCode, report: report, image: image, parts: parts}),
  failed: (id, words) => ({type: Reply.failed, id: id, words: words}),
};
