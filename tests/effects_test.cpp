// Effects: frames, lifetimes, the closing hole, and beam flashes.
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

// The arguments are read here as cell x, cell y, alpha, life and frame count, matching the flicker
// checks below: life 15, 2 frames, alpha 128.
TEST(Effects, AdvanceEverySecondUpdateAndEndWhenLifeRunsOut) {
  GameFixture f;
  TForm1& g = f.Game();
  TSprite& still = g.AddEffect(4, 4, 255, 3, 1, PictureFamily::SpeechMib);
  TSprite& loop = g.AddEffect(5, 5, 170, 7, 3, PictureFamily::FExclaim);
  g.AddEffect(6, 6, 255, 1, 1, PictureFamily::Splode);
  const std::size_t before = g.Effects.size();
  g.UpdateEffects();
  EXPECT_EQ(g.Effects.size(), before);  // life 1 lasts two updates
  EXPECT_EQ(loop.Frame, 0);
  g.UpdateEffects();
  EXPECT_EQ(g.Effects.size(), before - 1);
  EXPECT_EQ(loop.Frame, 1);
  EXPECT_EQ(g.PictureOf(loop), g.BmpFExclaim + 1);
  EXPECT_EQ(LayerOf(g, loop).MasterAlpha, 170);
  EXPECT_EQ(g.PictureOf(still), g.BmpSpeechMib);
  // Frames advance on every second update, so four updates give two steps: frame 1 goes to 2 and
  // then wraps to 0.
  for (int i = 0; i < 4; ++i) g.UpdateEffects();
  EXPECT_EQ(loop.Frame, 0);  // wrapped after three frames
}

TEST(Effects, OpenHoleLeavesAFlickerBelowEveryLayer) {
  GameFixture f;
  TForm1& g = f.Game();
  TSprite& hole = g.AddEffect(7, 9, 255, 1, 1, PictureFamily::Hole);
  hole.LeavesHoleMark = true;
  hole.HoleKind = 2;
  g.UpdateEffects();
  g.UpdateEffects();
  const TSprite& flicker = *g.Effects.back();
  EXPECT_EQ(flicker.CellX, 7);
  EXPECT_EQ(flicker.Life, 15);
  EXPECT_EQ(flicker.FrameCount, 2);
  EXPECT_EQ(flicker.Alpha, 128);
  EXPECT_EQ(g.Sprites.NameAt(g.FirstPictureOf(flicker.Family) + 1), "Trans");
  // Index 0 is the bottom layer, so the flicker is drawn beneath everything else.
  EXPECT_EQ(g.Playfield.Image.IndexOf(&LayerOf(g, flicker)), 0);
}

TEST(Effects, OrbNeverEndsAndItsRemovalClearsTheReference) {
  GameFixture f;
  TForm1& g = f.Game();
  for (int i = 0; i < 100; ++i) g.UpdateEffects();
  ASSERT_NE(g.Orb(), nullptr);
  // A hundred updates give 50 frame steps, and with four frames 50 % 4 leaves frame 2. The orb's
  // life never ran out meanwhile.
  EXPECT_EQ(g.Orb()->Frame, 50 % 4);
  g.Orb()->Life = 1;
  g.UpdateEffects();
  g.UpdateEffects();
  EXPECT_EQ(g.Orb(), nullptr);
}

TEST(Beams, ThreePixelLineLivesFourUpdatesAndJitterKeepsGreyGrey) {
  GameFixture f;
  TForm1& g = f.Game();
  // Cells (2, 3) to (4, 3) give a layer 35 px per cell: left 2*35=70, top 3*35=105, right
  // (4+1)*35=175, bottom 4*35=140.
  g.Shoot(2, 3, 17, 17, 4, 3, 10, 10, MakePixel(75, 75, 75));
  g.ApplyWorldEvents();
  ASSERT_EQ(g.View->BeamCount(), 1u);
  const BitmapLayer& layer = *g.View->Beams()[0].Layer;
  EXPECT_EQ(layer.Location, (LayerRect{70, 105, 175, 140}));
  EXPECT_EQ(g.Playfield.Image.IndexOf(&layer), g.Playfield.Image.LayerCount() - 1);
  const Pixel start = layer.ShownAt(17, 17);
  EXPECT_EQ(PixelAlpha(start), 255);
  EXPECT_EQ(PixelRed(start), PixelGreen(start));
  EXPECT_EQ(PixelGreen(start), PixelBlue(start));
  EXPECT_EQ(PixelAlpha(layer.ShownAt(17, 16)), 255);  // 3 px thick
  EXPECT_EQ(PixelAlpha(layer.ShownAt(17, 18)), 255);
  EXPECT_EQ(PixelAlpha(layer.ShownAt(17, 20)), 0);
  // The beam stays through three updates and is gone after the fourth, once the view applies the
  // world's events.
  for (int i = 0; i < 3; ++i) g.UpdateEffects();
  g.ApplyWorldEvents();
  EXPECT_EQ(g.View->BeamCount(), 1u);
  g.UpdateEffects();
  g.ApplyWorldEvents();
  EXPECT_TRUE(g.View->Beams().empty());

  // With twenty shots, the random colour shift is likely to be exercised. Red and green start at
  // 0, so they must stay equal while blue stays near full.
  for (int i = 0; i < 20; ++i) g.Shoot(0, 0, 17, 5, 1, 1, 17, 17, MakePixel(0, 0, 255));
  g.ApplyWorldEvents();
  for (const auto& beam : g.View->Beams()) {
    const Pixel p = beam.Layer->ShownAt(17, 5);
    EXPECT_EQ(PixelRed(p), PixelGreen(p));  // both clamped at 0 or moved up alike
    EXPECT_GE(PixelBlue(p), 225);
  }
}

}  // namespace
