#include "tool/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tool/stop_requests.h"

// Platform-specific code, kept to this block: creating a file that must not
// exist yet, writing it, pushing it to the disk, and renaming it over an
// existing file, with the host's own calls. A file is written once, whole,
// so a stream's buffer would only add a copy; and the flush to the disk
// needs the host's handle all the same.
#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr std::intptr_t kNoFile = -1;

void CopyText(char* to, std::size_t size, const char* text) {
  std::size_t length = 0;
  for (; text[length] != '\0' && length + 1 < size; ++length) to[length] = text[length];
  to[length] = '\0';
}

#if defined(_WIN32)
// The system's text for the last error, without its closing full stop.
void SayLastError(char* reason, std::size_t size) {
  char text[256] = "";
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, GetLastError(), 0, text, sizeof text, nullptr);
  std::size_t end = length;
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == '.' ||
                     text[end - 1] == ' ')) {
    --end;
  }
  text[end] = '\0';
  CopyText(reason, size, end == 0 ? "system error" : text);
}

HANDLE AsHandle(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }

// Opened with delete sharing, so that a stop request can remove it from
// another thread while it is still open.
std::intptr_t CreateNewFile(const char* name, bool* taken, char* reason, std::size_t size) {
  const HANDLE handle =
      CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return reinterpret_cast<std::intptr_t>(handle);
  const DWORD code = GetLastError();
  *taken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
  SayLastError(reason, size);
  return kNoFile;
}

bool WriteAll(std::intptr_t file, const unsigned char* data, std::size_t size, char* reason,
              std::size_t reasonSize) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(AsHandle(file), data, chunk, &written, nullptr) || written == 0) {
      SayLastError(reason, reasonSize);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

bool SyncFile(std::intptr_t file, char* reason, std::size_t size) {
  if (FlushFileBuffers(AsHandle(file))) return true;
  SayLastError(reason, size);
  return false;
}

bool CloseFile(std::intptr_t file, char* reason, std::size_t size) {
  if (CloseHandle(AsHandle(file))) return true;
  SayLastError(reason, size);
  return false;
}

// std::rename will not replace an existing file on Windows.
bool RenameOver(const char* from, const char* to, char* reason, std::size_t size) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  SayLastError(reason, size);
  return false;
}

void RemoveFile(const char* name) { DeleteFileA(name); }
#else
void SayErrno(char* reason, std::size_t size) { CopyText(reason, size, std::strerror(errno)); }

// Created with the mode an ordinary create gives (0666 less the umask), not
// the private mode of a temporary file: this one becomes the output.
std::intptr_t CreateNewFile(const char* name, bool* taken, char* reason, std::size_t size) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) return fd;
  *taken = errno == EEXIST;
  SayErrno(reason, size);
  return kNoFile;
}

bool WriteAll(std::intptr_t file, const unsigned char* data, std::size_t size, char* reason,
              std::size_t reasonSize) {
  while (size > 0) {
    const ssize_t written = write(static_cast<int>(file), data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that takes nothing and says nothing is a full disk.
      if (written == 0) errno = ENOSPC;
      SayErrno(reason, reasonSize);
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool SyncFile(std::intptr_t file, char* reason, std::size_t size) {
  if (fsync(static_cast<int>(file)) == 0) return true;
  SayErrno(reason, size);
  return false;
}

// Not retried on EINTR: the descriptor is gone whatever close says, and a
// second close could hit another file.
bool CloseFile(std::intptr_t file, char* reason, std::size_t size) {
  if (close(static_cast<int>(file)) == 0) return true;
  SayErrno(reason, size);
  return false;
}

bool RenameOver(const char* from, const char* to, char* reason, std::size_t size) {
  if (std::rename(from, to) == 0) return true;
  SayErrno(reason, size);
  return false;
}

void RemoveFile(const char* name) { (void)unlink(name); }
#endif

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

OutputFile::OutputFile() : finalName(), temporaryName(), file(kNoFile), failure() {}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  char ignored[8];
  // The file is going, so a failure to close it loses nothing.
  if (file != kNoFile) (void)CloseFile(file, ignored, sizeof ignored);
  file = kNoFile;
  if (temporaryName[0] != '\0') {
    // Removed before it is forgotten, so that a stop request in between
    // still finds it.
    RemoveFile(temporaryName);
    ForgetTemporaryFile();
    temporaryName[0] = '\0';
  }
}

bool OutputFile::Create(const char* name) {
  Discard();
  static_assert(sizeof finalName + kTemporarySuffix <= sizeof temporaryName, "names fit");
  static_assert(sizeof temporaryName <= kMaxTemporaryName + 1, "a stop request can find it");
  std::size_t length = 0;
  while (name[length] != '\0') ++length;
  if (length >= sizeof finalName) {
    CopyText(failure, sizeof failure, std::strerror(ENAMETOOLONG));
    return false;
  }
  *Append(finalName, name) = '\0';
  char candidate[sizeof temporaryName];
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    TemporaryName(name, i, candidate);
    bool taken = false;
    {
      const StopRequestsHeld held;
      file = CreateNewFile(candidate, &taken, failure, sizeof failure);
      if (file != kNoFile) {
        (void)RecordTemporaryFile(candidate);  // it fits: see the assertions above
        *Append(temporaryName, candidate) = '\0';
      }
    }
    if (file != kNoFile) return true;
    if (!taken) return false;
  }
  return false;
}

bool OutputFile::Write(const unsigned char* data, std::size_t size) {
  return WriteAll(file, data, size, failure, sizeof failure);
}

bool OutputFile::Commit() {
  if (!SyncFile(file, failure, sizeof failure)) return false;
  const std::intptr_t closing = file;
  file = kNoFile;
  if (!CloseFile(closing, failure, sizeof failure)) return false;
  if (!RenameOver(temporaryName, finalName, failure, sizeof failure)) return false;
  ForgetTemporaryFile();
  temporaryName[0] = '\0';
  return true;
}
