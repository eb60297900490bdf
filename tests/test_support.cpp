/*
 * Sets up each test's world. TestAssetDir builds a temporary folder of links to the generated
 * assets with a freshly written settings.ini, and GameFixture starts a Simulator on that folder
 * with the given date and seed. The free helpers then drive the simulator the way a player would:
 * leaving the splash, ending a game to reach the high-score panel, and typing keys.
 * ScopedEnvironment puts an environment variable back as it was when it goes out of scope.
 */
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

TestAssetDir::TestAssetDir(const std::string& settingsText) {
  static std::atomic<int> counter{0};
  // The process id and a shared counter keep folder names apart, both between tests of one run and
  // between runs side by side.
  dir_ =
      fs::temp_directory_path() / ("mibbetfall-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Clears any folder left behind by an earlier run with the same name.
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "font");
  const fs::path generated = MIBBETFALL_ASSET_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(generated)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), generated);
    // settings.ini is written below, and hs.bmp and debug.txt are left out, so every test starts
    // without them.
    if (relative == "settings.ini" || relative == "hs.bmp" || relative == "debug.txt") continue;
    fs::create_directories((dir_ / relative).parent_path());
    fs::create_symlink(entry.path(), dir_ / relative);
  }
  // The section header is added here, so callers pass only key lines.
  Write("settings.ini", "[Settings]\n" + settingsText);
}

TestAssetDir::~TestAssetDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(dir_, ignored);
}

void TestAssetDir::Remove(const std::string& file) const { fs::remove(dir_ / file); }

void TestAssetDir::Write(const std::string& file, const std::string& text) const {
  // Removing first replaces any link into the shared generated folder with a private file, instead
  // of writing through the link.
  fs::remove(dir_ / file);
  std::ofstream(dir_ / file, std::ios::binary) << text;
}

GameFixture::GameFixture(const std::string& settingsText, CalendarDate today, std::uint32_t seed)
    : Assets(settingsText) {
  SimulatorOptions options;
  options.AssetDir = Assets.Path();
  options.Today = today;
  options.Seed = seed;
  options.SystemFonts = false;
  Sim = std::make_unique<Simulator>(options);
}

void GameFixture::StartPlaying() {
  Sim->Press(350, 350);
  Sim->Key("N");
}

void ReachHighScores(GameFixture& f, int score) {
  TForm1& g = f.Game();
  // Play is started only from the splash, so a fixture already playing goes straight on.
  if (g.GameMode == ModeSplash) f.StartPlaying();
  f.Sim->Wait(100);
  g.Score = score;
  g.LoseGame();
  g.ApplyWorldEvents();
  // Waits up to 200 steps of 50 ms for the game-over mode.
  for (int i = 0; i < 200 && g.GameMode != ModeGameOver; ++i) f.Sim->Wait(50);
  ASSERT_EQ(g.GameMode, ModeGameOver);
  f.Sim->Press(358, 358);  // over the middle of the panels
  ASSERT_TRUE(g.pnlHighScores.Visible);
}

void Type(GameFixture& f, const std::string& text) {
  for (char c : text) {
    if (c == '\r') f.Sim->Key("Enter");
    else if (c == '\b') f.Sim->Key("Backspace");
    else if (c == ' ') f.Sim->Key("Space");
    else f.Sim->Key(std::string(1, c));
  }
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  // The old value is copied at once, since a later setenv may invalidate the string getenv
  // returned. Without an old value the destructor unsets the variable.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value) ::setenv(name, value, 1);
  else ::unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (old_) ::setenv(name_, old_->c_str(), 1);
  else ::unsetenv(name_);
}
