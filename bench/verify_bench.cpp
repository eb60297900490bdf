// The score server's re-run of an uploaded recording: verifications per second of processor
// time, which says how many uploads a core can take. A typical game is bench/long_game.replay
// (or the file named by MIBBETFALL_VERIFY_TYPICAL); the thirty-minute game is the file named by
// MIBBETFALL_VERIFY_LONG, or else that game's header with thirty minutes of waiting and no input,
// which the rules play through just as they would a long game.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/verification.h"

namespace {

constexpr int kThirtyMinutesInSeconds = 30 * 60;

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string RecordingFrom(const char* variable, const std::string& fallback) {
  const char* path = std::getenv(variable);
  return FileText(path ? path : fallback);
}

std::string TypicalGame() {
  return RecordingFrom("MIBBETFALL_VERIFY_TYPICAL", std::string(MIBBETFALL_BENCH_DIR) + "/long_game.replay");
}

std::string HeaderOf(const std::string& recording) {
  std::istringstream lines(recording);
  std::string header;
  for (std::string line; std::getline(lines, line) && line.starts_with("#");) header += line + "\n";
  return header;
}

std::string ThirtyMinuteGame() {
  if (const char* path = std::getenv("MIBBETFALL_VERIFY_LONG")) return FileText(path);
  std::string recording = HeaderOf(TypicalGame());
  for (int second = 0; second < kThirtyMinutesInSeconds; ++second) recording += "wait 1000\n";
  return recording;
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
