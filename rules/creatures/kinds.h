// What sets the three creature kinds apart: looks, beam, pace and the push out of the tunnel.
#pragma once

#include <cstdint>

#include "rules/creatures/mibbet.h"
#include "rules/settings.h"

// Every creature ends up heading for the cell in front of the orb.
constexpr int HomeCellX = 9;
constexpr int HomeCellY = 1;

struct KindTraits {
  PictureFamily Pictures;  // facing down, up, left, right
  PictureFamily Exclaim;  // three frames
  PictureFamily Tunnel;
  std::uint32_t BeamColour;  // 0xAARRGGBB
  int StepInterval;
  int Push;  // rows up the field a creature fresh out of its tunnel is pushed
};

KindTraits TraitsOfKind(const TSettings& settings, MibbetKind kind);
