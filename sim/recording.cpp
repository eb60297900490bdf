#include "sim/recording.h"

#include <algorithm>

SimulatorOptions ReplayOptionsOf(const OpenedRecording& recording, SimulatorOptions options) {
  options.Seed = recording.Header.Seed;
  options.Today = recording.Header.Start;
  options.Replaying = true;
  options.HighScores = recording.Header.HighScores;
  options.Settings = recording.Settings;
  options.Daily = recording.Header.Daily;
  return options;
}

PlayEnd PlayRecording(Simulator& sim, OpenedRecording& recording, std::string& why, const PlayLimits& limits) {
  if (!sim.Resume(recording.Header, why)) return PlayEnd::Damaged;
  TimedScript inputs(*recording.In, recording.BodyLine);
  auto stop = limits.Stops.begin();
  const auto takeStopsUpTo = [&](std::int64_t ms) {
    for (; stop != limits.Stops.end() && *stop <= ms; ++stop) limits.AtStop(*stop);
  };
  std::int64_t playedMs = 0;
  for (std::optional<TimedInputs> step; (step = inputs.Next());) {
    while (playedMs < step->AtMs) {
      if (limits.KeepGoing && !limits.KeepGoing()) return PlayEnd::Stopped;
      std::int64_t until = std::min(step->AtMs, playedMs > step->AtMs - limits.LongestStepMs
                                                    ? step->AtMs
                                                    : playedMs + limits.LongestStepMs);
      if (stop != limits.Stops.end() && *stop > playedMs) until = std::min(until, *stop);
      sim.Wait(until - playedMs);
      playedMs = until;
      if (playedMs < step->AtMs) takeStopsUpTo(playedMs);
    }
    for (const InputEvent& input : step->Inputs) sim.Apply(input);
    if (step->End) {
      takeStopsUpTo(std::numeric_limits<std::int64_t>::max());
      return PlayEnd::Whole;
    }
    takeStopsUpTo(playedMs);
  }
  why = inputs.Error();
  return PlayEnd::Damaged;
}
