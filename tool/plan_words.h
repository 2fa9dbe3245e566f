// The words that d88cut and d88info both say of the plan: where a sector
// lies and what becomes of a file. Both programs take them from here, so
// that d88info's foretelling reads as d88cut's telling.
#ifndef D88CUT_TOOL_PLAN_WORDS_H_
#define D88CUT_TOOL_PLAN_WORDS_H_

#include <cstddef>

#include "image/d88_image.h"
#include "tool/extraction_plan.h"

// A short piece of text built in place, without the heap; what does not fit
// its capacity is cut off.
class Phrase {
 public:
  Phrase() : length(0), text() {}
  Phrase& operator<<(const char* words);
  Phrase& operator<<(long long number);
  Phrase& operator<<(int number) { return *this << static_cast<long long>(number); }
  // "0x0A": a byte as two upper-case hex digits.
  Phrase& AppendHexByte(unsigned byte);
  const char* c_str() const { return text; }
  std::size_t size() const { return length; }

 private:
  std::size_t length;
  char text[240];
};

// "track 17, sector C 4, H 1, R 4".
Phrase SectorWords(const SectorAddress& at);

// The words for a sector header's deleted mark and status, the mark's
// first, joined by ", "; empty when neither says anything:
//   deleted mark 0x10: "deleted data", other than 0x00: "deleted mark 0xNN";
//   status 0x10: "deleted data" (once, when the mark says it too),
//   0xA0 "ID CRC error", 0xB0 "data CRC error", 0xE0 "no ID address mark",
//   0xF0 "no data address mark", other than 0x00: "status 0xNN".
Phrase MarkWords(int deleted, int status);

// A marked sector as both programs name it:
// "track 17, sector C 4, H 1, R 3 is marked on the disk: data CRC error".
Phrase MarkedSectorWords(const MarkedSector& sector);

// "cut", "incomplete" or "not cut".
const char* OutcomeWords(ReadOutcome outcome);

// What becomes of a file, as both programs say it after the file's name:
//   cut
//   not cut: track 17, sector C 4, H 1, R 4 is missing or short
//   incomplete: track 116, sector C 29, H 0, R 1 is missing or short; zero
//     bytes stand for what could not be read
Phrase VerdictWords(const FileRead& read);

// The same, with why in place of " is missing or short": d88info, which
// looks at what stands in the sector's place, says which it is.
Phrase VerdictWords(const FileRead& read, const char* why);

#endif  // D88CUT_TOOL_PLAN_WORDS_H_
