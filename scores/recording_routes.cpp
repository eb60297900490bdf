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

void SendJson(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                       "application/json");
}

void SendError(httplib::Response& response, int status, const char* error, const char* retryAfter = nullptr) {
  if (retryAfter) response.set_header("Retry-After", retryAfter);
  SendJson(response, status, {{"error", error}});
}

void SendRefused(httplib::Response& response, const char* reason, std::optional<std::int64_t> id = std::nullopt) {
  nlohmann::json body = {{"verified", false}, {"reason", reason}};
  if (id) body["id"] = *id;
  SendJson(response, 422, body);
}

void SendKept(httplib::Response& response, const KeptRecording& kept) {
  switch (kept.Facts.Verdict) {
    case RecordingVerdict::Verified:
      return SendJson(response, 201,
                      {{"id", kept.Id},
                       {"verified", true},
                       {"score", kept.Facts.Score},
                       {"name", kept.Facts.Name},
                       {"mode", std::string(1, kept.Facts.Mode)}});
    case RecordingVerdict::OtherVersion:
      return SendRefused(response, "version", kept.Id);
    case RecordingVerdict::OtherSettings:
      return SendRefused(response, "settings", kept.Id);
  }
}

// The answer to a recording that proves nothing and is not kept.
void SendUnkept(httplib::Response& response, const Verification& verification) {
  switch (verification.Result) {
    case VerifyResult::Unfinished:
      return SendRefused(response, "unfinished");
    case VerifyResult::Limit:
      return SendRefused(response, "limit");
    default:
      return SendJson(response, 400, {{"verified", false}, {"reason", "damaged"}, {"why", verification.Why}});
  }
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

void ScoreServer::TakeRecording(const httplib::Request& request, httplib::Response& response) {
  if (!uploadLimiter_.Allow(request.remote_addr))
    return SendError(response, 429, "too many uploads, try again in a minute", "60");
  if (!IsPlainText(request.get_header_value("Content-Type")))
    return SendError(response, 415, "a recording is sent as text/plain");
  AnswerUpload(request.body, response);
}

void ScoreServer::AnswerUpload(const std::string& text, httplib::Response& response) {
  // A recording already kept was re-run once; the same text always gives the same game.
  if (const auto kept = store_.FindRecording(text)) return SendKept(response, *kept);
  if (!verifications_) return SendError(response, 503, "this server does not verify recordings");
  if (store_.RecordingBytes() > mostRecordingBytes_)
    return SendError(response, 503, "the recording store is full", kRetryFull);
  const std::optional<Verification> verification = verifications_->Verify(text);
  if (!verification) return SendError(response, 503, "too many recordings waiting, try again shortly", kRetryBusy);
  const std::optional<RecordingFacts> facts = FactsToKeep(*verification);
  if (!facts) return SendUnkept(response, *verification);
  const std::optional<KeptRecording> kept = store_.AddRecording(text, *facts);
  if (!kept) return SendError(response, 503, "the score store is unavailable");
  SendKept(response, *kept);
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

void ScoreServer::ServeRecording(const httplib::Request& request, httplib::Response& response) {
  const std::optional<std::string> text = store_.RecordingText(std::stoll(request.matches[1].str()));
  if (!text) return SendError(response, 404, "no such recording");
  response.set_content(*text, "text/plain; charset=utf-8");
}

void ScoreServer::ServeVerified(httplib::Response& response) {
  const auto normal = store_.BestVerified(kNormalMode, kShownScores);
  const auto debug = store_.BestVerified(kDebugMode, kShownScores);
  if (!normal || !debug) return SendError(response, 503, "the score store is unavailable");
  response.set_content(VerifiedTableJson(*normal, *debug), "application/json");
}

void ScoreServer::ServeOtherVersions(httplib::Response& response) {
  const auto recordings = store_.OtherVersions(kListedOtherVersions);
  if (!recordings) return SendError(response, 503, "the score store is unavailable");
  response.set_content(OtherVersionsJson(*recordings), "application/json");
}

void ScoreServer::ServeDaily(const httplib::Request& request, httplib::Response& response) {
  std::optional<CalendarDate> day = UtcDay(unixSeconds_());
  if (request.has_param("date"))
    day = request.get_param_value_count("date") == 1 ? DateFromText(request.get_param_value("date")) : std::nullopt;
  if (!day) return SendError(response, 400, "the date is written YYYY-MM-DD");
  response.set_content(DailyTableJson(DailyTable(DateText(*day))), "application/json");
}

std::vector<ListedRecording> ScoreServer::DailyTable(const std::string& day) const {
  return store_.DailyBest(day, kShownScores).value_or(std::vector<ListedRecording>{});
}
