// What a step of the world reports: the window, its effects, sounds, counters and tutorial take
// these up after the step, in the order they happened, and never reach into the step itself.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "rules/builders/order.h"

// The kinds of things on the field, each kept in a list of its own.
enum class Thing : std::uint8_t { BaseMarker, Turret, Effect, Resource, Tunnel, Builder, Creature, Sign };

namespace happened {

// A new thing on the field: its layer goes on top of the stack.
struct Appeared {
  int Key;
  Thing What;
  bool operator==(const Appeared&) const = default;
};
// It lies on the ground now, below everything that walks over it.
struct SentToBack {
  int Key;
  bool operator==(const SentToBack&) const = default;
};
struct BroughtToFront {
  int Key;
  bool operator==(const BroughtToFront&) const = default;
};
// A shot from a point of one cell to a point of another, in pixels into the cells; the colour is
// already the shot's own.
struct Shot {
  int FromX, FromY, FromPixelX, FromPixelY;
  int ToX, ToY, ToPixelX, ToPixelY;
  std::uint32_t Colour;
  bool operator==(const Shot&) const = default;
};
// The effects aged by one update: so do the shots' beams.
struct EffectsAged {
  bool operator==(const EffectsAged&) const = default;
};
// A cue to play, and whether it waits for the playing one to end.
struct Sound {
  std::string Name;
  bool OnlyIfIdle;
  bool operator==(const Sound&) const = default;
};
// A cue its channel's throttle held back.
struct SoundHeldBack {
  std::string Name;
  bool operator==(const SoundHeldBack&) const = default;
};
// The one cue that ignores the sound switch and the channels.
struct GiftFanfare {
  bool operator==(const GiftFanfare&) const = default;
};
struct DebugLine {
  std::string Text;
  bool operator==(const DebugLine&) const = default;
};
struct HatredChanged {
  bool operator==(const HatredChanged&) const = default;
};
// The orb has fallen: the game is lost.
struct GameLost {
  bool operator==(const GameLost&) const = default;
};
// The tutorial's marked creature died.
struct TutorialMarkKilled {
  bool operator==(const TutorialMarkKilled&) const = default;
};
// The tutorial's order has dwelt long enough; the tutorial moves on before it is carried out.
struct TutorialOrderDone {
  TOrder Order;
  bool operator==(const TutorialOrderDone&) const = default;
};
// Everything on the field went at once, shots' beams included.
struct FieldCleared {
  bool operator==(const FieldCleared&) const = default;
};
struct HoleOpened {
  bool operator==(const HoleOpened&) const = default;
};

}  // namespace happened

using WorldEvent =
    std::variant<happened::Appeared, happened::SentToBack, happened::BroughtToFront, happened::Shot,
                 happened::EffectsAged, happened::Sound, happened::SoundHeldBack, happened::GiftFanfare,
                 happened::DebugLine, happened::HatredChanged, happened::GameLost,
                 happened::TutorialMarkKilled, happened::TutorialOrderDone, happened::FieldCleared, happened::HoleOpened>;
