/*
 * Works out what a submitted recording holds by replaying it with no assets, fonts, sound or
 * picture. VerifyRecording reads only the header line first, so a recording from another build
 * still reports its version, seed and dates. Rerun then reads the whole recording, refuses
 * non-default rules and overlong games before any tick, and plays it under a processor-time budget
 * checked after each game second. Score, name and mode come from the finished game, and an
 * exception becomes a Damaged result with its message.
 */
#include "sim/verification.h"

#include <time.h>

#include <exception>
#include <sstream>
#include <variant>

#include "app/settings.h"
#include "replay/recording.h"
#include "screens/score_post.h"
#include "sim/recording.h"
#include "sim/simulator.h"

namespace {

// No folder can have this name: the re-run reads no picture, sound or settings file.
constexpr char kNoAssets[] = "/dev/null/";
// The re-run looks at the processor time it took after each second of game time.
constexpr std::int64_t kGameMsBetweenChecks = 1000;

double ThreadCpuSeconds() {
  timespec used{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  // Whole seconds plus nanoseconds, as one number of seconds.
  return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

// Whether the settings play the rules the defaults play. Debug mode is a mode of its own, ranked
// apart, and the player's preferences change nothing in the game.
bool DefaultRules(const TSettings& played) {
  // A default-built TSettings, made once and shared by every call.
  static const TSettings defaults;
  for (const SettingKey& key : SettingKeys()) {
    if (key.Preference || std::string(key.Name) == "DEBUG") continue;
    const bool same =
        std::visit([&](auto field) { return played.*field == defaults.*field; }, key.Field);
    if (!same) return false;
  }
  return true;
}

// The header's first line, read even from another build's recording.
std::optional<ReplayHeader> FirstLineOf(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  // An empty text or a first line longer than LongestRecordingLine gives no header.
  if (ReadBoundedLine(in, line, LongestRecordingLine) != LineRead::Line) return std::nullopt;
  return ReadReplayFirstLine(line);
}

// verification arrives holding the header's fields with Result still Damaged, and each early
// return keeps them.
Verification Rerun(const std::string& text, const VerificationLimits& limits, Verification verification) {
  std::string why;
  std::optional<OpenedRecording> recording = ReadRecording(text, "the recording", why);
  if (!recording) {
    verification.Why = why;
    return verification;
  }
  // Set before the checks, so OtherSettings and Limit results also report the length.
  verification.GameMs = recording->LengthMs;
  if (recording->Settings && !DefaultRules(*recording->Settings)) {
    verification.Result = VerifyResult::OtherSettings;
    return verification;
  }
  if (recording->LengthMs > limits.LongestGameMs) {
    verification.Result = VerifyResult::Limit;
    return verification;
  }
  SimulatorOptions options;
  options.AssetDir = kNoAssets;
  options.SystemFonts = false;
  options.RulesOnly = true;
  // Replaces the seed, date, table, settings and daily day but keeps the asset folder, fonts and
  // rules-only choice set above.
  options = ReplayOptionsOf(*recording, options);
  // With no settings in the recording, the defaults are played rather than an asset folder's.
  if (!options.Settings) options.Settings = TSettings{};
  Simulator sim(options);
  const double cpuAtStart = ThreadCpuSeconds();
  PlayLimits playLimits;
  playLimits.LongestStepMs = kGameMsBetweenChecks;
  // Processor time counts from after the simulator is built; a step is at most 1000 game ms, so
  // the re-run can pass CpuSeconds by at most one step's work.
  playLimits.KeepGoing = [&] { return ThreadCpuSeconds() - cpuAtStart <= limits.CpuSeconds; };
  switch (PlayRecording(sim, *recording, why, playLimits)) {
    case PlayEnd::Damaged:
      verification.Why = why;
      return verification;
    case PlayEnd::Stopped:
      verification.Result = VerifyResult::Limit;
      return verification;
    case PlayEnd::Whole:
      break;
  }
  const TForm1& game = sim.Game();
  // Reaching the recording's end does not prove a game over; Unfinished still carries the score
  // and name read here.
  verification.Result = game.GameOver ? VerifyResult::Verified : VerifyResult::Unfinished;
  verification.Score = game.Score;
  verification.Name = ShownName(game.EnteredName);
  verification.Mode = game.DEBUG != 0 ? kDebugMode : kNormalMode;
  return verification;
}

}  // namespace

Verification VerifyRecording(const std::string& text, const VerificationLimits& limits) {
  Verification verification;
  const std::optional<ReplayHeader> header = FirstLineOf(text);
  if (!header) {
    verification.Why = "not a Mibbetfall recording (its first line is not a recording's header)";
    return verification;
  }
  verification.Version = header->Version;
  verification.Seed = header->Seed;
  verification.Start = header->Start;
  verification.Daily = header->Daily;
  // Only an exact match with this build's version is re-run.
  if (header->Version != GameFileVersion()) {
    verification.Result = VerifyResult::OtherVersion;
    return verification;
  }
  try {
    return Rerun(text, limits, verification);
  } catch (const std::exception& e) {
    verification.Why = std::string("the re-run failed: ") + e.what();
  }
  return verification;
}
