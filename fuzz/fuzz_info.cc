// Fuzzes d88info's inspection, its three reports and its summary line on
// an arbitrary image, and checks what they promise: the plan is there
// exactly when the first disk is 2D or 2DD, the listing names every disk,
// the JSON is one valid document, the SVG one document of characters XML
// allows, and the summary's line says something.
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "d88info/inspection.h"
#include "d88info/report.h"
#include "d88info/summary.h"
#include "fuzz/fuzz_support.h"
#include "image/d88_image.h"

using fuzz::Require;

namespace {

// Whether text is UTF-8 whose characters XML 1.0 allows: no control
// character but tab, line feed and carriage return, no surrogate, no
// U+FFFE or U+FFFF.
bool IsXmlText(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC2 ? 2
                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    unsigned long code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3Fu);
    }
    if (code < 0x20 && code != '\t' && code != '\n' && code != '\r') return false;
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF) {
      return false;
    }
    i += length;
  }
  return true;
}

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

// A sink that keeps all it is handed in *text.
TextSink Into(std::string* text) {
  return [text](const std::string& piece) {
    *text += piece;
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

  // Each report reads under bounds of its own, as each run of d88info does.
  TrackReader listingTracks(image);
  std::string listing;
  Require(WriteListing(report, listingTracks, Into(&listing), Language()).ok(),
          "a readable file is listed");
  for (const DiskReport& disk : report.disks) {
    Require(listing.find("Disk " + std::to_string(disk.index) + " at offset ") != std::string::npos,
            "the listing names every disk");
  }
  TrackReader jsonTracks(image);
  std::string text;
  Require(WriteJson(report, jsonTracks, Into(&text)).ok(),
          "the JSON is written whole to a sink that takes it");
  TrackReader svgTracks(image);
  std::string svg;
  Require(WriteSvg(report, svgTracks, Into(&svg), Language()).ok(),
          "the SVG is written whole to a sink that takes it");
  Require(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0) == 0 &&
              svg.size() >= 7 && svg.compare(svg.size() - 7, 7, "</svg>\n") == 0,
          "the SVG is one document");
  Require(IsXmlText(svg), "the SVG holds only what XML 1.0 allows, whatever the names");
  // The summary's line, as --summary gives it among other images'.
  Summary summary{Language()};
  Status summarized;
  const SummaryRow row = summary.Add(path, &summarized);
  Require(summarized.ok(), "a readable file is summarized");
  Require(!row.answer.empty(), "every image's line says what d88cut makes of it");
  Require(row.fingerprint.empty() == (row.filesCut == 0),
          "a fingerprint exactly when files are cut");
  Require(nlohmann::json::accept(SummaryJsonLine(row)), "the summary's line is one JSON document");
  JsonOutline outline;
  Require(nlohmann::json::sax_parse(text, &outline), "the JSON is one valid document");
  Require(outline.disks == report.disks.size(), "the JSON lists every disk");
  Require(outline.planSeen && outline.planNull == !report.Cuts(),
          "the JSON's plan is null when none");
  return 0;
}
