#include "d88merge/track_merge.h"

#include <algorithm>
#include <cstring>

namespace {

// A sector ID as one number: C, H, R and N, a byte each.
std::uint32_t KeyOf(const SectorRecord& record) {
  return static_cast<std::uint32_t>(record.c) << 24 | static_cast<std::uint32_t>(record.h) << 16 |
         static_cast<std::uint32_t>(record.r) << 8 | record.n;
}

bool IsWhole(const RecordData& record) {
  const int n = record.record.n;
  return n <= d88::kMaxSizeCode && record.copied >= (d88::kSectorLengthBase << n);
}

// Deleted data is a mark of the disk, not damage.
bool IsClean(const RecordData& record) {
  const int status = record.record.status;
  return IsWhole(record) && (status == d88::kStatusNormal || status == d88::kStatusDeletedData);
}

// A copy of one ID kept for the track's decision: its header, its data in
// the track's arena (header.at), and the dumps whose copies are this one.
struct Kept {
  RecordData header;
  int firstDump;
  DumpSet dumps;
  int count;
};

// Everything the dumps held of one ID of the track.
struct Slot {
  std::uint32_t key = 0;
  int lastDump = -1;  // the dump that held it last, to find an ID held twice
  DumpSet held = 0;
  DumpSet whole = 0;
  DumpSet clean = 0;
  std::vector<MarkGroup> marks;
  std::vector<Kept> variants;  // the clean copies, one per content, in the order of their dumps
  bool hasLongest = false;
  Kept longest{};             // of the copies not clean, the earliest of the longest
  std::vector<Kept> damaged;  // with the majority option: every copy not clean, in dump order
};

void NoteMark(const SectorRecord& id, int dump, std::vector<MarkGroup>* marks) {
  if (!d88::IsMarked(id.deleted, id.status)) return;
  for (MarkGroup& group : *marks) {
    if (group.deleted == id.deleted && group.status == id.status) {
      group.dumps |= DumpBit(dump);
      return;
    }
  }
  marks->push_back({id.deleted, id.status, DumpBit(dump)});
}

// Each byte the value most copies hold there, a tie going to the earliest
// copy's; copies shorter than a byte's place do not vote on it.
void VoteBytes(const std::vector<const unsigned char*>& data,
               const std::vector<std::int32_t>& sizes, std::int32_t length,
               std::vector<unsigned char>* voted) {
  int counts[256] = {};
  for (std::int32_t at = 0; at < length; ++at) {
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (sizes[i] > at) ++counts[data[i][at]];
    }
    int best = -1;
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (sizes[i] > at && (best < 0 || counts[data[i][at]] > counts[best])) best = data[i][at];
    }
    voted->push_back(static_cast<unsigned char>(best));
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (sizes[i] > at) counts[data[i][at]] = 0;
    }
  }
}

constexpr std::size_t kFirstTableSize = 256;  // room for 128 IDs before it grows

}  // namespace

struct TrackMerger::State {
  MergeOptions options;
  // Where each ID's slot is, by the ID's hash, open addressing, at most
  // half full: the track's number among those merged, then the slot's
  // index; an entry of another track's number is free, so that a track
  // starts without clearing the table.
  std::vector<std::uint64_t> table = std::vector<std::uint64_t>(kFirstTableSize, 0);
  std::uint32_t generation = 0;
  // In the order first met, the first `used` of them; the rest are room
  // kept from tracks before, so that their vectors need not be made again.
  std::vector<Slot> slots;
  std::size_t used = 0;
  std::vector<std::vector<int>> order;  // of each dump: its slots, in its record order
  std::vector<unsigned char> arena;     // the data of the copies kept
  std::vector<unsigned char> voted;     // the bytes of the majorities
  std::vector<std::int64_t> votedAt;    // of each slot: where its majority starts, or -1
  std::vector<OutRecord> bySlot;
  std::vector<OutRecord> out;
  std::vector<bool> placed;
  DumpSet held = 0;
  DumpSet duplicates = 0;

  // The slot of key, made when the ID is new.
  Slot& SlotOf(std::uint32_t key, int* index) {
    if (2 * (used + 1) > table.size()) Rehash(table.size() * 2);
    std::size_t at = Spread(key) & (table.size() - 1);
    for (; Taken(table[at]); at = (at + 1) & (table.size() - 1)) {
      const std::size_t taken = static_cast<std::uint32_t>(table[at]);
      if (slots[taken].key == key) {
        *index = static_cast<int>(taken);
        return slots[taken];
      }
    }
    *index = static_cast<int>(used);
    table[at] = Entry(used);
    Slot& slot = NewSlot();
    slot.key = key;
    return slot;
  }

  static std::size_t Spread(std::uint32_t key) { return (key * 2654435761u) >> 8; }
  bool Taken(std::uint64_t entry) const { return entry >> 32 == generation; }
  std::uint64_t Entry(std::size_t slot) const {
    return static_cast<std::uint64_t>(generation) << 32 | slot;
  }

  void Rehash(std::size_t size) {
    table.assign(size, 0);
    for (std::size_t i = 0; i < used; ++i) {
      std::size_t at = Spread(slots[i].key) & (size - 1);
      while (Taken(table[at])) at = (at + 1) & (size - 1);
      table[at] = Entry(i);
    }
  }

  // Takes the next slot, emptied.
  Slot& NewSlot() {
    if (used == slots.size()) slots.emplace_back();
    Slot& slot = slots[used++];
    slot.lastDump = -1;
    slot.held = slot.whole = slot.clean = 0;
    slot.marks.clear();
    slot.variants.clear();
    slot.hasLongest = false;
    slot.damaged.clear();
    return slot;
  }

  // Keeps a copy of record's data in the arena.
  Kept Keep(const RecordData& record, const unsigned char* data, int dump) {
    Kept kept{record, dump, DumpBit(dump), 1};
    kept.header.at = static_cast<std::int32_t>(arena.size());
    arena.insert(arena.end(), data, data + record.copied);
    return kept;
  }

  const unsigned char* DataOf(const Kept& kept) const { return arena.data() + kept.header.at; }

  // Whether a record would write the same as a copy kept: the same data and marks.
  bool Same(const Kept& kept, const RecordData& record, const unsigned char* data) const {
    const SectorRecord& x = kept.header.record;
    const SectorRecord& y = record.record;
    return kept.header.copied == record.copied && x.density == y.density &&
           x.deleted == y.deleted && x.status == y.status &&
           (record.copied == 0 ||
            std::memcmp(DataOf(kept), data, static_cast<std::size_t>(record.copied)) == 0);
  }

  void AddCopy(Slot& slot, int dump, const RecordData& record, const unsigned char* data) {
    const DumpSet bit = DumpBit(dump);
    slot.held |= bit;
    if (IsWhole(record)) slot.whole |= bit;
    NoteMark(record.record, dump, &slot.marks);
    if (IsClean(record)) {
      slot.clean |= bit;
      for (Kept& variant : slot.variants) {
        if (Same(variant, record, data)) {
          variant.dumps |= bit;
          ++variant.count;
          return;
        }
      }
      slot.variants.push_back(Keep(record, data, dump));
      return;
    }
    if (!slot.hasLongest || record.copied > slot.longest.header.copied) {
      slot.longest = Keep(record, data, dump);
      slot.hasLongest = true;
    } else if (Same(slot.longest, record, data)) {
      slot.longest.dumps |= bit;
    }
    if (options.majority) slot.damaged.push_back(Keep(record, data, dump));
  }

  // Decides one slot: the decision, and the record it writes.
  SectorDecision Decide(std::size_t index, OutRecord* record) {
    Slot& slot = slots[index];
    SectorDecision d{};
    d.held = slot.held;
    d.whole = slot.whole;
    d.clean = slot.clean;
    d.marks = slot.marks;
    const Kept* source = nullptr;
    if (!slot.variants.empty()) {
      // Variants stand in the order of their earliest copies, so the first
      // of the largest is the earliest dump's.
      std::size_t best = 0;
      bool tie = false;
      for (std::size_t v = 1; v < slot.variants.size(); ++v) {
        if (slot.variants[v].count > slot.variants[best].count) {
          best = v;
          tie = false;
        } else if (slot.variants[v].count == slot.variants[best].count) {
          tie = true;
        }
      }
      source = &slot.variants[best];
      for (std::size_t v = 0; v < slot.variants.size(); ++v) {
        if (v != best) d.otherSides.push_back(slot.variants[v].dumps);
      }
      if (slot.variants.size() == 1) {
        d.choice = slot.clean == held ? Choice::kAlike : Choice::kCleanWhereHeld;
      } else {
        d.choice = tie ? Choice::kTieEarliest : Choice::kHeldByMost;
      }
      d.taken = source->dumps;
    } else {
      source = &slot.longest;
      d.choice = Choice::kLongestDamaged;
      d.taken = source->dumps;
      constexpr std::size_t kFewestVoters = 3;
      if (options.majority && slot.damaged.size() >= kFewestVoters) {
        d.choice = Choice::kByteMajority;
        d.taken = slot.held;
        std::vector<const unsigned char*> data;
        std::vector<std::int32_t> sizes;
        for (const Kept& copy : slot.damaged) {
          data.push_back(DataOf(copy));
          sizes.push_back(copy.header.copied);
        }
        votedAt[index] = static_cast<std::int64_t>(voted.size());
        VoteBytes(data, sizes, source->header.copied, &voted);
      }
    }
    const SectorRecord& id = source->header.record;
    d.c = id.c;
    d.h = id.h;
    d.r = id.r;
    d.n = id.n;
    d.from = static_cast<std::int8_t>(source->firstDump);
    d.bytes = source->header.copied;
    d.deleted = id.deleted;
    d.status = id.status;
    *record = {&source->header, DataOf(*source), source->header.copied};
    return d;
  }
};

TrackMerger::TrackMerger() : state(std::make_unique<State>()) {}

TrackMerger::~TrackMerger() = default;

void TrackMerger::Begin(const MergeOptions& options, int dumps) {
  State& s = *state;
  s.options = options;
  // Generation 0 marks the table as made, so the first track is 1; should
  // the count come round, the table is cleared once.
  if (++s.generation == 0) {
    std::fill(s.table.begin(), s.table.end(), 0);
    s.generation = 1;
  }
  s.used = 0;
  s.order.resize(static_cast<std::size_t>(dumps));
  for (std::vector<int>& slots : s.order) slots.clear();
  s.arena.clear();
  s.voted.clear();
  s.held = 0;
  s.duplicates = 0;
}

void TrackMerger::Add(int dump, const TrackCopy& copy) {
  State& s = *state;
  if (!copy.held) return;
  s.held |= DumpBit(dump);
  std::vector<int>& order = s.order[static_cast<std::size_t>(dump)];
  for (int i = 0; i < copy.count; ++i) {
    const RecordData& record = copy.Record(i);
    int index = 0;
    Slot& slot = s.SlotOf(KeyOf(record.record), &index);
    if (slot.lastDump == dump) {
      s.duplicates |= DumpBit(dump);
      continue;
    }
    slot.lastDump = dump;
    order.push_back(index);
    s.AddCopy(slot, dump, record, copy.data.get() + record.at);
  }
}

void TrackMerger::TallyIds(int dump, IdAgreement* agreement) const {
  const State& s = *state;
  if ((s.held & DumpBit(0)) == 0 || (s.held & DumpBit(dump)) == 0) return;
  std::vector<bool> inFirst(s.used, false);
  for (int slot : s.order[0]) inFirst[static_cast<std::size_t>(slot)] = true;
  std::int64_t shared = 0;
  for (int slot : s.order[static_cast<std::size_t>(dump)]) {
    if (inFirst[static_cast<std::size_t>(slot)]) ++shared;
  }
  agreement->shared += shared;
  agreement->compared += static_cast<std::int64_t>(s.order[0].size()) +
                         static_cast<std::int64_t>(s.order[static_cast<std::size_t>(dump)].size()) -
                         shared;
}

const std::vector<OutRecord>& TrackMerger::Finish(int listRoom, TrackOutcome* outcome) {
  State& s = *state;
  outcome->held = s.held;
  outcome->duplicates = s.duplicates;
  outcome->alike = 0;
  outcome->decided = 0;
  outcome->listed.clear();
  // The dump that holds the most of the track's IDs, the earliest of those.
  std::size_t orderFrom = 0;
  for (std::size_t dump = 1; dump < s.order.size(); ++dump) {
    if (s.order[dump].size() > s.order[orderFrom].size()) orderFrom = dump;
  }
  outcome->orderFrom = static_cast<int>(orderFrom);

  const std::size_t slots = s.used;
  s.bySlot.assign(slots, OutRecord{});
  s.votedAt.assign(slots, -1);
  for (std::size_t slot = 0; slot < slots; ++slot) {
    SectorDecision decision = s.Decide(slot, &s.bySlot[slot]);
    if (decision.choice == Choice::kAlike) {
      ++outcome->alike;
      continue;
    }
    ++outcome->decided;
    if (static_cast<int>(outcome->listed.size()) < std::min(listRoom, kSectorsListedPerTrack)) {
      outcome->listed.push_back(std::move(decision));
    }
  }
  // The voted bytes have found their place only now that all are in.
  for (std::size_t slot = 0; slot < slots; ++slot) {
    if (s.votedAt[slot] >= 0) s.bySlot[slot].data = s.voted.data() + s.votedAt[slot];
  }

  // The order dump's records first, in its order; then the IDs it lacks,
  // in the order they were first met.
  s.out.clear();
  s.placed.assign(slots, false);
  for (int slot : s.order[orderFrom]) {
    s.out.push_back(s.bySlot[static_cast<std::size_t>(slot)]);
    s.placed[static_cast<std::size_t>(slot)] = true;
  }
  for (std::size_t slot = 0; slot < slots; ++slot) {
    if (!s.placed[slot]) s.out.push_back(s.bySlot[slot]);
  }
  outcome->records = static_cast<int>(s.out.size());
  return s.out;
}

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
