// The fixed geometry of the world, and the laying out of a fresh one.
#include <iostream>

#include "rules/creatures/kinds.h"
#include "rules/world.h"

namespace {

struct Cell {
  int X, Y;
};
// Six cells across the top two rows, columns 8 to 10. The two lists after it are positions in this
// array: the four corners carry base turrets, and position 1, cell (9, 0), holds the orb.
constexpr Cell kBaseCells[6] = {{8, 0}, {9, 0}, {10, 0}, {8, 1}, {9, 1}, {10, 1}};
constexpr int kBaseTurretCells[4] = {0, 2, 3, 5};
constexpr int kOrbBaseCell = 1;
// Resources and gifts never lie in the last column or row.
constexpr int kResourceCells = FieldCells - 1;
constexpr int kGifts = 5;

bool IsBaseCell(int x, int y) {
  for (const Cell& c : kBaseCells)
    if (c.X == x && c.Y == y) return true;
  return false;
}

// Pops from the back, so the newest entries are destroyed first.
template <class T>
void DestroyFromLast(OwnedList<T>& list) {
  while (!list.empty()) list.pop_back();
}

}  // namespace

// The creatures go through RemoveAllMibbets, so no explosion, score or scrap follows. NextKey and
// NextId are not reset, so keys keep rising across games.
void World::ClearWorld() {
  DestroyFromLast(Builders);
  RemoveAllMibbets();
  DestroyFromLast(Signs);
  DestroyFromLast(Orders);
  DestroyFromLast(Resources);
  DestroyFromLast(Effects);
  // The red squares went with the effects: so do the cells they marked.
  NoBuildCells.reset();
  // The orb went with the effects. Orb() returns null until PlaceBase records a new key.
  OrbKey = 0;
  // A pending tunnel move died with its preview: without this, tunnels would never move again.
  TunnelMovePending = false;
  DestroyFromLast(Turrets);
  Events.push_back(happened::FieldCleared{});
}

// Only clears and reseeds; LayOutWorld places everything afterwards, and Theme is left as it was.
void World::NewWorld(std::uint32_t seed) {
  ClearWorld();
  Rng.Seed(seed);
  Scrap = BASESCRAP;
  Score = 0;
  GameOver = false;
  HatredState = 1;
  // A warning cut off by the end of the last game must not carry into this one.
  HatredWarning = {};
}

// Every placement draws from Rng, so this order fixes what a seed lays out. Gifts are placed after
// the resources, so they avoid them.
void World::LayOutWorld() {
  PlaceBase();
  PlaceStartingResources();
  ScatterGifts();
  LayOutTunnels();
  AddBuilder();
  HeldBuilder = -1;
  RefreshSignCounter();
}

// The markers live in BaseCells rather than a list; each is invisible but still gets a key. The
// orb is an endless four-frame effect found again through OrbKey.
void World::PlaceBase() {
  for (int i = 0; i < 6; ++i) {
    TSprite& marker = BaseCells[std::size_t(i)];
    marker = TSprite{};
    marker.Key = Appear(Thing::BaseMarker);
    marker.SetCellX(kBaseCells[i].X);
    marker.SetCellY(kBaseCells[i].Y);
    marker.Show(PictureFamily::Trans, 0);
    marker.Visible = false;
    marker.Place();
  }
  LayOutBaseTurrets();
  TSprite& orb = AddEffect(kBaseCells[kOrbBaseCell].X, kBaseCells[kOrbBaseCell].Y, 255, EndlessLife, 4, PictureFamily::Orb);
  orb.Health = BASEORBHEALTH;
  OrbKey = orb.Key;
}

void World::LayOutBaseTurrets() {
  for (int cell : kBaseTurretCells) {
    CreateTurret(kBaseCells[cell].X, kBaseCells[cell].Y);
    Turrets.back()->BaseTurret = true;
  }
}

// A linear search by key. It returns null when the orb effect has been removed.
TSprite* World::Orb() {
  if (OrbKey == 0) return nullptr;
  for (auto& e : Effects)
    if (e->Key == OrbKey) return e.get();
  return nullptr;
}

const TSprite* World::Orb() const { return const_cast<World*>(this)->Orb(); }

// The item must already be the last entry of Resources, and taken ignores it. The scan for any
// free cell in the 19 by 19 area runs before the rejection loop. On failure the item is popped, so
// the caller must stop using it.
bool World::ChooseFreeResourceCell(TSprite& item) {
  const auto taken = [&](int x, int y) {
    if (IsBaseCell(x, y)) return true;
    for (const auto& other : Resources)
      if (other.get() != &item && other->CellX == x && other->CellY == y) return true;
    return false;
  };
  bool anyFree = false;
  for (int x = 0; x < kResourceCells && !anyFree; ++x)
    for (int y = 0; y < kResourceCells && !anyFree; ++y) anyFree = !taken(x, y);
  if (!anyFree) {
    // Asking for more items than free cells would search for ever: stop placing instead.
    std::cerr << "mibbetfall: no free cell left for starting resources; placed " << Resources.size() - 1 << "\n";
    Resources.pop_back();
    return false;
  }
  do {
    item.SetCellX(Rng.Random(kResourceCells));
    item.SetCellY(Rng.Random(kResourceCells));
  } while (taken(item.CellX, item.CellY));
  return true;
}

void World::PlaceStartingResources() {
  struct Look {
    PictureFamily Family;
    int Member;
    ResourceKind Kind;
  };
  static constexpr Look kLooks[5] = {{PictureFamily::Tree, 0, ResourceKind::Tree},
                                     {PictureFamily::Tree, 1, ResourceKind::Tree},
                                     {PictureFamily::Rock, 0, ResourceKind::Rock},
                                     {PictureFamily::Rock, 1, ResourceKind::Rock},
                                     {PictureFamily::Ruin, 0, ResourceKind::Ruin}};
  // The bound is inclusive, so NUMSTARTRES + 1 resources are placed: 26 with the default 25.
  for (int n = 0; n <= NUMSTARTRES; ++n) {
    TSprite& resource = Append(Resources, Thing::Resource);
    resource.Variant = Rng.Random(5);
    const Look& look = kLooks[resource.Variant];
    resource.Resource = look.Kind;
    resource.Show(look.Family, look.Member);
    // Variants 2 to 4, the rocks and the ruin, can be gathered; trees cannot.
    resource.Gatherable = resource.Variant >= 2;
    resource.Id = ++NextId;
    if (!ChooseFreeResourceCell(resource)) return;
    resource.Place();
  }
}

void World::ScatterGifts() {
  if (Theme == NoTheme) return;
  for (int i = 0; i < kGifts; ++i) {
    TSprite& gift = Append(Resources, Thing::Resource);
    // Gift variants start after the five resource looks, offset by the theme.
    gift.Variant = 5 + Theme;
    gift.Resource = ResourceKind::Gift;
    gift.Show(PictureFamily::Gift, Theme);
    gift.Gatherable = true;
    gift.Id = ++NextId;
    if (!ChooseFreeResourceCell(gift)) return;
    gift.Place();
  }
}

void World::LayOutTunnels() {
  struct Layout {
    TunnelRec& Tunnel;
    MibbetKind Kind;
    int X, Interval;
  };
  // The tunnels stand at columns 1, 10 and 18 of the bottom row, row 19.
  const Layout layouts[3] = {{ETunnel, KindE, 1, EMIBBETBASEEMERGE},
                             {STunnel, KindS, 10, SMIBBETBASEEMERGE},
                             {FTunnel, KindF, 18, FMIBBETBASEEMERGE}};
  for (const Layout& l : layouts) {
    TunnelRec& t = l.Tunnel;
    t.Kind = l.Kind;
    t.X = l.X;
    t.Y = FieldCells - 1;
    t.Key = Appear(Thing::Tunnel);
    t.Visible = true;
    t.Counter = 0;
    t.Interval = l.Interval;
  }
}

void World::TakeUpTunnels() {
  // A key of 0 marks a tunnel that is not laid out.
  for (TunnelRec* t : {&FTunnel, &STunnel, &ETunnel}) {
    t->Key = 0;
    t->Visible = false;
  }
}

// Any kind other than F or S maps to the E tunnel.
TunnelRec& World::TunnelOfKind(MibbetKind kind) { return kind == KindF ? FTunnel : kind == KindS ? STunnel : ETunnel; }
