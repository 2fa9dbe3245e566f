#include "host/sha256.h"

bool ComputeSha256(const unsigned char* data, std::size_t size, Sha256Digest* digest) {
  Sha256 sha;
  sha.Add(data, size);
  return sha.Finish(digest);
}
