/*
 * Opens the path briefly and builds its identity from the volume serial number and file index.
 */
#include <windows.h>

#include <string>

#include "host/file_identity.h"
#include "host/utf16_windows.h"

FileIdentity IdentityOf(const char* path) {
  std::wstring wide;
  // A path that cannot be widened is reported as neither known nor absent.
  if (!WidenUtf8(path, &wide)) return FileIdentity{};
  // Opened for no access at all, only to ask; backup semantics let a
  // directory be asked too.
  const HANDLE handle =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Read before another call can replace it.
    const DWORD error = GetLastError();
    FileIdentity unknown;
    unknown.absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return unknown;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool asked = GetFileInformationByHandle(handle, &info) != 0;
  (void)CloseHandle(handle);
  if (!asked) return FileIdentity{};
  // The high half fills the upper 32 bits: high 1 and low 2 give 0x100000002.
  return {true, false, info.dwVolumeSerialNumber,
          static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}
