// Archives read member by member: through the system's own library,
// libarchive, on POSIX hosts, which reads zip, gzip, LZH, 7-Zip, RAR, tar,
// xz, bzip2 and Zstandard, and more; in the page through its own
// JavaScript (fflate), which reads ZIP archives and gzip files. The
// Windows build has neither and reads no archives: there the reader opens
// none, and ArchivesAreRead says so, for the program to tell.
#ifndef D88CUT_HOST_ARCHIVE_READER_H_
#define D88CUT_HOST_ARCHIVE_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Whether this build reads archives at all.
bool ArchivesAreRead();

// Whether it reads archives of the format named key, as d88info's JSON
// names formats ("zip", "gzip", "lzh", ...): libarchive's every one, the
// page's ZIP and gzip alone.
bool ReadsArchiveFormat(const std::string& key);

// How moving to the next member ended.
enum class NextMember : std::uint8_t {
  kMember,  // a member's header was read
  kEnd,     // the archive ends, whole
  kFailed,  // the library could read no further (Failure says why)
};

// How reading a member's data ended.
enum class MemberData : std::uint8_t {
  kWhole,   // every byte of it was read
  kMore,    // the limit was reached and the member holds more
  kFailed,  // the library failed inside it (Failure says why)
};

// What the library made of the archive so far.
struct ArchiveKind {
  std::string format;  // the library's name of the format ("ZIP 2.0 (deflation)", "raw")
  std::string filter;  // of the compression around it ("gzip"), "none" when there is none
  bool stream = false;  // one compressed stream of no archive format: one member, the data
};

class ArchiveReader {
 public:
  ArchiveReader();
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Opens the archive at path (UTF-8), or in bytes[0, size), which stay
  // while it is open. A file of one compressed stream (gzip, xz, bzip2,
  // Zstandard) opens as an archive of one member. Returns false when it
  // cannot be opened or read as an archive (Failure says why).
  bool OpenFile(const char* path);
  bool OpenBytes(const unsigned char* bytes, std::size_t size);

  // Reads the next member's header.
  NextMember Next();

  // The member's name as stored, its bytes; those of an archive that says
  // its names are UTF-8 are UTF-8 (LZH's are read as code page 932, as
  // Japanese systems write them, and given in UTF-8). Empty when the
  // archive names it not (a compressed stream without a name).
  const std::string& Name() const { return name; }
  // Whether the member is a regular file (not a directory, link or device).
  bool IsFile() const { return isFile; }
  bool IsDirectory() const { return isDirectory; }
  // The size the member's header states, or -1 when it states none (a
  // compressed stream's, say). Only a header's word: the data may differ.
  std::int64_t DeclaredSize() const { return declaredSize; }

  // Appends to *to the member's data, at most limit bytes of it, and says
  // whether that was all of it. It fills the room *to has set aside before
  // it takes room for all the rest in one step.
  MemberData Read(std::size_t limit, std::vector<unsigned char>* to);

  // Reads and drops the member's data, at most limit bytes of it; *read
  // gets how many were read.
  MemberData Drop(std::size_t limit, std::size_t* read);

  // What the library made of the archive, once a header has been read.
  ArchiveKind Kind() const;

  // The library's words for the last failure; for a build that reads no
  // archives, empty.
  const std::string& Failure() const { return failure; }

  struct State;  // the family's own

 private:
  std::unique_ptr<State> state;
  std::string name;
  bool isFile = false;
  bool isDirectory = false;
  std::int64_t declaredSize = -1;
  std::string failure;
};

#endif  // D88CUT_HOST_ARCHIVE_READER_H_
