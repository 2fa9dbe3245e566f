#include <emscripten.h>

#include <algorithm>

#include "host/archive_reader.h"
#include "host/archive_pieces.h"

namespace {

// In a page, and under node, the module's own JavaScript is the host of
// archives: fflate, bundled into its glue from archive_reader_web.js,
// which reads ZIP archives and gzip files. An archive open there is a
// number; 0 is none. Texts come over as bytes (a member's name as the
// archive stores it; the reader's words in UTF-8), fetched in two steps:
// their length, then the bytes into room of that size.

// The file at path[0, size) of the module's file system, as the glue's
// source. Returns the archive's number, or 0 with the glue's words kept
// for HostFailureText.
EM_JS(int, OpenHostArchiveFile, (const char* path, int size), {
  var name = new TextDecoder().decode(HEAPU8.subarray(path, path + size));
  var source;
  try {
    var stream = FS.open(name, 'r');
    source = {
      size: FS.stat(name).size,
      read: function(position, length) {
        var bytes = new Uint8Array(Math.max(0, length));
        return bytes.subarray(0, FS.read(stream, bytes, 0, bytes.length, position));
      },
      close: function() { FS.close(stream); },
    };
  } catch (failure) {
    Module.d88cutArchiveOpenFailure = new TextEncoder().encode(
        'cannot open the archive: ' + ((failure && failure.message) || failure));
    return 0;
  }
  var opened = Module.d88cutArchives.open(source);
  Module.d88cutArchiveOpenFailure = opened.failure;
  return opened.id;
});

// The same over bytes[0, size) of the module's memory, which stay there
// while the archive is open.
EM_JS(int, OpenHostArchiveBytes, (const unsigned char* bytes, int size), {
  var source = {
    size: size,
    read: function(position, length) {
      var from = Math.min(size, Math.max(0, position));
      return HEAPU8.slice(bytes + from, bytes + Math.min(size, from + Math.max(0, length)));
    },
  };
  var opened = Module.d88cutArchives.open(source);
  Module.d88cutArchiveOpenFailure = opened.failure;
  return opened.id;
});

// Moves archive `id` to its next member: 0 a member, 1 the end, 2 failed.
EM_JS(int, NextHostMember, (int id), {
  var next = Module.d88cutArchives.next(id);
  return next === 'member' ? 0 : next === 'end' ? 1 : 2;
});

// The member's kind: bit 0 a regular file, bit 1 a directory.
EM_JS(int, HostMemberType, (int id), {
  return (Module.d88cutArchives.isFile(id) ? 1 : 0) | (Module.d88cutArchives.isDirectory(id) ? 2 : 0);
});

// Pulls up to room bytes of the member's data into to. Returns how many,
// 0 at its end, or -1 when it cannot be read.
EM_JS(int, PullHostMember, (int id, unsigned char* to, int room), {
  var bytes = Module.d88cutArchives.pull(id, room);
  if (bytes === null) return -1;
  HEAPU8.set(bytes, to);
  return bytes.length;
});

// Whether the archive is one compressed stream rather than an archive.
EM_JS(int, HostArchiveIsStream, (int id), { return Module.d88cutArchives.kind(id).stream ? 1 : 0; });

// Text `which` of archive `id` (0 the member's name, 1 the last failure,
// 2 the format read, 3 the filter read; 4 the failure to open, of no
// archive): its length, and as much of it as room holds, into to.
EM_JS(int, HostText, (int id, int which, char* to, int room), {
  var archives = Module.d88cutArchives;
  var text;
  if (which === 0) text = archives.name(id);
  else if (which === 1) text = archives.failure(id);
  else if (which === 2) text = archives.kind(id).format;
  else if (which === 3) text = archives.kind(id).filter;
  else text = Module.d88cutArchiveOpenFailure || new Uint8Array(0);
  HEAPU8.set(text.subarray(0, Math.min(room, text.length)), to);
  return text.length;
});

EM_JS(void, CloseHostArchive, (int id), { Module.d88cutArchives.close(id); });

enum class Text : int { kName = 0, kFailure = 1, kFormat = 2, kFilter = 3, kOpenFailure = 4 };

std::string TextOf(int id, Text which) {
  std::string text(256, '\0');
  int length = HostText(id, static_cast<int>(which), text.data(), static_cast<int>(text.size()));
  if (length > static_cast<int>(text.size())) {
    text.resize(static_cast<std::size_t>(length));
    length = HostText(id, static_cast<int>(which), text.data(), length);
  }
  text.resize(static_cast<std::size_t>(std::max(0, length)));
  return text;
}

// The largest size the glue is handed at once: one it takes as an int.
constexpr std::size_t kLargestOpened = std::size_t{1} << 30;

}  // namespace

struct ArchiveReader::State {
  int id = 0;

  ~State() {
    if (id != 0) CloseHostArchive(id);
  }
};

bool ArchivesAreRead() { return true; }

bool ReadsArchiveFormat(const std::string& key) { return key == "zip" || key == "gzip"; }

ArchiveReader::ArchiveReader() : state(new State) {}

ArchiveReader::~ArchiveReader() = default;

bool ArchiveReader::OpenFile(const char* path) {
  state.reset(new State);
  const std::string file = path;
  state->id = OpenHostArchiveFile(file.data(), static_cast<int>(file.size()));
  if (state->id == 0) failure = TextOf(0, Text::kOpenFailure);
  return state->id != 0;
}

bool ArchiveReader::OpenBytes(const unsigned char* bytes, std::size_t size) {
  state.reset(new State);
  if (size > kLargestOpened) {
    failure = "the archive is larger than the reader opens";
    return false;
  }
  state->id = OpenHostArchiveBytes(bytes, static_cast<int>(size));
  if (state->id == 0) failure = TextOf(0, Text::kOpenFailure);
  return state->id != 0;
}

NextMember ArchiveReader::Next() {
  name.clear();
  isFile = isDirectory = false;
  if (state->id == 0) return NextMember::kFailed;
  const int next = NextHostMember(state->id);
  if (next == 1) return NextMember::kEnd;
  if (next != 0) {
    failure = TextOf(state->id, Text::kFailure);
    return NextMember::kFailed;
  }
  name = TextOf(state->id, Text::kName);
  const int type = HostMemberType(state->id);
  isFile = (type & 1) != 0;
  isDirectory = (type & 2) != 0;
  return NextMember::kMember;
}

MemberData ArchiveReader::Read(std::size_t limit, std::vector<unsigned char>* to) {
  const MemberData data = ReadMemberPieces(limit, to, [this](unsigned char* into, std::size_t want) {
    return PullHostMember(state->id, into, static_cast<int>(want));
  });
  if (data == MemberData::kFailed) failure = TextOf(state->id, Text::kFailure);
  return data;
}

MemberData ArchiveReader::Drop(std::size_t limit, std::size_t* read) {
  const MemberData data = DropMemberPieces(limit, read, [this](unsigned char* into, std::size_t want) {
    return PullHostMember(state->id, into, static_cast<int>(want));
  });
  if (data == MemberData::kFailed) failure = TextOf(state->id, Text::kFailure);
  return data;
}

ArchiveKind ArchiveReader::Kind() const {
  ArchiveKind kind;
  if (state->id == 0) return kind;
  kind.format = TextOf(state->id, Text::kFormat);
  kind.filter = TextOf(state->id, Text::kFilter);
  kind.stream = HostArchiveIsStream(state->id) != 0;
  return kind;
}
