// What keeps the horde unpredictable: tunnel moves, swapped emergence intervals and holes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "tests/test_support.h"

namespace {

// A played game without creatures coming out of the tunnels, so effects can be run alone.
struct QuietPlay : GameFixture {
  // The fixture's settings text goes to GameFixture; play starts at once and the sound requests
  // made while starting are dropped, so each test's sound checks see only what its own steps asked
  // for.
  explicit QuietPlay(const std::string& settings = "") : GameFixture(settings) {
    StartPlaying();
    Sim->Sound().Requested.clear();
  }
  // Bound once at construction to the fixture's game, which every test then reaches through it or
  // through a local alias.
  TForm1& g = Game();
  // World events are applied first, since the sounds a handler asks for reach the list only then;
  // the list is returned by reference so a caller can clear it between steps.
  std::vector<std::string>& Sounds() {
    Sim->Game().ApplyWorldEvents();
    return Sim->Sound().Requested;
  }
  // Each pass is one effect update; the tunnel test counts on a move landing on exactly the 160th
  // pass.
  void RunEffects(int updates) {
    for (int u = 0; u < updates; ++u) g.UpdateEffects();
  }
  // The pointers lead to the game's own sprites, not copies, so a caller sees later changes to
  // them; an empty result means no effect matches.
  std::vector<const TSprite*> EffectsWith(bool (*match)(const TSprite&)) const {
    std::vector<const TSprite*> found;
    for (const auto& e : g.Effects)
      if (match(*e)) found.push_back(e.get());
    return found;
  }
};

// The three predicates pick effects by flag: a tunnel preview, the bump that announces a hole, and
// a hole that is open.
bool IsTunnelPreview(const TSprite& e) { return e.MovesTunnel; }
bool IsBump(const TSprite& e) { return e.OpensHole; }
bool IsOpenHole(const TSprite& e) { return e.LeavesHoleMark; }

// ---- Tunnel moves ----

TEST(Tunnels, AMoveIsAnnouncedOnAFarColumnOfTheBottomRowAndCarriedOut) {
  QuietPlay p;
  TForm1& g = p.g;
  std::set<int> typesSeen;
  // Forty moves are relied on to draw each of the three tunnel types, which the check after the
  // loop demands.
  for (int move = 0; move < 40; ++move) {
    const std::size_t before = g.Effects.size();
    // Each run appends exactly two effects, the exclamation before the preview, so they sit at
    // indices before and before plus one.
    g.RunHandler(&TForm1::tmrTunnelTimer);
    ASSERT_EQ(g.Effects.size(), before + 2) << "an exclamation and a preview";
    const TSprite& exclaim = *g.Effects[before];
    const TSprite& preview = *g.Effects[before + 1];
    ASSERT_TRUE(preview.MovesTunnel);
    typesSeen.insert(preview.TunnelKind);
    // A reference, so the checks after the effect updates see the tunnel's new column.
    const TunnelRec& tunnel = g.TunnelOfKind(KindOfType(preview.TunnelKind));
    EXPECT_EQ(preview.CellY, FieldCells - 1);
    EXPECT_LT(preview.CellX, FieldCells - 1);
    // No tunnel may stand within two columns of the chosen one: with tunnels at columns 3, 9 and
    // 15, column 5 is refused and column 6 is allowed.
    for (const TunnelRec* t : {&g.FTunnel, &g.STunnel, &g.ETunnel}) EXPECT_GT(std::abs(preview.CellX - t->X), 2);
    EXPECT_EQ(std::make_tuple(preview.Alpha, preview.Life, preview.FrameCount, g.PictureOf(preview)),
              std::make_tuple(128, 80, 1, g.View->TunnelPicture(tunnel)));
    // The exclamation stands in the preview's column one row above it, on the second-to-last row.
    EXPECT_EQ(std::make_tuple(exclaim.CellX, exclaim.CellY, exclaim.Life, exclaim.FrameCount),
              std::make_tuple(preview.CellX, FieldCells - 2, 35, 3));
    EXPECT_TRUE(g.TunnelMovePending);
    EXPECT_EQ(p.Sounds(), std::vector<std::string>{"tunnelwarn"});
    // Cleared here so the next pass sees only its own warning.
    p.Sounds().clear();

    // A second move while one is pending is skipped, the timer keeping its pace.
    const int interval = g.tmrTunnel.Interval();
    g.RunHandler(&TForm1::tmrTunnelTimer);
    EXPECT_EQ(g.Effects.size(), before + 2);
    EXPECT_EQ(g.tmrTunnel.Interval(), interval);

    // Read before the updates, because the preview effect is gone once the move is done.
    const int column = preview.CellX;
    // 159 updates and then one more pin the move to the 160th update exactly.
    p.RunEffects(159);
    EXPECT_NE(tunnel.X, column) << "the preview stands 160 updates";
    p.RunEffects(1);
    EXPECT_EQ(std::make_pair(tunnel.X, tunnel.Y), std::make_pair(column, FieldCells - 1));
    // The view's layer shows the new column only after world events are applied.
    g.ApplyWorldEvents();
    const BitmapLayer* shown = g.View->LayerOf(tunnel.Key);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Location.Left, float(CellSize * column)) << "the tunnel jumps, it does not glide";
    EXPECT_TRUE(shown->Visible);
    EXPECT_FALSE(g.TunnelMovePending);
    EXPECT_TRUE(p.EffectsWith(IsTunnelPreview).empty());
  }
  EXPECT_EQ(typesSeen, (std::set<int>{1, 2, 3}));
}

TEST(Tunnels, PeriodsFollowBaseSpreadAndFloorAndNeverFallBelowASecond) {
  struct Case {
    const char* settings;
    int lowestMs, highestMs;
  };
  const Case cases[] = {
      {"", 10000, 29000},
      {"MIBBETTUNNELSWAPRED=0\n", 30000, 30000},
      {"MIBBETTUNNELSWAP=20\nMIBBETTUNNELSWAPRED=10\nMIBBETTUNNELSWAPMIN=15\n", 15000, 19000},
      {"MIBBETTUNNELSWAP=0\nMIBBETTUNNELSWAPRED=0\nMIBBETTUNNELSWAPMIN=0\n", 1000, 1000},
      {"MIBBETTUNNELSWAP=2\nMIBBETTUNNELSWAPRED=-5\nMIBBETTUNNELSWAPMIN=-50\n", 7000, 7000},
  };
  for (const Case& c : cases) {
    // A fresh game for each case, so one case's settings never reach the next.
    QuietPlay p(c.settings);
    std::set<int> periods;
    for (int move = 0; move < 200; ++move) {
      // Clearing the pending flag before each run matters: a run while a move is pending is
      // skipped and keeps the interval, so without it most runs would draw no new period.
      p.g.TunnelMovePending = false;
      p.g.RunHandler(&TForm1::tmrTunnelTimer);
      periods.insert(p.g.tmrTunnel.Interval());
      EXPECT_TRUE(p.g.tmrTunnel.Enabled());
    }
    // Two hundred draws per case are relied on to reach both ends of the range.
    EXPECT_EQ(*periods.begin(), c.lowestMs) << c.settings;
    EXPECT_EQ(*periods.rbegin(), c.highestMs) << c.settings;
  }
}

TEST(Tunnels, TheFirstMoveComesAfterTheBasePeriodAndNeverWithoutIt) {
  for (const char* settings : {"", "MIBBETTUNNELSWAP=0\n"}) {
    // High base emergence settings hold the creatures back, so only the tunnel timer acts in the
    // first 30 seconds.
    GameFixture f(std::string("EMIBBETBASEEMERGE=100000\nSMIBBETBASEEMERGE=100000\nFMIBBETBASEEMERGE=100000\n") +
                  settings);
    f.StartPlaying();
    f.Sim->Wait(29999);
    EXPECT_FALSE(f.Game().TunnelMovePending);
    f.Sim->Wait(1);
    // Only the default settings make a move pending at 30000 ms; with MIBBETTUNNELSWAP set to 0
    // none is pending then.
    EXPECT_EQ(f.Game().TunnelMovePending, std::string(settings).empty()) << settings;
  }
}

TEST(Tunnels, TheWarningIsSilentOnceTheGameIsOverButTheHoleWarningIsNot) {
  QuietPlay p;
  // In game-over mode the tunnel timer asks for no sound, so the list holds the hole warning
  // alone.
  p.g.GameMode = ModeGameOver;
  p.g.RunHandler(&TForm1::tmrTunnelTimer);
  p.g.WarnHole(3, 9, 1);
  EXPECT_EQ(p.Sounds(), std::vector<std::string>{"holewarn"});
}

TEST(Tunnels, ALostGameMovesNoTunnelAndOpensNoHoleAndTheNextGameMovesAgain) {
  QuietPlay p;
  TForm1& g = p.g;
  g.RunHandler(&TForm1::tmrTunnelTimer);
  g.WarnHole(5, 10, 2);
  // Column and type are read while the game still runs, before GameOver stops the move.
  const int column = p.EffectsWith(IsTunnelPreview)[0]->CellX;
  const int type = p.EffectsWith(IsTunnelPreview)[0]->TunnelKind;
  g.GameOver = true;
  // 160 updates is the preview's full time; the tunnel stays where it was and the announced hole
  // never opens.
  p.RunEffects(160);
  EXPECT_NE(g.TunnelOfKind(KindOfType(type)).X, column);
  EXPECT_TRUE(p.EffectsWith(IsOpenHole).empty());
  // NewGame clears the pending move, so the very next timer run announces a move again.
  g.NewGame();
  EXPECT_FALSE(g.TunnelMovePending);
  g.RunHandler(&TForm1::tmrTunnelTimer);
  EXPECT_EQ(p.EffectsWith(IsTunnelPreview).size(), 1u);
}

// ---- Emergence swaps ----

TEST(EmergenceSwap, IntervalsGoRoundTheTunnelsAndCountersStay) {
  QuietPlay p;
  TForm1& g = p.g;
  const std::set<std::vector<int>> rotations = {{80, 100, 50}, {100, 50, 80}, {50, 80, 100}};
  std::set<std::vector<int>> seen;
  // Distinct counters, so any counter carried along with a swapped interval would show at the end.
  g.FTunnel.Counter = 7;
  g.STunnel.Counter = 8;
  g.ETunnel.Counter = 9;
  // Sixty swaps are relied on to reach all three rotations; the expected set holds only cyclic
  // shifts of one order, so swapping just two intervals would fail the check.
  for (int swap = 0; swap < 60; ++swap) {
    g.RunHandler(&TForm1::tmrEmergeSwapTimer);
    seen.insert({g.FTunnel.Interval, g.STunnel.Interval, g.ETunnel.Interval});
    EXPECT_TRUE(g.tmrEmergeSwap.Enabled());
    EXPECT_EQ(g.tmrEmergeSwap.Interval(), 30000);
  }
  EXPECT_EQ(seen, rotations);
  EXPECT_EQ(std::make_tuple(g.FTunnel.Counter, g.STunnel.Counter, g.ETunnel.Counter), std::make_tuple(7, 8, 9));
}

// ---- Holes ----

TEST(Holes, AHoleIsAnnouncedOpensEmitsWithItsKindsTunnelAndCloses) {
  // Only the S tunnel emits, every 101 ticks.
  QuietPlay p("EMIBBETBASEEMERGE=100000\nFMIBBETBASEEMERGE=100000\n");
  TForm1& g = p.g;
  g.Resources.clear();
  g.WarnHole(4, 10, 2);
  EXPECT_EQ(p.Sounds(), std::vector<std::string>{"holewarn"});
  ASSERT_EQ(p.EffectsWith(IsBump).size(), 1u);
  const TSprite& bump = *p.EffectsWith(IsBump)[0];
  // The bump keeps the hole's cell and kind 2, lives 50 updates and shows mibbetbump.
  EXPECT_EQ(std::make_tuple(bump.CellX, bump.CellY, bump.HoleKind, bump.Life, PictureName(g, bump)),
            std::make_tuple(4, 10, 2, 50, std::string("mibbetbump")));
  EXPECT_EQ(g.Playfield.Image.IndexOf(&LayerOf(g, bump)), 0) << "below every sprite";
  // The exclamation is second from the end; its SExclaim family goes with hole kind 2, the kind
  // whose creatures are expected below.
  const TSprite& exclaim = *g.Effects.end()[-2];
  EXPECT_EQ(std::make_tuple(exclaim.Family, exclaim.Life, exclaim.FrameCount),
            std::make_tuple(PictureFamily::SExclaim, 20, 3));

  int openedAt = -1, closedAt = -1, flickerGoneAt = -1, fromHole = 0, fromTunnel = 0;
  for (int tick = 1; tick <= 400; ++tick) {
    const std::size_t before = g.Mibbets.size();
    g.RunHandler(&TForm1::tmrTickTimer);
    // Only creatures added by this tick are counted; those at the hole's cell came out of the
    // hole, the rest from the tunnel.
    for (std::size_t k = before; k < g.Mibbets.size(); ++k) {
      const TMibbet& m = *g.Mibbets[k];
      EXPECT_EQ(m.Kind, KindS);
      if (m.CellX == 4 && m.CellY == 10) ++fromHole;
      else ++fromTunnel;
    }
    const bool open = !p.EffectsWith(IsOpenHole).empty();
    if (open && openedAt < 0) {
      openedAt = tick;
      EXPECT_EQ(g.Playfield.Image.IndexOf(&LayerOf(g, *p.EffectsWith(IsOpenHole)[0])), 0);
      EXPECT_EQ(p.EffectsWith(IsOpenHole)[0]->HoleKind, 2);
    }
    if (!open && openedAt > 0 && closedAt < 0) closedAt = tick;
    // A Hole-family effect without the hole mark is the flicker left after the hole closes.
    const bool flickering = std::any_of(g.Effects.begin(), g.Effects.end(),
                                        [&](const auto& e) { return e->Family == PictureFamily::Hole && !e->LeavesHoleMark; });
    if (closedAt > 0 && !flickering && flickerGoneAt < 0) flickerGoneAt = tick;
  }
  // The hole opens at tick 100, stays open 200 ticks, and its flicker lasts 30 more.
  EXPECT_EQ(openedAt, 100);
  EXPECT_EQ(closedAt - openedAt, 200);
  EXPECT_EQ(flickerGoneAt - closedAt, 30);
  // The S tunnel emits at ticks 101, 202, 303: the first two fall in the hole's open time.
  EXPECT_EQ(fromTunnel, 3);
  EXPECT_EQ(fromHole, 2);
}

TEST(Holes, AppearOnlyOnFreeCellsOfTheMiddleBand) {
  QuietPlay p;
  TForm1& g = p.g;
  g.Resources.clear();
  // Everything in the band but three cells is taken by a rock, a sign, a bump or an open hole.
  const std::set<std::pair<int, int>> free = {{0, 7}, {18, 13}, {9, 10}};
  int n = 0;
  for (int x = 0; x < FieldCells - 1; ++x)
    for (int y = 7; y <= 13; ++y) {
      if (free.count({x, y})) continue;
      // The four kinds of occupant take turns cell by cell, so each of them blocks some cells and
      // none is left out of the check.
      switch (n++ % 4) {
        case 0:
          g.Append(g.Resources, Thing::Resource);
          g.Resources.back()->SetCellX(x);
          g.Resources.back()->SetCellY(y);
          break;
        case 1:
          g.CreateSign(x, y, true, 0);
          break;
        case 2:
          g.AddEffect(x, y, HoleBump, PictureFamily::Bump).HoleKind = 1;
          break;
        default:
          g.AddEffect(x, y, OpenHole, PictureFamily::Hole).LeavesHoleMark = true;
      }
    }
  std::set<std::pair<int, int>> chosen;
  std::set<int> types;
  for (int hole = 0; hole < 30; ++hole) {
    const std::size_t before = g.Effects.size();
    g.RunHandler(&TForm1::tmrEmergeHoleTimer);
    // Each run adds an exclamation and a bump, and the bump is the last effect.
    ASSERT_EQ(g.Effects.size(), before + 2);
    const TSprite& bump = *g.Effects.back();
    chosen.insert({bump.CellX, bump.CellY});
    types.insert(bump.HoleKind);
    g.Effects.pop_back();  // leave the cell free for the next round
    g.Effects.pop_back();
    const int period = g.tmrEmergeHole.Interval();
    EXPECT_TRUE(period >= 70000 && period <= 89000) << period;
  }
  // Thirty draws are relied on to hit each of the three free cells and each hole kind.
  EXPECT_EQ(chosen, free);
  EXPECT_EQ(types, (std::set<int>{1, 2, 3}));
}

TEST(Holes, WithNoFreeCellNoHoleComesAndTheTimerStaysOff) {
  QuietPlay p;
  TForm1& g = p.g;
  for (int x = 0; x < FieldCells - 1; ++x)
    for (int y = 7; y <= 13; ++y) g.CreateSign(x, y, true, 1);
  const std::size_t before = g.Effects.size();
  g.RunHandler(&TForm1::tmrEmergeHoleTimer);
  EXPECT_EQ(g.Effects.size(), before);
  // With nowhere to put a hole, the timer is switched off rather than armed again.
  EXPECT_FALSE(g.tmrEmergeHole.Enabled());
  EXPECT_TRUE(p.Sounds().empty());
}

TEST(Holes, TheFirstHoleComesAfterTheBasePeriod) {
  GameFixture f("EMIBBETBASEEMERGE=100000\nSMIBBETBASEEMERGE=100000\nFMIBBETBASEEMERGE=100000\n");
  f.StartPlaying();
  const auto bumps = [&] {
    const auto& e = f.Game().Effects;
    return std::count_if(e.begin(), e.end(), [](const auto& s) { return s->OpensHole; });
  };
  // The first bump appears at exactly 90000 ms, with creature emergence kept out of the way by the
  // high base settings.
  f.Sim->Wait(89999);
  EXPECT_EQ(bumps(), 0);
  f.Sim->Wait(1);
  EXPECT_EQ(bumps(), 1);
}

}  // namespace
