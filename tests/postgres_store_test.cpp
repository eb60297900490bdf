// The PostgreSQL score store against a real, throw-away database: ctest's postgres_store starts
// one with pg_virtualenv and names it in MIBBETFALL_TEST_POSTGRES; without it these are skipped.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "scores/postgres_jobs.h"
#include "scores/postgres_score_store.h"

namespace {

// Builds a post with PaddedPostName, so a name read back comes padded with trailing spaces to
// twelve characters, as the Best check further down expects "BOB         ". The fields are filled
// in the order nonce, score, name, mode.
ScorePost Post(int score, const std::string& name, int nonce, char mode = kNormalMode) {
  return {nonce, score, PaddedPostName(name), mode};
}

class PostgresStore : public testing::Test {
 protected:
  // Dropping the public schema with CASCADE removes schema_version and every table a previous test
  // made, so each test sees the schema created afresh and counts starting from nothing.
  void SetUp() override {
    const char* uri = std::getenv("MIBBETFALL_TEST_POSTGRES");
    if (!uri) GTEST_SKIP() << "no throw-away PostgreSQL (ctest -R postgres starts one)";
    uri_ = uri;
    ASSERT_TRUE(Run("DROP SCHEMA public CASCADE; CREATE SCHEMA public"));
  }

  // A failed Open records only a non-fatal expectation with its error text and returns null, so
  // callers still ASSERT_TRUE before dereferencing the store.
  std::unique_ptr<PostgresScoreStore> Open(StoreLimits limits = {}) {
    std::string error;
    auto store = PostgresScoreStore::Open(uri_, limits, 2, error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }
  // Runs the statement on a one-connection pool of its own, apart from any store's connections;
  // the pool is gone on return, and callers treat an empty result as the statement failing.
  std::optional<PgResult> Run(const char* sql) {
    PgPool pool(uri_, 1);
    return PgRun(pool.Take().get(), sql);
  }
  // A failed Best gives an empty vector here, so the comparison fails rather than the test
  // crashing.
  std::vector<int> BestScores(const ScoreStore& store, char mode = kNormalMode) {
    std::vector<int> scores;
    for (const StoredScore& stored : store.Best(mode, 10).value_or(std::vector<StoredScore>{}))
      scores.push_back(stored.Score);
    return scores;
  }

  std::string uri_;
};

// Opening twice must find the schema already made and leave its version at 2; once the recorded
// version is raised above what the code knows, Open refuses with an error mentioning "newer".
TEST_F(PostgresStore, MakesItsSchemaOnceByVersionAndRefusesANewerOne) {
  { ASSERT_TRUE(Open()); }
  { ASSERT_TRUE(Open()) << "a second server finds the schema made"; }
  const auto version = Run("SELECT version FROM schema_version");
  ASSERT_TRUE(version);
  EXPECT_EQ(PgText(*version, 0, 0), "2");
  ASSERT_TRUE(Run("UPDATE schema_version SET version = 99"));
  std::string error;
  EXPECT_EQ(PostgresScoreStore::Open(uri_, {}, 1, error), nullptr);
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// With two best and two recent kept, the normal posts 1, 9, 8, 2, 3 are followed by the debug 99,
// so the two most recent posts are the 3 and the 99; keeping 9 and 8 as best leaves four posts,
// while the 1 and the 2 are pruned. The second argument of Add comes back as the stored entry's
// third field, 12 for the BOB post.
TEST_F(PostgresStore, KeepsTheBestAndTheRecentPostsAndRefusesEveryReplay) {
  const auto store = Open({.BestKept = 2, .RecentKept = 2});
  const ScorePost first = Post(1, "ACE", 500001);
  EXPECT_EQ(store->Add(first, 10), AddOutcome::Stored);
  EXPECT_EQ(store->Add(first, 11), AddOutcome::Replay);
  for (int score : {9, 8, 2, 3}) EXPECT_EQ(store->Add(Post(score, "BOB", 500100 + score), 12), AddOutcome::Stored);
  EXPECT_EQ(store->Add(Post(99, "DBG", 500200, kDebugMode), 13), AddOutcome::Stored);
  EXPECT_EQ(BestScores(*store), (std::vector<int>{9, 8, 3})) << "the best two and the last two";
  EXPECT_EQ(BestScores(*store, kDebugMode), std::vector<int>{99});
  EXPECT_EQ(store->Add(first, 14), AddOutcome::Replay) << "a pruned post's key is kept";
  EXPECT_EQ(store->CountPosts(), 4);
  EXPECT_EQ(store->Best(kNormalMode, 1).value(), (std::vector<StoredScore>{{9, "BOB         ", 12}}));
}

TEST_F(PostgresStore, KeepsEveryByteOfARecordingOnceAndRanksItsTables) {
  const auto store = Open();
  // Seventeen bytes, including a NUL and 0xff, so a store that stopped at the NUL or re-encoded
  // the text would fail the exact comparisons below.
  const std::string binary("line\0with a nul\xff\n", 17);
  const RecordingFacts ace{RecordingVerdict::Verified, 700, "ACE", kNormalMode, "1.8.0.0", "2026-03-01", 5};
  const RecordingFacts bob{RecordingVerdict::Verified, 900, "BOB", kNormalMode, "1.8.0.0", "2026-03-01", 6};
  const RecordingFacts old{RecordingVerdict::OtherVersion, 0, "", kNormalMode, "1.7.0.0", "", 7};
  EXPECT_EQ(store->AddRecording(binary, ace), (KeptRecording{1, ace}));
  EXPECT_EQ(store->AddRecording(binary, bob), (KeptRecording{1, ace})) << "the first one kept stands";
  const auto second = store->AddRecording("bob's game", bob);
  const auto third = store->AddRecording("an old game", old);
  ASSERT_TRUE(second && third);
  EXPECT_EQ(store->RecordingText(1), binary);
  EXPECT_EQ(store->FindRecording(binary), (KeptRecording{1, ace}));
  // A lookup is by the whole text: the same bytes less the last one are not found.
  EXPECT_EQ(store->FindRecording(binary.substr(0, 16)), std::nullopt);
  EXPECT_EQ(store->RecordingText(999), std::nullopt);
  // The three distinct texts are 17, 10 ("bob's game") and 11 ("an old game") bytes; the repeated
  // binary is counted once.
  EXPECT_EQ(store->RecordingBytes(), 17 + 10 + 11);
  EXPECT_EQ(store->VerifiedRecordingOf(kNormalMode, 700, "ACE"), 1);
  EXPECT_EQ(store->VerifiedRecordingOf(kDebugMode, 700, "ACE"), 0);
  const std::vector<ListedRecording> ranked = {{second->Id, 900, "BOB", "1.8.0.0", 6}, {1, 700, "ACE", "1.8.0.0", 5}};
  EXPECT_EQ(store->BestVerified(kNormalMode, 10), ranked);
  EXPECT_EQ(store->DailyBest("2026-03-01", 10), ranked);
  EXPECT_EQ(store->DailyBest("2026-03-02", 10), std::vector<ListedRecording>{});
  EXPECT_EQ(store->OtherVersions(10), (std::vector<ListedRecording>{{third->Id, 0, "", "1.7.0.0", 7}}));
}

// Two PostLimit objects on one database allow six calls for a key between them, alternating, then
// both refuse; a different key starts its own count.
TEST_F(PostgresStore, TheServersThatShareADatabaseShareEachAddresssCount) {
  const auto store = Open();
  PostgresScoreStore::PostLimit first(uri_, 6, 1);
  PostgresScoreStore::PostLimit second(uri_, 6, 1);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE((i % 2 ? first : second).Allow("198.51.100.7")) << i;
  EXPECT_FALSE(first.Allow("198.51.100.7"));
  EXPECT_FALSE(second.Allow("198.51.100.7"));
  EXPECT_TRUE(second.Allow("198.51.100.8")) << "each address has its own count";
  // Moving window_start back by 60000 ages the stored window by the amount the code treats as a
  // minute, so the next call opens a new one.
  ASSERT_TRUE(Run("UPDATE post_counts SET window_start = window_start - 60000"));
  EXPECT_TRUE(first.Allow("198.51.100.7")) << "a minute later, a new window";
}

// Both job runners submit the same text, and only one verifier call may run, counted atomically;
// the main thread waits on the condition variable until both callbacks have answered. The verifier
// echoes the text as the name, which gives "the game 700 the game".
TEST_F(PostgresStore, ARecordingQueuedOnTwoServersIsReRunOnceAndAnsweredOnBoth) {
  const auto store = Open();
  std::atomic<int> reruns = 0;
  const Verifier verifier = [&](const std::string& text) {
    ++reruns;
    Verification verification;
    verification.Result = VerifyResult::Verified;
    verification.Name = text;
    verification.Score = 700;
    return verification;
  };
  std::mutex mutex;
  std::condition_variable answered;
  std::vector<std::string> answers;
  const auto record = [&](const std::string& text, const Verification& verification) {
    std::lock_guard lock(mutex);
    answers.push_back(text + " " + std::to_string(verification.Score) + " " + verification.Name);
    answered.notify_all();
  };
  PostgresVerificationJobs first(uri_, verifier, 2, 16);
  PostgresVerificationJobs second(uri_, verifier, 2, 16);
  ASSERT_TRUE(first.Submit("the game", record));
  ASSERT_TRUE(second.Submit("the game", record));
  std::unique_lock lock(mutex);
  answered.wait(lock, [&] { return answers.size() == 2; });
  EXPECT_EQ(answers, (std::vector<std::string>{"the game 700 the game", "the game 700 the game"}));
  EXPECT_EQ(reruns, 1);
}

}  // namespace
