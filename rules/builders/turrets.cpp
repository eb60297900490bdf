// Turrets: creation, loss and their fire.
#include <vector>

#include "rules/world.h"

namespace {
constexpr int kBeamFromX = 17, kBeamFromY = 5;  // the turret's muzzle, pixels into its cell
constexpr int kBeamAt = 17;
constexpr std::uint32_t kTurretBeam = 0xFF0000FFu;
}  // namespace

void World::CreateTurret(int x, int y) {
  TSign& turret = Append(Turrets, Thing::Turret);
  turret.Show(PictureFamily::Turret, 0);
  turret.Health = TURRETHEALTH;
  turret.SetCellX(x);
  turret.SetCellY(y);
  turret.Place();
}

TSign* World::TurretAt(int i) {
  if (i < 0 || i >= int(Turrets.size())) return nullptr;
  return Turrets[std::size_t(i)].get();
}

void World::RemoveTurretAt(int index) {
  if (TurretAt(index)) Turrets.erase(Turrets.begin() + index);
}

std::vector<World::CellXY> World::CrowdCells() const {
  std::vector<CellXY> cells;
  cells.reserve(Mibbets.size());
  for (const auto& m : Mibbets) cells.push_back({m->CellX, m->CellY});
  return cells;
}

void World::TurretsFire() {
  // No reload and no limit: every turret shoots every creature in its block, every tick.
  // A creature's HitThisTick keeps several beams from doing more harm than one.
  // Each turret looks along a row of the crowd's cells, read once, rather than visiting every
  // creature of a crowd of thousands.
  std::vector<CellXY> cells = CrowdCells();
  for (int t = int(Turrets.size()) - 1; t >= 0; --t) {
    for (int i = int(Mibbets.size()) - 1; i >= 0; --i) {
      const TSign* turret = TurretAt(t);
      if (!turret) break;
      if (std::size_t(i) >= cells.size()) continue;
      const CellXY at = cells[std::size_t(i)];
      if (!InReachOf(turret->CellX, turret->CellY, at.X, at.Y)) continue;
      Shoot(turret->CellX, turret->CellY, kBeamFromX, kBeamFromY, at.X, at.Y, kBeamAt, kBeamAt, kTurretBeam);
      Cue("turret", 2);
      const std::size_t crowd = Mibbets.size();
      DamageMibbet(i, Shooter::Turret, TURRETSHOTSTRENGTH);
      if (Mibbets.size() < crowd) cells.erase(cells.begin() + i);
    }
  }
}
