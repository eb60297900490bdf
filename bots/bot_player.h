// A bot at a player's pace, for any host: it looks at the game every quarter of a game second and
// presses at most four times a game second on average and eight at once. It starts games from
// the splash (no tutorial), and after a lost game goes through the table and back to the splash,
// entering its name and never posting.
#pragma once

#include <cstdint>
#include <functional>

#include "bots/reference_bot.h"
#include "sim/player_commands.h"

class BotPlayer {
 public:
  static constexpr std::int64_t kTurnMs = 250;
  static constexpr double kPressesPerSecond = 4;
  static constexpr double kPressBurst = 8;

  BotPlayer(TForm1& game, std::function<void(const InputEvent&)> apply);

  // The bot's turn at the game's moment nowMs; the host calls it every kTurnMs.
  void Act(std::int64_t nowMs);
  std::int64_t Presses() const { return hand_.Presses(); }

 private:
  // Outside play: the splash, the tutorial's question, the game-over screens.
  void GoOn();
  void Key(char key);

  TForm1& game_;
  std::function<void(const InputEvent&)> apply_;
  PlayerHand hand_;
  ReferenceBot bot_;
  double pressesInHand_ = kPressBurst;
  std::int64_t lastTurnMs_ = 0;
};
