// The web host family's archive reader (see archive_reader_web.cc): ZIP
// archives and gzip files, read member by member with fflate's streaming
// inflation, so that no member is ever held whole in JavaScript and none
// is inflated past what the module asks for. Bundled into the module's
// glue as it is linked, like the SHA-256.
//
// An archive is read from a source: {size, read(position, length) ->
// Uint8Array of at most length bytes (fewer at its end)}; the module makes
// one over a file of its file system or over bytes of its own memory.
import {Gunzip, Inflate} from 'fflate';

// The ZIP format's records, by the signature each begins with, and the
// fields of each that the reader reads (APPNOTE.TXT, sections 4.3.7 to 4.3.16).
const kLocalHeader = 0x04034b50;           // local file header: 30 bytes, then name and extra
const kCentralHeader = 0x02014b50;         // central directory header: 46 bytes, then name, extra, comment
const kEndOfDirectory = 0x06054b50;        // end of central directory: 22 bytes, then comment
const kZip64EndOfDirectory = 0x06064b50;   // zip64 end of central directory: 56 bytes
const kZip64Locator = 0x07064b50;          // zip64 end of central directory locator: 20 bytes
const kZip64Extra = 0x0001;                // the extra field of a member's 64-bit sizes and offset
const kLocalHeaderBytes = 30;
const kCentralHeaderBytes = 46;
const kEndOfDirectoryBytes = 22;
const kLongestComment = 0xffff;
const kEncrypted = 0x0001;                 // general purpose flag bit 0
const kSizesAfterData = 0x0008;            // bit 3: the sizes follow the data, in a descriptor
const kUtf8Names = 0x0800;                 // bit 11: the names are UTF-8
const kStored = 0;
const kDeflated = 8;
const kMadeOnUnix = 3;                     // "version made by", high byte: attributes are a mode
const kModeTypeMask = 0o170000;
const kRegularMode = 0o100000;
const kDirectoryMode = 0o040000;
const kMsDosDirectory = 0x10;              // external attributes, low byte: a directory

// gzip's header (RFC 1952): ID1 ID2 CM, and its trailer, CRC-32 then ISIZE.
const kGzipId = [0x1f, 0x8b, 0x08];
const kGzipTrailerBytes = 8;

// Compressed bytes handed to the inflater at once: DEFLATE inflates at most
// about 1,032 times, so no one step makes more than some 8 MiB however the
// data was made to inflate.
const kInflateStep = 8192;
// Bytes of the source read at once for stored data.
const kReadStep = 1 << 16;
// The central directory is read whole; one larger than this is refused
// (it would name some 700,000 members, ten times what d88info reads).
const kLargestDirectory = 64 << 20;

const encoder = new TextEncoder();

const kCrcTable = (() => {
  const table = new Int32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c;
  }
  return table;
})();

// The CRC-32 that ZIP and gzip give of data, continued from crc.
function crc32(crc, bytes) {
  let c = ~crc;
  for (let i = 0; i < bytes.length; ++i) c = kCrcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return ~c >>> 0;
}

const u16 = (b, at) => b[at] | (b[at + 1] << 8);
const u32 = (b, at) => (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) + b[at + 3] * 0x1000000;
const u64 = (b, at) => u32(b, at) + u32(b, at + 4) * 0x100000000;

class Broken extends Error {}

// Reads exactly length bytes at position, or says the archive ends short.
function readWhole(source, position, length, what) {
  const bytes = position + length <= source.size ? source.read(position, length) : null;
  if (!bytes || bytes.length < length) throw new Broken('the archive ends inside ' + what);
  return bytes;
}

// A member's data as it comes out of the archive, a piece at a time:
// pull(room) gives up to room bytes, or an empty array at its end, and
// throws Broken where the data is damaged or ends short.
class StoredData {
  constructor(source, start, size) {
    this.source = source;
    this.at = start;
    this.left = size;
  }

  pull(room) {
    if (this.left === 0) return new Uint8Array(0);
    const bytes = this.source.read(this.at, Math.min(room, this.left, kReadStep));
    if (bytes.length === 0) throw new Broken('the archive ends inside a member\'s data');
    this.at += bytes.length;
    this.left -= bytes.length;
    return bytes;
  }
}

// Compressed data inflated by `inflater` (fflate's Inflate or Gunzip) as
// it is pulled: the compressed bytes are handed over kInflateStep at a
// time, only when what was inflated before has all been taken.
class InflatedData {
  constructor(source, start, size, makeInflater) {
    this.input = new StoredData(source, start, size);
    this.pieces = [];
    this.ended = false;
    this.inflater = makeInflater((chunk, final) => {
      if (chunk.length > 0) this.pieces.push(chunk);
      if (final) this.ended = true;
    });
  }

  pull(room) {
    while (this.pieces.length === 0 && !this.ended) {
      const compressed = this.input.pull(kInflateStep);
      const last = this.input.left === 0;
      if (compressed.length === 0 && !last) throw new Broken('the archive ends inside a member\'s data');
      try {
        this.inflater.push(compressed, last);
      } catch (damaged) {
        throw new Broken('damaged compressed data: ' + ((damaged && damaged.message) || damaged));
      }
      if (last && !this.ended) throw new Broken('the compressed data ends short');
    }
    if (this.pieces.length === 0) return new Uint8Array(0);
    const piece = this.pieces[0];
    if (piece.length <= room) {
      this.pieces.shift();
      return piece;
    }
    this.pieces[0] = piece.subarray(room);
    return piece.subarray(0, room);
  }
}

// Data whose CRC-32 and size are checked when it ends.
class CheckedData {
  constructor(data, crc, size) {
    this.data = data;
    this.crc = crc;
    this.size = size;
    this.seen = 0;
    this.sum = 0;
  }

  pull(room) {
    const bytes = this.data.pull(room);
    this.seen += bytes.length;
    this.sum = crc32(this.sum, bytes);
    if (bytes.length === 0) {
      if (this.size !== null && this.seen !== this.size) {
        throw new Broken('the member holds ' + this.seen + ' bytes, not the ' + this.size + ' its header says');
      }
      if (this.crc !== null && this.sum !== this.crc) throw new Broken('CRC error in the member\'s data');
    }
    return bytes;
  }
}

// A member as the reader hands it over.
function member(name, isFile, isDirectory, data) {
  return {name: name, isFile: isFile, isDirectory: isDirectory, data: data};
}

// The zip64 extra field's values, those of the header that are all ones.
function zip64Values(extra, wanted) {
  for (let at = 0; at + 4 <= extra.length;) {
    const id = u16(extra, at);
    const size = u16(extra, at + 2);
    if (id === kZip64Extra) {
      let field = at + 4;
      const values = {};
      for (const key of wanted) {
        if (field + 8 > at + 4 + size || field + 8 > extra.length) throw new Broken('a zip64 field ends short');
        values[key] = u64(extra, field);
        field += 8;
      }
      return values;
    }
    at += 4 + size;
  }
  throw new Broken('a member\'s zip64 sizes are missing');
}

// The data of a member whose local header is at `offset`.
function memberData(source, offset, method, flags, compressed, size, crc) {
  const local = readWhole(source, offset, kLocalHeaderBytes, 'a member\'s header');
  if (u32(local, 0) !== kLocalHeader) throw new Broken('a member\'s header is not where the directory says');
  const start = offset + kLocalHeaderBytes + u16(local, 26) + u16(local, 28);
  if (flags & kEncrypted) throw new Broken('the member is encrypted');
  if (method === kStored) return new CheckedData(new StoredData(source, start, compressed), crc, size);
  if (method === kDeflated) {
    const inflated = new InflatedData(source, start, compressed, (take) => new Inflate(take));
    return new CheckedData(inflated, crc, size);
  }
  throw new Broken('the member is compressed by method ' + method + ', which this reader does not read');
}

// Whether a member of the central directory is a directory, a regular
// file, or neither (a link, a device).
function memberType(header, name) {
  const madeOn = header[5];
  const external = u32(header, 38);
  const mode = madeOn === kMadeOnUnix ? Math.floor(external / 0x10000) & kModeTypeMask : 0;
  const directory = name.length > 0 && name[name.length - 1] === 0x2f;
  if (mode !== 0) return {isDirectory: mode === kDirectoryMode, isFile: mode === kRegularMode};
  const isDirectory = directory || (external & kMsDosDirectory) !== 0;
  return {isDirectory: isDirectory, isFile: !isDirectory};
}

// A ZIP archive, read through its central directory.
class ZipByDirectory {
  constructor(source, directoryAt, directorySize, count) {
    if (directorySize > kLargestDirectory) throw new Broken('its central directory is larger than this reader reads');
    this.source = source;
    this.directory = readWhole(source, directoryAt, directorySize, 'the central directory');
    this.at = 0;
    this.left = count;
  }

  kind() {
    return {format: 'ZIP', filter: 'none', stream: false};
  }

  next() {
    if (this.left === 0) return null;
    const d = this.directory;
    if (this.at + kCentralHeaderBytes > d.length || u32(d, this.at) !== kCentralHeader) {
      throw new Broken('the central directory ends short');
    }
    const header = d.subarray(this.at, this.at + kCentralHeaderBytes);
    const nameEnd = this.at + kCentralHeaderBytes + u16(header, 28);
    const extraEnd = nameEnd + u16(header, 30);
    const end = extraEnd + u16(header, 32);
    if (end > d.length) throw new Broken('the central directory ends short');
    const name = d.slice(this.at + kCentralHeaderBytes, nameEnd);
    this.at = end;
    --this.left;
    let size = u32(header, 24);
    let compressed = u32(header, 20);
    let offset = u32(header, 42);
    const wide = [];
    if (size === 0xffffffff) wide.push('size');
    if (compressed === 0xffffffff) wide.push('compressed');
    if (offset === 0xffffffff) wide.push('offset');
    if (wide.length > 0) {
      const values = zip64Values(d.subarray(nameEnd, extraEnd), wide);
      size = values.size !== undefined ? values.size : size;
      compressed = values.compressed !== undefined ? values.compressed : compressed;
      offset = values.offset !== undefined ? values.offset : offset;
    }
    const type = memberType(header, name);
    const flags = u16(header, 8);
    const source = this.source;
    const open = () => memberData(source, offset, u16(header, 10), flags, compressed, size, u32(header, 16));
    return member(name, type.isFile, type.isDirectory, type.isFile ? open : null);
  }
}

// A ZIP archive without its central directory (cut short, say), read
// member by member from the local headers, for what can be read of it.
class ZipByHeaders {
  constructor(source) {
    this.source = source;
    this.at = 0;
  }

  kind() {
    return {format: 'ZIP', filter: 'none', stream: false};
  }

  next() {
    if (this.at + 4 > this.source.size) throw new Broken('the archive ends before its central directory');
    const signature = u32(readWhole(this.source, this.at, 4, 'a member\'s header'), 0);
    if (signature === kCentralHeader || signature === kEndOfDirectory) return null;
    if (signature !== kLocalHeader) throw new Broken('no member\'s header where one should be');
    const local = readWhole(this.source, this.at, kLocalHeaderBytes, 'a member\'s header');
    const flags = u16(local, 6);
    const name = readWhole(this.source, this.at + kLocalHeaderBytes, u16(local, 26), 'a member\'s name');
    if (flags & kSizesAfterData) {
      throw new Broken('a member gives its sizes only after its data, which this reader reads only from the central directory');
    }
    const offset = this.at;
    const compressed = u32(local, 18);
    const size = u32(local, 22);
    this.at += kLocalHeaderBytes + u16(local, 26) + u16(local, 28) + compressed;
    const isDirectory = name.length > 0 && name[name.length - 1] === 0x2f;
    const source = this.source;
    const open = () => memberData(source, offset, u16(local, 8), flags, compressed, size, u32(local, 14));
    return member(name, !isDirectory, isDirectory, isDirectory ? null : open);
  }
}

// Where a ZIP archive's central directory is, from its end records; null
// when the file has none.
function findDirectory(source) {
  const tail = Math.min(source.size, kEndOfDirectoryBytes + kLongestComment);
  const end = source.read(source.size - tail, tail);
  for (let at = end.length - kEndOfDirectoryBytes; at >= 0; --at) {
    if (u32(end, at) !== kEndOfDirectory) continue;
    const position = source.size - tail + at;
    let count = u16(end, at + 10);
    let size = u32(end, at + 12);
    let offset = u32(end, at + 16);
    if (position >= 20) {
      const locator = source.read(position - 20, 20);
      if (locator.length === 20 && u32(locator, 0) === kZip64Locator) {
        const record = readWhole(source, u64(locator, 8), 56, 'the zip64 end of the central directory');
        if (u32(record, 0) !== kZip64EndOfDirectory) throw new Broken('the zip64 end record is not where its locator says');
        count = u64(record, 32);
        size = u64(record, 40);
        offset = u64(record, 48);
      }
    }
    return {offset: offset, size: size, count: count};
  }
  return null;
}

// A gzip file: one member, named by no header the reader reads (the
// module names it after the file), its data inflated.
class GzipStream {
  constructor(source) {
    this.source = source;
    this.given = false;
  }

  kind() {
    return {format: 'raw', filter: 'gzip', stream: true};
  }

  next() {
    if (this.given) return null;
    this.given = true;
    return member(new Uint8Array(0), true, false, () => new GzipData(this.source));
  }
}

// A gzip file's data, its CRC-32 and size held to the trailer where the
// file is one member (the trailer of a file of several covers its last).
class GzipData {
  constructor(source) {
    this.members = 1;
    this.inflated = new InflatedData(source, 0, source.size, (take) => {
      const gunzip = new Gunzip(take);
      gunzip.onmember = () => ++this.members;
      return gunzip;
    });
    this.trailer = source.size >= kGzipTrailerBytes ?
        source.read(source.size - kGzipTrailerBytes, kGzipTrailerBytes) : new Uint8Array(kGzipTrailerBytes);
    this.seen = 0;
    this.sum = 0;
  }

  pull(room) {
    const bytes = this.inflated.pull(room);
    this.seen += bytes.length;
    this.sum = crc32(this.sum, bytes);
    if (bytes.length === 0 && this.members === 1 &&
        (u32(this.trailer, 0) !== this.sum || u32(this.trailer, 4) !== this.seen % 0x100000000)) {
      throw new Broken('the gzip trailer does not match the data: the file is cut short or damaged');
    }
    return bytes;
  }
}

function openArchive(source) {
  const start = source.read(0, 4);
  if (start.length >= 3 && kGzipId.every((byte, i) => start[i] === byte)) return new GzipStream(source);
  const directory = findDirectory(source);
  if (directory) return new ZipByDirectory(source, directory.offset, directory.size, directory.count);
  if (start.length === 4 && u32(start, 0) === kLocalHeader) return new ZipByHeaders(source);
  throw new Broken('this reader reads ZIP archives and gzip files, and this is neither');
}

function words(failure) {
  if (failure instanceof Broken) return failure.message;
  return 'the archive cannot be read: ' + ((failure && failure.message) || String(failure));
}

// The archives open, by the number that archive_reader_web.cc holds.
const archives = new Map();
let nextArchive = 1;

Module['d88cutArchives'] = {
  // Opens an archive over source. Returns its number; failure words in
  // opened.failure when it cannot be opened (the number is then 0).
  open(source) {
    try {
      const archive = openArchive(source);
      const id = nextArchive++;
      archives.set(id, {archive: archive, source: source, member: null, data: null,
                        failure: encoder.encode(''), headerRead: false});
      return {id: id, failure: null};
    } catch (failure) {
      if (source.close) source.close();
      return {id: 0, failure: encoder.encode(words(failure))};
    }
  },
  // Moves to the next member: 'member', 'end' or 'failed'.
  next(id) {
    const state = archives.get(id);
    state.member = null;
    state.data = null;
    try {
      const next = state.archive.next();
      if (!next) return 'end';
      state.member = next;
      state.headerRead = true;
      return 'member';
    } catch (failure) {
      state.failure = encoder.encode(words(failure));
      return 'failed';
    }
  },
  // The member's stored name, as bytes.
  name(id) {
    const state = archives.get(id);
    return state.member ? state.member.name : new Uint8Array(0);
  },
  isFile(id) {
    const state = archives.get(id);
    return !!(state.member && state.member.isFile);
  },
  isDirectory(id) {
    const state = archives.get(id);
    return !!(state.member && state.member.isDirectory);
  },
  // The member's next bytes, up to room of them; an empty array at its
  // end; null when the data cannot be read (failure says why).
  pull(id, room) {
    const state = archives.get(id);
    try {
      if (!state.member || !state.member.data) throw new Broken('the member holds no data');
      if (!state.data) state.data = state.member.data();
      return state.data.pull(room);
    } catch (failure) {
      state.failure = encoder.encode(words(failure));
      state.member = null;
      return null;
    }
  },
  // The words of the last failure, as bytes.
  failure(id) {
    return archives.get(id).failure;
  },
  // What the reader read the archive as, once a header was read.
  kind(id) {
    const state = archives.get(id);
    const kind = state.headerRead ? state.archive.kind() : {format: '', filter: '', stream: false};
    return {format: encoder.encode(kind.format), filter: encoder.encode(kind.filter), stream: kind.stream};
  },
  close(id) {
    const state = archives.get(id);
    if (!state) return;
    archives.delete(id);
    if (state.source.close) state.source.close();
  },
};
