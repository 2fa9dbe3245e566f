#include "host/locale.h"


namespace {

// The language part of a locale's name: "ja_JP" of "ja_JP.UTF-8@latin";
// empty for C and POSIX, which ask for the program's own words.
std::string LanguageOf(const std::string& locale) {
  const std::size_t end = locale.find_first_of(".@");
  const std::string language = locale.substr(0, end);
  if (language.empty() || language == "C" || language == "POSIX") return "";
  return language;
}

// Whether a locale's name says its character set, and that set is not UTF-8.
bool NamesAnotherCharacterSet(const std::string& locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string::npos) return false;
  std::string set;
  for (std::size_t i = dot + 1; i < locale.size() && locale[i] != '@'; ++i) {
    const char c = locale[i];
    if (c == '-' || c == '_') continue;
    set += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return set != "utf8";
}

}  // namespace

std::vector<std::string> LanguagesOf(const LocaleVariables& environment) {
  // As gettext reads them: LC_ALL before LC_MESSAGES before LANG for the
  // messages; LC_ALL before LC_CTYPE before LANG for the character set.
  const std::string messages = !environment.all.empty()        ? environment.all
                               : !environment.messages.empty() ? environment.messages
                                                               : environment.lang;
  const std::string characters = !environment.all.empty()     ? environment.all
                                 : !environment.ctype.empty() ? environment.ctype
                                                              : environment.lang;
  if (NamesAnotherCharacterSet(characters) || NamesAnotherCharacterSet(messages)) return {};
  std::vector<std::string> languages;
  // LANGUAGE lists several, most wanted first, separated by colons.
  for (std::size_t from = 0; from <= environment.language.size();) {
    const std::size_t colon = environment.language.find(':', from);
    const std::size_t end = colon == std::string::npos ? environment.language.size() : colon;
    const std::string language = LanguageOf(environment.language.substr(from, end - from));
    if (!language.empty()) languages.push_back(language);
    from = end + 1;
  }
  const std::string language = LanguageOf(messages);
  if (!language.empty()) languages.push_back(language);
  return languages;
}
