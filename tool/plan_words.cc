/*
 * Words the state of marked sectors and the fate of a planned file, in English or through a
 * catalogue. The English text is both catalogue key and fallback: Phrase::Say looks it up, and
 * FillPhrase puts field values where the template has {name}. The pieces go to a sink, here
 * Phrase::Take, which copies them into the fixed buffer of a Phrase. Longer phrases take finished
 * shorter ones as fields, as a verdict does with SectorWords.
 */
#include "tool/plan_words.h"

#include <charconv>
#include <cstring>

#include "tool/catalog.h"

const char* Translated(const Language& language, const char* english) {
  if (language.catalog == nullptr) return english;
  const char* translated = language.catalog->Find(english);
  return translated != nullptr ? translated : english;
}

// The lookup goes by the singular alone and leaves the choice of form to the catalogue; plural
// serves only the fallback, where 1 takes the singular and 0 or 2 the plural.
const char* TranslatedCount(const Language& language, const char* singular, const char* plural,
                            long long count) {
  if (language.catalog != nullptr) {
    const char* translated = language.catalog->FindCount(singular, count);
    if (translated != nullptr) return translated;
  }
  return count == 1 ? singular : plural;
}

namespace {

bool IsNameCharacter(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }

// The field that the name at text[0, size) names, or null.
const PhraseField* FieldNamed(const char* name, std::size_t size, const PhraseField* fields,
                              std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // The terminator check rejects a longer field name that starts alike, so {c} cannot match a
    // field called count. A shorter one already differs within strncmp, so name[size] is not read
    // past its end.
    if (std::strncmp(fields[i].name, name, size) == 0 && fields[i].name[size] == '\0') {
      return &fields[i];
    }
  }
  return nullptr;
}

}  // namespace

void FillPhrase(const char* text, const PhraseField* fields, std::size_t count, PhraseSink sink,
                void* to) {
  const char* plain = text;  // the start of the words not yet handed on
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at != '{') continue;
    const char* name = at + 1;
    const char* end = name;
    while (IsNameCharacter(*end)) ++end;
    // A brace that opens no known field stays as literal text: with r = 5, "{{r}" skips the first
    // brace, fills the second and gives "{5".
    if (*end != '}' || end == name) continue;
    const PhraseField* field =
        FieldNamed(name, static_cast<std::size_t>(end - name), fields, count);
    if (field == nullptr) continue;
    sink(to, plain, static_cast<std::size_t>(at - plain));
    if (field->text != nullptr) {
      sink(to, field->text, std::strlen(field->text));
    } else {
      char digits[24];
      const std::to_chars_result spelled =
          std::to_chars(digits, digits + sizeof digits, field->number);
      sink(to, digits, static_cast<std::size_t>(spelled.ptr - digits));
    }
    // The loop's ++at then steps past the closing brace. Inserted values are not scanned, so
    // braces inside one come out as they are.
    at = end;
    plain = end + 1;
  }
  sink(to, plain, std::strlen(plain));
}

void Phrase::Take(void* to, const char* words, std::size_t size) {
  Phrase& phrase = *static_cast<Phrase*>(to);
  // One byte is held back for the terminator, so length stays at most sizeof text - 1 and the
  // subtraction cannot wrap. Words that do not fit are cut off.
  const std::size_t room = sizeof phrase.text - 1 - phrase.length;
  const std::size_t taken = size < room ? size : room;
  std::memcpy(phrase.text + phrase.length, words, taken);
  phrase.length += taken;
  phrase.text[phrase.length] = '\0';
}

Phrase Phrase::Say(const Language& language, const char* english,
                   std::initializer_list<PhraseField> fields) {
  Phrase phrase;
  FillPhrase(Translated(language, english), fields.begin(), fields.size(), Take, &phrase);
  return phrase;
}

void HexByteWords(unsigned byte, char (&to)[5]) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  to[0] = '0';
  to[1] = 'x';
  // The masks keep both indices within kDigits and drop bits above the low eight: 0xA3 gives 'A',
  // then '3'.
  to[2] = kDigits[byte >> 4 & 0xF];
  to[3] = kDigits[byte & 0xF];
  to[4] = '\0';
}

Phrase SectorWords(const SectorAddress& at, const Language& language) {
  return Phrase::Say(language, "track {track}, sector C {c}, H {h}, R {r}",
                     {{"track", at.track}, {"c", at.c}, {"h", at.h}, {"r", at.r}});
}

const char* StatusWords(int status) {
  switch (status) {
    case d88::kStatusIdCrcError:
      return N_("ID CRC error");
    case d88::kStatusDataCrcError:
      return N_("data CRC error");
    case d88::kStatusNoIdMark:
      return N_("no ID address mark");
    case d88::kStatusNoDataMark:
      return N_("no data address mark");
    default:
      return nullptr;
  }
}

namespace {

// The words of a deleted mark other than none, or empty.
Phrase DeletedMarkWords(int deleted, const Language& language) {
  if (deleted == d88::kDeletedNone) return Phrase();
  if (deleted == d88::kDeletedData) return Phrase::Say(language, "deleted data");
  char hex[5];
  HexByteWords(static_cast<unsigned>(deleted), hex);
  return Phrase::Say(language, "deleted mark {byte}", {{"byte", hex}});
}

// The words of a status other than normal, or empty; deleted data only
// when the mark has not said it.
Phrase StatusByteWords(int deleted, int status, const Language& language) {
  if (status == d88::kStatusNormal) return Phrase();
  if (status == d88::kStatusDeletedData) {
    return deleted == d88::kDeletedData ? Phrase() : Phrase::Say(language, "deleted data");
  }
  if (const char* words = StatusWords(status)) return Phrase::Say(language, words);
  char hex[5];
  HexByteWords(static_cast<unsigned>(status), hex);
  return Phrase::Say(language, "status {byte}", {{"byte", hex}});
}

}  // namespace

// Either part may be empty, and when both are, so is the result. The comma belongs to a template,
// so a translation can reorder or rejoin the two.
Phrase MarkWords(int deleted, int status, const Language& language) {
  const Phrase mark = DeletedMarkWords(deleted, language);
  const Phrase said = StatusByteWords(deleted, status, language);
  if (mark.empty()) return said;
  if (said.empty()) return mark;
  return Phrase::Say(language, "{first}, {then}", {{"first", mark.c_str()}, {"then", said.c_str()}});
}

Phrase MarkedSectorWords(const MarkedSector& sector, const Language& language) {
  // The temporaries behind c_str() live until this statement ends, and Say has copied their bytes
  // into its own Phrase by then.
  return Phrase::Say(language, "{sector} is marked on the disk: {marks}",
                     {{"sector", SectorWords(sector.at, language).c_str()},
                      {"marks", MarkWords(sector.deleted, sector.status, language).c_str()}});
}

const char* OutcomeWords(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::kComplete:
      return N_("cut");
    case ReadOutcome::kIncomplete:
      return N_("incomplete");
    case ReadOutcome::kNotCut:
    case ReadOutcome::kReadFailed:
      break;
  }
  return N_("not cut");
}

const char* MissingOrShortWords() { return "is missing or short"; }

const char* VerdictTemplate(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::kComplete:
      break;
    case ReadOutcome::kIncomplete:
      return N_("incomplete: {shortfall}; zero bytes stand for what could not be read");
    case ReadOutcome::kNotCut:
      return N_("not cut: {shortfall}");
    case ReadOutcome::kReadFailed:
      return N_("not cut: the host failed to read it");
  }
  return N_("cut");
}

Phrase VerdictWords(const FileRead& read, const char* predicate, const Language& language) {
  // Built for every outcome, but used only where the template names {shortfall}. The predicate
  // goes in as given, with no lookup here. When the first sector of MUS00 is missing on 2DD, the
  // verdict reads "not cut: track 115, sector C 28, H 1, R 1" and then the predicate.
  const Phrase shortfall =
      Phrase::Say(language, "{sector} {why}",
                  {{"sector", SectorWords(read.missing, language).c_str()}, {"why", predicate}});
  return Phrase::Say(language, VerdictTemplate(read.outcome), {{"shortfall", shortfall.c_str()}});
}
