// The page: takes D88 images from the file chooser or a drop, hands each to
// the worker, and shows each answer as a result of its own until it is
// cleared. This is the wiring; the words are in words.js, the worker's
// messages in protocol.js, what a result shows in views.js.
import {Reply, request} from './protocol.js';
import {ImageResult, say, switchLanguage} from './views.js';
import {browserLanguage} from './words.js';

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

const worker = startWorker();
const waiting = new Map();  // image id -> {file, started}, in the order chosen
const results = new Map();  // image id -> ImageResult, for as long as it is shown
let nextId = 0;
let ready = false;

function showNextStatus() {
  if (waiting.size === 0) return;
  const first = waiting.values().next().value;
  setStatus((w) => w.working(first.file.name, waiting.size - 1), 'busy');
}

function takeFiles(files) {
  for (const file of files) {
    const id = nextId++;
    waiting.set(id, {file: file, started: performance.now()});
    worker.postMessage(request.answer(id, file));
  }
  showNextStatus();
}

// The chooser takes the focus from a result cleared, for what comes next.
function clearResult(result) {
  result.clear();
  results.delete(result.id);
  updateClearAll();
  document.getElementById('images').focus();
}

function clearAll() {
  for (const result of results.values()) result.clear();
  results.clear();
  updateClearAll();
  if (waiting.size === 0) setStatus((w) => w.cleared, 'done');
  document.getElementById('images').focus();
}

function updateClearAll() {
  document.getElementById('clear-results').hidden = results.size === 0;
}

const replies = {
  [Reply.ready]: () => {
    ready = true;
    document.getElementById('images').disabled = false;
    if (waiting.size === 0) setStatus((w) => w.ready, 'done'); else showNextStatus();
  },
  [Reply.loadFailed]: (message) => loadFailed(message.words),
  [Reply.answered]: (message) => {
    const job = waiting.get(message.id);
    if (!job) return;
    waiting.delete(message.id);
    const result = new ImageResult(message, job.file, {
      cutDisk: (shown, disk) => worker.postMessage(request.cutDisk(shown.id, shown.file, disk)),
      clear: clearResult,
    });
    results.set(result.id, result);
    document.getElementById('results').prepend(result.section);
    updateClearAll();
    const ms = Math.round(performance.now() - job.started);
    if (waiting.size > 0) showNextStatus(); else setStatus((w) => w.done(message.name, ms), 'done');
  },
  [Reply.diskCut]: (message) => {
    const result = results.get(message.id);
    if (!result) return;  // cleared meanwhile
    const heading = result.showDiskCut(message.cut);
    if (heading) heading.focus();
  },
  [Reply.failed]: (message) => {
    const job = waiting.get(message.id);
    const result = results.get(message.id);
    waiting.delete(message.id);
    const name = job ? job.file.name : result ? result.name : '?';
    setStatus((w) => w.failed(name, message.words), waiting.size > 0 ? 'busy' : 'failed');
  },
};

function loadFailed(words) {
  setStatus((w) => w.loadFailed(words), 'failed');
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
for (const button of document.querySelectorAll('#language-switch button')) {
  button.addEventListener('click', () => switchLanguage(button.dataset.language));
}
const clearButton = document.getElementById('clear-results');
say(clearButton, (w) => w.clearAll);
clearButton.addEventListener('click', clearAll);
updateClearAll();
switchLanguage(browserLanguage(navigator));
setStatus((w) => w.loading, 'busy');
