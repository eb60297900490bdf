/*
 * Maps each creature kind to its pictures, its opaque beam colour, and the pace and push read from
 * settings.
 */
#include "rules/creatures/kinds.h"

namespace {
constexpr std::uint32_t Opaque(int r, int g, int b) {
  return 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}
}  // namespace

KindTraits TraitsOfKind(const TSettings& s, MibbetKind kind) {
  using F = PictureFamily;
  switch (kind) {
    case KindF:
      return {F::FMibbet, F::FExclaim, F::FTunnel, Opaque(75, 75, 75), s.FMIBBETBASESPEED, s.FMIBBETFORCEY};
    case KindS:
      return {F::SMibbet, F::SExclaim, F::STunnel, Opaque(245, 0, 0), s.SMIBBETBASESPEED, s.SMIBBETFORCEY};
    case KindE:
      break;
  }
  // KindE, and any value outside the enum, falls through to the E traits.
  return {F::EMibbet, F::EExclaim, F::ETunnel, Opaque(185, 245, 120), s.EMIBBETBASESPEED, s.EMIBBETFORCEY};
}
