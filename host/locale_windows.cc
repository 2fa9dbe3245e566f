#include <windows.h>

#include <cstdlib>

#include "host/locale.h"

namespace {

std::string Variable(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  std::string text;
  // The locale's names are ASCII; anything else names no locale.
  for (; value != nullptr && *value != L'\0'; ++value) {
    if (*value > 0x7F) return "";
    text += static_cast<char>(*value);
  }
  return text;
}

}  // namespace

std::vector<std::string> PreferredLanguages() {
  const LocaleVariables variables = {Variable(L"LANGUAGE"), Variable(L"LC_ALL"),
                                     Variable(L"LC_MESSAGES"), Variable(L"LC_CTYPE"),
                                     Variable(L"LANG")};
  if (!variables.language.empty() || !variables.all.empty() || !variables.messages.empty() ||
      !variables.lang.empty()) {
    return LanguagesOf(variables);
  }
  // A console takes UTF-8 from these programs whatever its code page (see
  // host/entry.h), so Windows' own language is one the words can be shown in.
  switch (PRIMARYLANGID(GetUserDefaultUILanguage())) {
    case LANG_JAPANESE:
      return {"ja"};
    case LANG_ENGLISH:
      return {"en"};
    default:
      return {};
  }
}
