#include "tool/whole_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/stop_requests.h"

namespace {

constexpr int kTemporaryNameTries = 100;  // a name taken by another file moves on to the next

char* Append(char* at, const char* text) {
  while (*text != '\0') *at++ = *text++;
  return at;
}

// PATH.PROGRAM-N.tmp, for N from 0 to 99.
void TemporaryName(const char* path, const char* program, int n, char* to) {
  char* at = Append(Append(Append(to, path), "."), program);
  *at++ = '-';
  if (n >= 10) *at++ = static_cast<char>('0' + n / 10);
  *at++ = static_cast<char>('0' + n % 10);
  *Append(at, ".tmp") = '\0';
}

}  // namespace

WholeFile::WholeFile()
    : names(nullptr), temporaryName(nullptr), temporaryExists(false), file(kNoHostFile) {}

WholeFile::~WholeFile() { Discard(); }

void WholeFile::Discard() {
  // The file is going, so a failure to close it loses nothing.
  if (file != kNoHostFile) (void)CloseHostFile(file);
  file = kNoHostFile;
  if (temporaryExists) {
    // Removed before it is forgotten, so that a stop request in between
    // still finds it.
    RemoveFile(temporaryName);
    ForgetTemporaryFile();
    temporaryExists = false;
  }
  std::free(names);
  names = nullptr;
  temporaryName = nullptr;
}

Status WholeFile::Create(const char* path, const char* program) {
  Discard();
  const std::size_t pathSize = std::strlen(path) + 1;
  // PATH, a dot, PROGRAM, "-99.tmp" and the terminator.
  const std::size_t temporarySize = pathSize + std::strlen(program) + sizeof "-99.tmp";
  names = static_cast<char*>(std::malloc(pathSize + temporarySize));
  if (names == nullptr) return ErrnoFailure(Failed::kCreate, ENOMEM);
  std::memcpy(names, path, pathSize);
  temporaryName = names + pathSize;
  Status failure;
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    TemporaryName(path, program, i, temporaryName);
    CreatedFile created{};
    {
      const StopRequestsHeld held;
      // Recorded first, so that the file never exists unrecorded.
      if (!RecordTemporaryFile(temporaryName)) return ErrnoFailure(Failed::kCreate, ENOMEM);
      created = CreateNewFile(temporaryName);
      temporaryExists = created.file != kNoHostFile;
      if (!temporaryExists) ForgetTemporaryFile();
    }
    file = created.file;
    if (file != kNoHostFile) return Status();
    failure = created.status;
    if (!created.nameTaken) break;
  }
  return failure;
}

Status WholeFile::Write(const unsigned char* data, std::size_t size) {
  return WriteAll(file, data, size);
}

Status WholeFile::WriteAt(std::int64_t offset, const unsigned char* data, std::size_t size) {
  return WriteAllAt(file, offset, data, size);
}

Status WholeFile::Commit() {
  const Status flushed = FlushToDisk(file);
  if (!flushed.ok()) return flushed;
  const HostFile closing = file;
  file = kNoHostFile;
  const Status closed = CloseHostFile(closing);
  if (!closed.ok()) return closed;
  const Status renamed = RenameOver(temporaryName, names);
  if (!renamed.ok()) return renamed;
  ForgetTemporaryFile();
  temporaryExists = false;
  return Status();
}
