#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include "host/archive_reader.h"
#include "host/archive_pieces.h"

namespace {

// Names are converted by libarchive into the character set of the calling
// thread's locale; a UTF-8 locale of the thread's own, set only while the
// library runs, gives them in UTF-8 whatever the process's locale is.
locale_t Utf8Locale() {
  static const locale_t locale = [] {
    locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (made == static_cast<locale_t>(nullptr)) {
      made = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    }
    return made;
  }();
  return locale;
}

// The UTF-8 locale for as long as it lives (the thread's own where there
// is none).
class InUtf8 {
 public:
  InUtf8() : before(Utf8Locale() != static_cast<locale_t>(nullptr) ? uselocale(Utf8Locale())
                                                                   : static_cast<locale_t>(nullptr)) {}
  ~InUtf8() {
    if (before != static_cast<locale_t>(nullptr)) (void)uselocale(before);
  }
  InUtf8(const InUtf8&) = delete;
  InUtf8& operator=(const InUtf8&) = delete;

 private:
  locale_t before;
};

}  // namespace

struct ArchiveReader::State {
  struct archive* archive = nullptr;
  bool headerRead = false;

  ~State() {
    if (archive != nullptr) (void)archive_read_free(archive);
  }
};

bool ArchivesAreRead() { return true; }

bool ReadsArchiveFormat(const std::string&) { return true; }

ArchiveReader::ArchiveReader() : state(new State) {}

ArchiveReader::~ArchiveReader() {
  const InUtf8 utf8;
  state.reset();
}

namespace {

// A reader for every format and filter libarchive knows, a compressed
// stream of no archive format read as one member; LZH names as code page
// 932, which is what Japanese systems write and the library otherwise
// turns down when they are not ASCII.
struct archive* NewReader() {
  struct archive* archive = archive_read_new();
  if (archive == nullptr) return nullptr;
  (void)archive_read_support_filter_all(archive);
  (void)archive_read_support_format_all(archive);
  (void)archive_read_support_format_raw(archive);
  (void)archive_read_set_format_option(archive, "lha", "hdrcharset", "CP932");
  return archive;
}

std::string ErrorOf(struct archive* archive) {
  const char* words = archive != nullptr ? archive_error_string(archive) : nullptr;
  return words != nullptr ? words : "the library gives no reason";
}

}  // namespace

namespace {

// Starts a new reader in *state and opens it with open. Returns false, and
// the library's words in *failure, when it cannot.
template <typename Open>
bool Start(std::unique_ptr<ArchiveReader::State>* state, std::string* failure, const Open& open);

}  // namespace

bool ArchiveReader::OpenFile(const char* path) {
  return Start(&state, &failure, [path](struct archive* archive) {
    return archive_read_open_filename(archive, path, kArchivePiece);
  });
}

bool ArchiveReader::OpenBytes(const unsigned char* bytes, std::size_t size) {
  return Start(&state, &failure, [bytes, size](struct archive* archive) {
    return archive_read_open_memory(archive, bytes, size);
  });
}

namespace {

template <typename Open>
bool Start(std::unique_ptr<ArchiveReader::State>* state, std::string* failure, const Open& open) {
  const InUtf8 utf8;
  state->reset(new ArchiveReader::State);
  (*state)->archive = NewReader();
  if ((*state)->archive == nullptr) {
    *failure = "the library could not start";
    return false;
  }
  if (open((*state)->archive) != ARCHIVE_OK) {
    *failure = ErrorOf((*state)->archive);
    return false;
  }
  return true;
}

}  // namespace

NextMember ArchiveReader::Next() {
  const InUtf8 utf8;
  name.clear();
  isFile = isDirectory = false;
  declaredSize = -1;
  if (state->archive == nullptr) return NextMember::kFailed;
  struct archive_entry* entry = nullptr;
  const int result = archive_read_next_header(state->archive, &entry);
  if (result == ARCHIVE_EOF) return NextMember::kEnd;
  if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
    failure = ErrorOf(state->archive);
    return NextMember::kFailed;
  }
  state->headerRead = true;
  // What no archive format claims is read as raw bytes: no archive, unless
  // a compression filter stands around it.
  if (archive_format(state->archive) == ARCHIVE_FORMAT_RAW &&
      archive_filter_code(state->archive, 0) == ARCHIVE_FILTER_NONE) {
    failure = "libarchive reads it as no archive";
    return NextMember::kFailed;
  }
  const char* pathname = archive_entry_pathname(entry);
  if (pathname != nullptr) name = pathname;
  isFile = archive_entry_filetype(entry) == AE_IFREG;
  isDirectory = archive_entry_filetype(entry) == AE_IFDIR;
  if (archive_entry_size_is_set(entry) != 0) declaredSize = archive_entry_size(entry);
  return NextMember::kMember;
}

MemberData ArchiveReader::Read(std::size_t limit, std::vector<unsigned char>* to) {
  const InUtf8 utf8;
  const MemberData data = ReadMemberPieces(limit, to, [this](unsigned char* into, std::size_t want) { return archive_read_data(state->archive, into, want); });
  if (data == MemberData::kFailed) failure = ErrorOf(state->archive);
  return data;
}

MemberData ArchiveReader::Drop(std::size_t limit, std::size_t* read) {
  const InUtf8 utf8;
  const MemberData data = DropMemberPieces(limit, read, [this](unsigned char* into, std::size_t want) { return archive_read_data(state->archive, into, want); });
  if (data == MemberData::kFailed) failure = ErrorOf(state->archive);
  return data;
}

ArchiveKind ArchiveReader::Kind() const {
  ArchiveKind kind;
  if (state->archive == nullptr || !state->headerRead) return kind;
  const char* format = archive_format_name(state->archive);
  const char* filter = archive_filter_name(state->archive, 0);
  kind.format = format != nullptr ? format : "";
  kind.filter = filter != nullptr ? filter : "";
  kind.stream = archive_format(state->archive) == ARCHIVE_FORMAT_RAW;
  return kind;
}
