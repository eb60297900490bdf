// Our reference bot: it plays as a good player does, through the commands any program has (see
// sim/player_commands.h), and never with debug keys.
//
// The skill it plays by: every creature ends its march at the base, by a way that can be seen
// ahead, so down-pointing signs on those ways just outside the base's no-build zone throw the
// creatures five rows back, where they stand looking around, meet the other kinds and shoot each
// other. Each new sign goes where it stops the most creatures no standing sign will push. A sign
// pushes each creature only once, but one taken down and built again starts afresh: a used sign
// is rebuilt when more of the creatures it pushed come back to it than it would miss while down.
// Builders gather rocks, ruins and scrap, and the scrap buys more builders, which allow more
// signs and rebuild faster.
#pragma once

#include <string>
#include <vector>

class ReferenceBot {
 public:
  // The commands to give now, most urgent first, from the game as observe shows it.
  std::vector<std::string> Decide(const std::string& observation);
};
