// Fuzzes d88info's inspection and both of its reports on an arbitrary
// image, and checks what they promise: the plan is there exactly when the
// first disk is 2D or 2DD, the listing names every disk, and the JSON is
// one valid document.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "d88info/inspection.h"
#include "d88info/report.h"
#include "fuzz/fuzz_support.h"
#include "image/d88_image.h"

using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::ScratchDir() + "/info.d88";
  fuzz::WriteInput(path, data, size);

  D88Image image;
  ImageReport report{};
  Require(InspectImage(image, path.c_str(), &report).ok(), "a readable file is inspected");
  Require(report.disks.size() == static_cast<std::size_t>(image.DiskCount()),
          "every indexed disk is reported");
  Require(report.plan.cuts == (report.firstMedia == 0x00 || report.firstMedia == 0x10),
          "the plan is there exactly for a 2D or 2DD first disk");
  Require(!report.plan.cuts || report.plan.files.size() == 6, "the plan names six files");

  TrackReader tracks(image);
  std::string listing;
  Require(WriteListing(report, tracks,
                       [&listing](const std::string& piece) {
                         listing += piece;
                         return Status();
                       })
              .ok(),
          "a readable file is listed");
  for (const DiskReport& disk : report.disks) {
    Require(listing.find("Disk " + std::to_string(disk.index) + " at offset ") != std::string::npos,
            "the listing names every disk");
  }
  std::string text;
  Require(WriteJson(report, tracks,
                    [&text](const std::string& piece) {
                      text += piece;
                      return Status();
                    })
              .ok(),
          "the JSON is written whole to a sink that takes it");
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  Require(!document.is_discarded(), "the JSON is one valid document");
  Require(document["disks"].size() == report.disks.size(), "the JSON lists every disk");
  Require(document["plan"].is_null() == !report.plan.cuts, "the JSON's plan is null when none");
  return 0;
}
