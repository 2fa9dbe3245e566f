// One track merged: each dump's records of it, as D88Image's scan read
// them, turned into the records to write and the decisions that chose them
// (see merge.h for the rules).
#ifndef D88CUT_D88MERGE_TRACK_MERGE_H_
#define D88CUT_D88MERGE_TRACK_MERGE_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "d88merge/image_writer.h"
#include "d88merge/merge.h"
#include "image/d88_image.h"

// One dump's copy of a track, read once and kept until the track is merged.
// Its room is left uninitialised, so that only what a track fills of it
// takes memory, and is no larger than the dump's file could fill.
struct TrackCopy {
  // Makes room for what a track of a file of fileSize bytes (-1 when the
  // host cannot tell) can hold, within the bounds of a merge.
  void Reserve(std::int64_t fileSize);

  const RecordData& Record(int i) const { return records[static_cast<std::size_t>(i)]; }

  bool held = false;  // the dump's disk holds the track, with at least one record read
  int count = 0;      // records read
  ScanEnd end = ScanEnd::kAbsent;
  int recordRoom = 0;
  std::int64_t dataRoom = 0;
  std::unique_ptr<RecordData[]> records;  // room for recordRoom, at most kRecordsMergedPerTrack
  std::unique_ptr<unsigned char[]> data;  // room for dataRoom, at most kTrackDataMerged bytes
};

// The records to write for a track, pointing into the copies (or into
// voted, for a byte-wise majority): valid while both are.
struct MergedTrack {
  MergedTrack();
  ~MergedTrack();
  MergedTrack(const MergedTrack&) = delete;
  MergedTrack& operator=(const MergedTrack&) = delete;

  std::vector<OutRecord> records;
  std::vector<unsigned char> voted;
  // What merging a track works in, kept from one track to the next.
  struct Scratch;
  std::unique_ptr<Scratch> scratch;
};

// Merges track outcome->track of copies (one per dump, in command-line
// order; at least one held) into *merged, and fills *outcome: what it
// holds, where its order comes from, and every decision other than
// Choice::kAlike, of which the first listRoom (at most
// kSectorsListedPerTrack) are listed and the rest counted.
void MergeTrack(const std::vector<const TrackCopy*>& copies, const MergeOptions& options, int listRoom,
                MergedTrack* merged, TrackOutcome* outcome);

// Adds to *agreement how far other's sector IDs agree with first's on a
// track that both hold.
void TallyIds(const TrackCopy& first, const TrackCopy& other, IdAgreement* agreement);

#endif  // D88CUT_D88MERGE_TRACK_MERGE_H_
