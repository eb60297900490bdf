#include "bots/bot_player.h"

#include <algorithm>

#include "app/main_window.h"

namespace {

// A press anywhere on the splash, the game-over picture or the table goes on.
constexpr int kScreenX = 350, kScreenY = 350;
constexpr char kName[] = "BOT";
constexpr char kEnter = 13;

}  // namespace

BotPlayer::BotPlayer(TForm1& game, std::function<void(const InputEvent&)> apply)
    : game_(game), apply_(apply), hand_(game, apply) {}

void BotPlayer::Act(std::int64_t nowMs) {
  pressesInHand_ = std::min(kPressBurst, pressesInHand_ + double(nowMs - lastTurnMs_) * kPressesPerSecond / 1000);
  lastTurnMs_ = nowMs;
  if (game_.GameMode != ModePlaying || game_.GameOver) {
    GoOn();
    return;
  }
  // An order takes two presses (the cell, then the menu's item); a refused one takes none.
  for (const std::string& command : bot_.Decide(ObserveGame(game_, nowMs))) {
    if (pressesInHand_ < 2) break;
    const std::int64_t before = hand_.Presses();
    hand_.Run(command);
    pressesInHand_ -= double(hand_.Presses() - before);
  }
}

void BotPlayer::GoOn() {
  if (pressesInHand_ < 1) return;
  if (game_.pnlTutorial.Visible) return Key('N');
  if (game_.NameEntryState == 1) {
    const std::size_t typed = game_.EnteredName.size();
    return Key(typed < sizeof kName - 1 ? kName[typed] : kEnter);
  }
  // Demonstrations and benchmarks post nothing.
  if (game_.NameEntryState == 2) return Key('N');
  if (game_.pnlSplash.Visible || game_.pnlGameOver.Visible || game_.pnlHighScores.Visible) {
    hand_.PressAt(kScreenX, kScreenY);
    pressesInHand_ -= 1;
  }
}

void BotPlayer::Key(char key) {
  apply_({.Type = InputEvent::Kind::KeyDown, .Key = key});
  apply_({.Type = InputEvent::Kind::KeyUp, .Key = key});
}
