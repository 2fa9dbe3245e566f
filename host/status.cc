/*
 * Picks the words for a Status's reason and keeps them in ReasonText's own array.
 */
#include "host/status.h"

#include <cstring>

namespace {

// Cuts text that is too long, leaving room for the terminator: 256 bytes hold at most 255
// characters. Size must be at least 1.
void Copy(char* to, std::size_t size, const char* text) {
  std::size_t length = 0;
  for (; text[length] != '\0' && length + 1 < size; ++length) to[length] = text[length];
  to[length] = '\0';
}

}  // namespace

ReasonText::ReasonText(const Status& status) : text() {
  if (status.reason == 0) {
    Copy(text, sizeof text, "no reason given");
  } else if (!status.native) {
    Copy(text, sizeof text, std::strerror(status.reason));
  } else if (!NativeReasonText(status.reason, text, sizeof text)) {
    Copy(text, sizeof text, "system error");
  }
}
