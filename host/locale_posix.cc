/*
 * Collects the locale variables from the environment and leaves their reading to LanguagesOf.
 */
#include <cstdlib>

#include "host/locale.h"

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::vector<std::string> PreferredLanguages() {
  // The order must follow the fields of LocaleVariables; a swap would still compile.
  return LanguagesOf({Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"),
                      Variable("LC_CTYPE"), Variable("LANG")});
}
