// The recordings' routes: an upload is re-run on the rules alone, and only what the re-run finds
// is believed; kept recordings are served back for watching and ranked in their tables.
#include <nlohmann/json.hpp>

#include "replay/daily.h"
#include "scores/score_page.h"
#include "scores/score_server.h"

namespace {

// Of the other builds' recordings, the list shows the newest this many.
constexpr int kListedOtherVersions = 1000;
// Seconds: a re-run takes about one, so a queue of them empties within a few.
constexpr char kRetryBusy[] = "5";
constexpr char kRetryFull[] = "3600";
// At most 18 digits, so that every id taken is a number; anything else is not found.
constexpr std::size_t kLongestId = 18;

HttpResponse Json(int status, const nlohmann::json& body) {
  return {status, "application/json", body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", {}};
}

HttpResponse Error(int status, const char* error, const char* retryAfter = nullptr) {
  HttpResponse response = Json(status, {{"error", error}});
  if (retryAfter) response.Headers.emplace_back("Retry-After", retryAfter);
  return response;
}

HttpResponse Refused(const char* reason, std::optional<std::int64_t> id = std::nullopt) {
  nlohmann::json body = {{"verified", false}, {"reason", reason}};
  if (id) body["id"] = *id;
  return Json(422, body);
}

HttpResponse Kept(const KeptRecording& kept) {
  switch (kept.Facts.Verdict) {
    case RecordingVerdict::Verified:
      return Json(201, {{"id", kept.Id},
                        {"verified", true},
                        {"score", kept.Facts.Score},
                        {"name", kept.Facts.Name},
                        {"mode", std::string(1, kept.Facts.Mode)}});
    case RecordingVerdict::OtherVersion:
      return Refused("version", kept.Id);
    case RecordingVerdict::OtherSettings:
      break;
  }
  return Refused("settings", kept.Id);
}

// The answer to a recording that proves nothing and is not kept.
HttpResponse Unkept(const Verification& verification) {
  switch (verification.Result) {
    case VerifyResult::Unfinished:
      return Refused("unfinished");
    case VerifyResult::Limit:
      return Refused("limit");
    default:
      return Json(400, {{"verified", false}, {"reason", "damaged"}, {"why", verification.Why}});
  }
}

// The id of /recordings/ID, or nothing for any other path.
std::optional<std::int64_t> RecordingId(const std::string& path) {
  const std::string prefix = std::string(kRecordingsPath) + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string digits = path.substr(prefix.size());
  if (digits.empty() || digits.size() > kLongestId ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  return std::stoll(digits);
}

// text/plain, with or without parameters such as its charset.
bool IsPlainText(const std::string& contentType) {
  const std::string type = contentType.substr(0, contentType.find(';'));
  const auto end = type.find_last_not_of(" \t");
  return end != std::string::npos && type.substr(0, end + 1) == "text/plain";
}

std::optional<RecordingVerdict> KeptVerdict(VerifyResult result) {
  switch (result) {
    case VerifyResult::Verified:
      return RecordingVerdict::Verified;
    case VerifyResult::OtherVersion:
      return RecordingVerdict::OtherVersion;
    case VerifyResult::OtherSettings:
      return RecordingVerdict::OtherSettings;
    default:
      return std::nullopt;
  }
}

}  // namespace

void ScoreServer::TakeRecording(const HttpRequest& request, Respond respond) {
  if (!uploadLimiter_.Allow(ClientAddress(request)))
    return respond(Error(429, "too many uploads, try again in a minute", "60"));
  if (!IsPlainText(request.Header("Content-Type").value_or("")))
    return respond(Error(415, "a recording is sent as text/plain"));
  AnswerUpload(request.Body, std::move(respond));
}

// The answer comes from a re-run's worker when the recording is new: the connection waits
// without holding a thread.
void ScoreServer::AnswerUpload(const std::string& text, Respond respond) {
  // A recording already kept was re-run once; the same text always gives the same game.
  if (const auto kept = store_.FindRecording(text)) return respond(Kept(*kept));
  if (!verifications_) return respond(Error(503, "this server does not verify recordings"));
  if (store_.RecordingBytes() > mostRecordingBytes_)
    return respond(Error(503, "the recording store is full", kRetryFull));
  const bool queued =
      verifications_->Submit(text, [this, respond](const std::string& rerun, const Verification& verification) {
        KeepVerified(rerun, verification, respond);
      });
  if (!queued) respond(Error(503, "too many recordings waiting, try again shortly", kRetryBusy));
}

void ScoreServer::KeepVerified(const std::string& text, const Verification& verification, const Respond& respond) {
  const std::optional<RecordingFacts> facts = FactsToKeep(verification);
  if (!facts) return respond(Unkept(verification));
  const std::optional<KeptRecording> kept = store_.AddRecording(text, *facts);
  if (!kept) return respond(Error(503, "the score store is unavailable"));
  respond(Kept(*kept));
}

// A verified daily game takes part in its day's table when it was played on that day's world
// and the day has not long ended: today or yesterday in UTC, so that a game started before
// midnight anywhere on Earth still counts. Debug games never rank.
std::optional<RecordingFacts> ScoreServer::FactsToKeep(const Verification& verification) const {
  const std::optional<RecordingVerdict> verdict = KeptVerdict(verification.Result);
  if (!verdict) return std::nullopt;
  const std::int64_t now = unixSeconds_();
  RecordingFacts facts;
  facts.Verdict = *verdict;
  facts.Version = verification.Version;
  facts.PostedAt = now;
  if (*verdict != RecordingVerdict::Verified) return facts;
  facts.Score = verification.Score;
  facts.Name = verification.Name;
  facts.Mode = verification.Mode;
  const CalendarDate today = UtcDay(now);
  const std::optional<CalendarDate>& day = verification.Daily;
  if (day && facts.Mode == kNormalMode && verification.Seed == DailySeed(*day) &&
      (*day == today || *day == DayBefore(today)))
    facts.Daily = DateText(*day);
  return facts;
}

std::optional<HttpResponse> ScoreServer::ServeRecording(const std::string& path) {
  const std::optional<std::int64_t> id = RecordingId(path);
  if (!id) return std::nullopt;
  const std::optional<std::string> text = store_.RecordingText(*id);
  if (!text) return Error(404, "no such recording");
  return HttpResponse{200, "text/plain; charset=utf-8", *text, {}};
}

HttpResponse ScoreServer::ServeVerified() {
  const auto normal = store_.BestVerified(kNormalMode, kShownScores);
  const auto debug = store_.BestVerified(kDebugMode, kShownScores);
  if (!normal || !debug) return Error(503, "the score store is unavailable");
  return {200, "application/json", VerifiedTableJson(*normal, *debug), {}};
}

HttpResponse ScoreServer::ServeOtherVersions() {
  const auto recordings = store_.OtherVersions(kListedOtherVersions);
  if (!recordings) return Error(503, "the score store is unavailable");
  return {200, "application/json", OtherVersionsJson(*recordings), {}};
}

HttpResponse ScoreServer::ServeDaily(const HttpRequest& request) {
  std::optional<CalendarDate> day = UtcDay(unixSeconds_());
  if (request.QueryCount("date") > 0)
    day = request.QueryCount("date") == 1 ? DateFromText(*request.QueryValue("date")) : std::nullopt;
  if (!day) return Error(400, "the date is written YYYY-MM-DD");
  return {200, "application/json", DailyTableJson(DailyTable(DateText(*day))), {}};
}

std::vector<ListedRecording> ScoreServer::DailyTable(const std::string& day) const {
  return store_.DailyBest(day, kShownScores).value_or(std::vector<ListedRecording>{});
}
