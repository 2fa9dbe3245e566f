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

Phrase VerdictWords(const FileRead& read) {
  Phrase words;
  words << OutcomeWords(read.outcome);
  switch (read.outcome) {
    case ReadOutcome::kComplete:
      break;
    case ReadOutcome::kIncomplete:
      words << ": " << SectorWords(read.missing).c_str() << kMissingOrShort << kZeroFill;
      break;
    case ReadOutcome::kNotCut:
      words << ": " << SectorWords(read.missing).c_str() << kMissingOrShort;
      break;
    case ReadOutcome::kReadFailed:
      words << ": the host failed to read it";
      break;
  }
  return words;
}
