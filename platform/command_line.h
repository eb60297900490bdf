// What every program of the game answers before it looks at anything else: --help and --version.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The build's version, "1.8.0.0": what --version shows and a recording's header carries.
std::string BuildVersion();

// Answers --help (the help text) or --version ("PROGRAM VERSION") on stdout when either is among
// the arguments, as GNU programs do, and gives the status to exit with; nothing otherwise. The
// help text is the program's manual page in short: the page lists the same options.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::string_view program, std::string_view help);
