// Under node, the loader of this emscripten fetches the .wasm by path
// through node's fetch, which takes no path: the module is handed its bytes.
// And node is the host of SHA-256 (see host/sha256_web.cc), with its own.
if (typeof process === 'object' && typeof require === 'function') {
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
  Module['d88cutSha256'] = (bytes) =>
    new Uint8Array(require('crypto').createHash('sha256').update(bytes).digest());
}
