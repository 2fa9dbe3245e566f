/*
 * Keeps nettle's context on the heap behind Sha256's State.
 */
#include <nettle/sha2.h>

#include "host/sha256.h"

static_assert(SHA256_DIGEST_SIZE == kSha256Bytes, "nettle's SHA-256 is SHA-256");

struct Sha256::State {
  sha256_ctx context;
};

Sha256::Sha256() : state(new State) { sha256_init(&state->context); }

// Defaulted here, where State is complete, because unique_ptr needs the whole type to delete it.
Sha256::~Sha256() = default;

void Sha256::Add(const unsigned char* data, std::size_t size) {
  if (size > 0) sha256_update(&state->context, size, data);
}

bool Sha256::Finish(Sha256Digest* digest) {
  sha256_digest(&state->context, digest->size(), digest->data());
  return true;
}
