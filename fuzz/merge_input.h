// How one fuzz input holds two or three dumps for fuzz_merge, and how its
// seeds are written: a byte of options, then each dump but the last as a
// 4-byte little-endian length and its bytes; the last dump is what remains.
//   options bit 0: three dumps, not two
//   options bit 1: --majority
//   options bit 2: --force
//   options bit 3: the reports are made and checked too (they cost more
//                  than the merge, so the fuzzer runs them on some inputs)
#ifndef D88CUT_FUZZ_MERGE_INPUT_H_
#define D88CUT_FUZZ_MERGE_INPUT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

struct MergeInput {
  std::uint8_t options = 0;
  std::vector<Bytes> dumps;
};

inline MergeInput SplitMergeInput(const std::uint8_t* data, std::size_t size) {
  MergeInput input;
  if (size == 0) return input;
  input.options = data[0];
  std::size_t at = 1;
  const std::size_t count = (input.options & 1) != 0 ? 3 : 2;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    std::size_t length = 0;
    for (std::size_t k = 0; k < 4 && at < size; ++k, ++at)
      length |= std::size_t{data[at]} << (8 * k);
    length = std::min(length, size - at);
    input.dumps.emplace_back(data + at, data + at + length);
    at += length;
  }
  input.dumps.emplace_back(data + at, data + size);
  return input;
}

inline Bytes JoinMergeInput(const MergeInput& input) {
  Bytes out = {input.options};
  for (std::size_t i = 0; i < input.dumps.size(); ++i) {
    const Bytes& dump = input.dumps[i];
    if (i + 1 < input.dumps.size()) {
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(dump.size() >> (8 * k)));
    }
    out.insert(out.end(), dump.begin(), dump.end());
  }
  return out;
}

}  // namespace fuzz

#endif  // D88CUT_FUZZ_MERGE_INPUT_H_
