// The languages d88info speaks besides English: each one's catalog, as
// gettext's msgfmt compiled its translator's po/LANGUAGE.po, carried inside
// the program so that it speaks them wherever it is copied.
#ifndef D88CUT_D88INFO_LANGUAGES_H_
#define D88CUT_D88INFO_LANGUAGES_H_

#include <string>
#include <vector>

#include "tool/plan_words.h"

// The language of code ("ja"), or of the first of codes ("ja", "en") that
// d88info speaks: English, or one whose catalog it carries. A code names a
// language ("ja") or a language of a country ("ja_JP", which takes "ja"
// when there is no catalog of its own).
Language LanguageFor(const std::vector<std::string>& codes);

// The codes of the languages whose catalogs d88info carries.
std::vector<std::string> CarriedLanguages();

#endif  // D88CUT_D88INFO_LANGUAGES_H_
