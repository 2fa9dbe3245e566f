// d88info's map drawn into the page itself, inline, a piece at a time (see
// svg_pieces.js): each slice of the work parses a few pieces and gives the
// page's thread back, so that the page answers while a large map is drawn,
// and the map's hover titles and text are the page's own. The map lives in
// a shadow root of its own, where its style sheet and its patterns' ids
// bind only it; its <style> becomes a constructed style sheet there, which
// the page's Content-Security-Policy leaves alone, as it does the map's
// presentation attributes.
import {svgPieces} from './svg_pieces.js';

const kPieceSize = 16384;  // characters of markup parsed at once
const kSliceMs = 8;        // the longest a slice of drawing holds the page's thread

const kSvgNamespace = 'http://www.w3.org/2000/svg';

// The nodes that markup makes as children of an element of SVG, or of the
// shadow root, parsed inert in a template, so that nothing in it runs.
function parsed(markup, inSvg) {
  const template = document.createElement('template');
  if (!inSvg) {
    template.innerHTML = markup;
    return template.content;
  }
  template.innerHTML = '<svg xmlns="' + kSvgNamespace + '">' + markup;
  const wrapper = template.content.firstChild;
  const fragment = document.createDocumentFragment();
  while (wrapper.firstChild) fragment.appendChild(wrapper.firstChild);
  return fragment;
}

// Takes the <style> elements out of fragment into the shadow root's sheets.
function adoptStyles(fragment, root) {
  for (const style of fragment.querySelectorAll('style')) {
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(style.textContent);
    root.adoptedStyleSheets = [...root.adoptedStyleSheets, sheet];
    style.remove();
  }
}

// Draws the SVG document text into host's shadow root, a slice at a time.
// Calls done() once the map stands whole. Returns a function that stops
// the drawing, for a result cleared meanwhile.
export function drawMap(host, text, done) {
  const root = host.attachShadow({mode: 'open'});
  const pieces = svgPieces(text, kPieceSize);
  const filling = [root];  // the element being filled, innermost last
  let timer = 0;
  const slice = () => {
    const started = performance.now();
    do {
      const next = pieces.next();
      if (next.done) {
        timer = 0;
        done();
        return;
      }
      const piece = next.value;
      if (piece.up !== undefined) {
        if (filling.length > 1) filling.pop();
        continue;
      }
      let parent = filling[filling.length - 1];
      const fragment = parsed(piece.markup, parent !== root);
      adoptStyles(fragment, root);
      parent.append(fragment);
      for (let level = 0; level < piece.descend && parent.lastElementChild; ++level) {
        parent = parent.lastElementChild;
        filling.push(parent);
      }
    } while (performance.now() - started < kSliceMs);
    timer = setTimeout(slice, 0);
  };
  timer = setTimeout(slice, 0);
  return () => clearTimeout(timer);
}
