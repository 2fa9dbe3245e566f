// Which file a path names, as the host tells files apart: two paths name
// the same file when their identities are equal, whatever links, dots or
// case the paths spell, so that a program can refuse to write over a file
// it reads. On POSIX hosts (a page's file system included) the device and
// the inode; on Windows the volume serial number and the file index.
#ifndef D88CUT_HOST_FILE_IDENTITY_H_
#define D88CUT_HOST_FILE_IDENTITY_H_

#include <cstdint>

struct FileIdentity {
  bool known = false;   // false when no file is there, or the host cannot tell
  bool absent = false;  // not known because nothing is there
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
};

// The identity of the file at path (UTF-8), links followed; not known when
// nothing is there (absent) or the host cannot say.
FileIdentity IdentityOf(const char* path);

// Whether a and b are both known and name one file.
inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.volume == b.volume && a.file == b.file;
}

#endif  // D88CUT_HOST_FILE_IDENTITY_H_
