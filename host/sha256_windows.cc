#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <climits>

#include "host/sha256.h"

// CNG's hash object, made once per digest. A step that fails leaves it
// failed, and Finish says so.
struct Sha256::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool failed = false;
};

namespace {

bool Succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

Sha256::Sha256() : state(new State) {
  state->failed =
      !Succeeded(
          BCryptOpenAlgorithmProvider(&state->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
      !Succeeded(BCryptCreateHash(state->algorithm, &state->hash, nullptr, 0, nullptr, 0, 0));
}

Sha256::~Sha256() {
  if (state->hash != nullptr) (void)BCryptDestroyHash(state->hash);
  if (state->algorithm != nullptr) (void)BCryptCloseAlgorithmProvider(state->algorithm, 0);
}

void Sha256::Add(const unsigned char* data, std::size_t size) {
  // CNG takes a ULONG at a time.
  while (!state->failed && size > 0) {
    const ULONG chunk = size < ULONG_MAX ? static_cast<ULONG>(size) : ULONG_MAX;
    state->failed = !Succeeded(BCryptHashData(state->hash, const_cast<PUCHAR>(data), chunk, 0));
    data += chunk;
    size -= chunk;
  }
}

bool Sha256::Finish(Sha256Digest* digest) {
  if (state->failed) return false;
  state->failed = !Succeeded(
      BCryptFinishHash(state->hash, digest->data(), static_cast<ULONG>(digest->size()), 0));
  return !state->failed;
}
