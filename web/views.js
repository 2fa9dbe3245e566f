// The page's views: the words in the page's language, and what each file
// answered shows, built from the worker's replies: an image's result, an
// archive's, the summary of them all, and the offer to merge dumps of one
// disk. A result holds what it shows (its downloads and reports as the
// worker's Blobs) and the object URLs made for them, and gives all of it
// back when it is cleared.
import {drawMap} from './map_drawing.js';
import {ReportKind} from './protocol.js';
import {numberIn, phrase} from './page_phrases.js';

const kLargeMap = 2 * 1024 * 1024;  // bytes of SVG past which the map waits to be asked for

// ---- The words: every element whose words depend on the language is
// marked, and says them again when the language changes.

let language = 'en';
const renderers = new WeakMap();  // element -> (element, speaker) => void

// What a renderer says its words with: the page's phrases, numbers, and
// the module's words of a part (a document by language) in the language.
const speaker = {
  get language() {
    return language;
  },
  phrase: (key, fields) => phrase(language, key, fields),
  number: (value) => numberIn(language, value),
  of: (words) => (words ? words[language] || words.en : null),
};

export function currentLanguage() {
  return language;
}

// Renders element's words with render(element, speaker) now and after each
// change of language.
export function speak(element, render) {
  renderers.set(element, render);
  element.dataset.spoken = '';
  render(element, speaker);
  return element;
}

// Makes element's text make(speaker), now and after each change of language.
export function say(element, make) {
  return speak(element, (e, s) => {
    e.textContent = make(s);
  });
}

// Says the phrase `key` with fields in element, in each language.
export function sayPhrase(element, key, fields) {
  return say(element, (s) => s.phrase(key, fields));
}

export function switchLanguage(chosen) {
  language = chosen;
  document.documentElement.lang = chosen;
  for (const e of document.querySelectorAll('[data-words]')) e.textContent = speaker.phrase(e.dataset.words);
  for (const e of document.querySelectorAll('[data-spoken]')) renderers.get(e)(e, speaker);
  for (const button of document.querySelectorAll('#language-switch button')) {
    button.setAttribute('aria-pressed', button.dataset.language === chosen ? 'true' : 'false');
  }
}

export function element(tag, attributes, ...children) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes || {})) made.setAttribute(name, value);
  for (const child of children) made.append(child);
  return made;
}

// A file's name as the page shows it: its text, with a chance to break the
// line after each of the characters that part it (a folder's "/", an
// archive's "!", a "." or "-"), so that a long name breaks there rather
// than inside a word.
export function nameShown(name) {
  const fragment = document.createDocumentFragment();
  for (const part of name.split(/(?<=[/!._=-])/)) fragment.append(part, document.createElement('wbr'));
  return fragment;
}

// A file's name less its last extension; a name's last part after a path.
export function baseName(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

function lastPart(name) {
  return name.slice(Math.max(name.lastIndexOf('/'), name.lastIndexOf('!')) + 1);
}

// ---- What every result shares: its section, its downloads and its clearing.

class Result {
  constructor(key, name, clear) {
    this.key = key;
    this.name = name;
    this.urls = [];
    this.cleared = false;
    this.section = element('section', {class: 'image', id: 'result-' + key, 'aria-labelledby': 'heading-' + key});
    const heading = element('h2', {id: 'heading-' + key, tabindex: '-1'}, nameShown(name));
    this.heading = heading;
    const clearButton = say(element('button', {type: 'button', class: 'clear-result'}),
                            (s) => s.phrase('clearResult', {name: name}));
    clearButton.addEventListener('click', () => clear(this));
    this.section.append(element('div', {class: 'image-heading'}, heading, clearButton));
  }

  // A link that downloads blob as name. Its object URL is made when the
  // link is first pointed at, focused or clicked, rather than a dozen for
  // each result as it is shown, and revoked when the result is cleared.
  download(name, blob, make) {
    const link = element('a', {download: name, href: '#'});
    const made = () => {
      if (link.href.startsWith('blob:') || this.cleared) return;
      const url = URL.createObjectURL(blob);
      this.urls.push(url);
      link.href = url;
    };
    for (const event of ['pointerdown', 'focus', 'click']) link.addEventListener(event, made);
    if (make) say(link, make); else link.textContent = name;
    return link;
  }

  // Takes the result off the page and gives back what it held.
  clear() {
    for (const made of this.urls) URL.revokeObjectURL(made);
    this.urls = [];
    this.section.remove();
    this.cleared = true;
  }
}

// ---- One image's result: a file of its own, a member of an archive, or
// the image d88merge made.

export class ImageResult extends Result {
  // id: the request it answers; part: the worker's part of an answer (see
  // protocol.js); file: the File chosen (or the Blob of a merge), to read
  // again; archive: the name of the archive it is a member of, or null;
  // language: the language its reports were asked in; cutDisk(result, disk)
  // asks the worker to cut from another disk; resay(result) to say its
  // listing and map again in the page's language; clear(result) takes it
  // off the page.
  constructor(key, id, part, file, {archive, language: saidIn, cutDisk, resay, clear}) {
    super(key, part.name, clear);
    this.id = id;
    this.part = part.part;
    this.words = part.words;
    this.facts = part.facts;
    this.file = file;  // a reference: its bytes stay where the browser keeps them
    this.archive = archive;
    this.resay = resay;
    this.stopDrawing = null;
    this.reportLanguage = saidIn;
    this.askedLanguage = null;
    this.reports = part.reports;
    this.build(part, cutDisk);
  }

  // What the summary says of it: its answer in a few words and the files'
  // fingerprint, or null where it has none.
  summary() {
    return {words: this.words, fingerprint: this.facts && this.facts.plan ? this.facts.plan.fingerprint : null};
  }

  build(part, cutDisk) {
    const section = this.section;
    const {facts, reports, words} = this;
    if (this.archive !== null) {
      const from = element('p', {class: 'member-of'});
      sayPhrase(from, 'memberOf', {archive: this.archive});
      section.append(from);
      section.append(say(element('p', {class: 'unpack'}), (s) => (s.of(words) ? s.of(words).unpack : '')));
      section.append(say(element('p', {class: 'partial'}), (s) => (s.of(words) ? s.of(words).partial : '')));
    }
    const failure = reports ? Object.values(reports).map((report) => report.failure).find((f) => f) : null;
    if (failure) {
      section.append(say(element('p', {class: 'report-failed'}),
                         (s) => s.phrase('reportFailed', {reason: failure.reason})));
    }
    if (facts && words) section.append(this.answerBlock(facts, words));
    // The disk that holds the files when the first holds none, offered
    // right under the answer, where it is read.
    const other = facts ? facts.other_disk : null;
    if (other) {
      const offer = element('div', {class: 'other-disk'});
      offer.append(say(element('p', {}), (s) => s.of(words).other_disk));
      const button = sayPhrase(element('button', {type: 'button'}), 'otherDisk', {index: other.index});
      button.addEventListener('click', () => {
        button.disabled = true;
        cutDisk(this, other.index);
      });
      offer.append(button);
      section.append(offer);
    }
    // A file that is no D88 image has no plan to show.
    const planned = facts && facts.plan && !facts.not_d88 ? facts.plan.files : [];
    section.append(this.runBlock(planned, part.cut, words ? (s) => s.of(words).files : null));
    if (reports) {
      const svg = reports[ReportKind.svg];
      if (svg && !svg.failure) section.append(sayPhrase(element('h3'), 'map'), this.mapFigure(facts, svg));
      const base = baseName(lastPart(this.name));
      this.listing = this.folded(ReportKind.listing, reports.listing, base + '.txt', 'saveListing');
      section.append(this.listing);
      section.append(this.folded(ReportKind.json, reports.json, base + '.json', 'saveJson'));
    }
  }

  // What d88cut makes of it, first: a file that is no D88 image says so in
  // a sentence of its own before anything else.
  answerBlock(facts, words) {
    const answer = element('div', {class: 'answer'});
    answer.append(sayPhrase(element('h3'), 'answerHeading'));
    if (facts.not_d88) answer.append(say(element('p', {class: 'not-d88'}), (s) => s.of(words).not_d88));
    answer.append(say(element('p', {class: 'answer-words'}), (s) => s.of(words).answer));
    return answer;
  }

  // The files: a row each, in d88cut's order, a block each on a narrow
  // screen. planned: the plan's files, {name, outcome, marked: how many of
  // its sectors the disk marks}; verdicts
  // (speaker) gives the module's words of each.
  filesTable(planned, cut, verdicts) {
    const names = planned.map((file) => file.name);
    for (const file of cut.files) if (!names.includes(file.name)) names.push(file.name);
    if (names.length === 0) return '';
    const table = element('table', {class: 'files'});
    table.append(sayPhrase(element('caption'), 'filesCaption'));
    const head = element('tr');
    for (const key of ['file', 'verdict', 'size', 'sha', 'download']) {
      head.append(sayPhrase(element('th', {scope: 'col'}), key));
    }
    table.append(element('thead', {}, head));
    const body = element('tbody');
    for (const name of names) {
      const plannedFile = planned.find((file) => file.name === name);
      const written = cut.files.find((file) => file.name === name);
      const row = element('tr', {'data-file': name});
      row.append(element('th', {scope: 'row', class: 'name'}, name));
      const verdict = element('td', {class: 'verdict'});
      if (plannedFile && verdicts) {
        say(verdict, (s) => {
          const said = (verdicts(s) || []).find((file) => file.name === name);
          return said ? said.verdict : '';
        });
        verdict.classList.add(plannedFile.outcome.replace(' ', '-'));
        if (plannedFile.marked > 0) verdict.classList.add('marked');
      }
      row.append(verdict);
      if (written) {
        const size = element('td', {class: 'size'});
        say(size, (s) => s.phrase('bytes', {count: s.number(written.size)}));
        row.append(size);
        const digest = speak(element('td', {class: 'sha256'}, element('code', {}, written.sha256)),
                             (e, s) => e.setAttribute('data-label', s.phrase('sha')));
        row.append(digest);
        const link = this.download(name, written.blob);
        speak(link, (e, s) => e.setAttribute('aria-label', s.phrase('saveFile', {name: name})));
        row.append(element('td', {class: 'download'}, link));
      } else {
        row.classList.add('not-written');
        row.append(sayPhrase(element('td', {colspan: '3', class: 'not-written'}), 'notWritten'));
      }
      body.append(row);
    }
    table.append(body);
    return table;
  }

  zipLink(cut) {
    if (!cut.zip) return sayPhrase(element('p', {class: 'no-files'}), 'noFiles');
    const base = this.archive !== null ? baseName(this.archive) + '-' + baseName(lastPart(this.name)) :
        baseName(this.name);
    const name = base + (cut.disk === 0 ? '' : '-disk' + cut.disk) + '.zip';
    const count = cut.files.length;
    const link = this.download(name, cut.zip, (s) => s.phrase('zip', {name: name, count: count}));
    link.classList.add('zip');
    return element('p', {}, link);
  }

  // A run of d88cut: its files, their fingerprint and zip, the sectors the
  // disk marks, and d88cut's own messages.
  runBlock(planned, cut, verdicts) {
    const block = element('div', {class: 'run', 'data-disk': String(cut ? cut.disk : 0)});
    if (!cut || cut.exitCode < 0) {
      block.append(sayPhrase(element('p', {class: 'report-failed'}), 'noCut'));
      return block;
    }
    if (cut.unreadable) {
      block.append(sayPhrase(element('p', {class: 'report-failed'}), 'unreadable',
                             {name: this.name, words: cut.unreadable}));
    }
    block.append(this.filesTable(planned, cut, verdicts), fingerprintLine(this.facts, cut), this.zipLink(cut));
    if (verdicts) {
      const marked = markedList(verdicts);
      if (marked) block.append(marked);
    }
    block.append(messagesBlock(cut));
    return block;
  }

  // The cut from another disk, shown in its offer with the plan's verdicts
  // there; returns what takes the focus.
  showDiskCut(cut, words) {
    const offer = this.section.querySelector('.other-disk');
    if (cut.exitCode < 0) {
      const failed = say(element('p', {class: 'report-failed', tabindex: '-1'}), (s) =>
        (cut.unreadable ? s.phrase('unreadable', {name: this.name, words: cut.unreadable}) :
            s.phrase('otherDiskFailed', {index: cut.disk})));
      offer.append(failed);
      return failed;
    }
    const planned = words && words.en ? words.en.files : [];
    const block = this.runBlock(planned, cut, words ? (s) => s.of(words).files : null);
    const heading = sayPhrase(element('h4', {tabindex: '-1'}), 'fromDisk', {index: cut.disk});
    block.prepend(heading, sayPhrase(element('p'), 'otherDiskNote', {index: cut.disk}));
    offer.append(block);
    return heading;
  }

  mapFigure(facts, svg) {
    const figure = element('figure', {class: 'map'});
    const disks = facts ? facts.disks.length : 0;
    const frame = element('div', {class: 'map-frame'});
    const details = element('p', {class: 'map-details', 'aria-live': 'polite'});
    sayPhrase(details, 'mapHint');
    const caption = element('figcaption');
    caption.append(this.download(baseName(lastPart(this.name)) + '.svg', svg.blob, (s) => s.phrase('saveMap')));
    figure.append(frame, details, caption);
    this.map = {figure: figure, frame: frame, details: details, disks: disks, blob: svg.blob, box: null};
    if (svg.blob.size <= kLargeMap) {
      this.drawInto(svg.blob, null);
      return figure;
    }
    // The note's words are said again in each language, its button kept
    // beside them.
    const note = element('p', {class: 'large-map'},
                         sayPhrase(element('span'), 'mapLarge', {size: megabytes(svg.blob.size)}));
    const button = sayPhrase(element('button', {type: 'button'}), 'drawMap');
    button.addEventListener('click', () => {
      const drawing = sayPhrase(element('p', {class: 'drawing-map'}), 'drawingMap');
      note.replaceWith(drawing);
      this.drawInto(this.map.blob, drawing);
    });
    note.append(' ', button);
    frame.after(note);
    return figure;
  }

  // Draws the map of blob into a fresh box in the map's frame, the one
  // before it taken away once the new one stands whole; busy meanwhile.
  drawInto(blob, note) {
    const map = this.map;
    const box = speak(element('div', {class: 'map-box', role: 'region', tabindex: '0'}),
                      (e, s) => e.setAttribute('aria-label', s.phrase('mapLabel', {name: this.name, count: map.disks})));
    map.figure.setAttribute('aria-busy', 'true');
    const before = map.box;
    if (this.stopDrawing) this.stopDrawing();
    map.box = box;
    map.drawn = false;
    if (before) box.hidden = true;
    map.frame.append(box);
    blob.text().then((text) => {
      if (this.cleared || map.box !== box) return;
      this.stopDrawing = drawMap(box, text, () => {
        this.stopDrawing = null;
        if (before) {
          const focused = before.contains(document.activeElement) || document.activeElement === before;
          before.remove();
          box.hidden = false;
          if (focused) box.focus();
        }
        map.figure.removeAttribute('aria-busy');
        map.drawn = true;
        if (note) note.remove();
        exploreMap(box, map.details);
      });
    });
  }

  // A report folded away, its text put in when it is first opened.
  folded(kind, report, fileName, saveKey) {
    const details = element('details', {class: kind});
    details.append(sayPhrase(element('summary'), kind));
    const pre = element('pre', {tabindex: '0'});
    const link = this.download(fileName, report.blob, (s) => s.phrase(saveKey));
    const folded = {details: details, pre: pre, blob: report.blob, link: link};
    details.addEventListener('toggle', () => {
      if (details.open && !pre.dataset.filled) fill(folded);
    });
    details.append(element('p', {}, link), pre);
    details.folded = folded;
    return details;
  }

  // Whether its listing and map are to be said again for the page's
  // language: they are in another, and none is asked for already.
  wantsSaying() {
    return this.reports !== null && !this.cleared && this.reportLanguage !== language &&
        this.askedLanguage !== language;
  }

  // The listing and the map as the worker said them again, in language;
  // words said for a language the page has left since are dropped.
  takeSaid(said, saidLanguage) {
    if (this.askedLanguage === saidLanguage) this.askedLanguage = null;
    if (saidLanguage !== language) return;
    this.reportLanguage = saidLanguage;
    if (said.listing && !said.listing.failure && this.listing) {
      const folded = this.listing.folded;
      folded.blob = said.listing.blob;
      this.replaceDownload(folded, said.listing.blob);
      delete folded.pre.dataset.filled;
      if (folded.details.open) fill(folded);
    }
    if (said.svg && !said.svg.failure && this.map) {
      this.map.blob = said.svg.blob;
      const link = this.map.figure.querySelector('figcaption a');
      this.replaceDownload({link: link}, said.svg.blob);
      // A map drawn, or being drawn, is drawn again in the new words.
      if (this.map.box) {
        const note = sayPhrase(element('p', {class: 'drawing-map'}), 'sayingMap');
        this.map.frame.after(note);
        this.drawInto(said.svg.blob, note);
      }
    }
  }

  // Points a download at a new Blob, its old object URL given back.
  replaceDownload(folded, blob) {
    const link = folded.link;
    if (link.href.startsWith('blob:')) {
      URL.revokeObjectURL(link.href);
      this.urls = this.urls.filter((url) => url !== link.href);
    }
    link.href = '#';
    const fresh = link.cloneNode(true);
    link.replaceWith(fresh);
    folded.link = fresh;
    const made = () => {
      if (fresh.href.startsWith('blob:') || this.cleared) return;
      const url = URL.createObjectURL(blob);
      this.urls.push(url);
      fresh.href = url;
    };
    for (const event of ['pointerdown', 'focus', 'click']) fresh.addEventListener(event, made);
    const render = renderers.get(link);
    if (render) speak(fresh, render);
  }

  clear() {
    if (this.stopDrawing) this.stopDrawing();
    super.clear();
    this.file = null;
  }
}

function fill(folded) {
  folded.pre.dataset.filled = 'pending';
  const blob = folded.blob;
  blob.text().then((text) => {
    if (folded.blob !== blob) return;
    folded.pre.textContent = text;
    folded.pre.dataset.filled = 'true';
  });
}

function megabytes(bytes) {
  return (bytes / 1048576).toFixed(1) + ' MiB';
}

// The map's records and markers reached by keyboard: the box is one stop
// of the page's tab order; the arrow keys move from one element with a
// hover title to the next, bring it into view and say its title below the
// map, as pointing at one does.
function exploreMap(box, details) {
  const root = box.shadowRoot;
  if (!root) return;
  const sheet = new CSSStyleSheet();
  sheet.replaceSync('.map-current>.box,.map-current>rect,.map-current>path{stroke:#E08A00!important;' +
                    'stroke-width:3px!important}');
  root.adoptedStyleSheets = [...root.adoptedStyleSheets, sheet];
  const titled = () => Array.from(root.querySelectorAll('title'), (title) => title.parentElement)
      .filter((e) => e && e.localName !== 'svg');
  let items = null;
  let at = -1;
  const show = (target) => {
    for (const e of root.querySelectorAll('.map-current')) e.classList.remove('map-current');
    if (!target) return;
    target.classList.add('map-current');
    const title = Array.from(target.children).find((child) => child.localName === 'title');
    details.textContent = title ? title.textContent : '';
  };
  root.addEventListener('pointerover', (event) => {
    let target = event.target;
    while (target && target !== root && !Array.from(target.children || []).some((c) => c.localName === 'title')) {
      target = target.parentElement;
    }
    if (target && target !== root && target.localName !== 'svg') show(target);
  });
  box.addEventListener('keydown', (event) => {
    const step = {ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1}[event.key];
    if (!step) return;
    event.preventDefault();
    if (!items) items = titled();
    if (items.length === 0) return;
    at = at < 0 ? (step > 0 ? 0 : items.length - 1) : (at + step + items.length) % items.length;
    show(items[at]);
    items[at].scrollIntoView({block: 'nearest', inline: 'nearest'});
  });
}

// The sectors the disk marks, as d88cut names them, for each file cut.
function markedList(verdicts) {
  const list = element('ul');
  const block = element('div', {class: 'marked'});
  speak(list, (e, s) => {
    e.replaceChildren();
    for (const file of verdicts(s) || []) {
      for (const sector of file.marks) {
        e.append(element('li', {}, s.phrase('markedLine', {file: file.name, sector: sector})));
      }
    }
    block.hidden = e.children.length === 0;
  });
  if (list.children.length === 0) return null;
  block.append(sayPhrase(element('h4'), 'marked'), list);
  return block;
}

function messagesBlock(cut) {
  const decoder = new TextDecoder('shift_jis');
  const pre = element('pre', {class: 'console', tabindex: '0'});
  for (const part of cut.console) {
    pre.append(element('span', {class: part.stream === 1 ? 'out' : 'err'}, decoder.decode(part.bytes)));
  }
  const block = element('div', {class: 'messages'});
  block.append(sayPhrase(element('h4'), 'messages'), pre,
               sayPhrase(element('p', {class: 'exit-status'}), 'exitStatus', {code: cut.exitCode}));
  return block;
}

// The files' fingerprint as d88info gives it, for the first disk.
function fingerprintLine(facts, cut) {
  if (cut.disk !== 0 || !facts || !facts.plan || !facts.plan.fingerprint) return '';
  const line = element('p', {class: 'fingerprint'});
  line.append(sayPhrase(element('span'), 'fingerprint'), ' ', element('code', {}, facts.plan.fingerprint));
  return line;
}

// ---- An archive's result: what it is, a sentence first, then each
// member in a line, those that are D88 images pointing at their results.

export class ArchiveResult extends Result {
  constructor(key, part, {clear}) {
    super(key, part.name, clear);
    this.words = part.words;
    this.members = [];  // the ImageResults of its images, which go with it
    const words = part.words;
    this.section.classList.add('archive');
    const answer = element('div', {class: 'answer'});
    answer.append(sayPhrase(element('h3'), 'answerHeading'));
    answer.append(say(element('p', {class: 'not-d88'}), (s) => s.of(words).lead));
    answer.append(say(element('p', {class: 'answer-words'}), (s) => s.of(words).answer));
    this.section.append(answer);
    this.list = element('ul', {class: 'members'});
    this.section.append(sayPhrase(element('h3'), 'members'), this.list,
                        say(element('p', {class: 'archive-end'}), (s) => s.of(words).end));
  }

  summary() {
    return {words: this.words, fingerprint: null};
  }

  // Lists the members, each image's line a link to its result (results:
  // part number -> ImageResult).
  listMembers(results) {
    const words = this.words;
    const lines = words.en ? words.en.members : [];
    for (const line of lines) {
      const item = element('li', {'data-part': String(line.part)});
      const result = results.get(line.part);
      const name = result ? element('a', {href: '#result-' + result.key}, nameShown(line.name)) :
          element('span', {}, nameShown(line.name));
      const what = element('span', {class: 'member-words'});
      if (line.image) {
        sayPhrase(what, 'memberImage');
      } else {
        say(what, (s) => (s.of(words).members.find((m) => m.part === line.part) || {words: ''}).words);
      }
      item.append(name, ': ', what);
      this.list.append(item);
    }
  }

  clear() {
    for (const member of this.members) member.clear();
    super.clear();
  }
}

// ---- The summary of every result shown, as d88info --summary gives it:
// a row each, numbered in the order shown, the files' fingerprint or the
// earlier image that gives the same files (or is the same file).

export function summaryTable(results) {
  const table = element('table', {class: 'summary'});
  table.append(sayPhrase(element('caption'), 'summaryCaption'));
  const head = element('tr');
  for (const key of ['summaryNumber', 'summaryImage', 'summaryAnswer', 'summaryFingerprint']) {
    head.append(sayPhrase(element('th', {scope: 'col'}), key));
  }
  table.append(element('thead', {}, head));
  const body = element('tbody');
  const firstWith = new Map();
  const firstFile = new Map();
  results.forEach((result, i) => {
    const number = i + 1;
    const {words, fingerprint} = result.summary();
    const row = element('tr');
    row.append(element('td', {class: 'number'}, String(number)));
    row.append(element('th', {scope: 'row', class: 'name'},
                       element('a', {href: '#result-' + result.key}, nameShown(result.name))));
    row.append(say(element('td', {class: 'summary-words'}), (s) => (s.of(words) ? s.of(words).summary : '')));
    const same = result.fileDigest ? firstFile.get(result.fileDigest) : undefined;
    const sameFiles = fingerprint ? firstWith.get(fingerprint) : undefined;
    const cell = element('td', {class: 'fingerprint'});
    if (same !== undefined) {
      sayPhrase(cell, 'sameFile', {number: same});
    } else if (sameFiles !== undefined) {
      sayPhrase(cell, 'sameFiles', {number: sameFiles});
    } else if (fingerprint) {
      cell.append(element('code', {}, fingerprint));
    } else {
      sayPhrase(cell, 'noFingerprint');
    }
    if (fingerprint && !firstWith.has(fingerprint)) firstWith.set(fingerprint, number);
    if (result.fileDigest && !firstFile.has(result.fileDigest)) firstFile.set(result.fileDigest, number);
    row.append(cell);
    body.append(row);
  });
  table.append(body);
  return table;
}

// ---- The offer to merge dumps of one disk, and what the merge gives.

export function mergeOffer(names, merge) {
  const offer = element('div', {class: 'merge-offer'});
  offer.append(sayPhrase(element('p'), 'mergeOffer', {names: names.join(', ')}));
  const button = sayPhrase(element('button', {type: 'button'}), 'mergeButton', {count: names.length});
  button.addEventListener('click', () => {
    button.disabled = true;
    offer.append(sayPhrase(element('p', {class: 'merging'}), 'merging'));
    merge(offer);
  });
  offer.append(button);
  return offer;
}

const kStateKeys = {whole: 'stateWhole', marked: 'stateMarked', incomplete: 'stateIncomplete',
                    not_cut: 'stateNotCut', unreadable: 'stateUnreadable'};

// What d88merge says of each file: cut from each dump alone (the dumps
// named by names, in their order), and from the merge, as its report's
// values give it.
export function mergeTable(report, names) {
  const table = element('table', {class: 'merge'});
  table.append(sayPhrase(element('caption'), 'mergeTableCaption'));
  const head = element('tr');
  head.append(sayPhrase(element('th', {scope: 'col'}), 'file'));
  for (const name of names) head.append(element('th', {scope: 'col'}, nameShown(name)));
  head.append(sayPhrase(element('th', {scope: 'col'}), 'mergeColumn'));
  table.append(element('thead', {}, head));
  const body = element('tbody');
  for (const file of report.files || []) {
    const row = element('tr', {'data-file': file.name});
    row.append(element('th', {scope: 'row'}, file.name));
    file.dumps.forEach((state, i) => {
      row.append(speak(element('td', {class: 'state ' + state, 'data-label': names[i] || ''}), (e, s) => {
        e.textContent = s.phrase(kStateKeys[state] || 'stateUnreadable');
      }));
    });
    row.append(speak(element('td', {class: 'state merge-state ' + file.merge}), (e, s) => {
      e.textContent = s.phrase(kStateKeys[file.merge] || 'stateUnreadable');
      e.setAttribute('data-label', s.phrase('mergeColumn'));
    }));
    body.append(row);
  }
  table.append(body);
  return table;
}
