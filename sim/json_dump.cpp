// The game state as JSON, named as the game names its fields.
#include <nlohmann/json.hpp>

#include "rules/creatures/kinds.h"
#include "sim/simulator.h"

using Json = nlohmann::ordered_json;

namespace {

// Keys follow the order's own field names, and because Json is ordered_json they come out in the
// order written here. The same record serves both the Orders list and the order a sprite holds
// (see the "Order" key in SpriteJson).
Json OrderJson(const TOrder& o) {
  return Json{{"CellX", o.CellX},       {"CellY", o.CellY},           {"Action", o.Action},
              {"TargetId", o.TargetId}, {"DwellTicks", o.DwellTicks}, {"BuilderIndex", o.BuilderIndex},
              {"Kind", o.Kind},         {"Taken", o.Taken},           {"AdvancesTutorial", o.AdvancesTutorial}};
}

// Builds the record shared by every sprite list: MibbetJson and SignJson start from it and append
// their own keys. A key added here therefore appears in Builders, Resources, Effects, Signs,
// Turrets, Mibbets and the Orb alike.
Json SpriteJson(const TForm1& game, const TSprite& s) {
  // The sprite may have no layer on the playfield; LayerAlpha then falls back to the alpha the
  // sprite last drew with.
  const BitmapLayer* layer = game.LayerOf(s);
  Json j{{"Id", s.Id},
         {"CellX", s.CellX},
         {"CellY", s.CellY},
         {"DestX", s.DestX},
         {"DestY", s.DestY},
         {"Left", s.Location.Left},
         {"Top", s.Location.Top},
         {"Variant", s.Variant},
         {"Health", s.Health},
         {"Alpha", s.Alpha},
         {"LayerAlpha", layer ? layer->MasterAlpha : s.DrawnAlpha},
         {"Visible", s.Visible},
         {"Picture", game.Sprites.NameAt(game.PictureOf(s))},
         {"Glide", s.Glide},
         {"Gatherable", s.Gatherable},
         {"BaseTurret", s.BaseTurret},
         {"HitThisTick", s.HitThisTick},
         {"Engaged", s.Engaged},
         {"EngagePause", s.EngagePause},
         {"Frame", s.Frame},
         {"FrameCount", s.FrameCount},
         {"Life", s.Life},
         {"EndsGame", s.EndsGame},
         {"NoBuildMark", s.NoBuildMark},
         {"MovesTunnel", s.MovesTunnel},
         {"TunnelKind", s.TunnelKind},
         {"OpensHole", s.OpensHole},
         {"HoleKind", s.HoleKind},
         {"LeavesHoleMark", s.LeavesHoleMark},
         {"ExplodeSound", s.ExplodeSound},
         // Its place in the stack of its image: later layers are drawn over earlier ones.
         {"LayerIndex", game.Playfield.Image.IndexOf(layer)}};
  // A sprite without an order still gets the key, set to null, so every sprite record has the same
  // keys.
  j["Order"] = s.Order ? OrderJson(*s.Order) : Json(nullptr);
  return j;
}

// Appends the creature's own fields after all the sprite keys, "Order" included. KindBitmap is a
// picture index taken from the kind's traits, while the sprite part's Picture is a name.
Json MibbetJson(const TForm1& game, const TMibbet& m) {
  Json j = SpriteJson(game, m);
  // Each value must become an int without narrowing, which is why the enums Kind and TargetType
  // are cast. The flags are written separately below so they come out as JSON true and false
  // rather than 0 and 1.
  for (const auto& [key, value] : std::initializer_list<std::pair<const char*, int>>{{"Kind", int(m.Kind)},
                                                                                     {"KindBitmap", game.FirstPictureOf(TraitsOfKind(game, m.Kind).Pictures)},
                                                                                     {"ForceX", m.ForceX},
                                                                                     {"ForceY", m.ForceY},
                                                                                     {"HomeX", m.HomeX},
                                                                                     {"HomeY", m.HomeY},
                                                                                     {"LookPhase", m.LookPhase},
                                                                                     {"LookTimer", m.LookTimer},
                                                                                     {"TargetIndex", m.TargetIndex},
                                                                                     {"TargetType", int(m.TargetType)},
                                                                                     {"StepInterval", m.StepInterval},
                                                                                     {"StepCounter", m.StepCounter}})
    j[key] = value;
  // As seen on screen: red, green, blue.
  j["BeamColour"] = {PixelRed(m.BeamColour), PixelGreen(m.BeamColour), PixelBlue(m.BeamColour)};
  j["LooksAround"] = m.LooksAround;
  j["Active"] = m.Active;
  j["CanAttack"] = m.CanAttack;
  j["Arrived"] = m.Arrived;
  j["TutorialMark"] = m.TutorialMark;
  return j;
}

// Used for the Turrets list as well as for Signs, since turrets are held as signs. SteeredIds is
// written as an array of the ids the sign has steered.
Json SignJson(const TForm1& game, const TSign& s) {
  Json j = SpriteJson(game, s);
  j["SteeredIds"] = s.SteeredIds;
  return j;
}

// Each entry is dereferenced and converted in list order. An empty list still gives [] rather than
// null, because the result starts as an explicit array.
template <class T, class F>
Json ListJson(const OwnedList<T>& list, F&& toJson) {
  Json array = Json::array();
  for (const auto& entry : list) array.push_back(toJson(*entry));
  return array;
}

// The tunnel does not store its picture; the picture is looked up through its kind's traits and
// written by name.
Json TunnelJson(const TForm1& game, const TunnelRec& t) {
  return Json{{"Kind", int(t.Kind)},
              {"X", t.X},
              {"Y", t.Y},
              {"Counter", t.Counter},
              {"Interval", t.Interval},
              {"Picture", game.Sprites.NameAt(game.FirstPictureOf(TraitsOfKind(game, t.Kind).Tunnel))},
              {"Visible", t.Visible}};
}

// A warning frame reports only whether it shows and its tag.
Json WarningFrameJson(const TShape& frame) { return Json{{"Visible", frame.Visible}, {"Tag", frame.Tag}}; }

// Visible as drawn: the sprite's own flag reaches its layer only at the next Place.
Json CursorJson(const PointerSprite& s) {
  return Json{{"CellX", s.CellX}, {"CellY", s.CellY}, {"Visible", s.Layer->Visible}};
}

// A menu's price text is the only bitmap-font text ever drawn on it.
Json MenuJson(const TLayeredImageControl& menu, const PointerSprite* highlight) {
  // Price is the last text drawn on the menu. A menu with no highlight sprite gets a null
  // Highlight.
  return Json{{"Left", menu.Left},      {"Top", menu.Top},
              {"Tag", menu.Tag},        {"Visible", menu.Visible},
              {"Price", menu.LastText}, {"Highlight", highlight ? CursorJson(*highlight) : Json(nullptr)}};
}

// Walks the control tree depth first into one flat object keyed by control name. A later control
// with the same name overwrites an earlier one.
void AddVisibility(Json& visible, const Control& control) {
  visible[control.Name] = control.Visible;
  for (const Control* child : control.Children) AddVisibility(visible, *child);
}

}  // namespace

// The caller supplies the clock reading, and since carries what was gathered since the previous
// dump: sounds, sound requests and debug lines. Returns the whole state as one compact JSON
// string.
std::string DumpGameState(const TForm1& game, std::int64_t timeMs, const SinceLastDump& since) {
  Json j;
  j["time"] = timeMs;
  j["TickCount"] = game.TickCount;
  j["GameMode"] = game.GameMode;
  j["GameOver"] = game.GameOver;
  j["Score"] = game.Score;
  j["Scrap"] = game.Scrap;
  j["Theme"] = game.Theme;
  j["NextId"] = game.NextId;
  j["HatredState"] = game.HatredState;
  j["ShownSignCount"] = game.ShownSignCount;
  j["HeldBuilder"] = game.HeldBuilder;
  j["SpeechToggle"] = game.SpeechToggle;
  j["MusicStage"] = game.MusicStage;
  j["MusicOn"] = game.MusicOn;
  j["SoundOn"] = game.SoundOn;
  j["NameEntryState"] = game.NameEntryState;
  j["SplashClicked"] = game.SplashClicked;
  j["MenuCellX"] = game.MenuCellX;
  j["MenuCellY"] = game.MenuCellY;
  j["MenuImgTag"] = game.MenuImg.Tag;
  j["TunnelMovePending"] = game.TunnelMovePending;
  j["TutorialStage"] = game.TutorialStage;
  // The three tunnels are keyed by their kind letter.
  j["Tunnels"] = Json{{"E", TunnelJson(game, game.ETunnel)},
                      {"S", TunnelJson(game, game.STunnel)},
                      {"F", TunnelJson(game, game.FTunnel)}};
  const auto sprite = [&](const TSprite& s) { return SpriteJson(game, s); };
  const auto sign = [&](const TSign& s) { return SignJson(game, s); };
  j["Builders"] = ListJson(game.Builders, sprite);
  j["Orders"] = ListJson(game.Orders, OrderJson);
  j["Resources"] = ListJson(game.Resources, sprite);
  j["Signs"] = ListJson(game.Signs, sign);
  j["Mibbets"] = ListJson(game.Mibbets, [&](const TMibbet& m) { return MibbetJson(game, m); });
  j["Effects"] = ListJson(game.Effects, sprite);
  j["Turrets"] = ListJson(game.Turrets, sign);
  j["Orb"] = game.Orb() ? SpriteJson(game, *game.Orb()) : Json(nullptr);
  // Without a view, no beams are counted and the value is 0.
  j["KillAnims"] = game.View ? game.View->BeamCount() : 0;
  Json timers = Json::object();
  // Timers are keyed by name, each with its enabled flag and interval.
  for (const auto& t : game.Ports.Timers.Timers())
    timers[t->Name()] = Json{{"Enabled", t->Enabled()}, {"Interval", t->Interval()}};
  j["Timers"] = timers;
  Json visible = Json::object();
  // Visibility starts from the window's children, so the window itself has no entry.
  for (const Control* child : game.Window.Children) AddVisibility(visible, *child);
  j["Visible"] = visible;
  j["Texts"] = Json{{"imScore", game.imScore.LastText},
                    {"imScrapCt", game.imScrapCt.LastText},
                    {"imSignsCt", game.imSignsCt.LastText}};
  j["WarningFrames"] = Json{{"spHatred", WarningFrameJson(game.spHatred)},
                            {"spNoCash", WarningFrameJson(game.spNoCash)},
                            {"spTooManySigns", WarningFrameJson(game.spTooManySigns)}};
  // With no cursor sprite the value is null rather than absent.
  j["Cursor"] = game.Cursor ? CursorJson(*game.Cursor) : Json(nullptr);
  j["Menus"] = Json{{"MenuImg", MenuJson(game.MenuImg, game.MenuHighlight.get())},
                    {"OrbMenuImg", MenuJson(game.OrbMenuImg, game.OrbMenuHighlight.get())}};
  j["Caption"] = game.Caption;
  j["Sounds"] = since.Sounds;
  Json requests = Json::array();
  for (const SoundRequest& r : since.SoundRequests) requests.push_back(Json{{"Name", r.Name}, {"Played", r.Played}});
  j["SoundRequests"] = requests;
  j["DebugLines"] = since.DebugLines;
  j["DebugLinesLost"] = since.DebugLinesLost;
  return j.dump();
}

// A short summary of the outcome. main prints it for rules-only replays, and parses it again to
// add the bot's presses and time.
std::string DumpOutcome(const TForm1& game) {
  return Json{{"Score", game.Score},         {"GameOver", game.GameOver},   {"GameMode", game.GameMode},
              {"TickCount", game.TickCount}, {"EnteredName", game.EnteredName}, {"NameEntryState", game.NameEntryState},
              {"Scrap", game.Scrap},         {"HatredState", game.HatredState}, {"NextId", game.NextId}}
      .dump();
}
