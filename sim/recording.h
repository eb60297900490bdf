// Replaying a recording: opened and checked whole before the first tick, then played input by
// input at the moments of the game's clock it names.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "replay/recording.h"
#include "sim/script.h"
#include "sim/simulator.h"

// The options for replaying the recording: its seed, date, table and settings, in place of those
// of options.
SimulatorOptions ReplayOptionsOf(const OpenedRecording& recording, SimulatorOptions options);

// What may stop a replay before its end: no step between two inputs longer than LongestStepMs,
// and KeepGoing, asked between steps, saying no.
struct PlayLimits {
  std::int64_t LongestStepMs = std::numeric_limits<std::int64_t>::max();
  std::function<bool()> KeepGoing;
};
enum class PlayEnd { Whole, Damaged, Stopped };

// Plays the recording on a simulator made with its options: the game starts where its header
// says the run left it, then the clock moves to each input's moment. Damaged, with why, when the
// header's carried state cannot be taken, or the file turns out damaged on the way (it was
// changed after it was checked); Stopped when KeepGoing said no.
PlayEnd PlayRecording(Simulator& sim, OpenedRecording& recording, std::string& why, const PlayLimits& limits = {});
