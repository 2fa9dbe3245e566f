// A page chooses its language itself and asks the module for its words in
// it; the environment of a page names none.
#include "host/locale.h"

std::vector<std::string> PreferredLanguages() { return {}; }
