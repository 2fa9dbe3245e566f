// The words that d88cut and d88info both say of the plan: where a sector
// lies, what the disk marks it with and what becomes of a file. Both
// programs take them from here, so that d88info's foretelling reads as
// d88cut's telling.
//
// Each phrase is written once, in English, as a template whose "{name}"s
// stand for its values. English is the language the phrases are written
// in; another language is a catalog that gives its own template for each
// (see Language). d88cut always speaks English.
#ifndef D88CUT_TOOL_PLAN_WORDS_H_
#define D88CUT_TOOL_PLAN_WORDS_H_

#include <cstddef>
#include <initializer_list>

#include "image/d88_image.h"
#include "tool/extraction_plan.h"

// Marks a phrase that a table holds and that is said elsewhere: the
// catalogs of other languages are gathered from the phrases said and the
// phrases marked.
#define N_(english) english

class Catalog;  // a compiled catalog of another language (tool/catalog.h)

// The language words are said in: English, as the phrases are written,
// unless a catalog gives another language's.
struct Language {
  const Catalog* catalog = nullptr;
};

// The phrase `english` in language: its own template, or english itself
// when the language is English or its catalog lacks the phrase.
const char* Translated(const Language& language, const char* english);

// The same for a phrase that names a count: singular or plural in
// English, or the form the catalog gives for count.
const char* TranslatedCount(const Language& language, const char* singular, const char* plural,
                            long long count);

// A value that a template names as "{name}": words, or a whole number.
struct PhraseField {
  PhraseField(const char* fieldName, const char* fieldText)
      : name(fieldName), text(fieldText), number(0) {}
  PhraseField(const char* fieldName, long long fieldNumber)
      : name(fieldName), text(nullptr), number(fieldNumber) {}
  PhraseField(const char* fieldName, int fieldNumber)
      : PhraseField(fieldName, static_cast<long long>(fieldNumber)) {}

  const char* name;
  const char* text;  // null for a number
  long long number;
};

// Takes a template's text a piece at a time.
using PhraseSink = void (*)(void* to, const char* text, std::size_t size);

// Hands sink the words of template: each "{name}" becomes the value of the
// field of that name, in decimal for a number; a brace that names no
// field stays as it is, so that a template that names a wrong field shows.
void FillPhrase(const char* text, const PhraseField* fields, std::size_t count, PhraseSink sink,
                void* to);

// A short piece of text built in place, without the heap; what does not fit
// its capacity is cut off.
class Phrase {
 public:
  // Only the first character is set: the rest is written before it is read.
  Phrase() : length(0) { text[0] = '\0'; }

  // The phrase english in language, its fields filled.
  static Phrase Say(const Language& language, const char* english,
                    std::initializer_list<PhraseField> fields = {});

  const char* c_str() const { return text; }
  std::size_t size() const { return length; }
  bool empty() const { return length == 0; }

 private:
  static void Take(void* to, const char* words, std::size_t size);

  std::size_t length;
  char text[240];
};

// "0x0A": a byte as "0x" and two upper-case hex digits, into to[0, 5).
void HexByteWords(unsigned byte, char (&to)[5]);

// "track 17, sector C 4, H 1, R 4".
Phrase SectorWords(const SectorAddress& at, const Language& language = {});

// The words for a sector header's deleted mark and status, the mark's
// first, joined by ", "; empty when neither says anything:
//   deleted mark 0x10: "deleted data", other than 0x00: "deleted mark 0xNN";
//   status 0x10: "deleted data" (once, when the mark says it too),
//   0xA0 "ID CRC error", 0xB0 "data CRC error", 0xE0 "no ID address mark",
//   0xF0 "no data address mark", other than 0x00: "status 0xNN".
Phrase MarkWords(int deleted, int status, const Language& language = {});

// The controller's statuses that have words of their own, as MarkWords
// says them; null for any other status (0x10 included: deleted data is
// said with the mark).
const char* StatusWords(int status);

// A marked sector as both programs name it:
// "track 17, sector C 4, H 1, R 3 is marked on the disk: data CRC error".
Phrase MarkedSectorWords(const MarkedSector& sector, const Language& language = {});

// "cut", "incomplete" or "not cut": an outcome's name, in English always,
// as the JSON gives it; Translated turns it into words.
const char* OutcomeWords(ReadOutcome outcome);

// What d88cut says of a sector that a file could not use: "is missing or
// short".
const char* MissingOrShortWords();

// What becomes of a file, as a template whose "{shortfall}" stands for
// what keeps it from being cut whole (see VerdictWords): "cut", "not cut:
// {shortfall}", ...
const char* VerdictTemplate(ReadOutcome outcome);

// What becomes of a file, as both programs say it after the file's name,
// with predicate saying what is wrong with its first unusable sector:
//   cut
//   not cut: track 17, sector C 4, H 1, R 4 is missing or short
//   incomplete: track 116, sector C 29, H 0, R 1 is missing or short; zero
//     bytes stand for what could not be read
// d88cut's predicate is MissingOrShortWords(); d88info, which looks at what
// stands in the sector's place, says which it is.
Phrase VerdictWords(const FileRead& read, const char* predicate = MissingOrShortWords(),
                    const Language& language = {});

#endif  // D88CUT_TOOL_PLAN_WORDS_H_
