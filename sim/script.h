// The simulator's script: one command per line (see replay/script_lines.h), run on a simulator.
#pragma once

#include <istream>
#include <ostream>

#include "replay/script_lines.h"

class Simulator;

// Runs one command; false when it cannot be run (a key the game has not, a shot not written).
bool RunScriptCommand(Simulator& sim, const ScriptCommand& command, std::ostream& out);

// Runs the script; returns the exit code (0, or 2 for a line it cannot read, reported on errors).
int RunScript(Simulator& sim, std::istream& script, std::ostream& out, std::ostream& errors);
