// The map's layout held to its promises on its own geometry, with no SVG
// in between: every text inside the block it labels and off every other,
// nothing past the picture's edges, the sizes a reader's window gives, and
// each sector of the plan marked where its R falls.
#include "d88info/map_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "image/d88_image.h"
#include "tests/support/d88_writer.h"
#include "tests/support/hostile_images.h"
#include "tests/support/layout_disk.h"
#include "tool/catalog.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using fixture::Edition;

// A map laid out, every panel placed.
struct Laid {
  // InspectImage fills this first; both the map and its panels are laid out from it.
  ImageReport report;
  MapLayout layout;
  // One for each entry of layout.panels and in the same order, so one index serves both.
  std::vector<MapPanel> panels;
};

// Takes the bytes the way a user's file goes: written to disk, inspected through a D88Image, then
// laid out as a map and panel by panel. The file is gone by the time it returns, so the tests look
// only at what the report and the layout hold.
std::unique_ptr<Laid> LayOut(const Bytes& image, const std::string& name = "disk.d88",
                             const Language& language = {}) {
  // The process id keeps test runs side by side apart, and this count keeps the calls within one
  // run apart, so that no call removes a directory another one is using.
  static int made = 0;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("d88cut-map-layout-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(made++));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  EXPECT_TRUE(fixture::WriteFile(path, image));
  // Made on the heap so that the report and the layout keep their addresses when handed back to
  // the caller.
  auto laid = std::make_unique<Laid>();
  auto reader = std::make_unique<D88Image>();
  EXPECT_TRUE(InspectImage(*reader, path.c_str(), &laid->report).ok());
  TrackReader tracks(*reader);
  EXPECT_TRUE(LayOutMap(laid->report, tracks, language, &laid->layout).ok());
  // The panels need the finished layout, so this comes after LayOutMap.
  for (std::size_t i = 0; i < laid->layout.panels.size(); ++i) {
    laid->panels.push_back(LayOutPanel(laid->report, laid->layout, i, language));
  }
  // The reader goes before the directory does, so that nothing it holds of the file outlasts the
  // file.
  reader.reset();
  std::filesystem::remove_all(dir);
  return laid;
}

// Every text of the map.
std::vector<const MapText*> TextsOf(const Laid& laid) {
  // These point into laid, so the list may not outlive it, and adding to the layout's vectors
  // would leave pointers dangling.
  std::vector<const MapText*> texts;
  for (const MapText& line : laid.layout.headLines) texts.push_back(&line);
  for (const MapPanel& panel : laid.panels) {
    texts.push_back(&panel.title);
    for (const MapText& line : panel.answer) texts.push_back(&line);
    for (const MapVerdict& verdict : panel.verdicts) {
      texts.push_back(&verdict.name);
      for (const MapText& line : verdict.lines) texts.push_back(&line);
    }
    for (const MapLegendEntry& entry : panel.legend) texts.push_back(&entry.words);
    for (const MapRow& row : panel.rows) {
      // A cylinder's row is labelled by its sides, whose label texts are taken below; the row's
      // own words count only for rows of another kind.
      if (row.kind != RowKind::kCylinder) texts.push_back(&row.words);
      for (const MapSide& side : row.sides) {
        texts.push_back(&side.labelText);
        for (const MapBlock& block : side.blocks) {
          // A block without text has no words to place, and its box of words would only add false
          // collisions.
          if (block.text) texts.push_back(&block.words);
        }
        for (const MapLane& lane : side.lanes) texts.push_back(&lane.name);
        if (side.hasNote) texts.push_back(&side.noteWords);
      }
    }
  }
  return texts;
}

// Edges may touch: a box as large as the one around it is still inside it.
bool Inside(const MapBox& box, const MapBox& within) {
  return box.x >= within.x && box.y >= within.y && box.Right() <= within.Right() &&
         box.Bottom() <= within.Bottom();
}

// Two boxes meet only if they share some area. One that ends at x 10 and one that begins at x 10
// do not meet, since 10 is not greater than 10, so texts may stand edge to edge.
bool Meet(const MapBox& a, const MapBox& b) {
  return std::min(a.Right(), b.Right()) > std::max(a.x, b.x) &&
         std::min(a.Bottom(), b.Bottom()) > std::max(a.y, b.y);
}

std::string Show(const MapBox& box) {
  return "(" + std::to_string(box.x) + ", " + std::to_string(box.y) + ") " +
         std::to_string(box.width) + " x " + std::to_string(box.height);
}

// What holds of every map: texts inside their blocks and the picture, off
// one another; every block inside the picture, no wider than kWidestMap.
void ExpectWellPlaced(const Laid& laid) {
  // The picture begins at 0, 0, so a box with a negative x or y counts as outside it too.
  const MapBox picture = {0, 0, laid.layout.width, laid.layout.height};
  EXPECT_LE(laid.layout.width, kWidestMap);
  std::vector<const MapText*> texts = TextsOf(laid);
  for (const MapText* text : texts) {
    // The text is held to the box it labels and that box to the picture, so a text that passes
    // both is inside the picture as well.
    EXPECT_TRUE(Inside(text->box, text->within))
        << "\"" << text->words << "\" " << Show(text->box) << " leaves " << Show(text->within);
    EXPECT_TRUE(Inside(text->within, picture)) << "\"" << text->words << "\" " << Show(text->within);
  }
  // Sorted by their tops, the texts can be compared in one sweep instead of each with every other.
  // Only the pointers move; the layout keeps its order.
  std::sort(texts.begin(), texts.end(),
            [](const MapText* a, const MapText* b) { return a->box.y < b->box.y; });
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Once a text begins at or below the bottom of text i, so do all that follow it, and none of
    // them can meet it. For a text from y 10 to 21, the first one that begins at 21 ends the loop.
    for (std::size_t j = i + 1; j < texts.size() && texts[j]->box.y < texts[i]->box.Bottom(); ++j) {
      EXPECT_FALSE(Meet(texts[i]->box, texts[j]->box))
          << "\"" << texts[i]->words << "\" meets \"" << texts[j]->words << "\"";
    }
  }
  for (const MapPanel& panel : laid.panels) {
    EXPECT_TRUE(Inside(panel.box, picture));
    for (const MapRow& row : panel.rows) {
      // The row is held to its panel, and below each block to its row, so the check of the panel
      // against the picture covers them all.
      EXPECT_TRUE(Inside(row.box, panel.box)) << "row of track " << row.first;
      for (const MapSide& side : row.sides) {
        for (const MapBlock& block : side.blocks) {
          EXPECT_TRUE(Inside(block.box, row.box)) << "track " << side.track << " " << Show(block.box);
        }
        // Each block must end before the next begins, with a gap: touching is a failure here,
        // unlike for texts. Held for each pair of neighbours, it also proves that the blocks run
        // from left to right in the order they are stored.
        for (std::size_t b = 1; b < side.blocks.size(); ++b) {
          EXPECT_LT(side.blocks[b - 1].box.Right(), side.blocks[b].box.x) << "track " << side.track;
        }
      }
      // The records of the first side may not run into the label of the second. A side without
      // blocks is passed over, because back() of an empty vector is undefined.
      if (row.sides.size() == 2 && !row.sides[0].blocks.empty() && !row.sides[1].blocks.empty()) {
        EXPECT_LT(row.sides[0].blocks.back().box.Right(), row.sides[1].labelBox.x);
      }
    }
  }
}

// Gives the first side of that track number in the panel, or null where no row shows one, as when
// the track is folded into a row for several. The pointer leads into laid. A panel number out of
// range throws from at().
const MapSide* SideOf(const Laid& laid, int track, std::size_t panel = 0) {
  for (const MapRow& row : laid.panels.at(panel).rows) {
    for (const MapSide& side : row.sides) {
      if (side.track == track) return &side;
    }
  }
  return nullptr;
}

// The R each block of a side stands for, in order: a record's, a marker's.
std::vector<std::pair<MapBlock::Kind, int>> BlocksOf(const MapSide& side) {
  std::vector<std::pair<MapBlock::Kind, int>> out;
  for (const MapBlock& block : side.blocks) {
    // A record block holds an index into the side's records, a marker an index into its marks,
    // where the R wanted is found. A block of another kind stands for no single R and gives -1.
    const int r = block.kind == MapBlock::kRecord ? side.records[block.record].r
                  : block.kind == MapBlock::kMarker
                      ? side.marks[static_cast<std::size_t>(block.mark)].at.r
                      : -1;
    out.emplace_back(block.kind, r);
  }
  return out;
}

std::vector<std::string> LegendOf(const MapPanel& panel) {
  std::vector<std::string> out;
  for (const MapLegendEntry& entry : panel.legend) out.push_back(entry.words.words);
  return out;
}

std::size_t RecordsDrawn(const Laid& laid) {
  std::size_t count = 0;
  for (const MapPanel& panel : laid.panels) {
    for (const MapRow& row : panel.rows) {
      for (const MapSide& side : row.sides) {
        // The comparison adds 1 or 0. Records folded into a block of those not drawn are therefore
        // not counted, which is what the tests of the drawing bound rely on.
        for (const MapBlock& block : side.blocks) count += block.kind == MapBlock::kRecord;
      }
    }
  }
  return count;
}

Disk Complete() { return fixture::LayoutDisk(Edition::k2DD); }

// Bytes that start as an archive does and go on as noise, as a file taken
// for an image holds.
Bytes Noise(const char* start, std::size_t size, std::uint32_t seed) {
  // The same seed gives the same bytes each time, so a layout that fails on noise fails again on
  // the next run.
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    // Unsigned arithmetic wraps at 32 bits, which is the modulus this generator works by.
    seed = seed * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after short cycles.
    bytes[i] = static_cast<std::uint8_t>(seed >> 24);
  }
  // The start overwrites the first bytes of the noise, without its ending null, so size must be at
  // least its length. An empty start leaves the noise as it is.
  for (std::size_t i = 0; start[i] != '\0'; ++i) bytes[i] = static_cast<std::uint8_t>(start[i]);
  return bytes;
}

// A disk whose tracks hold records of 16,000 bytes, each wider than a side.
Bytes WideRecords() {
  Disk disk = fixture::EmptyDisk(0x10, "WIDE");
  for (int t = 0; t < 6; ++t) {
    // WhatIsLeftOutIsSaid counts on three records a track: it expects two of them in the block of
    // those not drawn.
    for (int r = 1; r <= 3; ++r) disk.tracks[t].push_back(fixture::MakeSector(0, 0, r, 7, 16000, 1));
  }
  return fixture::BuildDisk(disk);
}

struct LayoutCase {
  const char* what;
  // A function rather than the bytes, so that each image is built when its case runs and freed
  // before the next, and the large ones are never held together.
  std::function<Bytes()> image;
  std::string name = "disk.d88";  // the image's file name
};

TEST(MapLayoutTest, EveryTextStaysInItsBlockAndOffTheOthersAndNoMapIsTooWide) {
  const LayoutCase cases[] = {
      {"the complete disk", [] { return fixture::BuildDisk(Complete()); }},
      {"PROG lacks R 4 and R 5, MUS02's R 4 is short, MUS03's next track is gone",
       [] {
         Disk disk = Complete();
         fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 4);
         fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 5);
         // Only the data shrinks; the record keeps its N, so the two disagree and the sector can
         // be read only in part. FindSector's result is used unchecked, so the sector must be on
         // the disk.
         fixture::FindSector(disk, fixture::kMusTrack, Edition::k2DD, 4)->data.resize(300);
         disk.tracks.erase(fixture::kMusNextTrack.track2dd);
         return fixture::BuildDisk(disk);
       }},
      {"a full 2DD disk, every file's sectors missing beside records of their R",
       [] { return fixture::BuildDisk(fixture::Full2ddDisk()); }},
      {"records of 16,000 bytes, each wider than a side: folded into the block of those not drawn",
       WideRecords},
      {"a ZIP archive taken for an image", [] { return Noise("PK\x03\x04", 300000, 7); }},
      {"noise whose header names a disk larger than the file",
       [] {
         Bytes bytes = Noise("", 200000, 11);
         // This is the media byte of a D88 header, set to the value for 2DD that EmptyDisk is
         // given elsewhere here. The disk size that follows it stays noise.
         bytes[0x1B] = 0x10;
         return bytes;
       }},
      {"64 disks whose tracks all run into one run of records",
       [] { return fixture::OneRunImage(64, 1u << 16); }},
      {"the widest map: 64 disks of tracks of few records, every one marked and all different",
       fixture::WidestMapImage},
      {"a disk name of control bytes, drawn escaped, four characters a byte",
       [] {
         Disk disk = Complete();
         // Sixteen bytes fill the name, and at four characters each they are drawn as 64.
         disk.name = std::string(16, '\x01');
         return fixture::BuildDisk(disk);
       }},
      {"a file name of 240 ampersands", [] { return fixture::BuildDisk(Complete()); },
       std::string(240, '&') + ".d88"},
      {"a file name of wide signs", [] { return fixture::BuildDisk(Complete()); },
       "+=<>~^#" + std::string(60, '#') + ".d88"},
      {"a file name of Cyrillic capitals", [] { return fixture::BuildDisk(Complete()); },
       [] {
         // This lambda is called on the spot, because the name is a string while the image is a
         // function. Sixty pairs of two-byte letters make 240 bytes, 244 with the ending, which
         // stays under the 255 that common file systems allow a name.
         std::string name;
         for (int i = 0; i < 60; ++i) name += "\xD0\x96\xD0\xA9";  // Ж Щ
         return name + ".d88";
       }()},
      {"a file name of three-em dashes (U+2E3B)", [] { return fixture::BuildDisk(Complete()); },
       [] {
         std::string name;
         // Three bytes a dash make 180 in all, yet each dash is drawn far wider than a Latin
         // letter, so a width guessed from the bytes would be wrong.
         for (int i = 0; i < 60; ++i) name += "\xE2\xB8\xBB";
         return name + ".d88";
       }()},
      {"a file name of stacked combining marks", [] { return fixture::BuildDisk(Complete()); },
       [] {
         // One letter carries 120 marks: many characters that add almost no width but may pile up
         // in height, so a layout that counts characters misjudges it.
         std::string name = "Z";
         for (int i = 0; i < 60; ++i) name += "\xCC\x81\xCC\x96";  // acute above, grave below
         return name + ".d88";
       }()},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The map LayOut returns is a temporary that lives to the end of this statement, long enough
    // for the whole check.
    ExpectWellPlaced(*LayOut(c.image(), c.name));
  }
}

TEST(MapLayoutTest, TheMapsFitTheWindowsTheyAreReadIn) {
  struct Fit {
    const char* what;
    std::function<Bytes()> image;
    // Upper bounds in pixels: a smaller map passes too.
    int width, height;
    std::size_t records;  // drawn
  };
  const Fit fits[] = {
      {"the complete disk, as the sample, at 1280 x 800", [] { return fixture::BuildDisk(Complete()); },
       1280, 800, 20},
      {"a full 2DD disk, its files' sectors all marked missing, at 1600 x 1800",
       [] { return fixture::BuildDisk(fixture::Full2ddDisk()); }, 1600, 1800, 160 * 16},
  };
  for (const Fit& fit : fits) {
    SCOPED_TRACE(fit.what);
    const std::unique_ptr<Laid> laid = LayOut(fit.image());
    EXPECT_LE(laid->layout.width, fit.width);
    EXPECT_LE(laid->layout.height, fit.height);
    // Held exactly, so that a map cannot fit its window by leaving records out. The full disk must
    // draw 160 * 16 = 2560 of them, well under the bound for an image.
    EXPECT_EQ(RecordsDrawn(*laid), fit.records);
  }
}

TEST(MapLayoutTest, EachUnusableSectorIsMarkedWhereItsRFallsAndSaysWhy) {
  struct MarkCase {
    const char* what;
    // Applied to a fresh complete disk for each case, so no damage carries over to the next.
    std::function<void(Disk&)> damage;
    int track;
    // The side's blocks in order, a marker's R negative: {1, 2, 3, -4, -5} is
    // records R 1 to 3, then markers for R 4 and R 5.
    std::vector<int> blocks;
    std::vector<std::string> markers;  // their words
  };
  const MarkCase cases[] = {
      {"R 4 and R 5 absent: two marks after R 3",
       [](Disk& disk) {
         fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 4);
         fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 5);
       },
       17, {1, 2, 3, -4, -5}, {"R 4 missing", "R 5 missing"}},
      {"R 3 absent between R 2 and R 4",
       [](Disk& disk) { fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 3); }, 17,
       {1, 2, -3, 4, 5}, {"R 3 missing"}},
      {"the track's records under C 8 where the plan reads C 4: each mark after its R, saying so",
       [](Disk& disk) {
         // R 1 gets C 8 as well, yet no mark is expected for it: a mark stands for a sector the
         // plan reads, and of this track those are R 2 to R 5.
         for (fixture::Sector& sector : disk.tracks[17]) sector.c = 8;
       },
       17, {1, 2, -2, 3, -3, 4, -4, 5, -5},
       {"R 2 under C 8", "R 3 under C 8", "R 4 under C 8", "R 5 under C 8"}},
      {"R 4 of another N: its mark after it, saying so",
       [](Disk& disk) { fixture::FindSector(disk, fixture::kProgTrack, Edition::k2DD, 4)->n = 2; },
       17, {1, 2, 3, 4, -4, 5}, {"R 4 has N 2"}},
      {"MUS02's R 4 short: its record outlined, a mark right after it",
       [](Disk& disk) {
         fixture::FindSector(disk, fixture::kMusTrack, Edition::k2DD, 4)->data.resize(300);
       },
       115, {1, 2, 3, 4, -4, 5}, {"R 4 short"}},
      {"a track that is not there: the mark alone on its side",
       [](Disk& disk) { disk.tracks.erase(fixture::kMusNextTrack.track2dd); }, 116, {-1},
       {"R 1 missing"}},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    Disk disk = Complete();
    c.damage(disk);
    const std::unique_ptr<Laid> laid = LayOut(fixture::BuildDisk(disk));
    ExpectWellPlaced(*laid);
    const MapSide* side = SideOf(*laid, c.track);
    // The lines below read through side, so a missing track has to end the test here; the cases
    // after it then do not run.
    ASSERT_NE(side, nullptr);
    std::vector<int> blocks;
    std::vector<std::string> markers;
    // BlocksOf gives a plain R for records and markers alike, and the sign added here tells them
    // apart. The short R 4 of track 115 comes out as 4, -4: its record, then its mark.
    for (const auto& [kind, r] : BlocksOf(*side)) blocks.push_back(kind == MapBlock::kMarker ? -r : r);
    for (const MapBlock& block : side->blocks) {
      if (block.kind == MapBlock::kMarker) markers.push_back(block.words.words);
      // A record that stands where a marked sector would is told apart.
      if (block.kind == MapBlock::kRecord && block.instead >= 0) {
        // A negative instead means the record stands in for nothing. Otherwise it is the index of
        // the mark whose sector the record was found in place of, and both must have the same R.
        EXPECT_EQ(side->marks[static_cast<std::size_t>(block.instead)].at.r,
                  side->records[block.record].r);
      }
    }
    EXPECT_EQ(blocks, c.blocks);
    EXPECT_EQ(markers, c.markers);
    // Each marker's file is named above it.
    for (const MapBlock& block : side->blocks) {
      if (block.kind != MapBlock::kMarker) continue;
      const std::string& file = side->marks[static_cast<std::size_t>(block.mark)].file;
      // A lane counts as naming the marker if it is for the same file and spans the marker's full
      // width; equal edges are enough. Several lanes may lie on a side, so one that fits will do.
      EXPECT_TRUE(std::any_of(side->lanes.begin(), side->lanes.end(), [&](const MapLane& lane) {
        return lane.file == file && lane.box.x <= block.box.x && lane.box.Right() >= block.box.Right();
      })) << file;
    }
  }
}

TEST(MapLayoutTest, TheLegendNamesWhatThePanelDrawsTheAnswerFirst) {
  struct LegendCase {
    const char* what;
    std::function<Bytes()> image;
    // Compared whole and in order, so an entry too many fails just as a missing one does. The disk
    // without tracks must give none at all.
    std::vector<std::string> legend;
  };
  const LegendCase cases[] = {
      {"the complete disk: its records, the sectors read, absent tracks",
       [] { return fixture::BuildDisk(Complete()); },
       {"normal", "a sector d88cut reads, its file named above",
        "absent: the disk has no such track"}},
      {"a missing sector and a short one",
       [] {
         Disk disk = Complete();
         fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 4);
         fixture::FindSector(disk, fixture::kMusTrack, Edition::k2DD, 4)->data.resize(300);
         return fixture::BuildDisk(disk);
       },
       {"normal", "data size not 128 << N", "a sector d88cut reads, its file named above",
        "R 4 missing: a sector d88cut needs that the track lacks, where its R falls",
        "R 3 short: a sector d88cut needs that its record holds only in part",
        "absent: the disk has no such track"}},
      {"a 2HD disk with no track: nothing to name", [] {
         return fixture::BuildDisk(fixture::EmptyDisk(0x20));
       },
       {}},
  };
  for (const LegendCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<Laid> laid = LayOut(c.image());
    const MapPanel& panel = laid->panels.at(0);
    EXPECT_EQ(LegendOf(panel), c.legend);
    // Starting from the title gives a bound even for a panel with no answer lines and no verdicts.
    int answerBottom = panel.title.box.Bottom();
    for (const MapText& line : panel.answer) answerBottom = std::max(answerBottom, line.box.Bottom());
    for (const MapVerdict& verdict : panel.verdicts) {
      for (const MapText& line : verdict.lines) answerBottom = std::max(answerBottom, line.box.Bottom());
    }
    // Together with the rows below, this fixes the order down the panel: title, answer and
    // verdicts, legend, tracks. Boxes may touch, as the bounds allow equality.
    for (const MapLegendEntry& entry : panel.legend) EXPECT_GE(entry.box.y, answerBottom);
    for (const MapRow& row : panel.rows) {
      EXPECT_GE(row.box.y, panel.legendBox.Bottom());
    }
  }
}

TEST(MapLayoutTest, TheMapsWordsAreElevenPixelsHighAndItsRNumbersNine) {
  // Walking up to kCount takes in a role added before it without a change here, as long as the
  // values run on from 0.
  for (int role = 0; role < static_cast<int>(TextRole::kCount); ++role) {
    const TextStyle& style = StyleOf(static_cast<TextRole>(role));
    // These are least sizes, not exact ones: 9 for the R in a record, 11 for every other role.
    EXPECT_GE(style.font.size, static_cast<TextRole>(role) == TextRole::kRecordR ? 9 : 11) << style.cls;
  }
}

TEST(MapLayoutTest, WhatIsLeftOutIsSaid) {
  // The widest map draws its bound of records, and says of the tracks after it.
  const std::unique_ptr<Laid> laid = LayOut(fixture::WidestMapImage());
  // The image holds more records than the bound, and the map must use the bound up, not merely
  // stay under it.
  EXPECT_EQ(RecordsDrawn(*laid), kRecordsDrawnInAll);
  std::size_t said = 0, kept = 0;
  for (const MapPanel& panel : laid->panels) {
    for (const MapRow& row : panel.rows) {
      for (const MapSide& side : row.sides) {
        // A side that holds fewer records than its track counts has had some left out; absent
        // tracks and whole ones are passed over.
        if (side.kind != TrackKind::kPresent || side.records.size() == side.count) continue;
        ++kept;
        // The block of those not drawn has to come last and give the reason. The test for an empty
        // side comes first, since back() may not be called on one.
        said += !side.blocks.empty() && side.blocks.back().kind == MapBlock::kMore &&
                side.blocks.back().words.words.find(
                    "the map draws at most 8192 records of an image") != std::string::npos;
      }
    }
  }
  // Without this, an image that left nothing out would pass the next line with 0 equal to 0.
  EXPECT_GT(kept, 0u);
  EXPECT_EQ(said, kept);
  // Records too wide for a side are counted in the block of those not drawn.
  const std::unique_ptr<Laid> wide = LayOut(WideRecords());
  const MapSide* side = SideOf(*wide, 0);
  ASSERT_NE(side, nullptr);
  ASSERT_FALSE(side->blocks.empty());
  EXPECT_EQ(side->blocks.back().kind, MapBlock::kMore);
  // Of three records on the track, two are counted here. Only the first 14 characters are
  // compared, the length of the words expected, so what follows them is free to change.
  EXPECT_EQ(side->blocks.back().words.words.substr(0, 14), "2 more records");
}

// A compiled catalog (.mo) of the phrases given, sorted as msgfmt sorts them.
Bytes MoFile(std::vector<std::pair<std::string, std::string>> phrases) {
  // The entry with the empty msgid is the catalog's header, with its charset and plural rule. The
  // phrases come by value, so adding to them and sorting them leaves the caller's list alone.
  phrases.emplace_back("", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=1; plural=0;\n");
  // The .mo format wants the originals in order, so that a reader can search them by halves; the
  // empty msgid comes first.
  std::sort(phrases.begin(), phrases.end());
  const std::uint32_t count = static_cast<std::uint32_t>(phrases.size());
  // The header takes 28 bytes and each of the two tables 8 bytes an entry. With 12 entries the
  // originals' table is at 28, the translations' at 124 and the strings begin at 220. Header
  // fields not set below stay 0.
  Bytes out(28 + 16 * count);
  const auto put = [&out](std::size_t at, std::uint32_t value) {
    // The lowest byte goes first. The word is written over bytes already there, so its place must
    // exist before put is called.
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  // A reader tells the file's byte order by how this number comes out.
  put(0, 0x950412DE);
  put(8, count);
  put(12, 28);
  put(16, 28 + 8 * count);
  for (int table = 0; table < 2; ++table) {
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::string& text = table == 0 ? phrases[i].first : phrases[i].second;
      put(28 + 8 * count * static_cast<std::uint32_t>(table) + 8 * i, static_cast<std::uint32_t>(text.size()));
      // The offset is the present end of the file, so it has to be written before the text is
      // added there.
      put(28 + 8 * count * static_cast<std::uint32_t>(table) + 8 * i + 4, static_cast<std::uint32_t>(out.size()));
      out.insert(out.end(), text.begin(), text.end());
      // The null ends the string for readers that use it in place; the length in the table leaves
      // it out.
      out.push_back(0);
    }
  }
  return out;
}

TEST(MapLayoutTest, JapaneseWordsAreMeasuredAsTheyAreDrawn) {
  // Japanese is a full em a character, wider than English words of the
  // same length: nothing of the layout may count on English lengths.
  const Bytes mo = MoFile({
      {"normal", "正常"},
      {"a sector d88cut reads, its file named above", "d88cut が読むセクタ、上にファイル名"},
      {"R 4 missing: a sector d88cut needs that the track lacks, where its R falls",
       "R 4 欠落: d88cut に必要なのにトラックにないセクタ、その R の位置に"},
      {"absent: the disk has no such track", "なし: ディスクにこのトラックはない"},
      {"R {r} missing", "R {r} 欠落"},
      {"absent", "トラックなし"},
      {"tracks {first} to {last}: absent", "トラック {first}〜{last}: なし"},
      {"tracks {first} and {last}: absent", "トラック {first} と {last}: なし"},
      {"{track}: C {c} H {h}", "{track}: シリンダ {c} ヘッド {h}"},
      {"{file}: {bytes} bytes, {disks}", "{file}: {bytes} バイト、{disks}"},
      {"Disk {index} \"{name}\", media {media}, {size} bytes, {protect}, at offset {offset}",
       "ディスク {index}「{name}」、メディア {media}、{size} バイト、{protect}、オフセット {offset}"},
  });
  const Catalog catalog(mo.data(), mo.size());
  // With a catalog that is not valid the words would fall back to English, and the test would
  // measure the wrong ones.
  ASSERT_TRUE(catalog.Valid());
  const Language japanese = {&catalog};
  Disk disk = Complete();
  // Removing R 4 puts a marker and its legend entry on the map, so that their Japanese words are
  // placed too.
  fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 4);
  const std::unique_ptr<Laid> laid = LayOut(fixture::BuildDisk(disk), "disk.d88", japanese);
  ExpectWellPlaced(*laid);
  const MapSide* side = SideOf(*laid, 17);
  ASSERT_NE(side, nullptr);
  bool marker = false;
  // The template is translated first and its field filled afterwards: "R {r} 欠落" with R 4 gives
  // these words.
  for (const MapBlock& block : side->blocks) marker = marker || block.words.words == "R 4 欠落";
  EXPECT_TRUE(marker);
  EXPECT_EQ(LegendOf(laid->panels.at(0)).front(), "正常");
  // The Japanese label is wider than the English one, and the records stand after it.
  const std::unique_ptr<Laid> english = LayOut(fixture::BuildDisk(disk));
  EXPECT_GT(laid->panels.at(0).labelWidth, english->panels.at(0).labelWidth);
  // Checks that the records moved over with the wider label instead of staying where the English
  // one ends.
  EXPECT_GT(side->blocks.front().box.x, side->labelText.box.Right());
}

}  // namespace
