// A recording re-run on the rules alone, to learn the game it holds without trusting whoever sent
// it: the score, the name typed at the name entry and the mode come from the re-run, never from
// the sender.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"

struct VerificationLimits {
  // Longer than any game a person plays at a sitting; a recording that claims more is refused
  // before a tick of it runs.
  std::int64_t LongestGameMs = 4LL * 60 * 60 * 1000;
  // Processor time the re-run may take on its thread.
  double CpuSeconds = 2.0;
};

enum class VerifyResult {
  Verified,  // the re-run reached a game over: its score, name and mode stand
  Damaged,  // not a recording this build can read (Why says why)
  OtherVersion,  // made by another build, which alone can re-run it
  Unfinished,  // the re-run never reached a game over
  Limit,  // longer than LongestGameMs, or the re-run ran out of processor time
  OtherSettings,  // played with settings other than the defaults: never ranked
};

struct Verification {
  VerifyResult Result = VerifyResult::Damaged;
  std::string Why;  // for a damaged recording, one line on what is wrong
  // From the header (for every result but Damaged).
  std::string Version;
  std::uint32_t Seed = 0;
  CalendarDate Start;
  std::optional<CalendarDate> Daily;  // a daily challenge's day
  // From the re-run (Verified only).
  int Score = 0;
  std::string Name;  // as typed, without padding; empty when no name was asked for
  char Mode = 'E';  // kNormalMode, or kDebugMode for a game played in debug mode
  std::int64_t GameMs = 0;  // the game time the recording spans
};

// Re-runs the recording held in text, with no asset folder, no sound and no picture. Safe to call
// from several threads at once.
Verification VerifyRecording(const std::string& text, const VerificationLimits& limits = {});
