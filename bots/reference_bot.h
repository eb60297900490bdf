// Our reference bot: it plays as a good player does, through the commands any program has (see
// sim/player_commands.h), and never with debug keys.
//
// The skill it plays by: creatures come up the middle column to the base, so down-pointing signs
// in that column just below the no-build zone throw them five rows back, where they stand looking
// around, meet the other kinds and shoot each other. A sign pushes each creature only once, but a
// sign taken down and built again starts afresh: used signs are rebuilt before the creatures they
// pushed come back. Early on, builders gather every rock, ruin and scrap pile within reach, and
// the scrap buys more builders, which allow more signs and rebuild faster.
#pragma once

#include <string>
#include <vector>

class ReferenceBot {
 public:
  // The commands to give now, most urgent first, from the game as observe shows it.
  std::vector<std::string> Decide(const std::string& observation);
};
