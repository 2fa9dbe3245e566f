// Fuzzes d88info's inspection, its three reports and its summary line on
// an arbitrary image, in English and in Japanese, and checks what they
// promise: the plan is there
// exactly when the first disk is 2D or 2DD, the listing names every disk,
// the JSON is one valid document, the SVG one document of characters XML
// allows, and the summary's line says something.
//
// A report of a hostile image runs to megabytes, so none is kept whole in
// memory: the listing and the SVG are checked as their pieces come, and the
// JSON goes to a file of the scratch directory, to be parsed back from there.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "d88info/inspection.h"
#include "d88info/languages.h"
#include "d88info/report.h"
#include "d88info/summary.h"
#include "fuzz/fuzz_support.h"
#include "image/d88_image.h"
#include "tool/plan_words.h"

using fuzz::Require;

namespace {

// Whether text, handed over in pieces that may split a character, is UTF-8
// whose characters XML 1.0 allows: no control character but tab, line feed
// and carriage return, no surrogate, no U+FFFE or U+FFFF.
class XmlTextCheck {
 public:
  void Add(const std::string& piece) {
    std::size_t i = 0;
    while (holds && i < piece.size()) {
      // A run of allowed ASCII, the bulk of any SVG, in one call of the C
      // library's, which the fuzzer's instrumentation does not slow.
      if (pending == 0) i += std::strspn(piece.c_str() + i, kAllowedAscii);
      if (i < piece.size()) Take(static_cast<unsigned char>(piece[i++]));
    }
  }

  // True when every character so far is allowed, the last one whole.
  bool Holds() const { return holds && pending == 0; }

 private:
  void Take(unsigned char byte) {
    if (!holds) return;
    if (pending == 0) {
      const int length = byte < 0x80    ? 1
                         : byte >= 0xF0 ? 4
                         : byte >= 0xE0 ? 3
                         : byte >= 0xC2 ? 2
                                        : 0;
      if (length == 0) {
        holds = false;
        return;
      }
      code = length == 1 ? byte : byte & (0x7Fu >> length);
      pending = length - 1;
    } else {
      if ((byte & 0xC0) != 0x80) {
        holds = false;
        return;
      }
      code = code << 6 | (byte & 0x3Fu);
      --pending;
    }
    if (pending == 0) holds = Allowed(code);
  }

  static bool Allowed(unsigned long c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
  }

  static const char kAllowedAscii[];

  bool holds = true;
  int pending = 0;  // bytes still to come of the character begun
  unsigned long code = 0;
};

// Tab, line feed, carriage return and U+0020 to U+007F.
const char XmlTextCheck::kAllowedAscii[] =
    "\t\n\r !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    "abcdefghijklmnopqrstuvwxyz{|}~\x7F";

// What is checked of the SVG as its pieces come: its first bytes, its last
// ones and its characters.
struct SvgCheck {
  static constexpr char kStart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ";
  static constexpr char kEnd[] = "</svg>\n";
  std::string start;  // up to the length of kStart
  std::string end;    // the last bytes, up to the length of kEnd
  XmlTextCheck text;

  void Add(const std::string& piece) {
    const std::size_t startLength = sizeof kStart - 1;
    if (start.size() < startLength) start.append(piece, 0, startLength - start.size());
    const std::size_t endLength = sizeof kEnd - 1;
    if (piece.size() >= endLength) end.clear();
    end.append(piece, piece.size() - std::min(piece.size(), endLength), std::string::npos);
    if (end.size() > endLength) end.erase(0, end.size() - endLength);
    text.Add(piece);
  }
  bool OneDocument() const { return start == kStart && end == kEnd; }
};

// The disks the listing names, read a line at a time however its pieces
// split it: each "Disk N at offset " that begins a line.
struct ListingCheck {
  std::vector<bool> named;
  std::string line;
  // What a disk's line says before its index and after it, in the
  // language of the listing: "Disk " and " at offset " in English.
  std::string before, after;

  ListingCheck(std::size_t disks, const Language& language) : named(disks, false) {
    const std::string words =
        Translated(language, "Disk {index} at offset {offset}: {name}, media {media}, size {size}, {protect}");
    const std::size_t index = words.find("{index}");
    const std::size_t offset = words.find("{offset}");
    Require(index != std::string::npos && offset > index, "a disk's line names its index first");
    before = words.substr(0, index);
    after = words.substr(index + 7, offset - index - 7);
  }

  // Takes the last line, which may lack its line feed.
  void Finish() {
    NoteDisk();
    line.clear();
  }

  void Add(const std::string& piece) {
    std::size_t from = 0;
    for (std::size_t end; (end = piece.find('\n', from)) != std::string::npos; from = end + 1) {
      line.append(piece, from, end - from);
      NoteDisk();
      line.clear();
    }
    line.append(piece, from, std::string::npos);
  }
  void NoteDisk() {
    if (line.rfind(before, 0) != 0) return;
    const std::size_t end = line.find(after, before.size());
    if (end == std::string::npos) return;
    // The index as the listing writes it: decimal digits, no leading zero.
    const std::size_t digits = end - before.size();
    if (digits == 0 || digits > 9 || (digits > 1 && line[before.size()] == '0')) return;
    std::size_t index = 0;
    for (std::size_t k = before.size(); k < end; ++k) {
      if (line[k] < '0' || line[k] > '9') return;
      index = index * 10 + static_cast<std::size_t>(line[k] - '0');
    }
    if (index < named.size()) named[index] = true;
  }
};

// What the fuzzer asks of the JSON, read as it is parsed rather than built
// into a tree: a hostile image's document runs to megabytes, and the tree
// would cost most of the fuzzer's time.
class JsonOutline : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::size_t disks = 0;
  bool planNull = false;
  bool planSeen = false;

  bool null() override { return Value(true); }
  bool boolean(bool) override { return Value(false); }
  bool number_integer(number_integer_t) override { return Value(false); }
  bool number_unsigned(number_unsigned_t) override { return Value(false); }
  bool number_float(number_float_t, const string_t&) override { return Value(false); }
  bool string(string_t&) override { return Value(false); }
  bool binary(binary_t&) override { return Value(false); }
  bool start_object(std::size_t) override { return Open(); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    if (depth == 1) topKey = name;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // A value that starts at the depth of the top object's members, or of
  // the elements of its "disks".
  bool Value(bool isNull) {
    Start();
    if (depth == 1 && topKey == "plan") planNull = isNull;
    return true;
  }
  void Start() {
    if (depth == 1 && topKey == "plan") planSeen = true;
    if (depth == 2 && topKey == "disks") ++disks;
  }
  bool Open() {
    Start();
    ++depth;
    return true;
  }
  bool Close() {
    --depth;
    return true;
  }

  int depth = 0;
  std::string topKey;
};

// A sink that hands each piece to check.
template <typename Check>
TextSink CheckedBy(Check* check) {
  return [check](const std::string& piece) {
    check->Add(piece);
    return Status();
  };
}

// A sink that appends each piece to file.
TextSink AppendedTo(std::FILE* file) {
  return [file](const std::string& piece) {
    Require(std::fwrite(piece.data(), 1, piece.size(), file) == piece.size(),
            "the JSON can be kept for parsing");
    return Status();
  };
}

// The image's file name, which the reports show, varies with the input as
// users' names do: any bytes (the input's last few), but a slash or a zero.
std::string NameFor(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kNameBytes = 12;
  std::string name = "i";
  for (std::size_t i = size > kNameBytes ? size - kNameBytes : 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    name += c == '/' || c == '\0' ? 'x' : c;
  }
  return name + ".d88";
}

void CheckListing(const ImageReport& report, TrackReader& tracks, const Language& language) {
  ListingCheck listing(report.disks.size(), language);
  Require(WriteListing(report, tracks, CheckedBy(&listing), language).ok(),
          "a readable file is listed");
  listing.Finish();
  for (const bool named : listing.named) Require(named, "the listing names every disk");
}

void CheckJson(const ImageReport& report, TrackReader& tracks) {
  static const std::string jsonPath = fuzz::ScratchDir() + "/report.json";
  std::FILE* json = std::fopen(jsonPath.c_str(), "w+b");
  Require(json != nullptr, "the JSON can be kept for parsing");
  Require(WriteJson(report, tracks, AppendedTo(json)).ok(),
          "the JSON is written whole to a sink that takes it");
  std::rewind(json);
  JsonOutline outline;
  Require(nlohmann::json::sax_parse(json, &outline), "the JSON is one valid document");
  Require(std::fclose(json) == 0, "the JSON's file closes");
  Require(outline.disks == report.disks.size(), "the JSON lists every disk");
  Require(outline.planSeen && outline.planNull == !report.Cuts(),
          "the JSON's plan is null when none");
}

void CheckMap(const ImageReport& report, TrackReader& tracks, const Language& language) {
  SvgCheck svg;
  Require(WriteSvg(report, tracks, CheckedBy(&svg), language).ok(),
          "the SVG is written whole to a sink that takes it");
  Require(svg.OneDocument(), "the SVG is one document");
  Require(svg.text.Holds(), "the SVG holds only what XML 1.0 allows, whatever the names");
}

// The summary's line, as --summary gives it among other images'.
void CheckSummary(const std::string& path, const ImageReport& report, const Language& language) {
  Summary summary{language};
  Status summarized;
  std::vector<SummaryRow> rows;
  Require(summary
              .Add(
                  path,
                  [&rows](const SummaryRow& row) {
                    rows.push_back(row);
                    return Status();
                  },
                  &summarized)
              .ok(),
          "the summary's rows are taken");
  Require(summarized.ok(), "a readable file is summarized");
  Require(!rows.empty(), "every image has a line");
  const SummaryRow& row = rows.front();
  Require(!row.answer.empty(), "every image's line says what d88cut makes of it");
  Require(row.fingerprint.empty() == (row.filesCut == 0),
          "a fingerprint exactly when files are cut");
  Require(nlohmann::json::accept(SummaryJsonLine(row)), "the summary's line is one JSON document");
  Require(report.notD88.cause == NotD88Cause::kNone || report.answer.cut == 0,
          "a file d88cut cuts from is never called not a D88 image");
}

}  // namespace


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::ScratchDir() + "/" + NameFor(data, size);
  fuzz::WriteInput(path, data, size);
  struct Removed {
    const std::string& path;
    ~Removed() { (void)std::remove(path.c_str()); }
  } removed{path};

  D88Image image;
  ImageReport report{};
  Require(InspectImage(image, path.c_str(), &report).ok(), "a readable file is inspected");
  Require(report.disks.size() == static_cast<std::size_t>(image.DiskCount()),
          "every indexed disk is reported");
  Require(report.Cuts() == (report.answer.media == 0x00 || report.answer.media == 0x10),
          "the plan is there exactly for a 2D or 2DD first disk");
  Require(report.Cuts() == (report.plan.files.size() == 6), "the plan names six files");

  // Each input goes through the inspection, then through one of the reports,
  // chosen by its length, in English or in Japanese: so that every report
  // and both languages are fuzzed, while an input costs one report's time
  // and the fuzzer runs fast enough to reach far. Each report reads under
  // bounds of its own, as each run of d88info does.
  enum Facet { kListing, kJson, kMap, kSummary, kFacets };
  const Facet facet = static_cast<Facet>(size % kFacets);
  const Language language = size / kFacets % 2 != 0 ? LanguageFor({"ja"}) : Language();
  TrackReader tracks(image);
  switch (facet) {
    case kListing:
      CheckListing(report, tracks, language);
      break;
    case kJson:
      CheckJson(report, tracks);
      break;
    case kMap:
      CheckMap(report, tracks, language);
      break;
    case kSummary:
    case kFacets:
      CheckSummary(path, report, language);
      break;
  }
  return 0;
}
