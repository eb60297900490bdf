// Sprites: where Place puts a layer, gliding, menu slots and the builder's dwell.
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

// Glide is set only after the first Place, so the sprite starts at its cell's own position and any
// glide the caller asks for begins from there.
TSprite& NewSprite(TForm1& g, int x, int y, bool glide) {
  TSprite& s = g.Append(g.Effects, Thing::Effect);
  s.Show(PictureFamily::Tree, 0);
  s.SetCellX(x);
  s.SetCellY(y);
  s.Place();
  s.Glide = glide;
  return s;
}

TEST(Sprite, JumpsOntoItsCell) {
  GameFixture f;
  TSprite& s = NewSprite(f.Game(), 3, 4, false);
  // Location is the cell times 35 on each axis: cell (3, 4) gives (105, 140), and the layer covers
  // one 35-pixel square, ending at (140, 175).
  EXPECT_EQ(s.Location, (FieldPoint{105, 140}));
  const BitmapLayer& layer = LayerOf(f.Game(), s);
  EXPECT_EQ(layer.Location, (LayerRect{105, 140, 140, 175}));
  EXPECT_EQ(layer.Mode, DrawMode::Blend);
}

TEST(Sprite, GlidesFourPixelsPerPlaceAndSnapsWhenClose) {
  GameFixture f;
  TSprite& s = NewSprite(f.Game(), 0, 0, true);
  s.SetCellX(1);
  std::vector<float> lefts;
  for (int i = 0; i < 8; ++i) {
    s.Place();
    lefts.push_back(s.Location.Left);
  }
  // Moving from cell 0 to cell 1 (left 35) advances 4 per Place up to 28. The remaining gap of 7
  // is then closed in one snap rather than another 4-pixel step.
  EXPECT_EQ(lefts, (std::vector<float>{4, 8, 12, 16, 20, 24, 28, 35}));
  // From 26 the gap is 9, so Place still steps 4 to 30. The next gap of 5 snaps to 35.
  s.Location.Left = 26;
  s.Place();
  EXPECT_EQ(s.Location.Left, 30);
  s.Place();
  EXPECT_EQ(s.Location.Left, 35);

  TSprite& d = NewSprite(f.Game(), 0, 0, true);
  d.SetCellX(1);
  d.SetCellY(1);
  // A diagonal move takes 4 pixels on each axis in the same Place; it does not split one 4-pixel
  // step between the two axes.
  d.Place();
  EXPECT_EQ(d.Location.Left, 4);
  EXPECT_EQ(d.Location.Top, 4);
}

TEST(Sprite, MenuHighlightsSitOnTheirSlots) {
  GameFixture f;
  TForm1& g = f.Game();
  struct Case {
    int x, y;
    float left, top;
  } cases[] = {{0, 0, 3, 17}, {1, 0, 44, 17}, {0, 1, 3, 58}, {1, 2, 44, 99}};
  // Highlight slots are 41 pixels apart on both axes, counting from (3, 17) for slot (0, 0).
  for (const Case& c : cases) {
    g.MenuHighlight->SetCellX(c.x);
    g.MenuHighlight->SetCellY(c.y);
    g.MenuHighlight->Place();
    EXPECT_EQ(g.MenuHighlight->Location.Left, c.left);
    EXPECT_EQ(g.MenuHighlight->Location.Top, c.top);
  }
  g.OrbMenuHighlight->SetCellX(5);
  g.OrbMenuHighlight->Place();
  EXPECT_EQ(g.OrbMenuHighlight->Location.Left, 24);
  EXPECT_EQ(g.OrbMenuHighlight->Location.Top, 16);
}

TEST(Sprite, HiddenSpriteKeepsItsPlaceAndShowingAPictureResetsAlpha) {
  GameFixture f;
  TForm1& g = f.Game();
  TSprite& s = NewSprite(g, 2, 2, false);
  s.Visible = false;
  s.Place();
  EXPECT_FALSE(LayerOf(g, s).Visible);
  EXPECT_EQ(s.Location.Left, 70);
  // The alpha written to the sprite reaches its layer without another Place.
  s.DrawnAlpha = 64;
  EXPECT_EQ(LayerOf(g, s).MasterAlpha, 64);
  s.Show(PictureFamily::Sign, 0);
  EXPECT_EQ(LayerOf(g, s).MasterAlpha, 255);
}

TEST(Sprite, BuilderOnItsCellCompletesItsOrderOnTheSixthPlace) {
  GameFixture f;
  TSprite& builder = *f.Game().Builders[0];
  builder.Order = TOrder{};
  std::vector<bool> due;
  // While the builder stays on its cell, Place reports the order as due only on its sixth call.
  // With no order it never reports one.
  for (int i = 0; i < 6; ++i) due.push_back(builder.Place());
  EXPECT_EQ(due, (std::vector<bool>{false, false, false, false, false, true}));
  builder.Order.reset();
  EXPECT_FALSE(builder.Place());
}

}  // namespace
