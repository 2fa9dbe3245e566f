// The page's worker: answers each image in the WebAssembly module, off the
// page's own thread, so that a large or hostile image never stops the page
// from answering. One call of the module answers an image: d88info's three
// reports, from one inspection with every SHA-256 in it, and d88cut's own
// run, whose files leave the module once, with their digests, and are
// zipped here. What the page is to show or offer for download it gets as
// Blobs, made here, off its thread. The worker keeps nothing of an image
// once it has answered: the page keeps the File, and sends it again to
// cut from another disk, and the module reads of it only what it asks for.
import {zipSync} from 'fflate';

import {ReportKind, Request, reply} from './protocol.js';

// The split site loads the module from where the page came (the page says
// where in d88cutBase); the single file has put it before this script in
// the worker's own source.
if (typeof createD88cutModule === 'undefined') importScripts(self.d88cutBase + 'd88cut-web.js');

// What the module hands over while it answers: d88cut's console as it
// wrote it, and each report's pieces, by name.
let consoleParts = [];  // [{stream, bytes: [...]}]
let reportParts = null;

function takeConsoleByte(stream, byte) {
  if (byte === null || byte === undefined) return;
  const last = consoleParts[consoleParts.length - 1];
  if (last && last.stream === stream) {
    last.bytes.push(byte);
  } else {
    consoleParts.push({stream: stream, bytes: [byte]});
  }
}

function reportNamed(name) {
  const report = reportParts[name];
  if (!report) throw new Error('the module handed over a report of no known kind: ' + name);
  return report;
}

// The media type of each report's download.
const kReportTypes = {
  [ReportKind.listing]: 'text/plain',
  [ReportKind.json]: 'application/json',
  [ReportKind.svg]: 'image/svg+xml',
};

function newReports() {
  const reports = {};
  for (const name of Object.values(ReportKind)) reports[name] = {pieces: [], failure: null};
  return reports;
}

// The module's bytes from the single file's base64 of them gzipped,
// unpacked by the browser's own gzip.
async function unpackedModule(base64) {
  const binary = atob(base64);
  const packed = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) packed[i] = binary.charCodeAt(i);
  const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(unpacked).arrayBuffer());
}

async function loadModule(wasmGzip) {
  const settings = {
    d88cutTakeReportText: (name, bytes) => reportNamed(name).pieces.push(bytes),
    d88cutTakeReportFailure: (name, failed, reason) => {
      reportNamed(name).failure = {failed: failed, reason: reason};
    },
    preRun: [(module) => {
      module.FS.init(null, (byte) => takeConsoleByte(1, byte), (byte) => takeConsoleByte(2, byte));
    }],
    print: () => {},
    printErr: () => {},
  };
  if (wasmGzip) settings.wasmBinary = await unpackedModule(wasmGzip);
  if (self.d88cutBase) settings.locateFile = (path) => self.d88cutBase + path;
  const module = await createD88cutModule(settings);
  module.d88cutPlannedFiles = plannedFiles(module);
  return module;
}

// The plan's file names, in the order d88cut cuts them.
function plannedFiles(module) {
  const names = [];
  for (let index = 0; ; ++index) {
    const name = module._d88web_planned_file(index);
    if (!name) return names;
    names.push(module.UTF8ToString(name));
  }
}

function withString(module, text, use) {
  const size = module.lengthBytesUTF8(text) + 1;
  const pointer = module._malloc(size);
  if (!pointer) throw new Error('out of memory');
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

function hex(bytes) {
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// A name the module's file system takes as one file in the run's directory.
function fileName(name) {
  if (!name || name === '.' || name === '..' || name.includes('/') || name.includes('\0')) {
    return 'image.d88';
  }
  return name;
}

// The image read where the module asks, a block at a time, from the File
// the page chose, so that the worker never holds an image whole, however
// large: a file of the module's file system (emscripten's WORKERFS) whose
// reads go through a cache of the blocks read so far, each block read once
// with the worker's synchronous FileReader. A block is kBlockBytes; the
// cache keeps up to kCachedBytes, the blocks read least lately let go.
const kBlockBytes = 1 << 18;
const kCachedBytes = 1 << 26;
const kEio = 29;  // the module's errno for a failed read

function blockReader(module, file, run) {
  const reader = new FileReaderSync();
  const blocks = new Map();  // block index -> its bytes, the one read least lately first
  const block = (index) => {
    let bytes = blocks.get(index);
    if (bytes) {
      blocks.delete(index);
    } else {
      try {
        bytes = new Uint8Array(reader.readAsArrayBuffer(
            file.slice(index * kBlockBytes, (index + 1) * kBlockBytes)));
      } catch (unreadable) {  // the file gone or changed since it was chosen
        run.unreadable = String((unreadable && unreadable.message) || unreadable);
        throw new module.FS.ErrnoError(kEio);
      }
      if (blocks.size * kBlockBytes >= kCachedBytes) blocks.delete(blocks.keys().next().value);
    }
    blocks.set(index, bytes);
    return bytes;
  };
  return (stream, buffer, offset, length, position) => {
    const end = Math.min(position + length, file.size);
    let at = position;
    while (at < end) {
      const bytes = block(Math.floor(at / kBlockBytes));
      const from = at % kBlockBytes;
      const part = Math.min(end - at, bytes.length - from);
      if (part <= 0) break;  // the file shorter than it said
      buffer.set(bytes.subarray(from, from + part), offset + (at - position));
      at += part;
    }
    return at > position ? at - position : 0;
  };
}

// A run: a fresh directory with the image in it under its name, so that
// d88cut and d88info name it as they would in a directory of one's own.
// The name is a link to the image's own file, in a directory of its own.
let runCount = 0;

function enterRun(module, file) {
  const FS = module.FS;
  const number = runCount++;
  const run = {dir: '/runs/' + number, images: '/images/' + number, name: fileName(file.name),
               unreadable: null};
  FS.mkdirTree(run.images);
  FS.mount(FS.filesystems.WORKERFS, {blobs: [{name: 'image', data: file}]}, run.images);
  const image = FS.lookupPath(run.images + '/image').node;
  image.stream_ops = Object.assign({}, image.stream_ops, {read: blockReader(module, file, run)});
  FS.mkdirTree(run.dir);
  FS.symlink(run.images + '/image', run.dir + '/' + run.name);
  FS.chdir(run.dir);
  return run;
}

function leaveRun(module, run) {
  const FS = module.FS;
  FS.chdir('/');
  for (const entry of FS.readdir(run.dir)) {
    if (entry !== '.' && entry !== '..') FS.unlink(run.dir + '/' + entry);
  }
  FS.rmdir(run.dir);
  FS.unmount(run.images);
  FS.rmdir(run.images);
}

// Whether entry of the run's directory is still the link to the image:
// a file d88cut cut may have taken its name.
function isImage(module, run, entry) {
  if (entry !== run.name) return false;
  return module.FS.isLink(module.FS.lstat(run.dir + '/' + entry).mode);
}

// What the page needs of the JSON (its pieces) to give the answer; the
// rest it shows as text.
function factsOf(pieces) {
  const parsed = JSON.parse(new TextDecoder().decode(joined(pieces)));
  const disks = parsed.disks.map((disk) => ({
    index: disk.index, name: disk.name, media_name: disk.media_name, size: disk.size,
    tracks: disk.tracks.length,
  }));
  return {answer: parsed.answer, not_d88: parsed.not_d88, other_disk: parsed.other_disk,
          disks: disks, plan: parsed.plan};
}

// The files d88cut left in the run's directory, in the order it cuts them,
// each with its SHA-256: the one d88info's inspection made of the same
// bytes where it made one (digests, by name), else the module's host's.
function filesLeft(module, run, digests) {
  const order = module.d88cutPlannedFiles;
  const rank = (name) => (order.includes(name) ? order.indexOf(name) : order.length);
  const names = module.FS.readdir(run.dir).filter((entry) => entry !== '.' && entry !== '..' &&
      !isImage(module, run, entry));
  names.sort((a, b) => rank(a) - rank(b) || (a < b ? -1 : a > b ? 1 : 0));
  return names.map((name) => {
    const bytes = module.FS.readFile(run.dir + '/' + name);
    const sha256 = digests.get(name) || hex(module.d88cutSha256.of(bytes));
    return {name: name, bytes: bytes, sha256: sha256};
  });
}

// The .zip of files, in their order, each deflated and dated now.
function zipOf(files) {
  if (files.length === 0) return null;
  const members = Object.create(null);
  const now = new Date();
  for (const file of files) members[file.name] = [file.bytes, {mtime: now}];
  return new Blob([zipSync(members)], {type: 'application/zip'});
}

function takeCut(module, run, disk, exitCode, digests) {
  const left = filesLeft(module, run, digests);
  const files = left.map((file) => ({
    name: file.name, size: file.bytes.length, sha256: file.sha256,
    blob: new Blob([file.bytes], {type: 'application/octet-stream'}),
  }));
  const lines = consoleParts.map((part) => ({stream: part.stream, bytes: Uint8Array.from(part.bytes)}));
  return {disk: disk, exitCode: exitCode, console: lines, files: files, zip: zipOf(left),
          unreadable: run.unreadable};
}

function digestsOf(facts) {
  const digests = new Map();
  if (facts && facts.plan) {
    for (const file of facts.plan.files) if (file.sha256) digests.set(file.name, file.sha256);
  }
  return digests;
}

function answer(module, message) {
  const run = enterRun(module, message.file);
  try {
    consoleParts = [];
    reportParts = newReports();
    const exitCode = withString(module, run.name, (path) => module._d88web_answer(path));
    const reports = {};
    for (const [kind, report] of Object.entries(reportParts)) {
      reports[kind] = {blob: new Blob(report.pieces, {type: kReportTypes[kind]}), failure: report.failure};
    }
    const json = reportParts[ReportKind.json];
    const facts = json.failure ? null : factsOf(json.pieces);
    reportParts = null;
    const cut = takeCut(module, run, 0, exitCode, digestsOf(facts));
    return reply.answered(message.id, run.name, reports, facts, cut);
  } finally {
    consoleParts = [];
    reportParts = null;
    leaveRun(module, run);
  }
}

function cutDisk(module, message) {
  const run = enterRun(module, message.file);
  try {
    consoleParts = [];
    const exitCode = withString(module, run.name, (path) => module._d88web_cut(path, message.disk));
    return reply.diskCut(message.id, takeCut(module, run, message.disk, exitCode, new Map()));
  } finally {
    consoleParts = [];
    leaveRun(module, run);
  }
}

const handlers = {
  [Request.answer]: answer,
  [Request.cutDisk]: cutDisk,
};

let modulePromise = null;
// One request at a time, in order, each once the module has started.
let queue = Promise.resolve();

self.onmessage = (event) => {
  const message = event.data;
  if (message.type === Request.load) {
    modulePromise = loadModule(message.wasmGzip);
    modulePromise.then(() => self.postMessage(reply.ready()),
                       (failure) => self.postMessage(reply.loadFailed(String(failure))));
    return;
  }
  const handler = handlers[message.type];
  queue = queue.then(() => modulePromise).then(async (module) => {
    try {
      if (!handler) throw new Error('no such request: ' + message.type);
      self.postMessage(await handler(module, message));
    } catch (failure) {
      self.postMessage(reply.failed(message.id, String((failure && failure.message) || failure)));
    }
  }, () => self.postMessage(reply.failed(message.id, 'd88cut did not start')));
};
