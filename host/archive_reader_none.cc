#include "host/archive_reader.h"

// A build without libarchive (Windows's, the page's, or one configured with
// -DD88CUT_ARCHIVES=OFF) reads no archives, and opens none.

struct ArchiveReader::State {};

bool ArchivesAreRead() { return false; }

bool ReadsArchiveFormat(const std::string&) { return false; }

ArchiveReader::ArchiveReader() : state(new State) {}

ArchiveReader::~ArchiveReader() = default;

bool ArchiveReader::OpenFile(const char*) { return false; }

bool ArchiveReader::OpenBytes(const unsigned char*, std::size_t) { return false; }

NextMember ArchiveReader::Next() { return NextMember::kFailed; }

MemberData ArchiveReader::Read(std::size_t, std::vector<unsigned char>*) { return MemberData::kFailed; }

MemberData ArchiveReader::Drop(std::size_t, std::size_t* read) {
  *read = 0;
  return MemberData::kFailed;
}

ArchiveKind ArchiveReader::Kind() const { return {}; }
