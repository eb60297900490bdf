// The high-score table: hs.bmp on disk, the table in memory, the screen, the name entry and the
// post question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bmp_file.h"
#include "presentation/text.h"
#include "screens/high_score_table.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// The name cursor carries the first tag while it shows the underscore and the second while its
// blink shows a blank, so Cursor finds it in either phase.
constexpr int kPanelX = 358, kPanelY = 358;  // a window point over the middle of the panels
constexpr int kNameCursorTag = -2, kNameCursorBlankTag = -3;

// The default table as hs.bmp gives it back: names padded to twelve characters.
const std::vector<std::string> kDefaultTable = {
    "0000010000 MIB         ", "0000005000 BET         ", "0000004000 MIB         ", "0000003500 BET         ",
    "0000003000 MIB         ", "0000002500 BET         ", "0000002000 MIB         ", "0000001500 BET         ",
    "0000001000 MIB         ", "0000000500 BET         "};

// Lays a line out as the file gives it back: ten zero-padded digits, a space, then the name padded
// or cut to twelve characters, so Padded(42, "-/_") gives "0000000042 -/_" followed by nine
// spaces.
std::string Padded(std::int64_t score, const std::string& name) {
  return ZeroPad(score, 10) + " " + (name + std::string(12, ' ')).substr(0, 12);
}

// Lines as the file holds them: a default line made in memory carries its name unpadded.
std::vector<std::string> AsInFile(const std::vector<std::string>& lines) {
  // Splits each line with HighScoreOfLine and NameOfLine and joins it again through Padded, so
  // in-memory and on-disk tables compare as equal strings.
  std::vector<std::string> padded;
  for (const std::string& line : lines) padded.push_back(Padded(HighScoreOfLine(line), NameOfLine(line)));
  return padded;
}

// Reads the high-score screen back: which character each layer shows in the screen's font.
class Screen {
 public:
  // Keys each glyph by the address of its sprite bitmap, so a layer is identified by which picture
  // it points to rather than by its pixels.
  explicit Screen(TForm1& g) : g_(g) {
    for (char c : std::string("0123456789/ABCDEFGHIJKLMNOPQRSTUVWXYZ _-"))
      glyphs_[g.Sprites.At(g.BmpFont + GlyphIndex(c, GlyphsPerSet)).get()] = c;
  }
  const LayeredImage& Image() const { return g_.imHiScore.Image; }
  char CharOf(const BitmapLayer& layer) const {
    // Any layer whose picture is not one of the font's glyphs, such as a catalogue picture, reads
    // as '?'.
    const auto found = glyphs_.find(&layer.Picture());
    return found == glyphs_.end() ? '?' : found->second;
  }
  // The text drawn with the tag on row y from x on and left of xEnd, in pen order.
  std::string TextAt(int y, int x, int xEnd, int tag = 0) const {
    // Each visible layer that matches the row, column range and tag gives one cell of x position
    // and character.
    std::vector<std::pair<float, char>> cells;
    for (int i = 0; i < Image().LayerCount(); ++i) {
      const BitmapLayer& l = Image().LayerAt(i);
      if (l.Location.Top == y && l.Location.Left >= x && l.Location.Left < xEnd && l.Tag == tag && l.Visible)
        cells.push_back({l.Location.Left, CharOf(l)});
    }
    // Pairs sort by x first, so the characters come out left to right whatever order the layers
    // were added in.
    std::sort(cells.begin(), cells.end());
    std::string text;
    for (const auto& cell : cells) text += cell.second;
    return text;
  }
  // Score and name of table row i as drawn.
  std::pair<std::string, std::string> Row(int i) const {
    // Rows lie 56 pixels apart from y 72, so row 5 is at y 352; scores are drawn from x 150 up to
    // 370 and names from 370 up to the 700-pixel width.
    const int y = 72 + 56 * i;
    return {TextAt(y, 150, 370), TextAt(y, 370, 700)};
  }
  // The typed name: the layers tagged 1 to 12, in tag order, each where the pen left it.
  std::string TypedName() const {
    // Typed characters start at x 206 on y 300, and each must sit exactly where the previous one's
    // width ended; a tag with no layer adds nothing, and a tag held by two layers fails the check
    // below.
    std::string name;
    float pen = 206;
    for (int tag = 1; tag <= 12; ++tag) {
      int found = 0;
      for (int i = 0; i < Image().LayerCount(); ++i) {
        const BitmapLayer& l = Image().LayerAt(i);
        if (l.Tag != tag) continue;
        ++found;
        EXPECT_EQ(l.Location.Left, pen) << "character " << tag;
        EXPECT_EQ(l.Location.Top, 300) << "character " << tag;
        pen += float(l.PictureWidth());
        name += CharOf(l);
      }
      EXPECT_LE(found, 1) << "character " << tag;
    }
    return name;
  }
  // The one name cursor, found by its tag; none when the screen holds none.
  const BitmapLayer* Cursor() const {
    // Failing on a second match makes a cursor left behind by an earlier redraw show up as an
    // error rather than be hidden by the first find.
    const BitmapLayer* cursor = nullptr;
    for (int i = 0; i < Image().LayerCount(); ++i) {
      const BitmapLayer& l = Image().LayerAt(i);
      if (l.Tag != kNameCursorTag && l.Tag != kNameCursorBlankTag) continue;
      EXPECT_EQ(cursor, nullptr) << "two name cursors";
      cursor = &l;
    }
    return cursor;
  }
  bool CursorOnTop() const {
    // The last layer is drawn over all others, so the cursor must be last to stay visible over the
    // typed characters.
    return Image().LayerCount() > 0 && &Image().LayerAt(Image().LayerCount() - 1) == Cursor();
  }
  // A catalogue picture centred on the screen at y.
  bool Shows(int picture, int y) const {
    const Bitmap32* wanted = g_.Sprites.At(picture).get();
    for (int i = 0; i < Image().LayerCount(); ++i) {
      const BitmapLayer& l = Image().LayerAt(i);
      // Centred means its left edge is half of what the picture leaves free of the 700-pixel
      // width.
      if (&l.Picture() == wanted && l.Location.Top == y && l.Location.Left == (700 - l.PictureWidth()) / 2) return true;
    }
    return false;
  }

 private:
  TForm1& g_;
  std::map<const Bitmap32*, char> glyphs_;
};

// ---- hs.bmp written by hand ----

void Put16(std::string& b, int v) {
  // BMP header fields are little-endian: low byte first.
  b += char(v & 0xFF);
  b += char((v >> 8) & 0xFF);
}
void Put32(std::string& b, std::uint32_t v) {
  Put16(b, int(v & 0xFFFF));
  Put16(b, int(v >> 16));
}

// An uncompressed BMP file, rows bottom-up as Windows writes them. Pixels are 0xRRGGBB; at 8 bits
// a pixel is the palette index of its red channel (the palette is grey), at 16 bits it is 5-5-5.
std::string BmpFile(int bitsPerPixel, const std::vector<std::vector<std::uint32_t>>& rows) {
  const int height = int(rows.size());
  const int width = height ? int(rows[0].size()) : 0;
  // BMP rows are padded to a multiple of four bytes; five pixels at 24 bits take 15 bytes and are
  // padded to 16.
  const int rowBytes = (width * bitsPerPixel / 8 + 3) / 4 * 4;
  const int paletteBytes = bitsPerPixel == 8 ? 256 * 4 : 0;
  // A 14-byte file header and a 40-byte info header come before the palette, which only the 8-bit
  // layout has, and the pixel data follows it.
  const int offset = 14 + 40 + paletteBytes;
  std::string b = "BM";
  // Total file size, then a reserved zero field, then the offset of the pixel data.
  Put32(b, std::uint32_t(offset + rowBytes * height));
  Put32(b, 0);
  Put32(b, std::uint32_t(offset));
  // Info header size, width, and a positive height, which marks the rows as stored bottom-up.
  Put32(b, 40);
  Put32(b, std::uint32_t(width));
  Put32(b, std::uint32_t(height));
  // One colour plane, then the bits per pixel.
  Put16(b, 1);
  Put16(b, bitsPerPixel);
  Put32(b, 0);  // no compression
  // Size of the pixel data, then the horizontal and vertical resolution fields, then the number of
  // palette colours.
  Put32(b, std::uint32_t(rowBytes * height));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, bitsPerPixel == 8 ? 256 : 0);
  Put32(b, 0);
  // Each palette entry is blue, green, red and a reserved byte; equal channels make entry i the
  // grey of level i.
  for (int i = 0; i < paletteBytes / 4; ++i) b += {char(i), char(i), char(i), 0};
  // The last row is written first, because a positive height means bottom-up.
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (std::uint32_t p : rows[std::size_t(y)]) {
      const int r = int(p >> 16) & 0xFF, gr = int(p >> 8) & 0xFF, bl = int(p) & 0xFF;
      if (bitsPerPixel == 8) row += char(r);
      // Five bits each of red, green and blue with the top bit clear; white 0xFFFFFF becomes
      // 0x7FFF.
      if (bitsPerPixel == 16) Put16(row, ((r >> 3) << 10) | ((gr >> 3) << 5) | (bl >> 3));
      // The byte order within a pixel is blue, green, red; 32 bits add a fourth byte of 0xFF.
      if (bitsPerPixel >= 24) row += {char(bl), char(gr), char(r)};
      if (bitsPerPixel == 32) row += char(0xFF);
    }
    // Pads the row with zero bytes up to the four-byte boundary computed above.
    row.resize(std::size_t(rowBytes), '\0');
    b += row;
  }
  return b;
}

// The pixel rows that hold these lines in the table's layout.
std::vector<std::vector<std::uint32_t>> TableRows(const std::vector<std::pair<int, std::string>>& lines) {
  std::vector<std::vector<std::uint32_t>> rows;
  for (const auto& [score, name] : lines) {
    const std::string padded = (name + std::string(12, ' ')).substr(0, 12);
    // The first pixel holds the score: low byte in red, middle byte in green, high byte in blue.
    // So 9000 (0x2328) is red 0x28, green 0x23, blue 0, and no score above 16777215 fits.
    std::vector<std::uint32_t> row{std::uint32_t(((score & 0xFF) << 16) | (score & 0xFF00) | ((score >> 16) & 0xFF))};
    // Four more pixels carry the twelve padded name characters, three per pixel in red, green and
    // blue order, which makes a table row five pixels wide.
    for (int p = 0; p < 4; ++p) {
      const auto c = [&](int i) { return std::uint32_t(static_cast<unsigned char>(padded[std::size_t(3 * p + i)])); };
      row.push_back((c(0) << 16) | (c(1) << 8) | c(2));
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> LinesInFile(const std::string& path) {
  // An unreadable file fails the expectation and yields no lines, so callers that index the result
  // must check its size first.
  const std::optional<Bitmap32> picture = ReadBmp(path);
  EXPECT_TRUE(picture.has_value()) << path;
  return picture ? HighScoreLinesFromPicture(*picture) : std::vector<std::string>{};
}

std::string FileText(const std::string& path) {
  // Reads in binary mode, so the bytes compare exactly, with no line-ending translation.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // Searching again from at + 1 counts overlapping matches as well.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// ---- The file ----

TEST(HighScoreFile, AFirstStartWritesTheDefaultTable) {
  // The fixture's first start is expected to have written hs.bmp: 24 bits per pixel, five pixels
  // wide and one row per line.
  GameFixture f;
  TForm1& g = f.Game();
  const std::string path = f.Assets.Path() + "hs.bmp";
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(BmpBitsPerPixel(path), 24);
  const std::optional<Bitmap32> picture = ReadBmp(path);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->Width(), 5);
  EXPECT_EQ(picture->Height(), 10);
  EXPECT_EQ(HighScoreLinesFromPicture(*picture), kDefaultTable);
  EXPECT_EQ(g.HighScoreLines, kDefaultTable);
  // The floor is the tenth line's score, the one a new score must beat.
  EXPECT_EQ(g.HighScoreFloor, 500);
  // The writer leaves no temporary file behind once the save has finished.
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  // The screen lists them best first.
  g.DrawHighScores();
  Screen screen(g);
  EXPECT_EQ(screen.Row(0), std::make_pair(std::string("10000"), std::string("MIB")));
  EXPECT_EQ(screen.Row(9), std::make_pair(std::string("500"), std::string("BET")));
}

// The table players already have was written by an earlier writer: it must still load, and what
// the game writes now must be the same bytes, so that older and newer games share one file. The
// asset generator lays that file out byte by byte, apart from the game's writer.
TEST(HighScoreFile, TheDefaultTableIsTheFileEarlierVersionsWrote) {
  // MIBBETFALL_FUZZ_SEED_DIR names a directory of seed files; the default table there must both
  // read back and match the fresh file byte for byte.
  const std::string earlier = std::string(MIBBETFALL_FUZZ_SEED_DIR) + "/high_scores/default.bmp";
  EXPECT_EQ(LinesInFile(earlier), kDefaultTable);
  GameFixture f;
  f.Game();
  EXPECT_EQ(FileText(f.Assets.Path() + "hs.bmp"), FileText(earlier));
}

TEST(HighScoreFile, ATableWrittenAndReadBackGivesTheSameLines) {
  GameFixture f;
  TForm1& g = f.Game();
  // These lines cover a score at the 24-bit maximum, an empty name, a name longer than twelve
  // characters, a leading space and mixed case, all given out of order.
  g.HighScoreLines = {"0000000042 -/_", "0016777215 A B C D E F",  "0000000000 ",    "0000001234 NAMELONGERTHAN12",
                      "0000065536 x",   "0000000255 ZZZZZZZZZZZZ", "0000000256 ONE", "0000070000  LEADING SPACE",
                      "0000000001 9",   "0000012345 MIXED case"};
  // The save sorts and pads the lines; clearing the table before the load makes sure the expected
  // lines come from the file alone.
  g.SaveHighScores();
  g.HighScoreLines.clear();
  g.LoadHighScores();
  // The expected lines run from best to worst, with the over-long name cut to twelve characters
  // and the case of each name kept.
  const std::vector<std::string> expected = {Padded(16777215, "A B C D E F"),
                                             Padded(70000, " LEADING SPACE"),
                                             Padded(65536, "x"),
                                             Padded(12345, "MIXED case"),
                                             Padded(1234, "NAMELONGERTHAN12"),
                                             Padded(256, "ONE"),
                                             Padded(255, "ZZZZZZZZZZZZ"),
                                             Padded(42, "-/_"),
                                             Padded(1, "9"),
                                             Padded(0, "")};
  EXPECT_EQ(g.HighScoreLines, expected);
  // The floor follows the last line after the load, here the zero score.
  EXPECT_EQ(g.HighScoreFloor, 0);
}

TEST(HighScoreFile, DamagedFilesAreReadAsFarAsTheyHoldATable) {
  // A table shorter than ten rows, longer than ten rows, and then ten rows that have each lost
  // their last pixel.
  const std::vector<std::pair<int, std::string>> three = {{9000, "ANN"}, {8000, "BOB"}, {7000, "CY"}};
  std::vector<std::pair<int, std::string>> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back({12000 - 1000 * i, "ROW" + std::to_string(i)});
  std::vector<std::pair<int, std::string>> ten(twelve.begin(), twelve.begin() + 10);
  std::vector<std::vector<std::uint32_t>> narrow = TableRows(ten);
  for (auto& row : narrow) row.pop_back();

  // A three-row file fills only the first three lines; the rest stay as in the default table.
  std::vector<std::string> threeThenDefaults = kDefaultTable;
  for (std::size_t i = 0; i < three.size(); ++i) threeThenDefaults[i] = Padded(three[i].first, three[i].second);
  std::vector<std::string> firstTen;
  for (const auto& [score, name] : ten) firstTen.push_back(Padded(score, name));

  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> table;
    // Only files that hold no picture at all are set aside; readable pictures of the wrong layout
    // give the default table and are left untouched.
    bool keptAside;  // renamed to hs.bmp.bad and the default table written
  };
  const Case cases[] = {
      {"text, not a picture", "these are not the scores you are looking for", kDefaultTable, true},
      {"an empty file", "", kDefaultTable, true},
      {"a picture header and nothing more", BmpFile(24, TableRows(ten)).substr(0, 54), kDefaultTable, true},
      {"three rows: the rest from the default table", BmpFile(24, TableRows(three)), threeThenDefaults, false},
      {"twelve rows: the first ten", BmpFile(24, TableRows(twelve)), firstTen, false},
      {"32 bits per pixel", BmpFile(32, TableRows(ten)), firstTen, false},
      {"8 bits per pixel", BmpFile(8, TableRows(ten)), kDefaultTable, false},
      {"16 bits per pixel", BmpFile(16, TableRows(ten)), kDefaultTable, false},
      {"four pixels wide", BmpFile(24, narrow), kDefaultTable, false},
  };
  for (const Case& c : cases) {
    GameFixture f;
    TForm1& g = f.Game();
    const std::string path = f.Assets.Path() + "hs.bmp";
    // The damaged file replaces the one the fixture wrote before the game reads it again.
    f.Assets.Write("hs.bmp", c.file);
    // Standard error is captured so the set-aside message can be counted below.
    testing::internal::CaptureStderr();
    g.NewGame();  // every new game reads the file again
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(AsInFile(g.HighScoreLines), c.table) << c.name;
    // The floor always follows the last line of whatever table was read.
    EXPECT_EQ(g.HighScoreFloor, HighScoreOfLine(c.table.back())) << c.name;
    EXPECT_EQ(fs::exists(path + ".bad"), c.keptAside) << c.name;
    if (c.keptAside) {
      EXPECT_EQ(FileText(path + ".bad"), c.file) << c.name;
      EXPECT_EQ(BmpBitsPerPixel(path), 24) << c.name;
      EXPECT_EQ(LinesInFile(path), kDefaultTable) << c.name;
      // The report names the set-aside file exactly once.
      EXPECT_EQ(Occurrences(err, "hs.bmp.bad"), 1) << c.name << ": " << err;
    } else {
      EXPECT_EQ(FileText(path), c.file) << c.name << ": a readable file is left as it is";
    }
  }
}

TEST(HighScoreFile, AnUnwritableFileIsReportedOnceAndTheTableLivesOnForTheRun) {
  struct Case {
    const char* name;
    // A non-empty directory cannot be removed by a plain remove, so the writer can neither replace
    // it nor clear it away.
    const char* directory;  // made where the writer wants a file; a file inside keeps it from removal
  };
  const Case cases[] = {{"a directory where the temporary file goes", "hs.bmp.tmp"},
                        {"a directory in place of hs.bmp", "hs.bmp"}};
  for (const Case& c : cases) {
    GameFixture f;
    TForm1& g = f.Game();
    const std::string dir = f.Assets.Path() + c.directory;
    // Removes whatever file already stands at that path, so the directory can be made there.
    fs::remove(dir);
    fs::create_directory(dir);
    std::ofstream(dir + "/keep") << "x";
    testing::internal::CaptureStderr();
    ReachHighScores(f, 7000);
    // Types the name, Enter to end it, then n to answer the post question.
    Type(f, "ann\rn");
    ASSERT_EQ(g.NameEntryState, 3) << c.name;
    EXPECT_EQ(g.HighScoreLines[1], "0000007000 ANN") << c.name;
    f.Sim->Press(kPanelX, kPanelY);  // back to the splash: a new game reloads the table
    ASSERT_EQ(g.GameMode, ModeSplash) << c.name;
    EXPECT_EQ(g.HighScoreLines[1], "0000007000 ANN") << c.name << ": the table lives on in memory";
    // Reloading the table in memory drops the 500 line, so the tenth line and the floor become
    // 1000.
    EXPECT_EQ(g.HighScoreFloor, 1000) << c.name;
    // A second entry in the same run, failing again.
    ReachHighScores(f, 6000);
    Type(f, "bob\rn");
    f.Sim->Press(kPanelX, kPanelY);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g.HighScoreLines[1], "0000007000 ANN") << c.name;
    EXPECT_EQ(g.HighScoreLines[2], "0000006000 BOB") << c.name;
    // After 6000 is added the 1000 line falls off, and 1500 is the tenth.
    EXPECT_EQ(g.HighScoreFloor, 1500) << c.name;
    // Two failed saves in one run give a single report.
    EXPECT_EQ(Occurrences(err, "cannot write"), 1) << c.name << ": " << err;
    EXPECT_TRUE(fs::is_directory(dir)) << c.name;
    // Only the temporary-file case leaves hs.bmp a regular file, and the failed save must not have
    // touched it.
    if (fs::is_regular_file(f.Assets.Path() + "hs.bmp")) {
      EXPECT_EQ(LinesInFile(f.Assets.Path() + "hs.bmp"), kDefaultTable) << c.name << ": the old file is whole";
    }
    // Once the way is clear again (a disk with room again), the next save writes the whole table:
    // nothing of the run is lost.
    fs::remove_all(dir);
    // 5000 lands at index 3, below 10000, 7000 and 6000, so the file shows that the earlier
    // entries of the run were saved with it.
    ReachHighScores(f, 5000);
    Type(f, "cat\rn");
    const std::vector<std::string> saved = LinesInFile(f.Assets.Path() + "hs.bmp");
    ASSERT_GE(saved.size(), 4u) << c.name;
    EXPECT_EQ(saved[1], Padded(7000, "ANN")) << c.name;
    EXPECT_EQ(saved[3], Padded(5000, "CAT")) << c.name;
  }
}

TEST(HighScoreTable, AScoreAboveTheLargestStoredIsStoredAsTheLargest) {
  GameFixture f;
  TForm1& g = f.Game();
  // 20000000 is more than a pixel's three bytes hold, so it is clamped to 16777215.
  ReachHighScores(f, 20000000);
  Type(f, "max\rn");
  EXPECT_EQ(g.HighScoreLines[0], "0016777215 MAX");
  EXPECT_EQ(LinesInFile(f.Assets.Path() + "hs.bmp")[0], Padded(16777215, "MAX"));
  EXPECT_EQ(Screen(g).Row(0).first, "16777215");
}

TEST(HighScoreTable, ANewLineGoesAboveAnEqualScoreAndTheSortOrdersEqualScoresByNameDescending) {
  GameFixture f;
  TForm1& g = f.Game();
  const std::vector<std::string> fromFile = g.HighScoreLines;
  ASSERT_EQ(fromFile, kDefaultTable);
  struct Case {
    int score;
    const char* name;
    int row;  // where the new line lies after the save
    const char* next;  // the line below it
  };
  const Case cases[] = {
      {5000, "AAA", 2, "0000004000 MIB         "},  // inserted above 5000 BET, then sorted below it
      {5000, "ZED", 1, "0000005000 BET         "},
      {20000, "TOP", 0, "0000010000 MIB         "},
      {501, "LOW", 9, nullptr},
      {1000, "", 9, nullptr},  // an empty name sorts below MIB
  };
  for (const Case& c : cases) {
    // Each case starts from the table as read from the file, whose lines are padded.
    g.HighScoreLines = fromFile;
    g.Score = c.score;
    g.EnteredName = c.name;
    g.InsertHighScore(false);
    ASSERT_EQ(g.HighScoreLines.size(), 10u) << c.name;
    EXPECT_EQ(g.HighScoreLines[std::size_t(c.row)], HighScoreLine(c.score, c.name)) << c.name;
    if (c.next) {
      EXPECT_EQ(g.HighScoreLines[std::size_t(c.row) + 1], c.next) << c.name;
    }
    // Ten lines remain, so the padded 500 BET line is pushed out in every case.
    EXPECT_EQ(std::count(g.HighScoreLines.begin(), g.HighScoreLines.end(), kDefaultTable[9]), 0)
        << c.name << ": the last line is dropped";
    // Checking the reversed table for ascending order proves the scores run from best to worst.
    EXPECT_TRUE(std::is_sorted(
        g.HighScoreLines.rbegin(), g.HighScoreLines.rend(),
        [](const std::string& a, const std::string& b) { return HighScoreOfLine(a) < HighScoreOfLine(b); }))
        << c.name;
    // Saved as shown.
    std::vector<std::string> saved = LinesInFile(f.Assets.Path() + "hs.bmp");
    // The file holds the same lines as memory, padded.
    for (std::size_t i = 0; i < saved.size(); ++i)
      EXPECT_EQ(saved[i], Padded(HighScoreOfLine(g.HighScoreLines[i]), NameOfLine(g.HighScoreLines[i]))) << c.name;
  }
  // Letter case does not order the names: c before b before A, whatever their case.
  std::vector<std::string> lines = {"0000000100 b", "0000000100 A", "0000000100 c", "0000000200 a"};
  // The names compare without regard to case, so c, then b, then A, all below the 200 line.
  SortHighScoreLines(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"0000000200 a", "0000000100 c", "0000000100 b", "0000000100 A"}));
}

// ---- The screen and the name entry ----

TEST(NameEntry, StartsOnlyForAScoreAboveTheTenthLine) {
  struct Case {
    int score;
    bool entry;
  };
  // 500 equals the tenth line and starts no entry; only 501, which beats it, does.
  for (const Case c : {Case{500, false}, Case{501, true}}) {
    GameFixture f;
    TForm1& g = f.Game();
    ReachHighScores(f, c.score);
    Screen screen(g);
    // The heading picture is centred at y 6 in both cases.
    EXPECT_TRUE(screen.Shows(g.BmpHighScores, 6)) << c.score;
    EXPECT_EQ(g.NameEntryState, c.entry ? 1 : 0) << c.score;
    EXPECT_EQ(g.tmrHiScoreFlicker.Enabled(), c.entry) << c.score;
    EXPECT_EQ(screen.Shows(g.BmpEnterName, 72), c.entry) << c.score;
    // The Enter footer shows during entry; otherwise the click footer is shown instead.
    EXPECT_EQ(screen.Shows(g.BmpEnterName + 1, 670), c.entry) << c.score << ": press Enter to go on";
    EXPECT_EQ(screen.Shows(g.BmpEnterName + 2, 670), !c.entry) << c.score << ": click to go on";
    EXPECT_EQ(screen.Cursor() != nullptr, c.entry) << c.score;
    if (c.entry) {
      EXPECT_EQ(g.EnteredName, "");
      EXPECT_EQ(g.NameEntryX, 206);
      const BitmapLayer& cursor = *screen.Cursor();
      EXPECT_EQ(screen.CharOf(cursor), '_');
      EXPECT_EQ(cursor.Location.Left, 206);
      EXPECT_EQ(cursor.Location.Top, 300);
      EXPECT_TRUE(cursor.Visible);
    } else {
      // Without an entry the table is left as it was, with 500 BET still at the bottom.
      EXPECT_EQ(screen.Row(9), std::make_pair(std::string("500"), std::string("BET")));
    }
  }
}

// The player sees what was made and where it goes, and finds the new line in the table.
TEST(NameEntry, ShowsTheScoreAndItsPlaceAndTheTablePointsAtTheNewLine) {
  GameFixture f;
  TForm1& g = f.Game();
  ReachHighScores(f, 2600);
  Screen screen(g);
  // 2600 ranks below five lines, down to 3000, so its place counts from one as 6.
  EXPECT_EQ(screen.TextAt(210, 0, 700), "SCORE 2600 - PLACE 6");
  Type(f, "ace\r");
  EXPECT_EQ(screen.TextAt(210, 0, 700), "SCORE 2600 - PLACE 6") << "still there with the post question";
  Type(f, "n");
  // Row counts from zero, so place 6 is Row(5).
  ASSERT_EQ(screen.Row(5), std::make_pair(std::string("2600"), std::string("ACE")));
  int pointers = 0;
  for (int i = 0; i < screen.Image().LayerCount(); ++i) {
    const BitmapLayer& l = screen.Image().LayerAt(i);
    // Only layers showing that arrow picture count as pointers.
    if (&l.Picture() != g.Sprites.At(g.BmpArrow + 3).get()) continue;
    ++pointers;
    // Row 5 is at y 72 + 56 × 5 = 352.
    EXPECT_EQ(l.Location.Top, 72 + 56 * 5) << "beside the new line";
    EXPECT_LT(l.Location.Right, 150) << "left of its score";
  }
  EXPECT_EQ(pointers, 1);
}

// The server answers after the table is shown; the table says what became of the post.
TEST(HighScoreScreen, SaysWhetherTheServerTookThePost) {
  // The post status is drawn at y 622 with its own tag, so TextAt picks it out from the rest of
  // the screen.
  constexpr int kPostStateY = 622, kPostStateTag = -4;
  for (const bool posted : {true, false}) {
    GameFixture f;
    ReachHighScores(f, 2600);
    // Answers y, so the line is posted and the status first reads POSTING ONLINE.
    Type(f, "ace\ry");
    Screen screen(f.Game());
    EXPECT_EQ(screen.TextAt(kPostStateY, 0, 700, kPostStateTag), "POSTING ONLINE");
    f.Sim->Apply({.Type = InputEvent::Kind::PostAnswer, .Posted = posted});
    const std::string word = posted ? "POSTED ONLINE" : "COULD NOT POST ONLINE";
    EXPECT_EQ(screen.TextAt(kPostStateY, 0, 700, kPostStateTag), word);
    // A second answer with the opposite result must not change the status already shown.
    f.Sim->Apply({.Type = InputEvent::Kind::PostAnswer, .Posted = !posted});
    EXPECT_EQ(screen.TextAt(kPostStateY, 0, 700, kPostStateTag), word) << "one post, one answer";
    EXPECT_NE(f.Sim->Recording().Text(f.Sim->Time().NowMs()).find(posted ? "answer posted" : "answer failed"),
              std::string::npos);
  }
  GameFixture notPosted;
  ReachHighScores(notPosted, 2600);
  Type(notPosted, "ace\rn");
  // Answering n posts nothing, so an answer from the server finds no status to set.
  notPosted.Sim->Apply({.Type = InputEvent::Kind::PostAnswer, .Posted = true});
  EXPECT_EQ(Screen(notPosted.Game()).TextAt(kPostStateY, 0, 700, kPostStateTag), "") << "nothing was posted";
}

TEST(NameEntry, TakesTheFontsCharactersUpperCasedAndIgnoresTheRest) {
  GameFixture f;
  TForm1& g = f.Game();
  ReachHighScores(f, 2600);
  // '!', '.', ',' and '?' are not in the font and are dropped; letters are raised to upper case,
  // which gives A, B, 1, -, /, _, space, Z.
  Type(f, "a!b1.-/_ z,?");
  EXPECT_EQ(g.EnteredName, "AB1-/_ Z");
  Screen screen(g);
  EXPECT_EQ(screen.TypedName(), "AB1-/_ Z");
  const BitmapLayer* cursor = screen.Cursor();
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->Location.Left, g.NameEntryX);
  EXPECT_GT(g.NameEntryX, 206);
  EXPECT_TRUE(cursor->Visible);
  EXPECT_TRUE(screen.CursorOnTop());
  // Right after a keystroke the cursor is drawn blended; after its first blink it is opaque.
  EXPECT_EQ(cursor->Mode, DrawMode::Blend);
  EXPECT_EQ(g.NameEntryState, 1);
}

TEST(NameEntry, TwelveCharactersAtMostAndBackspaceTakesTheLastOneBack) {
  GameFixture f;
  TForm1& g = f.Game();
  ReachHighScores(f, 2600);
  Screen screen(g);
  // Thirteen letters are typed; the thirteenth, M, is dropped.
  Type(f, "abcdefghijklm");
  EXPECT_EQ(g.EnteredName, "ABCDEFGHIJKL");
  EXPECT_EQ(screen.TypedName(), "ABCDEFGHIJKL");
  ASSERT_NE(screen.Cursor(), nullptr);
  EXPECT_FALSE(screen.Cursor()->Visible) << "hidden after the twelfth character";
  f.Sim->Wait(500);
  EXPECT_FALSE(screen.Cursor()->Visible) << "the blink does not show it again";
  // The full name's pen position, which the Backspace must move back from.
  const float fullX = float(g.NameEntryX);

  Type(f, "\b");
  EXPECT_EQ(g.EnteredName, "ABCDEFGHIJK");
  EXPECT_EQ(screen.TypedName(), "ABCDEFGHIJK");
  ASSERT_NE(screen.Cursor(), nullptr);
  EXPECT_TRUE(screen.Cursor()->Visible);
  EXPECT_EQ(screen.Cursor()->Location.Left, g.NameEntryX);
  EXPECT_LT(float(g.NameEntryX), fullX);
  EXPECT_TRUE(screen.CursorOnTop());
  Type(f, "z");
  EXPECT_EQ(screen.TypedName(), "ABCDEFGHIJKZ");

  // Back to nothing, and one Backspace more: the cursor is never taken.
  Type(f, std::string(13, '\b'));
  EXPECT_EQ(g.EnteredName, "");
  EXPECT_EQ(screen.TypedName(), "");
  EXPECT_EQ(g.NameEntryX, 206);
  ASSERT_NE(screen.Cursor(), nullptr);
  EXPECT_EQ(screen.Cursor()->Location.Left, 206);
  Type(f, "q");
  EXPECT_EQ(screen.TypedName(), "Q");
  EXPECT_TRUE(screen.Cursor()->Visible);
  EXPECT_EQ(g.NameEntryState, 1);
}

TEST(NameEntry, TheCursorBlinksEveryHundredMilliseconds) {
  GameFixture f;
  TForm1& g = f.Game();
  ReachHighScores(f, 2600);
  Screen screen(g);
  // '!' stands for no cursor at all, which is not a glyph of the font.
  const auto shows = [&] { return screen.Cursor() ? screen.CharOf(*screen.Cursor()) : '!'; };
  EXPECT_EQ(shows(), '_');
  EXPECT_EQ(screen.Cursor()->Tag, kNameCursorTag);
  f.Sim->Wait(99);
  EXPECT_EQ(shows(), '_');
  // The blink changes the picture and the tag at exactly 100 ms.
  f.Sim->Wait(1);
  EXPECT_EQ(shows(), ' ');
  EXPECT_EQ(screen.Cursor()->Tag, kNameCursorBlankTag);
  f.Sim->Wait(100);
  EXPECT_EQ(shows(), '_');
  // It blinks on where the name has moved it, drawn opaque.
  Type(f, "w");
  const float x = screen.Cursor()->Location.Left;
  // Blinking keeps the cursor at the pen position the typed character set.
  f.Sim->Wait(100);
  EXPECT_EQ(screen.Cursor()->Location.Left, x);
  EXPECT_EQ(screen.Cursor()->Mode, DrawMode::Opaque);
  for (int i = 0; i < 6; ++i) {
    const char before = shows();
    f.Sim->Wait(100);
    EXPECT_NE(shows(), before) << "blink " << i;
  }
  // Enter ends the entry and the blink.
  Type(f, "\r");
  EXPECT_FALSE(g.tmrHiScoreFlicker.Enabled());
  EXPECT_EQ(screen.Cursor(), nullptr);
}

TEST(NameEntry, EnterEndsTheEntryAndAnyAnswerButTheKeysAroundYStoresIt) {
  struct Case {
    const char* name;  // typed before Enter
    std::string answer;  // the key that answers the post question
  };
  // The cases cover an empty name, a full twelve characters, and the answers n, Y, y, Esc and
  // Enter.
  const Case cases[] = {{"", "n"}, {"abcdefghijkl", "Y"}, {"ace", "y"}, {"ace", "Esc"}, {"ace", "Enter"}};
  for (const Case& c : cases) {
    const std::string label = std::string("'") + c.name + "' answered " + c.answer;
    GameFixture f;
    TForm1& g = f.Game();
    ReachHighScores(f, 2600);
    Type(f, c.name);
    f.Sim->Key("Enter");
    ASSERT_EQ(g.NameEntryState, 2) << label << ": Enter ends the entry, also with twelve characters";
    Screen screen(g);
    EXPECT_TRUE(screen.Shows(g.BmpEnterName, 72)) << label;
    EXPECT_TRUE(screen.Shows(g.BmpEnterName + 3, 300)) << label << ": the post question";
    EXPECT_EQ(screen.TypedName(), "") << label << ": the name is not shown with the question";
    EXPECT_EQ(screen.Cursor(), nullptr) << label;
    EXPECT_FALSE(g.tmrHiScoreFlicker.Enabled()) << label;
    // The keys around Y are taken for a slip of the finger.
    for (const char* key : {"T", "G", "H", "J", "U", "7", "6", "t", "u"}) f.Sim->Key(key);
    EXPECT_EQ(g.NameEntryState, 2) << label;
    EXPECT_EQ(g.HighScoreLines, kDefaultTable) << label;

    f.Sim->Key(c.answer);
    std::string upper = c.name;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(g.NameEntryState, 3) << label;
    EXPECT_EQ(g.HighScoreLines[5], HighScoreLine(2600, upper)) << label;
    EXPECT_EQ(LinesInFile(f.Assets.Path() + "hs.bmp")[5], Padded(2600, upper)) << label;
    EXPECT_EQ(screen.Row(5), std::make_pair(std::string("2600"), upper)) << label;
    EXPECT_EQ(screen.Row(6), std::make_pair(std::string("2500"), std::string("BET"))) << label;
    EXPECT_TRUE(screen.Shows(g.BmpEnterName + 2, 670)) << label;
  }
}

TEST(HighScoreScreen, ClicksWaitForTheEntryAndThenReturnToAFreshGame) {
  GameFixture f;
  TForm1& g = f.Game();
  ReachHighScores(f, 2600);
  // A click during name entry, and again during the post question, leaves the screen up and the
  // state unchanged.
  f.Sim->Press(kPanelX, kPanelY);
  EXPECT_TRUE(g.pnlHighScores.Visible) << "a click while the name is typed";
  EXPECT_EQ(g.NameEntryState, 1);
  Type(f, "ace\r");
  f.Sim->Press(kPanelX, kPanelY);
  EXPECT_TRUE(g.pnlHighScores.Visible) << "a click on the post question";
  EXPECT_EQ(g.NameEntryState, 2);
  Type(f, "n");
  ASSERT_EQ(g.NameEntryState, 3);
  // Storing the line does not move the floor; the floor changes only when the table is read again.
  EXPECT_EQ(g.HighScoreFloor, 500) << "the floor changes only when the table is read again";

  // The third click goes back to the splash and resets the game, and the new game reads the table
  // from the file again.
  f.Sim->Press(kPanelX, kPanelY);
  EXPECT_EQ(g.GameMode, ModeSplash);
  EXPECT_TRUE(g.pnlSplash.IsShowing());
  EXPECT_FALSE(g.pnlHighScores.Visible);
  EXPECT_EQ(g.MusicStage, 0);
  EXPECT_EQ(g.NameEntryState, 0);
  EXPECT_EQ(g.Score, 0);
  EXPECT_TRUE(g.Mibbets.empty());
  EXPECT_EQ(g.Turrets.size(), 4u);
  EXPECT_EQ(g.HighScoreLines[5], Padded(2600, "ACE")) << "read back from the file";
  // 2600 pushed 500 off the table, so the tenth line is now 1000.
  EXPECT_EQ(g.HighScoreFloor, 1000);
  EXPECT_EQ(Screen(g).Cursor(), nullptr);
  EXPECT_FALSE(g.tmrHiScoreFlicker.Enabled());
  // The next game's entry needs more than the new tenth line.
  ReachHighScores(f, 1000);
  EXPECT_EQ(g.NameEntryState, 0);
}

}  // namespace

namespace {

TEST(NameEntry, SoundMusicAndPauseKeysAreLettersOfTheNameUntilTheEntryIsDone) {
  GameFixture f;
  TForm1& g = f.Game();
  ReachHighScores(f, 9000);
  // s, m and p are taken as letters while the name is typed and do not switch sound, music or
  // pause.
  Type(f, "smp");
  EXPECT_EQ(g.EnteredName, "SMP");
  EXPECT_TRUE(g.SoundOn && g.MusicOn);
  Type(f, "\r");
  Type(f, "m");  // the answer to the post question: stored without posting
  EXPECT_EQ(g.NameEntryState, 3);
  EXPECT_TRUE(g.MusicOn) << "the answer is not the music key";
  // With the entry done, s turns the sound off and m the music.
  Type(f, "sm");
  EXPECT_FALSE(g.SoundOn || g.MusicOn) << "after the entry the keys work again";
}

}  // namespace
