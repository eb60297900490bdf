#include "app/game_driver.h"

#include <algorithm>

#include "app/main_window.h"
#include "replay/script_lines.h"

namespace {

// The music's loop points so far. They only rewind a track: a wake that fired nothing else
// leaves the frame as it was.
int MusicLoopPoints(const TForm1& game) {
  int passed = 0;
  for (const auto& track : game.Music)
    if (track) passed += track->LoopPointsPassed();
  return passed;
}

// A game's recording in memory alone stays within what the score server takes, with room to spare
// for the hours of a long game.
constexpr std::int64_t kRecordingInMemoryBytes = 16 << 20;

}  // namespace

GameDriver::GameDriver(TForm1& game, Scheduler& timers, VirtualClock& clock)
    : game_(game), timers_(timers), clock_(clock), input_(game) {
  makeRecorder_ = [](const ReplayHeader& header, std::int64_t startMs, int) {
    return std::make_unique<ReplayRecorder>(header, startMs, kRecordingInMemoryBytes);
  };
  worldsRecorded_ = game_.WorldsSeeded;
  StartRecording(HeaderOfThisGame());
  // An input that asks for the recording (the post's answer) belongs to it.
  game_.RecordingSoFar = [this] {
    return recording_->Text(clock_.NowMs()) + (applying_ ? ScriptLineOf(*applying_) + "\n" : "");
  };
}

GameDriver::~GameDriver() { game_.RecordingSoFar = nullptr; }

void GameDriver::RecordWith(RecorderMaker maker) {
  makeRecorder_ = std::move(maker);
  --gamesRecorded_;
  StartRecording(HeaderOfThisGame());
}

bool GameDriver::Resume(const ReplayHeader& header, std::string& why) {
  if (!game_.TakeCarried(header.Carried, why)) return false;
  --gamesRecorded_;
  StartRecording(header);
  return true;
}

ReplayHeader GameDriver::HeaderOfThisGame() const {
  return {GameFileVersion(), game_.WorldSeed,   clock_.Today(), game_.HighScoreLines, SettingsLines(game_),
          game_.Daily,       game_.CarriedLines()};
}

void GameDriver::StartRecording(const ReplayHeader& header) {
  if (recording_) recording_->Close(clock_.NowMs());
  recording_ = makeRecorder_(header, clock_.NowMs(), ++gamesRecorded_);
  // The pointer stands where the run left it: a press at the same place moves it nowhere.
  if (const auto pointer = input_.Pointer())
    recording_->Input(clock_.NowMs(), ScriptLineOf({InputEvent::Kind::Move, pointer->first, pointer->second}));
}

bool GameDriver::FollowNewGame() {
  if (game_.WorldsSeeded == worldsRecorded_) return false;
  worldsRecorded_ = game_.WorldsSeeded;
  StartRecording(HeaderOfThisGame());
  return true;
}

void GameDriver::Apply(const InputEvent& input) {
  applying_ = &input;
  input_.Apply(input);
  applying_ = nullptr;
  // Recorded once it is known not to have begun a new game: that input's work is the new
  // recording's starting point, and replaying it would throw the old game's end away.
  if (!FollowNewGame()) recording_->Input(clock_.NowMs(), ScriptLineOf(input));
}

bool GameDriver::RunUntil(std::int64_t ms) {
  const int loopPointsBefore = MusicLoopPoints(game_);
  int fired = 0;
  while (const auto due = timers_.NextDue()) {
    if (*due > ms) break;
    clock_.SetNow(std::max(*due, clock_.NowMs()));
    if (timers_.FireNextDue(clock_.NowMs())) ++fired;
    FollowNewGame();
  }
  clock_.SetNow(std::max(ms, clock_.NowMs()));
  return fired > MusicLoopPoints(game_) - loopPointsBefore;
}

std::int64_t GameDriver::GameTimeAt(std::int64_t realMs, std::optional<std::int64_t> nextWake) {
  constexpr std::int64_t kLongestCatchUpMs = 1000;
  std::int64_t gameMs = anchorGameMs_ + GameMsIn(realMs - anchorRealMs_, speed_);
  if (const PlaySpeed chosen = game_.ClockSpeed(); chosen != speed_) {
    // A new speed runs from here; the stretch before it ran at the old one.
    anchorRealMs_ = realMs;
    anchorGameMs_ = gameMs;
    speed_ = chosen;
    for (const auto& track : game_.Music)
      if (track) track->FollowClockSpeed(speed_);
  }
  if (nextWake && gameMs - *nextWake > kLongestCatchUpMs) {
    const std::int64_t skipped = gameMs - *nextWake - kLongestCatchUpMs;
    anchorGameMs_ -= skipped;
    gameMs -= skipped;
  }
  return gameMs;
}

std::int64_t GameDriver::RealMsUntil(std::int64_t gameMs, std::int64_t realMs) const {
  return anchorRealMs_ + RealMsFor(gameMs - anchorGameMs_, speed_) - realMs;
}

void GameDriver::FocusChanged(bool focused) {
  const bool pause = !focused && game_.PausesForFocusLoss();
  const bool resume = focused && pausedForFocus_ && game_.PlayPaused();
  pausedForFocus_ = pause || (pausedForFocus_ && !focused);
  if (!pause && !resume) return;
  Apply({.Type = InputEvent::Kind::KeyDown, .Key = 'p'});
  Apply({.Type = InputEvent::Kind::KeyUp, .Key = 'p'});
}
