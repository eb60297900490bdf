// One input as a host hands it to the game: the window, the simulator's script and a recording
// all speak in these, so a recorded game meets exactly the calls the played one did.
#pragma once

#include "presentation/controls.h"

// PostAnswer is the score server's answer to the game's post, which the host learns of later: it
// is recorded like the player's inputs, so a replay shows the word the player saw.
struct InputEvent {
  enum class Kind { Move, Down, Up, KeyDown, KeyUp, PostAnswer };
  Kind Type = Kind::Move;
  int X = 0, Y = 0;  // window pixels, for the pointer's kinds
  MouseButton Button = MouseButton::Left;
  char Key = 0;  // the character, 27 for Esc, 13 for Enter, 8 for Backspace
  bool Posted = false;  // for PostAnswer: the server took the score
  bool operator==(const InputEvent&) const = default;
};
