#include <windows.h>

#include <algorithm>

#include "host/output_file.h"

namespace {

HANDLE AsHandle(HostFile file) { return reinterpret_cast<HANDLE>(file); }

Status LastError(Failed failed) { return {failed, static_cast<int>(GetLastError()), true}; }

}  // namespace

CreatedFile CreateNewFile(const char* name) {
  // Opened with delete sharing, so that a stop request can remove it from
  // another thread while it is still open. Handles are not inherited by
  // default.
  const HANDLE handle =
      CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    return {reinterpret_cast<HostFile>(handle), Status(), false};
  }
  const Status status = LastError(Failed::kCreate);
  const bool taken = status.reason == ERROR_FILE_EXISTS || status.reason == ERROR_ALREADY_EXISTS;
  return {kNoHostFile, status, taken};
}

Status WriteAll(HostFile file, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(AsHandle(file), data, chunk, &written, nullptr)) {
      return LastError(Failed::kWrite);
    }
    if (written == 0) return {Failed::kWrite, ERROR_DISK_FULL, true};
    data += written;
    size -= written;
  }
  return Status();
}

Status FlushToDisk(HostFile file) {
  if (FlushFileBuffers(AsHandle(file))) return Status();
  return LastError(Failed::kFlush);
}

Status CloseHostFile(HostFile file) {
  if (CloseHandle(AsHandle(file))) return Status();
  return LastError(Failed::kClose);
}

// The C library's rename will not replace an existing file on Windows.
Status RenameOver(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return Status();
  return LastError(Failed::kRename);
}

void RemoveFile(const char* name) { (void)DeleteFileA(name); }
