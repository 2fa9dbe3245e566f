#include "host/report_stream.h"

#include <cstring>

#include "host/console.h"

namespace {

constexpr std::size_t kReportBufferSize = std::size_t{64} << 10;

char held[kReportBufferSize];
std::size_t heldSize = 0;
Status outputFailure;  // the first failure of standard output, kept

// Returns the failure of standard output, now or before, if any.
Status WriteOutHeld() {
  if (outputFailure.ok() && heldSize > 0) outputFailure = WriteStandardOutput(held, heldSize);
  heldSize = 0;
  return outputFailure;
}

}  // namespace

Status WriteReport(const char* bytes, std::size_t size) {
  if (!outputFailure.ok()) return outputFailure;
  if (size > kReportBufferSize - heldSize) {
    if (!WriteOutHeld().ok()) return outputFailure;
    // A piece as large as the buffer gains nothing from a copy.
    if (size >= kReportBufferSize) return outputFailure = WriteStandardOutput(bytes, size);
  }
  if (size > 0) std::memcpy(held + heldSize, bytes, size);
  heldSize += size;
  return Status();
}

void SayOnStandardError(const char* bytes, std::size_t size) {
  (void)WriteOutHeld();
  WriteStandardError(bytes, size);
}

Status FinishReport() {
  if (WriteOutHeld().ok()) outputFailure = CloseStandardOutput();
  return outputFailure;
}
