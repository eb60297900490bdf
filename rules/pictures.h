// What a thing on the field looks like, named by the rules: a family of pictures and a member of
// it (a facing, a frame, a variant). The view turns it into a picture; the rules never read one.
#pragma once

#include <cstdint>

// The four facings, as members of a family that faces (a creature kind's, the builder's) and as
// a creature's Variant.
enum Facing { FaceDown = 0, FaceUp = 1, FaceLeft = 2, FaceRight = 3 };

enum class PictureFamily : std::uint8_t {
  None,
  Builder,  // facing down, up, left, right
  Turret,
  Sign,  // pointing down, up, left, right
  Scrap,  // small, medium, large
  FMibbet,  // facing down, up, left, right
  SMibbet,
  EMibbet,
  FTunnel,
  STunnel,
  ETunnel,
  Tree,
  Rock,
  Ruin,
  FExclaim,  // three frames
  SExclaim,
  EExclaim,
  Orb,  // four frames
  Splode,  // seven frames
  SpeechMib,
  SpeechBet,
  RedSquare,
  Bump,
  Hole,  // open, and the closing flicker's two frames
  Trans,  // nothing to see: the base markers
  Gift,  // one per theme
};
constexpr int PictureFamilies = int(PictureFamily::Gift) + 1;
