// What the fuzz targets share: a scratch directory of their own (on a
// memory file system where the host has one) and a check that fails loudly.
// POSIX-specific, like the fuzzers.
#ifndef D88CUT_FUZZ_FUZZ_SUPPORT_H_
#define D88CUT_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The scratch directory, made at the first call and kept for the process.
const std::string& ScratchDir();

// Writes the input to path, replacing the file; aborts when it cannot.
void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size);

// Aborts with the message when a promise is broken; the fuzzer keeps the input.
void Require(bool holds, const char* promise);

}  // namespace fuzz

#endif  // D88CUT_FUZZ_FUZZ_SUPPORT_H_
