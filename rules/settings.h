// The settings the rules play by: one field per key of the settings file, with the defaults the
// game ships with. Reading the file is the host's business (app/settings.h).
#pragma once

#include <cstdint>
#include <string>

struct TSettings {
  int MIBBETKILL = 50;
  int TURRETKILL = 10;
  int FMIBBETBASESPEED = 20;
  int EMIBBETBASESPEED = 20;
  int SMIBBETBASESPEED = 20;
  int BASESCRAP = 50;
  int SIGNCOST = 10;
  int BOTCOST = 100;
  int MAX_SIGN = 4;
  int GATHER_SCRAP = 10;
  int FMIBBETBASEEMERGE = 80;
  int SMIBBETBASEEMERGE = 100;
  int EMIBBETBASEEMERGE = 50;
  int FMIBBETFORCEY = 17;
  int EMIBBETFORCEY = 9;
  int SMIBBETFORCEY = 9;
  int BASEMIBBETHEALTH = 15;
  int BASEORBHEALTH = 30;
  int BLOCKSIGNBUILDBY = 1;
  int MIBBETEMERGESWAP = 30;
  int MIBBETTUNNELSWAP = 30;
  int MIBBETTUNNELSWAPRED = 10;
  int MIBBETTUNNELSWAPMIN = 10;
  int MIBBETEMERGEHOLE = 90;
  int MIBBETEMERGEHOLERED = 10;
  int MIBBETEMERGEHOLEMIN = 10;
  int CONFSTATERPAUSEA = 2;
  int CONFSTATERPAUSEB = 1;
  double MIBBETSHOTSTRENGTH = 1.0;
  double TURRETSHOTSTRENGTH = 0.1;
  int NUMSTARTRES = 25;
  int MIBBETSCRAPPERC = 20;
  int TURRETHEALTH = 10;
  int INITDELAY = 0;
  int NONSIGNPRIREDUCTION = 20;
  int DEBUG = 0;
  // The player's preferences, which the rules never read.
  // host:port of the high-score server; empty means no server, so no post is offered.
  std::string HISCORESERVER = "127.0.0.1:8787";
  // Whether play pauses while the window is not the one the player works in.
  int PAUSEONFOCUSLOSS = 1;
  // Loudness of the music and of the sound effects, in percent of full.
  int MUSICVOLUME = 100;
  int EFFECTVOLUME = 100;

  bool operator==(const TSettings&) const = default;
};

// Scrap and score are running totals of settings. Kept within this bound, a total can still
// take off or add the largest price or reward without overflow.
constexpr int LargestTotal = 1'000'000'000;
// The total after the change, held within +-LargestTotal.
constexpr int AddToTotal(int total, std::int64_t change) {
  const std::int64_t sum = std::int64_t(total) + change;
  return int(sum < -LargestTotal ? -LargestTotal : sum > LargestTotal ? LargestTotal : sum);
}
