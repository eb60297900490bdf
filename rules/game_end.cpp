// The end of a game: the orb has fallen, and the field goes up in two waves of explosions.
#include "rules/world.h"

namespace {
constexpr int kExplosionsPerWave = 21;
constexpr int kFirstWaveCells = FieldCells;  // the first wave covers the whole field
constexpr int kOrbFallbackX = 9, kOrbFallbackY = 0;
}  // namespace

bool World::LoseGame() {
  // The orb falls once; a second call (the debug key during the explosions) changes nothing.
  if (GameOver) return false;
  LogDebug("We win! >:D");
  ClearNoBuildMarks();
  GameOver = true;
  Events.push_back(happened::GameLost{});
  // No tunnel move, hole or emergence after the end.
  for (int i = int(Effects.size()) - 1; i >= 0; --i) {
    const TSprite& e = *Effects[std::size_t(i)];
    if (e.MovesTunnel || e.OpensHole || e.HoleKind != -1 || e.ClosingHoleMark) RemoveEffectAt(i);
  }
  TunnelMovePending = false;
  const TSprite* orb = Orb();
  AddEffect(orb ? orb->CellX : kOrbFallbackX, orb ? orb->CellY : kOrbFallbackY, DeathExplosion, PictureFamily::Splode);
  AddExplosionWave(kFirstWaveCells);
  return true;
}

void World::AddExplosionWave(int cells) {
  for (int n = 0; n < kExplosionsPerWave; ++n) {
    const int y = Rng.Random(cells);
    const int x = Rng.Random(cells);
    AddEffect(x, y, DeathExplosion, PictureFamily::Splode).ExplodeSound = true;
  }
}
