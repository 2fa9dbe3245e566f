// SHA-256 from well-kept cryptography: nettle on POSIX hosts, the system's
// CNG on Windows, @noble/hashes in a page, so that no digest of the tools'
// own making stands behind a fingerprint.
#ifndef D88CUT_HOST_SHA256_H_
#define D88CUT_HOST_SHA256_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "host/status.h"

constexpr std::size_t kSha256Bytes = 32;
using Sha256Digest = std::array<unsigned char, kSha256Bytes>;

// A digest being made: bytes added in order, then finished, once.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Add(const unsigned char* data, std::size_t size);

  // Puts the digest of every byte added in *digest. Returns false when the
  // host could not make it (no such service, or it failed).
  bool Finish(Sha256Digest* digest);

 private:
  struct State;  // the family's own
  std::unique_ptr<State> state;
};

// The digest of data[0, size), in *digest. Returns false when the host
// could not make it.
bool ComputeSha256(const unsigned char* data, std::size_t size, Sha256Digest* digest);

// What digesting an open file found.
struct StreamSha256 {
  Status status;          // the failure of kRead when the stream failed; the digest is then none
  bool made = false;      // a digest of the whole file is in `digest`
  bool tooLarge = false;  // the file holds more than the limit: no digest
  Sha256Digest digest{};
};

// Digests the file that stream reads, from its start to its end, through
// the stream and its buffer, so that a file already open is read through
// that one open. Returns made, or tooLarge when the file holds more than
// limit bytes (those limit are read, no more), or the failure of kRead,
// or none of them when the host could not make the digest. Where the
// stream then stands is left undefined.
StreamSha256 Sha256OfStream(std::FILE* stream, std::int64_t limit);

#endif  // D88CUT_HOST_SHA256_H_
