// Each game of a run is recorded on its own, and its recording replays alone to the end the
// game had in the run: the score server re-runs what a player uploads, and the browser plays it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "replay/daily.h"
#include "scores/score_server.h"
#include "sim/recording.h"
#include "sim/verification.h"
#include "tests/score_server_support.h"
#include "tests/test_support.h"

namespace {

// The end of a game, without the ids (a game recorded alone numbers its things from the start),
// with where every creature stands and the next numbers of the random source: a replay that drew
// once more or less than the run, or walked a creature elsewhere, does not end the same.
std::string OutcomeOf(const TForm1& game) {
  nlohmann::json outcome = nlohmann::json::parse(DumpOutcome(game));
  outcome.erase("NextId");
  for (const auto& creature : game.Mibbets) outcome["Creatures"].push_back({creature->CellX, creature->CellY, int(creature->Kind), creature->Health});
  GameRandom random = game.Rng;
  for (int i = 0; i < 4; ++i) outcome["Random"].push_back(random.Random(1 << 30));
  return outcome.dump();
}

// What the run's game had when its recording was uploaded.
struct PlayedGame {
  std::string Recording;
  std::string Outcome;
  int Score = 0;
};

// Plays in debug mode, where keys add score and end the game: most of a minute of battle for the
// creatures to score on their own, the score raised by steps past the table's sixth line, the
// game lost, the name typed and the post answered Y. The game's upload is the last post.
PlayedGame PlayToUpload(GameFixture& f, const std::string& name) {
  // The orb stands until Q: the game ends when the test says.
  if (!f.Game().DbgInvincible) f.Sim->Key("A");
  for (int i = 0; i < 60; ++i) f.Sim->Key("W");
  // Creatures placed near the base: the turrets score on them by the rules.
  for (int column = 0; column < 6; ++column) {
    f.Sim->Move(201 + 35 * column, 376);
    f.Sim->Key(std::to_string(1 + column % 3));
  }
  f.Sim->Wait(45000);
  f.Sim->Key("Q");
  for (int i = 0; i < 400 && f.Game().GameMode != ModeGameOver; ++i) f.Sim->Wait(50);
  EXPECT_EQ(f.Game().GameMode, ModeGameOver);
  f.Sim->Press(358, 358);
  Type(f, name + "\ry");
  EXPECT_FALSE(f.Sim->Http().Posts.empty());
  if (f.Sim->Http().Posts.empty()) return {};
  return {f.Sim->Http().Posts.back().Body, OutcomeOf(f.Game()), f.Game().Score};
}

// A recording replayed on a simulator of its own, on the rules alone or with every picture.
struct Replayed {
  Replayed(const std::string& text, const std::string& assetDir, bool rulesOnly = false) {
    std::optional<OpenedRecording> recording = ReadRecording(text, "the upload", Why);
    EXPECT_TRUE(recording) << Why;
    if (!recording) return;
    SimulatorOptions options;
    options.AssetDir = assetDir;
    options.SystemFonts = false;
    options.RulesOnly = rulesOnly;
    Sim = std::make_unique<Simulator>(ReplayOptionsOf(*recording, options));
    End = PlayRecording(*Sim, *recording, Why);
  }
  std::unique_ptr<Simulator> Sim;
  PlayEnd End = PlayEnd::Damaged;
  std::string Why;
};

std::string ReplayedOutcome(const std::string& text, const std::string& assetDir, bool rulesOnly) {
  const Replayed replayed(text, assetDir, rulesOnly);
  EXPECT_EQ(replayed.End, PlayEnd::Whole) << replayed.Why;
  return replayed.Sim ? OutcomeOf(replayed.Sim->Game()) : replayed.Why;
}

TEST(GameRecording, EveryGameOfARunReplaysAloneToTheEndItHadInTheRun) {
  GameFixture f("DEBUG=1\n");
  // The first game follows the tutorial, left with Esc; the sound is switched off in it, and a
  // creature is placed, so the second game starts from a run that is not fresh in any way.
  f.Sim->Press(350, 350);
  f.Sim->Key("Y");
  f.Sim->Wait(2500);
  f.Sim->Key("Esc");
  ASSERT_EQ(f.Game().GameMode, ModePlaying);
  f.Sim->Wait(1234);
  f.Sim->Key("S");
  f.Sim->Move(201, 376);
  f.Sim->Key("2");
  const PlayedGame first = PlayToUpload(f, "ace");
  // Back to the splash: a click there starts the second game at once.
  f.Sim->Wait(777);
  f.Sim->Press(358, 358);
  ASSERT_EQ(f.Game().GameMode, ModeSplash);
  f.Sim->Wait(3333);
  f.Sim->Press(350, 350);
  ASSERT_EQ(f.Game().GameMode, ModePlaying);
  const PlayedGame second = PlayToUpload(f, "bob");

  for (const PlayedGame* game : {&first, &second}) {
    SCOPED_TRACE(game->Recording.substr(0, 200));
    EXPECT_EQ(ReplayedOutcome(game->Recording, f.Assets.Path(), false), game->Outcome);
    EXPECT_EQ(ReplayedOutcome(game->Recording, "/dev/null/", true), game->Outcome);
    EXPECT_EQ(game->Recording.find("keydown Y"), std::string::npos) << "the tutorial is the run's first recording";
    EXPECT_GT(game->Score, 3000) << "the turrets scored beside the debug key's steps";
  }
  EXPECT_NE(second.Recording.find("# carry sound=0"), std::string::npos);
  EXPECT_EQ(first.Recording.rfind("# mibbetfall recording", 0), 0u);
}

TEST(GameRecording, AReplayUploadsNothing) {
  GameFixture f("DEBUG=1\n");
  f.StartPlaying();
  const Replayed replayed(PlayToUpload(f, "ace").Recording, f.Assets.Path());
  ASSERT_EQ(replayed.End, PlayEnd::Whole) << replayed.Why;
  EXPECT_TRUE(replayed.Sim->Http().Posts.empty());
  EXPECT_TRUE(replayed.Sim->Http().Urls.empty());
}

// Where every layer of the high-score screen stands, and which it is by its tag.
std::vector<std::tuple<float, float, int>> HighScoreLayers(const TForm1& game) {
  std::vector<std::tuple<float, float, int>> layers;
  const LayeredImage& screen = game.imHiScore.Image;
  for (int i = 0; i < screen.LayerCount(); ++i)
    layers.emplace_back(screen.LayerAt(i).Location.Left, screen.LayerAt(i).Location.Top, screen.LayerAt(i).Tag);
  return layers;
}

// The server's answer comes after the upload, so only the game's own recording holds it; its replay
// shows the table the player saw.
TEST(GameRecording, TheServersAnswerIsRecordedAndReplayed) {
  GameFixture f("DEBUG=1\n");
  f.StartPlaying();
  PlayToUpload(f, "ace");
  f.Sim->Wait(300);
  f.Sim->Apply({.Type = InputEvent::Kind::PostAnswer, .Posted = true});
  f.Sim->Wait(300);
  const Replayed replayed(f.Sim->Recording().Text(f.Sim->Time().NowMs()), f.Assets.Path());
  ASSERT_EQ(replayed.End, PlayEnd::Whole) << replayed.Why;
  EXPECT_FALSE(replayed.Sim->Game().AwaitingPostAnswer);
  EXPECT_EQ(HighScoreLayers(replayed.Sim->Game()), HighScoreLayers(f.Game()));
}

TEST(GameRecording, DamagedCarriedLinesRefuseTheReplayBeforeItStarts) {
  GameFixture f;
  const std::string header = f.Sim->Recording().Text(f.Sim->Time().NowMs());
  for (const std::string line : {"timer=tmrNowhere,50,10", "sound=2", "timer=tmrTick,0,10", "timer=tmrTick,50",
                                  "colour=blue"}) {
    const Replayed replayed(header + "# carry " + line + "\n", f.Assets.Path());
    EXPECT_EQ(replayed.End, PlayEnd::Damaged) << line;
    EXPECT_NE(replayed.Why.find(line), std::string::npos) << replayed.Why;
  }
}

// The text with every occurrence of from replaced by to.
std::string Edited(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(Verification, TheReRunNotTheSenderDecidesTheScoreTheNameAndTheMode) {
  GameFixture f("DEBUG=1\n");
  f.StartPlaying();
  const PlayedGame played = PlayToUpload(f, "ace");
  const std::string& genuine = played.Recording;
  const std::string scoreKey = "keydown W\nkeyup W\n";
  const std::size_t firstScoreKey = genuine.find(scoreKey);
  ASSERT_NE(firstScoreKey, std::string::npos);
  const std::string oneStepLess = genuine.substr(0, firstScoreKey) + genuine.substr(firstScoreKey + scoreKey.size());
  const std::string unfinished = genuine.substr(0, genuine.find("keydown Q"));
  const std::string fiveHours = Edited(genuine, "keydown Q\n", "wait 86400000\nkeydown Q\n");
  struct Case {
    const char* what;
    std::string text;
    VerifyResult result;
    int score;
    std::string name;
  };
  const Case cases[] = {
      {"the genuine recording", genuine, VerifyResult::Verified, played.Score, "ACE"},
      {"another name typed", Edited(genuine, "keydown a", "keydown z"), VerifyResult::Verified, played.Score, "ZCE"},
      {"a score step taken out", oneStepLess, VerifyResult::Verified, played.Score - 50, "ACE"},
      {"another build's", Edited(genuine, "version=" + GameFileVersion(), "version=0.1"), VerifyResult::OtherVersion, 0,
       ""},
      {"stopped before its end", unfinished, VerifyResult::Unfinished, 0, ""},
      {"longer than any sitting", fiveHours, VerifyResult::Limit, 0, ""},
      {"other rules", Edited(genuine, "# setting MIBBETKILL=50", "# setting MIBBETKILL=5000"),
       VerifyResult::OtherSettings, 0, ""},
      {"quieter music and no pause at the back",
       Edited(Edited(genuine, "# setting MUSICVOLUME=100", "# setting MUSICVOLUME=20"), "# setting PAUSEONFOCUSLOSS=1",
              "# setting PAUSEONFOCUSLOSS=0"),
       VerifyResult::Verified, played.Score, "ACE"},
      {"a line of noise", Edited(genuine, "keydown Q", "rm -rf /"), VerifyResult::Damaged, 0, ""},
      {"no recording at all", "GET / HTTP/1.1\r\n", VerifyResult::Damaged, 0, ""},
      {"empty", "", VerifyResult::Damaged, 0, ""},
  };
  for (const Case& c : cases) {
    const Verification verification = VerifyRecording(c.text);
    EXPECT_EQ(verification.Result, c.result) << c.what << ": " << verification.Why;
    if (c.result != VerifyResult::Verified) continue;
    EXPECT_EQ(verification.Score, c.score) << c.what;
    EXPECT_EQ(verification.Name, c.name) << c.what;
    EXPECT_EQ(verification.Mode, 'X') << c.what;
  }
  EXPECT_EQ(VerifyRecording(genuine, {.CpuSeconds = 0}).Result, VerifyResult::Limit) << "out of processor time";
}

TEST(Verification, TheScoreServerRanksWhatTheReRunGivesNotWhatTheUploadClaims) {
  GameFixture f("DEBUG=1\n");
  f.StartPlaying();
  const PlayedGame played = PlayToUpload(f, "ace");
  ScratchFolder folder;
  const auto store = OpenStore(folder.File("scores.sqlite3"));
  ScoreServer server(*store, {.PostsPerMinute = 0, .Verify = [](const std::string& text) { return VerifyRecording(text); },
                              .UploadsPerMinute = 0});
  const int port = server.Bind("127.0.0.1", 0);
  server.Start();
  httplib::Client client("127.0.0.1", port);
  const auto upload = [&](const std::string& text) {
    const auto reply = client.Post("/recordings", text, "text/plain");
    return reply ? std::pair{reply->status, nlohmann::json::parse(reply->body, nullptr, false)}
                 : std::pair{-1, nlohmann::json()};
  };
  const std::string renamed = Edited(played.Recording, "keydown a", "keydown z");
  const std::string reseeded = Edited(played.Recording, " seed=", " seed=1");
  const std::pair<int, nlohmann::json> genuine = upload(played.Recording);
  EXPECT_EQ(genuine.first, 201);
  EXPECT_EQ(genuine.second.value("score", -1), played.Score);
  EXPECT_EQ(genuine.second.value("name", ""), "ACE");
  EXPECT_EQ(upload(played.Recording), genuine) << "the same recording is kept once";
  EXPECT_EQ(upload(renamed).second.value("name", ""), "ZCE");
  const Verification rerun = VerifyRecording(reseeded);
  EXPECT_EQ(upload(reseeded).second.value("score", -1), rerun.Score) << "another world: its own score";
  EXPECT_EQ(upload(Edited(played.Recording, "# setting MIBBETKILL=50", "# setting MIBBETKILL=500")).second.value(
                "reason", ""),
            "settings");
  const auto kept = client.Get("/recordings/" + std::to_string(genuine.second.value("id", 0)));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->body, played.Recording);
  server.Stop();
}

TEST(DailyChallenge, TheDaysSeedIsFixedAndEveryWorldOfTheRunIsTheDays) {
  EXPECT_EQ(DailySeed({2026, 12, 11}), 3240173170u);
  EXPECT_NE(DailySeed({2026, 12, 12}), DailySeed({2026, 12, 11}));
  EXPECT_EQ(UtcDay(0), (CalendarDate{1970, 1, 1}));
  EXPECT_EQ(UtcDay(1796947199), (CalendarDate{2026, 12, 10}));
  EXPECT_EQ(DayBefore({2027, 1, 1}), (CalendarDate{2026, 12, 31}));
  for (const char* bad : {"2026-02-30", "2026-13-01", "2026-1-01", "2026-01-01x", "", "yesterday"})
    EXPECT_FALSE(DateFromText(bad)) << bad;
  EXPECT_EQ(DateFromText("2024-02-29"), (CalendarDate{2024, 2, 29}));

  GameFixture f("DEBUG=1\n");
  f.Sim.reset();
  SimulatorOptions options;
  options.AssetDir = f.Assets.Path();
  options.SystemFonts = false;
  options.Today = {2026, 12, 11};
  options.Seed = DailySeed(options.Today);
  options.Daily = options.Today;
  f.Sim = std::make_unique<Simulator>(options);
  f.StartPlaying();
  const PlayedGame first = PlayToUpload(f, "ace");
  EXPECT_NE(first.Recording.find("seed=3240173170 date=2026-12-11 daily=2026-12-11\n"), std::string::npos);
  f.Sim->Press(358, 358);
  EXPECT_EQ(f.Game().WorldSeed, DailySeed(options.Today)) << "a second try plays the same world";
  const Verification verified = VerifyRecording(first.Recording);
  EXPECT_EQ(verified.Result, VerifyResult::Verified);
  EXPECT_EQ(verified.Daily, options.Daily);
}

}  // namespace
