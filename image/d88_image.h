// D88Image: random access to the sectors of one disk inside a D88 file.
//
// The reader reads the file afresh on every call and keeps in memory only the
// index of disks and the selected disk's header. It never prints: every
// operation answers a bool or a byte count, and every kind of absence (no
// file, bad track index, missing track, sector not on the track, file cut
// short) comes back as false or as fewer bytes than asked.
#ifndef D88CUT_IMAGE_D88_IMAGE_H_
#define D88CUT_IMAGE_D88_IMAGE_H_

#include <cstdint>
#include <cstdio>

#include "image/d88_format.h"

// Where a sector lies: the track index in the disk's track table and the
// C, H, R bytes of its ID field. N is not part of it: a run keeps one N.
struct SectorAddress {
  std::int32_t track;
  std::int32_t c;
  std::int32_t h;
  std::int32_t r;
};

class D88Image {
 public:
  D88Image() noexcept;
  ~D88Image();
  D88Image(const D88Image&) = delete;
  D88Image& operator=(const D88Image&) = delete;

  // Opens path and indexes its disks; with a null path closes the file.
  // Returns false when path cannot be opened or its first byte cannot be
  // read (a directory), true otherwise, also when no whole disk is found.
  bool Open(const char* path);

  // Loads the header of disk index. Returns false when no file is open
  // (nothing changes), when index is not below DiskCount(), or when the
  // header can no longer be read; the last two leave MediaType() at -1.
  bool SelectDisk(int index);

  // Sets the sector numbers that begin and end a track in a sector run.
  void SetSectorRange(int first, int last);

  // The selected disk's media type byte, 0 to 255, or -1 when none.
  int MediaType() const { return mediaType; }

  // Number of disks indexed by Open, 0 to 64.
  int DiskCount() const { return diskCount; }

  // The selected disk's name, at most 16 characters; empty when none.
  const char* DiskName() const { return diskName; }

  // Copies the data of sector (c, h, r, n) on track into destination, at
  // most maximum bytes. Returns the bytes copied: 0 when the sector is
  // absent or n is not a size code from 0 to 23, fewer than its data size
  // when the file ends inside it or when maximum cuts it.
  int ReadSector(int track, int c, int h, int r, int n, unsigned char* destination, int maximum);

  // Reads length bytes starting with sector (c, h, r, n) and going on
  // through the sectors that follow it in a run (see NextSector), in chunks
  // of 128 << n. Returns the bytes of the whole chunks delivered before the
  // first missing or short sector: a multiple of the chunk, or length. The
  // bytes a short sector did copy stay in destination but are not counted.
  int ReadSectors(int track, int c, int h, int r, int n, unsigned char* destination, int length);

  // Lists the C, H, R, N bytes of a track's sectors in record order, 4 bytes
  // a sector, as many as fit in capacity. Returns the bytes stored.
  int ReadTrackIds(int track, unsigned char* destination, int capacity);

  // The sector that follows `at` in a run: the next R on the same track
  // until the last sector of the range, then the first sector of the next
  // track index, whose head flag is flipped and whose cylinder advances
  // after head 1.
  SectorAddress NextSector(const SectorAddress& at) const;

 private:
  // The file offset of track's first record, or -1 when the track is absent.
  std::int64_t TrackStart(int track) const;
  // True when count bytes arrived at the current position.
  bool ReadExactly(unsigned char* destination, int count);

  std::FILE* file;
  std::int32_t diskCount;
  std::int32_t firstSector;
  std::int32_t lastSector;
  std::int32_t diskOffsets[d88::kMaxDisks];
  std::int32_t diskSize;
  std::int32_t diskOffset;  // -1 once a selection has been reset
  std::int32_t trackOffsets[d88::kTrackCount];
  std::int32_t mediaType;
  char diskName[d88::kDiskNameLength + 1];  // the last character stays zero
};

#endif  // D88CUT_IMAGE_D88_IMAGE_H_
