// How every host family that reads archives takes a member's data: in
// pieces from its library, up to a limit and one byte past it, which tells
// whether there is more. Only the call that pulls a piece differs.
#ifndef D88CUT_HOST_ARCHIVE_PIECES_H_
#define D88CUT_HOST_ARCHIVE_PIECES_H_

#include <algorithm>
#include <cstddef>
#include <vector>

#include "host/archive_reader.h"

// The most asked of the library at a time.
constexpr std::size_t kArchivePiece = std::size_t{64} * 1024;

// Appends to *to at most limit bytes of the member, each piece from
// pull(into, want), which returns the bytes it put (at most want), 0 at the
// member's end or less than 0 when the library failed. Returns kWhole,
// kMore (the limit was reached and the member holds more) or kFailed. The
// room *to has set aside is filled first; past it, room for all the rest
// is taken at once, so that what was read is copied once, not at every
// growth.
template <typename Pull>
MemberData ReadMemberPieces(std::size_t limit, std::vector<unsigned char>* to, const Pull& pull) {
  std::size_t read = 0;
  while (true) {
    std::size_t want = read < limit ? std::min(kArchivePiece, limit - read) : 1;
    const std::size_t at = to->size();
    if (to->capacity() == at) to->reserve(at + (read < limit ? limit - read : 0) + 1);
    want = std::min(want, to->capacity() - at);
    to->resize(at + want);
    const auto got = pull(to->data() + at, want);
    to->resize(at + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got < 0) return MemberData::kFailed;
    if (got == 0) return MemberData::kWhole;
    if (read >= limit) {
      to->pop_back();
      return MemberData::kMore;
    }
    read += static_cast<std::size_t>(got);
  }
}

// Reads and drops at most limit bytes of the member, each piece from pull
// as ReadMemberPieces takes them; *read is set to the bytes dropped.
// Returns as ReadMemberPieces does.
template <typename Pull>
MemberData DropMemberPieces(std::size_t limit, std::size_t* read, const Pull& pull) {
  std::vector<unsigned char> scratch(kArchivePiece);
  *read = 0;
  while (true) {
    const std::size_t want = *read < limit ? std::min(kArchivePiece, limit - *read) : 1;
    const auto got = pull(scratch.data(), want);
    if (got < 0) return MemberData::kFailed;
    if (got == 0) return MemberData::kWhole;
    if (*read >= limit) return MemberData::kMore;
    *read += static_cast<std::size_t>(got);
  }
}

#endif  // D88CUT_HOST_ARCHIVE_PIECES_H_
