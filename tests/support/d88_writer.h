// A small D88 image writer for building test images in code.
//
// It spells out the layout with its own numbers rather than the reader's
// constants, so that a wrong constant in the reader shows up as a failing
// test instead of agreeing with itself.
#ifndef D88CUT_TESTS_SUPPORT_D88_WRITER_H_
#define D88CUT_TESTS_SUPPORT_D88_WRITER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

struct Sector {
  std::uint8_t c = 0;
  std::uint8_t h = 0;
  std::uint8_t r = 0;
  std::uint8_t n = 0;
  std::uint8_t density = 0;  // 0x00 MFM, 0x40 FM
  std::uint8_t deleted = 0;  // 0x10: a deleted-data address mark
  std::uint8_t status = 0;   // what the controller said: 0xB0 data CRC error, ...
  Bytes data;
  std::optional<std::uint16_t> countField;  // default: the number of sectors in the track
  std::optional<std::uint16_t> sizeField;   // default: data.size()
  Bytes reserved;  // the header's reserved bytes 9 to 13, as far as given; default: zeros
};

struct Disk {
  std::string name;               // written from offset 0; may run past 16 bytes (up to 27)
  std::uint8_t mediaType = 0x10;  // 0x00 2D, 0x10 2DD, 0x20 2HD
  std::optional<std::uint8_t> writeProtect;    // 0x10 protected; default: what the name leaves (0)
  std::map<int, std::vector<Sector>> tracks;   // by track index, laid out in index order
  std::optional<std::uint32_t> diskSizeField;  // default: the bytes the disk takes
  std::map<int, std::uint32_t> trackOffsetFields;  // table entries written as given
};

constexpr int kHeaderSize = 688;
constexpr int kSectorHeaderSize = 16;

// A sector whose data is `size` bytes of Pattern(seed).
Sector MakeSector(int c, int h, int r, int n, std::size_t size, std::uint32_t seed);

// `size` bytes that differ from one seed to the next and along the run, so
// that a byte taken from the wrong place shows.
Bytes Pattern(std::uint32_t seed, std::size_t size);

// The bytes of one disk: header, then its tracks.
Bytes BuildDisk(const Disk& disk);

// Disks back to back.
Bytes BuildImage(const std::vector<Disk>& disks);

// The file offset of track `index`'s first record within BuildDisk(disk).
std::uint32_t TrackOffset(const Disk& disk, int index);

// Writes bytes to path, replacing the file. Returns false on failure, and
// then puts the system's words for it in *why when why is given.
bool WriteFile(const std::string& path, const Bytes& bytes, std::string* why = nullptr);

// An image that a program of the test tree writes: its file name in the
// directory it is written to (a subdirectory may lead it), and what makes
// its bytes, called only when it is written.
struct NamedImage {
  std::string name;
  std::function<Bytes()> build;
};

// Writes each image into dir under its name, making the subdirectories its
// name leads with, and goes on after a failure; each failure is said on
// standard error as "program: cannot write PATH: why". Returns the exit
// status for program: 0 when every image was written, 1 otherwise.
int WriteNamedImages(const char* program, const std::string& dir,
                     const std::vector<NamedImage>& images);

// WriteNamedImages for a program whose command line is the directory and
// nothing else. Returns 1 after the usage on standard error for any other
// command line.
int WriteNamedImagesIntoArgument(int argc, char* argv[], const std::vector<NamedImage>& images);

// Reads a whole file; an absent file reads as nullopt.
std::optional<Bytes> ReadFile(const std::string& path);

}  // namespace fixture

#endif  // D88CUT_TESTS_SUPPORT_D88_WRITER_H_
