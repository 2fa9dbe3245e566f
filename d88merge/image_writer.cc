/*
 * Lays out D88 disks front to back, with one BeginDisk, then AddTrack for its tracks, then
 * EndDisk. Put counts bytes into size whether they are still in pending or already written, so
 * track offsets and disk sizes come from size alone. Meanwhile header collects the track table in
 * memory.
 */
#include "d88merge/image_writer.h"

#include <cstring>

namespace {

constexpr std::size_t kPendingBytes =
    std::size_t{64} * 1024;  // written to the file a piece this large

// Low byte first, whatever the host's order: 0x1234 is stored as 34 12.
void Store16(unsigned char* at, std::uint32_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void Store32(unsigned char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

ImageWriter::ImageWriter(WholeFile& file) : out(file), size(0), diskStart(0), header() {
  pending.reserve(kPendingBytes);
}

Status ImageWriter::Drain() {
  if (pending.empty()) return Status();
  const Status written = out.Write(pending.data(), pending.size());
  // Emptied even when the write failed, so those bytes are not tried again, though size still
  // counts them.
  pending.clear();
  return written;
}

Status ImageWriter::Put(const unsigned char* bytes, std::size_t count) {
  // With 65,000 bytes pending, 600 more would pass 65,536, so the buffer is drained first and
  // never outgrows its reserve.
  if (pending.size() + count > kPendingBytes) {
    const Status drained = Drain();
    if (!drained.ok()) return drained;
  }
  // Nothing is pending here: a piece this large either forced the drain above or met an empty
  // buffer. Writing it directly therefore keeps the bytes in order.
  if (count >= kPendingBytes) {
    const Status written = out.Write(bytes, count);
    if (written.ok()) size += static_cast<std::int64_t>(count);
    return written;
  }
  pending.insert(pending.end(), bytes, bytes + count);
  size += static_cast<std::int64_t>(count);
  return Status();
}

Status ImageWriter::BeginDisk(const unsigned char* from) {
  // Zeroing leaves a table entry of 0 for each track that AddTrack doesn't enter.
  std::memset(header, 0, sizeof header);
  std::memcpy(header, from, d88::kDiskSizeOffset);
  diskStart = size;
  // The room for the header, filled in by EndDisk.
  return Put(header, sizeof header);
}

std::int64_t ImageWriter::TrackBytes(const OutRecord* records, int count) {
  std::int64_t bytes = 0;
  for (int i = 0; i < count; ++i) bytes += d88::kSectorHeaderSize + records[i].bytes;
  return bytes;
}

Status ImageWriter::AddTrack(int track, const OutRecord* records, int count) {
  if (count <= 0 || track < 0 || track >= d88::kTrackCount) return Status();
  // Taken before the sectors are put, so it is the track's start relative to the disk; the first
  // track added gets sizeof header.
  Store32(
      header + d88::kTrackTableOffset + static_cast<std::ptrdiff_t>(track) * d88::kTrackEntrySize,
      static_cast<std::uint32_t>(DiskSize()));
  for (int i = 0; i < count; ++i) {
    const OutRecord& record = records[i];
    const SectorRecord& id = record.source->record;
    unsigned char sector[d88::kSectorHeaderSize] = {};
    sector[d88::kSectorCOffset] = id.c;
    sector[d88::kSectorHOffset] = id.h;
    sector[d88::kSectorROffset] = id.r;
    sector[d88::kSectorNOffset] = id.n;
    Store16(sector + d88::kSectorCountOffset, static_cast<std::uint32_t>(count));
    sector[d88::kSectorDensityOffset] = id.density;
    sector[d88::kSectorDeletedOffset] = id.deleted;
    sector[d88::kSectorStatusOffset] = id.status;
    std::memcpy(sector + d88::kSectorReservedOffset, record.source->reserved,
                d88::kSectorReservedLength);
    Store16(sector + d88::kSectorDataSizeOffset, static_cast<std::uint32_t>(record.bytes));
    Status status = Put(sector, sizeof sector);
    if (status.ok() && record.bytes > 0) {
      status = Put(record.data, static_cast<std::size_t>(record.bytes));
    }
    if (!status.ok()) return status;
  }
  return Status();
}

Status ImageWriter::EndDisk() {
  Store32(header + d88::kDiskSizeOffset, static_cast<std::uint32_t>(DiskSize()));
  // A small disk may still lie wholly in pending, its blank header included, so that must reach
  // the file before the finished header goes over it.
  const Status drained = Drain();
  if (!drained.ok()) return drained;
  return out.WriteAt(diskStart, header, sizeof header);
}
