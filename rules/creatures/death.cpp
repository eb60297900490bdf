// Damage to creatures and their death: the flash, the explosion, scrap, the tutorial mark, score.
#include "rules/world.h"

void World::RemoveMibbetAt(int index) {
  if (!MibbetAt(index)) return;
  Census.Remove(*Mibbets[std::size_t(index)]);
  Mibbets.erase(Mibbets.begin() + index);
  // Later entries move down by one: so does the creature whose step is running, if it was one.
  if (index == SteppingMibbet) SteppingMibbet = -1;
  else if (index < SteppingMibbet) --SteppingMibbet;
}

void World::RemoveAllMibbets() {
  for (int i = int(Mibbets.size()) - 1; i >= 0; --i) RemoveMibbetAt(i);
}

void World::DamageMibbet(int index, Shooter shooter, double amount) {
  TMibbet* m = MibbetAt(index);
  if (!m || m->HitThisTick) return;
  m->HitThisTick = true;
  AddEffect(m->CellX, m->CellY, HitFlash, PictureFamily::Splode);
  m->Health -= amount;
  if (m->Health > 0) return;

  const int x = m->CellX, y = m->CellY;
  const bool tutorialMark = m->TutorialMark;
  PlayExplosionSound();
  AddEffect(x, y, DeathExplosion, PictureFamily::Splode);
  if (Rng.RandomRange(0, 100) <= MIBBETSCRAPPERC) MakeScrap(x, y, true);
  RemoveMibbetAt(index);
  Score = AddToTotal(Score, shooter == Shooter::Creature ? MIBBETKILL : TURRETKILL);
  if (tutorialMark) Events.push_back(happened::TutorialMarkKilled{});
}
