// The web host family's SHA-256 (see sha256_web.cc): @noble/hashes, run
// in the module's own JavaScript, so that a digest is made synchronously
// wherever the module runs: in the page's worker, secure context or not,
// and under node. Bundled into the module's glue as it is linked.
import { sha256 } from '@noble/hashes/sha2.js';

// The digests being made, by the number that sha256_web.cc holds.
const digests = new Map();
let nextDigest = 1;

Module['d88cutSha256'] = {
  begin() {
    const id = nextDigest++;
    digests.set(id, sha256.create());
    return id;
  },
  add(id, bytes) {
    digests.get(id).update(bytes);
  },
  // The digest's 32 bytes, the digest forgotten.
  finish(id) {
    try {
      return digests.get(id).digest();
    } finally {
      digests.delete(id);
    }
  },
  // Forgets a digest that will not be finished.
  drop(id) {
    digests.delete(id);
  },
  of: sha256,
};
