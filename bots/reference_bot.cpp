#include "bots/reference_bot.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

using Json = nlohmann::json;

namespace {

// The base's no-build zone is the turrets' reach, the cells around the base: x 7..11, y 0..2.
// Every creature on its way home to the base enters it from a cell of the ring around it, so
// down-pointing signs there throw it five rows back. Signs may not stand side by side, so the ring
// holds every other cell: the most travelled first (the middle column, the row the far-side
// tunnels' creatures come along), then a second ring further out when the limit allows more.
constexpr std::pair<int, int> kSignCells[] = {{9, 3}, {12, 1}, {6, 1},  {7, 3},  {11, 3}, {9, 5},
                                              {14, 1}, {4, 1}, {13, 3}, {5, 3},  {7, 5},  {11, 5}};
constexpr std::pair<int, int> kHome = {9, 1};
// A creature steps one cell a second; one this many steps from a sign is about to reach it.
constexpr int kAboutToArrive = 1;
// Builders beyond this add little.
constexpr int kMostBuilders = 4;
// Scrap kept back for rebuilding signs before any is spent on a builder.
constexpr int kRebuildReserve = 20;
// A lone builder gathers only this near the base, so that it is back in time for the signs.
constexpr int kLoneGatherReach = 7;

using Cell = std::pair<int, int>;

struct Sign {
  int Id = 0;
  Cell At;
  bool Built = false;
  bool Removing = false;
  int Pushed = 0;
};

struct View {
  Json Raw;
  int Scrap = 0, SignCount = 0, SignLimit = 0, SignCost = 0, BuilderCost = 0;
  std::vector<Sign> Signs;
  std::set<Cell> NoBuild;
  std::set<Cell> Ordered;  // cells with an order waiting or being carried out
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
  for (const Json& b : v.Raw.at("builders"))
    if (!b.at("order").is_null()) v.Ordered.insert(CellOf(b.at("order")));
  return v;
}

std::string At(const Cell& c) { return std::to_string(c.first) + " " + std::to_string(c.second); }

// Steps between two cells for a walker that moves diagonally.
int Distance(const Cell& a, const Cell& b) { return std::max(std::abs(a.first - b.first), std::abs(a.second - b.second)); }

int StepToward(int from, int to) { return from + (to > from) - (to < from); }

// How many steps until the creature stands on the cell, on its way to where it is going and then
// home, or -1 when its way does not cross the cell.
int StepsUntil(const Json& creature, const Cell& cell) {
  Cell at = CellOf(creature);
  Cell dest{creature.at("destX").get<int>(), creature.at("destY").get<int>()};
  for (int steps = 0; steps < 40; ++steps) {
    if (at == cell) return steps;
    if (at == dest) {
      if (dest == kHome) return -1;
      dest = kHome;
    }
    at = {StepToward(at.first, dest.first), StepToward(at.second, dest.second)};
  }
  return -1;
}

bool Pushed(const Json& creature, const Sign& sign) {
  const auto& by = creature.at("pushedBy");
  return std::find(by.begin(), by.end(), sign.Id) != by.end();
}

// A used sign comes down once no creature it has not pushed is about to step on it: one on its
// way would pass the gap unpushed.
bool DueForRebuild(const View& v, const Sign& sign) {
  if (!sign.Built || sign.Removing || sign.Pushed == 0) return false;
  for (const Json& m : v.Raw.at("creatures")) {
    const int steps = StepsUntil(m, sign.At);
    if (steps >= 0 && steps <= kAboutToArrive && !Pushed(m, sign)) return false;
  }
  return true;
}

// Rocks, ruins, scrap and gifts, nearest the base first, that no order has claimed.
std::vector<Cell> Gatherable(const View& v) {
  std::vector<std::pair<int, Cell>> found;
  for (const Json& r : v.Raw.at("resources")) {
    if (!r.at("gatherable").get<bool>()) continue;
    const Cell at = CellOf(r);
    if (v.Ordered.count(at)) continue;
    found.push_back({Distance(at, kHome), at});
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
  const View v = Read(observation);
  if (v.Raw.at("mode") != "playing" || v.Raw.at("paused").get<bool>()) return {};
  std::vector<std::string> commands;
  int scrap = v.Scrap;
  int signs = v.SignCount;
  const int builders = int(v.Raw.at("builders").size());
  // Signs first: the wanted cells of the ring, as many as the limit allows.
  const int wanted = std::min<int>(std::size(kSignCells), std::max(v.SignLimit, 1));
  bool rebuilding = std::any_of(v.Signs.begin(), v.Signs.end(), [](const Sign& s) { return s.Removing; });
  for (int i = 0; i < wanted; ++i) {
    const Cell cell = kSignCells[i];
    const auto sign = std::find_if(v.Signs.begin(), v.Signs.end(), [&](const Sign& s) { return s.At == cell; });
    if (sign != v.Signs.end()) {
      // One sign down at a time: the others hold the ring meanwhile.
      if (!rebuilding && DueForRebuild(v, *sign)) {
        commands.push_back("order destroy " + At(cell));
        rebuilding = true;
      }
      continue;
    }
    if (v.Ordered.count(cell) || v.NoBuild.count(cell) || scrap < v.SignCost || signs >= v.SignLimit) continue;
    commands.push_back("order sign " + At(cell) + " down");
    scrap -= v.SignCost;
    ++signs;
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
