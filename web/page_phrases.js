// The page's own words: one table of English phrases, as data, each a
// template whose "{name}"s stand for its values, as d88info's phrases are.
// Another language is a gettext catalog, po/LANGUAGE.po, the same one
// d88info's phrases are translated in; the build gathers the phrases of
// this table with xgettext (scripts/phrases: the markers N_ and Nn_) and
// puts each language's translations of them into the page, where
// takeCatalogs reads them. What the page shows of an image itself comes
// from d88cut and d88info, in the page's language too (see page_api.cc).

// Marks a phrase, and a phrase that names a count, singular then plural.
const N_ = (english) => english;
const Nn_ = (singular, plural) => ({singular: singular, plural: plural});

export const kPhrases = {
  tagline: N_('Cuts PROG, DATA and MUS00 to MUS03 out of the first disk of a 2D or 2DD D88 ' +
      'floppy image, here in your browser.'),
  chooseHeading: N_('Choose D88 images'),
  chooseLabel: N_('D88 or D77 images, or archives of them:'),
  dropHint: N_('Or drop one or several images anywhere on this page.'),
  privacy: N_('The images are read in this page alone: nothing is installed, and nothing ' +
      'is sent anywhere.'),
  footer: N_('d88cut and d88info run here as WebAssembly, the same C++ as the programs for ' +
      'Linux, macOS and Windows. What this page shows is what they print.'),
  loading: N_('Loading d88cut…'),
  ready: N_('Ready: choose or drop D88 images.'),
  loadFailed: N_('d88cut could not start in this browser: {words}'),
  working: N_('{done} of {total} answered; working on {name}…'),
  done: N_('{name}: answered in {ms} ms.'),
  doneAll: N_('All {count} answered; the last, {name}, in {ms} ms.'),
  failed: N_('{name}: the page failed: {words}'),
  cleared: N_('The results are cleared.'),
  clearResult: N_('Clear {name}'),
  clearAll: N_('Clear all results'),
  answerHeading: N_('The answer'),
  filesCaption: N_('The files, in the order d88cut cuts them'),
  file: N_('File'),
  verdict: N_('What d88cut does'),
  size: N_('Size'),
  sha: N_('SHA-256'),
  download: N_('Download'),
  bytes: Nn_('{count} byte', '{count} bytes'),
  notWritten: N_('not written'),
  saveFile: N_('Download {name}'),
  zip: Nn_('Download {name}: {count} file in one archive', 'Download {name}: all {count} files in one archive'),
  noFiles: N_('d88cut wrote no file.'),
  fingerprint: N_('Fingerprint of the files (the SHA-256 of their lines as sha256sum gives them; ' +
      'the same for two dumps that give the same files):'),
  marked: N_('Sectors the disk itself marks'),
  markedLine: N_('{file}: {sector}'),
  messages: N_('d88cut’s own messages'),
  exitStatus: N_('exit status {code}'),
  otherDisk: N_('Cut from disk {index}'),
  otherDiskNote: N_('These files come from disk {index}; d88cut itself reads only the first disk.'),
  otherDiskFailed: N_('Disk {index} cannot be cut from.'),
  fromDisk: N_('The files cut from disk {index}'),
  map: N_('Map'),
  mapLabel: Nn_('The map of {name} as d88info --svg draws it: {count} disk, a row per track and ' +
      'a block per record, the sectors of d88cut’s files outlined. The arrow keys move from record ' +
      'to record; the listing below says the same in words.',
  'The map of {name} as d88info --svg draws it: {count} disks, a row per track and a block per ' +
      'record, the sectors of d88cut’s files outlined. The arrow keys move from record to record; ' +
      'the listing below says the same in words.'),
  mapHint: N_('Point at a block of the map, or focus the map and move with the arrow keys, to see ' +
      'what it is here.'),
  mapLarge: N_('This map is large ({size}): drawing it takes a while.'),
  drawMap: N_('Draw the map'),
  drawingMap: N_('Drawing the map…'),
  sayingMap: N_('Drawing the map in this language…'),
  saveMap: N_('Download the map (SVG)'),
  listing: N_('Listing (d88info)'),
  json: N_('JSON (d88info --json)'),
  saveListing: N_('Download the listing'),
  saveJson: N_('Download the JSON'),
  reportFailed: N_('d88info could not read the image: {reason}'),
  noCut: N_('d88cut could not be run on this image.'),
  unreadable: N_('{name} could no longer be read (moved or changed since it was chosen?): {words}'),
  members: N_('What the archive holds'),
  memberImage: N_('a D88 image: its answer follows'),
  memberOf: N_('From the archive {archive}'),
  summaryCaption: N_('The images, as d88info --summary gives them'),
  summaryNumber: N_('No.'),
  summaryImage: N_('Image'),
  summaryAnswer: N_('What d88cut makes of it'),
  summaryFingerprint: N_('Fingerprint of the files, or the image it matches'),
  sameFiles: N_('same files as {number}'),
  sameFile: N_('same file as {number}'),
  noFingerprint: N_('none'),
  mergeOffer: N_('{names} are dumps of one disk, as d88merge tells them: merging them takes each ' +
      'sector from the dump that holds it best.'),
  mergeButton: Nn_('Merge the {count} dump', 'Merge these {count} dumps'),
  merging: N_('Merging the dumps…'),
  mergeFailed: N_('d88merge could not merge them (exit status {code}).'),
  mergedFrom: N_('Merged by d88merge from {names}.'),
  mergedImage: N_('Download the merged image {name}'),
  mergeTableCaption: N_('What d88cut cuts from each dump alone, and from the merge'),
  mergeColumn: N_('The merge'),
  stateWhole: N_('whole'),
  stateMarked: N_('cut, marked'),
  stateIncomplete: N_('incomplete'),
  stateNotCut: N_('not cut'),
  stateUnreadable: N_('unreadable'),
};

// The catalogs of the languages the page speaks besides English, as the
// build put them into the page: {language: {english: translation, or for
// a counted phrase its forms}}, and each language's rule for its forms.
let catalogs = {};

// Reads the catalogs from the element the build put them in, if any.
export function takeCatalogs(document) {
  const carried = document.getElementById('d88cut-words');
  catalogs = carried ? JSON.parse(carried.textContent) : {};
}

// The languages the page speaks: English, and each of the catalogs.
export function pageLanguages() {
  return ['en', ...Object.keys(catalogs)];
}

// Fills a template's "{name}"s with fields[name]; a brace that names no
// field stays as it is.
export function filled(template, fields) {
  return template.replace(/\{([a-z_]+)\}/g, (all, name) =>
    (fields && Object.prototype.hasOwnProperty.call(fields, name) ? String(fields[name]) : all));
}

// The phrase `key` of kPhrases in language, its fields filled; a counted
// phrase takes its count from fields.count.
export function phrase(language, key, fields) {
  const english = kPhrases[key];
  if (english === undefined) throw new Error('no such phrase: ' + key);
  const catalog = catalogs[language] || null;
  if (typeof english === 'string') {
    return filled((catalog && catalog.phrases[english]) || english, fields);
  }
  const count = fields ? fields.count : 0;
  const forms = catalog ? catalog.phrases[english.singular] : null;
  if (Array.isArray(forms) && forms.length > 0) {
    return filled(forms[catalog.plurals === 1 || count === 1 ? 0 : Math.min(1, forms.length - 1)], fields);
  }
  return filled(count === 1 ? english.singular : english.plural, fields);
}

// A number as the language writes it.
export function numberIn(language, value) {
  return value.toLocaleString(language);
}

// The language of the page's that the browser asks for first, or English.
export function browserLanguage(navigator) {
  const spoken = pageLanguages();
  const asked = navigator.languages && navigator.languages.length > 0 ? navigator.languages :
      [navigator.language || 'en'];
  for (const tag of asked) {
    const language = String(tag).toLowerCase().split('-')[0];
    if (spoken.includes(language)) return language;
  }
  return 'en';
}
