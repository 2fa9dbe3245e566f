#include "d88info/words.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "tool/plan_words.h"

namespace {

template <typename T>
std::string Text(T value) {
  return std::to_string(value);
}

constexpr const char* kPlannedFilesWord = "six";
static_assert(kPlannedFileCount == 6, "the words count the plan's files");

// The length of the UTF-8 sequence at text[i], 1 to 4, or 0 when the bytes
// there are no valid one (overlong forms and surrogates included).
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const auto at = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return length;
}

// The code point of the valid UTF-8 sequence of length bytes at text[i].
unsigned long CodePoint(const std::string& text, std::size_t i, std::size_t length) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  unsigned long code = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
  }
  return code;
}

// Characters a terminal or a browser shows as nothing, or that turn the
// text around them about, so that a name could pass for another; and the
// noncharacters, which XML refuses.
bool IsHidden(unsigned long code) {
  return (code >= 0x80 && code <= 0x9F) ||                        // C1 controls
         code == 0x061C || code == 0x180E ||                      // Arabic letter mark, vowel sep.
         (code >= 0x200B && code <= 0x200F) ||                    // zero widths, direction marks
         (code >= 0x2028 && code <= 0x202E) ||                    // separators, embeddings
         (code >= 0x2060 && code <= 0x206F) ||                    // invisible operators, isolates
         code == 0xFEFF || (code >= 0xFFF9 && code <= 0xFFFB) ||  // no-break space, annotations
         (code >= 0xE0000 && code <= 0xE007F) ||                  // tags
         (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;  // noncharacters
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

int Incomplete(const PlanReport& plan) {
  return static_cast<int>(std::count_if(
      plan.files.begin(), plan.files.end(),
      [](const PlannedFileReport& file) { return file.read.outcome == ReadOutcome::kIncomplete; }));
}

// Whether the tracks that lie within the first disk's size come in the
// order of their indices, as every writer of the format lays them out.
bool TrackTableInOrder(const DiskReport& disk) {
  std::uint32_t last = 0;
  for (const TrackReport& track : disk.tracks) {
    if (track.offsetField > disk.size) continue;
    if (track.offsetField <= last) return false;
    last = track.offsetField;
  }
  return true;
}

// The archives and compressed files that people take for disk images, by
// the bytes they begin with.
const char* ArchiveOf(const std::string& start) {
  static const struct {
    const char* signature;
    std::size_t length;
    const char* what;
  } kArchives[] = {
      {"\x1F\x8B", 2, "a gzip file"},
      {"PK\x03\x04", 4, "a ZIP archive"},
      {"7z\xBC\xAF\x27\x1C", 6, "a 7-Zip archive"},
      {"\xFD"
       "7zXZ",
       5, "an xz file"},
      {"BZh", 3, "a bzip2 file"},
      {"Rar!\x1A\x07", 6, "a RAR archive"},
      {"\x28\xB5\x2F\xFD", 4, "a Zstandard file"},
  };
  for (const auto& archive : kArchives) {
    if (start.compare(0, archive.length, archive.signature, archive.length) == 0) {
      return archive.what;
    }
  }
  return nullptr;
}

}  // namespace

std::string MediaName(int media) {
  if (media == d88::kMedia2D) return "2D";
  if (media == d88::kMedia2DD) return "2DD";
  if (media == d88::kMedia2HD) return "2HD";
  return "0x" + HexByte(static_cast<unsigned>(media));
}

bool IsKnownMedia(int media) {
  return media == d88::kMedia2D || media == d88::kMedia2DD || media == d88::kMedia2HD;
}

std::string MediaText(int media) {
  const std::string hex = "0x" + HexByte(static_cast<unsigned>(media));
  return IsKnownMedia(media) ? hex + " (" + MediaName(media) + ")" : hex;
}

std::string WriteProtectWords(int writeProtect) {
  if (writeProtect == d88::kWritable) return "writable";
  if (writeProtect == d88::kWriteProtected) return "write-protected";
  return "write-protect byte 0x" + HexByte(static_cast<unsigned>(writeProtect));
}

std::string SizeWords(const SectorRecord& record) {
  if (HoldsNominalSize(record)) return "";
  if (record.n > d88::kMaxSizeCode) return ", and N " + Text(record.n) + " has no length";
  return ", not the " + Text(d88::kSectorLengthBase << record.n) + " of N " + Text(record.n);
}

std::string DensityWords(int density) {
  if (density == d88::kDensityDouble) return "";
  if (density == d88::kDensitySingle) return "FM";
  return "density 0x" + HexByte(static_cast<unsigned>(density));
}

std::string HexByte(unsigned byte, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  return {digits[(byte >> 4) & 0xFu], digits[byte & 0xFu]};
}

std::string DistinctValues(std::vector<int> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  std::string out;
  const std::size_t shown = std::min(values.size(), kDistinctValuesShown);
  for (std::size_t i = 0; i < shown; ++i) out += (i == 0 ? "" : ", ") + Text(values[i]);
  if (values.size() > shown) out += " and " + Text(values.size() - shown) + " more";
  return out;
}

bool AllEqual(const std::vector<int>& values) {
  return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<int>()) == values.end();
}

std::string Thousands(long long value) {
  const std::string digits = Text(value < 0 ? 0 - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value));
  std::string out = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::size_t DisplayWidth(const std::string& utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = Utf8Length(utf8, i);
    if (length == 0) length = 1;
    const unsigned long code = CodePoint(utf8, i, length);
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6) || code >= 0x20000;
    width += wide ? 2 : 1;
    i += length;
  }
  return width;
}

std::string FailureWords(const Status& status, const std::string& path) {
  const std::string reason = ReasonText(status).c_str();
  const std::string where = path.empty() ? "" : " " + Escaped(path, false);
  switch (status.failed) {
    case Failed::kOpen:
      return "cannot open" + where + ": " + reason;
    case Failed::kStandardOutput:
      return "cannot write standard output: " + reason;
    default:
      return "cannot read" + where + ": " + reason;
  }
}

std::string Escaped(const std::string& text, bool quotes) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    std::size_t length = Utf8Length(text, i);
    const bool plain = length > 1 ? !IsHidden(CodePoint(text, i, length))
                                  : length == 1 && byte >= 0x20 && byte != 0x7F &&
                                        (!quotes || (byte != '"' && byte != '\\'));
    if (plain) {
      out.append(text, i, length);
    } else {
      if (length == 0) length = 1;
      for (std::size_t k = 0; k < length; ++k) {
        out += "\\x" + HexByte(static_cast<unsigned char>(text[i + k]));
      }
    }
    i += length;
  }
  return out;
}

std::string NoPlanWords(const ImageReport& report) {
  if (report.plan.cuts) return "";
  if (report.firstMedia < 0) return "it holds no whole disk";
  if (IsKnownMedia(report.firstMedia)) {
    return "the first disk is " + MediaName(report.firstMedia) + " (media 0x" +
           HexByte(static_cast<unsigned>(report.firstMedia)) + ")";
  }
  return "the first disk's media byte is " + MediaText(report.firstMedia) + ", not 2D or 2DD";
}

std::string AnswerWords(const ImageReport& report) {
  if (!report.plan.cuts) return "d88cut cuts nothing from this file: " + NoPlanWords(report);
  const int cut = FilesCut(report.plan);
  const int incomplete = Incomplete(report.plan);
  std::string words = "d88cut cuts ";
  if (cut == kPlannedFileCount) {
    words += std::string("all ") + kPlannedFilesWord + " files";
  } else if (cut == 0) {
    words += std::string("none of the ") + kPlannedFilesWord + " files";
  } else {
    words += Text(cut) + " of the " + kPlannedFilesWord + " files";
  }
  words += " from the first disk (" + MediaName(report.firstMedia) + ")";
  if (incomplete > 0) words += ", " + Text(incomplete) + " of them incomplete";
  return words;
}

std::string OtherDiskWords(const ImageReport& report) {
  const OtherDisk& other = report.other;
  std::string words;
  if (other.index >= 0) {
    words = "disk " + Text(other.index) + " holds ";
    if (other.files.size() == static_cast<std::size_t>(kPlannedFileCount)) {
      words += std::string("all ") + kPlannedFilesWord + " files";
    } else {
      words += Text(other.files.size()) + " of the " + kPlannedFilesWord + " files (" +
               Joined(other.files) + ")";
    }
    words += "; d88cut reads only the first disk";
  }
  if (other.untried >= 0) {
    if (!words.empty()) words += "; ";
    words += "disks " + Text(other.untried) + " to " + Text(report.disks.size() - 1) +
             " were not tried for the files: d88info reads at most as much for them as " +
             "for the reports of an image";
  }
  return words;
}

std::string NotD88Words(const ImageReport& report) {
  if (report.fileSize == 0) return "the file is empty";
  if (!report.disks.empty()) {
    if (const char* archive = ArchiveOf(report.disks.front().name)) {
      return std::string("it begins as ") + archive + " does";
    }
  }
  if (report.disks.empty()) {
    return report.fileSize > 0
               ? "the file is shorter than a disk header (" + Text(d88::kDiskHeaderSize) + " bytes)"
               : "it holds no whole disk header";
  }
  const DiskReport& disk = report.disks.front();
  if (disk.size == 0) return "the first disk's size field is 0";
  if (disk.size < static_cast<std::uint32_t>(d88::kDiskHeaderSize)) {
    return "the first disk's size field is " + Text(disk.size) + ", less than its own " +
           Text(d88::kDiskHeaderSize) + "-byte header";
  }
  // Some writers lay out a table of 160 tracks, whose first track then
  // starts 16 bytes early, at 0x2A0; no track starts before that.
  constexpr std::uint32_t kEarliestTrack = 0x2A0;
  for (const TrackReport& track : disk.tracks) {
    if (track.offsetField < kEarliestTrack) {
      return "track " + Text(track.index) + "'s offset " + Text(track.offsetField) +
             " points into the disk header";
    }
  }
  if (report.fileSize > 0 && disk.size > report.fileSize && !TrackTableInOrder(disk)) {
    return "the first disk's size field is " + Thousands(disk.size) + ", more than the file's " +
           Thousands(report.fileSize) + " bytes, and its tracks are not in the order of the table";
  }
  return "";
}

std::string BytesAfterDisksWords(const ImageReport& report) {
  if (report.bytesAfterDisks <= 0 || report.disks.empty()) return "";
  std::string words = Thousands(report.bytesAfterDisks) + " bytes of the file follow ";
  if (report.disks.size() == static_cast<std::size_t>(d88::kMaxDisks)) {
    return words + "its disks; the reader indexes at most " + Text(d88::kMaxDisks) + " disks";
  }
  return words + (report.disks.size() == 1 ? "its disk" : "its last disk");
}

std::string ShortfallWords(const MissingReason& reason, const SectorAddress& at) {
  std::string words;
  switch (reason.kind) {
    case Shortfall::kNone:
      return "";
    case Shortfall::kTrackAbsent:
      return " is absent: the disk has no track " + Text(at.track);
    case Shortfall::kTrackPastEnd:
      return " is absent: track " + Text(at.track) + " lies past the end of the file";
    case Shortfall::kNoRecord:
      words = " is absent";
      break;
    case Shortfall::kRecordShort:
      words = " is short: its record holds " + Text(reason.bytes) + " of " + Text(reason.wanted) +
              " bytes";
      break;
    case Shortfall::kFileEndsInside:
      words = " is short: the file ends after " + Text(reason.bytes) + " of its " +
              Text(reason.wanted) + " bytes";
      break;
  }
  if (reason.otherN >= 0) words += "; a record of that C, H and R has N " + Text(reason.otherN);
  if (reason.wholeCopy) words += "; a whole copy follows on the track, but d88cut reads the first";
  return words;
}

const char* ShortfallKind(const MissingReason& reason) {
  switch (reason.kind) {
    case Shortfall::kNone:
      return "";
    case Shortfall::kTrackAbsent:
    case Shortfall::kTrackPastEnd:
    case Shortfall::kNoRecord:
      return "absent";
    case Shortfall::kRecordShort:
    case Shortfall::kFileEndsInside:
      break;
  }
  return "short";
}

std::string VerdictText(const PlannedFileReport& file) {
  return VerdictWords(file.read, ShortfallWords(file.reason, file.read.missing).c_str()).c_str();
}

std::string PlanFileWords(const PlannedFileReport& file) {
  std::string words = VerdictText(file);
  for (int i = 0; i < file.read.markedCount; ++i) {
    words += std::string("; ") + MarkedSectorWords(file.read.marked[i]).c_str();
  }
  return words;
}

namespace {

// "R 5 absent", "R 4 short": a file's first unusable sector, briefly.
std::string BriefShortfall(const PlannedFileReport& file) {
  return "R " + Text(file.read.missing.r) + " " + ShortfallKind(file.reason);
}

}  // namespace

std::string SummaryWords(const ImageReport& report) {
  std::vector<std::string> parts;
  const bool notD88 = !NotD88Words(report).empty();
  if (notD88) parts.push_back("not a D88 image");
  const int cut = FilesCut(report.plan);
  if (!report.plan.cuts) {
    if (!notD88) {
      if (report.firstMedia < 0) {
        parts.push_back("nothing to cut: no whole disk");
      } else if (IsKnownMedia(report.firstMedia)) {
        parts.push_back("nothing to cut: the first disk is " + MediaName(report.firstMedia));
      } else {
        parts.push_back("nothing to cut: the first disk's media byte is " +
                        MediaText(report.firstMedia));
      }
    }
  } else if (!notD88 || cut > 0) {
    parts.push_back(Text(cut) + " of " + Text(kPlannedFileCount) + " cut");
    // The first shortfalls, enough to tell one image from another in a
    // line; the listing tells them all.
    constexpr int kShortfallsSaid = 2;
    int marked = 0, shortfalls = 0;
    for (const PlannedFileReport& file : report.plan.files) {
      marked += file.read.markedCount;
      if (file.read.outcome == ReadOutcome::kComplete) continue;
      if (shortfalls++ < kShortfallsSaid) {
        parts.push_back(file.name + " " + OutcomeWords(file.read.outcome) + ": " +
                        BriefShortfall(file));
      }
    }
    if (shortfalls > kShortfallsSaid) {
      parts.push_back(Text(shortfalls - kShortfallsSaid) + " more not cut whole");
    }
    if (marked > 0)
      parts.push_back(Text(marked) + (marked == 1 ? " marked sector" : " marked sectors"));
  }
  if (report.other.index >= 0) {
    parts.push_back("disk " + Text(report.other.index) + " holds " +
                    (report.other.files.size() == static_cast<std::size_t>(kPlannedFileCount)
                         ? std::string("all ") + kPlannedFilesWord
                         : Text(report.other.files.size())));
  }
  std::string words;
  for (const std::string& part : parts) words += (words.empty() ? "" : "; ") + part;
  return words;
}

std::string PastEndWords(int first, int last, std::int64_t fileSize) {
  const std::string where = " past the end of the file (byte " + Thousands(fileSize) + ")";
  if (first == last) return "track " + Text(first) + " lies" + where;
  return "tracks " + Text(first) + " to " + Text(last) + " lie" + where;
}

std::string ReadBoundWords() {
  return "d88info reads at most " + Text(kRecordsReadInAll) + " records of an image, " +
         Text(kLongRecordsPassedInAll) + " of them longer than " + Text(kLongRecordBytes) +
         " bytes";
}

std::string FileEndWords(const TrackReport& track, std::int64_t fileSize) {
  if (track.endsInRecord >= 0) {
    const SectorRecord& record = track.records[static_cast<std::size_t>(track.endsInRecord)];
    return "the file ends inside R " + Text(record.r) + ": " + Text(record.size) + " bytes, " +
           Text(DataInFile(record, fileSize)) + " of them in the file";
  }
  if (!track.endsInHeader) return "";
  return FileEndsInHeaderWords(track.records.empty() ? nullptr : &track.records.back());
}

std::string FileEndsInHeaderWords(const SectorRecord* last) {
  if (last == nullptr) return "the file ends inside its first header";
  return "the file ends inside the header after R " + Text(last->r);
}
