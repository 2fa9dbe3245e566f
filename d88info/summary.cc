#include "d88info/summary.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "d88info/text.h"
#include "d88info/words.h"
#include "host/sha256.h"
#include "tool/plan_words.h"

namespace {

// The SHA-256 of the whole file that image has open, read through that
// open, into row; or why there is none. Returns the host's failure, if any.
Status DigestWholeFile(const D88Image& image, SummaryRow* row) {
  if (image.FileSize() < 0) {
    row->notCompared = NotCompared::kNotRegular;
    return Status();
  }
  const StreamSha256 digest = Sha256OfStream(image.Stream(), kWholeFileDigestLimit);
  if (digest.made) {
    row->fileSha256 = Sha256Hex(digest.digest);
  } else {
    row->notCompared = digest.tooLarge            ? NotCompared::kTooLarge
                       : digest.status.ok()       ? NotCompared::kNoDigest
                                                  : NotCompared::kReadFailed;
  }
  return digest.status;
}

// Why an image was not compared byte for byte, in words; empty when it was.
std::string NotComparedWords(const SummaryRow& row, const Language& language) {
  switch (row.notCompared) {
    case NotCompared::kNo:
      break;
    case NotCompared::kNotRegular:
      return Say(language, "not compared byte for byte: not a regular file");
    case NotCompared::kTooLarge:
      return Say(language, "not compared byte for byte: larger than {limit} MiB",
                 {{"limit", static_cast<long long>(kWholeFileDigestLimit >> 20)}});
    case NotCompared::kReadFailed:
      return Say(language, "not compared byte for byte: the host failed to read it to its end");
    case NotCompared::kNoDigest:
      return Say(language, "not compared byte for byte: the host made no SHA-256");
  }
  return "";
}

std::string PadTo(std::string text, std::size_t width) {
  const std::size_t shown = DisplayWidth(text);
  return shown < width ? text + std::string(width - shown, ' ') : text;
}

}  // namespace

SummaryRow Summary::Add(const std::string& path, Status* status) {
  SummaryRow row;
  row.path = path;
  ImageReport report{};
  const auto image = std::make_unique<D88Image>();
  *status = InspectImage(*image, path.c_str(), &report);
  if (status->ok()) *status = DigestWholeFile(*image, &row);
  if (!status->ok() && row.notCompared == NotCompared::kReadFailed) {
    // The image was read, but not to its end: its line says what it is,
    // and that it was not compared.
    row.error = FailureWords(*status, path, Language());
  } else if (!status->ok()) {
    row.error = FailureWords(*status, path, Language());
    row.answer = FailureWords(*status, "", language);
    return row;
  }
  row.answer = SummaryWords(report, language);
  row.filesCut = report.answer.cut;
  for (const PlannedFileReport& file : report.plan.files) {
    row.files.push_back({file.name, file.read.outcome, file.sha256});
  }
  row.fingerprint = report.plan.fingerprint;
  if (!row.fileSha256.empty()) {
    const auto [first, added] = byFileSha256.emplace(row.fileSha256, path);
    if (!added) row.sameFileAs = first->second;
  }
  if (!row.fingerprint.empty()) {
    const auto [first, added] = byFingerprint.emplace(row.fingerprint, path);
    if (!added) row.sameFilesAs = first->second;
  }
  return row;
}

void Summary::Keep(const SummaryRow& row) {
  std::string same;
  // The same file gives the same files: that is said once.
  if (!row.sameFileAs.empty()) {
    same = Say(language, "same file as {image}", {{"image", Escaped(row.sameFileAs, false).c_str()}});
  } else if (!row.sameFilesAs.empty()) {
    same = Say(language, "same files as {image}", {{"image", Escaped(row.sameFilesAs, false).c_str()}});
  }
  const std::string notCompared = NotComparedWords(row, language);
  if (!notCompared.empty()) {
    same = same.empty() ? notCompared
                        : Say(language, "{first}; {then}",
                              {{"first", same.c_str()}, {"then", notCompared.c_str()}});
  }
  lines.push_back({Escaped(row.path, false), row.answer,
                   row.fingerprint.empty() ? "-" : row.fingerprint, same});
}

Status Summary::WriteText(const TextSink& sink) const {
  std::size_t pathWidth = 0, answerWidth = 0, fingerprintWidth = 0;
  for (const Line& line : lines) {
    pathWidth = std::max(pathWidth, DisplayWidth(line.path));
    answerWidth = std::max(answerWidth, DisplayWidth(line.answer));
    fingerprintWidth = std::max(fingerprintWidth, line.fingerprint.size());
  }
  for (const Line& line : lines) {
    std::string text = PadTo(line.path, pathWidth) + "  " + PadTo(line.answer, answerWidth) + "  " +
                       PadTo(line.fingerprint, fingerprintWidth);
    if (!line.same.empty()) text += "  " + line.same;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const Status status = sink(text + "\n");
    if (!status.ok()) return status;
  }
  return Status();
}

std::string SummaryJsonLine(const SummaryRow& row) {
  using Json = nlohmann::ordered_json;
  const auto wordsOrNull = [](const std::string& words) {
    return words.empty() ? Json(nullptr) : Json(words);
  };
  Json files = Json::array();
  for (const SummaryFile& file : row.files) {
    files.push_back(Json{{"name", file.name},
                         {"outcome", OutcomeWords(file.outcome)},
                         {"sha256", wordsOrNull(file.sha256)}});
  }
  const Json line = {{"image", row.path},
                     {"answer", row.answer},
                     {"files_cut", row.filesCut},
                     {"files", std::move(files)},
                     {"fingerprint", wordsOrNull(row.fingerprint)},
                     {"file_sha256", wordsOrNull(row.fileSha256)},
                     {"not_compared", wordsOrNull(NotComparedWords(row, Language()))},
                     {"same_files_as", wordsOrNull(row.sameFilesAs)},
                     {"same_file_as", wordsOrNull(row.sameFileAs)},
                     {"error", wordsOrNull(row.error)}};
  // A path or name that is no valid UTF-8 gets U+FFFD, not an invalid line.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}
