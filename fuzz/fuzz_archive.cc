// Fuzzes the reading of archives: what a file's first bytes are taken
// for, and, for a file taken for an archive, the walk through its members
// into memory, their inspection and the reports of them. It checks what
// they promise: a file d88cut cuts from is never taken for an archive,
// every member is named after its archive, no member is read past its
// bound, a member reported as a D88 image is one and is listed, every
// other is said in words, and so is how the archive ended. (fuzz_info, whose seeds hold these
// archives too, checks their JSON, which walks the members as the listing
// does.)
#include <cstdint>
#include <cstdio>
#include <string>

#include "d88info/archive_format.h"
#include "d88info/archive_walk.h"
#include "d88info/inspection.h"
#include "d88info/report.h"
#include "d88info/text.h"
#include "d88info/words.h"
#include "fuzz/fuzz_support.h"
#include "image/d88_image.h"

using fuzz::Require;

namespace {

TextSink Into(std::string* text) {
  return [text](const std::string& piece) {
    *text += piece;
    return Status();
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ArchiveFormat format = RecognizeArchive(data, size, static_cast<std::int64_t>(size));
  Require(format == RecognizeArchive(data, size < kArchiveProbeBytes ? size : kArchiveProbeBytes,
                                     static_cast<std::int64_t>(size)),
          "only the first bytes tell an archive");
  const std::string path = fuzz::ScratchDir() + "/archive.bin";
  fuzz::WriteInput(path, data, size);
  D88Image image;
  ImageReport report{};
  Require(InspectImage(image, path.c_str(), &report).ok(), "a readable file is inspected");
  Require(report.answer.cut == 0 || report.notD88.cause != NotD88Cause::kArchive,
          "a file d88cut cuts from is never taken for an archive");
  if (report.notD88.cause != NotD88Cause::kArchive) return 0;
  Require(report.notD88.archive == format, "the inspection takes the file for what it is");

  const std::string prefix = MemberNamePart(path) + "!";
  ArchiveOutcome outcome;
  int handed = 0;
  const Status walked = WalkArchive(
      path, format,
      [&](const ArchiveMember& member) {
        ++handed;
        Require(member.place.name.rfind(prefix, 0) == 0, "a member is named after its archive");
        Require(IsUtf8(member.place.member), "a member's name is given in UTF-8");
        Require(member.bytes <= kMemberBytesRead, "no member is read past its bound");
        Require(member.depth == 1 || member.depth == 2, "one archive inside another, no deeper");
        Require((member.kind == MemberKind::kImage) ==
                    (member.report != nullptr && !member.report->notD88.Found()),
                "a member reported as a D88 image is one");
        // Each member as the archive's listing gives it: an image listed
        // whole, any other member in words.
        if (member.kind != MemberKind::kImage) {
          Require(!MemberWords(member, Language()).empty(), "every other member is said in words");
          return Status();
        }
        TrackReader tracks(*member.image);
        std::string listing;
        Require(WriteListing(*member.report, tracks, Into(&listing), Language()).ok(),
                "a member that is a D88 image is listed");
        Require(!UnpackWords(member.place, Language()).empty(), "and how to unpack it is said");
        return Status();
      },
      &outcome);
  Require(walked.ok(), "the walk hands every member on");
  Require(outcome.members <= kMembersRead, "no more members than the bound");
  Require(outcome.images <= outcome.members, "the images are members");

  Require(!ArchiveEndWords(path, outcome, Language()).empty(), "how the archive ended is said");
  return 0;
}
