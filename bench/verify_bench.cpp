// The score server's re-run of an uploaded recording: verifications per second of processor
// time, which says how many uploads a core can take, for a typical ten-minute game and a
// thirty-minute one. Either may be replaced by a recording named in MIBBETFALL_VERIFY_TYPICAL or
// MIBBETFALL_VERIFY_LONG.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "replay/replay_file.h"
#include "sim/verification.h"

namespace {

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A header of this build's, so that the recordings stay playable across versions.
std::string HeaderLine() {
  return ReplayHeaderLines({.Version = GameFileVersion(), .Seed = 11, .Start = {2026, 3, 1}});
}

// A debug-mode battle: the orb invincible for the minutes given, then lost. The creatures mass
// as in a long game played well.
std::string BattleOf(int minutes) {
  return HeaderLine() + "# setting DEBUG=1\npress 350 350\nkey N\nkey A\nwait " + std::to_string(minutes * 60000) +
         "\nkey A\nwait 120000\n";
}

std::string TypicalGame() {
  if (const char* path = std::getenv("MIBBETFALL_VERIFY_TYPICAL")) return FileText(path);
  return BattleOf(10);
}

std::string ThirtyMinuteGame() {
  if (const char* path = std::getenv("MIBBETFALL_VERIFY_LONG")) return FileText(path);
  return BattleOf(30);
}

double ProcessSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

void BM_Verify(benchmark::State& state, std::string (*recording)()) {
  const std::string text = recording();
  if (text.empty()) return state.SkipWithError("no recording");
  // A long game may need more than the server's own limit of processor time: measure it whole.
  const VerificationLimits limits{.CpuSeconds = 600.0};
  Verification last;
  const double start = ProcessSeconds();
  for (auto _ : state) last = VerifyRecording(text, limits);
  const double cpuSeconds = ProcessSeconds() - start;
  state.counters["verifications_per_cpu_s"] = cpuSeconds > 0 ? double(state.iterations()) / cpuSeconds : 0;
  state.counters["game_s"] = double(last.GameMs) / 1000;
  state.counters["score"] = last.Score;
  state.counters["verified"] = last.Result == VerifyResult::Verified;
  state.counters["bytes"] = double(text.size());
}
BENCHMARK_CAPTURE(BM_Verify, typical_game, TypicalGame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Verify, thirty_minute_game, ThirtyMinuteGame)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

}  // namespace
