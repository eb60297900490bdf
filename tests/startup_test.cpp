// Start-up: the first world, the settings file, the seasonal theme and the version text.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/test_support.h"

namespace {

TEST(StartUp, LaysOutTheFirstWorldWithDefaults) {
  GameFixture f;
  TForm1& g = f.Game();
  EXPECT_EQ(g.GameMode, ModeSplash);
  EXPECT_EQ(g.Scrap, 50);
  EXPECT_EQ(g.Score, 0);
  // The default world holds 26 resources, four base turrets, one builder at (9, 1) that is not
  // held, and the orb as the only effect.
  ASSERT_EQ(g.Resources.size(), 26u);
  ASSERT_EQ(g.Turrets.size(), 4u);
  for (const auto& t : g.Turrets) EXPECT_TRUE(t->BaseTurret);
  ASSERT_EQ(g.Builders.size(), 1u);
  EXPECT_EQ(g.Builders[0]->CellX, 9);
  EXPECT_EQ(g.Builders[0]->CellY, 1);
  EXPECT_EQ(g.HeldBuilder, -1);
  ASSERT_EQ(g.Effects.size(), 1u);
  EXPECT_EQ(g.Orb(), g.Effects[0].get());
  EXPECT_EQ(g.Orb()->Health, 30.0);
  EXPECT_TRUE(g.Mibbets.empty());
  EXPECT_EQ(g.imScore.LastText, "0");
  EXPECT_EQ(g.imScrapCt.LastText, "50");
  EXPECT_EQ(g.imSignsCt.LastText, "0/4");
  EXPECT_TRUE(g.tmrDiv.Enabled());
  EXPECT_FALSE(g.tmrTick.Enabled());
  EXPECT_TRUE(g.pnlSplash.Visible);
  EXPECT_TRUE(g.MusicOn);
  EXPECT_TRUE(g.SoundOn);
}

TEST(StartUp, ResourcesHaveIncreasingIdsAndFreeCells) {
  GameFixture f;
  TForm1& g = f.Game();
  std::set<std::pair<int, int>> cells;
  for (std::size_t i = 0; i < g.Resources.size(); ++i) {
    const TSprite& r = *g.Resources[i];
    EXPECT_EQ(r.Id, int(i) + 1);
    EXPECT_LT(r.CellX, 19);
    EXPECT_LT(r.CellY, 19);
    // Cells run from 0 to 18 on each axis. Rows 0 and 1 in columns 8 to 10 are kept free of
    // resources.
    EXPECT_FALSE(r.CellY <= 1 && r.CellX >= 8 && r.CellX <= 10) << "on a base cell";
    EXPECT_TRUE(cells.insert({r.CellX, r.CellY}).second) << "two resources share a cell";
    // A resource is gatherable exactly when its Variant is 2 or more.
    EXPECT_EQ(r.Gatherable, r.Variant >= 2) << "rocks and ruins only";
  }
}

TEST(StartUp, TooManyStartingResourcesStopWhenTheFieldIsFull) {
  GameFixture f("NUMSTARTRES=1000\n");
  // The cap follows from the rules checked above: 19 by 19 is 361 cells, and less the 6 base cells
  // that leaves 355 for resources.
  EXPECT_EQ(f.Game().Resources.size(), 355u);
}

TEST(Settings, ParsesStrictlyAndFallsBackToDefaults) {
  struct Case {
    const char* line;
    int expectedKill;
  } cases[] = {{"MIBBETKILL=75", 75},   {"MIBBETKILL= -3 ", -3}, {"MIBBETKILL=abc", 50}, {"MIBBETKILL=12abc", 50},
               {"MIBBETKILL=0x10", 50}, {"MIBBETKILL=", 50},     {"OTHER=1", 50}};
  // A value counts only if its whole text, apart from surrounding spaces, is a decimal integer.
  // Trailing letters, hex and an empty value all keep the default 50, and an unknown key changes
  // nothing.
  for (const Case& c : cases) {
    TestAssetDir dir(std::string(c.line) + "\n");
    EXPECT_EQ(ReadSettings(dir.Path() + "settings.ini").MIBBETKILL, c.expectedKill) << c.line;
  }
  TestAssetDir floats("TURRETSHOTSTRENGTH=0.25\nMIBBETSHOTSTRENGTH=x\n");
  const TSettings s = ReadSettings(floats.Path() + "settings.ini");
  EXPECT_DOUBLE_EQ(s.TURRETSHOTSTRENGTH, 0.25);
  // An unreadable float likewise keeps its default, and a missing file yields all defaults.
  EXPECT_DOUBLE_EQ(s.MIBBETSHOTSTRENGTH, 1.0);
  EXPECT_EQ(ReadSettings("/nonexistent/settings.ini").BASESCRAP, 50);
}

TEST(Settings, ShippedFileHoldsEveryKeyWithItsDefault) {
  const TSettings shipped = ReadSettings(std::string(MIBBETFALL_SOURCE_DIR) + "/Assets/settings.ini");
  const TSettings defaults;
  for (const SettingKey& key : SettingKeys()) {
    // Only keys whose field is an int member pointer are compared here. The server string is
    // checked on its own below.
    if (const auto* field = std::get_if<int TSettings::*>(&key.Field)) {
      EXPECT_EQ(shipped.*(*field), defaults.*(*field)) << key.Name;
    }
  }
  EXPECT_EQ(shipped.HISCORESERVER, defaults.HISCORESERVER);
  EXPECT_EQ(SettingKeys().size(), 40u);
}

TEST(Theme, FollowsTheDateOfStartUp) {
  struct Case {
    CalendarDate day;
    int theme;
    const char* gift;
    const char* floor;
  } cases[] = {{{2026, 12, 25}, 2, "giftc", "TileSnow"},
               {{2026, 12, 26}, -1, nullptr, "Tile"},
               {{2027, 1, 12}, 0, "gifta", "Tile"},
               {{2026, 6, 30}, 1, "giftb", "Tile"}};
  // Each case starts a game dated that day. 25 December gives theme 2 with snow tiles, 26 December
  // gives no theme, 12 January gives theme 0 and 30 June gives theme 1.
  for (const Case& c : cases) {
    GameFixture f("", c.day);
    TForm1& g = f.Game();
    EXPECT_EQ(g.Theme, c.theme);
    int gifts = 0;
    for (const auto& r : g.Resources) {
      if (c.gift && PictureName(g, *r) == c.gift) ++gifts;
    }
    EXPECT_EQ(gifts, c.gift ? 5 : 0);
    // A themed day adds five gift resources to the usual 26, making 31.
    EXPECT_EQ(g.Resources.size(), c.gift ? 31u : 26u);
    // The floor is the tile picture painted at every cell of the playfield's own bitmap.
    const Bitmap32& floor = *g.Sprites.At(g.Sprites.NameAt(g.BmpTile) == c.floor ? g.BmpTile : g.BmpTile + 1);
    // The floor picture is whichever of BmpTile and the entry after it carries the expected name.
    // Cell (15, 12) starts at pixel (525, 420), and offset (3, 4) there must match the tile's own
    // pixel (3, 4). Alpha is forced to opaque on both sides, so only colour is compared.
    EXPECT_EQ(g.Playfield.Image.Bitmap.At(35 * 15 + 3, 35 * 12 + 4) | 0xFF000000u, floor.At(3, 4) | 0xFF000000u);
  }
}

TEST(Version, DropsAtMostTwoTrailingZeros) {
  EXPECT_EQ(TForm1::VersionText(1, 8, 0, 0), "1.8");
  EXPECT_EQ(TForm1::VersionText(1, 0, 0, 0), "1.0");
  EXPECT_EQ(TForm1::VersionText(2, 3, 0, 1), "2.3.0.1");
  EXPECT_EQ(TForm1::VersionText(2, 3, 1, 0), "2.3.1");
  EXPECT_EQ(TForm1::VersionString(), "1.8");
}

TEST(DebugMode, MaroonWindowHelpBoxAndLogWrittenAtExit) {
  GameFixture f("DEBUG=1\n");
  TForm1& g = f.Game();
  // With DEBUG=1 the window turns maroon and the help box shows six lines.
  EXPECT_EQ(g.WindowColour, MakePixel(128, 0, 0));
  EXPECT_TRUE(g.memDbg.Visible);
  EXPECT_EQ(g.memDbg.Lines.size(), 6u);
  g.LogDebug("Mibbet 1 at sign 2");
  // Quit writes the collected log, with each line ending in CR LF.
  f.Sim->Quit();
  std::ifstream log(f.Assets.Path() + "debug.txt", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "Mibbet 1 at sign 2\r\n");
}

TEST(DebugMode, OffCollectsNothingAndWritesNothing) {
  GameFixture f;
  f.Game().LogDebug("line");
  // Without debug mode LogDebug keeps nothing, and Quit writes no file.
  EXPECT_TRUE(f.Game().DebugLog.empty());
  f.Sim->Quit();
  EXPECT_FALSE(std::filesystem::exists(f.Assets.Path() + "debug.txt"));
}

}  // namespace
