#include "bots/reference_bot.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <utility>

using Json = nlohmann::json;

namespace {

using Cell = std::pair<int, int>;

// Where every creature goes in the end, and the no-build zone around it (the turrets' reach).
// A creature's way home is known (one cell a step, diagonally first), and so is where it enters
// the zone: down-pointing signs on the ways just before the zone throw creatures five rows back.
constexpr Cell kHome = {9, 1};
constexpr int kZoneLeft = 7, kZoneRight = 11, kZoneBottom = 2;
constexpr int kFieldCells = 20;
// Creatures step a cell a second; builders walk about 2.3. A sign taken down is built again by
// the same builder after two dwells and a turn of ours: the gap, in creature steps, is the walk
// there and this much.
constexpr double kBuilderCellsPerStep = 2.3;
constexpr int kRebuildSteps = 3;
// Creatures this near on their way back make a rebuild worth it, and each one a rebuild would
// let through unpushed counts for this many of them.
constexpr int kComingBackSteps = 12;
constexpr int kMissedWeight = 2;
// Looking this far ahead along a creature's way is enough to see where it will enter the zone.
constexpr int kLookAhead = 40;
// A sign this many cells or fewer before the zone throws creatures back among the others; one
// further out is worth this much of it.
constexpr std::size_t kNearEntry = 3;
constexpr double kFarWeight = 0.6;
// What a tunnel's next creatures count for beside one already out.
constexpr double kTunnelWeight = 2.0;
// Builders beyond this add little.
constexpr int kMostBuilders = 5;
// Scrap kept back for rebuilding signs before any is spent on a builder.
constexpr int kRebuildReserve = 10;
// A lone builder gathers only this near the base, so that it is back in time for the signs.
constexpr int kLoneGatherReach = 10;

struct Sign {
  int Id = 0;
  Cell At;
  bool Built = false;
  bool Removing = false;
  int Pushed = 0;
};

// A creature as the bot sees it: where it will walk, and the signs that have pushed it.
struct Creature {
  std::vector<Cell> Way;
  std::vector<int> PushedBy;
  bool PushedByOne(int signId) const { return std::find(PushedBy.begin(), PushedBy.end(), signId) != PushedBy.end(); }
};

struct View {
  Json Raw;
  std::vector<Creature> Creatures;
  int Scrap = 0, SignCount = 0, SignLimit = 0, SignCost = 0, BuilderCost = 0;
  std::vector<Sign> Signs;
  std::set<Cell> NoBuild;
  std::set<Cell> Ordered;  // cells with an order waiting or being carried out
  std::vector<Cell> Builders;
  std::vector<Cell> FreeBuilders;
};

Cell CellOf(const Json& j) { return {j.at("x").get<int>(), j.at("y").get<int>()}; }

View Read(const std::string& observation) {
  View v;
  v.Raw = Json::parse(observation);
  v.Scrap = v.Raw.at("scrap");
  v.SignCount = v.Raw.at("signCount");
  v.SignLimit = v.Raw.at("signLimit");
  v.SignCost = v.Raw.at("signCost");
  v.BuilderCost = v.Raw.at("builderCost");
  for (const Json& s : v.Raw.at("signs"))
    v.Signs.push_back({s.at("id"), CellOf(s), s.at("built"), s.at("removing"), s.at("pushed")});
  for (const Json& c : v.Raw.at("noBuild")) v.NoBuild.insert({c[0].get<int>(), c[1].get<int>()});
  for (const Json& o : v.Raw.at("orders")) v.Ordered.insert(CellOf(o));
  for (const Json& b : v.Raw.at("builders")) {
    v.Builders.push_back(CellOf(b));
    if (b.at("order").is_null()) v.FreeBuilders.push_back(CellOf(b));
    else v.Ordered.insert(CellOf(b.at("order")));
  }
  return v;
}

std::string At(const Cell& c) { return std::to_string(c.first) + " " + std::to_string(c.second); }

// Steps between two cells for a walker that moves diagonally.
int Distance(const Cell& a, const Cell& b) { return std::max(std::abs(a.first - b.first), std::abs(a.second - b.second)); }

bool InZone(const Cell& c) { return c.first >= kZoneLeft && c.first <= kZoneRight && c.second <= kZoneBottom; }

int StepToward(int from, int to) { return from + (to > from) - (to < from); }

// The cells a creature will stand on, one a step: to where it is going, then home.
std::vector<Cell> WayOf(const Json& creature) {
  Cell at = CellOf(creature);
  Cell dest{creature.at("destX").get<int>(), creature.at("destY").get<int>()};
  std::vector<Cell> way{at};
  while (int(way.size()) < kLookAhead && at != kHome) {
    if (at == dest) dest = kHome;
    at = {StepToward(at.first, dest.first), StepToward(at.second, dest.second)};
    way.push_back(at);
  }
  return way;
}

// The ring cell a way enters the zone from, and in how many steps; none when it does not.
std::optional<std::pair<Cell, int>> EntryOf(const std::vector<Cell>& way) {
  for (std::size_t i = 1; i < way.size(); ++i)
    if (InZone(way[i]) && !InZone(way[i - 1])) return std::make_pair(way[i - 1], int(i - 1));
  return std::nullopt;
}

void SeeCreatures(View& v) {
  for (const Json& m : v.Raw.at("creatures")) v.Creatures.push_back({WayOf(m), m.at("pushedBy").get<std::vector<int>>()});
}

// How long a sign would be down if taken down now, in creature steps.
int GapOf(const View& v, const Sign& sign) {
  int nearest = kFieldCells;
  for (const Cell& b : v.FreeBuilders) nearest = std::min(nearest, Distance(b, sign.At));
  if (v.FreeBuilders.empty()) nearest = kFieldCells / 2;
  return int(nearest / kBuilderCellsPerStep) + kRebuildSteps;
}

// A used sign comes down when more of the creatures it pushed are on their way back to it than it
// would miss, unpushed, while it is down.
bool DueForRebuild(const View& v, const Sign& sign) {
  if (!sign.Built || sign.Removing || sign.Pushed == 0) return false;
  const int gap = GapOf(v, sign);
  int comingBack = 0, missed = 0;
  for (const Creature& m : v.Creatures) {
    const auto on = std::find(m.Way.begin(), m.Way.end(), sign.At);
    if (on == m.Way.end()) continue;
    const int steps = int(on - m.Way.begin());
    if (m.PushedByOne(sign.Id)) comingBack += steps <= kComingBackSteps;
    else missed += steps <= gap;
  }
  return comingBack > kMissedWeight * missed;
}

bool Adjacent(const Cell& a, const Cell& b) { return Distance(a, b) <= 1; }

// A way into the zone still to be walked, and what stopping it is worth.
struct Approach {
  Creature Walker;  // its way cut at the ring cell it enters from
  double Weight = 0;
};

std::vector<Approach> Approaches(const View& v) {
  std::vector<Approach> approaches;
  const auto add = [&](Creature walker, double weight) {
    const auto entry = EntryOf(walker.Way);
    if (!entry) return;
    walker.Way.resize(std::size_t(entry->second + 1));
    approaches.push_back({std::move(walker), weight / (1 + entry->second / 10.0)});
  };
  for (const Creature& m : v.Creatures) add(m, 1.0);
  for (const Json& t : v.Raw.at("tunnels")) {
    const int climbTo = t.at("kind") == "F" ? kHome.second : kFieldCells / 2 - 1;
    add({WayOf(Json{{"x", t.at("x")}, {"y", t.at("y")}, {"destX", t.at("x")}, {"destY", climbTo}}), {}}, kTunnelWeight);
  }
  return approaches;
}

// Cells for new signs, chosen one by one to stop the most creatures on their way in that no
// standing sign will push: a sign near the zone is worth more, since it throws them back among
// the others.
std::vector<Cell> CoveringCells(const View& v, int count) {
  std::vector<Approach> open = Approaches(v);
  std::vector<Cell> taken;
  for (const Sign& s : v.Signs) taken.push_back(s.At);
  const auto stops = [](const Approach& a, const Cell& cell) {
    return std::find(a.Walker.Way.begin(), a.Walker.Way.end(), cell) != a.Walker.Way.end();
  };
  // Creatures a standing sign will push are on their way already.
  std::erase_if(open, [&](const Approach& a) {
    return std::any_of(v.Signs.begin(), v.Signs.end(),
                       [&](const Sign& s) { return !s.Removing && stops(a, s.At) && !a.Walker.PushedByOne(s.Id); });
  });
  std::vector<Cell> chosen;
  while (int(chosen.size()) < count && !open.empty()) {
    std::map<Cell, double> worth;
    for (const Approach& a : open) {
      const std::vector<Cell>& way = a.Walker.Way;
      for (std::size_t i = 0; i < way.size(); ++i) worth[way[i]] += a.Weight * (way.size() - i <= kNearEntry ? 1.0 : kFarWeight);
    }
    std::optional<Cell> best;
    for (const auto& [cell, value] : worth) {
      if (v.Ordered.count(cell) || v.NoBuild.count(cell) || InZone(cell)) continue;
      if (std::any_of(taken.begin(), taken.end(), [&](const Cell& t) { return Adjacent(t, cell); })) continue;
      if (!best || value > worth[*best]) best = cell;
    }
    if (!best) break;
    chosen.push_back(*best);
    taken.push_back(*best);
    std::erase_if(open, [&](const Approach& a) { return stops(a, *best); });
  }
  return chosen;
}

// Rocks, ruins, scrap and gifts, nearest the base first, that no order has claimed.
std::vector<Cell> Gatherable(const View& v) {
  std::vector<std::pair<int, Cell>> found;
  for (const Json& r : v.Raw.at("resources")) {
    if (!r.at("gatherable").get<bool>()) continue;
    const Cell at = CellOf(r);
    if (!v.Ordered.count(at)) found.push_back({Distance(at, kHome), at});
  }
  std::sort(found.begin(), found.end());
  std::vector<Cell> cells;
  for (const auto& [distance, at] : found) cells.push_back(at);
  return cells;
}

int GatherOrders(const View& v) {
  int n = 0;
  for (const Json& o : v.Raw.at("orders")) n += o.at("kind") == "get";
  for (const Json& b : v.Raw.at("builders"))
    if (!b.at("order").is_null()) n += b.at("order").at("kind") == "get";
  return n;
}

}  // namespace

std::vector<std::string> ReferenceBot::Decide(const std::string& observation) {
  View v = Read(observation);
  if (v.Raw.at("mode") != "playing" || v.Raw.at("paused").get<bool>()) return {};
  SeeCreatures(v);
  std::vector<std::string> commands;
  int scrap = v.Scrap;
  const int builders = int(v.Builders.size());
  // Rebuild used signs, one a builder at most, while the others hold; never without the scrap to
  // build one again (taking one down pays half its price back).
  int down = int(std::count_if(v.Signs.begin(), v.Signs.end(), [](const Sign& s) { return s.Removing || !s.Built; }));
  for (const Sign& sign : v.Signs) {
    if (down >= builders || scrap + v.SignCost / 2 < v.SignCost) break;
    if (!DueForRebuild(v, sign)) continue;
    commands.push_back("order destroy " + At(sign.At));
    scrap += v.SignCost / 2;
    ++down;
  }
  // New signs where they stop the most creatures, as many as the limit and the scrap allow.
  const int affordable = std::min(v.SignLimit - v.SignCount, scrap / std::max(1, v.SignCost));
  for (const Cell& cell : CoveringCells(v, affordable)) {
    commands.push_back("order sign " + At(cell) + " down");
    scrap -= v.SignCost;
  }
  if (builders < kMostBuilders && scrap >= v.BuilderCost + kRebuildReserve) {
    commands.push_back("buy builder");
    scrap -= v.BuilderCost;
  }
  // Every builder but one may gather: one stays free for the signs.
  const int gatherers = std::max(1, builders - 1);
  int gathering = GatherOrders(v);
  for (const Cell& cell : Gatherable(v)) {
    if (gathering >= gatherers) break;
    if (builders == 1 && Distance(cell, kHome) > kLoneGatherReach) break;
    commands.push_back("order get " + At(cell));
    ++gathering;
  }
  return commands;
}
