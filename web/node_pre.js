// Under node, the loader of this emscripten fetches the .wasm by path
// through node's fetch, which takes no path: the module is handed its bytes.
if (typeof process === 'object' && typeof require === 'function') {
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
}
