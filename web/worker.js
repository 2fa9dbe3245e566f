// The page's worker: runs d88info's reports and d88cut on each image in the
// WebAssembly module, off the page's own thread, so that a large or hostile
// image never stops the page from answering. It gets the image's bytes from
// the page and gives back the reports, d88cut's console bytes and exit
// status, and each file d88cut left with its SHA-256, and the .zip of them.
// It is also the module's host of SHA-256, with the browser's Web Crypto.
'use strict';

// The split site loads the module from where the page came (the page says
// where in d88cutBase); the single file has put it before this script in
// the worker's own source.
if (typeof createD88cutModule === 'undefined') importScripts(self.d88cutBase + 'd88cut-web.js');

const kReportNames = ['listing', 'json', 'svg'];
let modulePromise = null;
let console_ = [];  // d88cut's console as it wrote it: [{stream, bytes: [...]}]
let runCount = 0;
const images = new Map();  // image id -> {name, bytes}

function takeConsoleByte(stream, byte) {
  if (byte === null || byte === undefined) return;
  const last = console_[console_.length - 1];
  if (last && last.stream === stream) {
    last.bytes.push(byte);
  } else {
    console_.push({stream: stream, bytes: [byte]});
  }
}

// The digests made for the image in hand, by its bytes: the module asks
// for them as it runs, and Web Crypto makes them only when waited for.
const digests = new Map();
let digestsWanted = [];

function digestKey(bytes) {
  let key = '';
  for (let at = 0; at < bytes.length; at += 8192) {
    key += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
  }
  return key;
}

// The module's SHA-256 (see host/sha256_web.cc): a digest made before, or
// none, and then the bytes are noted for the next round.
function digestFor(bytes) {
  const sum = digests.get(digestKey(bytes));
  if (!sum) digestsWanted.push(bytes.slice());
  return sum || null;
}

async function sha256(bytes) {
  const key = digestKey(bytes);
  if (!digests.has(key)) {
    digests.set(key, new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)));
  }
  return digests.get(key);
}

function hex(bytes) {
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Makes every digest d88info will ask of the image at path before its
// reports ask: the module inspects the image, the digests it lacked are
// made, and again, since the files' fingerprint is a digest of their
// digests. Without Web Crypto (a page served with no secure context) the
// reports go without.
async function settleDigests(module, path) {
  if (!(self.crypto && self.crypto.subtle)) return;
  for (let round = 0; round < 4; ++round) {
    digestsWanted = [];
    withString(module, path, (pointer) => module._d88web_inspect(pointer));
    if (digestsWanted.length === 0) return;
    for (const bytes of digestsWanted) await sha256(bytes);
  }
}

function loadModule(wasmBinary) {
  const settings = {
    d88cutSha256: digestFor,
    preRun: [(module) => {
      module.FS.init(null, (byte) => takeConsoleByte(1, byte), (byte) => takeConsoleByte(2, byte));
    }],
    print: () => {},
    printErr: () => {},
  };
  if (wasmBinary) settings.wasmBinary = wasmBinary;
  if (self.d88cutBase) settings.locateFile = (path) => self.d88cutBase + path;
  return createD88cutModule(settings);
}

// A name the module's file system takes as one file in the run's directory.
function fileName(name) {
  if (!name || name === '.' || name === '..' || name.includes('/') || name.includes('\0')) {
    return 'image.d88';
  }
  return name;
}

function withString(module, text, use) {
  const size = module.lengthBytesUTF8(text) + 1;
  const pointer = module._malloc(size);
  module.stringToUTF8(text, pointer, size);
  try {
    return use(pointer);
  } finally {
    module._free(pointer);
  }
}

function joined(pieces) {
  let size = 0;
  for (const piece of pieces) size += piece.length;
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return bytes;
}

function report(module, kind, path) {
  module.d88cutReportPieces = [];
  module.d88cutReportFailure = null;
  const whole = withString(module, path, (pointer) => module._d88web_report(kind, pointer));
  const bytes = joined(module.d88cutReportPieces);
  module.d88cutReportPieces = [];
  return {bytes: bytes, failure: whole ? null : module.d88cutReportFailure};
}

function copyIn(module, bytes) {
  const pointer = module._malloc(Math.max(bytes.length, 1));
  module.HEAPU8.set(bytes, pointer);
  return pointer;
}

function zip(module, files, time) {
  for (const file of files) {
    const data = copyIn(module, file.bytes);
    const added = withString(module, file.name, (name) => module._d88web_zip_add(
        name, data, file.bytes.length, time.getFullYear(), time.getMonth() + 1, time.getDate(),
        time.getHours(), time.getMinutes(), time.getSeconds()));
    module._free(data);
    if (!added) return null;
  }
  const sizePointer = module._malloc(4);
  const archive = module._d88web_zip_finish(sizePointer);
  const size = module.HEAP32[sizePointer >> 2];
  module._free(sizePointer);
  return module.HEAPU8.slice(archive, archive + size);
}

// A fresh directory for one run, with the image in it under its name, so
// that d88cut and d88info name it as they would in a directory of one's own.
function freshRun(module, image) {
  const dir = '/runs/' + (runCount++);
  module.FS.mkdirTree(dir);
  module.FS.writeFile(dir + '/' + image.name, image.bytes);
  module.FS.chdir(dir);
  return dir;
}

function clearRun(module, dir) {
  module.FS.chdir('/');
  for (const entry of module.FS.readdir(dir)) {
    if (entry !== '.' && entry !== '..') module.FS.unlink(dir + '/' + entry);
  }
  module.FS.rmdir(dir);
}

// d88cut's run on disk `disk`, in a directory of its own: its console, its
// exit status, and the files it left there.
async function cut(module, image, disk) {
  const dir = freshRun(module, image);
  const imageNode = module.FS.stat(image.name).ino;
  // d88cut takes these two names for its options; ./ makes them a path.
  const path = image.name === '--help' || image.name === '--version' ? './' + image.name : image.name;
  console_ = [];
  const started = performance.now();
  const exitCode = withString(module, path, (pointer) => module._d88web_cut(pointer, disk));
  const files = [];
  for (const entry of module.FS.readdir(dir).sort()) {
    if (entry === '.' || entry === '..') continue;
    // The image itself, unless a file d88cut cut has taken its name.
    if (entry === image.name && module.FS.stat(entry).ino === imageNode) continue;
    const bytes = module.FS.readFile(entry);
    files.push({name: entry, bytes: bytes, size: bytes.length, sha256: null});
  }
  const archive = files.length > 0 ? zip(module, files, new Date()) : null;
  clearRun(module, dir);
  if (self.crypto && self.crypto.subtle) {
    for (const file of files) file.sha256 = hex(await sha256(file.bytes));
  }
  const ms = performance.now() - started;
  const lines = console_;
  console_ = [];
  return {disk: disk, exitCode: exitCode, console: lines, files: files, zip: archive, ms: ms};
}

// What the page needs of the JSON to give the answer; the rest it shows as text.
function summary(json) {
  const disks = json.disks.map((disk) => ({
    index: disk.index, name: disk.name, media_name: disk.media_name, size: disk.size,
    tracks: disk.tracks.length,
  }));
  return {answer: json.answer, not_d88: json.not_d88, other_disk: json.other_disk, disks: disks,
          plan: json.plan};
}

function transferables(result) {
  const list = [];
  if (result.reports) {
    for (const name of kReportNames) list.push(result.reports[name].bytes.buffer);
  }
  for (const run of result.cuts) {
    for (const file of run.files) list.push(file.bytes.buffer);
    if (run.zip) list.push(run.zip.buffer);
  }
  return list;
}

async function inspect(module, id, name, bytes) {
  const image = {name: fileName(name), bytes: bytes};
  images.set(id, image);
  digests.clear();
  const started = performance.now();
  const dir = freshRun(module, image);
  await settleDigests(module, image.name);
  const reports = {};
  kReportNames.forEach((kind, index) => {
    reports[kind] = report(module, index, image.name);
  });
  clearRun(module, dir);
  const reportsMs = performance.now() - started;
  let facts = null;
  if (!reports.json.failure) facts = summary(JSON.parse(new TextDecoder().decode(reports.json.bytes)));
  const result = {
    type: 'image', id: id, name: image.name, reports: reports, facts: facts,
    cuts: [await cut(module, image, 0)],
  };
  result.ms = {reports: reportsMs, all: performance.now() - started};
  return result;
}

function answer(message, result) {
  self.postMessage(result, transferables(result));
}

// One message at a time: a run waits on Web Crypto, and the next must not
// start in the module's file system meanwhile.
let queue = Promise.resolve();

async function handle(module, message) {
  try {
    if (message.type === 'image') {
      answer(message, await inspect(module, message.id, message.name, new Uint8Array(message.bytes)));
    } else if (message.type === 'cut') {
      const run = await cut(module, images.get(message.id), message.disk);
      answer(message, {type: 'image', id: message.id, reports: null, cuts: [run]});
    }
  } catch (failure) {
    self.postMessage({type: 'error', id: message.id, words: String(failure && failure.message || failure)});
  }
}

self.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'load') {
    modulePromise = loadModule(message.wasmBinary);
    modulePromise.then(() => self.postMessage({type: 'ready'}),
                       (failure) => self.postMessage({type: 'failed', words: String(failure)}));
    return;
  }
  queue = queue.then(() => modulePromise).then((module) => handle(module, message));
};
