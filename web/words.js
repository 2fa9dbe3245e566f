// The page's own words, one table per language, as data: each entry is a
// text, or a function of what it names that returns one. Everything the
// page shows of an image itself comes from d88cut's and d88info's output.

const kEnglish = {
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
  cleared: 'The results are cleared.',
  clearResult: (name) => 'Clear ' + name,
  clearAll: 'Clear all results',
  answerHeading: 'The answer',
  filesCaption: 'The files, in the order d88cut cuts them',
  file: 'File', verdict: 'What d88cut does', size: 'Size', sha: 'SHA-256',
  download: 'Download',
  notWritten: 'not written',
  saveFile: (name) => 'Download ' + name,
  zip: (name, count) => 'Download ' + name + ': ' +
      (count === 1 ? 'the file' : 'all ' + count + ' files') + ' in one archive',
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
  map: 'Map',
  mapLabel: (name, disks) => 'The map of ' + name + ' as d88info --svg draws it: ' +
      disks + (disks === 1 ? ' disk' : ' disks') + ', a row per track and a block per ' +
      'record, the sectors of d88cut’s files outlined. The listing below says the ' +
      'same in words.',
  mapLarge: (size) => 'This map is large (' + size + '): drawing it takes a while.',
  drawMap: 'Draw the map',
  drawingMap: 'Drawing the map…',
  saveMap: 'Download the map (SVG)',
  listing: 'Listing (d88info)', json: 'JSON (d88info --json)',
  saveListing: 'Download the listing', saveJson: 'Download the JSON',
  reportFailed: (reason) => 'd88info could not read the image: ' + reason,
  noCut: 'd88cut could not be run on this image.',
  unreadable: (name, words) => name + ' could no longer be read (moved or changed since it was ' +
      'chosen?): ' + words,
  megabytes: (bytes) => (bytes / 1048576).toFixed(1) + ' MiB',
  number: (value) => value.toLocaleString('en'),
};

const kJapanese = {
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
  cleared: '結果を消しました。',
  clearResult: (name) => name + ' の結果を消す',
  clearAll: 'すべての結果を消す',
  answerHeading: '答え',
  filesCaption: 'ファイル(d88cut が切り出す順)',
  file: 'ファイル', verdict: 'd88cut の処理', size: 'サイズ', sha: 'SHA-256',
  download: 'ダウンロード',
  notWritten: '書き出されません',
  saveFile: (name) => name + ' をダウンロード',
  zip: (name, count) => (count === 1 ? 'ファイルを ' : count + ' ファイルすべてを ') + name +
      ' にまとめてダウンロード',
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
  map: 'マップ',
  mapLabel: (name, disks) => name + ' のマップ(d88info --svg が描くもの): ' +
      disks + ' ディスク、トラックごとに一行、レコードごとに一つのブロック、d88cut の' +
      'ファイルのセクタは枠で囲んであります。下のリストが同じことを文字で示します。',
  mapLarge: (size) => 'このマップは大きい(' + size + ')ため、描くのに時間がかかります。',
  drawMap: 'マップを描く',
  drawingMap: 'マップを描いています…',
  saveMap: 'マップ(SVG)をダウンロード',
  listing: 'リスト(d88info)', json: 'JSON(d88info --json)',
  saveListing: 'リストをダウンロード', saveJson: 'JSON をダウンロード',
  reportFailed: (reason) => 'd88info がイメージを読めませんでした: ' + reason,
  noCut: 'このイメージでは d88cut を実行できませんでした。',
  unreadable: (name, words) => name + ' を読めなくなりました(選んだ後に移動か変更をしましたか?): ' +
      words,
  megabytes: (bytes) => (bytes / 1048576).toFixed(1) + ' MiB',
  number: (value) => value.toLocaleString('ja'),
};

// The languages the page speaks, by the language tag it sets on the document.
export const kWords = {en: kEnglish, ja: kJapanese};

// The language of kWords that the browser asks for first, or English.
export function browserLanguage(navigator) {
  const asked = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
  return asked.toLowerCase().startsWith('ja') ? 'ja' : 'en';
}
