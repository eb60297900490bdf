// The base of every thing on the field: a cell, a destination, where its picture stands now, and
// the fields that builders, creatures, resources, turrets and effects share. A plain value: the
// view keeps a layer for each, found by its Key.
#pragma once

#include <cstdint>
#include <optional>

#include "rules/builders/order.h"
#include "rules/pictures.h"
#include "rules/recycling_pool.h"

// What a resource on the field is.
enum class ResourceKind : std::uint8_t { None, Tree, Rock, Ruin, SmallScrap, MediumScrap, LargeScrap, Gift };

// Where a thing's picture stands, in field pixels: a creature or a builder glides there from cell to
// cell, and a creature steps only when it stands on a grid point.
struct FieldPoint {
  float Left = 0, Top = 0;
  bool operator==(const FieldPoint&) const = default;
};

// Effects are made and dropped by the thousand in a battle: they come from a pool.
class TSprite : public RecycledStorage<TSprite> {
 public:
  // Stable for the thing's life and never reused: the view's key. Every new thing gets a higher
  // one, so a list's keys rise along it.
  int Key = 0;
  int DestX = 0, DestY = 0;
  FieldPoint Location;
  bool Visible = true;
  bool Glide = false;
  PictureFamily Family = PictureFamily::None;
  int Member = 0;  // of the family: the picture shown now
  int DrawnAlpha = 255;  // how opaque it is drawn; showing a new picture draws it opaque again
  int FrameCount = 0;
  int Frame = 0;
  int FrameTick = 0;
  int Life = 0;
  std::optional<TOrder> Order;
  int Variant = 0;
  bool Engaged = false;
  int EngagePause = 0;
  int Alpha = 255;
  double Health = 10.0;
  bool HitThisTick = false;
  bool Gatherable = false;
  ResourceKind Resource = ResourceKind::None;
  int Id = 0;
  bool BaseTurret = false;
  bool EndsGame = false;
  bool NoBuildMark = false;
  bool MovesTunnel = false;
  bool OpensHole = false;
  int HoleKind = -1;
  bool LeavesHoleMark = false;
  bool ClosingHoleMark = false;  // the flicker a closed hole leaves behind
  int TunnelKind = 0;
  bool ExplodeSound = false;
  int CellX = 0, CellY = 0;

  bool operator==(const TSprite&) const = default;

  void SetCellX(int x) { CellX = x; }
  void SetCellY(int y) { CellY = y; }
  // Shows a member of a family, drawn opaque.
  void Show(PictureFamily family, int member) {
    Family = family;
    Member = member;
    DrawnAlpha = 255;
  }
  void SetShown(bool shown) { Visible = shown; }

  // Moves the picture to where the fields say: a glide of 4 pixels toward the cell, or a jump onto
  // it. A gliding builder that stands on its cell with an order counts a dwell tick; true means the
  // order has dwelt long enough to be completed.
  bool Place();
  bool StandsOnCell() const;
};

// Cells and pixels: cell (x, y) has its top-left pixel at (35x, 35y).
constexpr int CellSize = 35;
constexpr int FieldCells = 20;
