// The sizes of the two menu frames: the asset generator draws them so, and the menus take their
// frames' sizes. A game run without pictures sizes its menus by these, so that a click lands on a
// menu exactly where it does in the window.
#pragma once

struct MenuFrameSize {
  int Width, Height;
};
constexpr MenuFrameSize BuildMenuFrame{85, 163};
constexpr MenuFrameSize OrbMenuFrame{82, 76};
