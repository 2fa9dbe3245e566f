// The page: takes D88 images (and archives of them) from the file chooser
// or a drop, hands each to the worker, and shows each answer as a result
// of its own, in the order chosen, until it is cleared; above them the
// summary of them all, and where several chosen at once are dumps of one
// disk, the offer to merge them. This is the wiring; the words are in
// page_phrases.js, the worker's messages in protocol.js, what a result shows in
// views.js.
import {Reply, request} from './protocol.js';
import {ArchiveResult, ImageResult, baseName, currentLanguage, element, mergeOffer, mergeTable, say,
        sayPhrase, summaryTable, switchLanguage} from './views.js';
import {browserLanguage, takeCatalogs} from './page_phrases.js';

// ---- The status line.

function setStatus(make, state) {
  const status = document.getElementById('status');
  say(status, make);
  status.classList.toggle('busy', state === 'busy');
  status.classList.toggle('failed', state === 'failed');
  document.getElementById('results').setAttribute('aria-busy', state === 'busy' ? 'true' : 'false');
}

// ---- The worker, made from a blob: URL so that this page's policy binds
// it: from the source the single file carries, or a loader of the split
// site's scripts from where the page came.

function startWorker() {
  const carried = document.getElementById('d88cut-worker-source');
  let source;
  if (carried) {
    source = carried.textContent;
  } else {
    const base = new URL('.', document.baseURI).href;
    source = 'self.d88cutBase = ' + JSON.stringify(base) + ';\n' +
        'importScripts(self.d88cutBase + "worker.js");\n';
  }
  const worker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
  const wasm = document.getElementById('d88cut-wasm-gzip');
  worker.postMessage(request.load(wasm ? wasm.textContent : null));
  return worker;
}

takeCatalogs(document);
const worker = startWorker();
const waiting = new Map();  // request id -> {file, started, batch}, in the order asked
const shown = [];           // the results on the page, in the order shown (an archive before its members)
const byKey = new Map();    // "id-part" -> result
let nextId = 0;
let ready = false;
// The images chosen since the page was last idle, for the status line.
const wave = {total: 0, done: 0};

function keyOf(id, part) {
  return id + '-' + part;
}

function showNextStatus() {
  if (waiting.size === 0) return;
  const first = waiting.values().next().value;
  if (!first.file) return;
  setStatus((s) => s.phrase('working', {done: wave.done, total: wave.total, name: first.file.name}), 'busy');
}

// Each choice is a batch: its images are answered in the order chosen, and
// once all are, those that are dumps of one disk are offered to be merged.
function takeFiles(files) {
  if (waiting.size === 0) {
    wave.total = 0;
    wave.done = 0;
  }
  const batch = {ids: [], left: files.length};
  for (const file of files) {
    const id = nextId++;
    batch.ids.push(id);
    waiting.set(id, {file: file, started: performance.now(), batch: batch, language: currentLanguage()});
    worker.postMessage(request.answer(id, file, currentLanguage()));
    ++wave.total;
  }
  showNextStatus();
}

// ---- The results, the summary above them, and the offers to merge.

function show(result) {
  shown.push(result);
  byKey.set(result.key, result);
  document.getElementById('results').append(result.section);
}

function forget(result) {
  const at = shown.indexOf(result);
  if (at >= 0) shown.splice(at, 1);
  byKey.delete(result.key);
}

function updateOverview() {
  const overview = document.getElementById('summary');
  overview.replaceChildren();
  if (shown.length >= 2) overview.append(summaryTable(shown));
  document.getElementById('clear-results').hidden = shown.length === 0;
}

// The chooser takes the focus from a result cleared, for what comes next.
function clearResult(result) {
  const members = result.members || [];
  result.clear();
  forget(result);
  for (const member of members) forget(member);
  updateOverview();
  document.getElementById('images').focus();
}

function clearAll() {
  for (const result of shown.slice()) result.clear();
  shown.length = 0;
  byKey.clear();
  document.getElementById('merges').replaceChildren();
  updateOverview();
  if (waiting.size === 0) setStatus((s) => s.phrase('cleared'), 'done');
  document.getElementById('images').focus();
}

const handlers = {
  cutDisk: (result, disk) => worker.postMessage(request.cutDisk(result.id, result.file, result.part, disk)),
  resay: (result) => {
    result.askedLanguage = currentLanguage();
    worker.postMessage(request.say(result.id, result.file, result.part, currentLanguage()));
  },
  clear: clearResult,
};

// The results of an answer's parts, their reports said in language: an
// image's, or an archive's and then its images'. A result whose reports
// are in another language than the page's now (it was switched meanwhile)
// has them said again. Returns the results of the plain images among them.
function takeParts(id, parts, file, language) {
  const first = parts[0];
  if (!first) return [];
  const showImage = (result) => {
    show(result);
    if (result.wantsSaying()) handlers.resay(result);
    return result;
  };
  if (first.reports === null && first.words && first.words.en && first.words.en.members) {
    const archive = new ArchiveResult(keyOf(id, 0), first, {clear: clearResult});
    show(archive);
    const members = new Map();
    for (const part of parts.slice(1)) {
      const member = new ImageResult(keyOf(id, part.part), id, part, file,
                                     {archive: first.name, language: language, ...handlers});
      members.set(part.part, member);
      archive.members.push(member);
      showImage(member);
    }
    archive.listMembers(members);
    return [];
  }
  const result = new ImageResult(keyOf(id, 0), id, first, file, {archive: null, language: language, ...handlers});
  return [showImage(result)];
}

// The plain images of a batch that may be dumps of one disk: those of one
// disk name and media, two or more, of which some file is not cut whole
// and clean from every one.
function mergeGroups(results) {
  const groups = new Map();
  for (const result of results) {
    const facts = result.facts;
    if (!facts || !facts.plan || facts.disks.length === 0 || facts.not_d88) continue;
    const disk = facts.disks[0];
    const key = disk.name_hex + '/' + disk.media;
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(result);
  }
  const clean = (result) => result.facts.plan.files.every((file) => file.outcome === 'cut' && file.marked === 0);
  return Array.from(groups.values()).filter((group) => group.length >= 2 && !group.every(clean));
}

const asked = new Map();  // request id -> what its reply is for

function offerMerges(batch) {
  const results = batch.results || [];
  for (const group of mergeGroups(results)) {
    const id = nextId++;
    asked.set(id, {group: group});
    worker.postMessage(request.oneDisk(id, group.map((result) => result.file)));
  }
}

function merge(group, offer) {
  const id = nextId++;
  const name = baseName(group[0].name) + '-merged.d88';
  asked.set(id, {group: group, offer: offer, started: performance.now(), language: currentLanguage()});
  worker.postMessage(request.merge(id, group.map((result) => result.file), name, currentLanguage()));
}

function takeMerged(message, ask) {
  const offer = ask.offer;
  const busy = offer.querySelector('.merging');
  if (busy) busy.remove();
  if (message.exitCode !== 0 || !message.image) {
    offer.append(sayPhrase(element('p', {class: 'report-failed'}), 'mergeFailed', {code: message.exitCode}));
    return;
  }
  const file = new File([message.image], message.name, {type: 'application/octet-stream'});
  const [result] = takeParts(message.id, message.parts, file, ask.language);
  if (!result) return;
  const names = ask.group.map((dump) => dump.name);
  const from = element('div', {class: 'merged'});
  from.append(sayPhrase(element('p'), 'mergedFrom', {names: names.join(', ')}));
  if (message.report) from.append(mergeTable(message.report, names));
  const link = result.download(message.name, message.image, (s) => s.phrase('mergedImage', {name: message.name}));
  link.classList.add('merged-image');
  from.append(element('p', {}, link));
  result.section.querySelector('.image-heading').after(from);
  updateOverview();
  result.heading.focus();
}

const replies = {
  [Reply.ready]: () => {
    ready = true;
    document.getElementById('images').disabled = false;
    if (waiting.size === 0) setStatus((s) => s.phrase('ready'), 'done'); else showNextStatus();
  },
  [Reply.loadFailed]: (message) => loadFailed(message.words),
  [Reply.answered]: (message) => {
    const job = waiting.get(message.id);
    if (!job) return;
    waiting.delete(message.id);
    ++wave.done;
    const images = takeParts(message.id, message.parts, job.file, job.language);
    const batch = job.batch;
    batch.results = (batch.results || []).concat(images);
    if (--batch.left === 0) offerMerges(batch);
    updateOverview();
    const ms = Math.round(performance.now() - job.started);
    if (waiting.size > 0) {
      showNextStatus();
    } else if (wave.total === 1) {
      setStatus((s) => s.phrase('done', {name: message.name, ms: ms}), 'done');
    } else {
      setStatus((s) => s.phrase('doneAll', {count: wave.total, name: message.name, ms: ms}), 'done');
    }
  },
  [Reply.said]: (message) => {
    const result = byKey.get(keyOf(message.id, message.part));
    if (result && !result.cleared) result.takeSaid(message.reports, message.language);
  },
  [Reply.diskCut]: (message) => {
    const result = byKey.get(keyOf(message.id, message.part));
    if (!result) return;  // cleared meanwhile
    const focus = result.showDiskCut(message.cut, message.words);
    if (focus) focus.focus();
  },
  [Reply.oneDisk]: (message) => {
    const ask = asked.get(message.id);
    asked.delete(message.id);
    if (!ask || !message.one || ask.group.some((result) => result.cleared)) return;
    const names = ask.group.map((result) => result.name);
    document.getElementById('merges').append(mergeOffer(names, (offer) => merge(ask.group, offer)));
  },
  [Reply.merged]: (message) => {
    const ask = asked.get(message.id);
    asked.delete(message.id);
    if (ask) takeMerged(message, ask);
  },
  [Reply.failed]: (message) => {
    const job = waiting.get(message.id);
    const ask = asked.get(message.id);
    asked.delete(message.id);
    if (job) {
      waiting.delete(message.id);
      ++wave.done;
      if (--job.batch.left === 0) offerMerges(job.batch);
    }
    const name = job ? job.file.name : ask ? ask.group.map((r) => r.name).join(', ') : '?';
    setStatus((s) => s.phrase('failed', {name: name, words: message.words}), waiting.size > 0 ? 'busy' : 'failed');
  },
};

function loadFailed(words) {
  setStatus((s) => s.phrase('loadFailed', {words: words}), 'failed');
}

worker.onmessage = (event) => {
  const take = replies[event.data.type];
  if (take) take(event.data);
};
// The worker's script could not even run (a policy, a browser without
// what it needs): said as the module's failure to start.
worker.onerror = (event) => {
  event.preventDefault();
  if (!ready) loadFailed(event.message || String(event));
};

// ---- The chooser, the drop, the language switch and the clearing.

const input = document.getElementById('images');
input.disabled = true;
input.addEventListener('change', () => {
  const files = Array.from(input.files);
  input.value = '';
  takeFiles(files);
});
const zone = document.getElementById('drop-zone');
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  zone.classList.add('dragging');
});
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) zone.classList.remove('dragging');
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  zone.classList.remove('dragging');
  if (!ready) return;
  const files = Array.from(event.dataTransfer.files || []);
  if (files.length > 0) takeFiles(files);
});

// Switching re-says everything: the page's words at once, and each
// result's listing and map as the worker says them again.
function speakIn(language) {
  switchLanguage(language);
  for (const result of shown) {
    if (result.wantsSaying && result.wantsSaying()) handlers.resay(result);
  }
}

for (const button of document.querySelectorAll('#language-switch button')) {
  button.addEventListener('click', () => speakIn(button.dataset.language));
}
const clearButton = document.getElementById('clear-results');
sayPhrase(clearButton, 'clearAll');
clearButton.addEventListener('click', clearAll);
updateOverview();
switchLanguage(browserLanguage(navigator));
setStatus((s) => s.phrase('loading'), 'busy');
