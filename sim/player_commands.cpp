/*
 * Answers the player-level script lines. observe returns a JSON summary of the field. buy builder
 * and order get, destroy or sign are first checked against the game's own rules, then carried out
 * as real mouse presses on the cell and then on the menu that opens. until runs the simulator's
 * clock until an event happens or a deadline passes. Every answer is one line of JSON, and nullopt
 * means the line is none of these, so the caller can try other commands. A buy or order counts as
 * taken only if the number of builders or orders grew after the presses.
 */
#include "sim/player_commands.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "app/main_window.h"
#include "sim/simulator.h"

// In the order written, so that the counters come first where a reader looks.
using Json = nlohmann::ordered_json;

namespace {

// Indexed by a kind's int value, so the order must follow the kind enumeration. Holes first map
// their type through KindOfType.
constexpr std::array<const char*, 3> kKindNames = {"F", "S", "E"};
// By a sign's direction, as the menu numbers them.
constexpr std::array<const char*, 4> kDirectionNames = {"down", "up", "left", "right"};
// An order whose Action is this value removes a sign; any other non-gather Action is a sign
// direction.
constexpr int kRemoveSign = -1;
// Ten minutes: the default wait for until and also its upper bound.
constexpr std::int64_t kLongestUntilMs = 10 * 60 * 1000;

// Any value outside 0..3 reads as "?".
const char* DirectionName(int direction) {
  return direction >= 0 && direction < 4 ? kDirectionNames[std::size_t(direction)] : "?";
}

// A game still in ModePlaying but flagged GameOver reports "over", the same as ModeGameOver. Every
// other mode reads as "splash".
const char* ModeName(const TForm1& game) {
  if (game.GameMode == ModePlaying) return game.GameOver ? "over" : "playing";
  if (game.GameMode == ModeTutorial) return "tutorial";
  if (game.GameMode == ModeGameOver) return "over";
  return "splash";
}

// None, and any value outside the listed kinds, falls through to "other".
const char* ResourceName(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::Tree: return "tree";
    case ResourceKind::Rock: return "rock";
    case ResourceKind::Ruin: return "ruin";
    case ResourceKind::SmallScrap: return "small scrap";
    case ResourceKind::MediumScrap: return "medium scrap";
    case ResourceKind::LargeScrap: return "large scrap";
    case ResourceKind::Gift: return "gift";
    case ResourceKind::None: break;
  }
  return "other";
}

// A gather order is "get" whatever its Action. Otherwise an Action of -1 means "destroy", and any
// other value is a sign with that direction; for example, Action 2 gives dir "left".
Json OrderJson(const TOrder& order) {
  Json j{{"x", order.CellX}, {"y", order.CellY}};
  if (order.Kind == GatherOrder) j["kind"] = "get";
  else if (order.Action == kRemoveSign) j["kind"] = "destroy";
  else {
    j["kind"] = "sign";
    j["dir"] = DirectionName(order.Action);
  }
  return j;
}

// The map from creature id to steering sign ids is built once, so each creature needs a map lookup
// rather than a scan of every sign. Health is rounded to one decimal: 2.94 gives round(29.4)/10 =
// 2.9.
Json CreaturesJson(const TForm1& game) {
  std::map<int, std::vector<int>> pushedBy;
  for (const auto& sign : game.Signs)
    for (const int id : sign->SteeredIds) pushedBy[id].push_back(sign->Id);
  Json creatures = Json::array();
  for (const auto& m : game.Mibbets) {
    const auto pushes = pushedBy.find(m->Id);
    creatures.push_back(Json{{"id", m->Id},
                             {"kind", kKindNames[std::size_t(m->Kind)]},
                             {"x", m->CellX},
                             {"y", m->CellY},
                             {"destX", m->DestX},
                             {"destY", m->DestY},
                             {"step", m->StepCounter},
                             {"every", m->StepInterval},
                             {"health", std::round(m->Health * 10) / 10},
                             {"pushedBy", pushes == pushedBy.end() ? std::vector<int>{} : pushes->second}});
  }
  return creatures;
}

// dir comes from the sign's Variant, pushed is how many creatures it has steered, and removing
// asks the game whether a removal order exists for it.
Json SignsJson(const TForm1& game) {
  Json signs = Json::array();
  for (const auto& s : game.Signs)
    signs.push_back(Json{{"id", s->Id},
                         {"x", s->CellX},
                         {"y", s->CellY},
                         {"dir", DirectionName(s->Variant)},
                         {"built", s->Finished},
                         {"pushed", s->SteeredIds.size()},
                         {"removing", game.SignRemovalOrdered(s->Id)}});
  return signs;
}

// These keys are merged into the top level of the observe answer, so a key here with the same name
// as one set before the merge replaces it.
Json FieldJson(const TForm1& game) {
  Json j;
  Json builders = Json::array();
  for (const auto& b : game.Builders)
    builders.push_back(Json{{"x", b->CellX}, {"y", b->CellY}, {"order", b->Order ? OrderJson(*b->Order) : Json()}});
  j["builders"] = builders;
  Json orders = Json::array();
  for (const auto& o : game.Orders) orders.push_back(OrderJson(*o));
  j["orders"] = orders;
  // Hidden resources are left out.
  Json resources = Json::array();
  for (const auto& r : game.Resources)
    if (r->Visible)
      resources.push_back(
          Json{{"kind", ResourceName(r->Resource)}, {"x", r->CellX}, {"y", r->CellY}, {"gatherable", r->Gatherable}});
  j["resources"] = resources;
  Json tunnels = Json::array();
  // Hidden tunnels are left out, and the rest are listed F, S, E.
  for (const TunnelRec* t : {&game.FTunnel, &game.STunnel, &game.ETunnel})
    if (t->Visible) tunnels.push_back(Json{{"kind", kKindNames[std::size_t(t->Kind)]}, {"x", t->X}, {"y", t->Y}});
  j["tunnels"] = tunnels;
  Json holes = Json::array();
  // Only effects whose hole type is a creature kind are listed. open is true once the effect no
  // longer carries OpensHole.
  for (const auto& e : game.Effects)
    if (e->HoleKind != -1 && IsKindType(e->HoleKind))
      holes.push_back(Json{{"kind", kKindNames[std::size_t(KindOfType(e->HoleKind))]},
                           {"x", e->CellX},
                           {"y", e->CellY},
                           {"open", !e->OpensHole}});
  j["holes"] = holes;
  return j;
}

// Scans row by row, so cells come out as [x, y] pairs in row-major order, read from index
// y*FieldCells+x.
Json NoBuildJson(const TForm1& game) {
  const World::FieldCellSet blocked = game.NoBuildCellsNow();
  Json cells = Json::array();
  for (int y = 0; y < FieldCells; ++y)
    for (int x = 0; x < FieldCells; ++x)
      if (blocked[std::size_t(y * FieldCells + x)]) cells.push_back({x, y});
  return cells;
}

Json DefencesJson(const TForm1& game) {
  Json turrets = Json::array();
  for (const auto& t : game.Turrets) turrets.push_back(Json{{"x", t->CellX}, {"y", t->CellY}, {"health", t->Health}});
  return turrets;
}

// Returns the menu's number for a direction, for example "left" gives 2, and -1 for any unknown
// name.
int DirectionNamed(const std::string& name) {
  const auto at = std::find(kDirectionNames.begin(), kDirectionNames.end(), name);
  return at == kDirectionNames.end() ? -1 : int(at - kDirectionNames.begin());
}

// presses is the number of mouse presses the command made.
std::string Accepted(int presses) { return Json{{"ok", true}, {"presses", presses}}.dump(); }
std::string Refused(const std::string& reason) { return Json{{"ok", false}, {"reason", reason}}.dump(); }

// What an order is, wherever it waits: in the queue or in a builder's hands.
std::vector<std::tuple<int, int, int, int, int>> OrdersOf(const TForm1& game) {
  // Each tuple is (kind, x, y, action, target). They are sorted so that SomethingWent can compare
  // two snapshots with std::includes.
  std::vector<std::tuple<int, int, int, int, int>> orders;
  const auto add = [&](const TOrder& o) { orders.emplace_back(int(o.Kind), o.CellX, o.CellY, o.Action, o.TargetId); };
  for (const auto& o : game.Orders) add(*o);
  for (const auto& b : game.Builders)
    if (b->Order) add(*b->Order);
  std::sort(orders.begin(), orders.end());
  return orders;
}

// Sorted for the same reason as OrdersOf.
std::vector<int> SignIdsOf(const TForm1& game) {
  std::vector<int> ids;
  for (const auto& s : game.Signs) ids.push_back(s->Id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// True when something of before is missing from now: both sorted.
template <class T>
bool SomethingWent(const std::vector<T>& before, const std::vector<T>& now) {
  // Works on sorted multisets, so a duplicate that drops from two to one also counts. With before
  // {1,2,3} and now {1,3,4}, 2 is missing and the result is true; additions alone never make it
  // true.
  return !std::includes(now.begin(), now.end(), before.begin(), before.end());
}


}  // namespace

// signLimit is the builder count times MAX_SIGN, so two builders give twice MAX_SIGN. With no orb,
// the orb value is null.
std::string ObserveGame(const TForm1& game, std::int64_t nowMs) {
  Json j{{"t", nowMs},
         {"tick", game.TickCount},
         {"mode", ModeName(game)},
         {"paused", game.pnlPause.Visible},
         {"score", game.Score},
         {"scrap", game.Scrap},
         {"signCount", game.ShownSignCount},
         {"signLimit", int(game.Builders.size()) * game.MAX_SIGN},
         {"signCost", game.SIGNCOST},
         {"builderCost", game.BOTCOST},
         {"hatred", game.HatredState},
         {"hatredWarning", game.HatredWarning.Visible}};
  j["creatures"] = CreaturesJson(game);
  j["signs"] = SignsJson(game);
  j.update(FieldJson(game));
  j["noBuild"] = NoBuildJson(game);
  const TSprite* orb = game.Orb();
  j["orb"] = orb ? Json{{"x", orb->CellX}, {"y", orb->CellY}, {"health", orb->Health}} : Json();
  j["turrets"] = DefencesJson(game);
  return j.dump();
}

// Text such as "order sign 4 7 left" becomes OrderSign(4, 7, 2). A direction is read only for
// sign, and any word left over is refused. A verb other than order, or buy that is not "buy
// builder", returns nullopt so RunPlayerLine can try until.
std::optional<std::string> PlayerHand::Run(const std::string& line) {
  std::istringstream words(line);
  std::string verb, what, extra;
  words >> verb >> what;
  if (verb == "buy" && what == "builder") return (words >> extra) ? Refused("unreadable") : BuyBuilder();
  if (verb != "order") return std::nullopt;
  int x = 0, y = 0;
  std::string direction;
  // Both coordinates must read as integers.
  if (!(words >> x >> y)) return Refused("unreadable");
  if (what == "sign") words >> direction;
  if (words >> extra) return Refused("unreadable");
  if (what == "get") return OrderGet(x, y);
  if (what == "destroy") return OrderDestroy(x, y);
  if (what == "sign") return DirectionNamed(direction) < 0 ? Refused("unreadable") : OrderSign(x, y, DirectionNamed(direction));
  return Refused("unreadable");
}

// Checked in order, and the first match wins. Play needs ModePlaying, a game not over and an orb
// on the field.
std::optional<std::string> PlayerHand::PlayRefusal() const {
  if (game_.GameMode != ModePlaying || game_.GameOver || !game_.Orb()) return "not playing";
  if (game_.pnlPause.Visible) return "paused";
  if (game_.MenuImg.Visible || game_.OrbMenuImg.Visible) return "menu open";
  return std::nullopt;
}

// Adds to the play checks a bounds check over 0..FieldCells-1 and a refusal of the orb's own cell.
std::optional<std::string> PlayerHand::FieldRefusal(int x, int y) const {
  if (const auto refusal = PlayRefusal()) return refusal;
  if (x < 0 || x >= FieldCells || y < 0 || y >= FieldCells) return "off the field";
  if (const TSprite* orb = game_.Orb(); orb && orb->CellX == x && orb->CellY == y) return "the orb";
  return std::nullopt;
}

// Uses the game's own placement check with the current no-build cells, naming each refusal. The
// direction is cast to the menu choice, so each direction number must equal that choice's value.
std::string PlayerHand::OrderSign(int x, int y, int direction) {
  if (const auto refusal = FieldRefusal(x, y)) return Refused(*refusal);
  switch (game_.SignPlacementRefusal(x, y, game_.NoBuildCellsNow())) {
    case World::SignRefusal::SignThere: return Refused("sign there");
    case World::SignRefusal::NoBuildMark: return Refused("no-build cell");
    case World::SignRefusal::SignLimit: return Refused("sign limit");
    case World::SignRefusal::NoScrap: return Refused("no scrap");
    case World::SignRefusal::None: break;
  }
  return PressForOrder(x, y, TForm1::BuildMenuChoice(direction));
}

std::string PlayerHand::OrderGet(int x, int y) {
  if (const auto refusal = FieldRefusal(x, y)) return Refused(*refusal);
  if (game_.FindGatherable(x, y) == -1) return Refused("nothing to get");
  return PressForOrder(x, y, TForm1::BuildMenuChoice::Get);
}

// A sign that already has a removal order is refused rather than ordered twice.
std::string PlayerHand::OrderDestroy(int x, int y) {
  if (const auto refusal = FieldRefusal(x, y)) return Refused(*refusal);
  const int sign = game_.FindSign(x, y);
  if (sign == -1) return Refused("no sign");
  if (game_.SignRemovalOrdered(game_.Signs[std::size_t(sign)]->Id)) return Refused("already ordered");
  return PressForOrder(x, y, TForm1::BuildMenuChoice::Destroy);
}

// The orb is non-null here because PlayRefusal refuses a game without one. Scrap is checked
// against BOTCOST before any press.
std::string PlayerHand::BuyBuilder() {
  if (const auto refusal = PlayRefusal()) return Refused(*refusal);
  const TSprite* orb = game_.Orb();
  if (game_.Scrap < game_.BOTCOST) return Refused("no scrap");
  const std::size_t before = game_.Builders.size();
  // Anywhere on the orb's menu buys: its one item fills it.
  const int presses = PressCellThenItem(orb->CellX, orb->CellY, game_.OrbMenuImg.Width / 2, game_.OrbMenuImg.Height / 2);
  return game_.Builders.size() > before ? Accepted(presses) : Refused("not taken");
}

// The item point is relative to the menu's top-left corner. Orders are counted both in the queue
// and in builders' hands, so an order a builder picks up at once still counts as taken.
std::string PlayerHand::PressForOrder(int x, int y, TForm1::BuildMenuChoice choice) {
  const TForm1::PixelPoint item = TForm1::BuildMenuPointOf(choice);
  const int before = OrdersInHand();
  const int presses = PressCellThenItem(x, y, item.X, item.Y);
  return OrdersInHand() > before ? Accepted(presses) : Refused("not taken");
}

// Returns the presses made: 1 if no menu opened, otherwise 2. The build menu is checked before the
// orb menu, and the item offset is added to whichever one is showing.
int PlayerHand::PressCellThenItem(int x, int y, int itemX, int itemY) {
  const TForm1::PixelPoint cell = game_.CellCentre(x, y);
  PressAt(cell.X, cell.Y);
  const Control* menu = game_.MenuImg.Visible ? static_cast<const Control*>(&game_.MenuImg)
                        : game_.OrbMenuImg.Visible ? &game_.OrbMenuImg
                                                   : nullptr;
  // A menu that did not open leaves nothing to choose; a second press would open one.
  if (!menu) return 1;
  PressAt(menu->Left + itemX, menu->Top + itemY);
  return 2;
}

// Each press moves the pointer to the point and then presses and releases the left button there.
// It counts as a single press in presses_.
void PlayerHand::PressAt(int windowX, int windowY) {
  apply_({InputEvent::Kind::Move, windowX, windowY});
  apply_({InputEvent::Kind::Down, windowX, windowY, MouseButton::Left});
  apply_({InputEvent::Kind::Up, windowX, windowY, MouseButton::Left});
  ++presses_;
}

// Counts orders in the queue and in builders' hands together.
int PlayerHand::OrdersInHand() const { return int(OrdersOf(game_).size()); }


// Reads "until EVENT [MS]"; MS defaults to kLongestUntilMs and is capped by it. The events are:
// over; order, when an order present at the start is gone; and removed, when a sign present at the
// start is gone. The event is tested before any time passes, so one that has already happened
// returns at once.
std::optional<std::string> RunUntilLine(Simulator& sim, const std::string& line) {
  std::istringstream words(line);
  std::string verb, event, extra;
  words >> verb >> event;
  if (verb != "until") return std::nullopt;
  std::int64_t ms = kLongestUntilMs;
  if (std::string msText; words >> msText) {
    const auto [end, error] = std::from_chars(msText.data(), msText.data() + msText.size(), ms);
    if (error != std::errc() || end != msText.data() + msText.size() || ms < 0) return Refused("unreadable");
  }
  if ((words >> extra) || (event != "over" && event != "order" && event != "removed")) return Refused("unreadable");
  const TForm1& game = sim.Game();
  const auto ordersBefore = OrdersOf(game);
  const auto signsBefore = SignIdsOf(game);
  const auto happened = [&] {
    // Also true as soon as the mode is not ModePlaying, so in the tutorial or on the splash it
    // holds at once.
    if (event == "over") return game.GameOver || game.GameMode != ModePlaying;
    if (event == "order") return SomethingWent(ordersBefore, OrdersOf(game));
    return SomethingWent(signsBefore, SignIdsOf(game));
  };
  const std::int64_t deadline = sim.Time().NowMs() + std::min(ms, kLongestUntilMs);
  bool seen = happened();
  while (!seen && sim.Time().NowMs() < deadline) {
    const std::optional<std::int64_t> next = sim.Driver().NextDue();
    // Runs to the next due time or the deadline, whichever is sooner, and retests after each step.
    // When nothing is due it jumps straight to the deadline; for example, "until order 500" at
    // t=1000 stops by 1500.
    sim.Driver().RunUntil(next ? std::min(*next, deadline) : deadline);
    seen = happened();
  }
  return Json{{"until", event}, {"happened", seen}, {"t", sim.Time().NowMs()}}.dump();
}

// Tries observe, then the hand's commands, then until, returning nullopt when none of them
// recognises the line.
std::optional<std::string> RunPlayerLine(Simulator& sim, const std::string& line) {
  if (line == "observe") return ObserveGame(sim.Game(), sim.Time().NowMs());
  if (std::optional<std::string> answer = sim.Hand().Run(line)) return answer;
  return RunUntilLine(sim, line);
}
