#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "host/output_file.h"
#include "host/utf16_windows.h"

namespace {

HANDLE AsHandle(HostFile file) { return reinterpret_cast<HANDLE>(file); }

Status LastError(Failed failed) { return {failed, static_cast<int>(GetLastError()), true}; }

// The most one WriteFile call is given.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;

}  // namespace

CreatedFile CreateNewFile(const char* path) {
  std::wstring wide;
  if (!WidenUtf8(path, &wide)) return {kNoHostFile, ErrnoFailure(Failed::kCreate, errno), false};
  // Opened with delete sharing, so that a stop request can remove it from
  // another thread while it is still open. Handles are not inherited by
  // default.
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    return {reinterpret_cast<HostFile>(handle), Status(), false};
  }
  const Status status = LastError(Failed::kCreate);
  const bool taken = status.reason == ERROR_FILE_EXISTS || status.reason == ERROR_ALREADY_EXISTS;
  return {kNoHostFile, status, taken};
}

Status WriteAll(HostFile file, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min(size, kLargestWrite));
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

// A write at an offset moves a synchronous handle's file pointer, so the
// pointer is put back afterwards for the next WriteAll.
Status WriteAllAt(HostFile file, std::int64_t offset, const unsigned char* data, std::size_t size) {
  LARGE_INTEGER here{};
  const LARGE_INTEGER none{};
  if (!SetFilePointerEx(AsHandle(file), none, &here, FILE_CURRENT))
    return LastError(Failed::kWrite);
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min(size, kLargestWrite));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD written = 0;
    if (!WriteFile(AsHandle(file), data, chunk, &written, &at)) return LastError(Failed::kWrite);
    if (written == 0) return {Failed::kWrite, ERROR_DISK_FULL, true};
    data += written;
    size -= written;
    offset += written;
  }
  if (!SetFilePointerEx(AsHandle(file), here, nullptr, FILE_BEGIN))
    return LastError(Failed::kWrite);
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
  std::wstring wideFrom;
  std::wstring wideTo;
  if (!WidenUtf8(from, &wideFrom) || !WidenUtf8(to, &wideTo)) {
    return ErrnoFailure(Failed::kRename, errno);
  }
  if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Status();
  }
  return LastError(Failed::kRename);
}

void RemoveFile(const char* path) {
  std::wstring wide;
  if (WidenUtf8(path, &wide)) (void)DeleteFileW(wide.c_str());
}
