// What players expect of a game beside its rules: a speed of their choosing, a pause when the
// window goes to the back, and loudness of their own. None of it changes a recorded game.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_driver.h"
#include "tests/test_support.h"

namespace {

TEST(PlaySpeed, MinusAndPlusStepBetweenHalfNormalAndDoubleDuringPlayOnly) {
  GameFixture f;
  TForm1& g = f.Game();
  f.Sim->Key("+");
  EXPECT_EQ(g.Speed, PlaySpeed::Normal) << "on the splash";
  f.StartPlaying();
  const std::pair<const char*, PlaySpeed> steps[] = {{"+", PlaySpeed::Double}, {"+", PlaySpeed::Double},
                                                     {"-", PlaySpeed::Normal}, {"-", PlaySpeed::Half},
                                                     {"-", PlaySpeed::Half},   {"=", PlaySpeed::Normal},
                                                     {"+", PlaySpeed::Double}};
  for (const auto& [key, speed] : steps) {
    f.Sim->Key(key);
    EXPECT_EQ(g.Speed, speed) << key;
    EXPECT_EQ(g.ClockSpeed(), speed) << key;
    EXPECT_EQ(g.Image2.Picture, EmbeddedKeyLegend(true, true, speed)) << key << ": the legend shows it";
  }
  g.EndGame();
  EXPECT_EQ(g.ClockSpeed(), PlaySpeed::Normal) << "the game-over screen runs as it is";
  g.NewGame();
  EXPECT_EQ(g.Speed, PlaySpeed::Normal) << "every game starts at the normal speed";
}

// The host's real time moves the game's clock at the chosen speed, from the moment it was chosen;
// the host sleeps until the real moment the next due game moment comes.
TEST(PlaySpeed, TheGameClockRunsAtTheChosenSpeedFromWhenItWasChosen) {
  GameFixture f;
  f.StartPlaying();
  GameDriver& driver = f.Sim->Driver();
  const std::int64_t start = f.Sim->Time().NowMs();
  EXPECT_EQ(driver.GameTimeAt(start, std::nullopt), start);
  f.Sim->Key("+");
  EXPECT_EQ(driver.GameTimeAt(start, std::nullopt), start);
  EXPECT_EQ(driver.GameTimeAt(start + 1000, std::nullopt), start + 2000);
  EXPECT_EQ(driver.RealMsUntil(start + 2100, start + 1000), 50);
  f.Sim->Key("-");
  f.Sim->Key("-");
  EXPECT_EQ(driver.GameTimeAt(start + 1000, std::nullopt), start + 2000) << "the double stretch stays";
  EXPECT_EQ(driver.GameTimeAt(start + 2000, std::nullopt), start + 2500);
  EXPECT_EQ(driver.RealMsUntil(start + 2600, start + 2000), 200);
}

TEST(FocusPause, PlayPausesWhenTheWindowGoesToTheBackAndGoesOnWhenItComesBack) {
  struct Case {
    const char* what;
    std::string settings;
    bool playing, pausedFirst, pausedAtTheBack, pausedBack;
  };
  const Case cases[] = {
      {"during play", "", true, false, true, false},
      {"a pause the player chose stays", "", true, true, true, true},
      {"turned off in the settings", "PAUSEONFOCUSLOSS=0\n", true, false, false, false},
      {"on the splash", "", false, false, false, false},
  };
  for (const Case& c : cases) {
    GameFixture f(c.settings);
    TForm1& g = f.Game();
    if (c.playing) f.StartPlaying();
    if (c.pausedFirst) f.Sim->Key("P");
    f.Sim->Driver().FocusChanged(false);
    EXPECT_EQ(g.pnlPause.Visible, c.pausedAtTheBack) << c.what;
    EXPECT_EQ(g.tmrTick.Enabled(), c.playing && !c.pausedAtTheBack) << c.what;
    f.Sim->Driver().FocusChanged(true);
    EXPECT_EQ(g.pnlPause.Visible, c.pausedBack) << c.what;
    EXPECT_EQ(g.GameMode, c.playing ? ModePlaying : ModeSplash) << c.what;
  }
}

// The recording holds the pause as the P key, so the replay pauses where the played game did.
TEST(FocusPause, IsRecordedAsThePauseKey) {
  GameFixture f;
  f.StartPlaying();
  const std::string before = f.Sim->Recording().Text(f.Sim->Time().NowMs());
  f.Sim->Driver().FocusChanged(false);
  const std::string after = f.Sim->Recording().Text(f.Sim->Time().NowMs());
  EXPECT_EQ(after.substr(before.size()), "keydown p\nkeyup p\n");
}

TEST(Volume, TheSettingsSetTheLoudnessOfTheEffectsAndTheMusic) {
  struct Case {
    const char* settings;
    int effects, music;
  };
  const Case cases[] = {{"", 100, 100},
                        {"EFFECTVOLUME=0\nMUSICVOLUME=40\n", 0, 40},
                        {"EFFECTVOLUME=250\nMUSICVOLUME=-3\n", 100, 0},
                        {"EFFECTVOLUME=loud\n", 100, 100}};
  for (const Case& c : cases) {
    GameFixture f(c.settings);
    EXPECT_EQ(f.Sim->Sound().Volume, c.effects) << c.settings;
    EXPECT_EQ(f.Sim->Music().Volume, c.music) << c.settings;
  }
}

// An installed game's settings file belongs to the system; the player's own file chooses the
// preferences, and only those: the rules stay the ones the game ships with.
TEST(Volume, ThePlayersOwnSettingsFileChoosesThePreferencesOnly) {
  TestAssetDir config;
  std::filesystem::create_directories(config.Path() + "mibbetfall");
  config.Write("mibbetfall/settings.ini", "[Settings]\nMUSICVOLUME=20\nPAUSEONFOCUSLOSS=0\nMIBBETKILL=5000\n");
  const ScopedEnvironment xdg("XDG_CONFIG_HOME", config.Path());
  GameFixture f("EFFECTVOLUME=70\n");
  EXPECT_EQ(f.Sim->Music().Volume, 20);
  EXPECT_EQ(f.Sim->Sound().Volume, 70) << "a key the player's file leaves out keeps the game's";
  EXPECT_EQ(f.Game().PAUSEONFOCUSLOSS, 0);
  EXPECT_EQ(f.Game().MIBBETKILL, 50);
}

}  // namespace
