// Small writers of archives and compressed files, for test images packed
// as people pack them: ZIP, gzip, tar and LZH, their members stored (or
// deflated in stored blocks), with the headers their formats fix, so that
// any reader of those formats opens them. Member names are written as the
// bytes given: Shift_JIS names, as Japanese systems write them, included.
// Like the D88 writer, it spells out each layout with its own numbers.
#ifndef D88CUT_TESTS_SUPPORT_ARCHIVE_WRITER_H_
#define D88CUT_TESTS_SUPPORT_ARCHIVE_WRITER_H_

#include <string>
#include <vector>

#include "tests/support/d88_writer.h"

namespace fixture {

struct ArchiveEntry {
  std::string name;  // the name's bytes, as stored
  Bytes data;
  bool utf8 = false;  // ZIP: the name is flagged as UTF-8 (general purpose bit 11)
};

// A ZIP archive of the entries, each stored (method 0), with its central
// directory.
Bytes ZipArchive(const std::vector<ArchiveEntry>& entries);

// A gzip file of data: one deflate stream of stored blocks, the original
// file's name in the header when name is not empty.
Bytes GzipFile(const Bytes& data, const std::string& name = "");

// A POSIX tar archive (ustar) of the entries, regular files.
Bytes TarArchive(const std::vector<ArchiveEntry>& entries);

// An LZH archive of the entries, level 0 headers, each stored (-lh0-).
Bytes LzhArchive(const std::vector<ArchiveEntry>& entries);

// The CRC-32 that ZIP and gzip compute, and the CRC-16 that LZH does.
std::uint32_t ArchiveCrc32(const Bytes& bytes);
std::uint16_t ArchiveCrc16(const Bytes& bytes);

}  // namespace fixture

#endif  // D88CUT_TESTS_SUPPORT_ARCHIVE_WRITER_H_
