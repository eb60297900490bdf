// Hands a host's inputs to the game, one by one. A press or release away from where the pointer
// was is preceded by a move there, as a real pointer would have moved first.
#pragma once

#include <optional>
#include <utility>

#include "input/input_event.h"

class TForm1;

class HostInput {
 public:
  explicit HostInput(TForm1& game) : game_(game) {}
  void Apply(const InputEvent& input);
  // Where the pointer was last handed to the game; nothing before the first time.
  std::optional<std::pair<int, int>> Pointer() const {
    if (pointerX_ < 0) return std::nullopt;
    return std::pair{pointerX_, pointerY_};
  }

 private:
  void MoveTo(int x, int y);

  TForm1& game_;
  int pointerX_ = -1, pointerY_ = -1;
};
