// A .zip archive of a few small files, stored as they are (method 0): the
// files d88cut cuts are a few KiB each, and a reader needs nothing but the
// format's oldest features to unpack them.
#ifndef D88CUT_WEB_ZIP_ARCHIVE_H_
#define D88CUT_WEB_ZIP_ARCHIVE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The time a member is stamped with, as the format keeps it: local time,
// in two-second steps, from 1980 to 2107.
struct ZipTime {
  int year;  // 1980 to 2107; outside that, the nearest
  int month;
  int day;
  int hour;
  int minute;
  int second;
};

class ZipArchive {
 public:
  // Adds the file `name` (at most 65,535 bytes of UTF-8, no directory)
  // with data[0, size). Returns false, adding nothing, when the archive
  // would pass the 4 GiB or 65,535 members that this form of the format
  // holds.
  bool Add(const std::string& name, const std::uint8_t* data, std::size_t size, const ZipTime& time);

  // The archive: every member, then the central directory. Leaves the
  // archive empty.
  std::vector<std::uint8_t> Finish();

 private:
  struct Member {
    std::string name;
    std::uint32_t crc;
    std::uint32_t size;
    std::uint32_t offset;  // of its local header
    std::uint16_t time;
    std::uint16_t date;
  };

  std::vector<std::uint8_t> bytes;
  std::vector<Member> members;
};

// The CRC-32 of data[0, size), as zip and gzip reckon it.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

#endif  // D88CUT_WEB_ZIP_ARCHIVE_H_
