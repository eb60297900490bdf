// Signs: creation, placement and removal orders, the cell tests of the build menu, no-build
// marks and the sign counter.
#include <algorithm>

#include "rules/world.h"

namespace {
// Beyond this every sign's block already covers the whole field.
constexpr int kMaxBlockRadius = FieldCells - 1;
constexpr int kRemoveSign = -1;

// A mark off the field blocks nothing: no sign can be ordered there.
bool OnField(int x, int y) { return x >= 0 && x < FieldCells && y >= 0 && y < FieldCells; }
std::size_t FieldCellIndex(int x, int y) { return std::size_t(y * FieldCells + x); }
}  // namespace

TSign& World::CreateSign(int x, int y, bool solid, int direction) {
  TSign& sign = Append(Signs, Thing::Sign);
  sign.Show(PictureFamily::Sign, direction);
  sign.Id = ++NextId;
  sign.Variant = direction;
  sign.SetCellX(x);
  sign.SetCellY(y);
  sign.Finished = solid;
  sign.DrawnAlpha = solid ? FinishedSignAlpha : PlaceholderSignAlpha;
  sign.Place();
  return sign;
}

int World::FindSign(int x, int y) const {
  for (std::size_t i = 0; i < Signs.size(); ++i)
    if (Signs[i]->CellX == x && Signs[i]->CellY == y) return int(i);
  return -1;
}

bool World::IsNoBuildCell(int x, int y) const { return OnField(x, y) && NoBuildCells[FieldCellIndex(x, y)]; }

World::FieldCellSet World::NoBuildCellsNow() const {
  FieldCellSet cells;
  for (const CellXY& cell : NoBuildMarkCells())
    if (OnField(cell.X, cell.Y)) cells.set(FieldCellIndex(cell.X, cell.Y));
  return cells;
}

void World::ClearNoBuildMarks() {
  NoBuildCells.reset();
  for (int i = int(Effects.size()) - 1; i >= 0; --i)
    if (Effects[std::size_t(i)]->NoBuildMark) RemoveEffectAt(i);
}

void World::MarkNoBuildCells() {
  for (const CellXY& cell : NoBuildMarkCells()) AddNoBuildMark(cell.X, cell.Y);
}

std::vector<World::CellXY> World::NoBuildMarkCells() const {
  std::vector<CellXY> cells;
  const int reach = std::min(BLOCKSIGNBUILDBY, kMaxBlockRadius);
  for (const auto& sign : Signs)
    for (int dx = -reach; dx <= reach; ++dx)
      for (int dy = -reach; dy <= reach; ++dy) cells.push_back({sign->CellX + dx, sign->CellY + dy});
  // Holes and hole warnings, the newest first.
  for (auto effect = Effects.rbegin(); effect != Effects.rend(); ++effect)
    if ((*effect)->HoleKind != -1) cells.push_back({(*effect)->CellX, (*effect)->CellY});
  for (const TSprite& baseCell : BaseCells) {
    if (baseCell.Key == 0) continue;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) cells.push_back({baseCell.CellX + dx, baseCell.CellY + dy});
  }
  return cells;
}

// The red square only shows the mark; the rules remember the cell.
void World::AddNoBuildMark(int x, int y) {
  AddEffect(x, y, 255, EndlessLife, 1, PictureFamily::RedSquare).NoBuildMark = true;
  if (OnField(x, y)) NoBuildCells.set(FieldCellIndex(x, y));
}

World::SignRefusal World::SignPlacementRefusal(int x, int y, const FieldCellSet& noBuild) const {
  if (FindSign(x, y) != -1) return SignRefusal::SignThere;
  if (OnField(x, y) && noBuild[FieldCellIndex(x, y)]) return SignRefusal::NoBuildMark;
  // The counter as last shown, not the live list; "at or above" keeps the cap after two quick orders.
  if (ShownSignCount >= int(Builders.size()) * MAX_SIGN) return SignRefusal::SignLimit;
  if (Scrap - SIGNCOST < 0) return SignRefusal::NoScrap;
  return SignRefusal::None;
}

void World::OrderSign(int x, int y, int direction) {
  Scrap = AddToTotal(Scrap, -SIGNCOST);
  TOrder& order = QueueOrder(x, y, SignOrder);
  order.Action = direction;
  order.TargetId = CreateSign(x, y, false, direction).Id;
  HeldBuilder = -1;
}

// The refund is paid when the removal is ordered, once a sign: a second removal of a sign whose
// removal is queued or under way is refused, or every further order would pay scrap from nothing.
bool World::OrderSignRemoval(int x, int y) {
  HeldBuilder = -1;
  const int index = FindSign(x, y);
  if (index == -1) return true;
  const int signId = Signs[std::size_t(index)]->Id;
  if (SignRemovalOrdered(signId)) return false;
  Scrap = AddToTotal(Scrap, SIGNCOST / 2);
  TOrder& order = QueueOrder(x, y, SignOrder);
  order.Action = kRemoveSign;
  order.TargetId = signId;
  return true;
}

bool World::SignRemovalOrdered(int signId) const {
  const auto removes = [signId](const TOrder* order) {
    return order && order->Kind == SignOrder && order->Action == kRemoveSign && order->TargetId == signId;
  };
  return std::any_of(Orders.begin(), Orders.end(), [&](const auto& queued) { return removes(queued.get()); }) ||
         std::any_of(Builders.begin(), Builders.end(),
                     [&](const auto& builder) { return builder->Order && removes(&*builder->Order); });
}

void World::CompleteSignOrder(const TOrder& order) {
  for (int i = int(Signs.size()) - 1; i >= 0; --i) {
    TSign& sign = *Signs[std::size_t(i)];
    if (sign.Id != order.TargetId) continue;
    if (order.Action == kRemoveSign) {
      sign.SetShown(false);
      sign.Place();
      Signs.erase(Signs.begin() + i);
      return;
    }
    sign.Finished = true;
    sign.DrawnAlpha = FinishedSignAlpha;
    // The builder stands on the sign it has just built and should be seen above it.
    if (order.BuilderIndex >= 0 && order.BuilderIndex < int(Builders.size()))
      Events.push_back(happened::BroughtToFront{Builders[std::size_t(order.BuilderIndex)]->Key});
    sign.Place();
    return;
  }
}

void World::RefreshSignCounter() {
  ShownSignCount = int(Signs.size());
  ShownSignLimit = int(Builders.size()) * MAX_SIGN;
}
