// The HTTP side of the score server: the game's post, the public table, the recordings that
// prove scores, and a health check.
//   GET /mibbets/hiscore.php?q=...  one post from the game (see screens/score_post.h)
//   GET /  GET /scores.json          the best normal-mode scores, as a page and as JSON
//   POST /recordings                 a game's recording, re-run here on the rules alone
//   GET /recordings/ID               a kept recording, to watch
//   GET /verified.json               the best verified recordings of each mode
//   GET /unverified.json             kept recordings of other builds, by build
//   GET /daily.json?date=YYYY-MM-DD  a day's challenge table (today's by default)
//   GET /healthz                     200 while the store answers
#pragma once

#include <httplib.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "scores/rate_limiter.h"
#include "scores/score_store.h"
#include "scores/verification_queue.h"

std::int64_t SteadyClockMs();
std::int64_t WallClockSeconds();

struct ServerOptions {
  // Posts one address may send in a minute; 0 lifts the limit (a benchmark posts from one address).
  int PostsPerMinute = 6;
  std::size_t TrackedAddresses = 10000;
  std::function<std::int64_t()> MonotonicMs = SteadyClockMs;
  // The date a post is stored with.
  std::function<std::int64_t()> UnixSeconds = WallClockSeconds;

  // Re-runs an uploaded recording; without one, uploads are refused.
  Verifier Verify = nullptr;
  // Re-runs at a time, and uploads that may wait for one; past that an upload is told to retry.
  int Verifiers = 2;
  std::size_t WaitingVerifications = 16;
  int UploadsPerMinute = 6;
  // The recordings' text the store may hold before it refuses new ones, rather than fill the disk.
  std::int64_t MostRecordingBytes = std::int64_t{4} << 30;
  // Threads serving connections: uploads wait on theirs for a re-run, and the page must still answer.
  int HttpThreads = 32;
};

class ScoreServer {
 public:
  ScoreServer(ScoreStore& store, ServerOptions options);
  ~ScoreServer();
  ScoreServer(const ScoreServer&) = delete;
  ScoreServer& operator=(const ScoreServer&) = delete;

  // Binds host:port, refusing a port another server already holds; port 0 takes a free one.
  // The bound port, or -1.
  int Bind(const std::string& host, int port);
  // Serves the browser version's files from dir under /play/, so that the page's posts come from
  // its own origin; false when dir is no folder. Call before Start.
  bool ServeSite(const std::string& dir);
  // Serves the bound port on a thread of its own; returns once requests are being taken.
  void Start();
  // Stops taking requests and waits for those in hand.
  void Stop();

 private:
  void TakePost(const httplib::Request& request, httplib::Response& response);
  void ServePage(httplib::Response& response);
  void ServeScoresJson(httplib::Response& response);
  void ServeHealth(httplib::Response& response);
  // The recordings' routes (recording_routes.cpp).
  void TakeRecording(const httplib::Request& request, httplib::Response& response);
  void AnswerUpload(const std::string& text, httplib::Response& response);
  std::optional<RecordingFacts> FactsToKeep(const Verification& verification) const;
  void ServeRecording(const httplib::Request& request, httplib::Response& response);
  void ServeVerified(httplib::Response& response);
  void ServeOtherVersions(httplib::Response& response);
  void ServeDaily(const httplib::Request& request, httplib::Response& response);
  std::vector<ListedRecording> DailyTable(const std::string& day) const;

  ScoreStore& store_;
  RateLimiter limiter_;
  RateLimiter uploadLimiter_;
  const std::function<std::int64_t()> unixSeconds_;
  const std::int64_t mostRecordingBytes_;
  // Declared before the server, so that it outlives every request that waits on it.
  std::unique_ptr<VerificationQueue> verifications_;
  httplib::Server http_;
  std::thread listener_;
  std::atomic<bool> listenerEnded_{false};
};
