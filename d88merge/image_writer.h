// d88merge's D88 writer: disks of tracks of records laid out as the format
// says (image/d88_format.h), every count field and size field true for what
// it writes, onto a WholeFile through a buffer of its own. A disk's header
// is written last, over the room kept for it, once its size and track table
// are known, so that no more than a track stands in memory.
#ifndef D88CUT_D88MERGE_IMAGE_WRITER_H_
#define D88CUT_D88MERGE_IMAGE_WRITER_H_

#include <cstdint>
#include <vector>

#include "host/status.h"
#include "image/d88_format.h"
#include "image/d88_image.h"
#include "tool/whole_file.h"

// A record to write: the ID, marks and reserved bytes of source's header,
// and bytes of data.
struct OutRecord {
  const RecordData* source;
  const unsigned char* data;
  std::int32_t bytes;  // 0 to 65,535
};

class ImageWriter {
 public:
  explicit ImageWriter(WholeFile& file);

  // Starts a disk after those written, its header's name, reserved bytes,
  // write-protect and media bytes (those before the size field) taken from
  // header. Returns the failure of kWrite, if any.
  Status BeginDisk(const unsigned char* header);

  // The bytes a track of these records takes.
  static std::int64_t TrackBytes(const OutRecord* records, int count);

  // Appends track's records in the order given, each header's sector count
  // set to count, and enters the track in the disk's table. A track of no
  // records is left absent. Returns the failure of kWrite, if any.
  Status AddTrack(int track, const OutRecord* records, int count);

  // Ends the disk: its size field and track table written into its header.
  // Returns the failure of kWrite, if any.
  Status EndDisk();

  // The bytes of the image so far, and of the disk being written.
  std::int64_t Size() const { return size; }
  std::int64_t DiskSize() const { return size - diskStart; }

 private:
  Status Put(const unsigned char* bytes, std::size_t count);
  Status Drain();

  WholeFile& out;
  std::vector<unsigned char> pending;  // written to out when full, and before a header
  std::int64_t size;
  std::int64_t diskStart;
  unsigned char header[d88::kDiskHeaderSize];
};

#endif  // D88CUT_D88MERGE_IMAGE_WRITER_H_
