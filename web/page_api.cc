// What the page's worker calls in the module: one call answers a file as
// d88info and d88cut answer it (an archive member by member), another says
// an answer's reports again in another language, another cuts from another
// disk of an image, and two more join several dumps of one disk with
// d88merge's library.
//
// A file lies in the module's file system, in a directory of its run,
// where d88cut leaves its files; the worker puts it there and takes the
// files away. What is answered comes to the worker in parts: part 0 is the
// file itself, part k its archive's k-th member. Each part's reports go to
// the worker a piece at a time under their names: d88info's listing, JSON
// and map, and the page's words, what the page says of the part in each
// language it speaks (see PartWords). d88cut's console lines go to its
// descriptors 1 and 2, which the worker reads byte by byte; after each run
// of d88cut the worker is told, and takes the files it left.
#include <emscripten.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <exception>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "d88info/archive_walk.h"
#include "d88info/languages.h"
#include "d88info/inspection.h"
#include "d88info/report.h"
#include "d88info/text.h"
#include "d88info/words.h"
#include "d88merge/merge.h"
#include "d88merge/merge_json.h"
#include "host/input_file.h"
#include "host/status.h"
#include "image/d88_format.h"
#include "image/d88_image.h"
#include "tool/cut_files.h"
#include "tool/extraction_plan.h"
#include "tool/run.h"

namespace {

using Json = nlohmann::ordered_json;

// Hands the worker text[0, size) of report `name` of part `part`, the next
// piece of it.
EM_JS(void, TakeReportText, (int part, const char* name, const char* text, int size), {
  Module.d88cutTakeReportText(part, UTF8ToString(name), HEAPU8.slice(text, text + size));
});

// Tells the worker that report `name` of part `part` stopped short: what
// failed, and the system's words for it.
EM_JS(void, TakeReportFailure, (int part, const char* name, int failed, const char* reason), {
  Module.d88cutTakeReportFailure(part, UTF8ToString(name), failed, UTF8ToString(reason));
});

// Has the worker put bytes[0, size), part `part`'s member, where d88cut
// reads it as the file `unpacked` that unpacking the member would make.
// Writes the path to give d88cut into path[0, room) and returns its length,
// or -1 when the worker could not put it there.
EM_JS(int, PlaceMember, (int part, const char* unpacked, const unsigned char* bytes, int size,
                         char* path, int room), {
  var placed = Module.d88cutPlaceMember(part, UTF8ToString(unpacked), HEAPU8.subarray(bytes, bytes + size));
  if (placed === null) return -1;
  return stringToUTF8(placed, path, room);
});

// Tells the worker that d88cut's run for part `part` ended with exitCode
// (-1: it could not be run), so that it takes the files the run left.
EM_JS(void, CutEnds, (int part, int exitCode), { Module.d88cutCutEnds(part, exitCode); });

// A report's pieces are gathered up to this many bytes before they go to
// the worker: the JSON comes in pieces of a few bytes, and each crossing
// into the worker's JavaScript costs more than the piece.
constexpr std::size_t kReportChunk = std::size_t{1} << 16;

// The page's summary is a table whose column wraps: all of the summary's
// words fit it.
constexpr std::size_t kSummaryWordsInTable = 120;

// The exit code the worker is given for a run that could not be made.
constexpr int kNoRun = -1;

// The largest image read into memory whole before it is inspected: more
// than any file of a few disks holds (a 2HD disk's image is some 1.2 MiB),
// and a small part of what a page may hold.
constexpr std::size_t kImageHeldWhole = std::size_t{8} << 20;

// d88info's reports, by the names the worker knows them by.
struct NamedReport {
  const char* name;
  ReportKind kind;
};
constexpr NamedReport kListing = {"listing", ReportKind::kListing};
constexpr NamedReport kJson = {"json", ReportKind::kJson};
constexpr NamedReport kSvg = {"svg", ReportKind::kSvg};
// The page's words for a part and its facts, and d88merge's report.
constexpr char kWordsReport[] = "words";
constexpr char kFactsReport[] = "facts";
constexpr char kMergeReport[] = "merge";

// Gathers a part's report into pieces for the worker.
class Handover {
 public:
  Handover(int part, const char* name) : part(part), name(name) {}
  ~Handover() { Flush(); }
  Handover(const Handover&) = delete;
  Handover& operator=(const Handover&) = delete;

  Status Take(const std::string& text) {
    gathered += text;
    if (gathered.size() >= kReportChunk) Flush();
    return Status();
  }

  void Flush() {
    if (gathered.empty()) return;
    TakeReportText(part, name, gathered.data(), static_cast<int>(gathered.size()));
    gathered.clear();
  }

  void Fail(const Status& status) {
    Flush();
    TakeReportFailure(part, name, static_cast<int>(status.failed), ReasonText(status).c_str());
  }

  void Fail(const char* words) {
    Flush();
    TakeReportFailure(part, name, static_cast<int>(Failed::kNothing), words);
  }

 private:
  int part;
  const char* name;
  std::string gathered;
};

// Hands the worker report `named` of part `part`, an image inspected into
// report, with what follows it (a member's unpacking, in the listing), or
// why it stopped.
void HandOverReport(int part, const NamedReport& named, const ImageReport& report, D88Image& image,
                    const Language& language, const std::string& after = "") {
  Handover handover(part, named.name);
  try {
    TrackReader tracks(image);
    Status status = WriteReport(named.kind, report, tracks,
                                [&handover](const std::string& text) { return handover.Take(text); },
                                language);
    if (status.ok() && !after.empty()) status = handover.Take(after);
    if (!status.ok()) handover.Fail(status);
  } catch (const std::exception& failure) {  // out of memory, in practice
    handover.Fail(failure.what());
  }
}

// Hands the worker a document of its own, whole.
void HandOverDocument(int part, const char* name, const Json& document) {
  Handover handover(part, name);
  (void)handover.Take(document.dump());
}

// The languages the page may be shown in: English, and each one whose
// catalog the module carries.
std::vector<std::string> PageLanguages() {
  std::vector<std::string> codes = {"en"};
  for (const std::string& code : CarriedLanguages()) codes.push_back(code);
  return codes;
}

// A document with the same words in each of the page's languages:
// {"en": say(English), "ja": say(Japanese), ...}.
template <typename Say>
Json InEachLanguage(const Say& say) {
  Json document = Json::object();
  for (const std::string& code : PageLanguages()) document[code] = say(LanguageFor({code}));
  return document;
}

// The same, say given the language's code too.
template <typename Say>
Json InEachLanguageCoded(const Say& say) {
  Json document = Json::object();
  for (const std::string& code : PageLanguages()) document[code] = say(code, LanguageFor({code}));
  return document;
}

// d88info's answer as a sentence, as the listing of an archive says it.
std::string AnswerSentence(const ImageReport& report, const Language& language) {
  return Say(language, "{answer}.", {{"answer", AnswerWords(report, language).c_str()}});
}

// What the page says of each planned file: its outcome (the JSON's name
// for it) and how many of its sectors the disk marks, its verdict where
// the table gives it, its marked sectors as d88cut names them.
Json FileWords(const PlanReport& plan, const Language& language) {
  Json files = Json::array();
  for (const PlannedFileReport& file : plan.files) {
    Json marked = Json::array();
    for (int i = 0; i < file.read.markedCount && i < kMostSectorsOfAFile; ++i) {
      marked.push_back(MarkedSectorWords(file.read.marked[i], language).c_str());
    }
    files.push_back({{"name", file.name},
                     {"outcome", OutcomeWords(file.read.outcome)},
                     {"marked", file.read.markedCount},
                     {"verdict", MarkedVerdictWords(file, language)},
                     {"marks", marked}});
  }
  return files;
}

// What the page says of an image, in language: d88info's answer, why it is
// no D88 image, the summary's few words, the disk that holds the files
// instead, each file's verdict; and of a member, how to unpack it and
// whether it was read whole.
Json ImageWords(const ImageReport& report, const ArchiveMember* member, const Language& language) {
  Json words = {{"answer", AnswerSentence(report, language)},
                {"not_d88", NotD88Sentence(report, language)},
                {"summary", SummaryWordsWithin(report, kSummaryWordsInTable, language)},
                {"other_disk", OtherDiskWords(report, language)},
                {"files", FileWords(report.plan, language)}};
  if (member != nullptr) {
    words["unpack"] = UnpackWords(member->place, language);
    words["partial"] = PartialWords(*member, language);
  }
  return words;
}

// What the page decides by, of an image, in no language: whether it is a
// D88 image, the disk that holds the files instead, each disk's name (in
// hex) and media, and the plan's files with their digests and fingerprint.
// The JSON says all of it too, but is megabytes for a hostile image.
Json ImageFacts(const ImageReport& report) {
  Json disks = Json::array();
  for (const DiskReport& disk : report.disks) {
    std::string hex;
    for (char c : disk.name) hex += HexByte(static_cast<unsigned char>(c));
    disks.push_back({{"index", disk.index}, {"name_hex", hex}, {"media", disk.media}});
  }
  Json plan = nullptr;
  if (report.Cuts()) {
    Json files = Json::array();
    for (const PlannedFileReport& file : report.plan.files) {
      files.push_back({{"name", file.name},
                       {"outcome", OutcomeWords(file.read.outcome)},
                       {"sha256", file.sha256},
                       {"marked", file.read.markedCount}});
    }
    plan = {{"files", files}, {"fingerprint", report.plan.fingerprint}};
  }
  return {{"not_d88", report.notD88.Found()},
          {"other_disk", report.other.index >= 0 ? Json{{"index", report.other.index}} : Json(nullptr)},
          {"disks", disks},
          {"plan", plan}};
}

// Hands the worker every report of an image as part `part`.
void HandOverImage(int part, const ImageReport& report, D88Image& image, const Language& language,
                   const ArchiveMember* member) {
  HandOverDocument(part, kFactsReport, ImageFacts(report));
  HandOverDocument(part, kWordsReport, InEachLanguage([&](const Language& each) {
                     return ImageWords(report, member, each);
                   }));
  const std::string after =
      member != nullptr ? Escaped(UnpackWords(member->place, language), false) + "\n" : "";
  for (const NamedReport& named : {kListing, kJson, kSvg}) {
    HandOverReport(part, named, report, image, language, named.kind == ReportKind::kListing ? after : "");
  }
}

// Tells the worker that every report of part `part` failed so.
void FailReports(int part, const Status& status) {
  for (const char* name : {kFactsReport, kWordsReport, kListing.name, kJson.name, kSvg.name}) {
    Handover(part, name).Fail(status);
  }
}

// d88cut's own run on the image at path, from its command line.
int RunOwnCut(const char* path) {
  const std::unique_ptr<D88Image> image(new (std::nothrow) D88Image);
  if (!image) return kNoRun;
  // d88cut takes these two arguments for its options; "./" makes them a path.
  const bool option = std::strcmp(path, "--help") == 0 || std::strcmp(path, "--version") == 0;
  const std::string argument = option ? std::string("./") + path : std::string(path);
  const char* const argv[] = {"d88cut", argument.c_str(), nullptr};
  return RunD88Cut(*image, 2, argv);
}

// Has the worker put the member where d88cut reads it; returns the path
// to give d88cut, empty when it could not.
std::string PlacedMember(int part, const ArchiveMember& member) {
  std::string path(4096, '\0');
  const int length = PlaceMember(part, member.place.unpacked.c_str(), member.data,
                                 static_cast<int>(member.bytes), path.data(), static_cast<int>(path.size()));
  path.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return path;
}

// Walks the archive at path, inspected into report, and hands visit each
// member with its number in the walk, from 1. Returns the walk's outcome.
ArchiveOutcome WalkMembers(const ImageReport& report,
                           const std::function<void(int, const ArchiveMember&)>& visit) {
  ArchiveOutcome outcome;
  int number = 0;
  (void)WalkArchive(
      report.path, report.notD88.archive,
      [&](const ArchiveMember& member) {
        visit(++number, member);
        return Status();
      },
      &outcome);
  return outcome;
}

// Answers a file that is an archive: each member that is a D88 image as a
// part of its own, its reports and d88cut's run on it unpacked, then the
// archive itself as part 0: what it is, each member in a line, how
// reading it ended.
void AnswerArchive(const ImageReport& report, const Language& language) {
  struct Line {
    int part;
    std::string name;
    bool image;
    Json words;  // by language
  };
  std::vector<Line> lines;
  const ArchiveOutcome outcome = WalkMembers(report, [&](int part, const ArchiveMember& member) {
    const bool image = member.kind == MemberKind::kImage;
    lines.push_back({part, Escaped(member.place.name, false), image,
                     InEachLanguage([&](const Language& each) { return MemberWords(member, each); })});
    if (!image) return;
    HandOverImage(part, *member.report, *member.image, language, &member);
    const std::string placed = PlacedMember(part, member);
    CutEnds(part, placed.empty() ? kNoRun : RunOwnCut(placed.c_str()));
  });
  HandOverDocument(0, kWordsReport, InEachLanguageCoded([&](const std::string& code, const Language& each) {
                     Json members = Json::array();
                     for (const Line& line : lines) {
                       members.push_back({{"part", line.part},
                                          {"name", line.name},
                                          {"image", line.image},
                                          {"words", line.words[code]}});
                     }
                     return Json{{"lead", ArchiveLeadWords(report, outcome, each)},
                                 {"answer", AnswerSentence(report, each)},
                                 {"summary", SummaryWordsWithin(report, kSummaryWordsInTable, each)},
                                 {"end", ArchiveEndWords(report.path, outcome, each)},
                                 {"members", members}};
                   }));
}

// Reads the whole file at path into *bytes, when it is a regular file of
// at most kImageHeldWhole bytes. Returns whether it did; when it did not,
// *bytes is empty and the file is read through its stream, which says any
// failure of the host as the native programs do.
bool ReadWhole(const char* path, std::vector<unsigned char>* bytes) {
  bytes->clear();
  std::FILE* file = OpenFileForReading(path, nullptr, 0);
  if (file == nullptr) return false;
  const std::int64_t size = RegularFileSize(file);
  if (size > 0 && static_cast<std::uint64_t>(size) <= kImageHeldWhole) {
    bytes->resize(static_cast<std::size_t>(size) + 1);
    // One byte more than the size said tells a file that grew meanwhile.
    const std::size_t got = std::fread(bytes->data(), 1, bytes->size(), file);
    if (got != static_cast<std::size_t>(size) || std::ferror(file) != 0) bytes->clear();
    else bytes->resize(got);
  }
  const bool closed = std::fclose(file) == 0;
  if (!closed) bytes->clear();
  return !bytes->empty();
}

// Runs use(image, report) on the image at path once it is inspected, or
// hands the failure to failed.
template <typename Use, typename Fail>
void WithInspected(const char* path, const Use& use, const Fail& failed) {
  try {
    const auto image = std::make_unique<D88Image>();
    ImageReport report{};
    // Every read of a file's stream in a page is a call out to the
    // browser's File, dearer than the copy of many kilobytes, and the
    // reports read a hostile image's tracks again and again: an image of
    // a floppy's size is read once and inspected in memory. It stays
    // while the image is open.
    std::vector<unsigned char> held;
    const Status inspected = ReadWhole(path, &held)
                                 ? InspectImageBytes(*image, held.data(), held.size(), path, &report)
                                 : InspectImage(*image, path, &report);
    if (!inspected.ok()) {
      failed(inspected);
      return;
    }
    use(*image, report);
  } catch (const std::exception&) {  // out of memory, in practice
    failed(ErrnoFailure(Failed::kRead, ENOMEM));
  }
}

// The plan's verdicts on disk `disk` of the open image, in each language,
// then d88cut's cut from that disk into the current directory, as part
// `part`. Returns d88cut's exit code, or kNoRun when the disk cannot be
// selected.
int CutFromDisk(int part, const char* path, int disk) {
  const std::unique_ptr<D88Image> image(new (std::nothrow) D88Image);
  if (!image || disk < 1) return kNoRun;
  if (!image->Open(path) || !SelectPlanDisk(*image, disk) || image->HostErrorCount() > 0) return kNoRun;
  PlanReport plan;
  if (!InspectPlannedFiles(*image, &plan).ok() || !SelectPlanDisk(*image, disk)) return kNoRun;
  HandOverDocument(part, kWordsReport, InEachLanguage([&plan](const Language& each) {
                     return Json{{"files", FileWords(plan, each)}};
                   }));
  return RunExtractionPlan(*image, path);
}

// The paths joined by line feeds, one by one.
std::vector<std::string> PathsOf(const char* joined) {
  std::vector<std::string> paths;
  std::string path;
  for (const char* c = joined; *c != '\0'; ++c) {
    if (*c == '\n') {
      paths.push_back(path);
      path.clear();
    } else {
      path += *c;
    }
  }
  if (!path.empty()) paths.push_back(path);
  return paths;
}

}  // namespace

extern "C" {

// Answers the file at path, in the language of code ("en", "ja"): an image
// as part 0, d88info's reports handed to the worker as they are written,
// then d88cut's own run in the current directory; an archive member by
// member (see AnswerArchive).
EMSCRIPTEN_KEEPALIVE void d88web_answer(const char* path, const char* code) {
  const Language language = LanguageFor({code});
  WithInspected(
      path,
      [&](D88Image& image, const ImageReport& report) {
        if (report.notD88.cause == NotD88Cause::kArchive) {
          AnswerArchive(report, language);
          return;
        }
        HandOverImage(0, report, image, language, nullptr);
        CutEnds(0, RunOwnCut(path));
      },
      [&](const Status& failure) {
        FailReports(0, failure);
        CutEnds(0, RunOwnCut(path));
      });
}

// Hands the worker the listing and the map of part `part` of the file at
// path again, in the language of code. Returns 0, or -1 when there is no
// such part.
EMSCRIPTEN_KEEPALIVE int d88web_say(const char* path, int part, const char* code) {
  const Language language = LanguageFor({code});
  int said = -1;
  WithInspected(
      path,
      [&](D88Image& image, const ImageReport& report) {
        const bool archive = report.notD88.cause == NotD88Cause::kArchive;
        if (part == 0 && !archive) {
          for (const NamedReport& named : {kListing, kSvg}) HandOverReport(0, named, report, image, language);
          said = 0;
        }
        if (part == 0 || !archive) return;
        (void)WalkMembers(report, [&](int number, const ArchiveMember& member) {
          if (number != part || member.kind != MemberKind::kImage) return;
          const std::string after = Escaped(UnpackWords(member.place, language), false) + "\n";
          HandOverReport(part, kListing, *member.report, *member.image, language, after);
          HandOverReport(part, kSvg, *member.report, *member.image, language);
          said = 0;
        });
      },
      [](const Status&) {});
  return said;
}

// Cuts the planned files from disk `disk` (1 or more) of part `part` of
// the file at path into the current directory, as d88cut would cut them
// from the first: the plan run on that disk, which the worker offers only
// where d88info found the files there. Hands the worker the plan's
// verdicts on that disk first. Returns d88cut's exit code, or -1 when that
// disk cannot be selected.
EMSCRIPTEN_KEEPALIVE int d88web_cut(const char* path, int part, int disk) {
  int code = kNoRun;
  if (part == 0) {
    code = CutFromDisk(0, path, disk);
  } else {
    WithInspected(
        path,
        [&](D88Image&, const ImageReport& report) {
          if (report.notD88.cause != NotD88Cause::kArchive) return;
          (void)WalkMembers(report, [&](int number, const ArchiveMember& member) {
            if (number != part || member.kind != MemberKind::kImage) return;
            const std::string placed = PlacedMember(part, member);
            if (!placed.empty()) code = CutFromDisk(part, placed.c_str(), disk);
          });
        },
        [](const Status&) {});
  }
  CutEnds(part, code);
  return code;
}

// Merges the dumps at paths (joined by line feeds, in the order chosen)
// into out as d88merge does, and hands the worker d88merge's JSON report as
// part 0's "merge". Returns d88merge's exit code: 0 written, 1 refused or
// a dump that would not open, 3 out not written, 4 a dump not read.
EMSCRIPTEN_KEEPALIVE int d88web_merge(const char* paths, const char* out) {
  try {
    MergeReport report;
    const Status merged = MergeDumps(PathsOf(paths), out, MergeOptions{}, &report);
    Handover handover(0, kMergeReport);
    (void)WriteReportJson(report, [&handover](const std::string& text) { return handover.Take(text); });
    if (report.refusal != Refusal::kNone) return 1;
    if (merged.ok()) return 0;
    return merged.failed == Failed::kOpen ? 1 : merged.failed == Failed::kRead ? 4 : 3;
  } catch (const std::exception&) {  // out of memory, in practice
    return 3;
  }
}

// Whether the images at paths (joined by line feeds) are dumps of one disk,
// as d88merge tells them: 1 they are, 0 they are not, -1 one could not be
// read.
EMSCRIPTEN_KEEPALIVE int d88web_dumps_of_one_disk(const char* paths) {
  try {
    Status failure;
    const bool one = DumpsOfOneDisk(PathsOf(paths), &failure);
    if (!failure.ok()) return -1;
    return one ? 1 : 0;
  } catch (const std::exception&) {
    return -1;
  }
}

// The name of the plan's file `index`, in the order d88cut cuts them, or
// null past the last: the order of the files in the worker's zip. The
// names are the same on both editions of the disk.
EMSCRIPTEN_KEEPALIVE const char* d88web_planned_file(int index) {
  static char name[sizeof(PlannedFile::name)];
  if (index < 0 || index >= kPlannedFileCount) return nullptr;
  std::memcpy(name, PlannedFileAt(index, d88::kMedia2DD).name, sizeof name);
  return name;
}

}  // extern "C"
