// Effects: timed things on the field, the ends of those that are the clocks of rules, and shots.
#include <algorithm>

#include "rules/world.h"

namespace {
constexpr int kExplosionCues = 14;
constexpr int kBeamJitter = 30;
}  // namespace

TSprite& World::AddEffect(int x, int y, int alpha, int life, int frameCount, PictureFamily family) {
  TSprite& effect = Append(Effects, Thing::Effect);
  effect.Show(family, 0);
  effect.FrameCount = frameCount;
  effect.Life = life;
  effect.Alpha = alpha;
  effect.DrawnAlpha = alpha;
  effect.SetCellX(x);
  effect.SetCellY(y);
  effect.Place();
  return effect;
}

TSprite& World::AddEffect(int x, int y, const EffectPreset& preset, PictureFamily family) {
  return AddEffect(x, y, preset.Alpha, preset.Life, preset.FrameCount, family);
}

void World::RemoveEffectAt(int index) {
  if (index < 0 || index >= int(Effects.size())) return;
  if (Effects[std::size_t(index)]->Key == OrbKey) OrbKey = 0;
  Effects.erase(Effects.begin() + index);
}

namespace {

// What an ended effect leaves behind: a closing hole's flicker, an end action to run once the
// walk is over, an explosion's sound. The effect is copied: the flicker may move the list.
void EndEffect(World& w, const TSprite effect, std::vector<TMBType>& queued) {
  if (effect.LeavesHoleMark) {
    TSprite& flicker = w.AddEffect(effect.CellX, effect.CellY, ClosingHole, PictureFamily::Hole);
    flicker.ClosingHoleMark = true;
    w.Events.push_back(happened::SentToBack{flicker.Key});
  }
  if (effect.MovesTunnel || effect.OpensHole || effect.EndsGame) {
    TMBType action{effect.CellX, effect.CellY, effect.TunnelKind, 0};
    if (effect.MovesTunnel) action.Action = TMBType::MoveTunnel;
    if (effect.OpensHole) {
      action.Action = TMBType::OpenHole;
      action.Param = effect.HoleKind;
    }
    if (effect.EndsGame) action.Action = TMBType::GameOver;
    queued.push_back(action);
  }
  if (effect.ExplodeSound) w.Cue("explosion" + std::to_string(w.Rng.RandomRange(1, kExplosionCues + 1)), 0);
}

bool Ended(const std::unique_ptr<TSprite>& effect) { return effect->Life <= 0; }

}  // namespace

void World::UpdateEffects() {
  std::vector<TMBType> queued;
  for (int i = int(Effects.size()) - 1; i >= 0; --i) {
    TSprite& effect = *Effects[std::size_t(i)];
    // Pictures change on every second update; Life counts those changes.
    if (++effect.FrameTick >= 2) {
      effect.Frame = effect.FrameCount > 0 ? (effect.Frame + 1) % effect.FrameCount : 0;
      effect.Member = effect.Frame;
      effect.DrawnAlpha = effect.Alpha;
      effect.Place();
      effect.FrameTick = 0;
      --effect.Life;
    }
    if (effect.Life <= 0) EndEffect(*this, effect, queued);
  }
  // The ended effects leave together, in one pass: removing each at once would move every later
  // entry, once for every ended effect. A flicker just left by a hole is alive, so it stays.
  if (const TSprite* orb = Orb(); orb && orb->Life <= 0) OrbKey = 0;
  std::erase_if(Effects, Ended);
  for (auto it = queued.rbegin(); it != queued.rend(); ++it) {
    switch (it->Action) {
      case TMBType::MoveTunnel:
        // A lost game moves no tunnel and opens no hole.
        if (!GameOver) MoveTunnel(it->X, it->Y, it->Param);
        break;
      case TMBType::OpenHole:
        if (!GameOver) OpenEmergenceHole(it->X, it->Y, it->Param);
        break;
      case TMBType::GameOver:
        LoseGame();
        break;
    }
  }
  Events.push_back(happened::EffectsAged{});
}

void World::Shoot(int x1, int y1, int startX, int startY, int x2, int y2, int endX, int endY, std::uint32_t colour) {
  const int shift = Rng.RandomRange(-kBeamJitter, kBeamJitter);
  const auto moved = [shift, colour](int at) {
    const int channel = int((colour >> at) & 255u);
    return std::uint32_t(std::clamp(channel + shift, 0, 255)) << at;
  };
  const std::uint32_t shifted = 0xFF000000u | moved(16) | moved(8) | moved(0);
  Events.push_back(happened::Shot{x1, y1, startX, startY, x2, y2, endX, endY, shifted});
}
