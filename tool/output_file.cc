#include "tool/output_file.h"

#include <cerrno>

#include "host/stop_requests.h"

namespace {

constexpr int kTemporaryNameTries = 100;  // a name taken by another file moves on to the next
constexpr std::size_t kTemporarySuffix = sizeof ".d88cut-99.tmp" - 1;

char* Append(char* at, const char* text) {
  while (*text != '\0') *at++ = *text++;
  return at;
}

// NAME.d88cut-N.tmp, for N from 0 to 99.
void TemporaryName(const char* name, int n, char* to) {
  char* at = Append(Append(to, name), ".d88cut-");
  if (n >= 10) *at++ = static_cast<char>('0' + n / 10);
  *at++ = static_cast<char>('0' + n % 10);
  *Append(at, ".tmp") = '\0';
}

}  // namespace

OutputFile::OutputFile() : finalName(), temporaryName(), file(kNoHostFile) {}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  // The file is going, so a failure to close it loses nothing.
  if (file != kNoHostFile) (void)CloseHostFile(file);
  file = kNoHostFile;
  if (temporaryName[0] != '\0') {
    // Removed before it is forgotten, so that a stop request in between
    // still finds it.
    RemoveFile(temporaryName);
    ForgetTemporaryFile();
    temporaryName[0] = '\0';
  }
}

Status OutputFile::Create(const char* name) {
  Discard();
  static_assert(sizeof finalName + kTemporarySuffix <= sizeof temporaryName, "names fit");
  static_assert(sizeof temporaryName <= kMaxTemporaryName + 1, "a stop request can find it");
  std::size_t length = 0;
  while (name[length] != '\0') ++length;
  if (length >= sizeof finalName) return ErrnoFailure(Failed::kCreate, ENAMETOOLONG);
  *Append(finalName, name) = '\0';
  char candidate[sizeof temporaryName];
  Status failure;
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    TemporaryName(name, i, candidate);
    CreatedFile created{};
    {
      const StopRequestsHeld held;
      created = CreateNewFile(candidate);
      if (created.file != kNoHostFile) {
        (void)RecordTemporaryFile(candidate);  // it fits: see the assertions above
        *Append(temporaryName, candidate) = '\0';
      }
    }
    file = created.file;
    if (file != kNoHostFile) return Status();
    failure = created.status;
    if (!created.nameTaken) break;
  }
  return failure;
}

Status OutputFile::Write(const unsigned char* data, std::size_t size) {
  return WriteAll(file, data, size);
}

Status OutputFile::Commit() {
  const Status flushed = FlushToDisk(file);
  if (!flushed.ok()) return flushed;
  const HostFile closing = file;
  file = kNoHostFile;
  const Status closed = CloseHostFile(closing);
  if (!closed.ok()) return closed;
  const Status renamed = RenameOver(temporaryName, finalName);
  if (!renamed.ok()) return renamed;
  ForgetTemporaryFile();
  temporaryName[0] = '\0';
  return Status();
}
