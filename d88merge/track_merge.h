// One track merged: each dump's records of it, as D88Image's scan read
// them, folded in one dump at a time, then turned into the records to write
// and the decisions that chose them (see merge.h for the rules). What it
// keeps of a dump's track is each distinct copy of a sector once, not the
// dump's track: merging 64 dumps of a disk takes about the memory of two.
#ifndef D88CUT_D88MERGE_TRACK_MERGE_H_
#define D88CUT_D88MERGE_TRACK_MERGE_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "d88merge/image_writer.h"
#include "d88merge/merge.h"
#include "image/d88_image.h"

// One dump's copy of a track, read into room that is left uninitialised,
// so that only what a track fills of it takes memory, and no larger than a
// file of the largest dump's size could fill.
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

// The merge of one track, the dumps' copies folded in in command-line order.
class TrackMerger {
 public:
  TrackMerger();
  ~TrackMerger();
  TrackMerger(const TrackMerger&) = delete;
  TrackMerger& operator=(const TrackMerger&) = delete;

  // Starts track with nothing folded in.
  void Begin(const MergeOptions& options, int dumps);

  // Folds in dump's copy of the track, which need not outlive the call;
  // dumps come in ascending order, each once.
  void Add(int dump, const TrackCopy& copy);

  // How far dump's sector IDs on the track agree with the first dump's,
  // added to *agreement when both hold the track.
  void TallyIds(int dump, IdAgreement* agreement) const;

  // Decides each ID and fills *outcome (its track number aside): what the
  // track holds, where its order comes from, and every decision other than
  // Choice::kAlike, of which the first listRoom (at most
  // kSectorsListedPerTrack) are listed and the rest counted. Returns the
  // records to write, valid until the next Begin.
  const std::vector<OutRecord>& Finish(int listRoom, TrackOutcome* outcome);

 private:
  struct State;
  std::unique_ptr<State> state;
};

#endif  // D88CUT_D88MERGE_TRACK_MERGE_H_
