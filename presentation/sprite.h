// The pointer's frame on the field and its highlight in the menus: a layer that follows a cell,
// a build-menu slot or the orb-menu slot.
#pragma once

#include "presentation/layered_image.h"

class Catalogue;

class PointerSprite {
 public:
  explicit PointerSprite(LayeredImage& image);
  ~PointerSprite();
  PointerSprite(const PointerSprite&) = delete;
  PointerSprite& operator=(const PointerSprite&) = delete;

  BitmapLayer* Layer;
  LayerRect Location;
  bool Visible = true;
  bool InBuildMenu = false;
  bool InOrbMenu = false;
  int CellX = 0, CellY = 0;

  void SetCellX(int x) { CellX = x; }
  void SetCellY(int y) { CellY = y; }
  // The layer shows that catalogue picture (opaque, master alpha 255).
  void ShowPicture(const Catalogue& catalogue, int index);
  // Hiding or showing sets its own flag as well as its layer, so the next Place keeps it.
  void SetShown(bool shown);
  // Moves the layer to a build-menu slot, the orb-menu slot, or onto the cell.
  void Place();

 private:
  LayeredImage& image_;
};
