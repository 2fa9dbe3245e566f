// Under node, the loader of this emscripten fetches the .wasm by path
// through node's fetch, which takes no path: the module is handed its bytes.
// Emscripten takes each of node's standard streams for a terminal whatever
// it is, and d88cut would then write its Japanese messages in UTF-8 to a
// pipe or a file too, where the native program writes their Shift_JIS
// bytes: once the streams are made, each is a terminal only when node's is.
if (typeof process === 'object' && typeof require === 'function') {
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
  Module['onRuntimeInitialized'] = () => {
    for (const fd of [0, 1, 2]) FS.streams[fd].tty = require('tty').isatty(fd);
  };
}
