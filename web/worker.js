// The page's worker: answers each file in the WebAssembly module, off the
// page's own thread, so that a large or hostile image never stops the page
// from answering. One call of the module answers a file: d88info's three
// reports and the page's words, from one inspection with every SHA-256 in
// it, and d88cut's own run, whose files leave the module once, with their
// digests, and are zipped here; an archive the same, member by member
// (see page_api.cc). What the page is to show or offer for download it
// gets as Blobs, made here, off its thread. The worker keeps nothing of a
// file once it has answered: the page keeps the File, and sends it again
// to say its reports in another language or to cut from another disk, and
// the module reads of it only what it asks for.
import {zipSync} from 'fflate';

import {ReportKind, Request, kFactsReport, kMergeReport, kWordsReport, reply} from './protocol.js';

// The split site loads the module from where the page came (the page says
// where in d88cutBase); the single file has put it before this script in
// the worker's own source.
if (typeof createD88cutModule === 'undefined') importScripts(self.d88cutBase + 'd88cut-web.js');

// The media type of each report's download.
const kReportTypes = {
  [ReportKind.listing]: 'text/plain',
  [ReportKind.json]: 'application/json',
  [ReportKind.svg]: 'image/svg+xml',
};

// What the module hands over while it answers: d88cut's console as it
// wrote it since its last run ended, and each part's reports and runs, by
// part number. `call` is the call being made: {run, parts, place(part,
// name, bytes), cutEnds(part, exitCode)}.
let consoleParts = [];  // [{stream, bytes: [...]}]
let call = null;

function takeConsoleByte(stream, byte) {
  if (byte === null || byte === undefined) return;
  const last = consoleParts[consoleParts.length - 1];
  if (last && last.stream === stream) {
    last.bytes.push(byte);
  } else {
    consoleParts.push({stream: stream, bytes: [byte]});
  }
}

function takeConsole() {
  const lines = consoleParts.map((part) => ({stream: part.stream, bytes: Uint8Array.from(part.bytes)}));
  consoleParts = [];
  return lines;
}

// The documents the module hands over besides d88info's reports.
const kDocuments = [kWordsReport, kFactsReport, kMergeReport];

// A document the module handed over whole, parsed; null when it failed or
// was not handed over.
function documentOf(part, name) {
  const report = part.reports.get(name);
  if (!report || report.failure) return null;
  return JSON.parse(new TextDecoder().decode(joined(report.pieces)));
}

// Part `part` of the call being made, begun where it is first named.
function partOf(number) {
  let part = call.parts.get(number);
  if (!part) {
    part = {part: number, reports: new Map(), cut: null, facts: undefined};
    call.parts.set(number, part);
  }
  return part;
}

function reportOf(number, name) {
  if (!kDocuments.includes(name) && !Object.values(ReportKind).includes(name)) {
    throw new Error('the module handed over a report of no known kind: ' + name);
  }
  const reports = partOf(number).reports;
  if (!reports.has(name)) reports.set(name, {pieces: [], failure: null});
  return reports.get(name);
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
    d88cutTakeReportText: (part, name, bytes) => reportOf(part, name).pieces.push(bytes),
    d88cutTakeReportFailure: (part, name, failed, reason) => {
      reportOf(part, name).failure = {failed: failed, reason: reason};
    },
    d88cutPlaceMember: (part, unpacked, bytes) => call.place(part, unpacked, bytes),
    d88cutCutEnds: (part, exitCode) => call.cutEnds(part, exitCode),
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

// Calls use with each text's UTF-8 in the module's memory, freed after.
function withStrings(module, texts, use) {
  const pointers = [];
  try {
    for (const text of texts) {
      const size = module.lengthBytesUTF8(text) + 1;
      const pointer = module._malloc(size);
      if (!pointer) throw new Error('out of memory');
      pointers.push(pointer);
      module.stringToUTF8(text, pointer, size);
    }
    return use(...pointers);
  } finally {
    for (const pointer of pointers) module._free(pointer);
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

// A member's path as unpacking it makes it, relative to where it is
// unpacked; one that would climb out or names nothing is put in by its
// last part alone.
function memberPath(unpacked) {
  const parts = unpacked.split('/').filter((part) => part !== '' && part !== '.');
  if (parts.length === 0 || parts.includes('..') || unpacked.includes('\0')) {
    return fileName(parts.length > 0 ? parts[parts.length - 1] : '');
  }
  return parts.join('/');
}

// A file read where the module asks, a block at a time, from the File the
// page chose, so that the worker never holds a file whole, however large:
// a file of the module's file system (emscripten's WORKERFS) whose reads
// go through a cache of the blocks read so far, each block read once with
// the worker's synchronous FileReader. A block is kBlockBytes; the cache
// keeps up to kCachedBytes, the blocks read least lately let go. Each call
// to the FileReader costs about a millisecond beside its bytes, so the
// blocks a read lacks are read in one call (the module reads an image of a
// few disks whole, in one read).
const kBlockBytes = 1 << 18;
const kCachedBytes = 1 << 26;
const kEio = 29;  // the module's errno for a failed read

function blockReader(module, file, run) {
  const reader = new FileReaderSync();
  const blocks = new Map();  // block index -> its bytes, the one read least lately first
  const hold = (index, bytes) => {
    blocks.delete(index);
    if (blocks.size * kBlockBytes >= kCachedBytes) blocks.delete(blocks.keys().next().value);
    blocks.set(index, bytes);
    return bytes;
  };
  // Reads blocks first to last in one call, and holds each.
  const readBlocks = (first, last) => {
    let bytes;
    try {
      bytes = new Uint8Array(reader.readAsArrayBuffer(
          file.slice(first * kBlockBytes, (last + 1) * kBlockBytes)));
    } catch (unreadable) {  // the file gone or changed since it was chosen
      run.unreadable = String((unreadable && unreadable.message) || unreadable);
      throw new module.FS.ErrnoError(kEio);
    }
    for (let index = first; index <= last; ++index) {
      const from = Math.min((index - first) * kBlockBytes, bytes.length);
      hold(index, bytes.subarray(from, Math.min(from + kBlockBytes, bytes.length)));
    }
  };
  const block = (index) => {
    const bytes = blocks.get(index);
    if (bytes) return hold(index, bytes);
    readBlocks(index, index);
    return blocks.get(index);
  };
  return (stream, buffer, offset, length, position) => {
    const end = Math.min(position + length, file.size);
    if (end > position) {
      const first = Math.floor(position / kBlockBytes), last = Math.floor((end - 1) / kBlockBytes);
      let lacking = first;
      while (lacking <= last && blocks.has(lacking)) ++lacking;
      let lastLacking = last;
      while (lastLacking > lacking && blocks.has(lastLacking)) --lastLacking;
      if (lastLacking > lacking) readBlocks(lacking, lastLacking);
    }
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

// A run: a fresh directory with the files in it under their names, so that
// d88cut and d88info name them as they would in a directory of one's own.
// Each name is a link to its file's own, in a directory of their own.
let runCount = 0;

function enterRun(module, files) {
  const FS = module.FS;
  const number = runCount++;
  const run = {dir: '/runs/' + number, images: '/images/' + number, names: [], unreadable: null};
  FS.mkdirTree(run.images);
  FS.mount(FS.filesystems.WORKERFS, {blobs: files.map((file, i) => ({name: 'file' + i, data: file}))},
           run.images);
  FS.mkdirTree(run.dir);
  files.forEach((file, i) => {
    const node = FS.lookupPath(run.images + '/file' + i).node;
    node.stream_ops = Object.assign({}, node.stream_ops, {read: blockReader(module, file, run)});
    let name = fileName(file.name);
    while (run.names.includes(name)) name = '_' + name;
    run.names.push(name);
    FS.symlink(run.images + '/file' + i, run.dir + '/' + name);
  });
  FS.chdir(run.dir);
  return run;
}

function removeTree(FS, path) {
  const node = FS.lstat(path);
  if (FS.isDir(node.mode)) {
    for (const entry of FS.readdir(path)) {
      if (entry !== '.' && entry !== '..') removeTree(FS, path + '/' + entry);
    }
    FS.rmdir(path);
  } else {
    FS.unlink(path);
  }
}

function leaveRun(module, run) {
  const FS = module.FS;
  FS.chdir('/');
  removeTree(FS, run.dir);
  FS.unmount(run.images);
  FS.rmdir(run.images);
}

// The files d88cut left in directory dir, those named in `kept` aside, in
// the order it cuts them, each with its SHA-256: the one d88info's
// inspection made of the same bytes where it made one (digests, by name),
// else the module's host's.
function filesLeft(module, dir, kept, digests) {
  const FS = module.FS;
  const order = module.d88cutPlannedFiles;
  const rank = (name) => (order.includes(name) ? order.indexOf(name) : order.length);
  const names = FS.readdir(dir).filter((entry) => entry !== '.' && entry !== '..' && !kept.includes(entry) &&
      FS.isFile(FS.lstat(dir + '/' + entry).mode));
  names.sort((a, b) => rank(a) - rank(b) || (a < b ? -1 : a > b ? 1 : 0));
  return names.map((name) => {
    const bytes = FS.readFile(dir + '/' + name);
    const sha256 = digests.get(name) || hex(module.d88cutSha256.of(bytes));
    return {name: name, bytes: bytes, sha256: sha256};
  });
}

// The .zip of files, in their order (d88cut's), each deflated and dated now.
function zipOf(files) {
  if (files.length === 0) return null;
  const members = Object.create(null);
  const now = new Date();
  for (const file of files) members[file.name] = [file.bytes, {mtime: now}];
  return new Blob([zipSync(members)], {type: 'application/zip'});
}

function takeCut(module, dir, kept, disk, exitCode, digests, run) {
  const left = filesLeft(module, dir, kept, digests);
  const files = left.map((file) => ({
    name: file.name, size: file.bytes.length, sha256: file.sha256,
    blob: new Blob([file.bytes], {type: 'application/octet-stream'}),
  }));
  return {disk: disk, exitCode: exitCode, console: takeConsole(), files: files, zip: zipOf(left),
          unreadable: run.unreadable};
}

// The facts of a part, taken once; null without them.
function factsOfPart(part) {
  if (part.facts === undefined) part.facts = documentOf(part, kFactsReport);
  return part.facts;
}

// The SHA-256 of each file d88info's plan would write, by name.
function digestsOf(facts) {
  const digests = new Map();
  if (facts && facts.plan) {
    for (const file of facts.plan.files) if (file.sha256) digests.set(file.name, file.sha256);
  }
  return digests;
}

// Begins a call of the module over the files: their run, and what it
// does with a member or a cut when the module says so.
function beginCall(module, files, disk) {
  const run = enterRun(module, files);
  consoleParts = [];
  const FS = module.FS;
  call = {
    run: run,
    parts: new Map(),
    members: new Map(),  // part -> {dir, path}, the member put where d88cut reads it
    place: (part, unpacked, bytes) => {
      try {
        const dir = run.dir + '/member-' + part;
        const path = memberPath(unpacked);
        const slash = path.lastIndexOf('/');
        FS.mkdirTree(slash >= 0 ? dir + '/' + path.slice(0, slash) : dir);
        FS.writeFile(dir + '/' + path, bytes);
        FS.chdir(dir);
        call.members.set(part, {dir: dir, path: path});
        return path;
      } catch (failed) {
        return null;
      }
    },
    cutEnds: (part, exitCode) => {
      const member = call.members.get(part);
      const dir = member ? member.dir : run.dir;
      const kept = member ? [member.path.split('/')[0]] : run.names;
      partOf(part).cut = takeCut(module, dir, kept, disk, exitCode, digestsOf(factsOfPart(partOf(part))), run);
      if (member) {
        FS.chdir(run.dir);
        removeTree(FS, dir);
        call.members.delete(part);
      }
    },
  };
  return call;
}

function endCall(module) {
  const run = call.run;
  call = null;
  consoleParts = [];
  leaveRun(module, run);
}

// The reports of a part as the page takes them: each a Blob; the words
// parsed, and the facts of the JSON.
function partReply(part, name) {
  const reports = {};
  for (const [kind, report] of part.reports) {
    if (kDocuments.includes(kind)) continue;
    reports[kind] = {blob: new Blob(report.pieces, {type: kReportTypes[kind]}), failure: report.failure};
  }
  const words = documentOf(part, kWordsReport);
  return {part: part.part, name: name, words: words,
          reports: Object.keys(reports).length > 0 ? reports : null, facts: factsOfPart(part), cut: part.cut};
}

// The parts of the call, part 0 first, each named: the file's, or its
// member's as the archive's words name it.
function partReplies(name) {
  const parts = Array.from(call.parts.values()).sort((a, b) => a.part - b.part);
  const archive = call.parts.get(0);
  const said = archive ? documentOf(archive, kWordsReport) : null;
  const members = said && said.en && said.en.members ? said.en.members : [];
  return parts.map((part) => {
    const member = members.find((m) => m.part === part.part);
    return partReply(part, part.part === 0 ? name : member ? member.name : name + '#' + part.part);
  });
}

function answer(module, message) {
  beginCall(module, [message.file], 0);
  try {
    const name = call.run.names[0];
    withStrings(module, [name, message.language], (path, code) => module._d88web_answer(path, code));
    return reply.answered(message.id, name, partReplies(name));
  } finally {
    endCall(module);
  }
}

function say(module, message) {
  beginCall(module, [message.file], 0);
  try {
    const name = call.run.names[0];
    const said = withStrings(module, [name, message.language],
                             (path, code) => module._d88web_say(path, message.part, code));
    if (said !== 0) throw new Error('no such part: ' + message.part);
    return reply.said(message.id, message.part, message.language, partReply(partOf(message.part), name).reports);
  } finally {
    endCall(module);
  }
}

function cutDisk(module, message) {
  beginCall(module, [message.file], message.disk);
  try {
    const name = call.run.names[0];
    withStrings(module, [name], (path) => module._d88web_cut(path, message.part, message.disk));
    const part = partOf(message.part);
    return reply.diskCut(message.id, message.part, part.cut, documentOf(part, kWordsReport));
  } finally {
    endCall(module);
  }
}

function oneDisk(module, message) {
  beginCall(module, message.files, 0);
  try {
    const one = withStrings(module, [call.run.names.join('\n')], (paths) => module._d88web_dumps_of_one_disk(paths));
    return reply.oneDisk(message.id, one < 0 ? null : one === 1);
  } finally {
    endCall(module);
  }
}

// Merges the dumps into a file of the run named message.name, then
// answers that file as any other.
function merge(module, message) {
  beginCall(module, message.files, 0);
  try {
    const run = call.run;
    let name = fileName(message.name);
    while (run.names.includes(name)) name = '_' + name;
    run.names.push(name);
    const exitCode = withStrings(module, [run.names.slice(0, -1).join('\n'), name],
                                 (paths, out) => module._d88web_merge(paths, out));
    const report = documentOf(partOf(0), kMergeReport);
    call.parts.delete(0);
    if (exitCode !== 0) return reply.merged(message.id, name, exitCode, report, null, []);
    const image = new Blob([module.FS.readFile(run.dir + '/' + name)], {type: 'application/octet-stream'});
    consoleParts = [];
    withStrings(module, [name, message.language], (path, code) => module._d88web_answer(path, code));
    return reply.merged(message.id, name, exitCode, report, image, partReplies(name));
  } finally {
    endCall(module);
  }
}

const handlers = {
  [Request.answer]: answer,
  [Request.say]: say,
  [Request.cutDisk]: cutDisk,
  [Request.oneDisk]: oneDisk,
  [Request.merge]: merge,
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
