// The map's pieces (web/svg_pieces.js), under node's test runner: whatever
// the size asked, the pieces put together are the document, no piece ends
// inside a tag or splits the style, and each says how many elements it
// leaves open.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {svgPieces} from '../../web/svg_pieces.js';

// A document with what the cutting must see through: an attribute holding
// '>' and quotes of the other kind, a comment holding a tag, a style with
// '>' in a selector, text with entities, empty elements and deep nesting.
const kDocument = '<?xml version="1.0" encoding="UTF-8"?>\n' +
    '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">\n' +
    '<title>a &lt;map&gt; of "disk" \'A\'</title>\n' +
    '<style>\n.planned>.box{stroke:#000}\ntext{fill:#000}\n</style>\n' +
    '<!-- <g> is not opened here -->\n' +
    '<g class="a>b" data-name=\'say "hi"\'>' +
    Array.from({length: 40}, (_, i) =>
      '<g class="track" data-track="' + i + '"><rect x="' + i + '" y="0"/><text>R ' + i +
      ' &amp; more</text><g><g><line x1="0"/></g></g></g>').join('\n') +
    '</g>\n</svg>\n';

// The elements a piece opens and leaves open, counted by a parser of its own.
function leftOpen(markup) {
  let open = 0;
  const tags = markup.replace(/<!--[\s\S]*?-->/g, '');
  for (const tag of tags.match(/<[^!?][^>"']*(?:(?:"[^"]*"|'[^']*')[^>"']*)*>/g) || []) {
    if (tag.startsWith('</')) --open; else if (!tag.endsWith('/>')) ++open;
  }
  return open;
}

const kSizes = [
  [1, 'a piece per token'],
  [7, 'pieces smaller than most tags'],
  [100, 'pieces of a few tags'],
  [1 << 20, 'the whole document in one piece'],
];

for (const [size, what] of kSizes) {
  test('pieces of ' + size + ' characters: ' + what, () => {
    const pieces = Array.from(svgPieces(kDocument, size));
    const text = pieces.map((piece) => (piece.up !== undefined ? piece.up : piece.markup)).join('');
    assert.equal(text, kDocument.slice(kDocument.indexOf('\n')), 'the document, less its declaration');
    let depth = 0;
    for (const piece of pieces) {
      if (piece.up !== undefined) {
        assert.match(piece.up, /^<\/[a-z]+>$/, 'an end tag');
        assert.ok(depth > 0, 'an element left open before it');
        --depth;
        continue;
      }
      assert.equal(piece.descend, leftOpen(piece.markup));
      assert.ok(!/<[^>]*$/.test(piece.markup.replace(/"[^"]*"|'[^']*'/g, '')), 'ends inside a tag');
      assert.equal(piece.markup.includes('<style>'), piece.markup.includes('</style>'),
                   'the style in one piece');
      depth += piece.descend;
    }
    assert.equal(depth, 0, 'every element closed');
  });
}

test('a document without a declaration is cut the same', () => {
  const bare = kDocument.slice(kDocument.indexOf('\n') + 1);
  const text = Array.from(svgPieces(bare, 50), (p) => (p.up !== undefined ? p.up : p.markup)).join('');
  assert.equal(text, bare);
});
