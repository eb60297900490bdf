// The commands programs play by: what observe shows, orders given and refused through a player's
// presses, the waits for what happens, and the reference bot's games replaying as any other.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "bots/bot_player.h"
#include "replay/recording.h"
#include "sim/recording.h"
#include "tests/test_support.h"

namespace {

using Json = nlohmann::json;

// Starts play in its constructor, with INITDELAY=100000 added to the settings. Run sends one
// command line through RunPlayerLine and parses the answer as JSON.
struct CommandGame : GameFixture {
  CommandGame() : GameFixture("INITDELAY=100000\n") { StartPlaying(); }
  Json Run(const std::string& line) {
    const std::optional<std::string> answer = RunPlayerLine(*Sim, line);
    // When RunPlayerLine gives no answer, Run returns a null Json, so comparing it with any
    // expected object fails.
    return answer ? Json::parse(*answer) : Json();
  }
  int OrdersQueued() { return int(Game().Orders.size()); }
};

TEST(PlayerCommands, OrdersAreTakenOrRefusedWithTheGamesOwnReasons) {
  CommandGame g;
  const std::int64_t pressesBefore = g.Sim->Hand().Presses();
  // An accepted sign order reports its own press count, two here, and the hand's counter must
  // agree with it.
  EXPECT_EQ(g.Run("order sign 5 10 down"), (Json{{"ok", true}, {"presses", 2}}));
  EXPECT_EQ(g.Sim->Hand().Presses() - pressesBefore, 2);
  EXPECT_EQ(g.OrdersQueued(), 1);
  const struct {
    const char* Line;
    const char* Reason;
  } refusals[] = {
      {"order sign 5 10 up", "sign there"},     {"order sign 6 11 left", "no-build cell"},
      {"order sign 9 2 down", "no-build cell"}, {"order sign 9 0 down", "the orb"},
      {"order sign 20 3 down", "off the field"}, {"order sign -1 3 down", "off the field"},
      {"order destroy 1 1", "no sign"},         {"order get 12 12", "nothing to get"},
      {"buy builder", "no scrap"},              {"order sign 5 5 sideways", "unreadable"},
      {"order sign 5 5", "unreadable"},         {"order get 5", "unreadable"},
      {"order destroy 5 10 now", "unreadable"}, {"buy builder now", "unreadable"},
  };
  // Each refusal must answer ok false with exactly the listed reason and leave the press counter
  // where it was.
  for (const auto& refusal : refusals) {
    const std::int64_t presses = g.Sim->Hand().Presses();
    EXPECT_EQ(g.Run(refusal.Line), (Json{{"ok", false}, {"reason", refusal.Reason}})) << refusal.Line;
    EXPECT_EQ(g.Sim->Hand().Presses(), presses) << refusal.Line << ": a refusal costs no press";
  }
  // After all the refusals, only the first sign order is still queued.
  EXPECT_EQ(g.OrdersQueued(), 1);
  EXPECT_EQ(g.Run("order destroy 5 10")["ok"], true);
  // A second destroy on the same cell is refused while the first is still queued.
  EXPECT_EQ(g.Run("order destroy 5 10"), (Json{{"ok", false}, {"reason", "already ordered"}}));
}

TEST(PlayerCommands, TheSignLimitAndTheScrapRefuseAsTheMenuWould) {
  CommandGame g;
  // Scrap is set high so the first four signs can only be refused for the limit.
  g.Game().Scrap = 1000;
  for (const int x : {1, 3, 5, 7}) EXPECT_EQ(g.Run("order sign " + std::to_string(x) + " 12 down")["ok"], true);
  // The limit is checked against the counter as last shown, as the menu checks it: a tick later.
  g.Sim->Wait(100);
  // The wait of one tick lets the sign counter show all four signs, so the fifth is refused for
  // the limit.
  EXPECT_EQ(g.Run("order sign 9 12 down")["reason"], "sign limit");
  EXPECT_EQ(g.Run("buy builder")["ok"], true);
  g.Sim->Wait(100);
  // A second builder raises the limit once the counter is refreshed a tick later.
  EXPECT_EQ(g.Run("order sign 9 12 down")["ok"], true);
  g.Game().Scrap = 5;
  // With the limit no longer in the way, five scrap is too little for a sign.
  EXPECT_EQ(g.Run("order sign 11 12 down")["reason"], "no scrap");
}

TEST(PlayerCommands, NothingIsOrderedOutsidePlayOrWithAMenuOpen) {
  GameFixture f("INITDELAY=100000\n");
  // Hand().Run returns the raw answer, so these compare the exact JSON text: key order and spacing
  // count.
  EXPECT_EQ(f.Sim->Hand().Run("order sign 5 10 down"), R"({"ok":false,"reason":"not playing"})");
  f.StartPlaying();
  f.Sim->Press(f.Game().CellCentre(5, 10).X, f.Game().CellCentre(5, 10).Y);
  ASSERT_TRUE(f.Game().MenuImg.Visible);
  EXPECT_EQ(f.Sim->Hand().Run("order sign 3 10 down"), R"({"ok":false,"reason":"menu open"})");
  f.Sim->Key("P");
  // The P key pauses the game, and a paused game refuses even a purchase.
  EXPECT_EQ(f.Sim->Hand().Run("buy builder"), R"({"ok":false,"reason":"paused"})");
}

TEST(PlayerCommands, ObserveShowsTheFieldAndWhichSignsPushedWhom) {
  CommandGame g;
  Json seen = g.Run("observe");
  EXPECT_EQ(seen["mode"], "playing");
  EXPECT_EQ(seen["scrap"], g.Game().Scrap);
  EXPECT_EQ(seen["signLimit"], 4);
  EXPECT_EQ(seen["orb"], (Json{{"x", 9}, {"y", 0}, {"health", 30.0}}));
  // The base's cells and their neighbours, as the red squares would show them.
  EXPECT_EQ(seen["noBuild"].size(), 15u);
  EXPECT_EQ(seen["tunnels"].size(), 3u);
  EXPECT_FALSE(seen["resources"].empty());

  // A creature walks up from its tunnel onto a finished sign and is pushed back down.
  TMibbet& m = g.Game().AddMibbet(KindS, 4, 19, 15);
  g.Run("order sign 4 10 down");
  g.Run("until order");
  ASSERT_EQ(g.Game().Signs.size(), 1u);
  ASSERT_TRUE(g.Game().Signs[0]->Finished);
  // Waits at most 400 × 50 ms = 20 s of game time for the finished sign to record a creature it
  // steered.
  for (int i = 0; i < 400 && g.Game().Signs[0]->SteeredIds.empty(); ++i) g.Sim->Wait(50);
  seen = g.Run("observe");
  ASSERT_EQ(seen["creatures"].size(), 1u);
  const Json& creature = seen["creatures"][0];
  EXPECT_EQ(creature["id"], m.Id);
  EXPECT_EQ(creature["kind"], "S");
  // pushedBy lists the ids of the signs that steered the creature, and the sign's own pushed count
  // matches.
  EXPECT_EQ(creature["pushedBy"], Json::array({g.Game().Signs[0]->Id}));
  EXPECT_EQ(seen["signs"][0]["pushed"], 1);
  EXPECT_EQ(seen["signs"][0]["dir"], "down");
}

TEST(PlayerCommands, UntilRunsTheGameToWhatHappensOrToItsLimit) {
  CommandGame g;
  const std::int64_t start = g.Sim->Time().NowMs();
  Json waited = g.Run("until removed 1000");
  EXPECT_EQ(waited["happened"], false);
  // With nothing removed, the wait runs out at exactly its limit, start + 1000 ms, and reports
  // that nothing happened.
  EXPECT_EQ(waited["t"], start + 1000);
  g.Run("order sign 5 10 down");
  waited = g.Run("until order");
  EXPECT_EQ(waited["happened"], true);
  EXPECT_TRUE(g.Game().Signs[0]->Finished);
  g.Run("order destroy 5 10");
  EXPECT_EQ(g.Run("until removed")["happened"], true);
  EXPECT_TRUE(g.Game().Signs.empty());
  // A word that is not an event, a negative limit, two limits and a non-integer limit are all
  // refused as unreadable.
  for (const char* bad : {"until soon", "until over -5", "until over 10 20", "until over 1e3"})
    EXPECT_EQ(g.Run(bad), (Json{{"ok", false}, {"reason", "unreadable"}})) << bad;
  g.Sim->Key("Q");  // no debug keys here: the horde has to take the orb
  waited = g.Run("until over");
  // Whether the horde took the orb within the wait or not, happened must match GameOver.
  EXPECT_EQ(waited["happened"], g.Game().GameOver);
}

// The bot's game is recorded from its presses alone, and its recording ends where the game did.
TEST(ReferenceBot, PlaysAtAPlayersPaceAndItsGameReplaysToTheSameEnd) {
  GameFixture f;
  BotPlayer bot(f.Game(), [&f](const InputEvent& input) { f.Sim->Apply(input); });
  // Gives the bot at most 360 turns of kTurnMs each, and stops early if the game ends.
  for (int turn = 0; turn < 4 * 90 && !f.Game().GameOver; ++turn) {
    f.Sim->Wait(BotPlayer::kTurnMs);
    bot.Act(f.Sim->Time().NowMs());
  }
  ASSERT_EQ(f.Game().GameMode, ModePlaying);
  EXPECT_GT(f.Game().Signs.size(), 0u);
  // The bot's presses stay within a burst allowance plus a steady rate over the elapsed seconds.
  EXPECT_LE(double(bot.Presses()), BotPlayer::kPressBurst + BotPlayer::kPressesPerSecond * f.Sim->Time().NowMs() / 1000);
  const std::string recording = f.Sim->Recording().Text(f.Sim->Time().NowMs());
  std::string why;
  std::optional<OpenedRecording> opened = ReadRecording(recording, "the bot's game", why);
  ASSERT_TRUE(opened) << why;
  SimulatorOptions options;
  // A path under /dev/null cannot hold files, so this replay runs with RulesOnly and reads no
  // assets.
  options.AssetDir = "/dev/null/";
  options.RulesOnly = true;
  Simulator replay(ReplayOptionsOf(*opened, options));
  // The recording must play through to its end (PlayEnd::Whole) and reach the same outcome as the
  // game that made it.
  ASSERT_EQ(PlayRecording(replay, *opened, why), PlayEnd::Whole) << why;
  EXPECT_EQ(DumpOutcome(replay.Game()), DumpOutcome(f.Game()));
}

}  // namespace
