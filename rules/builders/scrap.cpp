// Scrap: the counter, scrap piles and gathering.
#include "rules/world.h"

namespace {
// Keeps scrap piles among the resources and turns gathering into scrap. MakeScrap grows a pile
// where it lies from small to medium to large, and spills once to a random neighbouring cell when
// the pile there is already large. OrderGather queues a gather order that names a pile by its Id
// and draws that pile half transparent; CompleteGatherOrder, run when the builder carries the
// order out, finds the pile by that Id, pays for it by size and removes it.
constexpr int kScrapPileVariant = 5;
constexpr int kMarkedForGatheringAlpha = 128;
constexpr int kGiftMultiplier = 5;

// Draw 0 steps up, 1 steps down, 2 stays.
int NeighbourCoordinate(int coordinate, int draw) {
  // Any draw other than 0 or 1 leaves the coordinate as it is.
  if (draw == 0) return coordinate + 1;
  if (draw == 1) return coordinate - 1;
  return coordinate;
}
}  // namespace

int World::FindGatherable(int x, int y) const {
  for (std::size_t i = 0; i < Resources.size(); ++i) {
    const TSprite& r = *Resources[i];
    // The first gatherable item on the cell, as an index into Resources; -1 when there is none.
    if (r.Gatherable && r.CellX == x && r.CellY == y) return int(i);
  }
  return -1;
}

void World::MakeScrap(int x, int y, bool retry) {
  LogDebug("Making scrap at %d %d", x, y);
  bool grew = false;
  const std::size_t existing = Resources.size();
  for (std::size_t i = 0; i < existing; ++i) {
    TSprite& item = *Resources[i];
    if (item.CellX != x || item.CellY != y) continue;
    if (item.Resource == ResourceKind::LargeScrap) {
      // The spill passes retry as false, so the recursion is at most one deep and a second large
      // pile drops the scrap.
      if (!retry) {
        LogDebug("Too much scrap, too many retries, aborting");
        return;
      }
      LogDebug("Too much scrap, trying nearby cell!");
      // The neighbour may be the cell itself, or off the field beside an edge: that scrap is lost.
      const int nearX = NeighbourCoordinate(x, Rng.RandomRange(0, 3));
      const int nearY = NeighbourCoordinate(y, Rng.RandomRange(0, 3));
      MakeScrap(nearX, nearY, false);
      return;
    }
    // The loop goes on, so every small or medium pile on the cell grows one step, not only the
    // first.
    if (item.Resource == ResourceKind::SmallScrap || item.Resource == ResourceKind::MediumScrap) {
      LogDebug("Scrap already present, increased");
      item.Resource = item.Resource == ResourceKind::SmallScrap ? ResourceKind::MediumScrap : ResourceKind::LargeScrap;
      item.Show(item.Family, item.Member + 1);
      item.Place();
      grew = true;
    }
  }
  if (grew) return;
  // A fresh Id each pile, since gather orders find their pile by Id rather than by its index in
  // Resources.
  TSprite& pile = Append(Resources, Thing::Resource);
  pile.Variant = kScrapPileVariant;
  pile.Resource = ResourceKind::SmallScrap;
  pile.Show(PictureFamily::Scrap, 0);
  pile.Gatherable = true;
  pile.Id = ++NextId;
  pile.SetCellX(x);
  pile.SetCellY(y);
  pile.Place();
}

bool World::OrderGather(int x, int y) {
  const int index = FindGatherable(x, y);
  if (index == -1) return false;
  TSprite& item = *Resources[std::size_t(index)];
  QueueOrder(x, y, GatherOrder).TargetId = item.Id;
  // Half transparent: already promised to a builder.
  item.Alpha = kMarkedForGatheringAlpha;
  item.DrawnAlpha = kMarkedForGatheringAlpha;
  item.Place();
  // Lets go of the held builder, which AssignOrdersPass would otherwise pass over.
  HeldBuilder = -1;
  return true;
}

void World::RemoveResourceAt(int index) {
  if (index >= 0 && index < int(Resources.size())) Resources.erase(Resources.begin() + index);
}

void World::CompleteGatherOrder(const TOrder& order) {
  // Searched by Id, since indices move as resources are erased; a pile already gone pays nothing.
  for (int i = int(Resources.size()) - 1; i >= 0; --i) {
    TSprite& item = *Resources[std::size_t(i)];
    if (item.Id != order.TargetId) continue;
    item.SetShown(false);
    item.Place();
    // With GATHER_SCRAP as g, a medium pile pays 2g, a large one 3g and a gift 5g.
    int amount = GATHER_SCRAP;
    if (item.Resource == ResourceKind::MediumScrap) amount *= 2;
    if (item.Resource == ResourceKind::LargeScrap) amount *= 3;
    if (item.Resource == ResourceKind::Gift) {
      amount *= kGiftMultiplier;
      Events.push_back(happened::GiftFanfare{});
      // The gift leaves a turret where it lay, drawn below whatever walks over it.
      CreateTurret(item.CellX, item.CellY);
      Events.push_back(happened::SentToBack{Turrets.back()->Key});
    }
    // Only the first match is paid, then the search stops.
    RemoveResourceAt(i);
    Scrap = AddToTotal(Scrap, amount);
    return;
  }
}
