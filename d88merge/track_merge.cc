#include "d88merge/track_merge.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// A sector ID as one number: C, H, R and N, a byte each.
std::uint32_t KeyOf(const SectorRecord& record) {
  return static_cast<std::uint32_t>(record.c) << 24 | static_cast<std::uint32_t>(record.h) << 16 |
         static_cast<std::uint32_t>(record.r) << 8 | record.n;
}

// One dump's copy of one ID: its first record of it on the track.
struct Copy {
  int dump;
  const RecordData* record;
  const unsigned char* data;
};

bool IsWhole(const Copy& copy) {
  const int n = copy.record->record.n;
  return n <= d88::kMaxSizeCode && copy.record->copied >= (d88::kSectorLengthBase << n);
}

// Deleted data is a mark of the disk, not damage.
bool IsClean(const Copy& copy) {
  const int status = copy.record->record.status;
  return IsWhole(copy) && (status == d88::kStatusNormal || status == d88::kStatusDeletedData);
}

// Whether two copies would write the same record: the same data and marks.
bool SameContent(const Copy& a, const Copy& b) {
  const SectorRecord& x = a.record->record;
  const SectorRecord& y = b.record->record;
  return a.record->copied == b.record->copied && x.density == y.density &&
         x.deleted == y.deleted && x.status == y.status &&
         (a.record->copied == 0 ||
          std::memcmp(a.data, b.data, static_cast<std::size_t>(a.record->copied)) == 0);
}

// The copies of one ID of the track, grouped by what they write.
struct Variant {
  int first;  // its earliest copy
  DumpSet dumps;
  int count;
};

void NoteMark(const Copy& copy, std::vector<MarkGroup>* marks) {
  const SectorRecord& id = copy.record->record;
  if (!d88::IsMarked(id.deleted, id.status)) return;
  for (MarkGroup& group : *marks) {
    if (group.deleted == id.deleted && group.status == id.status) {
      group.dumps |= DumpBit(copy.dump);
      return;
    }
  }
  marks->push_back({id.deleted, id.status, DumpBit(copy.dump)});
}

// Each byte the value most copies hold there, a tie going to the earliest
// copy's; copies shorter than a byte's place do not vote on it.
void VoteBytes(const std::vector<Copy>& copies, std::int32_t length,
               std::vector<unsigned char>* voted) {
  int counts[256] = {};
  for (std::int32_t at = 0; at < length; ++at) {
    for (const Copy& copy : copies) {
      if (copy.record->copied > at) ++counts[copy.data[at]];
    }
    int best = -1;
    for (const Copy& copy : copies) {
      if (copy.record->copied > at && (best < 0 || counts[copy.data[at]] > counts[best])) {
        best = copy.data[at];
      }
    }
    voted->push_back(static_cast<unsigned char>(best));
    for (const Copy& copy : copies) {
      if (copy.record->copied > at) counts[copy.data[at]] = 0;
    }
  }
}

// What one ID of the track is written as.
struct Chosen {
  SectorDecision decision;
  int source;                   // index into the copies
  std::int64_t votedAt = -1;    // where the majority's bytes start in voted, or -1
};

Chosen ChooseCopy(const std::vector<Copy>& copies, DumpSet trackHeld, const MergeOptions& options,
                  std::vector<unsigned char>* voted) {
  Chosen chosen{};
  SectorDecision& d = chosen.decision;
  const SectorRecord& id = copies.front().record->record;
  d.c = id.c;
  d.h = id.h;
  d.r = id.r;
  d.n = id.n;
  std::vector<Variant> variants;
  for (int i = 0; i < static_cast<int>(copies.size()); ++i) {
    const Copy& copy = copies[static_cast<std::size_t>(i)];
    const DumpSet bit = DumpBit(copy.dump);
    d.held |= bit;
    if (IsWhole(copy)) d.whole |= bit;
    NoteMark(copy, &d.marks);
    if (!IsClean(copy)) continue;
    d.clean |= bit;
    auto same = std::find_if(variants.begin(), variants.end(), [&](const Variant& v) {
      return SameContent(copies[static_cast<std::size_t>(v.first)], copy);
    });
    if (same == variants.end()) {
      variants.push_back({i, bit, 1});
    } else {
      same->dumps |= bit;
      ++same->count;
    }
  }
  if (!variants.empty()) {
    // Variants stand in the order of their earliest copies, so the first
    // of the largest is the earliest dump's.
    std::size_t best = 0;
    bool tie = false;
    for (std::size_t v = 1; v < variants.size(); ++v) {
      if (variants[v].count > variants[best].count) {
        best = v;
        tie = false;
      } else if (variants[v].count == variants[best].count) {
        tie = true;
      }
    }
    chosen.source = variants[best].first;
    d.taken = variants[best].dumps;
    for (std::size_t v = 0; v < variants.size(); ++v) {
      if (v != best) d.otherSides.push_back(variants[v].dumps);
    }
    if (variants.size() == 1) {
      d.choice = d.clean == trackHeld ? Choice::kAlike : Choice::kCleanWhereHeld;
    } else {
      d.choice = tie ? Choice::kTieEarliest : Choice::kHeldByMost;
    }
  } else {
    int longest = 0;
    for (int i = 1; i < static_cast<int>(copies.size()); ++i) {
      if (copies[static_cast<std::size_t>(i)].record->copied >
          copies[static_cast<std::size_t>(longest)].record->copied) {
        longest = i;
      }
    }
    chosen.source = longest;
    d.choice = Choice::kLongestDamaged;
    for (const Copy& copy : copies) {
      if (SameContent(copy, copies[static_cast<std::size_t>(longest)])) d.taken |= DumpBit(copy.dump);
    }
    constexpr std::size_t kFewestVoters = 3;
    if (options.majority && copies.size() >= kFewestVoters) {
      d.choice = Choice::kByteMajority;
      d.taken = d.held;
      chosen.votedAt = static_cast<std::int64_t>(voted->size());
      VoteBytes(copies, copies[static_cast<std::size_t>(longest)].record->copied, voted);
    }
  }
  const Copy& source = copies[static_cast<std::size_t>(chosen.source)];
  d.from = static_cast<std::int8_t>(source.dump);
  d.bytes = source.record->copied;
  d.deleted = source.record->record.deleted;
  d.status = source.record->record.status;
  return chosen;
}

// A dump's first record of an ID on the track: its place among the slots
// (the IDs in the order first met) and in the dump's copy.
struct Entry {
  int slot;
  int dump;
  int index;
};

}  // namespace

struct MergedTrack::Scratch {
  std::unordered_map<std::uint32_t, int> slotOf;
  std::vector<int> lastDump;  // of each slot: the dump that last held it, to find duplicates
  std::vector<Entry> entries;
  std::vector<int> held;  // of each dump: the IDs it holds
  std::vector<Entry> bySlot;
  std::vector<OutRecord> ofSlot;
  std::vector<std::int64_t> votedAt;
  std::vector<Copy> group;
  std::vector<bool> placed;
};

MergedTrack::MergedTrack() : scratch(std::make_unique<Scratch>()) {}

MergedTrack::~MergedTrack() = default;

void TrackCopy::Reserve(std::int64_t fileSize) {
  // A scan reads a track's records one after the other in the file: they
  // hold no more headers and data than the file does, and the last may say
  // it holds more than the file has, up to the largest size field.
  constexpr std::int64_t kLargestSizeField = 0xFFFF;
  const std::int64_t known = fileSize >= 0 ? fileSize : kTrackDataMerged;
  recordRoom = static_cast<int>(
      std::min<std::int64_t>(kRecordsMergedPerTrack, known / d88::kSectorHeaderSize + 1));
  dataRoom = std::min(kTrackDataMerged, known + kLargestSizeField);
  records.reset(new RecordData[static_cast<std::size_t>(recordRoom)]);
  data.reset(new unsigned char[static_cast<std::size_t>(dataRoom) + 1]);
}

void MergeTrack(const std::vector<const TrackCopy*>& copies, const MergeOptions& options, int listRoom,
                MergedTrack* merged, TrackOutcome* outcome) {
  merged->records.clear();
  merged->voted.clear();
  outcome->held = 0;
  outcome->duplicates = 0;
  outcome->alike = 0;
  outcome->decided = 0;
  outcome->listed.clear();

  MergedTrack::Scratch& work = *merged->scratch;
  std::unordered_map<std::uint32_t, int>& slotOf = work.slotOf;
  std::vector<int>& lastDump = work.lastDump;
  std::vector<Entry>& entries = work.entries;
  std::vector<int>& held = work.held;
  slotOf.clear();
  lastDump.clear();
  entries.clear();
  held.assign(copies.size(), 0);
  for (int dump = 0; dump < static_cast<int>(copies.size()); ++dump) {
    const TrackCopy& copy = *copies[static_cast<std::size_t>(dump)];
    if (!copy.held) continue;
    outcome->held |= DumpBit(dump);
    for (int i = 0; i < copy.count; ++i) {
      const auto inserted = slotOf.emplace(KeyOf(copy.Record(i).record),
                                           static_cast<int>(lastDump.size()));
      const int slot = inserted.first->second;
      if (inserted.second) lastDump.push_back(-1);
      if (lastDump[static_cast<std::size_t>(slot)] == dump) {
        outcome->duplicates |= DumpBit(dump);
        continue;
      }
      lastDump[static_cast<std::size_t>(slot)] = dump;
      entries.push_back({slot, dump, i});
      ++held[static_cast<std::size_t>(dump)];
    }
  }
  // The dump that holds the most of the track's IDs, the earliest of those.
  outcome->orderFrom = static_cast<int>(std::max_element(held.begin(), held.end()) - held.begin());

  // Entries stand dump by dump; sorted stably by slot, each ID's copies
  // stand together in command-line order.
  std::vector<Entry>& bySlot = work.bySlot;
  bySlot = entries;
  std::stable_sort(bySlot.begin(), bySlot.end(),
                   [](const Entry& a, const Entry& b) { return a.slot < b.slot; });
  const std::size_t slots = lastDump.size();
  std::vector<OutRecord>& ofSlot = work.ofSlot;
  std::vector<std::int64_t>& votedAt = work.votedAt;
  std::vector<Copy>& group = work.group;
  ofSlot.assign(slots, OutRecord{});
  votedAt.assign(slots, -1);
  for (std::size_t at = 0; at < bySlot.size();) {
    const int slot = bySlot[at].slot;
    group.clear();
    for (; at < bySlot.size() && bySlot[at].slot == slot; ++at) {
      const TrackCopy& copy = *copies[static_cast<std::size_t>(bySlot[at].dump)];
      const RecordData& record = copy.Record(bySlot[at].index);
      group.push_back({bySlot[at].dump, &record, copy.data.get() + record.at});
    }
    Chosen chosen = ChooseCopy(group, outcome->held, options, &merged->voted);
    const Copy& source = group[static_cast<std::size_t>(chosen.source)];
    ofSlot[static_cast<std::size_t>(slot)] = {source.record, source.data, source.record->copied};
    votedAt[static_cast<std::size_t>(slot)] = chosen.votedAt;
    if (chosen.decision.choice == Choice::kAlike) {
      ++outcome->alike;
      continue;
    }
    ++outcome->decided;
    if (static_cast<int>(outcome->listed.size()) < std::min(listRoom, kSectorsListedPerTrack)) {
      outcome->listed.push_back(std::move(chosen.decision));
    }
  }
  // The voted bytes have found their place only now that all are in.
  for (std::size_t slot = 0; slot < slots; ++slot) {
    if (votedAt[slot] >= 0) ofSlot[slot].data = merged->voted.data() + votedAt[slot];
  }

  // The order dump's records first, in its order; then the IDs it lacks,
  // in the order they were first met.
  std::vector<bool>& placed = work.placed;
  placed.assign(slots, false);
  for (const Entry& entry : entries) {
    if (entry.dump != outcome->orderFrom) continue;
    merged->records.push_back(ofSlot[static_cast<std::size_t>(entry.slot)]);
    placed[static_cast<std::size_t>(entry.slot)] = true;
  }
  for (std::size_t slot = 0; slot < slots; ++slot) {
    if (!placed[slot]) merged->records.push_back(ofSlot[slot]);
  }
  outcome->records = static_cast<int>(merged->records.size());
}

void TallyIds(const TrackCopy& first, const TrackCopy& other, IdAgreement* agreement) {
  std::vector<std::uint32_t> a;
  std::vector<std::uint32_t> b;
  for (int i = 0; i < first.count; ++i) a.push_back(KeyOf(first.Record(i).record));
  for (int i = 0; i < other.count; ++i) b.push_back(KeyOf(other.Record(i).record));
  for (std::vector<std::uint32_t>* keys : {&a, &b}) {
    std::sort(keys->begin(), keys->end());
    keys->erase(std::unique(keys->begin(), keys->end()), keys->end());
  }
  std::vector<std::uint32_t> both;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
  agreement->shared += static_cast<std::int64_t>(both.size());
  agreement->compared += static_cast<std::int64_t>(a.size() + b.size() - both.size());
}
