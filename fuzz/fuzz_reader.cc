// Fuzzes D88Image over arbitrary bytes, read from a real file as the tool
// reads its image, and checks the reader's promises on every call.
//
// The whole input is the image. Its last bytes also steer the calls (which
// disk, which tracks, IDs, sizes and the sector range), so that the fuzzer
// can reach any call while the image itself stays a plain D88 file.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "image/d88_image.h"

namespace {

using fuzz::Require;

// Bytes taken from the end of the input, cycling when it is short.
class Steering {
 public:
  Steering(const std::uint8_t* bytes, std::size_t count) : data(bytes), size(count) {}
  int Byte() {
    if (size == 0) return 0;
    const int value = data[size - 1 - (used++ % size)];
    return value;
  }
  int Signed16() { return static_cast<std::int16_t>(Byte() | Byte() << 8); }

 private:
  const std::uint8_t* data;
  std::size_t size;
  std::size_t used = 0;
};

void CheckSelection(const D88Image& image, bool selected) {
  const int media = image.MediaType();
  if (selected) {
    Require(media >= 0 && media <= 255, "a selected disk's media type is a byte");
  } else {
    Require(media == -1, "a failed selection leaves no media type");
  }
  Require(std::strlen(image.DiskName()) <= 16, "the disk name has at most 16 characters");
}

// Reads one sector with a destination exactly as large as the call may fill.
void CheckReadSector(D88Image& image, int track, int c, int h, int r, int n, int maximum) {
  std::vector<unsigned char> destination(static_cast<std::size_t>(maximum > 0 ? maximum : 0));
  const int got = image.ReadSector(track, c, h, r, n, destination.data(), maximum);
  Require(got >= 0 && got <= (maximum > 0 ? maximum : 0), "ReadSector copies at most the maximum");
}

void CheckReadSectors(D88Image& image, int track, int c, int h, int r, int n, int length) {
  std::vector<unsigned char> destination(static_cast<std::size_t>(length > 0 ? length : 0));
  int copied = 0;
  const int got = image.ReadSectors(track, c, h, r, n, destination.data(), length, &copied);
  if (length <= 0 || n < 0 || n > 23) {
    Require(got == 0, "ReadSectors of nothing reads nothing");
    Require(image.RunSectorCount() == 0, "a run of nothing copies from no sector");
    return;
  }
  const int chunk = 128 << n;
  Require(got >= 0 && got <= length, "ReadSectors returns at most the length");
  Require(got == length || got % chunk == 0, "ReadSectors returns whole chunks or the length");
  // Every sector delivered was found, and a short one after them may have
  // been found too; one that copied some bytes was.
  const int whole = (got + chunk - 1) / chunk;
  const int accounted = image.RunSectorCount();
  Require(accounted == whole || accounted == whole + 1,
          "the run accounts for each sector it found, and no more");
  Require(copied == got || accounted == whole + 1, "a short sector that copied bytes was found");
  for (int i = 0; i < accounted && i < kRunSectorsKept; ++i) {
    const RunSector sector = image.RunSectorAt(i);
    Require(sector.copied >= 0 && sector.copied <= chunk, "a sector copies at most its chunk");
    Require(i + 1 >= whole || sector.copied == chunk, "every sector before the last is whole");
  }
}

// Lists a track's IDs, then reads every sector listed, alone and as a run.
void CheckTrack(D88Image& image, int track, Steering& steer) {
  const int capacity = 4 * (steer.Byte() % 9) + steer.Byte() % 4;
  std::vector<unsigned char> ids(static_cast<std::size_t>(capacity));
  const int stored = image.ReadTrackIds(track, ids.data(), capacity);
  Require(stored >= 0 && stored <= capacity && stored % 4 == 0,
          "ReadTrackIds stores whole IDs within its capacity");
  std::vector<SectorRecord> records(static_cast<std::size_t>(capacity / 4));
  ScanEnd end = ScanEnd::kAbsent;
  const int listed = image.ReadTrackRecords(track, records.data(), capacity / 4, &end);
  Require(listed >= 0 && listed <= capacity / 4, "ReadTrackRecords stays within its capacity");
  Require(listed == stored / 4, "both listings read the same records");
  Require(listed > 0 || end != ScanEnd::kLastByCount, "a track ends by count after a record");
  Require(end != ScanEnd::kHostError, "a readable file never fails the stream");
  for (std::size_t i = 0; i < static_cast<std::size_t>(listed); ++i) {
    const SectorRecord& record = records[i];
    Require(record.offset >= image.TrackStart(track), "records lie from the track's start on");
    Require(record.c == ids[4 * i] && record.r == ids[4 * i + 2] && record.n == ids[4 * i + 3],
            "the records are the IDs listed");
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(stored); i += 4) {
    const int c = ids[i], h = ids[i + 1], r = ids[i + 2], n = ids[i + 3];
    CheckReadSector(image, track, c, h, r, n, steer.Byte() % 2 ? 1024 : 1 + steer.Byte() * 8);
    if (n <= 5) CheckReadSectors(image, track, c, h, r, n, 1 + steer.Byte() * 40);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::ScratchDir() + "/reader.d88";
  fuzz::WriteInput(path, data, size);
  Steering steer(data, size);

  D88Image image;
  Require(image.Open(path.c_str()), "a readable file opens");
  const int count = image.DiskCount();
  Require(count >= 0 && count <= 64, "DiskCount is 0 to 64");
  image.SetSectorRange(steer.Byte() % 18, steer.Byte() % 18);

  for (int index : {0, 1, count - 1, count, -1, steer.Byte() % 66}) {
    const bool selected = image.SelectDisk(index);
    Require(selected == (index >= 0 && index < count),
            "SelectDisk succeeds exactly for indexed disks");
    CheckSelection(image, selected);
    if (!selected) continue;
    // The tracks the tool reads, the ends of the table, and a few steered ones.
    for (int track : {9, 10, 17, 20, 57, 58, 115, 116, 0, 163}) CheckTrack(image, track, steer);
    for (int i = 0; i < 3; ++i) CheckTrack(image, steer.Byte() - 40, steer);
    // IDs, sizes and tracks from anywhere, out of range included.
    CheckReadSector(image, steer.Signed16(), steer.Signed16(), steer.Byte(), steer.Byte(),
                    steer.Byte() - 2, steer.Signed16());
    CheckReadSectors(image, steer.Byte(), steer.Byte(), steer.Byte() % 3, steer.Byte() % 8,
                     steer.Byte() % 26 - 1, steer.Signed16());
  }
  Require(image.HostErrorCount() == 0, "a readable file is never taken for a failing host");
  Require(image.Open(nullptr), "closing succeeds");
  Require(image.DiskCount() == 0 && image.MediaType() == -1, "closing clears count and media type");
  return 0;
}
