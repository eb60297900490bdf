// What a program that plays the game may see and do. It sees what a player sees, as one compact
// line of JSON, and gives its orders through the very presses a player makes (a cell, then an item
// of the menu that opens), so that a game played by commands records and replays as any other.
//
//   observe                               the game as a player sees it
//   order sign X Y up|down|left|right     a sign on cell (X, Y), pushing creatures that way
//   order get X Y                         a builder gathers what lies on the cell
//   order destroy X Y                     a builder takes the sign on the cell down
//   buy builder                           a builder from the orb's menu
//   until order|removed|over [MS]         runs the game until an order is done, a sign is taken
//                                         down, or the game is over; or MS pass (ten game minutes
//                                         when not given), whichever comes first
//
// Each order is answered by one line: {"ok":true,"presses":2} or {"ok":false,"reason":"..."}. An
// order the game would refuse is refused without a press, so that refusals cost a program nothing;
// the reasons are those the game shows a player (a red frame, a refusal cue, a red square).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/main_window.h"
#include "input/input_event.h"

// One line of JSON: the counters, the hatred and its warning, creatures (kind, cell, destination,
// step timing, the signs that have pushed them), signs, builders, orders, resources, tunnels,
// holes, the cells where no sign may go, the orb and the turrets.
std::string ObserveGame(const TForm1& game, std::int64_t nowMs);

// Gives orders with the presses of a player: each input goes to apply, which hands it to the game
// at its present moment (and so to its recording).
class PlayerHand {
 public:
  PlayerHand(TForm1& game, std::function<void(const InputEvent&)> apply) : game_(game), apply_(std::move(apply)) {}

  // Runs an order line; nothing when the line is no order (see above).
  std::optional<std::string> Run(const std::string& line);

  std::string OrderSign(int x, int y, int direction);
  std::string OrderGet(int x, int y);
  std::string OrderDestroy(int x, int y);
  std::string BuyBuilder();

  // A press and release of the left button at a window pixel, the pointer moving there first as
  // a real one does (a menu item is chosen by the pointer over it).
  void PressAt(int windowX, int windowY);
  // Presses made since the hand was made: a program's pace can be held to a player's.
  std::int64_t Presses() const { return presses_; }

 private:
  // Why the game takes no order now, or nothing.
  std::optional<std::string> PlayRefusal() const;
  // Why the field cannot take an order on (x, y) now, or nothing.
  std::optional<std::string> FieldRefusal(int x, int y) const;
  std::string PressForOrder(int x, int y, TForm1::BuildMenuChoice choice);
  // Presses the cell, then the item of the menu that opened, at the item's pixel in the menu; the
  // presses made.
  int PressCellThenItem(int x, int y, int itemX, int itemY);
  // How many orders wait or are being carried out.
  int OrdersInHand() const;

  TForm1& game_;
  std::function<void(const InputEvent&)> apply_;
  std::int64_t presses_ = 0;
};

class Simulator;

// Runs an "until" line on the simulator's clock, a moment of its timers at a time; nothing when
// the line is no "until". Answered by {"until":EVENT,"happened":true|false,"t":MS}.
std::optional<std::string> RunUntilLine(Simulator& sim, const std::string& line);

// Any of the commands above; nothing when the line is none of them.
std::optional<std::string> RunPlayerLine(Simulator& sim, const std::string& line);
