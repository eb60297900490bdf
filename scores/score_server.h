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
// Every GET route answers HEAD too, without its body; a post's HEAD stores nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "scores/http_server.h"
#include "scores/rate_limiter.h"
#include "scores/score_store.h"
#include "scores/verification_queue.h"

std::int64_t SteadyClockMs();
std::int64_t WallClockSeconds();

struct ServerOptions {
  // Posts one address may send in a minute; 0 lifts the limit (a benchmark posts from one address).
  int PostsPerMinute = 6;
  // Counts the posts in place of this server's memory, so that servers sharing a database share
  // the limit too; it keeps its own count of PostsPerMinute.
  AddressLimiter* SharedPostLimit = nullptr;
  std::size_t TrackedAddresses = 10000;
  std::function<std::int64_t()> MonotonicMs = SteadyClockMs;
  // The date a post is stored with.
  std::function<std::int64_t()> UnixSeconds = WallClockSeconds;

  // Re-runs an uploaded recording; without one, uploads are refused.
  Verifier Verify = nullptr;
  // Takes the re-runs in place of this server's own queue, so that servers sharing a database
  // share its queue too.
  VerificationJobs* SharedVerifications = nullptr;
  // Re-runs at a time, and uploads that may wait for one; past that an upload is told to retry.
  int Verifiers = 2;
  std::size_t WaitingVerifications = 16;
  int UploadsPerMinute = 6;
  // The recordings' text the store may hold before it refuses new ones, rather than fill the disk.
  std::int64_t MostRecordingBytes = std::int64_t{4} << 30;

  // A reverse proxy whose X-Forwarded-For is believed; empty: the socket's peer is the client.
  std::string TrustedProxy = "";
  HttpLimits Http = {};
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
  // Serves the bound port; returns once requests are being taken, false when they cannot be.
  bool Start();
  // Stops taking requests, answers the uploads whose re-runs are under way, then closes.
  void Stop();

  // The address a request comes from: the socket's peer, or behind the trusted proxy the last
  // address the proxy added to X-Forwarded-For.
  std::string ClientAddress(const HttpRequest& request) const;

 private:
  void Answer(const HttpRequest& request, Respond respond);
  std::optional<HttpResponse> AnswerRead(const HttpRequest& request);
  HttpResponse TakePost(const HttpRequest& request);
  HttpResponse ServePage();
  HttpResponse ServeScoresJson();
  HttpResponse ServeHealth();
  // The recordings' routes (recording_routes.cpp).
  void TakeRecording(const HttpRequest& request, Respond respond);
  void AnswerUpload(const std::string& text, Respond respond);
  void KeepVerified(const std::string& text, const Verification& verification, const Respond& respond);
  std::optional<RecordingFacts> FactsToKeep(const Verification& verification) const;
  std::optional<HttpResponse> ServeRecording(const std::string& path);
  HttpResponse ServeVerified();
  HttpResponse ServeOtherVersions();
  HttpResponse ServeDaily(const HttpRequest& request);
  std::vector<ListedRecording> DailyTable(const std::string& day) const;

  ScoreStore& store_;
  RateLimiter ownPostLimit_;
  AddressLimiter& postLimit_;
  RateLimiter uploadLimiter_;
  const std::function<std::int64_t()> unixSeconds_;
  const std::int64_t mostRecordingBytes_;
  const std::string trustedProxy_;
  std::string site_;
  // Declared before the HTTP server, so that the re-runs outlive every connection waiting on one.
  // Never reset while serving: Stop closes it, and the routes read the pointer from many threads.
  std::unique_ptr<VerificationQueue> ownVerifications_;
  VerificationJobs* const verifications_;
  HttpServer http_;
};
