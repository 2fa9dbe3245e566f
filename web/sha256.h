// SHA-256 (FIPS 180-4), so that a page can show each cut file's digest
// wherever it runs: the browser's own digest is offered to secure contexts
// only, and a page served over plain HTTP is none.
#ifndef D88CUT_WEB_SHA256_H_
#define D88CUT_WEB_SHA256_H_

#include <array>
#include <cstddef>
#include <cstdint>

using Sha256Digest = std::array<std::uint8_t, 32>;

// The digest of data[0, size).
Sha256Digest Sha256(const std::uint8_t* data, std::size_t size);

#endif  // D88CUT_WEB_SHA256_H_
