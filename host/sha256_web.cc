#include <emscripten.h>

#include <vector>

#include "host/sha256.h"

namespace {

// In a page the host of SHA-256 is the one who runs the module: the page's
// worker, which makes digests with Web Crypto, or node, with its own. Web
// Crypto's digest can only be waited for, and the module runs through
// without waiting, so the worker answers from the digests it has made
// before, and makes those it was asked for and lacked before it asks the
// module again (see web/worker.js). Returns 0 when the host has no digest
// to give.
EM_JS(int, HostSha256, (const unsigned char* data, int size, unsigned char* digest), {
  const sum = Module.d88cutSha256 ? Module.d88cutSha256(HEAPU8.subarray(data, data + size)) : null;
  if (!sum) return 0;
  HEAPU8.set(sum, digest);
  return 1;
});

}  // namespace

// The host digests a whole buffer at once: the bytes are kept until then.
struct Sha256::State {
  std::vector<unsigned char> bytes;
};

Sha256::Sha256() : state(new State) {}

Sha256::~Sha256() = default;

void Sha256::Add(const unsigned char* data, std::size_t size) {
  state->bytes.insert(state->bytes.end(), data, data + size);
}

bool Sha256::Finish(Sha256Digest* digest) {
  return HostSha256(state->bytes.data(), static_cast<int>(state->bytes.size()), digest->data()) ==
         1;
}
