// How fast the game's clock runs against real time, as the player chose it.
#pragma once

#include <cstdint>

enum class PlaySpeed { Half, Normal, Double };

// Game milliseconds in a stretch of real ones at a speed, and back (rounded up, so that a wake at
// the real moment finds the game's moment reached).
constexpr std::int64_t GameMsIn(std::int64_t realMs, PlaySpeed speed) {
  return speed == PlaySpeed::Half ? realMs / 2 : speed == PlaySpeed::Double ? realMs * 2 : realMs;
}
constexpr std::int64_t RealMsFor(std::int64_t gameMs, PlaySpeed speed) {
  return speed == PlaySpeed::Half ? gameMs * 2 : speed == PlaySpeed::Double ? (gameMs + 1) / 2 : gameMs;
}
