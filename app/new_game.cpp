// Throwing a world away and laying out a fresh one.
#include "app/main_window.h"

void TForm1::NewGame() {
  TickCount = 0;
  NameEntryState = 0;
  AwaitingPostAnswer = false;
  LoadHighScores();
  GameMode = ModeSplash;
  ResetSoundThrottle();
  NewWorld(NextWorldSeed());
  SetHatred();
  MusicStage = 0;
  Speed = PlaySpeed::Normal;
  ShowSwitches();
  // A warning flash cut off by the end of the last game must not carry into this one.
  for (TShape* frame : {&spNoCash, &spTooManySigns}) {
    frame->Visible = false;
    frame->Tag = 0;
  }
  // A menu left open when the last game ended must not greet the next one.
  MenuImg.Visible = false;
  OrbMenuImg.Visible = false;
  PaintFloor();
  LayOutWorld();
  PaintBaseFloor();
  ResetCursorSprites();
  ApplyWorldEvents();
}
