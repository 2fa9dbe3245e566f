// The languages a person asks a program's words in, as the host says them:
// the environment's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) on POSIX
// hosts, and on Windows where it is set there, else Windows' own display
// language; none in a page, whose language the page chooses itself.
#ifndef D88CUT_HOST_LOCALE_H_
#define D88CUT_HOST_LOCALE_H_

#include <string>
#include <vector>

// The languages asked for, most wanted first, as codes ("ja", "ja_JP",
// "en_US"); empty when the host asks for none, or for the C locale.
std::vector<std::string> PreferredLanguages();

// The locale's variables as the environment sets them; empty when not set.
struct LocaleVariables {
  std::string language;  // LANGUAGE: several, most wanted first, separated by colons
  std::string all;       // LC_ALL
  std::string messages;  // LC_MESSAGES
  std::string ctype;     // LC_CTYPE
  std::string lang;      // LANG
};

// The languages those variables ask for, as gettext reads them: LANGUAGE's
// first, then the messages' locale (LC_ALL, else LC_MESSAGES, else LANG).
// A language is asked for only where its words can be shown: a locale
// whose character set is named and is not UTF-8 (ja_JP.eucJP, say) asks for
// none, since the tools write their words in UTF-8.
std::vector<std::string> LanguagesOf(const LocaleVariables& variables);

#endif  // D88CUT_HOST_LOCALE_H_
