/*
 * Routes each request of the score server. The HTTP layer first calls TypedRefusal, which rejects
 * overlong targets and badly framed or oversized bodies from their headers alone. Answer then
 * sends uploads to TakeRecording, and GET and HEAD paths through AnswerRead to the site files, the
 * game's post route, the pages and the JSON tables. Typed adds the nosniff header to every refusal
 * and every answer. Posts and uploads are limited per client address, which ClientAddress takes
 * from X-Forwarded-For only when the peer is the configured proxy.
 */
#include "scores/score_server.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <string_view>

#include "replay/daily.h"
#include "scores/score_page.h"
#include "scores/site_files.h"

namespace {

// Both limiters count in windows of one minute.
constexpr std::int64_t kMinuteMs = 60000;
// A whole post's request target is under 200 characters; anything much longer is not from the game.
constexpr std::size_t kLongestTarget = 512;
// Bytes: the most any body but an upload's may declare.
constexpr std::size_t kLargestBody = 1024;
// A thirty-minute game records in well under 100 kB; a megabyte leaves room for the longest.
constexpr std::size_t kLargestRecording = 1 << 20;

HttpResponse Text(int status, const char* text) { return {status, "text/plain; charset=utf-8", text, {}}; }

// The Retry-After of 60 seconds is the post limiter's window.
const HttpResponse kTooManyPosts = {
    429, "text/plain; charset=utf-8", "too many posts, try again in a minute\n", {{"Retry-After", "60"}}};
const HttpResponse kNotAPost = Text(400, "not a score post\n");
const HttpResponse kTooLong = Text(414, "request too long\n");
const HttpResponse kStoreDown = Text(503, "the score store is unavailable\n");
const HttpResponse kTooLarge = Text(413, "request body too large\n");
const HttpResponse kLengthRequired = Text(411, "a body needs its Content-Length\n");
const HttpResponse kBadLength = Text(400, "bad Content-Length\n");
// Unrouted paths and methods get an empty body.
const HttpResponse kNotFound = Text(404, "");
const HttpResponse kUnknownMethod = Text(400, "");
// The post is a GET with an effect, for the game's sake; its HEAD must have none.
const HttpResponse kPostIsGetOnly = {405, "text/plain; charset=utf-8", "", {{"Allow", "GET"}}};

// A method in this list gets 404 on a path with no route; any other method gets 400.
constexpr std::string_view kKnownMethods[] = {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"};

// A replayed post is 400, so the game sees a refusal; Failed becomes the 503 of an unavailable
// store.
HttpResponse ReplyTo(AddOutcome outcome) {
  switch (outcome) {
    case AddOutcome::Stored:
      return Text(200, "stored\n");
    case AddOutcome::Replay:
      return Text(400, "already posted\n");
    case AddOutcome::Failed:
      break;
  }
  return kStoreDown;
}

// Without a Content-Length these methods are refused with 411, while GET and HEAD may come without
// one.
bool MayCarryBody(const HttpRequest& request) {
  return request.Method == "POST" || request.Method == "PUT" || request.Method == "PATCH" || request.Method == "DELETE";
}

bool IsUpload(const HttpRequest& request) { return request.Method == "POST" && request.Path == kRecordingsPath; }

// Every body must say its length up front, and only an upload may be large: a chunked body, or
// one larger than its route takes, is refused before a byte of it is read. A GET's body is read
// and dropped, never taken for a request of its own.
std::optional<HttpResponse> BodyRefusal(const HttpRequest& request) {
  // Any Transfer-Encoding is refused, even beside a Content-Length, so a body's length is always
  // the header's.
  if (request.HeaderCount("Transfer-Encoding") > 0) return kLengthRequired;
  const std::optional<std::string> text = request.Header("Content-Length");
  if (!text) return MayCarryBody(request) ? std::optional(kLengthRequired) : std::nullopt;
  std::uint64_t length = 0;
  // from_chars takes digits only, with no sign or spaces: "+5" and "12 " leave a parse error or
  // trailing text, and a number above 2^64-1 is out of range, all 400.
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), length);
  if (text->empty() || error != std::errc() || end != text->data() + text->size()) return kBadLength;
  // A declared length of 2000 bytes passes for an upload but gets 413 on any other route.
  if (length > (IsUpload(request) ? kLargestRecording : kLargestBody)) return kTooLarge;
  return std::nullopt;
}

std::optional<HttpResponse> Refusal(const HttpRequest& request) {
  // The target is checked first, so a long target is 414 whatever its body.
  if (request.TargetBytes > kLongestTarget) return kTooLong;
  return BodyRefusal(request);
}

// Every answer says its type is meant, whatever a stored name might make it look like.
HttpResponse Typed(HttpResponse response) {
  response.Headers.emplace_back("X-Content-Type-Options", "nosniff");
  return response;
}

std::optional<HttpResponse> TypedRefusal(const HttpRequest& request) {
  std::optional<HttpResponse> refusal = Refusal(request);
  if (refusal) return Typed(std::move(*refusal));
  return refusal;
}

// A text of only spaces and tabs gives an empty string.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Every X-Forwarded-For entry in the order the proxies added them.
std::vector<std::string> ForwardedChain(const HttpRequest& request) {
  std::vector<std::string> chain;
  for (const std::string& value : request.HeaderValues("X-Forwarded-For")) {
    std::size_t start = 0;
    // The loop runs while start is at most the size, so an empty value or a trailing comma still
    // yields a final empty entry: "a, b" gives "a" and "b", and "" gives one "".
    while (start <= value.size()) {
      // A missing comma is clamped to the end of the value.
      const std::size_t comma = std::min(value.find(',', start), value.size());
      chain.push_back(Trimmed(std::string_view(value).substr(start, comma - start)));
      start = comma + 1;
    }
  }
  return chain;
}

}  // namespace

// Milliseconds of a monotonic clock, for the limiters' windows.
std::int64_t SteadyClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Seconds since the Unix epoch, for posting times and UTC days.
std::int64_t WallClockSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// ownPostLimit_ must be built before uploadLimiter_ moves MonotonicMs away, and before postLimit_
// refers to it; ownVerifications_ must exist before verifications_ reads its pointer. The own
// queue is made only when Verify is set and no shared queue is given, so with neither
// verifications_ is null and uploads get 503.
ScoreServer::ScoreServer(ScoreStore& store, ServerOptions options)
    : store_(store),
      ownPostLimit_(options.PostsPerMinute, kMinuteMs, options.TrackedAddresses, options.MonotonicMs),
      postLimit_(options.SharedPostLimit ? *options.SharedPostLimit : ownPostLimit_),
      uploadLimiter_(options.UploadsPerMinute, kMinuteMs, options.TrackedAddresses, std::move(options.MonotonicMs)),
      unixSeconds_(std::move(options.UnixSeconds)),
      mostRecordingBytes_(options.MostRecordingBytes),
      trustedProxy_(std::move(options.TrustedProxy)),
      ownVerifications_(options.Verify && !options.SharedVerifications
                            ? std::make_unique<VerificationQueue>(std::move(options.Verify), options.Verifiers,
                                                                  options.WaitingVerifications)
                            : nullptr),
      verifications_(options.SharedVerifications ? options.SharedVerifications : ownVerifications_.get()),
      http_(options.Http, TypedRefusal,
            [this](const HttpRequest& request, Respond respond) { Answer(request, std::move(respond)); }) {}

ScoreServer::~ScoreServer() { Stop(); }

int ScoreServer::Bind(const std::string& host, int port) { return http_.Bind(host, port); }

// The error_code overload reports a failed check instead of throwing; on false site_ keeps its
// earlier value.
bool ScoreServer::ServeSite(const std::string& dir) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) return false;
  site_ = dir;
  return true;
}

bool ScoreServer::Start() { return http_.Start(); }

// The verification queue, own or shared, is closed before the HTTP layer stops.
void ScoreServer::Stop() {
  if (verifications_) verifications_->Close();
  http_.Stop();
}

std::string ScoreServer::ClientAddress(const HttpRequest& request) const {
  // With no configured proxy, or a peer other than it, the peer itself is the client.
  if (trustedProxy_.empty() || request.Peer != trustedProxy_) return request.Peer;
  // The entries on the left are whatever the client wrote; only what our proxy added is believed.
  const std::vector<std::string> chain = ForwardedChain(request);
  for (auto entry = chain.rbegin(); entry != chain.rend(); ++entry) {
    if (*entry == trustedProxy_) continue;
    return IsIpAddress(*entry) ? *entry : request.Peer;
  }
  return request.Peer;
}

void ScoreServer::Answer(const HttpRequest& request, Respond respond) {
  // Every answer, including one given later by a verification worker, passes through Typed.
  Respond send = [respond = std::move(respond)](HttpResponse response) { respond(Typed(std::move(response))); };
  // The upload route is matched before the method checks, since it is the only POST taken.
  if (IsUpload(request)) return TakeRecording(request, std::move(send));
  if (request.Method == "GET" || request.Method == "HEAD") {
    // When no read route matches, the request falls through to a 404.
    if (std::optional<HttpResponse> read = AnswerRead(request)) return send(std::move(*read));
  }
  const bool known =
      std::find(std::begin(kKnownMethods), std::end(kKnownMethods), request.Method) != std::end(kKnownMethods);
  send(known ? kNotFound : kUnknownMethod);
}

std::optional<HttpResponse> ScoreServer::AnswerRead(const HttpRequest& request) {
  const std::string& path = request.Path;
  // Site files come before every route, so a file at one of these paths shadows it.
  if (!site_.empty())
    if (std::optional<HttpResponse> file = SiteFile(site_, path)) return file;
  // A HEAD here gets 405 with Allow: GET, so it never stores a score.
  if (path == "/mibbets/hiscore.php") return request.Method == "GET" ? TakePost(request) : kPostIsGetOnly;
  if (path == "/") return ServePage();
  if (path == "/scores.json") return ServeScoresJson();
  if (path == "/verified.json") return ServeVerified();
  if (path == "/unverified.json") return ServeOtherVersions();
  if (path == "/daily.json") return ServeDaily(request);
  if (path == "/healthz") return ServeHealth();
  // Any path that is not a recording's gives nothing here, and so a 404.
  return ServeRecording(path);
}

HttpResponse ScoreServer::TakePost(const HttpRequest& request) {
  // The limit is counted before the query is checked, so malformed posts also fill the address's
  // window.
  if (!postLimit_.Allow(ClientAddress(request))) return kTooManyPosts;
  // Exactly one q parameter; none or several is 400.
  if (request.QueryCount("q") != 1) return kNotAPost;
  const std::optional<ScorePost> post = DecodeScorePost(*request.QueryValue("q"));
  if (!post) return kNotAPost;
  // The posting time is the server's wall clock, not anything in the post.
  return ReplyTo(store_.Add(*post, unixSeconds_()));
}

HttpResponse ScoreServer::ServePage() {
  const auto best = store_.Best(kNormalMode, kShownScores);
  if (!best) return kStoreDown;
  ScorePage page;
  page.Day = DateText(UtcDay(unixSeconds_()));
  for (const StoredScore& post : *best) {
    // One store lookup per shown score; a failed or empty lookup gives 0, so the row has no watch
    // link. The name is looked up as ShownName gives it, as the page shows it.
    const auto recording = store_.VerifiedRecordingOf(kNormalMode, post.Score, ShownName(post.Name));
    page.Best.push_back({post, recording.value_or(0)});
  }
  // A failing daily query gives an empty table, so the page is still served.
  page.Daily = DailyTable(page.Day);
  // The page carries its own style and nothing else may load, whatever a stored name might hold.
  return {200,
          "text/html; charset=utf-8",
          ScorePageHtml(page),
          {{"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'"}}};
}

HttpResponse ScoreServer::ServeScoresJson() {
  const auto best = store_.Best(kNormalMode, kShownScores);
  if (!best) return kStoreDown;
  return {200, "application/json", ScoreTableJson(*best), {}};
}

HttpResponse ScoreServer::ServeHealth() {
  // The count doubles as a check that the store answers; without one the health route is 503.
  const auto posts = store_.CountPosts();
  if (!posts) return kStoreDown;
  return {200, "text/plain; charset=utf-8", "ok, " + std::to_string(*posts) + " posts kept\n", {}};
}
