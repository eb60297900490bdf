// Start-up and shutdown of the game, the seasonal theme and the version text.
#include <iostream>

#include "app/main_window.h"
#include "platform/files.h"
#include "presentation/embedded_pictures.h"

// The order matters: Theme is decided before PaintFloor picks its tile, the settings assignment
// overwrites every settings field so volumes, DEBUG and BASESCRAP are read only after it, and the
// cursor sprites come last so their layers lie above the floors.
void TForm1::FormCreate() {
  Ports.Host.ShowLoadingBanner(EmbeddedLoadingBanner());
  GameMode = ModeSplash;
  Rng.Seed(NextWorldSeed());
  OrbKey = 0;
  Theme = NoTheme;
  DecideTheme();
  ChooseHighScoreFolder();
  EnsureHighScoreFile();
  LoadHighScores();
  TickCount = 0;
  TutCellX = TutCellY = TutMenuTag = -1;
  SplashClicked = false;
  // In rules-only mode no pictures are loaded and View stays null, which ApplyWorldEvents and
  // TakeWorldEvent check before using it.
  if (RulesOnly) {
    SizeMenusByTheirFrames();
  } else {
    LoadAssets();
    // Made once the pictures are known, before anything is laid out on the field.
    FieldView::FirstPictures firsts;
    for (int f = 0; f < PictureFamilies; ++f) firsts[std::size_t(f)] = FirstPictureOf(PictureFamily(f));
    View = std::make_unique<FieldView>(Playfield.Image, Sprites, firsts);
  }
  MusicOn = true;
  SoundOn = true;
  ShowSwitches();
  // A recorded game's settings are taken whole; otherwise the asset folder's settings.ini is read,
  // and the player's own file may change only its preferences.
  static_cast<TSettings&>(*this) =
      RecordedSettings ? *RecordedSettings
                       : WithPreferencesFrom(ReadSettings(AssetDir + "settings.ini"), PlayerSettingsPath());
  Ports.Sound.SetVolume(EFFECTVOLUME);
  Ports.Music.SetVolume(MUSICVOLUME);
  if (DEBUG != 0) ApplyDebugLook();
  Scrap = BASESCRAP;
  Score = 0;
  GameOver = false;
  pnlGameOver.Colour = pnlSplash.Colour = MakePixel(0, 0, 0);
  pnlSplash.Visible = PaintBox1.Visible = PaintBox2.Visible = true;
  tmrDiv.SetEnabled(true);
  ResetSoundThrottle();
  HatredState = 1;
  SetHatred();
  NameEntryState = 0;
  imScrapCt.Image.Bitmap.Resize(imScrapCt.Width, imScrapCt.Height, MakePixel(255, 255, 255));
  DrawCounter(imScrapCt, std::to_string(Scrap));
  DrawCounter(imScore, std::to_string(Score));
  MusicStage = 0;
  ApplyMusicStage();
  Ports.Host.HideLoadingBanner();
  PaintFloor();
  LayOutWorld();
  PaintBaseFloor();
  CreateCursorSprites();
}

void TForm1::FormDestroy() {
  ApplyWorldEvents();  // the last debug lines of the world
  // The log is written only in debug mode, and never while replaying.
  if (DEBUG == 0 || Replaying) return;
  const std::string folder = WritableFolder(AssetDir, "XDG_STATE_HOME", ".local/state");
  // With no writable state folder, the log goes beside the assets.
  const std::string path = (folder.empty() ? AssetDir : folder) + "debug.txt";
  std::string text;
  if (DebugLinesDropped > 0) text += "(" + std::to_string(DebugLinesDropped) + " earlier lines dropped)\r\n";
  for (const std::string& line : DebugLog) text += line + "\r\n";
  if (!WriteFileAtomically(path, text)) std::cerr << "mibbetfall: could not write " << path << "\n";
}

void TForm1::KeepDebugLine(const std::string& text) {
  // Collected only in debug mode: the log is written out only then, and would otherwise grow
  // for as long as a game runs.
  if (DEBUG == 0) return;
  // Past this many lines, each new line drops the oldest and is counted, so FormDestroy can say
  // how many were lost.
  constexpr std::size_t kKeptDebugLines = 100000;
  DebugLog.push_back(text);
  if (DebugLog.size() > kKeptDebugLines) {
    DebugLog.pop_front();
    ++DebugLinesDropped;
  }
}

std::uint32_t TForm1::NextWorldSeed() {
  constexpr std::uint32_t kGoldenRatio = 0x9E3779B9u;  // spreads consecutive worlds far apart
  const std::uint32_t runSeed = Ports.Timers.GetClock().RandomSeed();
  // A daily game gives every world the run's seed; otherwise world n adds n times the constant,
  // wrapping modulo 2^32: the first world gets runSeed, the second runSeed + 0x9E3779B9.
  WorldSeed = Daily ? runSeed : runSeed + kGoldenRatio * std::uint32_t(WorldsSeeded);
  ++WorldsSeeded;
  return WorldSeed;
}

std::string TForm1::VersionText(int major, int minor, int release, int build) {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." + std::to_string(build);
  for (int i = 0; i < 2; ++i)
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

std::string TForm1::VersionString() {
  return VersionText(MIBBETFALL_VERSION_MAJOR, MIBBETFALL_VERSION_MINOR, MIBBETFALL_VERSION_PATCH,
                     MIBBETFALL_VERSION_TWEAK);
}

void TForm1::DecideTheme() {
  // Theme changes only on three fixed days; any other day leaves the value FormCreate set.
  const CalendarDate today = Ports.Timers.GetClock().Today();
  if (today.Month == 1 && today.Day == 12) Theme = 0;
  if (today.Month == 6 && today.Day == 30) Theme = 1;
  if (today.Month == 12 && today.Day == 25) Theme = 2;
}
