// The page's views: the words in the page's language, and the result of
// each image, built from the worker's replies. A result holds what it shows
// (its downloads and reports as the worker's Blobs) and the object URLs
// made for them, and gives all of it back when it is cleared.
import {drawMap} from './map_drawing.js';
import {ReportKind} from './protocol.js';
import {kWords} from './words.js';

const kLargeMap = 2 * 1024 * 1024;  // bytes of SVG past which the map waits to be asked for

// ---- The words: every element whose words depend on the language is
// marked, and says them again when the language changes.

let language = 'en';
const renderers = new WeakMap();  // element -> (element, words) => void

export function words() {
  return kWords[language];
}

// Renders element's words with render(element, words) now and after each
// change of language.
export function speak(element, render) {
  renderers.set(element, render);
  element.dataset.spoken = '';
  render(element, words());
  return element;
}

// Makes element's text make(words), now and after each change of language.
export function say(element, make) {
  return speak(element, (e, w) => {
    e.textContent = make(w);
  });
}

export function switchLanguage(chosen) {
  language = chosen;
  document.documentElement.lang = chosen;
  for (const e of document.querySelectorAll('[data-words]')) e.textContent = words()[e.dataset.words];
  for (const e of document.querySelectorAll('[data-spoken]')) renderers.get(e)(e, words());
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

function baseName(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

// ---- One image's result.

export class ImageResult {
  // answered: the worker's reply (see protocol.js); file: the File chosen;
  // cutDisk(result, disk): asks the worker to cut from another disk;
  // clear(result): takes the result off the page.
  constructor(answered, file, {cutDisk, clear}) {
    this.id = answered.id;
    this.name = answered.name;
    this.file = file;  // a reference: its bytes stay where the browser keeps them
    this.urls = [];
    this.stopDrawing = null;
    this.cleared = false;
    this.section = this.build(answered, cutDisk, clear);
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

  build(answered, cutDisk, clear) {
    const section = element('section', {class: 'image', 'aria-labelledby': 'image-' + this.id});
    const heading = element('h2', {id: 'image-' + this.id}, this.name);
    const clearButton = say(element('button', {type: 'button', class: 'clear-result'}),
                            (w) => w.clearResult(this.name));
    clearButton.addEventListener('click', () => clear(this));
    section.append(element('div', {class: 'image-heading'}, heading, clearButton));
    const {facts, reports} = answered;
    const failure = Object.values(reports).map((report) => report.failure).find((f) => f);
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
    section.append(this.runBlock(facts, answered.cut));
    // The disk that holds the files when the first holds none, as d88info says.
    const other = facts ? facts.other_disk : null;
    if (other) {
      const offer = element('div', {class: 'other-disk'});
      offer.append(element('p', {}, other.words));
      const button = say(element('button', {type: 'button'}), (w) => w.otherDisk(other.index));
      button.addEventListener('click', () => {
        button.disabled = true;
        cutDisk(this, other.index);
      });
      offer.append(button);
      section.append(offer);
    }
    const svg = reports[ReportKind.svg];
    if (!svg.failure) {
      section.append(say(element('h3'), (w) => w.map), this.mapFigure(facts, svg));
    }
    const base = baseName(this.name);
    section.append(this.folded(ReportKind.listing, reports.listing, base + '.txt', 'saveListing'));
    section.append(this.folded(ReportKind.json, reports.json, base + '.json', 'saveJson'));
    return section;
  }

  filesTable(facts, cut) {
    const planned = facts && facts.plan ? facts.plan.files : [];
    const names = planned.map((file) => file.name);
    for (const file of cut.files) if (!names.includes(file.name)) names.push(file.name);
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
      const written = cut.files.find((file) => file.name === name);
      const row = element('tr', {'data-file': name});
      row.append(element('th', {scope: 'row'}, name));
      const verdict = element('td', {class: 'verdict'});
      if (cut.disk === 0 && plannedFile) {
        verdict.textContent = plannedFile.verdict;
        verdict.classList.add(plannedFile.outcome.replace(' ', '-'));
      }
      row.append(verdict);
      if (written) {
        row.append(say(element('td', {class: 'size'}), (w) => w.number(written.size)));
        row.append(element('td', {class: 'sha256'}, element('code', {}, written.sha256)));
        const link = this.download(name, written.blob);
        speak(link, (e, w) => e.setAttribute('aria-label', w.saveFile(name)));
        row.append(element('td', {}, link));
      } else {
        row.append(say(element('td', {colspan: '3', class: 'not-written'}), (w) => w.notWritten));
      }
      body.append(row);
    }
    table.append(body);
    return table;
  }

  zipLink(cut) {
    if (!cut.zip) return say(element('p', {class: 'no-files'}), (w) => w.noFiles);
    const name = baseName(this.name) + (cut.disk === 0 ? '' : '-disk' + cut.disk) + '.zip';
    const count = cut.files.length;
    const link = this.download(name, cut.zip, (w) => w.zip(name, count));
    link.classList.add('zip');
    return element('p', {}, link);
  }

  runBlock(facts, cut) {
    const block = element('div', {class: 'run', 'data-disk': String(cut.disk)});
    if (cut.exitCode < 0) {
      block.append(say(element('p', {class: 'report-failed'}), (w) => w.noCut));
      return block;
    }
    if (cut.unreadable) {
      block.append(say(element('p', {class: 'report-failed'}), (w) => w.unreadable(this.name, cut.unreadable)));
    }
    block.append(this.filesTable(facts, cut), fingerprintLine(facts, cut), this.zipLink(cut));
    const marked = cut.disk === 0 ? markedList(facts) : null;
    if (marked) block.append(marked);
    block.append(messagesBlock(cut));
    return block;
  }

  showDiskCut(cut) {
    const offer = this.section.querySelector('.other-disk');
    if (cut.exitCode < 0) {
      const failed = say(element('p', {class: 'report-failed', tabindex: '-1'}), (w) =>
        (cut.unreadable ? w.unreadable(this.name, cut.unreadable) : w.otherDiskFailed(cut.disk)));
      offer.append(failed);
      return failed;
    }
    const block = this.runBlock(null, cut);
    const heading = say(element('h4', {tabindex: '-1'}), (w) => w.fromDisk(cut.disk));
    block.prepend(heading, say(element('p'), (w) => w.otherDiskNote(cut.disk)));
    offer.append(block);
    return heading;
  }

  mapFigure(facts, svg) {
    const figure = element('figure', {class: 'map'});
    const blob = svg.blob;
    const size = blob.size;
    const disks = facts ? facts.disks.length : 0;
    const box = speak(element('div', {class: 'map-box', role: 'region', tabindex: '0'}),
                      (e, w) => e.setAttribute('aria-label', w.mapLabel(this.name, disks)));
    // Busy until the map stands whole; then the note said meanwhile goes.
    const draw = (note) => {
      figure.setAttribute('aria-busy', 'true');
      blob.text().then((text) => {
        if (this.cleared) return;
        this.stopDrawing = drawMap(box, text, () => {
          this.stopDrawing = null;
          figure.removeAttribute('aria-busy');
          if (note) note.remove();
        });
      });
    };
    const caption = element('figcaption');
    caption.append(this.download(baseName(this.name) + '.svg', blob, (w) => w.saveMap));
    figure.append(box, caption);
    if (size <= kLargeMap) {
      draw(null);
      return figure;
    }
    const note = say(element('p', {class: 'large-map'}), (w) => w.mapLarge(w.megabytes(size)));
    const button = say(element('button', {type: 'button'}), (w) => w.drawMap);
    button.addEventListener('click', () => {
      const drawing = say(element('p', {class: 'drawing-map'}), (w) => w.drawingMap);
      note.replaceWith(drawing);
      draw(drawing);
    });
    note.append(' ', button);
    // Below the map's box, so that the map does not move when the note goes.
    box.after(note);
    return figure;
  }

  // A report folded away, its text put in when it is first opened.
  folded(kind, report, fileName, saveKey) {
    const details = element('details', {class: kind});
    details.append(say(element('summary'), (w) => w[kind]));
    const pre = element('pre', {tabindex: '0'});
    const blob = report.blob;
    details.addEventListener('toggle', () => {
      if (details.open && !pre.dataset.filled) {
        pre.dataset.filled = 'pending';
        blob.text().then((text) => {
          pre.textContent = text;
          pre.dataset.filled = 'true';
        });
      }
    });
    details.append(element('p', {}, this.download(fileName, blob, (w) => w[saveKey])), pre);
    return details;
  }

  // Takes the result off the page and gives back what it held.
  clear() {
    if (this.stopDrawing) this.stopDrawing();
    for (const made of this.urls) URL.revokeObjectURL(made);
    this.urls = [];
    this.section.remove();
    this.cleared = true;
    this.file = null;
  }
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

function messagesBlock(cut) {
  const decoder = new TextDecoder('shift_jis');
  const pre = element('pre', {class: 'console', tabindex: '0'});
  for (const part of cut.console) {
    pre.append(element('span', {class: part.stream === 1 ? 'out' : 'err'}, decoder.decode(part.bytes)));
  }
  const block = element('div', {class: 'messages'});
  block.append(say(element('h4'), (w) => w.messages), pre,
               say(element('p', {class: 'exit-status'}), (w) => w.exitStatus(cut.exitCode)));
  return block;
}

// The files' fingerprint as d88info gives it, for the first disk.
function fingerprintLine(facts, cut) {
  if (cut.disk !== 0 || !facts || !facts.plan || !facts.plan.fingerprint) return '';
  const line = element('p', {class: 'fingerprint'});
  line.append(say(element('span'), (w) => w.fingerprint), ' ', element('code', {}, facts.plan.fingerprint));
  return line;
}
