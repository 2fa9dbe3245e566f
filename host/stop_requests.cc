#include "host/stop_requests.h"

#include <csignal>
#include <cstring>

namespace {

// Written only while stop requests are held back; read by the handler,
// which may run at any moment in between.
char temporaryName[kMaxTemporaryName + 1];
volatile std::sig_atomic_t temporaryRecorded = 0;

}  // namespace

bool RecordTemporaryFile(const char* name) {
  std::size_t length = 0;
  while (name[length] != '\0' && length <= kMaxTemporaryName) ++length;
  if (length > kMaxTemporaryName) return false;
  std::memcpy(temporaryName, name, length + 1);
  temporaryRecorded = 1;
  return true;
}

void ForgetTemporaryFile() { temporaryRecorded = 0; }

const char* RecordedTemporaryFile() { return temporaryRecorded != 0 ? temporaryName : nullptr; }
