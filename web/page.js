// The page: takes D88 images from the file chooser or a drop, hands each to
// the worker, and shows what came back: the answer file by file, d88cut's
// files to download, its own messages, the map, the listing and the JSON.
// Everything it shows of an image comes from d88cut's and d88info's own
// output; the page adds only its own words around them.
'use strict';
(() => {
  const kLargeMap = 2 * 1024 * 1024;  // bytes of SVG past which the map waits to be asked for

  const kWords = {
    en: {
      tagline: 'Cuts PROG, DATA and MUS00 to MUS03 out of the first disk of a 2D or 2DD D88 ' +
          'floppy image, here in your browser.',
      chooseHeading: 'Choose D88 images',
      chooseLabel: 'D88 or D77 images:',
      dropHint: 'Or drop one or several images anywhere on this page.',
      privacy: 'The images are read in this page alone: nothing is installed, and nothing ' +
          'is sent anywhere.',
      footer: 'd88cut and d88info run here as WebAssembly, the same C++ as the programs for ' +
          'Linux, macOS and Windows. What this page shows is what they print.',
      loading: 'Loading d88cut…',
      ready: 'Ready: choose or drop D88 images.',
      loadFailed: (words) => 'd88cut could not start in this browser: ' + words,
      working: (name, waiting) => 'Working on ' + name + '…' +
          (waiting > 0 ? ' (' + waiting + ' more waiting)' : ''),
      done: (name, ms) => name + ': answered in ' + ms + ' ms.',
      failed: (name, words) => name + ': the page failed: ' + words,
      imageSize: (bytes) => bytes.toLocaleString('en') + ' bytes',
      answerHeading: 'The answer',
      filesCaption: 'The files, in the order d88cut cuts them',
      file: 'File', verdict: 'What d88cut does', size: 'Size', sha: 'SHA-256',
      download: 'Download',
      notWritten: 'not written',
      saveFile: (name) => 'Download ' + name,
      zip: (name, count) => 'All ' + count + (count === 1 ? ' file' : ' files') + ' as ' + name,
      noFiles: 'd88cut wrote no file.',
      fingerprint: 'Fingerprint of the files (the SHA-256 of their lines as sha256sum gives them; ' +
          'the same for two dumps that give the same files):',
      marked: 'Sectors the disk itself marks',
      messages: 'd88cut’s own messages',
      exitStatus: (code) => 'exit status ' + code,
      otherDisk: (index) => 'Cut from disk ' + index,
      otherDiskNote: (index) => 'These files come from disk ' + index +
          '; d88cut itself reads only the first disk.',
      otherDiskFailed: (index) => 'Disk ' + index + ' cannot be cut from.',
      fromDisk: (index) => 'Cut from disk ' + index,
      map: 'Map', mapAlt: (name, disks) => 'The map of ' + name + ' as d88info --svg draws it: ' +
          disks + (disks === 1 ? ' disk' : ' disks') + ', a row per track and a block per ' +
          'record, the sectors of d88cut’s files outlined. The listing below says the ' +
          'same in words.',
      mapLarge: (size) => 'This map is large (' + size + '): drawing it may slow the page down.',
      drawMap: 'Draw the map',
      saveMap: 'Download the map (SVG)',
      listing: 'Listing (d88info)', json: 'JSON (d88info --json)',
      saveListing: 'Download the listing', saveJson: 'Download the JSON',
      reportFailed: (reason) => 'd88info could not read the image: ' + reason,
      megabytes: (bytes) => (bytes / 1048576).toFixed(1) + ' MiB',
    },
    ja: {
      tagline: '2D・2DD の D88 フロッピーイメージの最初のディスクから PROG、DATA、MUS00〜MUS03 を' +
          'このブラウザの中で切り出します。',
      chooseHeading: 'D88 イメージを選ぶ',
      chooseLabel: 'D88・D77 イメージ:',
      dropHint: 'このページのどこにでも、イメージを一つでも複数でもドロップできます。',
      privacy: 'イメージはこのページの中だけで読みます。インストールは要らず、どこにも送りません。',
      footer: 'd88cut と d88info は、Linux・macOS・Windows 版と同じ C++ を WebAssembly にして' +
          'ここで動いています。このページが示すのは、それらが出力する内容です。',
      loading: 'd88cut を読み込んでいます…',
      ready: '準備ができました。D88 イメージを選ぶかドロップしてください。',
      loadFailed: (words) => 'このブラウザでは d88cut を起動できませんでした: ' + words,
      working: (name, waiting) => name + ' を処理しています…' +
          (waiting > 0 ? '(ほかに ' + waiting + ' 件待ち)' : ''),
      done: (name, ms) => name + ': ' + ms + ' ミリ秒で答えました。',
      failed: (name, words) => name + ': ページが失敗しました: ' + words,
      imageSize: (bytes) => bytes.toLocaleString('ja') + ' バイト',
      answerHeading: '答え',
      filesCaption: 'ファイル(d88cut が切り出す順)',
      file: 'ファイル', verdict: 'd88cut の処理', size: 'サイズ', sha: 'SHA-256',
      download: 'ダウンロード',
      notWritten: '書き出されません',
      saveFile: (name) => name + ' をダウンロード',
      zip: (name, count) => count + ' ファイルすべてを ' + name + ' として',
      noFiles: 'd88cut はファイルを書き出しませんでした。',
      fingerprint: 'ファイルの指紋(sha256sum が出す行の SHA-256。同じファイルを出すダンプどうしで同じ値):',
      marked: 'ディスク自体に印のあるセクタ',
      messages: 'd88cut 自身のメッセージ',
      exitStatus: (code) => '終了ステータス ' + code,
      otherDisk: (index) => 'ディスク ' + index + ' から切り出す',
      otherDiskNote: (index) => 'これらのファイルはディスク ' + index +
          ' からのものです。d88cut 自体は最初のディスクしか読みません。',
      otherDiskFailed: (index) => 'ディスク ' + index + ' からは切り出せません。',
      fromDisk: (index) => 'ディスク ' + index + ' から切り出したもの',
      map: 'マップ', mapAlt: (name, disks) => name + ' のマップ(d88info --svg が描くもの): ' +
          disks + ' ディスク、トラックごとに一行、レコードごとに一つのブロック、d88cut の' +
          'ファイルのセクタは枠で囲んであります。下のリストが同じことを文字で示します。',
      mapLarge: (size) => 'このマップは大きい(' + size + ')ため、描くとページが遅くなるかもしれません。',
      drawMap: 'マップを描く',
      saveMap: 'マップ(SVG)をダウンロード',
      listing: 'リスト(d88info)', json: 'JSON(d88info --json)',
      saveListing: 'リストをダウンロード', saveJson: 'JSON をダウンロード',
      reportFailed: (reason) => 'd88info がイメージを読めませんでした: ' + reason,
      megabytes: (bytes) => (bytes / 1048576).toFixed(1) + ' MiB',
    },
  };

  let language = (navigator.languages && navigator.languages[0] || navigator.language || 'en')
      .toLowerCase().startsWith('ja') ? 'ja' : 'en';
  const words = () => kWords[language];
  // Each element whose words depend on the language, with how to say them.
  const spoken = [];
  let statusSay = null;

  function say(element, make) {
    spoken.push({element: element, make: make});
    element.textContent = make(words());
    return element;
  }

  function setStatus(make, busy) {
    statusSay = make;
    const status = document.getElementById('status');
    status.textContent = make(words());
    status.classList.toggle('busy', !!busy);
    document.getElementById('results').setAttribute('aria-busy', busy ? 'true' : 'false');
  }

  function setLanguage(chosen) {
    language = chosen;
    document.documentElement.lang = chosen;
    for (const element of document.querySelectorAll('[data-words]')) {
      element.textContent = words()[element.dataset.words];
    }
    for (const item of spoken) item.element.textContent = item.make(words());
    if (statusSay) document.getElementById('status').textContent = statusSay(words());
    for (const button of document.querySelectorAll('#language-switch button')) {
      button.setAttribute('aria-pressed', button.dataset.language === chosen ? 'true' : 'false');
    }
  }

  function element(tag, attributes, ...children) {
    const made = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) made.setAttribute(name, value);
    for (const child of children) made.append(child);
    return made;
  }

  function downloadLink(name, bytes, type, make) {
    const link = element('a', {download: name, href: URL.createObjectURL(new Blob([bytes], {type: type}))});
    if (make) say(link, make); else link.textContent = name;
    return link;
  }

  function baseName(name) {
    const dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) : name;
  }

  // The module the single file carries, gzipped in base64, unpacked by the
  // browser's own gzip.
  async function carriedModule() {
    const base64 = document.getElementById('d88cut-wasm-gzip').textContent;
    const binary = atob(base64);
    const packed = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) packed[i] = binary.charCodeAt(i);
    const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(unpacked).arrayBuffer());
  }

  // The worker, made from a blob: URL so that this page's policy binds it:
  // from the source the single file carries, or a loader of the split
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
    const loaded = carried ? carriedModule() : Promise.resolve(null);
    loaded.then((wasmBinary) => {
      worker.postMessage({type: 'load', wasmBinary: wasmBinary}, wasmBinary ? [wasmBinary.buffer] : []);
    }, (failure) => worker.onmessage({data: {type: 'failed', words: String(failure)}}));
    return worker;
  }

  const worker = startWorker();
  const pending = new Map();  // image id -> {name, started, section}
  let nextId = 0;
  let ready = false;

  function waitingCount() {
    return pending.size - 1;
  }

  function showNextStatus() {
    if (pending.size === 0) return;
    const first = pending.values().next().value;
    setStatus((w) => w.working(first.name, waitingCount()), true);
  }

  async function takeFiles(files) {
    for (const file of files) {
      const id = nextId++;
      const started = performance.now();
      const job = {name: file.name, started: started, section: null};
      pending.set(id, job);
      showNextStatus();
      const bytes = await file.arrayBuffer();
      worker.postMessage({type: 'image', id: id, name: file.name, bytes: bytes}, [bytes]);
    }
  }

  worker.onmessage = (event) => {
    const message = event.data;
    if (message.type === 'ready') {
      ready = true;
      document.getElementById('images').disabled = false;
      if (pending.size === 0) setStatus((w) => w.ready, false); else showNextStatus();
      document.body.dataset.readyMs = String(Math.round(performance.now()));
      document.body.dataset.state = 'ready';
      return;
    }
    if (message.type === 'failed') {
      setStatus((w) => w.loadFailed(message.words), false);
      document.body.dataset.state = 'failed';
      return;
    }
    const job = pending.get(message.id) || sections.get(message.id);
    if (message.type === 'error') {
      pending.delete(message.id);
      setStatus((w) => w.failed(job ? job.name : '?', message.words), pending.size > 0);
      return;
    }
    if (message.reports) {
      pending.delete(message.id);
      showImage(message, job);
      const ms = Math.round(performance.now() - job.started);
      job.section.dataset.ms = String(ms);
      job.section.dataset.workerMs = String(Math.round(message.ms.all));
      if (pending.size > 0) showNextStatus(); else setStatus((w) => w.done(job.name, ms), false);
    } else {
      showOtherDiskRun(message, job);
    }
  };

  const sections = new Map();  // image id -> job, for the runs asked later

  function reportText(report) {
    return new TextDecoder().decode(report.bytes);
  }

  function filesTable(facts, run) {
    const byName = new Map(run.files.map((file) => [file.name, file]));
    const planned = facts && facts.plan ? facts.plan.files : [];
    const names = planned.map((file) => file.name);
    for (const file of run.files) if (!names.includes(file.name)) names.push(file.name);
    if (names.length === 0) return '';
    const table = element('table', {class: 'files'});
    table.append(say(element('caption'), (w) => w.filesCaption));
    const head = element('tr');
    for (const key of ['file', 'verdict', 'size', 'sha', 'download']) {
      head.append(say(element('th', {scope: 'col'}), (w) => w[key]));
    }
    table.append(element('thead', {}, head));
    const body = element('tbody');
    for (const name of names) {
      const plannedFile = planned.find((file) => file.name === name);
      const written = byName.get(name);
      const row = element('tr', {'data-file': name});
      row.append(element('th', {scope: 'row'}, name));
      const verdict = element('td', {class: 'verdict'});
      if (run.disk === 0 && plannedFile) {
        verdict.textContent = plannedFile.verdict;
        verdict.classList.add(plannedFile.outcome.replace(' ', '-'));
      }
      row.append(verdict);
      if (written) {
        row.append(element('td', {class: 'size'}, written.size.toLocaleString('en')));
        row.append(element('td', {class: 'sha256'}, element('code', {}, written.sha256)));
        const cell = element('td');
        const link = downloadLink(name, written.bytes, 'application/octet-stream');
        link.setAttribute('aria-label', words().saveFile(name));
        spoken.push({element: link, make: () => name});
        cell.append(link);
        row.append(cell);
      } else {
        const cell = say(element('td', {colspan: '3', class: 'not-written'}), (w) => w.notWritten);
        row.append(cell);
      }
      body.append(row);
    }
    table.append(body);
    return table;
  }

  function zipLink(imageName, run) {
    if (!run.zip) return say(element('p', {class: 'no-files'}), (w) => w.noFiles);
    const name = baseName(imageName) + (run.disk === 0 ? '' : '-disk' + run.disk) + '.zip';
    const link = downloadLink(name, run.zip, 'application/zip',
                              (w) => w.zip(name, run.files.length));
    link.classList.add('zip');
    return element('p', {}, link);
  }

  function markedList(facts) {
    if (!facts || !facts.plan) return null;
    const items = [];
    for (const file of facts.plan.files) {
      for (const sector of file.marked) {
        items.push(element('li', {}, file.name + ': track ' + sector.track + ', sector C ' +
                           sector.c + ', H ' + sector.h + ', R ' + sector.r + ': ' + sector.marks));
      }
    }
    if (items.length === 0) return null;
    const block = element('div', {class: 'marked'});
    block.append(say(element('h4'), (w) => w.marked), element('ul', {}, ...items));
    return block;
  }

  function messagesBlock(run) {
    const decoder = new TextDecoder('shift_jis');
    const pre = element('pre', {class: 'console', tabindex: '0'});
    for (const part of run.console) {
      pre.append(element('span', {class: part.stream === 1 ? 'out' : 'err'},
                         decoder.decode(new Uint8Array(part.bytes))));
    }
    const block = element('div', {class: 'messages'});
    const heading = say(element('h4'), (w) => w.messages);
    const status = say(element('p', {class: 'exit-status'}), (w) => w.exitStatus(run.exitCode));
    status.dataset.exitStatus = String(run.exitCode);
    block.append(heading, pre, status);
    return block;
  }

  // The files' fingerprint as d88info gives it, for the first disk.
  function fingerprintLine(facts, run) {
    if (run.disk !== 0 || !facts || !facts.plan || !facts.plan.fingerprint) return '';
    const line = element('p', {class: 'fingerprint'});
    line.append(say(element('span'), (w) => w.fingerprint), ' ',
                element('code', {}, facts.plan.fingerprint));
    return line;
  }

  function runBlock(imageName, facts, run) {
    const block = element('div', {class: 'run', 'data-disk': String(run.disk)});
    block.append(filesTable(facts, run), fingerprintLine(facts, run), zipLink(imageName, run));
    const marked = run.disk === 0 ? markedList(facts) : null;
    if (marked) block.append(marked);
    block.append(messagesBlock(run));
    return block;
  }


  function mapFigure(name, facts, svg) {
    const figure = element('figure', {class: 'map'});
    const show = () => {
      const image = element('img', {
        src: URL.createObjectURL(new Blob([svg.bytes], {type: 'image/svg+xml'})),
        alt: words().mapAlt(name, facts ? facts.disks.length : 0),
      });
      spoken.push({element: {set textContent(value) { image.alt = value; }},
                   make: (w) => w.mapAlt(name, facts ? facts.disks.length : 0)});
      figure.prepend(image);
    };
    const caption = element('figcaption');
    caption.append(downloadLink(baseName(name) + '.svg', svg.bytes, 'image/svg+xml', (w) => w.saveMap));
    figure.append(caption);
    if (svg.bytes.length <= kLargeMap) {
      show();
    } else {
      const note = say(element('p', {class: 'large-map'}), (w) => w.mapLarge(w.megabytes(svg.bytes.length)));
      const button = say(element('button', {type: 'button'}), (w) => w.drawMap);
      button.addEventListener('click', () => {
        note.remove();
        show();
      });
      note.append(' ', button);
      figure.prepend(note);
    }
    return figure;
  }

  // A report folded away, its text put in when it is first opened.
  function folded(kind, report, fileName, type, saveKey) {
    const details = element('details', {class: kind});
    details.append(say(element('summary'), (w) => w[kind]));
    const pre = element('pre', {tabindex: '0'});
    details.addEventListener('toggle', () => {
      if (details.open && !pre.dataset.filled) {
        pre.textContent = reportText(report);
        pre.dataset.filled = 'true';
      }
    });
    details.append(element('p', {}, downloadLink(fileName, report.bytes, type, (w) => w[saveKey])), pre);
    return details;
  }

  function showImage(message, job) {
    const id = message.id;
    const section = element('section', {class: 'image', 'aria-labelledby': 'image-' + id});
    job.section = section;
    sections.set(id, job);
    const heading = element('h2', {id: 'image-' + id}, message.name);
    section.append(heading);
    const facts = message.facts;
    const reports = message.reports;
    const failure = reports.listing.failure || reports.json.failure || reports.svg.failure;
    if (failure) {
      section.append(say(element('p', {class: 'report-failed'}), (w) => w.reportFailed(failure.reason)));
    }
    if (facts) {
      const answer = element('div', {class: 'answer'});
      answer.append(say(element('h3'), (w) => w.answerHeading));
      answer.append(element('p', {class: 'answer-words'}, facts.answer));
      if (facts.not_d88) answer.append(element('p', {class: 'not-d88'}, facts.not_d88));
      section.append(answer);
    }
    section.append(runBlock(message.name, facts, message.cuts[0]));
    // The disk that holds the files when the first holds none, as d88info says.
    const other = facts ? facts.other_disk : null;
    if (other) {
      const offer = element('div', {class: 'other-disk'});
      offer.append(element('p', {}, other.words));
      const button = say(element('button', {type: 'button'}), (w) => w.otherDisk(other.index));
      button.addEventListener('click', () => {
        button.disabled = true;
        worker.postMessage({type: 'cut', id: id, disk: other.index});
      });
      offer.append(button);
      section.append(offer);
    }
    if (!reports.svg.failure) {
      const mapHeading = say(element('h3'), (w) => w.map);
      section.append(mapHeading, mapFigure(message.name, facts, reports.svg));
    }
    const base = baseName(message.name);
    section.append(folded('listing', reports.listing, base + '.txt', 'text/plain', 'saveListing'));
    section.append(folded('json', reports.json, base + '.json', 'application/json', 'saveJson'));
    document.getElementById('results').prepend(section);
  }

  function showOtherDiskRun(message, job) {
    const run = message.cuts[0];
    const offer = job.section.querySelector('.other-disk');
    if (run.exitCode < 0) {
      offer.append(say(element('p', {class: 'report-failed'}), (w) => w.otherDiskFailed(run.disk)));
      return;
    }
    const block = runBlock(job.name, null, run);
    block.prepend(say(element('h4'), (w) => w.fromDisk(run.disk)),
                  say(element('p'), (w) => w.otherDiskNote(run.disk)));
    offer.append(block);
  }

  // The chooser and the drop.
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
    button.addEventListener('click', () => setLanguage(button.dataset.language));
  }
  setLanguage(language);
  setStatus((w) => w.loading, true);
})();
