// The world is a value: copied mid-game, each copy steps on its own, and alike when told alike.
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

// A game well into its battle: creatures, effects, a sign under way, an announced hole.
World WorldMidBattle(GameFixture& f) {
  f.StartPlaying();
  TForm1& g = f.Game();
  f.Sim->Wait(90000);
  g.OrderSign(4, 12, 2);
  g.AnnounceHole();
  g.ApplyWorldEvents();
  EXPECT_FALSE(g.Mibbets.empty());
  return g;
}

// The same commands, on the same ticks, as a player's or a bot's would be.
void Command(World& w, int tick) {
  if (tick % 40 == 0) w.OrderSign(2 + tick / 40 % 16, 6 + tick / 40 % 9, tick / 40 % 4);
  if (tick % 90 == 0) w.AnnounceHole();
  if (tick % 150 == 0) w.OrderGather(w.Resources.empty() ? 0 : w.Resources[0]->CellX, w.Resources.empty() ? 0 : w.Resources[0]->CellY);
}

TEST(WorldValue, TwoCopiesSteppedAlikeStayEqualAndLeaveTheOriginalAlone) {
  GameFixture f;
  const World original = WorldMidBattle(f);
  World a = original, b = original;
  ASSERT_TRUE(a == b);
  for (int tick = 0; tick < 600; ++tick) {
    for (World* w : {&a, &b}) {
      w->ClockMs += 50;
      Command(*w, tick);
      w->Step();
    }
    ASSERT_TRUE(a == b) << "the copies went apart at tick " << tick;
  }
  EXPECT_FALSE(a == original);
  EXPECT_EQ(original.TickCount + 600, a.TickCount);
  EXPECT_TRUE(original == World(f.Game())) << "stepping a copy changed the game it came from";
}

TEST(WorldValue, TheWorldStepsAloneAsTheWindowsTickStepsIt) {
  GameFixture f;
  World alone = WorldMidBattle(f);
  TForm1& g = f.Game();
  for (int tick = 0; tick < 300 && !g.GameOver; ++tick) {
    f.Sim->Time().SetNow(f.Sim->Time().NowMs() + 50);
    g.RunHandler(&TForm1::tmrTickTimer);
    alone.ClockMs = g.ClockMs;
    alone.Step();
    alone.Events.clear();
    ASSERT_TRUE(alone == World(g)) << "the window's tick did otherwise at tick " << tick;
  }
}

}  // namespace
