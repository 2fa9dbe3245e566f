#include "tool/output_file.h"

#include <cerrno>
#include <cstring>

// Platform-specific code, kept to this block: creating a file that must not
// exist yet, pushing it to the disk, and renaming over an existing file.
// Standard C++ offers none of these three.
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
std::FILE* CreateNewFile(const std::string& name) {
  const int fd =
      _open(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* stream = _fdopen(fd, "wb");
  if (stream == nullptr) _close(fd);
  return stream;
}

bool SyncFile(std::FILE* stream) { return _commit(_fileno(stream)) == 0; }

// std::rename will not replace an existing file on Windows.
bool RenameOver(const std::string& from, const std::string& to, std::string* reason) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  char text[256] = "";
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, GetLastError(), 0, text, sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  *reason = message.empty() ? "cannot rename" : message;
  return false;
}
#else
// Created with the mode an ordinary create gives (0666 less the umask), not
// the private mode of a temporary file: this one becomes the output.
std::FILE* CreateNewFile(const std::string& name) {
  const int fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
  if (fd < 0) return nullptr;
  std::FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) close(fd);
  return stream;
}

bool SyncFile(std::FILE* stream) { return fsync(fileno(stream)) == 0; }

bool RenameOver(const std::string& from, const std::string& to, std::string* reason) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  *reason = std::strerror(errno);
  return false;
}
#endif

constexpr int kTemporaryNameTries = 100;  // a name taken by another file moves on to the next

}  // namespace

OutputFile::~OutputFile() {
  if (stream != nullptr) std::fclose(stream);
  if (!temporaryName.empty()) std::remove(temporaryName.c_str());
}

bool OutputFile::Fail() {
  failure = std::strerror(errno);
  return false;
}

bool OutputFile::Create(const char* name) {
  finalName = name;
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    const std::string candidate = finalName + ".d88cut-" + std::to_string(i) + ".tmp";
    errno = 0;
    stream = CreateNewFile(candidate);
    if (stream != nullptr) {
      temporaryName = candidate;
      return true;
    }
    if (errno != EEXIST) break;
  }
  return Fail();
}

bool OutputFile::Write(const unsigned char* data, std::size_t size) {
  if (std::fwrite(data, 1, size, stream) != size) return Fail();
  return true;
}

bool OutputFile::Commit() {
  if (std::fflush(stream) != 0 || !SyncFile(stream)) return Fail();
  std::FILE* closing = stream;
  stream = nullptr;
  if (std::fclose(closing) != 0) return Fail();
  if (!RenameOver(temporaryName, finalName, &failure)) return false;
  temporaryName.clear();
  return true;
}
