// The 50 ms main tick: the fixed order in which the world advances.
#include <algorithm>

#include "rules/world.h"

namespace {
constexpr int kSpeechOdds = 50000, kSpeechSilence = 47000;
}  // namespace

void World::Step() {
  ++TickCount;
  ClearHitFlags();  // one hit a tick: the flags of the last tick go first
  // Newcomers join before anyone moves, so they take their first step in this tick, after the
  // delay that lets a player look around first.
  if (TickCount > INITDELAY) EmergenceTick();
  UpdateMibbets();  // walk, steer, shoot: the creatures act before the defence does
  UpdateEffects();  // ended effects act now: a tunnel moves, a hole opens, the orb's blast ends the game
  if (GameOver) return;  // the game was lost in this tick: nothing more happens in it
  TurretsFire();  // the turrets answer whoever stands next to them after the creatures' moves
  // The counter catches up with the signs ordered or removed since the last tick.
  if (int(Signs.size()) != ShownSignCount) RefreshSignCounter();
  if (HatredWarning.Advance()) NextHatred();  // the warning blinks out: the hatred flips
  MaybeShowSpeechBubble();
  AssignOrders();  // builders take orders before they walk, so a new order is walked to at once
  StepBuilders();
}

void World::TutorialStep() {
  UpdateMibbets();
  ClearHitFlags();
  UpdateEffects();
  AssignOrders();
  // Whatever the newest builder works on moves the tutorial on when it is done.
  if (!Builders.empty() && Builders.back()->Order) Builders.back()->Order->AdvancesTutorial = true;
  StepBuilders();
}

void World::ClearHitFlags() {
  if (TSprite* orb = Orb()) orb->HitThisTick = false;
  for (auto& m : Mibbets) m->HitThisTick = false;
  for (auto& t : Turrets) t->HitThisTick = false;
}

void World::EmergenceTick() {
  if (DEBUG != 0 && DbgNoEmerge) return;
  EmergeFromTunnel(ETunnel);
  EmergeFromTunnel(STunnel);
  EmergeFromTunnel(FTunnel);
}

bool WarningFlash::Advance() {
  // The tag counts ticks since the warning: shown for 1..4, hidden 5..9, shown 10..14, gone at 15.
  if (!Visible && Tag < 5) return false;
  ++Tag;
  if (Tag >= 5) Visible = false;
  if (Tag >= 10) Visible = true;
  if (Tag < 15) return false;
  Visible = false;
  Tag = 0;
  return true;
}

void World::MaybeShowSpeechBubble() {
  if (Rng.Random(kSpeechOdds) < kSpeechSilence) return;
  const int i = Rng.Random(int(Mibbets.size()));
  if (i >= int(Mibbets.size()) || !Mibbets[std::size_t(i)]) return;
  if (++SpeechToggle == 2) SpeechToggle = 0;
  const TMibbet& speaker = *Mibbets[std::size_t(i)];
  AddEffect(speaker.CellX, speaker.CellY - 1, SpeechBubble,
            SpeechToggle == 0 ? PictureFamily::SpeechMib : PictureFamily::SpeechBet);
}

int World::Appear(Thing what) {
  const int key = ++NextKey;
  Events.push_back(happened::Appeared{key, what});
  return key;
}
