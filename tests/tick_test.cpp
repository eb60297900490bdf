// The main tick: its rhythm, builder stepping, warning frames and the debug caption.
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

TEST(Tick, RunsEvery50MsOncePlayHasStarted) {
  GameFixture f;
  f.Sim->Wait(1000);
  // No ticks run while the splash is up, however long the wait.
  EXPECT_EQ(f.Game().TickCount, 0);
  f.StartPlaying();
  f.Sim->Wait(1000);
  // One second of play gives 20 ticks, one every 50 ms.
  EXPECT_EQ(f.Game().TickCount, 20);
  EXPECT_TRUE(f.Game().tmrTick.Enabled());
}

TEST(Tick, BuilderStepsOneCellPerAxisShowingTheLastStep) {
  GameFixture f;
  TForm1& g = f.Game();
  TSprite& b = *g.Builders[0];
  b.DestX = 12;
  b.DestY = 3;
  std::vector<std::tuple<int, int, std::string>> steps;
  for (int i = 0; i < 3; ++i) {
    g.StepBuilders();
    // From (9, 1) toward (12, 3), each step moves one cell on every axis that still differs. The
    // picture faces down while Y changes and right once only X does.
    steps.emplace_back(b.CellX, b.CellY, PictureName(g, b));
  }
  EXPECT_EQ(steps, (std::vector<std::tuple<int, int, std::string>>{
                       {10, 2, "Builder_D"}, {11, 3, "Builder_D"}, {12, 3, "Builder_R"}}));
  // 315 is the left edge of cell 9, and three glides of 4 pixels leave the picture 12 beyond it.
  EXPECT_EQ(b.Location.Left, 315 + 12);  // the picture glides behind the cell
}

TEST(Tick, WarningFrameBlinksAndTheHatredFrameFlipsTheCircle) {
  GameFixture f;
  TForm1& g = f.Game();
  f.StartPlaying();
  g.HatredWarning.Start();
  g.spNoCash.Visible = true;
  g.spNoCash.Tag = 0;
  std::string seen;
  for (int tick = 1; tick <= 16; ++tick) {
    f.Sim->Wait(50);
    seen += g.spHatred.Visible ? 'X' : '.';
    if (tick < 15) {
      EXPECT_EQ(g.HatredState, 1) << tick;
    }
  }
  // Over 16 ticks the warning shows for 4, hides for 5 and shows for 5. The hatred state turns
  // from 1 to 2 only after tick 14, and both tags end at 0.
  EXPECT_EQ(seen, "XXXX.....XXXXX..");
  EXPECT_EQ(g.HatredState, 2);
  EXPECT_EQ(g.spHatred.Tag, 0);
  EXPECT_FALSE(g.spNoCash.Visible);
  EXPECT_EQ(g.spNoCash.Tag, 0);
}

TEST(Tick, DebugCaptionFollowsTheCursorCell) {
  GameFixture f("DEBUG=1\n");
  f.StartPlaying();
  f.Sim->Wait(50);
  EXPECT_EQ(f.Game().Caption, "Mibbetfall [0 0]");  // the pointer has not been over the playfield
  // 9 is the playfield's offset in the window, and 5 pixels into cell (3, 4) selects that cell.
  // The cursor then sits on the cell's left edge, 105.
  f.Sim->Move(9 + 3 * 35 + 5, 9 + 4 * 35 + 5);
  f.Sim->Wait(50);
  EXPECT_EQ(f.Game().Caption, "Mibbetfall [3 4]");
  EXPECT_EQ(f.Game().Cursor->Location.Left, 105);
}

TEST(Tick, NoSpeechBubbleWithoutCreatures) {
  GameFixture f;
  f.StartPlaying();
  f.Sim->Wait(10000);
  // Over ten seconds of play the orb stays the only effect.
  for (const auto& e : f.Game().Effects) EXPECT_NE(e->Family, PictureFamily::SpeechMib);
  EXPECT_EQ(f.Game().Effects.size(), 1u);
}

}  // namespace
