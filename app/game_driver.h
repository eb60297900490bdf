// Runs the game as every host does: timers fire in due order, each at its own moment of the
// game's clock, and an input comes after every timer due before it. The simulator, the window and
// the browser all drive the game through this, so the same inputs at the same moments give the
// same game, and a recording replays exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "input/host_input.h"
#include "platform/scheduler.h"
#include "platform/virtual_clock.h"
#include "platform/play_speed.h"
#include "replay/replay_file.h"

class TForm1;

// Makes the recorder of one game of the run, given its header, the moment it starts and its
// number in the run (from 1). A host that keeps recordings on disk makes one with a file.
using RecorderMaker =
    std::function<std::unique_ptr<ReplayRecorder>(const ReplayHeader& header, std::int64_t startMs, int game)>;

// Every game of the run is recorded, one recording a game: a new one begins when a new world is
// laid out, and the input or timer that laid it out belongs to neither. A game's recording is
// kept in memory (the game sends it with a posted score) and, where the host wants, in a file.
class GameDriver {
 public:
  // Takes over a game just created; its first recording starts now, in memory only.
  GameDriver(TForm1& game, Scheduler& timers, VirtualClock& clock);
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  // Records this game and the run's next ones with recorders from maker: the present game's
  // recording starts again with one.
  void RecordWith(RecorderMaker maker);
  // For a replay: the game starts as the recording's header says the run left it, and its
  // recording starts again with that header. False, with why, when the header cannot be taken.
  bool Resume(const ReplayHeader& header, std::string& why);
  // The present game's recording.
  ReplayRecorder& Recording() { return *recording_; }

  // Fires every timer due by ms, each at its moment, and moves the game's time to ms (never
  // back). True when a timer other than a music loop point fired: what is drawn may have changed.
  bool RunUntil(std::int64_t ms);
  // The input at the game's present moment.
  void Apply(const InputEvent& input);
  // The window went to the back or came to the front: play pauses with the P key, recorded as
  // such, and goes on with it when the window is back, unless the player paused it first.
  void FocusChanged(bool focused);
  std::optional<std::int64_t> NextDue() const { return timers_.NextDue(); }
  std::int64_t NowMs() const { return clock_.NowMs(); }

  // For a host that follows real time (its milliseconds since the game started): the moment of
  // the game's clock that real time has reached. After a stall (a suspended machine, a debugger,
  // a game slower than its timers) the game does not rush through every tick it missed: at most
  // a second of them, then its time goes on from there. nextWake is the next moment the host
  // has something due.
  // The game's clock runs at the speed the player chose (TForm1::ClockSpeed).
  std::int64_t GameTimeAt(std::int64_t realMs, std::optional<std::int64_t> nextWake);
  // The real milliseconds from realMs until the game's moment gameMs.
  std::int64_t RealMsUntil(std::int64_t gameMs, std::int64_t realMs) const;

 private:
  // The header of the game laid out last: its world's seed, the day, the table it found, the
  // settings and what the run carried into it.
  ReplayHeader HeaderOfThisGame() const;
  // Begins the recording of the game just laid out, when one was.
  bool FollowNewGame();
  void StartRecording(const ReplayHeader& header);

  TForm1& game_;
  Scheduler& timers_;
  VirtualClock& clock_;
  HostInput input_;
  RecorderMaker makeRecorder_;
  std::unique_ptr<ReplayRecorder> recording_;
  const InputEvent* applying_ = nullptr;  // the input the game is taking, not yet recorded
  int gamesRecorded_ = 0;
  int worldsRecorded_ = 0;
  // Game time follows real time in a straight line from an anchor, at the speed chosen there. A
  // stall moves the anchor's game time back by the real time the game's time never saw.
  std::int64_t anchorRealMs_ = 0, anchorGameMs_ = 0;
  PlaySpeed speed_ = PlaySpeed::Normal;
  bool pausedForFocus_ = false;
};
