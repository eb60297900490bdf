// Opening a recording for a replay: read and checked whole before the first tick.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "app/settings.h"
#include "replay/replay_file.h"

// A recording opened for a replay: its header read, every line after it checked, and the stream
// left at the first of them.
struct OpenedRecording {
  std::unique_ptr<std::istream> In;
  ReplayHeader Header;
  int BodyLine = 0;
  // The settings it was played with; none in a recording made before they were carried.
  std::optional<TSettings> Settings;
  // The game time from its start to its last line.
  std::int64_t LengthMs = 0;
};

// Opens the recording at path. A damaged one is refused here, before any of it is played, with
// one line in why: a player watching a replay is never stopped half-way by a fault in it.
std::optional<OpenedRecording> OpenRecording(const std::string& path, std::string& why);
// The same for a recording held in memory; name names it in why.
std::optional<OpenedRecording> ReadRecording(const std::string& text, const std::string& name, std::string& why);
