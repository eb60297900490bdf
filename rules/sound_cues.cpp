// Sound cues: the sound switch, the per-channel throttle and whether a cue may interrupt the
// playing one. They are decided here because the last draws from the game's random source: a
// recording replays the same only if every cue draws where it did.
#include "rules/world.h"

namespace {
constexpr int kThrottleMs = 500;
constexpr int kThrottledChannels = 3;
}  // namespace

void World::Cue(const std::string& name, int channel) {
  if (!SoundOn) return;
  if (channel > 0 && channel < int(SoundNextTime.size())) {
    if (ClockMs < SoundNextTime[std::size_t(channel)]) {
      Events.push_back(happened::SoundHeldBack{name});
      return;
    }
    if (channel <= kThrottledChannels) SoundNextTime[std::size_t(channel)] = ClockMs + kThrottleMs;
  }
  // A cue interrupts the playing one 49 times in 100 and yields to it otherwise.
  const bool onlyIfIdle = Rng.RandomRange(0, 100) <= 50;
  Events.push_back(happened::Sound{name, onlyIfIdle});
}

void World::PlayExplosionSound() { Cue(Rng.RandomRange(1, 3) == 1 ? "explosion1" : "explosion2", 3); }
