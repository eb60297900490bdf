// mibbetfall-sim [--assets DIR] [--seed N] [--date YYYY-MM-DD] [--daily]
//                [[--record FILE] SCRIPT | [--rules-only] --replay FILE [--shot-at MS FILE]...
//                 | [--record FILE] --bot [--ticks N]]
// --record keeps each game of the script's run as the window does: the first in FILE, the n-th
// in FILE.n. --shot-at writes the frame of the replayed game at that moment of its clock.
#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "bots/bot_player.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/sdl/sdl_platform.h"
#include "replay/daily.h"
#include "sim/recording.h"
#include "sim/script.h"
#include "sim/simulator.h"

namespace {

constexpr char kUsage[] =
    "usage: mibbetfall-sim [--assets DIR] [--seed N] [--date YYYY-MM-DD] [--daily]\n"
    "                      [[--record FILE] SCRIPT | [--rules-only] --replay FILE [--shot-at MS FILE]...\n"
    "                       | [--record FILE] --bot [--ticks N]]\n";
// What --help adds below the usage; the manual page mibbetfall-sim(6) says the same at length.
constexpr char kHelp[] =
    "       mibbetfall-sim --help | --version\n"
    "The game without a window, on a virtual clock: plays a script (SCRIPT, or standard input), a\n"
    "recording or the reference bot as fast as it goes, and prints what the game shows.\n"
    "\n"
    "  --assets DIR        the Assets folder; by default the one beside the program, else the installed one\n"
    "  --seed N            the world's seed (1)\n"
    "  --date YYYY-MM-DD   the day the game is played on (today)\n"
    "  --daily             play the day's challenge: the world of that day\n"
    "  --record FILE       record the first game in FILE, the n-th in FILE.n\n"
    "  --replay FILE       play a recording, with the seed, date and settings it was made with\n"
    "  --rules-only        replay on the rules alone, without assets: one line of JSON with the outcome\n"
    "  --shot-at MS FILE   write the replayed game's frame at MS milliseconds of its clock to FILE (BMP)\n"
    "  --bot               the reference bot plays one game from the splash; prints the outcome\n"
    "  --ticks N           stop the bot's game after N ticks (36000)\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "Script lines: wait MS, move X Y, press X Y [BUTTON], down X Y [BUTTON], up X Y [BUTTON], key K,\n"
    "keydown K, keyup K, dump, shot PATH, observe, order ..., buy builder, until ..., quit.\n";

int Usage(const std::string& problem) {
  std::cerr << "mibbetfall-sim: " << problem << "\n" << kUsage;
  return 2;
}

std::string DefaultAssetDir() {
  char* base = SDL_GetBasePath();
  std::string dir = base ? base : "./";
  SDL_free(base);
  return AssetDirOfExecutableIn(dir);
}

bool ParseDate(const std::string& text, CalendarDate& date) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
  if (m < 1 || m > 12 || d < 1 || d > 31) return false;
  date = {y, m, d};
  return true;
}

// A frame of a replay to write, at a moment of the replayed game's clock.
struct ReplayShot {
  std::int64_t AtMs = 0;
  std::string Path;
};

// Runs a recording as fast as the machine allows, with the seed, date, table and settings it was
// made with, and prints the state it ends in.
int Replay(const std::string& path, const SimulatorOptions& options, std::vector<ReplayShot> shots) {
  std::string why;
  std::optional<OpenedRecording> recording = OpenRecording(path, why);
  if (!recording) {
    std::cerr << "mibbetfall-sim: " << why << "\n";
    return 2;
  }
  Simulator sim(ReplayOptionsOf(*recording, options));
  std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.AtMs < b.AtMs; });
  PlayLimits limits;
  for (const ReplayShot& shot : shots) limits.Stops.push_back(shot.AtMs);
  bool shotsWritten = true;
  limits.AtStop = [&, next = shots.begin()](std::int64_t) mutable { shotsWritten &= sim.Shot((next++)->Path); };
  if (PlayRecording(sim, *recording, why, limits) != PlayEnd::Whole) {
    std::cerr << "mibbetfall-sim: " << path << ": " << why << "\n";
    return 2;
  }
  sim.Quit();
  std::cout << (options.RulesOnly ? DumpOutcome(sim.Game()) : sim.Dump()) << "\n";
  if (!shotsWritten) std::cerr << "mibbetfall-sim: a frame of the replay could not be written\n";
  return shotsWritten ? 0 : 1;
}

// Keeps each game of the run in a file of its own, as the window does.
void RecordGames(Simulator& sim, const std::string& named) {
  sim.Driver().RecordWith([named](const ReplayHeader& header, std::int64_t startMs, int game) {
    const std::string path = NamedGameRecording(named, game);
    auto recorder = std::make_unique<ReplayRecorder>(path, header, startMs);
    if (!recorder->Open()) std::cerr << "mibbetfall-sim: cannot write " << path << ": " << recorder->Error() << "\n";
    return recorder;
  });
}

// The reference bot plays one game from the splash until the orb falls or the game has run
// ticks main ticks, and the outcome is printed with the presses it took.
int PlayBot(Simulator& sim, int ticks) {
  BotPlayer bot(sim.Game(), [&sim](const InputEvent& input) { sim.Apply(input); });
  const TForm1& game = sim.Game();
  while (!game.GameOver && game.TickCount < ticks) {
    sim.Wait(BotPlayer::kTurnMs);
    bot.Act(sim.Time().NowMs());
  }
  sim.Driver().Recording().Close(sim.Time().NowMs());
  nlohmann::ordered_json outcome = nlohmann::ordered_json::parse(DumpOutcome(game));
  outcome["Presses"] = bot.Presses();
  outcome["time"] = sim.Time().NowMs();
  std::cout << outcome.dump() << "\n";
  sim.Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = AnswerHelpOrVersion(argc, argv, "mibbetfall-sim", std::string(kUsage) + kHelp))
    return *answered;
  SimulatorOptions options;
  options.AssetDir = DefaultAssetDir();
  options.Today = LocalToday();
  std::string scriptPath, replayPath, recordPath;
  std::vector<ReplayShot> shots;
  bool bot = false;
  // Thirty minutes of play: a bot that holds the horde off would play for ever.
  int ticks = 36000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--assets" && hasValue) {
      options.AssetDir = argv[++i];
      if (options.AssetDir.empty()) return Usage("--assets needs a folder");
      if (options.AssetDir.back() != '/') options.AssetDir += '/';
    } else if (arg == "--seed" && hasValue) {
      try {
        options.Seed = std::uint32_t(std::stoul(argv[++i]));
      } catch (...) {
        return Usage("--seed needs a number");
      }
    } else if (arg == "--date" && hasValue) {
      if (!ParseDate(argv[++i], options.Today)) return Usage("--date needs YYYY-MM-DD");
    } else if (arg == "--daily") {
      options.Daily = options.Today;
    } else if (arg == "--record" && hasValue) {
      recordPath = argv[++i];
    } else if (arg == "--shot-at" && i + 2 < argc) {
      std::int64_t at = -1;
      const std::string ms = argv[++i];
      const auto [end, error] = std::from_chars(ms.data(), ms.data() + ms.size(), at);
      if (error != std::errc() || end != ms.data() + ms.size() || at < 0) return Usage("--shot-at needs a moment in ms");
      shots.push_back({at, argv[++i]});
    } else if (arg == "--bot") {
      bot = true;
    } else if (arg == "--ticks" && hasValue) {
      const std::string text = argv[++i];
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
      if (error != std::errc() || end != text.data() + text.size() || ticks < 0) return Usage("--ticks needs a number");
    } else if (arg == "--rules-only") {
      options.RulesOnly = true;
    } else if (arg == "--replay" && hasValue) {
      replayPath = argv[++i];
    } else if (scriptPath.empty() && arg.rfind("--", 0) != 0) {
      scriptPath = arg;
    } else {
      return Usage("unknown argument " + arg);
    }
  }
  // The day's challenge plays the world of the day given (or today): its seed comes from the day.
  if (options.Daily) {
    options.Daily = options.Today;
    options.Seed = DailySeed(options.Today);
  }
  if (!replayPath.empty() && !recordPath.empty()) return Usage("a replay is not recorded again");
  if (!shots.empty() && (replayPath.empty() || options.RulesOnly)) return Usage("--shot-at draws frames of a replay");
  if (!replayPath.empty()) return Replay(replayPath, options, shots);
  if (options.RulesOnly) return Usage("--rules-only replays a recording: it needs --replay");
  if (bot && !scriptPath.empty()) return Usage("--bot plays without a script");
  if (bot) {
    Simulator sim(options);
    if (!recordPath.empty()) RecordGames(sim, recordPath);
    return PlayBot(sim, ticks);
  }
  std::ifstream file;
  if (!scriptPath.empty()) {
    file.open(scriptPath);
    if (!file) return Usage("cannot open " + scriptPath);
  }
  Simulator sim(options);
  if (!recordPath.empty()) RecordGames(sim, recordPath);
  const int status = RunScript(sim, scriptPath.empty() ? std::cin : file, std::cout, std::cerr);
  sim.Driver().Recording().Close(sim.Time().NowMs());
  return status;
}
