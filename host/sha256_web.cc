#include <emscripten.h>

#include "host/sha256.h"

namespace {

// In a page the module's own JavaScript is the host of SHA-256:
// @noble/hashes, bundled into its glue from sha256_web.js, which digests
// synchronously in any context (a page served without a secure context
// has no Web Crypto) and under node. A digest being made is a number
// there; 0 is none.

// Starts a digest. Returns its number, or 0 when the host has none to make.
EM_JS(int, BeginHostSha256, (), {
  try {
    return Module.d88cutSha256.begin();
  } catch (noHost) {
    return 0;
  }
});

// Adds data[0, size) to digest `id`. Returns 0 when the host failed.
EM_JS(int, AddToHostSha256, (int id, const unsigned char* data, int size), {
  try {
    Module.d88cutSha256.add(id, HEAPU8.subarray(data, data + size));
    return 1;
  } catch (failed) {
    return 0;
  }
});

// Writes digest `id`'s 32 bytes to digest, and forgets it. Returns 0 when
// the host failed.
EM_JS(int, FinishHostSha256, (int id, unsigned char* digest), {
  try {
    HEAPU8.set(Module.d88cutSha256.finish(id), digest);
    return 1;
  } catch (failed) {
    return 0;
  }
});

// Forgets digest `id` unfinished.
EM_JS(void, DropHostSha256, (int id), { Module.d88cutSha256.drop(id); });

// The most the host is handed at once: a size the glue takes as an int.
constexpr std::size_t kMostAddedAtOnce = std::size_t{1} << 30;

}  // namespace

struct Sha256::State {
  int id;       // the host's number for the digest; 0 when it has none
  bool failed;  // an addition failed, so the digest cannot be made
};

Sha256::Sha256() : state(new State{BeginHostSha256(), false}) {}

Sha256::~Sha256() {
  if (state->id != 0) DropHostSha256(state->id);
}

void Sha256::Add(const unsigned char* data, std::size_t size) {
  while (size > 0 && state->id != 0 && !state->failed) {
    const std::size_t part = size < kMostAddedAtOnce ? size : kMostAddedAtOnce;
    state->failed = AddToHostSha256(state->id, data, static_cast<int>(part)) != 1;
    data += part;
    size -= part;
  }
}

bool Sha256::Finish(Sha256Digest* digest) {
  if (state->id == 0) return false;
  const int id = state->id;
  state->id = 0;
  if (state->failed) {
    DropHostSha256(id);
    return false;
  }
  return FinishHostSha256(id, digest->data()) == 1;
}
