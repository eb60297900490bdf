// The score server: what its store keeps, how often an address may post, the page's escaping,
// and the whole way from the game's own HTTP client to the public table.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/curl/curl_http_client.h"
#include "scores/rate_limiter.h"
#include "scores/score_page.h"
#include "scores/score_server.h"
#include "scores/sqlite_score_store.h"
#include "tests/score_server_support.h"

namespace {


// The page and the JSON table show this instant as 2026-03-01, and a stored time of 0 shows as
// 1970-01-01.
constexpr std::int64_t kMarchFirst2026 = 1772323200;  // midnight, UTC
// One rate-limiter window: an address's count starts again a whole minute after its first post.
constexpr std::int64_t kMinuteMs = 60000;

// The name goes through PaddedPostName, so a stored name comes back padded with blanks, as "CHEAT"
// does at twelve characters below. Every post without a nonce of its own shares 500000.
ScorePost Post(int score, const std::string& name, char mode = kNormalMode, int nonce = 500000) {
  return {nonce, score, PaddedPostName(name), mode};
}

// A failed query gives an empty optional, which shows here as no scores at all rather than as an
// error.
std::vector<int> BestScores(const ScoreStore& store, char mode, int n) {
  std::vector<int> scores;
  for (const StoredScore& stored : store.Best(mode, n).value_or(std::vector<StoredScore>{}))
    scores.push_back(stored.Score);
  return scores;
}

// Each case keeps the union of the three best per mode and the four latest posts overall. Falling
// 20..1 keeps 20, 19, 18 and 4, 3, 2, 1, which is 7. Rising keeps 4, because the latest four
// include the best three. With debug posts, 10 are kept: three best X, three best E and the latest
// four E, so 96 is forgotten.
TEST(SqliteScoreStore, KeepsTheBestOfEachModeAndTheRecentPostsAndForgetsTheRest) {
  struct Case {
    const char* label;
    std::vector<std::pair<int, char>> posts;
    std::int64_t kept;
    std::vector<int> bestNormal;
  };
  const auto rising = [] {
    std::vector<std::pair<int, char>> posts;
    for (int score = 1; score <= 20; ++score) posts.emplace_back(score, kNormalMode);
    return posts;
  };
  const auto falling = [&] {
    auto posts = rising();
    std::reverse(posts.begin(), posts.end());
    return posts;
  };
  const Case cases[] = {
      {"rising: the best are the recent ones", rising(), 4, {20, 19, 18, 17}},
      {"falling: the best three and the last four", falling(), 7, {20, 19, 18, 4, 3}},
      {"mixed",
       {{5, 'E'}, {50, 'E'}, {7, 'E'}, {40, 'E'}, {9, 'E'}, {30, 'E'}, {1, 'E'}, {2, 'E'}, {3, 'E'}, {4, 'E'}},
       7,
       {50, 40, 30, 4, 3}},
      {"debug posts rank apart and keep their own best three",
       {{99, 'X'},
        {98, 'X'},
        {97, 'X'},
        {96, 'X'},
        {10, 'E'},
        {20, 'E'},
        {30, 'E'},
        {1, 'E'},
        {2, 'E'},
        {3, 'E'},
        {4, 'E'}},
       10,
       {30, 20, 10, 4, 3}},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    // BestKept 3 and RecentKept 4 are small enough that a score of twenty posts shows the pruning.
    const auto store = OpenStore(folder.File("scores.sqlite3"), {.BestKept = 3, .RecentKept = 4});
    // Pre-incremented, so the nonces run from 200001 and no post is a replay of an earlier one.
    int nonce = 200000;
    for (const auto& [score, mode] : c.posts)
      EXPECT_EQ(store->Add(Post(score, "ACE", mode, ++nonce), 0), AddOutcome::Stored);
    EXPECT_EQ(store->CountPosts(), c.kept) << c.label;
    EXPECT_EQ(BestScores(*store, kNormalMode, 5), c.bestNormal) << c.label;
  }
}

// Scores fall, so the single best is the first post, which soon leaves the recent 300: a full
// store holds 301. Pruning waits for a hundredth of 300, that is three posts. So up to two extra
// posts pile up (at most 303), and every third post past 300 brings the count back to 301 exactly.
TEST(SqliteScoreStore, ABigHistoryIsPrunedEveryHundredthOfItsLengthAndNeverOvershootsMore) {
  ScratchFolder folder;
  const auto store = OpenStore(folder.File("scores.sqlite3"), {.BestKept = 1, .RecentKept = 300});
  for (int n = 1; n <= 400; ++n) {
    ASSERT_EQ(store->Add(Post(1000 - n, "ACE", kNormalMode, 600000 + n), 0), AddOutcome::Stored);
    const std::int64_t kept = store->CountPosts().value_or(-1);
    EXPECT_LE(kept, 300 + 1 + 2) << "after post " << n;
    if (n > 300 && n % 3 == 0) {
      EXPECT_EQ(kept, 300 + 1) << "after post " << n;
    }
  }
}

TEST(SqliteScoreStore, DebugPostsKeepTheirOwnTable) {
  ScratchFolder folder;
  const auto store = OpenStore(folder.File("scores.sqlite3"));
  // The two posts get different times so that the debug entry can be checked for its own
  // timestamp.
  store->Add(Post(500, "ACE"), kMarchFirst2026);
  store->Add(Post(900, "CHEAT", kDebugMode), kMarchFirst2026 + 1);
  EXPECT_EQ(BestScores(*store, kNormalMode, 10), std::vector<int>{500});
  ASSERT_EQ(store->Best(kDebugMode, 10).value().size(), 1u);
  // The name comes back padded to twelve characters, and the time is kept as it was given.
  EXPECT_EQ(store->Best(kDebugMode, 10).value()[0], (StoredScore{900, "CHEAT       ", kMarchFirst2026 + 1}));
}

TEST(SqliteScoreStore, AReplayIsStoredOnceAndANewNonceIsANewPost) {
  ScratchFolder folder;
  const auto store = OpenStore(folder.File("scores.sqlite3"));
  EXPECT_EQ(store->Add(Post(700, "ACE", kNormalMode, 123456), 0), AddOutcome::Stored);
  // The same nonce and the same fields count as a replay, even at a later time.
  EXPECT_EQ(store->Add(Post(700, "ACE", kNormalMode, 123456), 5), AddOutcome::Replay);
  EXPECT_EQ(store->Add(Post(700, "ACE", kNormalMode, 123457), 5), AddOutcome::Stored);
  EXPECT_EQ(store->CountPosts(), 2);
}

// With BestKept and RecentKept both 1, the third post pushes the first one out: 5 stays as the
// best and 2 as the latest.
TEST(SqliteScoreStore, AReplayIsRefusedEvenOnceItsPostHasBeenForgotten) {
  ScratchFolder folder;
  const std::string file = folder.File("scores.sqlite3");
  const ScorePost forgotten = Post(1, "ACE", kNormalMode, 400001);
  {
    const auto store = OpenStore(file, {.BestKept = 1, .RecentKept = 1});
    ASSERT_EQ(store->Add(forgotten, 0), AddOutcome::Stored);
    ASSERT_EQ(store->Add(Post(5, "BOB", kNormalMode, 400002), 0), AddOutcome::Stored);
    ASSERT_EQ(store->Add(Post(2, "CID", kNormalMode, 400003), 0), AddOutcome::Stored);
    ASSERT_EQ(BestScores(*store, kNormalMode, 10), (std::vector<int>{5, 2})) << "the first post is gone";
    EXPECT_EQ(store->Add(forgotten, 1), AddOutcome::Replay);
  }
  // A store reopened on the same file still refuses the forgotten post, so its record of replays
  // lives in the file and not only in memory.
  EXPECT_EQ(OpenStore(file, {.BestKept = 1, .RecentKept = 1})->Add(forgotten, 2), AddOutcome::Replay)
      << "and after a restart";
  // Reopening with the default limits brings nothing back, and the refused replays above added
  // nothing.
  EXPECT_EQ(BestScores(*OpenStore(file), kNormalMode, 10), (std::vector<int>{5, 2}));
}

TEST(SqliteScoreStore, PostsOutliveARestartAndSmallerLimitsApplyAtOnce) {
  ScratchFolder folder;
  const std::string file = folder.File("scores.sqlite3");
  {
    const auto store = OpenStore(file);
    // Scores fall from 10 to 1, so the best and the latest are different posts.
    for (int score = 10; score >= 1; --score) store->Add(Post(score, "ACE", kNormalMode, 300000 + score), 0);
  }
  EXPECT_EQ(OpenStore(file)->CountPosts(), 10);
  // Limits are applied at Open. The best 10 and 9 plus the latest 3, 2 and 1 make five.
  const auto smaller = OpenStore(file, {.BestKept = 2, .RecentKept = 3});
  EXPECT_EQ(smaller->CountPosts(), 5);
  EXPECT_EQ(BestScores(*smaller, kNormalMode, 10), (std::vector<int>{10, 9, 3, 2, 1}));
}

TEST(SqliteScoreStore, AFileThatCannotBeOpenedIsRefusedWithTheReason) {
  std::string error;
  EXPECT_EQ(SqliteScoreStore::Open("/nonexistent-folder/scores.sqlite3", {}, error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(RateLimiter, AnAddressMayPostSixTimesInAMinute) {
  std::int64_t now = 1000;
  // The arguments are six posts per window of a minute, at most 100 addresses remembered, and a
  // clock the test moves by hand.
  RateLimiter limiter(6, kMinuteMs, 100, [&] { return now; });
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1")) << i;
  EXPECT_FALSE(limiter.Allow("10.0.0.1"));
  EXPECT_TRUE(limiter.Allow("10.0.0.2")) << "each address has its own count";
  // One millisecond short of a minute since the first post still falls in the same window.
  now += kMinuteMs - 1;
  EXPECT_FALSE(limiter.Allow("10.0.0.1"));
  now += 1;
  EXPECT_TRUE(limiter.Allow("10.0.0.1")) << "a new minute, a new window";
}

TEST(RateLimiter, RemembersABoundedNumberOfAddressesAndZeroLiftsTheLimit) {
  std::int64_t now = 0;
  RateLimiter limiter(6, kMinuteMs, 100, [&] { return now; });
  // These are 10000 different addresses (i / 256 runs up to 39), far more than the 100 remembered.
  for (int i = 0; i < 10000; ++i) limiter.Allow("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
  EXPECT_EQ(limiter.TrackedAddresses(), 100u);
  now += kMinuteMs;
  // Once every window has run out, a single new post lets all the old entries be dropped.
  limiter.Allow("10.9.9.9");
  EXPECT_EQ(limiter.TrackedAddresses(), 1u) << "windows of the last minute are forgotten";

  // A limit of 0 never refuses an address and keeps no record of any.
  RateLimiter unlimited(0, kMinuteMs, 100, [&] { return now; });
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(unlimited.Allow("127.0.0.1"));
  EXPECT_EQ(unlimited.TrackedAddresses(), 0u);
}

TEST(ScorePage, EscapesEveryCharacterThatMeansSomethingInHtml) {
  EXPECT_EQ(HtmlEscape("<script>&\"'"), "&lt;script&gt;&amp;&quot;&#39;");
  // Letters, digits and "_-/" pass through unchanged, since the names use them.
  EXPECT_EQ(HtmlEscape("ACE_-/09"), "ACE_-/09");
}

TEST(ScorePage, ShowsEachStoredNameEscapedInItsCellAndLoadsNothingFromElsewhere) {
  const std::string page =
      ScorePageHtml({.Best = {{{900, "<b>&</b>    ", kMarchFirst2026}}, {{40, "  ACE       ", 0}}}});
  EXPECT_NE(page.find("MIBBETFALL HIGH SCORES"), std::string::npos);
  EXPECT_NE(page.find("<td>&lt;b&gt;&amp;&lt;/b&gt;</td><td>2026-03-01</td>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<b>&"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"number\">2</td><td class=\"number\">40</td><td>ACE</td><td>1970-01-01</td>"),
            std::string::npos);
  // The page must be whole in itself, with no scheme, source attribute, stylesheet link, script or
  // CSS import.
  for (const char* external : {"http", "src=", "<link", "<script", "@import", "url("})
    EXPECT_EQ(page.find(external), std::string::npos) << external;
  EXPECT_NE(ScorePageHtml({}).find("No scores yet"), std::string::npos);
  // A daily entry links to its replay by Id under /play/.
  EXPECT_NE(ScorePageHtml({.Day = "2026-03-01", .Daily = {{.Id = 3, .Score = 70, .Name = "<i>"}}})
                .find("<li>70 &lt;i&gt;<a class=\"verified\" href=\"/play/?replay=3\">watch</a></li>"),
            std::string::npos);
}

// A real server on a free local port over a store of its own, with clocks the test moves.
struct ServerHarness {
  // Members are built in the order they are declared below, not in the order listed here. So the
  // folder exists before the store opens it, and nowMs is set before the server can read it. The
  // Unix clock sits an hour past midnight, so every post is dated 2026-03-01. Binding to port 0
  // takes a free port and returns its number.
  explicit ServerHarness(int postsPerMinute = 6)
      : store(OpenStore(folder.File("scores.sqlite3"))),
        server(*store, {.PostsPerMinute = postsPerMinute,
                        .MonotonicMs = [this] { return nowMs; },
                        .UnixSeconds = [] { return kMarchFirst2026 + 3600; }}),
        port(server.Bind("127.0.0.1", 0)),
        client("127.0.0.1", port) {
    // This is done before the server starts, because the refusal tests close connections while the
    // client is still writing.
    IgnoreBrokenPipes();
    server.Start();
  }

  int Status(const std::string& target) {
    const auto result = client.Get(target);
    // -1 means no response came at all, such as a connection refused or reset.
    return result ? result->status : -1;
  }
  std::string Body(const std::string& target) {
    const auto result = client.Get(target);
    return result ? result->body : "";
  }
  // -1 means the store could not count its posts.
  std::int64_t Kept() const { return store->CountPosts().value_or(-1); }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

  ScratchFolder folder;
  std::unique_ptr<SqliteScoreStore> store;
  std::int64_t nowMs = 0;
  ScoreServer server;
  int port;
  httplib::Client client;
};

std::string PostTarget(const ScorePost& post) { return kPostPath + EncodeScorePost(post); }

TEST(ScoreServer, APostFromTheGamesOwnHttpClientReachesThePublicTable) {
  ServerHarness harness;
  ASSERT_GT(harness.port, 0);
  CurlHttpClient curl;
  // "stored\n" is the body a post accepted by the server sends back, here read through the same
  // client the game uses.
  EXPECT_EQ(curl.Get(harness.BaseUrl() + PostTarget(Post(4321, "ACE"))), "stored\n");
  const auto table = nlohmann::json::parse(harness.Body("/scores.json"));
  EXPECT_EQ(table,
            nlohmann::json::parse(R"({"scores": [{"rank": 1, "score": 4321, "name": "ACE", "date": "2026-03-01"}]})"));
  EXPECT_EQ(harness.Body("/healthz"), "ok, 1 posts kept\n");
}

// A library that cannot be loaded must look to the game like a server it cannot reach: an empty
// reply and nothing stored.
TEST(ScoreServer, AClientWhoseLibraryCannotBeLoadedFailsAsAnUnreachableServerDoes) {
  ServerHarness harness;
  ASSERT_GT(harness.port, 0);
  CurlHttpClient withoutLibrary("libmibbetfall-no-such-curl.so.4");
  testing::internal::CaptureStderr();
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(withoutLibrary.Get(harness.BaseUrl() + PostTarget(Post(4321, "ACE"))), "") << "request " << i;
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(harness.Kept(), 0);
  EXPECT_NE(said.find("libmibbetfall-no-such-curl.so.4"), std::string::npos) << said;
  // Two requests still give only one line on stderr.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "the reason is given once: " << said;
}

TEST(ScoreServer, RefusesAnythingButAWholeNewPostAndStoresNothing) {
  enum class Before { Nothing, TheSamePost, SixOtherPosts };
  const ScorePost good = Post(2600, "ACE", kNormalMode, 424242);
  const std::string whole = EncodeScorePost(good);
  struct Case {
    const char* label;
    Before before;
    std::string target;
    int status;
  };
  const Case cases[] = {
      {"no query", Before::Nothing, "/mibbets/hiscore.php", 400},
      {"two queries", Before::Nothing, PostTarget(good) + "&q=1", 400},
      {"fourteen fields", Before::Nothing, kPostPath + whole.substr(0, whole.rfind('|')), 400},
      {"sixteen fields", Before::Nothing, PostTarget(good) + "|1", 400},
      {"a nonce out of range", Before::Nothing, PostTarget(Post(2600, "ACE", kNormalMode, 999999)), 400},
      {"a score beyond 24 bits", Before::Nothing, PostTarget(Post(kHighestPostedScore + 1, "ACE")), 400},
      {"a character outside the font", Before::Nothing, PostTarget(Post(2600, "ace")), 400},
      {"an unknown mode", Before::Nothing, PostTarget(Post(2600, "ACE", 'Q')), 400},
      {"a replay", Before::TheSamePost, PostTarget(good), 400},
      {"a seventh post in one minute", Before::SixOtherPosts, PostTarget(good), 429},
      {"a query longer than any post", Before::Nothing, PostTarget(good) + std::string(600, '1'), 414},
      {"a target of several kilobytes", Before::Nothing, PostTarget(good) + std::string(9000, '1'), 414},
  };
  for (const Case& c : cases) {
    // Each case has a fresh server, store and rate limiter, so no case's posts count against the
    // next.
    ServerHarness harness;
    if (c.before == Before::TheSamePost) {
      ASSERT_EQ(harness.Status(PostTarget(good)), 200);
    }
    for (int i = 0; c.before == Before::SixOtherPosts && i < 6; ++i) {
      // The six posts differ in score, so each one is accepted with 200 even though they share the
      // default nonce.
      ASSERT_EQ(harness.Status(PostTarget(Post(100 + i, "BOB"))), 200);
    }
    const std::int64_t keptBefore = harness.Kept();
    EXPECT_EQ(harness.Status(c.target), c.status) << c.label;
    // A refused request must leave the number of kept posts unchanged.
    EXPECT_EQ(harness.Kept(), keptBefore) << c.label;
  }
}

// httplib reads no body of a GET at all; a body it does read may not exceed a kilobyte.
TEST(ScoreServer, ARequestBodyBeyondAKilobyteIsRefused) {
  ServerHarness harness;
  httplib::Request request;
  request.method = "POST";
  request.path = PostTarget(Post(2600, "ACE"));
  // 2000 bytes is nearly twice the kilobyte allowed.
  request.body = std::string(2000, 'x');
  request.set_header("Content-Type", "text/plain");
  const auto result = harness.client.send(request);
  ASSERT_TRUE(result);
  // 413 comes back before the body is stored, and nothing is kept.
  EXPECT_EQ(result->status, 413);
  EXPECT_EQ(harness.Kept(), 0);
}

TEST(ScoreServer, DebugPostsAreKeptButNeverShown) {
  ServerHarness harness;
  ASSERT_EQ(harness.Status(PostTarget(Post(100, "ACE"))), 200);
  ASSERT_EQ(harness.Status(PostTarget(Post(99999, "CHEAT", kDebugMode))), 200);
  EXPECT_EQ(harness.Kept(), 2);
  EXPECT_EQ(BestScores(*harness.store, kDebugMode, 10), std::vector<int>{99999});
  // Neither the HTML page nor the JSON table shows the debug post's name or score.
  for (const char* table : {"/", "/scores.json"}) {
    const std::string body = harness.Body(table);
    EXPECT_NE(body.find("ACE"), std::string::npos) << table;
    EXPECT_EQ(body.find("CHEAT"), std::string::npos) << table;
    EXPECT_EQ(body.find("99999"), std::string::npos) << table;
  }
}

TEST(ScoreServer, ThePageRanksTheStoredNames) {
  ServerHarness harness;
  ASSERT_EQ(harness.Status(PostTarget(Post(900, "ACE"))), 200);
  // The higher score is posted second, so the order on the page comes from ranking and not from
  // arrival.
  ASSERT_EQ(harness.Status(PostTarget(Post(1200, "MR_X-9/2"))), 200);
  const auto page = harness.client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  const std::size_t first = page->body.find("<td>MR_X-9/2</td><td>2026-03-01</td>");
  const std::size_t second = page->body.find("<td>ACE</td><td>2026-03-01</td>");
  ASSERT_NE(first, std::string::npos) << page->body;
  ASSERT_NE(second, std::string::npos) << page->body;
  EXPECT_LT(first, second);
}

TEST(ScoreServer, ASecondServerCannotTakeAPortInUse) {
  ServerHarness first;
  ScratchFolder folder;
  const auto store = OpenStore(folder.File("scores.sqlite3"));
  ScoreServer second(*store, {});
  // Bind reports a port already taken with -1, not by throwing.
  EXPECT_EQ(second.Bind("127.0.0.1", first.port), -1);
}

TEST(ScoreServer, ServesTheBrowserGameUnderPlayBesideItsTable) {
  ScratchFolder folder;
  const auto store = OpenStore(folder.File("scores.sqlite3"));
  ScoreServer server(*store, {});
  // A folder that does not exist is refused before anything is served.
  EXPECT_FALSE(server.ServeSite(folder.File("no-such-folder")));
  std::filesystem::create_directory(folder.File("site"));
  std::ofstream(folder.File("site/index.html")) << "<canvas></canvas>";
  std::ofstream(folder.File("site/game.wasm")) << "\0asm";
  ASSERT_TRUE(server.ServeSite(folder.File("site")));
  const int port = server.Bind("127.0.0.1", 0);
  server.Start();
  httplib::Client client("127.0.0.1", port);
  const auto page = client.Get("/play/index.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "<canvas></canvas>");
  const auto module = client.Get("/play/game.wasm");
  ASSERT_TRUE(module);
  EXPECT_EQ(module->get_header_value("Content-Type"), "application/wasm") << "browsers compile only this type";
  // A path that climbs out of the site folder gets 404, even for a file that sits right beside it.
  EXPECT_EQ(client.Get("/play/../scores.sqlite3")->status, 404) << "nothing outside the folder";
  // Serving the site leaves the root as the score table.
  EXPECT_EQ(client.Get("/")->body.find("<canvas>"), std::string::npos) << "the table stays at the root";
}

}  // namespace
