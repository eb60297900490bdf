/*
 * Moves a thing's picture toward its cell, either gliding or jumping there, and counts how long a
 * gliding holder of an order has stood on that cell.
 */
#include "rules/sprite.h"

namespace {

// One glide step: 4 pixels toward the target, snapping once closer than 5.
float GlideToward(float coordinate, float target) {
  // Example: at 100 with a target of 110, one step gives 104, and the next gives 108, which is
  // within 5 and snaps to 110.
  if (coordinate == target) return coordinate;
  coordinate += target > coordinate ? 4.0f : -4.0f;
  if (coordinate > target - 5.0f && coordinate < target + 5.0f) coordinate = target;
  return coordinate;
}

constexpr int kDwellTicksToComplete = 5;

}  // namespace

bool TSprite::StandsOnCell() const {
  return Location.Left == float(CellSize * CellX) && Location.Top == float(CellSize * CellY);
}

bool TSprite::Place() {
  if (Glide) {
    Location.Left = GlideToward(Location.Left, float(CellSize * CellX));
    Location.Top = GlideToward(Location.Top, float(CellSize * CellY));
  } else {
    Location = {float(CellSize * CellX), float(CellSize * CellY)};
  }
  if (!Glide || !Order || !StandsOnCell()) return false;
  // Returns true from the tick the count passes 5.
  return ++Order->DwellTicks > kDwellTicksToComplete;
}
