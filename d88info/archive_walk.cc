#include "d88info/archive_walk.h"

#include <algorithm>
#include <memory>

#include "d88info/text.h"
#include "d88info/words.h"
#include "host/paths.h"

namespace {

// A compressed stream's member has no name of its own when its header
// gives none: the archive's file name less the compression's suffix, as
// the tools that unpack it name what they write.
std::string StreamMemberName(const std::string& archivePath) {
  static const char* const kSuffixes[] = {".gz", ".xz", ".bz2", ".zst", ".zstd", ".z"};
  const std::string file = FileNameOf(archivePath);
  for (const char* suffix : kSuffixes) {
    const std::string ending = suffix;
    if (file.size() > ending.size()) {
      std::string tail = file.substr(file.size() - ending.size());
      for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (tail == ending) return file.substr(0, file.size() - ending.size());
    }
  }
  return file + ".out";
}

// Whether a compressed file's name says it holds a tar archive.
bool NamedAsTar(const std::string& path) {
  static const char* const kNames[] = {".tar.gz", ".tgz", ".tar.xz", ".txz", ".tar.bz2", ".tbz2",
                                       ".tar.zst", ".tzst"};
  for (const char* name : kNames) {
    const std::string ending = name;
    if (path.size() > ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0) {
      return true;
    }
  }
  return false;
}

// Whether text holds nothing but ASCII.
bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// The command that unpacks member `name` (in UTF-8) of the archive at
// `archive` into the current directory, for a person to copy, when it is
// one of an archive's members or a compressed stream's data (written to
// `unpacked`). Names stored in code page 932 (all of LZH's that are not
// ASCII) match in bsdtar only when it is told so.
std::string UnpackCommand(const std::string& archive, const std::string& name,
                          const std::string& unpacked, bool stream, bool cp932) {
  if (stream) return "bsdcat " + QuotedForShell(archive) + " > " + QuotedForShell(unpacked);
  const std::string charset = cp932 ? "--options hdrcharset=CP932 " : "";
  return "bsdtar -x " + charset + "-f " + QuotedForShell(archive) + " " + QuotedForShell(name);
}

struct Walk {
  const MemberSink& sink;
  ArchiveOutcome* outcome;  // the outermost archive's
  std::size_t budget;       // bytes that may still be read
  Status status;
};

// How reading one archive (the outermost, or one inside it) ended.
struct LevelEnd {
  ArchiveEnd end = ArchiveEnd::kWhole;
  std::string failure;
};

// An archive open for reading, and where it stands.
struct Level {
  ArchiveReader* reader;
  std::string path;  // for commands: the path of the file it is, once unpacked
  std::string name;  // its name in the reports, its own "!" escaped where it is a path
  std::string before;  // the command that unpacks it first, for an inner one
  std::string archive;  // as a member's place gives its archive
  int depth;
  ArchiveFormat format;
};

LevelEnd ReadMembers(Walk& walk, const Level& level);

// The place of the member the reader stands at.
MemberPlace PlaceOf(const Level& level, const std::string& stored, int index) {
  MemberPlace place;
  const bool stream = level.reader->Kind().stream;
  place.member = IsUtf8(stored) ? stored : DecodeCp932(stored);
  // libarchive calls the data of a stream whose header names nothing "data".
  if (stream && place.member == "data") place.member.clear();
  if (place.member.empty()) {
    place.member = stream ? StreamMemberName(level.path) : "#" + std::to_string(index);
  }
  place.archive = level.archive;
  place.name = level.name + "!" + MemberNamePart(place.member);
  place.unpacked = place.member;
  const bool cp932 = !IsAscii(stored) && (!IsUtf8(stored) || level.format == ArchiveFormat::kLzh);
  place.unpack = UnpackCommand(level.path, place.member, place.unpacked, stream, cp932);
  if (!level.before.empty()) place.unpack = level.before + " && " + place.unpack;
  return place;
}

// Hands on the member, counted.
void HandOn(Walk& walk, const ArchiveMember& member) {
  ++walk.outcome->members;
  if (member.kind == MemberKind::kImage) ++walk.outcome->images;
  walk.status = walk.sink(member);
}

// Inspects the member's bytes and hands it on as an image or not, or, when
// it is an archive, opens it where that is allowed. Returns how reading
// the inner archive ended, if it was read.
LevelEnd HandOnRead(Walk& walk, const Level& level, ArchiveMember& member,
                    const std::vector<unsigned char>& bytes) {
  const auto image = std::make_unique<D88Image>();
  ImageReport report{};
  const Status inspected =
      InspectImageBytes(*image, bytes.data(), bytes.size(), member.place.name, &report);
  report.archive = member.place.archive;
  report.member = member.place.member;
  if (!inspected.ok()) {
    member.kind = MemberKind::kUnreadable;
    member.failure = ReasonText(inspected).c_str();
  } else if (report.notD88.cause == NotD88Cause::kArchive) {
    member.kind = level.depth >= 2 ? MemberKind::kArchiveTooDeep : MemberKind::kArchive;
    member.format = report.notD88.archive;
  } else {
    member.kind = report.notD88.Found() ? MemberKind::kNotImage : MemberKind::kImage;
    member.image = image.get();
    member.report = &report;
    member.data = bytes.data();
  }
  HandOn(walk, member);
  if (!walk.status.ok() || member.kind != MemberKind::kArchive) return LevelEnd();
  ArchiveReader inner;
  if (!inner.OpenBytes(bytes.data(), bytes.size())) return {ArchiveEnd::kNotOpened, inner.Failure()};
  return ReadMembers(walk, {&inner, member.place.unpacked, member.place.name, member.place.unpack,
                            member.place.name, level.depth + 1, member.format});
}

// The room first set aside for a member whose header states no size, or
// a small one: more than any floppy disk's image holds (a 2HD disk's is
// some 1.2 MiB), and little enough that a member found larger costs one
// copy of it when it moves into room for all it may hold.
constexpr std::size_t kFirstRoom = std::size_t{2} << 20;

// The bytes to set aside for a member whose header states declared bytes
// (-1 for none), of which at most limit are read.
std::size_t RoomFor(std::int64_t declared, std::size_t limit) {
  const std::size_t first =
      declared >= 0 && static_cast<std::uint64_t>(declared) <= kFirstRoom ? static_cast<std::size_t>(declared)
      : declared < 0                                                       ? kFirstRoom
                                                                           : limit;
  return std::min(first, limit);
}

// Hands on each member of the archive at level, until it ends, breaks, or
// the walk's bounds are reached.
LevelEnd ReadMembers(Walk& walk, const Level& level) {
  for (int index = 1; walk.status.ok(); ++index) {
    if (walk.outcome->members >= kMembersRead) return {ArchiveEnd::kTooMany, ""};
    const NextMember next = level.reader->Next();
    if (next == NextMember::kEnd) break;
    if (next == NextMember::kFailed) return {ArchiveEnd::kBroken, level.reader->Failure()};
    if (level.depth == 1 && index == 1) walk.outcome->read = level.reader->Kind();
    if (level.reader->IsDirectory()) continue;  // a directory holds nothing of its own
    ArchiveMember member;
    member.place = PlaceOf(level, level.reader->Name(), index);
    member.depth = level.depth;
    if (!level.reader->IsFile()) {
      member.kind = MemberKind::kNotFile;
      HandOn(walk, member);
      continue;
    }
    std::vector<unsigned char> bytes;
    const std::size_t limit = std::min(kMemberBytesRead, walk.budget);
    bytes.reserve(RoomFor(level.reader->DeclaredSize(), limit) + 1);
    const MemberData read = level.reader->Read(limit, &bytes);
    walk.budget -= bytes.size();
    member.bytes = bytes.size();
    if (read == MemberData::kWhole) {
      const LevelEnd inner = HandOnRead(walk, level, member, bytes);
      if (inner.end == ArchiveEnd::kNotOpened || inner.end == ArchiveEnd::kBroken) {
        // What could not be read of the inner archive is said as a member
        // of its own; the archive around it reads on.
        ArchiveMember broken = member;
        broken.kind = MemberKind::kUnreadable;
        broken.failure = inner.failure;
        broken.image = nullptr;
        broken.report = nullptr;
        broken.data = nullptr;
        walk.status = walk.sink(broken);
      } else if (inner.end != ArchiveEnd::kWhole) {
        return inner;
      }
      continue;
    }
    if (read == MemberData::kFailed && bytes.empty()) {
      member.kind = MemberKind::kUnreadable;
      member.failure = level.reader->Failure();
      HandOn(walk, member);
      continue;  // the next header may still be read, or says why not
    }
    if (read == MemberData::kFailed) {
      // What could be read of it (a dump cut short, say) is inspected as
      // it stands.
      member.partial = true;
      member.failure = level.reader->Failure();
      const LevelEnd inner = HandOnRead(walk, level, member, bytes);
      if (inner.end != ArchiveEnd::kWhole && inner.end != ArchiveEnd::kNotOpened &&
          inner.end != ArchiveEnd::kBroken) {
        return inner;
      }
      continue;
    }
    // Reading on would inflate the rest of this member to reach the next
    // (in all but a ZIP archive, whose members the library passes by their
    // stored size): what is not read of the archive is said instead.
    const bool tooLarge = limit == kMemberBytesRead && walk.budget > 0;
    member.kind = tooLarge ? MemberKind::kTooLarge : MemberKind::kBudgetSpent;
    member.endsArchive = !tooLarge || level.format != ArchiveFormat::kZip;
    HandOn(walk, member);
    if (!tooLarge) return {ArchiveEnd::kBudgetSpent, ""};
    // An inner archive is in memory whole: the one around it reads on.
    if (member.endsArchive) return {level.depth == 1 ? ArchiveEnd::kTooLarge : ArchiveEnd::kWhole, ""};
  }
  return LevelEnd();
}

}  // namespace

std::string MemberNamePart(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '!' ? std::string("\\x21") : std::string(1, c);
  return out;
}

Status WalkArchive(const std::string& path, ArchiveFormat format, const MemberSink& sink,
                   ArchiveOutcome* outcome) {
  *outcome = ArchiveOutcome();
  outcome->format = format;
  const std::string file = QuotedForShell(path);
  outcome->unpack = IsCompressedStream(format) && !NamedAsTar(path)
                        ? "bsdcat " + file + " > " + QuotedForShell(StreamMemberName(path))
                        : "bsdtar -xf " + file;
  if (!ReadsArchiveFormat(ArchiveFormatOf(format).key)) {
    outcome->end = ArchiveEnd::kNotRead;
    return Status();
  }
  ArchiveReader reader;
  if (!reader.OpenFile(path.c_str())) {
    outcome->end = ArchiveEnd::kNotOpened;
    outcome->failure = reader.Failure();
    return Status();
  }
  Walk walk{sink, outcome, kArchiveBytesRead, Status()};
  const LevelEnd end = ReadMembers(walk, {&reader, path, MemberNamePart(path), "", path, 1, format});
  outcome->end = end.end;
  outcome->failure = end.failure;
  return walk.status;
}
