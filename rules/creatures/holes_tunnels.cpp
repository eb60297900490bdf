// Tunnel moves, emergence-interval swaps and emergence holes: what keeps the horde unpredictable.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "rules/creatures/kinds.h"
#include "rules/world.h"

namespace {
constexpr int kTunnelColumns = FieldCells - 1;  // a tunnel never moves to the last column
constexpr int kTunnelSpacing = 2;  // a new column lies more than this from every tunnel
constexpr int kHoleColumns = FieldCells - 1;
constexpr int kHoleTopRow = 7, kHoleBottomRow = 13;
constexpr int kHoleCellTries = 10000;
}  // namespace

std::int64_t World::RandomPeriodSeconds(int base, int spread, int shortest) {
  const int r = spread > 0 ? Rng.RandomRange(-spread, spread) : 0;
  return std::max<std::int64_t>(shortest, std::int64_t(base) - spread + r);
}

void World::AnnounceTunnelMove() {
  const int type = Rng.RandomRange(1, 4);
  TunnelRec& tunnel = TunnelOfKind(KindOfType(type));
  std::vector<int> columns;
  for (int c = 0; c < kTunnelColumns; ++c) {
    const auto tooClose = [c](const TunnelRec& t) { return std::abs(c - t.X) <= kTunnelSpacing; };
    if (!tooClose(FTunnel) && !tooClose(STunnel) && !tooClose(ETunnel)) columns.push_back(c);
  }
  // Three tunnels rule out at most 15 of the 19 columns, so there is always a place to go.
  if (!columns.empty()) {
    const int column = columns[std::size_t(Rng.Random(int(columns.size())))];
    const KindTraits traits = TraitsOfKind(*this, tunnel.Kind);
    AddEffect(column, tunnel.Y - 1, TunnelMoveExclamation, traits.Exclaim);
    TSprite& preview = AddEffect(column, tunnel.Y, TunnelPreview, traits.Tunnel);
    preview.MovesTunnel = true;
    preview.TunnelKind = type;
    TunnelMovePending = true;
    if (GameMode != ModeGameOver) Cue("tunnelwarn", 0);
  }
}

void World::MoveTunnel(int x, int y, int type) {
  TunnelMovePending = false;
  if (!IsKindType(type)) return;
  TunnelRec& tunnel = TunnelOfKind(KindOfType(type));
  tunnel.X = x;
  tunnel.Y = y;
}

void World::SwapEmergence() {
  // The three emergence settings go round the three tunnels; counters are left as they are.
  const int settings[3] = {FMIBBETBASEEMERGE, SMIBBETBASEEMERGE, EMIBBETBASEEMERGE};
  const int shift = Rng.RandomRange(0, 3);
  FTunnel.Interval = settings[shift];
  STunnel.Interval = settings[(shift + 1) % 3];
  ETunnel.Interval = settings[(shift + 2) % 3];
}

bool World::IsFreeHoleCell(int x, int y) const {
  const auto on = [x, y](const auto& entry) { return entry->CellX == x && entry->CellY == y; };
  if (std::any_of(Resources.begin(), Resources.end(), on) || std::any_of(Signs.begin(), Signs.end(), on)) return false;
  return std::none_of(Effects.begin(), Effects.end(),
                      [&](const auto& e) { return on(e) && (e->LeavesHoleMark || e->HoleKind != -1); });
}

bool World::AnnounceHole() {
  int tries = 0, x = 0, y = 0;
  do {
    // No free cell after this many tries: holes stop until play starts or resumes again.
    if (++tries > kHoleCellTries) return false;
    x = Rng.Random(kHoleColumns);
    y = Rng.RandomRange(kHoleTopRow, kHoleBottomRow + 1);
  } while (!IsFreeHoleCell(x, y));
  WarnHole(x, y, Rng.RandomRange(1, 4));
  return true;
}

void World::WarnHole(int x, int y, int type) {
  if (!IsKindType(type)) return;
  Cue("holewarn", 0);
  AddEffect(x, y, HoleExclamation, TraitsOfKind(*this, KindOfType(type)).Exclaim);
  TSprite& bump = AddEffect(x, y, HoleBump, PictureFamily::Bump);
  bump.OpensHole = true;
  bump.HoleKind = type;
  // Holes lie on the ground: every creature, builder and turret walks over them.
  Events.push_back(happened::SentToBack{bump.Key});
}

void World::OpenEmergenceHole(int x, int y, int type) {
  TSprite& hole = AddEffect(x, y, OpenHole, PictureFamily::Hole);
  hole.HoleKind = type;
  hole.LeavesHoleMark = true;
  Events.push_back(happened::SentToBack{hole.Key});
  Events.push_back(happened::HoleOpened{});
}
