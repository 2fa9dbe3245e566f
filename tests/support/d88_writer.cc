/*
 * Turns Disk and Sector descriptions into image bytes, and moves bytes to and from files.
 * BuildDisk starts from a zeroed header, appends each track as BuildTrack lays it out, and fills
 * in offsets and the disk size as they become known. Fields given explicitly in the description
 * replace the computed ones, so a test can make an image that contradicts itself. The writers of
 * named images build on WriteFile and carry on past a failure.
 */
#include "tests/support/d88_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fixture {
namespace {

// Overwrites bytes already there, unlike an append: out must reach at least at + 2.
void Put16(Bytes& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Where track index's entry lies in the disk header.
std::size_t TableEntry(int index) { return 0x20 + 4 * static_cast<std::size_t>(index); }

Bytes BuildTrack(const std::vector<Sector>& sectors) {
  Bytes out;
  for (const Sector& sector : sectors) {
    Bytes header(kSectorHeaderSize, 0);
    header[0] = sector.c;
    header[1] = sector.h;
    header[2] = sector.r;
    header[3] = sector.n;
    header[6] = sector.density;
    header[7] = sector.deleted;
    header[8] = sector.status;
    // Stops after five bytes, since the sixth would fall on the size field at 0x0E.
    for (std::size_t i = 0; i < sector.reserved.size() && i < 5; ++i) {
      header[9 + i] = sector.reserved[i];
    }
    // Every sector header repeats the track's sector count; countField changes it for its own
    // sector alone.
    Put16(header, 0x04, sector.countField.value_or(static_cast<std::uint16_t>(sectors.size())));
    Put16(header, 0x0E, sector.sizeField.value_or(static_cast<std::uint16_t>(sector.data.size())));
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), sector.data.begin(), sector.data.end());
  }
  return out;
}

}  // namespace

// An xorshift generator whose top byte is taken at each step. The added constant keeps seed 0 from
// starting at state 0, which would yield nothing but zeros. A shorter run is a prefix of a longer
// one with the same seed.
Bytes Pattern(std::uint32_t seed, std::size_t size) {
  Bytes out(size);
  std::uint32_t state = seed * 2654435761u + 0x9E3779B9u;
  for (std::size_t i = 0; i < size; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    out[i] = static_cast<std::uint8_t>(state >> 24);
  }
  return out;
}

Sector MakeSector(int c, int h, int r, int n, std::size_t size, std::uint32_t seed) {
  Sector sector;
  sector.c = static_cast<std::uint8_t>(c);
  sector.h = static_cast<std::uint8_t>(h);
  sector.r = static_cast<std::uint8_t>(r);
  sector.n = static_cast<std::uint8_t>(n);
  sector.data = Pattern(seed, size);
  return sector;
}

// Adds up the tracks before this one in index order, ignoring trackOffsetFields. After one track
// of five 1024-byte sectors the next lies at 688 + 5 * 1040 = 5888. A track the disk lacks gives
// 0.
std::uint32_t TrackOffset(const Disk& disk, int index) {
  std::uint32_t offset = kHeaderSize;
  for (const auto& [trackIndex, sectors] : disk.tracks) {
    if (trackIndex == index) return offset;
    offset += static_cast<std::uint32_t>(BuildTrack(sectors).size());
  }
  return 0;
}

Bytes BuildDisk(const Disk& disk) {
  Bytes out(kHeaderSize, 0);
  for (std::size_t i = 0; i < disk.name.size() && i < 0x1B; ++i) {
    out[i] = static_cast<std::uint8_t>(disk.name[i]);
  }
  // Comes after the name, whose 27th byte also lands on 0x1A, so a given value wins.
  if (disk.writeProtect) out[0x1A] = *disk.writeProtect;
  out[0x1B] = disk.mediaType;
  for (const auto& [index, sectors] : disk.tracks) {
    // The table's 164 entries end exactly at the header's end: 0x20 + 4 * 164 = 688. A track
    // outside that range is still laid out, but no entry points to it.
    if (index >= 0 && index < 164) {
      Put32(out, TableEntry(index), static_cast<std::uint32_t>(out.size()));
    }
    const Bytes track = BuildTrack(sectors);
    out.insert(out.end(), track.begin(), track.end());
  }
  // Done after the tracks so that these values replace the computed offsets. Indexes must lie in 0
  // to 163 to stay in the table.
  for (const auto& [index, offset] : disk.trackOffsetFields) Put32(out, TableEntry(index), offset);
  Put32(out, 0x1C, disk.diskSizeField.value_or(static_cast<std::uint32_t>(out.size())));
  return out;
}

// Offsets in each disk's table count from that disk's own start, so the disks need no adjusting
// when joined.
Bytes BuildImage(const std::vector<Disk>& disks) {
  Bytes out;
  for (const Disk& disk : disks) {
    const Bytes bytes = BuildDisk(disk);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

bool WriteFile(const std::string& path, const Bytes& bytes, std::string* why) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool written = file != nullptr;
  if (written && !bytes.empty()) {
    written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  // Saved before fclose, which may change errno; the first failure is the one reported.
  int error = written ? 0 : errno;
  // The bytes reach the file only when it closes, and that can fail too.
  if (file != nullptr && std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written && why != nullptr) *why = std::strerror(error);
  return written;
}

int WriteNamedImages(const char* program, const std::string& dir,
                     const std::vector<NamedImage>& images) {
  int status = 0;
  for (const NamedImage& image : images) {
    const std::filesystem::path path = std::filesystem::path(dir) / image.name;
    std::string why;
    std::error_code made;
    if (std::filesystem::path(image.name).has_parent_path()) {
      std::filesystem::create_directories(path.parent_path(), made);
    }
    // The image is built only if its directory could be made.
    if (made) {
      why = made.message();
    } else if (WriteFile(path.string(), image.build(), &why)) {
      continue;
    }
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program, path.string().c_str(), why.c_str());
    status = 1;
  }
  return status;
}

int WriteNamedImagesIntoArgument(int argc, char* argv[], const std::vector<NamedImage>& images) {
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "make_images";
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s directory\n", program);
    return 1;
  }
  return WriteNamedImages(program, argv[1], images);
}

std::optional<Bytes> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an empty vector, distinct from nullopt.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fixture
