/*
 * Builds replay options from a recording and drives a simulator through the recording's timed
 * inputs. PlayRecording resumes from the header, then waits the clock forward to each step's
 * moment before applying its inputs, in chunks no longer than LongestStepMs so that KeepGoing is
 * asked between them.
 */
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
  std::int64_t playedMs = 0;
  for (std::optional<TimedInputs> step; (step = inputs.Next());) {
    while (playedMs < step->AtMs) {
      if (limits.KeepGoing && !limits.KeepGoing()) return PlayEnd::Stopped;
      // Example: inputs at 2500 ms with a 1000 ms cap wait 1000, 1000, then 500 ms, asking
      // KeepGoing before each wait.
      const std::int64_t stepMs = std::min(step->AtMs - playedMs, limits.LongestStepMs);
      sim.Wait(stepMs);
      playedMs += stepMs;
    }
    for (const InputEvent& input : step->Inputs) sim.Apply(input);
    if (step->End) return PlayEnd::Whole;
  }
  // The script ran out before a step marked End, so the recording counts as damaged.
  why = inputs.Error();
  return PlayEnd::Damaged;
}
