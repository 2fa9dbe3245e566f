#include "host/stop_requests.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// Written only while stop requests are held back; read by the handler,
// which may run at any moment in between (on Windows, on a thread of its
// own). A name that does not fit the short buffer goes to one on the heap,
// grown only while requests are held back and kept for the process, so
// that a handler never reads a name that is being given back.
char shortName[64];
char* longName = nullptr;
std::size_t longCapacity = 0;
const char* volatile recordedName = nullptr;
volatile std::sig_atomic_t temporaryRecorded = 0;

}  // namespace

bool RecordTemporaryFile(const char* name) {
  const std::size_t size = std::strlen(name) + 1;
  char* to = shortName;
  if (size > sizeof shortName) {
    if (size > longCapacity) {
      char* grown = static_cast<char*>(std::realloc(longName, size));
      if (grown == nullptr) return false;
      longName = grown;
      longCapacity = size;
    }
    to = longName;
  }
  std::memcpy(to, name, size);
  recordedName = to;
  temporaryRecorded = 1;
  return true;
}

void ForgetTemporaryFile() { temporaryRecorded = 0; }

const char* RecordedTemporaryFile() { return temporaryRecorded != 0 ? recordedName : nullptr; }
