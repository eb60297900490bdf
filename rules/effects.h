// Effects: timed things on the field. Most only show what happened (a hit, an explosion, a look
// around); some are the clocks of rules, whose end does something (a tunnel moves, a hole opens,
// the orb's blast ends the game).
#pragma once

// A fixed recipe of an effect: how it is drawn and for how many picture changes it lives.
struct EffectPreset {
  int Alpha, Life, FrameCount;
};
// A hit that does not kill, and a trampled tree.
constexpr EffectPreset HitFlash{255, 3, 2};
// A creature's or a turret's death.
constexpr EffectPreset DeathExplosion{255, 7, 7};
// The orb's last blast: it ends the game when it ends.
constexpr EffectPreset OrbBlast{255, 14, 7};
// The exclamation marks: a creature looking around, a tunnel move, a hole.
constexpr EffectPreset LookExclamation{255, 7, 3};
constexpr EffectPreset TunnelMoveExclamation{255, 35, 3};
constexpr EffectPreset HoleExclamation{255, 20, 3};
// The half-transparent tunnel standing on the cell it will move to.
constexpr EffectPreset TunnelPreview{128, 80, 1};
// A hole's life: the bump that announces it, the open hole, and its closing flicker.
constexpr EffectPreset HoleBump{255, 50, 1};
constexpr EffectPreset OpenHole{255, 100, 1};
constexpr EffectPreset ClosingHole{128, 15, 2};
// A speech bubble over a creature.
constexpr EffectPreset SpeechBubble{170, 7, 1};

// The largest int: the life of effects that never end.
constexpr int EndlessLife = 2147483647;

// What an ended effect leaves to be done once the walk over the effects is over.
struct TMBType {
  enum ActionKind { MoveTunnel = 1, OpenHole = 2, GameOver = 3 };
  int X = 0, Y = 0;
  int Param = 0;
  int Action = 0;
};
