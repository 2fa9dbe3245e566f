// An SVG document cut into pieces that can each be parsed and put into the
// page on their own, so that a map of megabytes is drawn a piece at a time
// and never holds the page's thread for long. The document is d88info's
// own, well-formed XML; only markup is looked at, never its meaning.
//
// Each piece is one of:
//   {markup, descend}  markup to parse and append to the element being
//                      filled; its last `descend` elements stay open, so
//                      the next pieces go into the innermost of them, the
//                      last element child at each level;
//   {up}               the end tag (`up`) of the element being filled: the
//                      pieces after it go into its parent.
// Put together in order, the pieces' text is the document's, less its XML
// declaration.

const kLessThan = 0x3c;
const kGreaterThan = 0x3e;
const kQuote = 0x22;
const kApostrophe = 0x27;

// The index just past the markup token that starts at text[at], a '<'.
function tokenEnd(text, at) {
  const past = (end, length) => (end < 0 ? text.length : end + length);
  // A comment ('<!' then '--'; written apart, since the page's script
  // stands inline in the single file's HTML).
  if (text.startsWith('<!', at) && text.startsWith('--', at + 2)) {
    return past(text.indexOf('-->', at + 4), 3);
  }
  if (text.startsWith('<![CDATA[', at)) return past(text.indexOf(']]>', at + 9), 3);
  if (text.startsWith('<?', at)) return past(text.indexOf('?>', at + 2), 2);
  // A tag: its end is the first '>' outside an attribute's quotes.
  let quote = 0;
  for (let i = at + 1; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    if (quote !== 0) {
      if (c === quote) quote = 0;
    } else if (c === kQuote || c === kApostrophe) {
      quote = c;
    } else if (c === kGreaterThan) {
      return i + 1;
    }
  }
  return text.length;
}

// How a token changes the depth of open elements: +1 for a start tag, -1
// for an end tag, 0 for the rest (an empty element, text, a comment).
function depthChange(token) {
  if (token.charCodeAt(0) !== kLessThan) return 0;
  const second = token[1];
  if (second === '/') return -1;
  if (second === '!' || second === '?' || token.endsWith('/>')) return 0;
  return 1;
}

// Whether token opens a <style> element, whose text must reach the page
// whole: the page takes it out of the map as a style sheet of its own.
function opensStyle(token) {
  return /^<style[\s>]/.test(token);
}

// Yields the pieces of text, each of about `size` characters of markup.
export function* svgPieces(text, size) {
  let at = 0;
  if (text.startsWith('<?xml', 0)) at = tokenEnd(text, 0);
  let buffer = '';
  let open = 0;  // elements opened in buffer and not yet closed there
  let inStyle = false;
  while (at < text.length) {
    let next;
    if (text.charCodeAt(at) === kLessThan) {
      next = tokenEnd(text, at);
    } else {
      next = text.indexOf('<', at);
      if (next < 0) next = text.length;
    }
    const token = text.slice(at, next);
    at = next;
    const change = depthChange(token);
    if (change < 0 && open === 0) {
      if (buffer) yield {markup: buffer, descend: 0};
      buffer = '';
      yield {up: token};
      continue;
    }
    if (opensStyle(token)) inStyle = true;
    if (inStyle && change < 0) inStyle = false;
    open += change;
    buffer += token;
    if (buffer.length >= size && !inStyle) {
      yield {markup: buffer, descend: open};
      buffer = '';
      open = 0;
    }
  }
  if (buffer) yield {markup: buffer, descend: open};
}
