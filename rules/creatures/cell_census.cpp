/*
 * Indexes creature Ids by cell and kind during the steps: Count fills it, Add and Remove follow
 * moves until Stop, and LatestPreyNear reads at most nine lists per hated kind.
 */
#include "rules/creatures/cell_census.h"

#include <algorithm>

void CellCensus::Count(const std::vector<std::unique_ptr<TMibbet>>& crowd) {
  for (auto& entries : cells_) entries.clear();
  elsewhere_.fill(0);
  // Set only after clearing, because Add and Remove do nothing while it is false.
  counting_ = true;
  for (const auto& m : crowd)
    if (m) Add(*m);
}

void CellCensus::Add(const TMibbet& m) {
  if (!counting_) return;
  if (!Counted(m.CellX, m.CellY)) {
    // A creature off the counted grid is only tallied by kind, which makes LatestPreyNear give up
    // on that kind.
    ++elsewhere_[std::size_t(m.Kind)];
    return;
  }
  // A newcomer belongs at the end; one that walks in may belong anywhere, or come back.
  Entries& entries = cells_[Slot(m.CellX, m.CellY, m.Kind)];
  if (entries.empty() || entries.back().Id < m.Id) {
    entries.push_back({m.Id, true});
    return;
  }
  // Here the last Id is not below m.Id, so lower_bound never returns end.
  const auto at = std::lower_bound(entries.begin(), entries.end(), m.Id);
  if (at->Id == m.Id) at->Present = true;
  else entries.insert(at, {m.Id, true});
}

void CellCensus::Remove(const TMibbet& m) {
  if (!counting_) return;
  if (!Counted(m.CellX, m.CellY)) {
    --elsewhere_[std::size_t(m.Kind)];
    return;
  }
  Entries& entries = cells_[Slot(m.CellX, m.CellY, m.Kind)];
  // Trailing gone entries are popped so back() stays present: with entries 3 (gone) and 7,
  // removing 7 leaves the list empty.
  if (const auto at = std::lower_bound(entries.begin(), entries.end(), m.Id); at != entries.end() && at->Id == m.Id)
    at->Present = false;
  while (!entries.empty() && !entries.back().Present) entries.pop_back();
}

std::optional<int> CellCensus::LatestPreyNear(int hatredState, MibbetKind hunter, int x, int y) const {
  int latest = kNoPrey;
  for (int k = 0; k < kKinds; ++k) {
    const auto prey = MibbetKind(k);
    if (!Hates(hatredState, hunter, prey)) continue;
    if (elsewhere_[std::size_t(k)] > 0) return std::nullopt;
    latest = std::max(latest, LatestOfKindNear(prey, x, y));
  }
  return latest;
}

int CellCensus::LatestOfKindNear(MibbetKind kind, int x, int y) const {
  int latest = kNoPrey;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (!Counted(x + dx, y + dy)) continue;
      const Entries& entries = cells_[Slot(x + dx, y + dy, kind)];
      if (!entries.empty()) latest = std::max(latest, entries.back().Id);
    }
  return latest;
}
