// Recordings uploaded to the score server: what a re-run's verdict answers, what is kept and
// ranked, and that neither a crowd of uploads nor a hostile one stops the server answering.
// The re-run is a fake here that answers by the recording's text, so every verdict is at hand.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "replay/daily.h"
#include "scores/score_server.h"
#include "scores/verification_queue.h"
#include "tests/score_server_support.h"

namespace {

using nlohmann::json;

// Both constants name the same day: one as Unix seconds for the server's clock, the other as a
// calendar date for daily games.
constexpr std::int64_t kMarchFirst2026 = 1772323200;  // midnight, UTC
constexpr CalendarDate kMarchFirst{2026, 3, 1};
// 1 << 20 is 1048576 bytes, the largest upload the size test below accepts.
constexpr std::size_t kMegabyte = 1 << 20;

Verification Verified(int score, const std::string& name, char mode = kNormalMode) {
  Verification verification;
  verification.Result = VerifyResult::Verified;
  verification.Version = "1.8.0.0";
  verification.Score = score;
  verification.Name = name;
  verification.Mode = mode;
  return verification;
}

// A daily game of the given day, played on the world whose seed is given (the day's own by default).
Verification Daily(int score, const std::string& name, CalendarDate day, std::optional<std::uint32_t> seed = {}) {
  // The seed defaults to the day's own DailySeed, so only a caller-given seed can disagree with
  // the day.
  Verification verification = Verified(score, name);
  verification.Daily = day;
  verification.Seed = seed.value_or(DailySeed(day));
  return verification;
}

// Score and name stay at their defaults; only the result, the reason and a version are set.
Verification Outcome(VerifyResult result, const std::string& why = "") {
  Verification verification;
  verification.Result = result;
  verification.Why = why;
  verification.Version = result == VerifyResult::OtherVersion ? "1.7.0.0" : "1.8.0.0";
  return verification;
}

// A server on a free local port whose re-run answers from a table by the recording's text (an
// unknown text is damaged), and which can hold every re-run until the test lets them go.
class UploadServer {
 public:
  // folder_ is declared before store_, so it is constructed before the initializer list uses it.
  // Binding port 0 takes a free port, which is kept for the clients. UnixSeconds reads nowSeconds
  // on every call, so a test can move the server's day, and the monotonic clock is frozen at zero.
  explicit UploadServer(ServerOptions options = {}) : store_(OpenStore(folder_.File("scores.sqlite3"))) {
    IgnoreBrokenPipes();
    options.Verify = [this](const std::string& text) { return Rerun(text); };
    options.UnixSeconds = [this] { return nowSeconds; };
    options.MonotonicMs = [] { return std::int64_t{0}; };
    server_.emplace(*store_, std::move(options));
    port_ = server_->Bind("127.0.0.1", 0);
    server_->Start();
  }
  // Release comes first so that no re-run stays blocked on holding_ while the server is being torn
  // down.
  ~UploadServer() {
    Release();
    server_.reset();
  }

  // Answers are matched by the exact recording text.
  void Answer(const std::string& text, const Verification& verification) {
    std::lock_guard lock(mutex_);
    answers_[text] = verification;
  }
  void Hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    changed_.notify_all();
  }
  // Waits until exactly that many re-runs are blocked inside Rerun, which only stays true while
  // Hold is in force; otherwise running_ can fall again before the wait sees it.
  void AwaitRunning(int reruns) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return running_ == reruns; });
  }
  int Reruns() {
    std::lock_guard lock(mutex_);
    return reruns_;
  }

  httplib::Result Upload(const std::string& text, const char* type = "text/plain; charset=utf-8") const {
    return Client().Post("/recordings", text, type);
  }
  // A content provider without a length makes httplib send a chunked body with no Content-Length.
  httplib::Result Post(httplib::ContentProviderWithoutLength body) const {
    return Client().Post("/recordings", std::move(body), "text/plain");
  }
  httplib::Result Get(const std::string& target) const { return Client().Get(target); }
  // parse with exceptions off gives a discarded value for a body that is not JSON, and a missing
  // reply gives null, so comparisons fail instead of throwing.
  json GetJson(const std::string& target) const {
    const auto result = Get(target);
    return result ? json::parse(result->body, nullptr, false) : json();
  }
  ScoreStore& Store() { return *store_; }

  // One hour past the midnight of kMarchFirst2026; tests add 86400 to date each upload on the
  // following day.
  std::int64_t nowSeconds = kMarchFirst2026 + 3600;

 private:
  httplib::Client Client() const { return httplib::Client("127.0.0.1", port_); }

  // Each call counts as a re-run and stays counted in running_ while it waits for holding_ to
  // clear. The text "throws" raises an exception whatever the table holds; any other unknown text
  // is answered as damaged.
  Verification Rerun(const std::string& text) {
    std::unique_lock lock(mutex_);
    ++reruns_;
    ++running_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !holding_; });
    --running_;
    const auto answer = answers_.find(text);
    if (text == "throws") throw std::runtime_error("no such tick");
    return answer != answers_.end() ? answer->second : Outcome(VerifyResult::Damaged, "not a recording");
  }

  ScratchFolder folder_;
  std::unique_ptr<SqliteScoreStore> store_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Verification> answers_;
  bool holding_ = false;
  int running_ = 0;
  int reruns_ = 0;
  std::optional<ScoreServer> server_;
  int port_ = -1;
};

// -1 for no reply can never equal a real status.
int StatusOf(const httplib::Result& result) { return result ? result->status : -1; }
json JsonOf(const httplib::Result& result) { return result ? json::parse(result->body, nullptr, false) : json(); }

// Only verified, other-build and other-settings verdicts are kept; damaged, unfinished and
// over-limit ones are answered but not stored, so /recordings/1 is then 404.
TEST(RecordingUpload, EachVerdictHasItsAnswerAndOnlyWhatProvesSomethingIsKept) {
  struct Case {
    const char* label;
    Verification verification;
    int status;
    json answer;  // without the id, which a kept recording adds
    bool kept;
  };
  const Case cases[] = {
      {"verified", Verified(4321, "ACE"), 201,
       {{"verified", true}, {"score", 4321}, {"name", "ACE"}, {"mode", "E"}}, true},
      {"verified in debug mode", Verified(99, "", kDebugMode), 201,
       {{"verified", true}, {"score", 99}, {"name", ""}, {"mode", "X"}}, true},
      {"damaged", Outcome(VerifyResult::Damaged, "line 3: no such key"), 400,
       {{"verified", false}, {"reason", "damaged"}, {"why", "line 3: no such key"}}, false},
      {"another build", Outcome(VerifyResult::OtherVersion), 422, {{"verified", false}, {"reason", "version"}}, true},
      {"never ends", Outcome(VerifyResult::Unfinished), 422, {{"verified", false}, {"reason", "unfinished"}}, false},
      {"too long", Outcome(VerifyResult::Limit), 422, {{"verified", false}, {"reason", "limit"}}, false},
      {"other settings", Outcome(VerifyResult::OtherSettings), 422, {{"verified", false}, {"reason", "settings"}},
       true},
  };
  for (const Case& c : cases) {
    // A fresh server for each case means a kept recording always gets id 1.
    UploadServer server;
    const std::string text = std::string("# a game: ") + c.label + "\nwait 40\n";
    server.Answer(text, c.verification);
    const auto reply = server.Upload(text);
    ASSERT_TRUE(reply) << c.label;
    EXPECT_EQ(reply->status, c.status) << c.label;
    EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json") << c.label;
    json expected = c.answer;
    if (c.kept) expected["id"] = 1;
    EXPECT_EQ(json::parse(reply->body), expected) << c.label;
    const auto stored = server.Get("/recordings/1");
    EXPECT_EQ(StatusOf(stored), c.kept ? 200 : 404) << c.label;
    if (c.kept) {
      EXPECT_EQ(stored->body, text) << c.label;
    }
  }
}

// The exception's message ends up in "why", and the upload is answered 400 like any damaged
// recording.
TEST(RecordingUpload, ARerunThatThrowsCountsAsDamaged) {
  UploadServer server;
  const auto reply = server.Upload("throws");
  EXPECT_EQ(StatusOf(reply), 400);
  EXPECT_EQ(JsonOf(reply)["reason"], "damaged");
  EXPECT_NE(JsonOf(reply)["why"].get<std::string>().find("no such tick"), std::string::npos);
  EXPECT_EQ(StatusOf(server.Get("/healthz")), 200) << "the server goes on";
}

// The repeat is found by its text before any re-run, so it gets the first body and the re-run
// count stays 1. The two eight-byte texts add up to 16 bytes.
TEST(RecordingUpload, TheSameRecordingIsKeptOnceAndReRunOnce) {
  UploadServer server;
  server.Answer("game one", Verified(500, "ACE"));
  server.Answer("game two", Verified(500, "ACE"));
  const auto first = server.Upload("game one");
  const auto again = server.Upload("game one");
  ASSERT_TRUE(first && again);
  EXPECT_EQ(again->status, 201);
  EXPECT_EQ(again->body, first->body) << "the same id and the same answer";
  EXPECT_EQ(server.Reruns(), 1);
  EXPECT_EQ(JsonOf(server.Upload("game two"))["id"], 2) << "the same game found in another text is another recording";
  EXPECT_EQ(server.Store().RecordingBytes(), 16);
}

// Exactly a megabyte passes the size and type checks and is re-run, then answered 400 because its
// text is not in the table; one byte more is refused with 413 and never re-run. A charset spelled
// in another case is still plain text.
TEST(RecordingUpload, RefusesWhatIsNotAPlainTextRecordingOfAtMostAMegabyte) {
  struct Case {
    const char* label;
    std::string body;
    const char* type;
    int status;
    bool rerun;
  };
  const Case cases[] = {
      {"exactly a megabyte", std::string(kMegabyte, 'x'), "text/plain", 400, true},
      {"a byte more", std::string(kMegabyte + 1, 'x'), "text/plain", 413, false},
      {"JSON", "{}", "application/json", 415, false},
      {"plain text with its charset", "wait 1\n", "text/plain;charset=UTF-8", 400, true},
  };
  for (const Case& c : cases) {
    UploadServer server;
    EXPECT_EQ(StatusOf(server.Upload(c.body, c.type)), c.status) << c.label;
    EXPECT_EQ(server.Reruns(), c.rerun ? 1 : 0) << c.label;
  }
}

// httplib would read a chunked body to its end whatever its size.
TEST(RecordingUpload, ABodyWithoutItsLengthIsRefusedUnread) {
  UploadServer server;
  const auto chunked = server.Post([](std::size_t, httplib::DataSink& sink) {
    sink.write("wait 40\n", 8);
    sink.done();
    return true;
  });
  // 411 comes before any re-run, so the body is never read.
  EXPECT_EQ(StatusOf(chunked), 411);
  EXPECT_EQ(server.Reruns(), 0);
}

TEST(RecordingUpload, AnAddressMayUploadSixTimesAMinute) {
  UploadServer server;
  // Unknown texts are answered 400 as damaged, but each still uses one of the six uploads; the
  // seventh is refused with 429 and Retry-After 60, and is never re-run.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(StatusOf(server.Upload("game " + std::to_string(i))), 400) << i;
  const auto seventh = server.Upload("game 7");
  EXPECT_EQ(StatusOf(seventh), 429);
  EXPECT_EQ(seventh->get_header_value("Retry-After"), "60");
  EXPECT_EQ(server.Reruns(), 6);
}

TEST(RecordingUpload, AFullQueueTellsTheUploaderWhenToRetry) {
  // One verifier and no waiting slots: the held first re-run occupies the only worker, so the
  // second upload gets 503 at once without being re-run.
  UploadServer server({.Verifiers = 1, .WaitingVerifications = 0});
  server.Answer("first", Verified(100, "ACE"));
  server.Hold();
  std::thread first([&] { EXPECT_EQ(StatusOf(server.Upload("first")), 201); });
  server.AwaitRunning(1);
  const auto second = server.Upload("second");
  EXPECT_EQ(StatusOf(second), 503);
  EXPECT_EQ(second->get_header_value("Retry-After"), "5");
  EXPECT_EQ(JsonOf(second)["error"], "too many recordings waiting, try again shortly");
  server.Release();
  // The uploading thread is joined only after Release, since its re-run blocks until then.
  first.join();
  EXPECT_EQ(server.Reruns(), 1);
}

TEST(RecordingUpload, AFullStoreKeepsWhatItHasAndRefusesMore) {
  // "twelve bytes" is 12 bytes and is kept while the store holds nothing, but after it the store
  // holds more than 10, so "another game" is refused before its re-run; the repeated upload is
  // answered from what was kept.
  UploadServer server({.MostRecordingBytes = 10});
  server.Answer("twelve bytes", Verified(100, "ACE"));
  server.Answer("another game", Verified(200, "BOB"));
  EXPECT_EQ(StatusOf(server.Upload("twelve bytes")), 201) << "ten bytes or fewer held: room for one more";
  const auto refused = server.Upload("another game");
  EXPECT_EQ(StatusOf(refused), 503);
  EXPECT_FALSE(refused->get_header_value("Retry-After").empty());
  EXPECT_EQ(StatusOf(server.Upload("twelve bytes")), 201) << "a kept recording still answers";
  EXPECT_EQ(server.Reruns(), 1);
}

TEST(RecordingUpload, OnlyTheIdOfAKeptRecordingIsFound) {
  UploadServer server;
  server.Answer("kept", Verified(100, "ACE"));
  ASSERT_EQ(StatusOf(server.Upload("kept")), 201);
  const auto kept = server.Get("/recordings/1");
  ASSERT_EQ(StatusOf(kept), 200);
  EXPECT_EQ(kept->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  // Zero, negative, path-like, suffixed and empty ids all give 404, as do a 20-digit number, which
  // no 64-bit integer holds, and an 18-digit one that fits but was never kept.
  for (const char* target : {"/recordings/0", "/recordings/2", "/recordings/-1", "/recordings/../x",
                             "/recordings/%2e%2e/scores.sqlite3", "/recordings/1x", "/recordings/",
                             "/recordings/99999999999999999999", "/recordings/999999999999999999"})
    EXPECT_EQ(StatusOf(server.Get(target)), 404) << target;
}

TEST(RecordingUpload, TheVerifiedTableRanksEachModeBestFirstAndEarlierAmongEquals) {
  // UploadsPerMinute 0 lets all seven uploads through, and each is dated one day after the one
  // before it, so ids run 1 to 7.
  UploadServer server({.UploadsPerMinute = 0});
  const std::pair<const char*, Verification> uploads[] = {
      {"a", Verified(300, "AAA")}, {"b", Verified(500, "BBB")},          {"c", Verified(300, "CCC")},
      {"d", Verified(900, "DBG", kDebugMode)}, {"e", Outcome(VerifyResult::OtherSettings)},
      {"f", Outcome(VerifyResult::OtherVersion)}, {"g", Outcome(VerifyResult::OtherVersion)},
  };
  for (const auto& [text, verification] : uploads) {
    server.Answer(text, verification);
    server.Upload(text);
    server.nowSeconds += 86400;
  }
  const json verified = server.GetJson("/verified.json");
  // 500 ranks first; the two 300s keep upload order, id 1 before id 3. Debug mode has its own "X"
  // list, and the other-settings recording, id 5, appears in neither table.
  EXPECT_EQ(verified, json::parse(R"({"E": [{"id": 2, "score": 500, "name": "BBB", "date": "2026-03-02"},
                                           {"id": 1, "score": 300, "name": "AAA", "date": "2026-03-01"},
                                           {"id": 3, "score": 300, "name": "CCC", "date": "2026-03-03"}],
                                     "X": [{"id": 4, "score": 900, "name": "DBG", "date": "2026-03-04"}]})"));
  // The other-version recordings are grouped by version, newest first: 7 before 6.
  EXPECT_EQ(server.GetJson("/unverified.json"),
            json::parse(R"({"1.7.0.0": [{"id": 7, "date": "2026-03-07"}, {"id": 6, "date": "2026-03-06"}]})"));
}

TEST(RecordingUpload, ADailyGameRanksOnItsDayOnlyOnThatDaysWorldWhileTheDayIsRecent) {
  const CalendarDate yesterday = DayBefore(kMarchFirst);
  struct Case {
    const char* label;
    Verification verification;
    bool ranked;
  };
  // The clock is one hour into kMarchFirst, so only that day and the day before rank; an older
  // day, a day still to come, a seed from another day and debug mode are each kept (201) but not
  // ranked.
  const Case cases[] = {
      {"today", Daily(100, "ACE", kMarchFirst), true},
      {"yesterday", Daily(100, "ACE", yesterday), true},
      {"the day before yesterday", Daily(100, "ACE", DayBefore(yesterday)), false},
      {"tomorrow", Daily(100, "ACE", {2026, 3, 2}), false},
      {"another day's world", Daily(100, "ACE", kMarchFirst, DailySeed(yesterday)), false},
      {"in debug mode", [] {
         Verification debug = Daily(100, "ACE", kMarchFirst);
         debug.Mode = kDebugMode;
         return debug;
       }(), false},
  };
  for (const Case& c : cases) {
    UploadServer server;
    server.Answer("game", c.verification);
    ASSERT_EQ(StatusOf(server.Upload("game")), 201) << c.label;
    // The table is asked for the verdict's own day, so the unranked cases are checked on the very
    // day they claim.
    const std::string day = DateText(*c.verification.Daily);
    const json expected = c.ranked ? json::parse(R"([{"id": 1, "score": 100, "name": "ACE"}])") : json::array();
    EXPECT_EQ(server.GetJson("/daily.json?date=" + day), expected) << c.label;
  }
}

TEST(RecordingUpload, ADaysTableRanksTheBestGameOfEachName) {
  UploadServer server({.UploadsPerMinute = 0});
  // ACE scores 300, 500 and 500 again, and only the earlier 500 (id 2) ranks for ACE; BOB's 400 is
  // id 3, and OLD is id 5 on the previous day.
  const std::pair<const char*, Verification> uploads[] = {
      {"ace 1", Daily(300, "ACE", kMarchFirst)}, {"ace 2", Daily(500, "ACE", kMarchFirst)},
      {"bob", Daily(400, "BOB", kMarchFirst)},   {"ace 3", Daily(500, "ACE", kMarchFirst)},
      {"old", Daily(999, "OLD", DayBefore(kMarchFirst))},
  };
  for (const auto& [text, verification] : uploads) {
    server.Answer(text, verification);
    ASSERT_EQ(StatusOf(server.Upload(text)), 201) << text;
  }
  const json today = json::parse(R"([{"id": 2, "score": 500, "name": "ACE"}, {"id": 3, "score": 400, "name": "BOB"}])");
  EXPECT_EQ(server.GetJson("/daily.json"), today) << "today by default";
  EXPECT_EQ(server.GetJson("/daily.json?date=2026-03-01"), today);
  EXPECT_EQ(server.GetJson("/daily.json?date=2026-02-28"), json::parse(R"([{"id": 5, "score": 999, "name": "OLD"}])"));
  // An impossible calendar day, a word, an empty value and a repeated date parameter are each
  // refused with 400.
  for (const char* bad : {"?date=2026-02-30", "?date=yesterday", "?date=", "?date=2026-03-01&date=2026-02-28"})
    EXPECT_EQ(StatusOf(server.Get(std::string("/daily.json") + bad)), 400) << bad;

  // The home page shows the current day's table, with watch links by recording id.
  const auto page = server.Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("Daily challenge 2026-03-01"), std::string::npos);
  EXPECT_NE(page->body.find("<li>500 ACE<a class=\"verified\" href=\"/play/?replay=2\">watch</a></li>"),
            std::string::npos);
  EXPECT_NE(page->body.find("href=\"/play/?daily\""), std::string::npos);
}

TEST(RecordingUpload, ThePageMarksAPostVerifiedWhenItsGameWasReRun) {
  UploadServer server;
  // Both posts go straight into the store; only the uploads decide which one the page marks as
  // verified.
  ScorePost proven{500000, 4321, PaddedPostName("ACE"), kNormalMode};
  ScorePost unproven{500001, 4000, PaddedPostName("BOB"), kNormalMode};
  for (const ScorePost& post : {proven, unproven}) ASSERT_EQ(server.Store().Add(post, kMarchFirst2026), AddOutcome::Stored);
  server.Answer("ace", Verified(4321, "ACE"));
  // A verified recording is matched to a post by mode as well as score and name, so this
  // debug-mode one leaves BOB's normal-mode post unmarked.
  server.Answer("bob", Verified(4000, "BOB", kDebugMode));  // the same score and name, but not the same game
  server.Upload("ace");
  server.Upload("bob");
  const auto page = server.Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("<td>ACE<a class=\"verified\" href=\"/play/?replay=1\">verified: watch</a></td>"),
            std::string::npos)
      << page->body;
  EXPECT_NE(page->body.find("<td>BOB</td>"), std::string::npos);
}

// Every upload holds a connection's thread while its game is re-run; the page must not wait
// behind them.
TEST(RecordingUpload, ThePageAnswersQuicklyWhileEightUploadsAwaitTheirReRuns) {
  constexpr int kUploads = 8;
  // Eight verifiers let all eight re-runs block at once, each holding a connection thread; the
  // page must still answer within 100 ms. Each upload then ends 400, as its text is unknown.
  UploadServer server({.Verifiers = kUploads, .UploadsPerMinute = 0});
  server.Hold();
  std::vector<std::thread> uploads;
  for (int i = 0; i < kUploads; ++i)
    uploads.emplace_back([&, i] { EXPECT_EQ(StatusOf(server.Upload("upload " + std::to_string(i))), 400); });
  server.AwaitRunning(kUploads);
  const auto start = std::chrono::steady_clock::now();
  const auto page = server.Get("/");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(StatusOf(page), 200);
  EXPECT_LT(took, std::chrono::milliseconds(100));
  server.Release();
  for (std::thread& upload : uploads) upload.join();
}

TEST(VerificationQueue, RefusesOnceItsWorkersAndItsQueueAreTakenAndHandsEachResultBack) {
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  bool released = false;
  std::vector<std::string> done;
  // One worker and no waiting slots. Each call blocks until released, then answers with the text's
  // length as score and the text itself as name, which gives the "first first" entries checked
  // below.
  VerificationQueue queue(
      [&](const std::string& text) {
        std::unique_lock lock(mutex);
        ++started;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        return Verified(int(text.size()), text);
      },
      1, 0);
  const auto record = [&](const std::string& text, const Verification& verification) {
    std::lock_guard lock(mutex);
    done.push_back(text + " " + verification.Name);
    changed.notify_all();
  };
  ASSERT_TRUE(queue.Submit("first", record));
  {
    std::unique_lock lock(mutex);
    // Waiting for the worker to start ensures "second" meets a full queue and not one still empty.
    changed.wait(lock, [&] { return started == 1; });
  }
  EXPECT_FALSE(queue.Submit("second", record));
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return done.size() == 1; });
  }
  // "third" finds released already true, so it finishes without blocking, and Close waits for it
  // before the check.
  EXPECT_TRUE(queue.Submit("third", record)) << "room again once the first is done";
  queue.Close();
  EXPECT_EQ(done, (std::vector<std::string>{"first first", "third third"})) << "closing finishes what was queued";
  EXPECT_FALSE(queue.Submit("fourth", record));
}

TEST(SqliteRecordings, KeepEveryByteAndTheirCountAcrossARestart) {
  ScratchFolder folder;
  const std::string file = folder.File("scores.sqlite3");
  const std::string binary("line\0with a nul\xff\n", 17);
  const RecordingFacts facts{RecordingVerdict::Verified, 700, "ACE", kNormalMode, "1.8.0.0", "2026-03-01", 5};
  {
    const auto store = OpenStore(file);
    EXPECT_EQ(store->AddRecording(binary, facts), (KeptRecording{1, facts}));
    // Empty facts on a repeat are ignored: the first facts kept are returned.
    EXPECT_EQ(store->AddRecording(binary, {}), (KeptRecording{1, facts})) << "the first one kept stands";
    EXPECT_EQ(store->AddRecording("other", facts)->Id, 2);
  }
  const auto reopened = OpenStore(file);
  EXPECT_EQ(reopened->RecordingText(1), binary);
  EXPECT_EQ(reopened->FindRecording(binary), (KeptRecording{1, facts}));
  EXPECT_EQ(reopened->FindRecording(binary.substr(0, 16)), std::nullopt);
  // After reopening, the 17-byte binary and the 5-byte "other" are still counted, once each.
  EXPECT_EQ(reopened->RecordingBytes(), 17 + 5);
  EXPECT_EQ(reopened->VerifiedRecordingOf(kNormalMode, 700, "ACE"), 1);
  EXPECT_EQ(reopened->VerifiedRecordingOf(kDebugMode, 700, "ACE"), 0);
}

}  // namespace
