// The words d88info's reports share: what d88cut makes of the image and of
// each file, why a file falls short, what is odd about the file, and how
// names, numbers and bytes are shown. The listing, the JSON, the map and the
// summary take them from here, so that they say the same thing in the same
// words. The inspection has decided everything they name (see
// inspection.h); these only turn its values into text, in the language
// asked for. The JSON's words are English always.
#ifndef D88CUT_D88INFO_WORDS_H_
#define D88CUT_D88INFO_WORDS_H_

#include <initializer_list>
#include <string>
#include <vector>

#include "d88info/archive_walk.h"
#include "d88info/inspection.h"
#include "tool/plan_words.h"

// The phrase english in language, its fields filled (see FillPhrase).
std::string Say(const Language& language, const char* english,
                std::initializer_list<PhraseField> fields = {});

// The same for a phrase that names a count, singular or plural, the count
// given as the field "count" as well.
std::string SayCount(const Language& language, const char* singular, const char* plural,
                     long long count, std::initializer_list<PhraseField> fields = {});

// "2D", "2DD" or "2HD" for the media types that have a name, else the byte
// in hex ("0x30").
std::string MediaName(int media);

// The media byte in hex, with its name where it has one: "0x10 (2DD)",
// "0x30".
std::string MediaText(int media);

// The write-protect byte in words: "writable", "write-protected", or
// "write-protect byte 0x05" for a value of no known meaning.
std::string WriteProtectWords(int writeProtect, const Language& language);

// What a record's data size is said to differ in, after its size: empty
// when it holds its nominal size, else ", not the 1024 of N 3" or ", and N
// 30 has no length".
std::string SizeWords(const SectorRecord& record, const Language& language);

// The density byte in words: nothing for double density (MFM), the norm;
// "FM" for single density, "density 0xNN" for any other value.
std::string DensityWords(int density, const Language& language);

// Of a list of values, this many are spelled out.
constexpr std::size_t kDistinctValuesShown = 8;

// The values, each once, in ascending order: "4", "4, 40", or past
// kDistinctValuesShown "1, 2, 3, 4, 5, 6, 7, 8 and 12 more".
std::string DistinctValues(std::vector<int> values, const Language& language);

// Whether every value is the same (none included).
bool AllEqual(const std::vector<int>& values);

// A count with its thousands grouped: "612,345".
std::string Thousands(long long value);

// A failure as d88info tells it: "cannot open PATH: No such file or
// directory", "cannot read PATH: ...", "cannot write standard output: ...";
// with an empty path, "cannot open: ...". The path is escaped as the
// listing shows it.
std::string FailureWords(const Status& status, const std::string& path, const Language& language);

// What d88cut makes of the image, in one line with no full stop:
//   d88cut cuts all six files from the first disk (2DD)
//   d88cut cuts 5 of the six files from the first disk (2D), 1 of them incomplete
//   d88cut cuts nothing from this file: the first disk is 2HD (media 0x20)
//   d88cut cuts nothing from this file: it holds no whole disk
std::string AnswerWords(const ImageReport& report, const Language& language);

// Why d88cut cuts nothing, when it does not run its plan: the answer's
// words after "d88cut cuts nothing from this file: "; empty otherwise.
std::string NoPlanWords(const ImageReport& report, const Language& language);

// That a disk holds the program's files: "disk 1 holds all six files",
// "disk 2 holds 4 of the six files (PROG, DATA, MUS00 and MUS01)".
std::string DiskHoldsWords(int index, const std::vector<std::string>& files,
                           const Language& language);

// The other disk that holds the program's files, when the first holds
// none: "disk 1 holds all six files; d88cut reads only the first disk".
// Empty when there is none to tell of.
std::string OtherDiskWords(const ImageReport& report, const Language& language);

// An archive format's names: its words in a sentence ("a ZIP archive"),
// briefly ("ZIP archive"), and the JSON's ("zip").
struct ArchiveFormatNames {
  ArchiveFormat format;
  const char* words;
  const char* brief;
  const char* key;
};

// The names of format (kNone's are empty).
const ArchiveFormatNames& ArchiveFormatOf(ArchiveFormat format);

// Why the file cannot be a D88 image ("the first disk's size field is 0",
// "a ZIP archive"), or empty when it can.
std::string NotD88Words(const ImageReport& report, const Language& language);

// That the file cannot be a D88 image, as a sentence: "Not a D88 image:
// the file is empty."; empty when it can be one.
std::string NotD88Sentence(const ImageReport& report, const Language& language);

// What a member of an archive is, when it is no D88 image, after its
// name: "not a D88 image: the file is empty", "a ZIP archive, whose
// members follow", "larger than 64 MiB: not read".
std::string MemberWords(const ArchiveMember& member, const Language& language);

// That a member was read only in part, the library failing inside it:
// "read only in part, 15,000 bytes: truncated gzip input"; empty when it
// was read whole.
std::string PartialWords(const ArchiveMember& member, const Language& language);

// What the listing says first of a file that is an archive:
// "Not a D88 image: a ZIP archive, whose members follow", or where it
// cannot be read, why, and how to unpack it.
std::string ArchiveLeadWords(const ImageReport& report, const ArchiveOutcome& outcome,
                             const Language& language);

// How reading the archive ended, said of path: "dumps/games.zip: 3
// members, 2 of them D88 images", "... cannot be read past its 2nd
// member: ...". Empty for a build that reads no archives.
std::string ArchiveEndWords(const std::string& path, const ArchiveOutcome& outcome,
                            const Language& language);

// How a person unpacks a member to cut its files with d88cut, which reads
// no archive: "d88cut reads no archives: unpack the member first with
// bsdtar -x -f dumps/games.zip disk1.d88, then run d88cut disk1.d88".
std::string UnpackWords(const MemberPlace& place, const Language& language);

// What of the file lies after its disks, when something does: "773,568
// bytes of the file follow them; the reader indexes at most 64 disks".
std::string BytesAfterDisksWords(const ImageReport& report, const Language& language);

// What is wrong with a sector a file cannot use, as words that follow
// the sector's: "is absent", "is short: its record holds 7 of 1024 bytes",
// "is absent; R 4 of track 17 carries C 8, H 1, not C 4".
std::string ShortfallWords(const MissingReason& reason, const SectorAddress& at,
                           const Language& language);

// The same for several sectors of one track that share the reason:
// "are absent: the disk has no track 17".
std::string ShortfallWords(const MissingReason& reason, const std::vector<SectorAddress>& sectors,
                           const Language& language);

// "absent" or "short"; empty when the file is cut whole. The JSON's names,
// English always.
const char* ShortfallKind(const MissingReason& reason);

// What becomes of a planned file, as the listing says it after the file's
// name, every sector it cannot use named with d88info's reason, where
// d88cut names the first as "missing or short":
//   not cut: track 17, sector C 4, H 1, R 4 is absent
//   not cut: track 17, sectors C 4, H 1, R 4 and R 5 are absent
std::string VerdictText(const PlannedFileReport& file, const Language& language);

// The verdict, then each of the file's marked sectors as d88cut names
// them, joined by "; ".
std::string PlanFileWords(const PlannedFileReport& file, const Language& language);

// The verdict, then each of the file's marked sectors by its R (and its
// track, where they lie on more than one), briefly enough to stand where a
// table gives the verdict: "cut; R 3 is marked: deleted data; R 5 is
// marked: data CRC error".
std::string MarkedVerdictWords(const PlannedFileReport& file, const Language& language);

// The summary's answers take at most this many columns of a terminal, in
// English.
constexpr std::size_t kSummaryWordsWidth = 24;

// Parts joined as a list of a few words, "a, b, c", as many as fit width
// columns, the first always; "a, b…" when the rest do not.
std::string FittedParts(const std::vector<std::string>& parts, std::size_t width,
                        const Language& language);

// What d88cut would make of the image, in a few words, for a line of a
// summary, within kSummaryWordsWidth columns: "6 of 6 cut", "5 of 6 cut, no
// PROG", "6 of 6 cut, 1 incomplete", "6 of 6 cut, 2 with marks" (files
// that hold marked sectors), "nothing to cut: 2HD", "2HD, but disk 1 holds
// 6", "not D88: ZIP archive", "not a D88 image".
std::string SummaryWords(const ImageReport& report, const Language& language);

// The same, in as many parts as fit width columns (a table, say, where
// the terminal's columns do not bind).
std::string SummaryWordsWithin(const ImageReport& report, std::size_t width, const Language& language);

// Tracks first to last, present but past the end of the file:
// "tracks 116 to 159 lie past the end of the file (byte 612,345)".
std::string PastEndWords(int first, int last, std::int64_t fileSize, const Language& language);

// What a track or image not read whole is not read for:
// "d88info reads at most 1048576 records of an image, 16384 of them longer than 4096 bytes".
std::string ReadBoundWords(const Language& language);

// Where the file ends inside a track: "the file ends inside R 3: 1024
// bytes, 7 of them in the file", "the file ends inside the header after
// R 5". Empty when it does not.
std::string FileEndWords(const TrackReport& track, std::int64_t fileSize,
                         const Language& language);

// Where the file ends inside a record's data, of which it holds held
// bytes: "the file ends inside R 3: 1024 bytes, 7 of them in the file".
std::string FileEndsInRecordWords(const SectorRecord& record, long long held,
                                  const Language& language);

// Where the file ends inside a track's headers, after the record last (or
// inside the first header, when last is null).
std::string FileEndsInHeaderWords(const SectorRecord* last, const Language& language);

// Items joined as a list is written: "a", "a and b", "a, b and c".
std::string JoinedList(const std::vector<std::string>& items, const Language& language);

#endif  // D88CUT_D88INFO_WORDS_H_
