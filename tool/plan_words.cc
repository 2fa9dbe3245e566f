#include "tool/plan_words.h"

namespace {

constexpr char kMissingOrShort[] = " is missing or short";
constexpr char kZeroFill[] = "; zero bytes stand for what could not be read";

}  // namespace

Phrase& Phrase::operator<<(const char* words) {
  while (*words != '\0' && length + 1 < sizeof text) text[length++] = *words++;
  text[length] = '\0';
  return *this;
}

Phrase& Phrase::operator<<(long long number) {
  // Digits from the last; the magnitude as unsigned, so that the most
  // negative number has one too.
  char digits[24];
  std::size_t count = 0;
  unsigned long long magnitude = number < 0 ? 0ull - static_cast<unsigned long long>(number)
                                            : static_cast<unsigned long long>(number);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) digits[count++] = '-';
  char spelled[sizeof digits + 1];
  for (std::size_t i = 0; i < count; ++i) spelled[i] = digits[count - 1 - i];
  spelled[count] = '\0';
  return *this << static_cast<const char*>(spelled);
}

Phrase& Phrase::AppendHexByte(unsigned byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const char spelled[] = {'0', 'x', kDigits[byte >> 4 & 0xF], kDigits[byte & 0xF], '\0'};
  return *this << static_cast<const char*>(spelled);
}

namespace {

// The words of a status byte other than normal; null for deleted data,
// which the caller words with the mark.
const char* StatusName(int status) {
  switch (status) {
    case d88::kStatusIdCrcError:
      return "ID CRC error";
    case d88::kStatusDataCrcError:
      return "data CRC error";
    case d88::kStatusNoIdMark:
      return "no ID address mark";
    case d88::kStatusNoDataMark:
      return "no data address mark";
    default:
      return nullptr;
  }
}

}  // namespace

Phrase MarkWords(int deleted, int status) {
  Phrase words;
  const char* separator = "";
  bool saidDeleted = false;
  if (deleted == d88::kDeletedData) {
    words << "deleted data";
    saidDeleted = true;
    separator = ", ";
  } else if (deleted != d88::kDeletedNone) {
    words << "deleted mark ";
    words.AppendHexByte(static_cast<unsigned>(deleted));
    separator = ", ";
  }
  if (status == d88::kStatusNormal) return words;
  if (status == d88::kStatusDeletedData) {
    if (!saidDeleted) words << separator << "deleted data";
  } else if (const char* name = StatusName(status)) {
    words << separator << name;
  } else {
    words << separator << "status ";
    words.AppendHexByte(static_cast<unsigned>(status));
  }
  return words;
}

Phrase MarkedSectorWords(const MarkedSector& sector) {
  Phrase words;
  words << SectorWords(sector.at).c_str()
        << " is marked on the disk: " << MarkWords(sector.deleted, sector.status).c_str();
  return words;
}

Phrase SectorWords(const SectorAddress& at) {
  Phrase words;
  words << "track " << at.track << ", sector C " << at.c << ", H " << at.h << ", R " << at.r;
  return words;
}

const char* OutcomeWords(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::kComplete:
      return "cut";
    case ReadOutcome::kIncomplete:
      return "incomplete";
    case ReadOutcome::kNotCut:
    case ReadOutcome::kReadFailed:
      break;
  }
  return "not cut";
}

Phrase VerdictWords(const FileRead& read) { return VerdictWords(read, kMissingOrShort); }

Phrase VerdictWords(const FileRead& read, const char* why) {
  Phrase words;
  words << OutcomeWords(read.outcome);
  switch (read.outcome) {
    case ReadOutcome::kComplete:
      break;
    case ReadOutcome::kIncomplete:
      words << ": " << SectorWords(read.missing).c_str() << why << kZeroFill;
      break;
    case ReadOutcome::kNotCut:
      words << ": " << SectorWords(read.missing).c_str() << why;
      break;
    case ReadOutcome::kReadFailed:
      words << ": the host failed to read it";
      break;
  }
  return words;
}
