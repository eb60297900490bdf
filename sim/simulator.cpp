/*
 * Assembles the headless game from a virtual clock and its scheduler, recording devices, a font
 * rasterizer chosen by the options, the game, its driver and a player hand. The hand's inputs loop
 * back through Apply, so they reach the driver, and its recording, like any other input. Wait
 * moves the clock through the driver, Dump reports state along with what happened since the
 * previous dump, and Quit runs the game's shutdown at most once, the destructor included.
 */
#include "sim/simulator.h"

#include <algorithm>
#include <deque>

#include "platform/bmp_file.h"
#include "platform/sdl/ttf_font_rasterizer.h"
#include "replay/replay_file.h"

Simulator::Simulator(const SimulatorOptions& options) {
  clock_.SetSeed(options.Seed);
  clock_.SetToday(options.Today);
  // RulesOnly forces the null rasterizer even when system fonts are asked for.
  if (options.SystemFonts && !options.RulesOnly) fonts_ = std::make_unique<TtfFontRasterizer>();
  else fonts_ = std::make_unique<NullFontRasterizer>();
  // The game holds references to members declared before game_, which are built before it and
  // destroyed after it.
  game_ = std::make_unique<TForm1>(Platform{scheduler_, sound_, music_, http_, *fonts_, host_}, options.AssetDir);
  game_->Replaying = options.Replaying;
  game_->HighScoreLines = options.HighScores;
  game_->RecordedSettings = options.Settings;
  game_->RulesOnly = options.RulesOnly;
  game_->Daily = options.Daily;
  // The flags above are set before FormCreate, so the game's creation already sees them.
  game_->FormCreate();
  driver_ = std::make_unique<GameDriver>(*game_, scheduler_, clock_);
  hand_ = std::make_unique<PlayerHand>(*game_, [this](const InputEvent& input) { Apply(input); });
}

Simulator::~Simulator() { Quit(); }

// A negative wait is treated as zero, so the clock never runs backwards.
void Simulator::Wait(std::int64_t ms) { driver_->RunUntil(clock_.NowMs() + std::max<std::int64_t>(ms, 0)); }

void Simulator::Apply(const InputEvent& input) { driver_->Apply(input); }

void Simulator::Move(int x, int y) { Apply({InputEvent::Kind::Move, x, y}); }

void Simulator::Press(int x, int y, MouseButton button) {
  Down(x, y, button);
  Up(x, y, button);
}

void Simulator::Down(int x, int y, MouseButton button) { Apply({InputEvent::Kind::Down, x, y, button}); }

void Simulator::Up(int x, int y, MouseButton button) { Apply({InputEvent::Kind::Up, x, y, button}); }

// The release is sent only when the press was accepted; both read the same key, so they succeed or
// fail together.
bool Simulator::Key(const std::string& key) { return KeyDown(key) && KeyUp(key); }

bool Simulator::KeyDown(const std::string& key) { return ApplyKey(InputEvent::Kind::KeyDown, key); }

bool Simulator::KeyUp(const std::string& key) { return ApplyKey(InputEvent::Kind::KeyUp, key); }

bool Simulator::ApplyKey(InputEvent::Kind kind, const std::string& key) {
  const std::optional<char> ch = KeyCharacter(key);
  if (ch) Apply({.Type = kind, .Key = *ch});
  return ch.has_value();
}

std::string Simulator::Dump() {
  // What the world did since the last host call is shown and heard before it is told.
  game_->ApplyWorldEvents();
  SinceLastDump since;
  since.Sounds = std::move(sound_.Requested);
  since.SoundRequests = std::move(sound_.Log);
  // Cleared after the move, so each dump starts from empty lists whatever a moved-from container
  // holds.
  sound_.Requested.clear();
  sound_.Log.clear();
  // The log keeps only its newest lines, so count every line ever logged, not the ones kept.
  const std::deque<std::string>& log = game_->DebugLog;
  const std::int64_t logged = game_->DebugLinesDropped + std::int64_t(log.size());
  // If the count has fallen below the previous dump's, every logged line is treated as fresh.
  const std::int64_t fresh = logged >= debugLinesDumped_ ? logged - debugLinesDumped_ : logged;
  // Example: 3 dropped plus 5 kept make 8 logged; with 6 dumped before, 2 are fresh and both are
  // taken from the log's end; with 1 dumped before, 7 are fresh, only 5 are kept, and 2 are
  // counted lost.
  const std::int64_t kept = std::min(fresh, std::int64_t(log.size()));
  since.DebugLinesLost = fresh - kept;
  since.DebugLines.assign(log.end() - kept, log.end());
  debugLinesDumped_ = logged;
  return DumpGameState(*game_, clock_.NowMs(), since);
}

bool Simulator::Shot(const std::string& path) { return WriteBmp24(path, game_->ComposeFrame()); }

void Simulator::Quit() {
  // Makes a second call, including the one from the destructor, do nothing.
  if (quit_) return;
  quit_ = true;
  game_->FormDestroy();
}
