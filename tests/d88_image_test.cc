// The disk image reader, on images built in code.
#include "image/d88_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/d88_writer.h"
#include "tests/support/tool_runner.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using fixture::MakeSector;
using fixture::Pattern;
using fixture::Sector;

// Each test gets its own instance, and so an empty scratch directory and a reader that has opened
// nothing. OpenBytes stops after Open, for tests that count disks, choose one themselves or expect
// none; OpenDisk also selects disk 0, which the sector and track calls need. An ASSERT that fails
// inside a helper returns from the helper alone, so the test body still runs on.
class ReaderTest : public ::testing::Test {
 protected:
  // Writes bytes to a file of the scratch directory and opens it.
  void OpenBytes(const Bytes& bytes) {
    // The same path is written anew at each call, so a test can go through many images in a loop
    // with the one reader.
    const std::string path = scratch / "image.d88";
    ASSERT_TRUE(fixture::WriteFile(path, bytes));
    ASSERT_TRUE(image.Open(path.c_str()));
  }
  void OpenDisk(const Disk& disk) {
    OpenBytes(fixture::BuildDisk(disk));
    // Open indexes the disks but leaves the choice to the caller. An image without a whole header
    // fails here, which is why the tests of empty or very short files go through OpenBytes.
    ASSERT_TRUE(image.SelectDisk(0));
  }

  // Members are destroyed in reverse order, so image goes before the directory its file lies in.
  // Keep scratch declared first.
  fixture::ScratchDir scratch;
  D88Image image;
};

// Two sectors of 256 bytes on track 0 and nothing else, so that track 9 and R 9 are absent and a
// run of 4,096 bytes finds R 1 and R 2 and then ends for want of R 3.
Disk SearchDiskForHostChecks() {
  Disk disk;
  // The arguments are C, H, R, N, the number of data bytes and the seed of their Pattern. N stands
  // for 128 << N bytes, so N 1 goes with 256.
  disk.tracks[0] = {MakeSector(0, 0, 1, 1, 256, 1), MakeSector(0, 0, 2, 1, 256, 2)};
  return disk;
}

// The smallest disk that can still be read from: one sector, C 0, H 0, R 1, N 1, filled with
// Pattern(1, 256). Tests that compare data rely on that seed.
Disk NamedDisk(const std::string& name, std::uint8_t mediaType) {
  Disk disk;
  disk.name = name;
  disk.mediaType = mediaType;
  disk.tracks[0] = {MakeSector(0, 0, 1, 1, 256, 1)};
  return disk;
}

// --- Open: indexing the disks of a file --------------------------------------

struct IndexCase {
  const char* what;
  Bytes file;
  // What DiskCount must give after Open alone, with no disk selected.
  int diskCount;
};

// disk with its header's size field (4 bytes at 0x1C) set to size.
Bytes WithDiskSize(Bytes disk, std::uint32_t size) {
  // The last four header bytes before the track table, which starts at 0x20 and holds 164 entries
  // of four bytes: 0x20 + 164 * 4 = 688, the length of a whole header.
  constexpr std::size_t kSizeField = 0x1C;
  // Every caller passes a whole header. The check also shows the optimizer
  // that the field is there: without it g++ 12 at -O3 warns of an overflow.
  if (disk.size() < kSizeField + 4) {
    // A fatal ASSERT returns nothing and so compiles only in a void function. This one returns a
    // value, so it records the failure and hands the disk back unchanged.
    ADD_FAILURE() << "no disk header to set the size of";
    return disk;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    // Lowest byte first, as the format stores its numbers: 688 is 0x2B0 and becomes B0 02 00 00.
    disk[kSizeField + i] = static_cast<std::uint8_t>(size >> (8 * i));
  }
  return disk;
}

// Joins the parts with nothing between them, so a disk starts at the sum of the lengths before it.
// That is where the reader looks for it, as long as each size field tells the true length.
Bytes Concat(std::vector<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The index goes from one header to the next by adding the size field, and goes on while a whole
// 688-byte header is left and fewer than 64 disks are found. A size of 0 therefore finds the same
// header 64 times, and 100 spare bytes add nothing. A size that leads out of the file, or is
// negative as a signed 32-bit number, ends the index but still leaves the disk it belongs to
// counted.
TEST_F(ReaderTest, IndexesTheDisksOfAFile) {
  const Bytes one = fixture::BuildDisk(NamedDisk("ONE", 0x10));
  const IndexCase cases[] = {
      {"an empty file holds no disk", {}, 0},
      {"687 bytes hold no whole header", Bytes(687, 0), 0},
      {"a bare 688-byte header is a disk", WithDiskSize(Bytes(688, 0), 688), 1},
      {"one disk", one, 1},
      {"two disks back to back", Concat({one, one}), 2},
      {"bytes after the last disk that are no whole header", Concat({one, Bytes(100, 0)}), 1},
      {"a size of 0 indexes the same header up to the limit", WithDiskSize(one, 0), 64},
      {"65 disks: indexing stops at 64", Concat(std::vector<Bytes>(65, one)), 64},
      {"a size of 2^31 puts the next disk out of reach", WithDiskSize(one, 0x80000000u), 1},
      {"a size of 2^32 - 1 likewise", WithDiskSize(one, 0xFFFFFFFFu), 1},
      {"a size pointing past the file's end", WithDiskSize(one, 0x7FFFFFFFu), 1},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new reader for each case, since a count kept from the case before could pass for the right
    // answer. Disks are not selected, because some of these files have none.
    D88Image reader;
    const std::string path = scratch / "index.d88";
    ASSERT_TRUE(fixture::WriteFile(path, c.file));
    ASSERT_TRUE(reader.Open(path.c_str()));
    EXPECT_EQ(reader.DiskCount(), c.diskCount);
  }
}

// Both disks hold a sector of the same ID on track 0, and only the seeds differ, 99 against 1. The
// data thus shows whose track table was used, and that its entries were taken from that disk's own
// start and not from the file's.
TEST_F(ReaderTest, EachIndexedDiskIsReadAtItsOwnOffset) {
  Disk first = NamedDisk("FIRST", 0x10);
  Disk second = NamedDisk("SECOND", 0x20);
  second.tracks[0] = {MakeSector(0, 0, 1, 1, 256, 99)};
  OpenBytes(fixture::BuildImage({first, second}));
  ASSERT_EQ(image.DiskCount(), 2);

  unsigned char data[256];
  ASSERT_TRUE(image.SelectDisk(1));
  EXPECT_STREQ(image.DiskName(), "SECOND");
  EXPECT_EQ(image.MediaType(), 0x20);
  // The arguments are the index in the track table, then C, H, R and N of the wanted ID, the
  // buffer and the most bytes to copy. The index is not part of the ID; the two are matched
  // separately.
  ASSERT_EQ(image.ReadSector(0, 0, 0, 1, 1, data, 256), 256);
  EXPECT_EQ(Bytes(data, data + 256), Pattern(99, 256));

  // Going back to the first disk shows that a selection replaces name and track table whole,
  // whichever way it moves.
  ASSERT_TRUE(image.SelectDisk(0));
  EXPECT_STREQ(image.DiskName(), "FIRST");
  ASSERT_EQ(image.ReadSector(0, 0, 0, 1, 1, data, 256), 256);
  EXPECT_EQ(Bytes(data, data + 256), Pattern(1, 256));
}

// Open reports whether the file could be opened and read, not whether it holds a disk. An empty
// file opens and has 0 disks, and the failure shows at SelectDisk instead. A null path is a
// request to close and succeeds.
TEST_F(ReaderTest, OpenFailsOnlyForWhatCannotBeOpenedOrRead) {
  EXPECT_FALSE(image.Open((scratch / "absent.d88").c_str()));
  EXPECT_FALSE(image.Open(scratch.path().string().c_str())) << "a directory is not an image";
  EXPECT_TRUE(image.Open(nullptr)) << "no path closes";
  OpenBytes({});
  EXPECT_EQ(image.DiskCount(), 0);
  EXPECT_FALSE(image.SelectDisk(0));
  EXPECT_EQ(image.MediaType(), -1);
}

// Real host failures, without injecting anything: /proc/self/mem fails a
// read at offset 0 with EIO, and a pipe refuses every seek.
TEST_F(ReaderTest, AFailingHostIsRememberedWithItsReasonUntilTheNextOpen) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const Bytes disk = fixture::BuildDisk(NamedDisk("PIPE", 0x10));
  // The disk is 688 + 16 + 256 = 960 bytes, which a pipe's buffer takes at once. A much larger
  // image would block here, as nothing reads the other end yet.
  ASSERT_EQ(write(ends[1], disk.data(), disk.size()), static_cast<ssize_t>(disk.size()));
  // With no writer left, a read that empties the pipe meets the end of the stream and does not
  // wait for more.
  close(ends[1]);
  struct HostCase {
    const char* what;
    std::string path;
    int reason;
  } cases[] = {
      {"a read the host fails", "/proc/self/mem", EIO},
      {"a stream that cannot seek", "/dev/fd/" + std::to_string(ends[0]), ESPIPE},
  };
  // Each pass goes from a good image to a failing one and back. The good one gives the failed Open
  // a disk count of 1 to keep, and the one after it shows that count and reason of the error are
  // both cleared.
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.what);
    OpenDisk(NamedDisk("BEFORE", 0x10));
    EXPECT_FALSE(image.Open(c.path.c_str())) << "nothing of the image could be read";
    EXPECT_EQ(image.HostErrorCount(), 1);
    EXPECT_EQ(image.HostError(), c.reason);
    EXPECT_EQ(image.DiskCount(), 1) << "a failed Open keeps the count it had";
    OpenDisk(NamedDisk("AFTER", 0x10));
    EXPECT_EQ(image.HostErrorCount(), 0) << "forgotten at the next Open";
    EXPECT_EQ(image.HostError(), 0);
  }
  // The read end has to stay open until the loop is over, because the /dev/fd path names this very
  // descriptor.
  close(ends[0]);
}

// A host error means that the system refused a read or a seek. What the image lacks, or what a
// caller asks beyond the limits, must leave the count at 0, or a damaged disk could not be told
// from a failing drive. The results of the calls are left unchecked here; other tests cover them.
TEST_F(ReaderTest, AbsencesAreNoHostErrors) {
  EXPECT_FALSE(image.Open(scratch.path().string().c_str())) << "a directory is not an image";
  EXPECT_EQ(image.HostErrorCount(), 0);
  OpenDisk(SearchDiskForHostChecks());
  unsigned char data[4096];
  image.ReadSector(9, 0, 0, 1, 1, data, 256);         // a missing track
  image.ReadSector(0, 0, 0, 9, 1, data, 256);         // a sector not on the track
  image.ReadSectors(0, 0, 0, 1, 1, data, 4096);       // a run that ends
  image.ReadSector(0, 0, 0, 1, 1, data, -1);          // outside the reader's range
  image.ReadSector(0, 0x7FFFFFF0, 0, 1, 1, data, 1);  // an ID no byte holds
  EXPECT_EQ(image.HostErrorCount(), 0);
  OpenBytes(Bytes(100, 0));  // too short for a header
  EXPECT_EQ(image.HostErrorCount(), 0);
}

// A failed Open closes the old file but leaves DiskCount and MediaType as they were. A count above
// 0 is therefore no sign that a file is open: reads give 0 bytes and SelectDisk fails until
// another Open succeeds.
TEST_F(ReaderTest, AFailedOpenLeavesNoFileButKeepsTheCounts) {
  OpenDisk(NamedDisk("KEPT", 0x10));
  ASSERT_FALSE(image.Open((scratch / "absent.d88").c_str()));
  EXPECT_EQ(image.DiskCount(), 1);
  EXPECT_EQ(image.MediaType(), 0x10);
  unsigned char data[256];
  EXPECT_EQ(image.ReadSector(0, 0, 0, 1, 1, data, 256), 0) << "no file is open";
  EXPECT_FALSE(image.SelectDisk(0));
  EXPECT_EQ(image.MediaType(), 0x10) << "SelectDisk with no file changes nothing";
}

// Closing on purpose differs from a failed Open: with a null path the count goes to 0 and the
// media type to -1, whereas a failure keeps both.
TEST_F(ReaderTest, ClosingResetsCountAndMediaType) {
  OpenDisk(NamedDisk("CLOSE", 0x10));
  ASSERT_TRUE(image.Open(nullptr));
  EXPECT_EQ(image.DiskCount(), 0);
  EXPECT_EQ(image.MediaType(), -1);
}

// --- SelectDisk ----------------------------------------------------------------

TEST_F(ReaderTest, AFreshReaderHasNoDisk) {
  // No helper is called, so these are the values set at construction. DiskName must give an empty
  // string and not null, since EXPECT_STREQ holds the two to be different.
  EXPECT_EQ(image.MediaType(), -1);
  EXPECT_EQ(image.DiskCount(), 0);
  EXPECT_STREQ(image.DiskName(), "");
  EXPECT_FALSE(image.SelectDisk(0));
}

// A failed selection also drops the disk that was selected before, unlike SelectDisk with no file
// open, which changes nothing. A caller that ignores the result then reads nothing, rather than
// sectors of the wrong disk.
TEST_F(ReaderTest, SelectingAnIndexOutsideTheFileResetsTheSelection) {
  OpenDisk(NamedDisk("RESET", 0x10));
  // One past the only disk, a negative index, and 64, the first index beyond the most disks a file
  // can have.
  for (int index : {1, -1, 64}) {
    SCOPED_TRACE(index);
    // Selected again in each pass, so that there is a selection for the bad index to reset.
    ASSERT_TRUE(image.SelectDisk(0));
    EXPECT_FALSE(image.SelectDisk(index));
    EXPECT_EQ(image.MediaType(), -1);
    EXPECT_STREQ(image.DiskName(), "");
    unsigned char data[256];
    EXPECT_EQ(image.ReadSector(0, 0, 0, 1, 1, data, 256), 0) << "the old track table is not used";
  }
}

// The bytes must come back as 0 to 255. With 0xFF read as a signed byte, a real media type would
// turn into -1, the value that means no disk is selected.
TEST_F(ReaderTest, MediaTypeAndWriteProtectAreTheHeadersBytes) {
  for (int media : {0x00, 0x10, 0x20, 0x30, 0xFF}) {
    SCOPED_TRACE(media);
    Disk disk = NamedDisk("M", static_cast<std::uint8_t>(media));
    // XOR with 0x10 makes the two header bytes differ in each case, so a reader that mixed them up
    // would fail: 0x10 goes with 0x00, and 0xFF with 0xEF.
    disk.writeProtect = static_cast<std::uint8_t>(media ^ 0x10);
    OpenDisk(disk);
    EXPECT_EQ(image.MediaType(), media);
    EXPECT_EQ(image.WriteProtect(), media ^ 0x10);
  }
  EXPECT_FALSE(image.SelectDisk(1));
  EXPECT_EQ(image.WriteProtect(), -1) << "no disk selected";
}

// A name ends at its first zero byte or after sixteen characters, whichever comes first. The
// seventeen of by_github_example lose their last. The length of 5 given with AB\0CD is needed,
// because a string built from the literal alone would stop at the zero and never write CD.
TEST_F(ReaderTest, DiskNameIsCutAtSixteenCharacters) {
  struct NameCase {
    const char* what;
    std::string written;
    const char* read;
  } cases[] = {
      {"an ordinary name", "FM7DISK", "FM7DISK"},
      {"an empty name", "", ""},
      {"exactly sixteen", "0123456789ABCDEF", "0123456789ABCDEF"},
      {"a name running into the reserved bytes", "by_github_example", "by_github_exampl"},
      {"a name with bytes after its terminator", std::string("AB\0CD", 5), "AB"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    OpenDisk(NamedDisk(c.written, 0x10));
    EXPECT_STREQ(image.DiskName(), c.read);
  }
}

// --- ReadSector -------------------------------------------------------------------

// One disk whose tracks each show one way a sector can be found or not.
Disk SearchDisk() {
  // Several tests share this disk, so a change to a track has to be carried into each of their
  // tables. The seed is ten times the track index plus R, 13 for R 3 on track 1, so wrong data
  // tells which sector it came from. Track 9 is left out on purpose, as the missing one.
  Disk disk;
  disk.tracks[0] = {MakeSector(0, 0, 1, 1, 256, 1), MakeSector(0, 0, 2, 1, 256, 2)};
  // Interleaved records, and IDs whose C and H have nothing to do with the index.
  disk.tracks[1] = {MakeSector(40, 1, 3, 1, 256, 13), MakeSector(40, 1, 1, 1, 256, 11),
                    MakeSector(40, 1, 2, 1, 256, 12)};
  // A first header whose count is 0 ends the track before its ID is looked at.
  disk.tracks[2] = {MakeSector(1, 0, 1, 1, 256, 21)};
  // The record stays in the file with an ID that a test asks for. Only its count keeps it from
  // being found.
  disk.tracks[2][0].countField = 0;
  // A sector found with no data.
  disk.tracks[3] = {MakeSector(1, 1, 1, 3, 0, 31)};
  // Each header's own count ends the scan: the second says it is the last.
  disk.tracks[4] = {MakeSector(2, 0, 1, 1, 256, 41), MakeSector(2, 0, 2, 1, 256, 42),
                    MakeSector(2, 0, 3, 1, 256, 43)};
  // The scan stops where a record's place equals the count in its own header. The first record
  // says 3 at place 1 and the second says 2 at place 2, so R 3 is in the file but never reached.
  disk.tracks[4][1].countField = 2;
  // A count of 1 hides the record that follows.
  disk.tracks[5] = {MakeSector(2, 1, 1, 1, 256, 51), MakeSector(2, 1, 2, 1, 256, 52)};
  disk.tracks[5][0].countField = 1;
  // Full 1,024-byte sectors, one with a different size code.
  disk.tracks[6] = {MakeSector(3, 0, 1, 3, 1024, 61), MakeSector(3, 0, 2, 2, 1024, 62)};
  // A data size field larger than the sector's nominal length is what is copied.
  disk.tracks[7] = {MakeSector(3, 1, 1, 1, 300, 71)};
  // A header whose count its place has already passed does not end the
  // scan: only the record that is last by its own header's count does.
  disk.tracks[10] = {MakeSector(4, 0, 1, 1, 256, 101), MakeSector(4, 0, 2, 1, 256, 102),
                     MakeSector(4, 0, 3, 1, 256, 103), MakeSector(4, 0, 4, 1, 256, 104)};
  // Places 1, 2, 3 and 4 meet counts 4, 4, 1 and 4. The test is for equality, so place 3 against
  // count 1 goes on, and a comparison with "at least" would lose R 4.
  disk.tracks[10][2].countField = 1;
  // A size code with no length in an int.
  disk.tracks[8] = {MakeSector(3, 1, 1, 24, 64, 81)};
  // The last index of the table.
  disk.tracks[163] = {MakeSector(81, 1, 1, 3, 1024, 1631)};
  return disk;
}

// The numbers stand in the order of ReadSector's arguments. Cases that expect 0 bytes leave the
// seed out, as no data is compared for them.
struct SectorCase {
  const char* what;
  int track, c, h, r, n, maximum;
  int expected;            // bytes copied
  std::uint32_t seed = 0;  // whose Pattern they are
};

// A sector is found only if C, H, R and N all match as whole numbers. The last two cases guard
// against cutting them to a byte first: 256 would become 0 and match C, and -255 would become 1
// and match R. Size code 24 stands for 128 << 24 = 2^31 bytes, more than an int holds, so it is
// refused although a record carries it.
TEST_F(ReaderTest, FindsASectorByItsFullId) {
  OpenDisk(SearchDisk());
  const SectorCase cases[] = {
      {"first record", 0, 0, 0, 1, 1, 256, 256, 1},
      {"second record", 0, 0, 0, 2, 1, 256, 256, 2},
      {"found by ID, not by position", 1, 40, 1, 2, 1, 256, 256, 12},
      {"first of an interleaved track", 1, 40, 1, 3, 1, 256, 256, 13},
      {"C must match", 1, 41, 1, 2, 1, 256, 0},
      {"H must match", 1, 40, 0, 2, 1, 256, 0},
      {"N must match", 6, 3, 0, 2, 3, 1024, 0},
      {"R not on the track", 0, 0, 0, 3, 1, 256, 0},
      {"count 0 in the first header, ID matching", 2, 1, 0, 1, 1, 256, 0},
      {"a found sector with no data", 3, 1, 1, 1, 3, 1024, 0},
      {"scan ends where a header's own count says", 4, 2, 0, 3, 1, 256, 0},
      {"record before the short count is found", 4, 2, 0, 2, 1, 256, 256, 42},
      {"record beyond the first header's count", 5, 2, 1, 2, 1, 256, 0},
      {"a count already passed does not end the scan", 10, 4, 0, 4, 1, 256, 256, 104},
      {"maximum cuts the copy", 6, 3, 0, 1, 3, 512, 512, 61},
      {"maximum above the data size", 6, 3, 0, 1, 3, 4096, 1024, 61},
      {"the data size field, not N, sets the length", 7, 3, 1, 1, 1, 4096, 300, 71},
      {"maximum 0 reads nothing", 6, 3, 0, 1, 3, 0, 0},
      {"negative maximum reads nothing", 6, 3, 0, 1, 3, -1, 0},
      {"track 163 is searched", 163, 81, 1, 1, 3, 1024, 1024, 1631},
      {"track 164 is out of the table", 164, 81, 1, 1, 3, 1024, 0},
      {"negative track index", -1, 0, 0, 1, 1, 256, 0},
      {"size code 24 is not read even where it is recorded", 8, 3, 1, 1, 24, 64, 0},
      {"a missing track", 9, 0, 0, 1, 1, 256, 0},
      {"an ID byte above 255 matches nothing", 0, 256, 0, 1, 1, 256, 0},
      {"a negative ID matches nothing", 0, 0, 0, -255, 1, 256, 0},
  };
  for (const SectorCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled with a mark, and larger than the longest copy expected, 1,024 bytes, so that the byte
    // just past the copy can be looked at even where the maximum is 4,096.
    std::vector<unsigned char> data(4096, 0xEE);
    const int got = image.ReadSector(c.track, c.c, c.h, c.r, c.n, data.data(), c.maximum);
    ASSERT_EQ(got, c.expected);
    if (got > 0) {
      const Bytes pattern = Pattern(c.seed, static_cast<std::size_t>(got));
      EXPECT_EQ(Bytes(data.begin(), data.begin() + got), pattern);
    }
    // For a count of 0 this is the first byte, so it also shows that a search that finds nothing
    // leaves the buffer alone.
    EXPECT_EQ(data[static_cast<std::size_t>(got)], 0xEE) << "nothing is written past the count";
  }
}

struct OffsetCase {
  const char* what;
  // Without a value, the size that BuildDisk works out is kept.
  std::optional<std::uint32_t> diskSize;  // the disk size field
  std::uint32_t trackOffset;              // track 0's table entry
  bool found;
};

// An entry counts as present if it is above 0 and not above the disk size, both taken as signed
// 32-bit numbers. The size limits only where a track may start, not how far it runs: with a size
// equal to the entry, all 256 bytes are still read from beyond it.
TEST_F(ReaderTest, TrackOffsetsAreCheckedAgainstTheDiskSize) {
  // Track 1 holds the sector; track 0's entry is pointed at it or elsewhere.
  Disk base;
  base.tracks[1] = {MakeSector(0, 0, 1, 1, 256, 7)};
  // Where track 1 starts, counted from the disk's start. Track 0 has no sectors of its own, so its
  // entry is free to be pointed there, and the sector is then asked for as track 0.
  const std::uint32_t at = fixture::TrackOffset(base, 1);
  const OffsetCase cases[] = {
      {"an entry inside the disk", std::nullopt, at, true},
      {"an entry equal to the disk size is present", at, at, true},
      {"an entry one past the disk size is missing", at - 1, at, false},
      {"an entry of 0 is missing, not the header", std::nullopt, 0, false},
      {"an entry negative as int32 is missing", std::nullopt, 0x80000000u + at, false},
      {"a disk size negative as int32 hides every track", 0x80000000u, at, false},
      {"an entry past the file's end", std::nullopt, 0x7FFFFFF0u, false},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that the size set by one does not carry over into the next.
    Disk disk = base;
    disk.diskSizeField = c.diskSize;
    disk.trackOffsetFields[0] = c.trackOffset;
    OpenDisk(disk);
    unsigned char data[256];
    EXPECT_EQ(image.ReadSector(0, 0, 0, 1, 1, data, 256), c.found ? 256 : 0);
  }
}

// A file that ends early is no failure: the bytes that are there are copied and counted. A header
// cut short counts as no sector at all, even when its ID bytes are present, as with 10 of its 16.
TEST_F(ReaderTest, AFileCutShortYieldsWhatArrived) {
  Disk disk;
  disk.tracks[0] = {MakeSector(0, 0, 1, 3, 1024, 5), MakeSector(0, 0, 2, 3, 1024, 6)};
  const Bytes whole = fixture::BuildDisk(disk);
  // The disk header, then the first sector's header and data: 688 + 16 + 1024 = 1728.
  const std::size_t secondHeader = 688 + 16 + 1024;
  struct CutCase {
    const char* what;
    std::size_t length;
    int r;
    int expected;
  } cases[] = {
      {"cut inside the first sector's data", 688 + 16 + 300, 1, 300},
      {"cut inside the second header", secondHeader + 10, 2, 0},
      {"cut right after the second header", secondHeader + 16, 2, 0},
      {"cut inside the second sector's data", secondHeader + 16 + 1000, 2, 1000},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    OpenBytes(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.length)));
    ASSERT_TRUE(image.SelectDisk(0));
    std::vector<unsigned char> data(1024);
    ASSERT_EQ(image.ReadSector(0, 0, 0, c.r, 3, data.data(), 1024), c.expected);
    // R 1 was written with seed 5 and R 2 with seed 6, hence 4 + R.
    const Bytes pattern = Pattern(static_cast<std::uint32_t>(4 + c.r), 1024);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + c.expected, pattern.begin()));
  }
}

// --- ReadSectors --------------------------------------------------------------------

// Tracks 114 to 117, each with R 1 to 7 of 1,024 bytes, whose C and H are
// the ones a run moving from track to track produces.
Disk RunDisk() {
  // Seven sectors to a track, while the tests set a range of 1 to 5: R 6 and R 7 are there to show
  // what a run does when it starts above the range. The seed, track * 16 + R, differs for each
  // sector because R stays below 16.
  Disk disk;
  const struct {
    int track, c, h;
  } tracks[] = {{114, 28, 0}, {115, 28, 1}, {116, 29, 0}, {117, 29, 1}};
  for (const auto& t : tracks) {
    for (int r = 1; r <= 7; ++r) {
      disk.tracks[t.track].push_back(
          MakeSector(t.c, t.h, r, 3, 1024, static_cast<std::uint32_t>(t.track * 16 + r)));
    }
  }
  return disk;
}

// The bytes a run should deliver, from pairs of track and R. The seed formula has to stay the same
// as RunDisk's.
Bytes Sectors(std::vector<std::pair<int, int>> trackAndR) {
  Bytes out;
  for (const auto& [track, r] : trackAndR) {
    const Bytes data = Pattern(static_cast<std::uint32_t>(track * 16 + r), 1024);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

// The data may be longer than expected, as whole sectors are easier to write down: the run of
// 2,500 bytes lists three sectors, of which 1,024 + 1,024 + 452 bytes are compared. It must not be
// shorter.
struct RunCase {
  const char* what;
  int track, c, h, r, n, length;
  int expected;
  Bytes data;  // the first `expected` bytes the run delivers
};

// A run reads the sectors one after another as NextSector names them and stops at the first that
// is missing or too short for its part. A short sector's bytes do not count unless they cover what
// was still wanted: R 3 with 512 bytes gives 0 of 2,048, but all of 500.
TEST_F(ReaderTest, ReadsRunsOfSectorsAcrossTracks) {
  Disk disk = RunDisk();
  // Track 117 lacks R 2 and its R 3 is short.
  auto& t117 = disk.tracks[117];
  // With R 2 gone, the element at index 1 is R 3, so the next line shortens R 3. The two lines
  // depend on their order.
  t117.erase(t117.begin() + 1);
  t117[1].data.resize(512);
  OpenDisk(disk);
  // Without this the range would end at 16, and a run would look for R 6 on the same track where
  // these cases expect the next track.
  image.SetSectorRange(1, 5);
  const RunCase cases[] = {
      {"within a track", 115, 28, 1, 1, 3, 3072, 3072, Sectors({{115, 1}, {115, 2}, {115, 3}})},
      {"a last chunk shorter than a sector", 115, 28, 1, 1, 3, 2500, 2500,
       Sectors({{115, 1}, {115, 2}, {115, 3}})},
      {"from H 1 past R 5: next track, next C, H 0, R 1", 115, 28, 1, 5, 3, 2048, 2048,
       Sectors({{115, 5}, {116, 1}})},
      {"from H 0 past R 5: next track, same C, H 1", 114, 28, 0, 5, 3, 2048, 2048,
       Sectors({{114, 5}, {115, 1}})},
      {"across three tracks", 114, 28, 0, 5, 3, 7168, 7168,
       Sectors({{114, 5}, {115, 1}, {115, 2}, {115, 3}, {115, 4}, {115, 5}, {116, 1}})},
      {"R above the range never leaves the track", 115, 28, 1, 6, 3, 3072, 2048,
       Sectors({{115, 6}, {115, 7}})},
      {"a missing second sector stops after one chunk", 117, 29, 1, 1, 3, 3072, 1024,
       Sectors({{117, 1}})},
      {"a missing first sector delivers nothing", 117, 29, 1, 2, 3, 1024, 0, {}},
      {"a short sector is not counted", 117, 29, 1, 3, 3, 2048, 0, {}},
      {"a short sector that covers a short last chunk counts", 117, 29, 1, 3, 3, 500, 500,
       Pattern(117 * 16 + 3, 500)},
      {"length 0", 115, 28, 1, 1, 3, 0, 0, {}},
      {"negative length", 115, 28, 1, 1, 3, -1024, 0, {}},
      {"size code 24 reads nothing", 115, 28, 1, 1, 24, 1024, 0, {}},
      {"negative size code reads nothing", 115, 28, 1, 1, -1, 1024, 0, {}},
      {"the wrong size code finds nothing", 115, 28, 1, 1, 2, 1024, 0, {}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> data(8192, 0xEE);
    const int got = image.ReadSectors(c.track, c.c, c.h, c.r, c.n, data.data(), c.length);
    ASSERT_EQ(got, c.expected);
    // Both sides are cut to the count, so what lies in the buffer past it is not compared here.
    EXPECT_EQ(Bytes(data.begin(), data.begin() + got), Bytes(c.data.begin(), c.data.begin() + got));
  }
}

// The result and the copied count answer different questions: how much of the run is good, and how
// far the buffer has been written. Here they are 1,024 and 1,124, and a caller that wants to keep
// the rest of a damaged sector needs the second.
TEST_F(ReaderTest, AShortSectorLeavesItsBytesPastTheCount) {
  Disk disk = RunDisk();
  disk.tracks[115][1].data.resize(100);  // R 2
  OpenDisk(disk);
  image.SetSectorRange(1, 5);
  std::vector<unsigned char> data(2048, 0xEE);
  int copied = 0;
  ASSERT_EQ(image.ReadSectors(115, 28, 1, 1, 3, data.data(), 2048, &copied), 1024);
  EXPECT_EQ(copied, 1024 + 100) << "the short sector's bytes are counted apart";
  const Bytes r2 = Pattern(115 * 16 + 2, 100);
  EXPECT_TRUE(std::equal(r2.begin(), r2.end(), data.begin() + 1024));
  // The first byte after the 1,124 copied: the rest of the short sector is neither zeroed nor
  // filled.
  EXPECT_EQ(data[1024 + 100], 0xEE);

  // The same variable is passed again, so these calls also show that the count is set afresh each
  // time, to 0 where nothing was found, and not added to.
  EXPECT_EQ(image.ReadSectors(115, 28, 1, 3, 3, data.data(), 2048, &copied), 2048);
  EXPECT_EQ(copied, 2048);
  EXPECT_EQ(image.ReadSectors(115, 28, 1, 9, 3, data.data(), 2048, &copied), 0);
  EXPECT_EQ(copied, 0) << "a missing first sector copies nothing";
}

// SetSectorRange is not called, so the range is the one a new reader has. After R 16 on head 0 the
// run goes to track 1, C 0, H 1, R 1, giving 256 + 256 bytes. With a higher end it would look for
// R 17 and stop at 256.
TEST_F(ReaderTest, TheDefaultRangeEndsATrackAtSixteen) {
  Disk disk;
  disk.tracks[0] = {MakeSector(0, 0, 16, 1, 256, 1)};
  disk.tracks[1] = {MakeSector(0, 1, 1, 1, 256, 2)};
  OpenDisk(disk);
  unsigned char data[512];
  EXPECT_EQ(image.ReadSectors(0, 0, 0, 16, 1, data, 512), 512);
}

// The next address comes from the range and the address alone, so no file is opened. Only an R
// equal to the last one leaves the track: head 0 goes to head 1 of the same C, another head to
// head 0 of the next C, and R starts again at the first. An R already above the range just goes up
// by one.
TEST_F(ReaderTest, NextSectorWalksTheRange) {
  image.SetSectorRange(1, 5);
  struct NextCase {
    const char* what;
    SectorAddress at, next;
  } cases[] = {
      {"inside a track", {115, 28, 1, 3}, {115, 28, 1, 4}},
      {"past the last on head 1", {115, 28, 1, 5}, {116, 29, 0, 1}},
      {"past the last on head 0", {20, 5, 0, 5}, {21, 5, 1, 1}},
      {"any non-zero head counts as head 1", {9, 4, 7, 5}, {10, 5, 0, 1}},
      {"above the range", {115, 28, 1, 6}, {115, 28, 1, 7}},
  };
  for (const NextCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SectorAddress next = image.NextSector(c.at);
    EXPECT_EQ(next.track, c.next.track);
    EXPECT_EQ(next.c, c.next.c);
    EXPECT_EQ(next.h, c.next.h);
    EXPECT_EQ(next.r, c.next.r);
  }
}

// --- ReadTrackIds ---------------------------------------------------------------------

TEST_F(ReaderTest, ListsTheIdsOfATrackInRecordOrder) {
  // Each ID is four bytes, C, H, R and N, and both capacity and result count bytes, not IDs. Only
  // whole IDs are stored, so a capacity of 11 gives two, or 8 bytes. The list ends by the same
  // count rule as the search for a sector, so it names just what a search could reach.
  OpenDisk(SearchDisk());
  struct IdsCase {
    const char* what;
    int track;
    int capacity;
    Bytes ids;
  } cases[] = {
      {"interleaved records in file order", 1, 64, {40, 1, 3, 1, 40, 1, 1, 1, 40, 1, 2, 1}},
      {"capacity for two IDs and a part", 1, 11, {40, 1, 3, 1, 40, 1, 1, 1}},
      {"capacity below one ID", 1, 3, {}},
      {"negative capacity", 1, -4, {}},
      {"a header's own count ends the list", 4, 64, {2, 0, 1, 1, 2, 0, 2, 1}},
      {"a count already passed does not end the list",
       10,
       64,
       {4, 0, 1, 1, 4, 0, 2, 1, 4, 0, 3, 1, 4, 0, 4, 1}},
      {"count 0 lists nothing", 2, 64, {}},
      {"a missing track", 9, 64, {}},
      {"IDs are listed whatever their size code", 8, 64, {3, 1, 1, 24}},
      {"out of the table", 164, 64, {}},
  };
  for (const IdsCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> ids(64, 0xEE);
    const int got = image.ReadTrackIds(c.track, ids.data(), c.capacity);
    EXPECT_EQ(Bytes(ids.begin(), ids.begin() + got), c.ids);
  }
}

// --- ReadTrackRecords -----------------------------------------------------------------

// The run's account: each sector copied from, with its header's density,
// deleted mark and status, a short sector included and a missing one not.
TEST_F(ReaderTest, ARunAccountsForTheSectorsItFoundWithTheirMarksAndWhatItCopied) {
  // The elements of a track are in the order of R, so index 0 is R 1 and index 5 is R 6.
  Disk disk = RunDisk();
  disk.tracks[115][0].status = 0xB0;   // R 1
  disk.tracks[115][1].density = 0x40;  // R 2
  disk.tracks[115][1].deleted = 0x10;
  disk.tracks[115][2].data.resize(100);  // R 3, short
  disk.tracks[115][2].status = 0xA0;
  disk.tracks[116][5].data.clear();  // R 6: found, and holds nothing
  OpenDisk(disk);
  image.SetSectorRange(1, 5);
  std::vector<unsigned char> data(4096);
  struct AccountCase {
    const char* what;
    int track;
    int r;
    int length;
    std::vector<std::vector<int>> sectors;  // R, density, deleted, status, size, copied
  } cases[] = {
      {"two whole sectors",
       115,
       1,
       2048,
       {{1, 0, 0, 0xB0, 1024, 1024}, {2, 0x40, 0x10, 0, 1024, 1024}}},
      {"the short sector that ends the run",
       115,
       2,
       4096,
       {{2, 0x40, 0x10, 0, 1024, 1024}, {3, 0, 0, 0xA0, 100, 100}}},
      {"a missing first sector: none", 115, 9, 1024, {}},
      {"a sector found that holds nothing, which ends the run", 116, 6, 1024, {{6, 0, 0, 0, 0, 0}}},
      {"a run across the track",
       115,
       5,
       2048,
       {{5, 0, 0, 0, 1024, 1024}, {1, 0, 0, 0, 1024, 1024}}},
  };
  for (const AccountCase& c : cases) {
    SCOPED_TRACE(c.what);
    // C and H as RunDisk gives them to these two tracks. A case on another track would need its
    // own values here.
    const int c28 = c.track == 115 ? 28 : 29;
    const int h = c.track == 115 ? 1 : 0;
    // The result is ignored, since the account is what is tested. It describes the latest run
    // only, and must outlast the track listings made inside the loop below.
    image.ReadSectors(c.track, c28, h, c.r, 3, data.data(), c.length);
    std::vector<std::vector<int>> sectors;
    for (int i = 0; i < image.RunSectorCount(); ++i) {
      const RunSector sector = image.RunSectorAt(i);
      sectors.push_back(
          {sector.at.r, sector.density, sector.deleted, sector.status, sector.size, sector.copied});
      // The header's own place in the file: the record d88info draws it on.
      std::vector<SectorRecord> records(8);
      ScanEnd end = ScanEnd::kAbsent;
      const int listed = image.ReadTrackRecords(sector.at.track, records.data(), 8, &end);
      // These tracks hold R 1 to R 7 in order, so the record of R r stands at index r - 1, and at
      // least r records must have been listed before it can be looked up.
      ASSERT_GE(listed, sector.at.r);
      EXPECT_EQ(sector.offset, records[static_cast<std::size_t>(sector.at.r - 1)].offset);
    }
    EXPECT_EQ(sectors, c.sectors);
  }
  // This looks at the run of the last case, which copied from two sectors, so index 2 is the first
  // past the end. A longer run added as the last case would break it.
  EXPECT_EQ(image.RunSectorAt(2).at.r, 0) << "past the count: a zero sector";
}

// A sector that is not there is told from one of another size code, and
// the copy that is read from a later one of the same ID.
TEST_F(ReaderTest, FindsEveryRecordOfAnIdWhateverItsSizeCode) {
  // Records are matched by C, H and R, and N is reported instead of asked for. They come in file
  // order, so for R 2 the one with N 131 precedes the one with N 3. N is a plain byte of 0 to 255,
  // and the size is the header's own field: 7 for a sector whose N stands for 1,024.
  Disk disk;
  disk.tracks[5] = {MakeSector(4, 1, 1, 3, 1024, 1), MakeSector(4, 1, 2, 131, 1024, 2),
                    MakeSector(4, 1, 3, 3, 7, 3), MakeSector(4, 1, 3, 3, 1024, 4),
                    MakeSector(4, 1, 2, 3, 1024, 5)};
  OpenDisk(disk);
  struct IdCase {
    const char* what;
    int track, c, h, r, capacity;
    std::vector<std::vector<int>> found;  // N, size
  } cases[] = {
      {"one record", 5, 4, 1, 1, 8, {{3, 1024}}},
      {"another N first, then N 3 further on", 5, 4, 1, 2, 8, {{131, 1024}, {3, 1024}}},
      {"a short copy ahead of a whole one", 5, 4, 1, 3, 8, {{3, 7}, {3, 1024}}},
      {"room for one", 5, 4, 1, 3, 1, {{3, 7}}},
      {"no such R", 5, 4, 1, 9, 8, {}},
      {"C and H count", 5, 4, 0, 1, 8, {}},
      {"an absent track", 6, 4, 1, 1, 8, {}},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SectorRecord> records(8);
    const int got = image.FindRecordsWithId(c.track, c.c, c.h, c.r, records.data(), c.capacity);
    std::vector<std::vector<int>> found;
    for (int i = 0; i < got; ++i) {
      found.push_back(
          {records[static_cast<std::size_t>(i)].n, records[static_cast<std::size_t>(i)].size});
    }
    EXPECT_EQ(found, c.found);
  }
}

// A budget stops a listing of records where it is spent, and charges a
// record whose data the scan must pass by a trip to the host once more.
TEST_F(ReaderTest, ABudgetStopsTheListingWhereItIsSpent) {
  // Reading a header costs one of records, and going past long data to the next header costs one
  // of longRecords. With {10, 1}, passing R 1 spends the one long pass, R 2 is short and free, and
  // R 3 is listed but cannot be passed: 3 listed, {7, 0} left. The last record is never passed, so
  // enough budget leaves {6, 8}.
  Disk disk;
  disk.tracks[0] = {MakeSector(0, 0, 1, 6, 8192, 1), MakeSector(0, 0, 2, 1, 256, 2),
                    MakeSector(0, 0, 3, 6, 8192, 3), MakeSector(0, 0, 4, 6, 8192, 4)};
  OpenDisk(disk);
  struct BudgetCase {
    const char* what;
    ScanCost budget;
    int listed;
    ScanEnd end;
    ScanCost left;
  } cases[] = {
      {"enough for all: the last long record is not passed",
       {10, 10},
       4,
       ScanEnd::kLastByCount,
       {6, 8}},
      {"records run out", {2, 10}, 2, ScanEnd::kBudgetSpent, {0, 9}},
      {"long passes run out before the second long record is passed",
       {10, 1},
       3,
       ScanEnd::kBudgetSpent,
       {7, 0}},
      {"no long pass at all: the first record is listed, not passed",
       {10, 0},
       1,
       ScanEnd::kBudgetSpent,
       {9, 0}},
      {"nothing left: nothing read", {0, 10}, 0, ScanEnd::kBudgetSpent, {0, 10}},
  };
  for (const BudgetCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SectorRecord> records(8);
    // The call takes what it spends off the budget it is given, so it works on a copy of the
    // case's.
    ScanCost budget = c.budget;
    ScanEnd end = ScanEnd::kAbsent;
    EXPECT_EQ(image.ReadTrackRecords(0, records.data(), 8, &end, &budget), c.listed);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(budget.records, c.left.records);
    EXPECT_EQ(budget.longRecords, c.left.longRecords);
  }
  // Scanned gives running totals over all calls so far, the listings above included, so only the
  // difference belongs to the read below.
  const ScanCost before = image.Scanned();
  unsigned char data[1024];
  EXPECT_EQ(image.ReadSector(0, 0, 0, 3, 6, data, 1024), 1024);
  EXPECT_EQ(image.Scanned().records - before.records, 3) << "each header a scan reads is counted";
  EXPECT_EQ(image.Scanned().longRecords - before.longRecords, 1) << "R 1 was passed, R 2 read";
}

TEST_F(ReaderTest, ListsATracksRecordsAsTheScanReadsThemAndWhereItStopped) {
  Disk disk = SearchDisk();
  // A track the file ends inside: its second header is cut short.
  disk.tracks[163] = {MakeSector(81, 1, 1, 3, 1024, 1), MakeSector(81, 1, 2, 3, 1024, 2)};
  Bytes bytes = fixture::BuildDisk(disk);
  // Track 163 is the last in the file, so the cut touches no other track. Of its second header 10
  // of 16 bytes remain, and the listing must end at the first record with kFileEnd.
  bytes.resize(fixture::TrackOffset(disk, 163) + 16 + 1024 + 10);
  OpenBytes(bytes);
  ASSERT_TRUE(image.SelectDisk(0));
  struct RecordsCase {
    const char* what;
    int track;
    int capacity;
    std::vector<std::vector<int>> records;  // C, H, R, N, count, size
    ScanEnd end;
  } cases[] = {
      {"interleaved records in file order",
       1,
       8,
       {{40, 1, 3, 1, 3, 256}, {40, 1, 1, 1, 3, 256}, {40, 1, 2, 1, 3, 256}},
       ScanEnd::kLastByCount},
      {"room for exactly all of them",
       1,
       3,
       {{40, 1, 3, 1, 3, 256}, {40, 1, 1, 1, 3, 256}, {40, 1, 2, 1, 3, 256}},
       ScanEnd::kLastByCount},
      {"room for fewer", 1, 2, {{40, 1, 3, 1, 3, 256}, {40, 1, 1, 1, 3, 256}}, ScanEnd::kFull},
      {"a header's own count ends the track",
       4,
       8,
       {{2, 0, 1, 1, 3, 256}, {2, 0, 2, 1, 2, 256}},
       ScanEnd::kLastByCount},
      {"a first header of count 0", 2, 8, {}, ScanEnd::kEmptyHeader},
      {"a sector found with no data", 3, 8, {{1, 1, 1, 3, 1, 0}}, ScanEnd::kLastByCount},
      {"the size field as it stands", 7, 8, {{3, 1, 1, 1, 1, 300}}, ScanEnd::kLastByCount},
      {"a missing track", 9, 8, {}, ScanEnd::kAbsent},
      {"the file ends inside the track", 163, 8, {{81, 1, 1, 3, 2, 1024}}, ScanEnd::kFileEnd},
  };
  // When the last record by count also fills the last place, the end is kLastByCount. kFull means
  // that the scan could have gone on: with room for 3 of 3 records the track is complete, with
  // room for 2 it is not.
  for (const RecordsCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SectorRecord> records(8);
    ScanEnd end = ScanEnd::kFull;
    const int got = image.ReadTrackRecords(c.track, records.data(), c.capacity, &end);
    std::vector<std::vector<int>> listed;
    for (int i = 0; i < got; ++i) {
      const SectorRecord& r = records[static_cast<std::size_t>(i)];
      listed.push_back({r.c, r.h, r.r, r.n, r.count, r.size});
    }
    EXPECT_EQ(listed, c.records);
    EXPECT_EQ(end, c.end);
    // Records lie end to end, so each begins 16 header bytes and its data size after the one
    // before. The size field is used, not N: a record of 300 bytes is followed 316 bytes on. For a
    // missing track nothing is listed and this start is not used.
    std::int64_t at = image.TrackStart(c.track);
    for (int i = 0; i < got; ++i) {
      EXPECT_EQ(records[static_cast<std::size_t>(i)].offset, at) << "record " << i;
      at += 16 + records[static_cast<std::size_t>(i)].size;
    }
  }
}

// --- Whole tracks with their data, and raw disk headers ------------------------------

// A track's records with their data in one read: every record as the
// track scan finds it, its data byte for byte as the file holds it, and
// where the scan stopped.
TEST_F(ReaderTest, ReadsATracksRecordsWithTheirDataInOneScan) {
  // Each case is checked three ways: against the expected lengths, against what ReadTrackRecords
  // lists for the same track, and against the bytes of the file itself.
  Disk disk = SearchDisk();
  // Data longer than what a scan passes by reading, between short records,
  // and header bytes the reader otherwise never looks at.
  disk.tracks[11] = {MakeSector(5, 1, 1, 1, 256, 111), MakeSector(5, 1, 2, 6, 8192, 112),
                     MakeSector(5, 1, 3, 0, 0, 113), MakeSector(5, 1, 4, 1, 256, 114)};
  disk.tracks[11][1].reserved = {1, 2, 3, 4, 5};
  disk.tracks[11][3].status = 0xB0;
  // The file ends inside the second record's data.
  disk.tracks[163] = {MakeSector(81, 1, 1, 3, 1024, 1), MakeSector(81, 1, 2, 3, 1024, 2)};
  Bytes bytes = fixture::BuildDisk(disk);
  // The second header is whole this time and 100 bytes of its data remain. The record is therefore
  // stored, with copied at 100 though its size field says 1,024, and the scan ends with kFileEnd.
  bytes.resize(fixture::TrackOffset(disk, 163) + 16 + 1024 + 16 + 100);
  OpenBytes(bytes);
  ASSERT_TRUE(image.SelectDisk(0));
  struct DataCase {
    const char* what;
    int track;
    int capacity;
    // Room for data in bytes. A record that does not fit is left out whole: after 256 bytes, 8,192
    // more do not fit in 8,000. With room for just 256 + 8,192 the empty third record is still
    // stored, and the fourth ends the scan with kFull.
    std::int64_t dataCapacity;
    std::vector<int> copied;  // bytes of each record's data, in record order
    ScanEnd end;
  } cases[] = {
      {"interleaved records", 1, 8, 65536, {256, 256, 256}, ScanEnd::kLastByCount},
      {"long data read, not passed", 11, 8, 65536, {256, 8192, 0, 256}, ScanEnd::kLastByCount},
      {"a record of no data takes no room", 11, 8, 256 + 8192, {256, 8192, 0}, ScanEnd::kFull},
      {"a record whose data does not fit is left out", 11, 8, 8000, {256}, ScanEnd::kFull},
      {"room for fewer records", 11, 2, 65536, {256, 8192}, ScanEnd::kFull},
      {"a header's own count ends the track", 4, 8, 65536, {256, 256}, ScanEnd::kLastByCount},
      {"a first header of count 0", 2, 8, 65536, {}, ScanEnd::kEmptyHeader},
      {"the size field as it stands", 7, 8, 65536, {300}, ScanEnd::kLastByCount},
      {"a missing track", 9, 8, 65536, {}, ScanEnd::kAbsent},
      {"the file ends inside a record's data", 163, 8, 65536, {1024, 100}, ScanEnd::kFileEnd},
  };
  for (const DataCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RecordData> records(8);
    Bytes data(static_cast<std::size_t>(c.dataCapacity), 0xEE);
    ScanEnd end = ScanEnd::kFull;
    const int got =
        image.ReadTrackData(c.track, records.data(), c.capacity, data.data(), c.dataCapacity, &end);
    EXPECT_EQ(end, c.end);
    ASSERT_EQ(got, static_cast<int>(c.copied.size()));
    std::vector<SectorRecord> listed(8);
    ScanEnd listEnd = ScanEnd::kAbsent;
    // The listing has no limit on data and so may go further than the read. Only the records that
    // both have are compared.
    ASSERT_GE(image.ReadTrackRecords(c.track, listed.data(), 8, &listEnd), got);
    // Data is packed without gaps in the order of the records, so each starts where the copies
    // before it end. For track 11 that is 0, 256, 8,448 and again 8,448, as the third record is
    // empty.
    std::int32_t at = 0;
    for (int i = 0; i < got; ++i) {
      const RecordData& record = records[static_cast<std::size_t>(i)];
      const SectorRecord& same = listed[static_cast<std::size_t>(i)];
      EXPECT_EQ(record.record.offset, same.offset) << "record " << i;
      EXPECT_EQ(record.record.r, same.r) << "record " << i;
      EXPECT_EQ(record.record.status, same.status) << "record " << i;
      EXPECT_EQ(record.at, at) << "record " << i;
      EXPECT_EQ(record.copied, c.copied[static_cast<std::size_t>(i)]) << "record " << i;
      const auto from = bytes.begin() + record.record.offset + 16;
      EXPECT_TRUE(std::equal(from, from + record.copied, data.begin() + record.at))
          << "record " << i << "'s data as the file holds it";
      const auto header = bytes.begin() + record.record.offset;
      // The five bytes at 9 to 13 of the sector header, handed on as they stand.
      EXPECT_TRUE(std::equal(header + 9, header + 14, record.reserved)) << "record " << i;
      at += record.copied;
    }
  }
}

// Here long data is copied and not skipped, so only the headers are charged: the same 8,192-byte
// records that cost a listing its long passes leave longRecords untouched, and even 0 of them is
// enough to read the whole track.
TEST_F(ReaderTest, ABudgetStopsATrackReadWithDataWhereItIsSpent) {
  Disk disk;
  disk.tracks[0] = {MakeSector(0, 0, 1, 6, 8192, 1), MakeSector(0, 0, 2, 1, 256, 2),
                    MakeSector(0, 0, 3, 6, 8192, 3)};
  OpenDisk(disk);
  struct BudgetCase {
    const char* what;
    ScanCost budget;
    int stored;
    ScanEnd end;
    ScanCost left;
  } cases[] = {
      {"enough: long records are read, never charged as passed", {10, 0}, 3,
       ScanEnd::kLastByCount, {7, 0}},
      {"records run out", {2, 5}, 2, ScanEnd::kBudgetSpent, {0, 5}},
      {"nothing left: nothing read", {0, 5}, 0, ScanEnd::kBudgetSpent, {0, 5}},
  };
  for (const BudgetCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RecordData> records(4);
    // More than the 8,192 + 256 + 8,192 = 16,640 bytes on the track, so that the budget alone can
    // stop the read, never the room.
    Bytes data(3 * 8192);
    ScanCost budget = c.budget;
    ScanEnd end = ScanEnd::kAbsent;
    EXPECT_EQ(image.ReadTrackData(0, records.data(), 4, data.data(),
                                  static_cast<std::int64_t>(data.size()), &end, &budget),
              c.stored);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(budget.records, c.left.records);
    EXPECT_EQ(budget.longRecords, c.left.longRecords);
  }
}

// The header comes back raw, all 688 bytes, with no disk selected first. The first name has 27
// characters and runs on past the sixteen that DiskName gives, so a header rebuilt from the parsed
// fields would differ. An index outside the file fails without counting as a host error.
TEST_F(ReaderTest, ReadsADisksHeaderAsTheFileHoldsIt) {
  Disk first = NamedDisk("A-NAME-THAT-RUNS-ON-PAST-16", 0x10);
  first.writeProtect = 0x10;
  const Bytes one = fixture::BuildDisk(first);
  const Bytes two = fixture::BuildDisk(NamedDisk("TWO", 0x00));
  OpenBytes(Concat({one, two}));
  unsigned char header[688];
  ASSERT_TRUE(image.ReadDiskHeader(0, header));
  EXPECT_TRUE(std::equal(one.begin(), one.begin() + 688, header));
  ASSERT_TRUE(image.ReadDiskHeader(1, header));
  EXPECT_TRUE(std::equal(two.begin(), two.begin() + 688, header));
  EXPECT_FALSE(image.ReadDiskHeader(2, header)) << "no third disk";
  EXPECT_FALSE(image.ReadDiskHeader(-1, header));
  EXPECT_EQ(image.HostErrorCount(), 0);
}

}  // namespace
