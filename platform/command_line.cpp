/*
 * Joins the four build-time version numbers with dots, and answers the first --help or --version
 * among the arguments on stdout.
 */
#include "platform/command_line.h"

#include <cstdio>

std::string BuildVersion() {
  return std::to_string(MIBBETFALL_VERSION_MAJOR) + "." + std::to_string(MIBBETFALL_VERSION_MINOR) + "." +
         std::to_string(MIBBETFALL_VERSION_PATCH) + "." + std::to_string(MIBBETFALL_VERSION_TWEAK);
}

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::string_view program, std::string_view help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string answer;
    if (arg == "--help") answer = help;
    else if (arg == "--version") answer = std::string(program) + " " + BuildVersion() + "\n";
    else continue;
    // A closed or full stdout is a failure to answer, not a success.
    const bool written = std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size();
    // fflush is evaluated first, so the buffer is pushed out even when fwrite came up short; the
    // status is 0 only when both succeed, otherwise 1.
    return std::fflush(stdout) == 0 && written ? 0 : 1;
  }
  return std::nullopt;
}
