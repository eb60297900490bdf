// The hatred meter: which kind hunts which flips some ticks after its warning.
#include "rules/world.h"

void World::WarnHatred() {
  HatredWarning.Start();
  if (GameMode != ModeGameOver) Cue("hatewarning", 0);
}

void World::NextHatred() {
  int next;
  do next = Rng.RandomRange(1, 3);
  while (next == HatredState);
  HatredState = next;
  Events.push_back(happened::HatredChanged{});
}
