/*
 * floor: the yardstick for d88cut's cost. It keeps d88cut's promise on a 2D
 * or 2DD disk as cheaply as plain C on a POSIX host allows, and
 * scripts/bench measures d88cut against it:
 *
 *   - it cuts the same six files with the same rules (PROG and DATA whole or
 *     not at all, a MUS file once its first sector is there, zeros for what
 *     is missing) and prints the same progress lines;
 *   - it reads only the tracks the files lie on, a track's worth of records
 *     at a time, and finds each sector by its full ID;
 *   - each file goes to a new temporary file that is written, flushed to the
 *     disk, closed and renamed over the name, so a failure leaves the old
 *     file; SIGINT, SIGTERM and SIGHUP remove the temporary file, blocked
 *     from just before it is created until its name is recorded;
 *   - a read the host fails makes no file and exit code 4, a lost progress
 *     line exit code 3.
 *
 * It is plain C with the host's own calls and no stdio, and it keeps what
 * it has read of a track from one lookup to the next, which d88cut's reader
 * does not. It states the plan's numbers again because it cannot include
 * d88cut's C++ tables. It is a benchmark, not a tool: its error lines are
 * terse.
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum {
  kHeaderSize = 0x2B0,
  kMediaOffset = 0x1B,
  kDiskSizeOffset = 0x1C,
  kTrackTableOffset = 0x20,
  kTrackCount = 164,
  kRecordHeaderSize = 16,
  kSectorSize = 1024,                                  /* N = 3 */
  kWindowSize = 5 * (kRecordHeaderSize + kSectorSize), /* a track of R 1 to 5 */
  kBufferSize = 8192
};

static uint32_t le16(const unsigned char* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
static uint32_t le32(const unsigned char* p) {
  return le16(p) | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* ---- the image: the disk header and one window of a track ---- */

static unsigned char header[kHeaderSize];
static int64_t diskSize;
static int readFailed = 0; /* the host failed a read since the last look */

#if defined(FLOOR_WITH_THE_READERS_DESIGN)
/*
 * Built as floor_design, the floor reads as d88cut's reader must: through a
 * stdio stream with a 64 KiB buffer, each sector found by a fresh scan of
 * its track from the start, headers read in sequence and the data between
 * them read past. It shows what that design costs by itself.
 */
#include <stdio.h>

static FILE* image;
static char streamBuffer[1 << 16];

static int OpenImage(const char* path) {
  image = fopen(path, "rb");
  if (image == NULL) return 0;
  (void)setvbuf(image, streamBuffer, _IOFBF, sizeof streamBuffer);
  return fseeko(image, 0, SEEK_SET) == 0;
}

static ssize_t ReadHeader(void) {
  size_t got = fread(header, 1, kHeaderSize, image);
  return ferror(image) ? -1 : (ssize_t)got;
}

static void CloseImage(void) { (void)fclose(image); }

static size_t Read(void* to, size_t size) {
  size_t got = fread(to, 1, size, image);
  if (got < size && ferror(image)) readFailed = 1;
  return got;
}

static int ReadSector(int track, int c, int h, int r, unsigned char* out, int max) {
  if (track < 0 || track >= kTrackCount) return 0;
  int64_t offset = (int32_t)le32(header + kTrackTableOffset + 4 * track);
  if (offset <= 0 || offset > diskSize) return 0;
  if (fseeko(image, (off_t)offset, SEEK_SET) != 0) return 0;
  unsigned char passed[kSectorSize * 4 + kRecordHeaderSize];
  unsigned char* record = passed;
  if (Read(record, kRecordHeaderSize) != kRecordHeaderSize) return 0;
  for (int64_t i = 0;; ++i) {
    uint32_t count = le16(record + 4), size = le16(record + 14);
    if (count == 0) return 0;
    if (record[0] == c && record[1] == h && record[2] == r && record[3] == 3) {
      return (int)Read(out, size < (uint32_t)max ? size : (uint32_t)max);
    }
    if (i == (int64_t)count - 1 || size > kSectorSize * 4) return 0;
    if (Read(passed, size + kRecordHeaderSize) != size + kRecordHeaderSize) return 0;
    record = passed + size;
  }
}
#else
static int image = -1;

static int OpenImage(const char* path) {
  image = open(path, O_RDONLY | O_CLOEXEC);
  return image >= 0;
}

static ssize_t ReadHeader(void) { return pread(image, header, kHeaderSize, 0); }

static void CloseImage(void) { close(image); }

static unsigned char windowBytes[1 << 20];
static int64_t windowStart = -1;
static int64_t windowLength = 0;

/* Makes [position, position + length) readable from windowBytes; returns how
   many of those bytes the file holds. */
static int64_t Fetch(int64_t position, int64_t length, const unsigned char** at) {
  if (position < windowStart || position + length > windowStart + windowLength) {
    int64_t want = length > kWindowSize ? length : kWindowSize;
    if (want > (int64_t)sizeof windowBytes) want = sizeof windowBytes;
    ssize_t got = pread(image, windowBytes, (size_t)want, (off_t)position);
    if (got < 0) readFailed = 1;
    windowStart = got < 0 ? -1 : position;
    windowLength = got > 0 ? got : 0;
  }
  *at = windowBytes + (position - windowStart);
  int64_t held = windowStart + windowLength - position;
  return held < length ? (held > 0 ? held : 0) : length;
}

/* Copies at most max bytes of sector (c, h, r, 3) of track; returns the count. */
static int ReadSector(int track, int c, int h, int r, unsigned char* out, int max) {
  if (track < 0 || track >= kTrackCount) return 0;
  int64_t offset = (int32_t)le32(header + kTrackTableOffset + 4 * track);
  if (offset <= 0 || offset > diskSize) return 0;
  int64_t position = offset;
  for (int64_t i = 0;; ++i) {
    const unsigned char* record;
    if (Fetch(position, kRecordHeaderSize, &record) < kRecordHeaderSize) return 0;
    uint32_t count = le16(record + 4), size = le16(record + 14);
    if (count == 0) return 0;
    if (record[0] == c && record[1] == h && record[2] == r && record[3] == 3) {
      const unsigned char* data;
      int64_t want = size < (uint32_t)max ? size : (uint32_t)max;
      int64_t got = Fetch(position + kRecordHeaderSize, want, &data);
      memcpy(out, data, (size_t)got);
      return (int)got;
    }
    if (i == (int64_t)count - 1) return 0;
    position += kRecordHeaderSize + size;
  }
}
#endif

/* Reads a run of length bytes from sector (c, h, r) on, R 1 to 5 a track;
   returns the bytes of the whole sectors delivered, and where it stopped. */
static int ReadRun(int track, int c, int h, int r, unsigned char* out, int length) {
  int delivered = 0;
  while (delivered < length) {
    int chunk = length - delivered < kSectorSize ? length - delivered : kSectorSize;
    if (ReadSector(track, c, h, r, out + delivered, chunk) < chunk) break;
    delivered += chunk;
    if (r != 5) {
      ++r;
    } else {
      ++track;
      r = 1;
      if (h == 0) {
        h = 1;
      } else {
        h = 0;
        ++c;
      }
    }
  }
  return delivered;
}

/* ---- output files ---- */

static char temporary[64];
static volatile sig_atomic_t temporaryExists = 0;
static sigset_t stopSignals;

static void OnStopSignal(int signal) {
  if (temporaryExists) unlink(temporary);
  struct sigaction fallback;
  memset(&fallback, 0, sizeof fallback);
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, 0);
  raise(signal);
}

static void InstallStopHandlers(void) {
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnStopSignal;
  action.sa_mask = stopSignals;
  sigaction(SIGINT, &action, 0);
  sigaction(SIGTERM, &action, 0);
  sigaction(SIGHUP, &action, 0);
}

static size_t Append(char* to, size_t at, const char* text) {
  size_t length = strlen(text);
  memcpy(to + at, text, length);
  return at + length;
}

static int failures = 0; /* the exit code so far */

static void Say(int fd, const char* a, const char* b) {
  char line[128];
  size_t n = Append(line, Append(line, 0, a), b);
  line[n++] = '\n';
  if (write(fd, line, n) != (ssize_t)n && failures < 3) failures = 3;
}

/* Writes bytes to a new temporary file and renames it over name; 0 on success. */
static int WriteFile(const char* name, const unsigned char* bytes, size_t length) {
  int fd = -1;
  sigprocmask(SIG_BLOCK, &stopSignals, 0);
  for (int n = 0; n < 100 && fd < 0; ++n) {
    size_t at = Append(temporary, Append(temporary, 0, name), ".d88cut-");
    if (n >= 10) temporary[at++] = (char)('0' + n / 10);
    temporary[at++] = (char)('0' + n % 10);
    Append(temporary, at, ".tmp");
    temporary[at + 4] = '\0';
    fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd >= 0) temporaryExists = 1;
  sigprocmask(SIG_UNBLOCK, &stopSignals, 0);
  if (fd < 0) return -1;
  int failed = write(fd, bytes, length) != (ssize_t)length || fsync(fd) != 0;
  failed |= close(fd) != 0;
  if (failed || rename(temporary, name) != 0) {
    unlink(temporary);
    temporaryExists = 0;
    return -1;
  }
  temporaryExists = 0;
  return 0;
}

/* ---- the plan ---- */

static unsigned char span[5 * kSectorSize + 64];
static unsigned char file[4096];

struct Slices {
  int offset, length, count, stride;
};

static void Cut(const char* name, int track, int c, int h, int r, int length, int whole,
                const struct Slices* slices, int sliceCount) {
  memset(span, 0, sizeof span);
  readFailed = 0;
  int got = ReadRun(track, c, h, r, span, length);
  if (readFailed) {
    Say(2, name, " not read");
    failures = 4;
    return;
  }
  if (got < length && (whole || got == 0)) {
    Say(2, name, " not cut");
    return;
  }
  size_t size = 0;
  for (int s = 0; s < sliceCount; ++s) {
    for (int k = 0; k < slices[s].count; ++k) {
      memcpy(file + size, span + slices[s].offset + k * slices[s].stride, (size_t)slices[s].length);
      size += (size_t)slices[s].length;
    }
  }
  Say(1, "cutting ... ", name);
  if (WriteFile(name, file, size) != 0) {
    Say(2, name, " not written");
    if (failures < 3) failures = 3;
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    Say(2, "Usage: floor ", "[d88file]");
    return 1;
  }
  if (!OpenImage(argv[1])) return 1;
  ssize_t got = ReadHeader();
  if (got < 0) return 1;
  if (got != kHeaderSize) return 2;
  int is2d = header[kMediaOffset] == 0x00;
  if (!is2d && header[kMediaOffset] != 0x10) return 2;
  diskSize = (int32_t)le32(header + kDiskSizeOffset);
  InstallStopHandlers();

  static const struct Slices prog[] = {{7, 255, 16, 259}};
  static const struct Slices data[] = {{303, 238, 1, 0}, {545, 255, 4, 259}, {1581, 213, 1, 0}};
  static const struct Slices mus1[] = {{0, 1024, 1, 0}};
  static const struct Slices mus2[] = {{0, 2048, 1, 0}};
  Cut("PROG", is2d ? 9 : 17, 4, 1, 2, 4096, 1, prog, 1);
  Cut("DATA", is2d ? 10 : 20, 5, 0, 1, 5120, 1, data, 3);
  int mus = is2d ? 57 : 115;
  Cut("MUS00", mus, 28, 1, 1, 1024, 0, mus1, 1);
  Cut("MUS01", mus, 28, 1, 2, 1024, 0, mus1, 1);
  Cut("MUS02", mus, 28, 1, 3, 2048, 0, mus2, 1);
  Cut("MUS03", mus, 28, 1, 5, 2048, 0, mus2, 1);
  CloseImage();
  return failures;
}
