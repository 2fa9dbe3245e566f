// The members of an archive, read one at a time into memory and inspected
// as d88info inspects a file, so that each member that is a D88 image gets
// its report and each other member is named for what it is. An archive
// inside the archive is opened too, one level deep.
//
// A member is named by the archive's path and its own name joined by "!":
// "dumps/games.zip!disk1.d88", and one inside an archive inside it
// "dumps/games.zip!inner.lzh!disk1.d88". A "!" within a path or a name is
// written "\x21", as the reports write a byte they escape, so that the
// first "!" that stands as itself always ends the archive's path.
//
// Reading is bounded against archives made to inflate without end: no
// member is read past kMemberBytesRead, no archive (its inner archives'
// members included) past kArchiveBytesRead in all, nor more than
// kMembersRead members of it; what is not read is said.
#ifndef D88CUT_D88INFO_ARCHIVE_WALK_H_
#define D88CUT_D88INFO_ARCHIVE_WALK_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "d88info/archive_format.h"
#include "d88info/inspection.h"
#include "host/archive_reader.h"

constexpr std::size_t kMemberBytesRead = std::size_t{64} << 20;
constexpr std::size_t kArchiveBytesRead = std::size_t{256} << 20;
constexpr int kMembersRead = 65536;

// What became of a member.
enum class MemberKind : std::uint8_t {
  kImage,           // a D88 image: its report follows
  kNotImage,        // not a D88 image (its report's notD88 says why)
                    // (either read in part when the library failed inside it: see partial)
  kArchive,         // an archive: its members follow
  kArchiveTooDeep,  // an archive inside the archive's inner archive: not opened
  kNotFile,         // a link, a device or the like: no data
  kTooLarge,        // more than kMemberBytesRead: not read whole
  kBudgetSpent,     // the archive's kArchiveBytesRead were read before it ended
  kUnreadable,      // the library failed inside it (failure says why)
};

// Where a member stands, and how a person unpacks it.
struct MemberPlace {
  std::string archive;  // the archive it is in: the path as given, or an inner archive's name
  std::string member;   // its name in that archive, in UTF-8
  std::string name;     // the name the reports give it (see above)
  // A command that unpacks it into the current directory, quoted for the
  // host's shell, and the file it makes there.
  std::string unpack;
  std::string unpacked;
};

struct ArchiveMember {
  MemberPlace place;
  MemberKind kind = MemberKind::kNotImage;
  int depth = 1;            // 1 in the archive itself, 2 in an archive inside it
  std::uint64_t bytes = 0;  // what was read of it
  ArchiveFormat format = ArchiveFormat::kNone;  // kArchive, kArchiveTooDeep: which
  // kUnreadable: the library's words; for an image or not read only in
  // part (the library failed inside it after those bytes), why.
  std::string failure;
  bool partial = false;
  bool endsArchive = false;  // kTooLarge, kBudgetSpent: nothing after it in its archive is read
  // kImage, kNotImage: the image open on the member's bytes, and what the
  // inspection found; valid only while the member is handed on.
  D88Image* image = nullptr;
  const ImageReport* report = nullptr;
  const unsigned char* data = nullptr;  // kImage, kNotImage: its `bytes` bytes, likewise
};

// How reading an archive ended.
enum class ArchiveEnd : std::uint8_t {
  kWhole,        // every member was read
  kNotRead,      // this build reads no archives of its format (see ReadsArchiveFormat)
  kNotOpened,    // the library could not open it (failure says why)
  kBroken,       // the library could read no further after `members` (failure says why)
  kBudgetSpent,  // its kArchiveBytesRead were read: the rest is not
  kTooLarge,     // a member larger than kMemberBytesRead ends what can be read of it
  kTooMany,      // kMembersRead members were read: the rest is not
};

struct ArchiveOutcome {
  ArchiveFormat format = ArchiveFormat::kNone;  // what its first bytes are
  ArchiveKind read;                             // what the library read it as
  ArchiveEnd end = ArchiveEnd::kWhole;
  int members = 0;  // members handed on, its inner archives' included
  int images = 0;   // of those, D88 images
  std::string failure;
  std::string unpack;  // a command that unpacks the whole archive, for a build that reads none
};

// Takes each member in turn; returns the failure of kStandardOutput (or of
// the host) that ends the walk, if any.
using MemberSink = std::function<Status(const ArchiveMember& member)>;

// Reads the members of the archive at path, whose first bytes are of
// format, and hands each to sink (an inner archive's members after the
// member that it is), then says how it ended in *outcome. Returns the
// sink's failure, if any.
Status WalkArchive(const std::string& path, ArchiveFormat format, const MemberSink& sink,
                   ArchiveOutcome* outcome);

// A path or a name as it stands in a member's name: "!" written "\x21".
std::string MemberNamePart(const std::string& text);

#endif  // D88CUT_D88INFO_ARCHIVE_WALK_H_
