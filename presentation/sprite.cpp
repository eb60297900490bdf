/*
 * Places the pointer's layer in pixels: over a field cell, in one of six build-menu slots, or in
 * the single orb-menu slot.
 */
#include "presentation/sprite.h"

#include "presentation/catalogue.h"
#include "rules/sprite.h"

namespace {
constexpr int kMenuSlotLeft[2] = {3, 44};
constexpr int kMenuSlotTop[3] = {17, 58, 99};
constexpr int kOrbMenuSlotLeft = 24, kOrbMenuSlotTop = 16;
}  // namespace

PointerSprite::PointerSprite(LayeredImage& image) : Layer(&image.CreateLayer()), image_(image) {}

PointerSprite::~PointerSprite() { image_.DestroyLayer(Layer); }

void PointerSprite::ShowPicture(const Catalogue& catalogue, int index) { Layer->ShowPicture(catalogue.At(index)); }

void PointerSprite::SetShown(bool shown) {
  Visible = shown;
  Layer->Visible = shown;
}

void PointerSprite::Place() {
  Layer->Visible = Visible;
  float left, top;
  if (InBuildMenu) {
    // CellX 1 takes the right column and any other value the left; a CellY outside 0..2 takes the
    // top row. Example: CellX 1 and CellY 2 give (44, 99).
    left = float(kMenuSlotLeft[CellX == 1 ? 1 : 0]);
    top = float(kMenuSlotTop[CellY >= 0 && CellY <= 2 ? CellY : 0]);
  } else if (InOrbMenu) {
    left = kOrbMenuSlotLeft;
    top = kOrbMenuSlotTop;
  } else {
    left = float(CellSize * CellX);
    top = float(CellSize * CellY);
  }
  Location = {left, top, left + float(Layer->PictureWidth()), top + float(Layer->PictureHeight())};
  Layer->Location = Location;
  Layer->Mode = DrawMode::Blend;
}
