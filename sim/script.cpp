/*
 * Runs a script of one command per line against a simulator, writing answers to out and complaints
 * to errors. Each line is first offered to the player commands, and only a line they decline is
 * parsed as a script command. The first line that is too long, unreadable or fails ends the run
 * with exit code 2, after the simulator quits.
 */
#include "sim/script.h"

#include <vector>

#include "replay/replay_file.h"
#include "sim/simulator.h"

namespace {
// A line quoted in an error is cut to this many characters.
constexpr std::size_t kLongestQuote = 80;
}  // namespace

bool RunScriptCommand(Simulator& sim, const ScriptCommand& c, std::ostream& out) {
  using Verb = ScriptCommand::Verb;
  switch (c.Kind) {
    case Verb::Wait:
      sim.Wait(c.A);
      break;
    case Verb::Shot:
      // Whether the picture was written is the command's success.
      return sim.Shot(c.Text);
    case Verb::Dump:
      out << sim.Dump() << std::endl;
      break;
    case Verb::None:
    case Verb::Quit:
      break;
    default: {
      const std::vector<InputEvent> inputs = InputEventsOf(c);
      for (const InputEvent& input : inputs) sim.Apply(input);
      // A command that yields no events, such as a key the game has not, counts as a failure.
      return !inputs.empty();
    }
  }
  return true;
}

int RunScript(Simulator& sim, std::istream& script, std::ostream& out, std::ostream& errors) {
  std::string line;
  for (int number = 1;; ++number) {
    const LineRead read = ReadBoundedLine(script, line, LongestScriptLine);
    if (read == LineRead::End) break;
    if (read == LineRead::TooLong) {
      errors << "line " << number << " is longer than " << LongestScriptLine << " characters\n";
      sim.Quit();
      return 2;
    }
    // Player lines take precedence, so a line read as both is never run as a script command.
    if (const std::optional<std::string> answer = RunPlayerLine(sim, line)) {
      out << *answer << std::endl;
      continue;
    }
    const std::optional<ScriptCommand> command = ReadScriptLine(line);
    // Quit stops reading the rest of the script but still closes the simulator and returns 0
    // below.
    if (command && command->Kind == ScriptCommand::Verb::Quit) break;
    if (!command || !RunScriptCommand(sim, *command, out)) {
      // Example: a 100-character line is quoted as its first 80 characters followed by "...".
      const std::string quote = line.size() > kLongestQuote ? line.substr(0, kLongestQuote) + "..." : line;
      errors << "line " << number << ": cannot read or run \"" << quote << "\"\n";
      sim.Quit();
      return 2;
    }
  }
  sim.Quit();
  out.flush();
  return 0;
}
