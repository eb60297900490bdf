/*
 * Runs the re-runs of recordings as rows of a shared verification_jobs table. Submit checks the
 * database-wide backlog, inserts or finds the row by its text's digest, and records a waiter under
 * the row's id in waiting_. Each worker thread locks the lowest-id undone row that no other
 * transaction holds, re-runs it, and stores the result as JSON before committing. A single
 * answering thread polls for the ids being waited on, passes done results to their callbacks, and
 * requeues ids that have vanished. Close, which the destructor also calls, sets closing_ and joins
 * every thread.
 */
#include "scores/postgres_jobs.h"

#include <libpq-fe.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <set>

#include "replay/daily.h"
#include "screens/score_post.h"

namespace {

// Workers look for rows, and waiting uploads for their results, this often; a re-run takes about
// a second, so this adds little to an upload's wait.
constexpr auto kPollInterval = std::chrono::milliseconds(100);

// A job already queued or done for the same text is the same job.
// (Never an upsert of the row: a worker may hold its lock for the length of a re-run.)
constexpr char kQueue[] =
    "INSERT INTO verification_jobs (digest, text) VALUES (sha256($1), $1) ON CONFLICT (digest) DO NOTHING RETURNING id";
// Runs only when kQueue inserted nothing, meaning a row for this digest already exists; its id is
// looked up here instead.
constexpr char kQueued[] = "SELECT id FROM verification_jobs WHERE digest = sha256($1)";
// The id comes back as text because this query asks for binary rows, for the recording's bytes,
// while PgInteger reads text digits.
constexpr char kTake[] =
    "SELECT id::text, text FROM verification_jobs WHERE NOT done ORDER BY id FOR UPDATE SKIP LOCKED LIMIT 1";
constexpr char kFinish[] = "UPDATE verification_jobs SET done = true, finished_at = now(), result = $2 WHERE id = $1";
// $1 is an array literal built by IdArray; ids missing from the answer are jobs that no longer
// exist.
constexpr char kWaitedFor[] = "SELECT id, done, result FROM verification_jobs WHERE id = ANY($1::bigint[])";
// Done jobs are kept an hour for servers still waiting on them, then swept, once every so many jobs.
constexpr std::int64_t kSweepEvery = 100;
// Runs after a job finishes whose id is a multiple of kSweepEvery, so ids 100 and 200 trigger it
// but 150 does not.
constexpr char kSweep[] = "DELETE FROM verification_jobs WHERE done AND finished_at < now() - interval '1 hour'";

nlohmann::json ResultJson(const Verification& verification) {
  return {{"result", int(verification.Result)},
          {"why", verification.Why},
          {"version", verification.Version},
          {"seed", verification.Seed},
          {"daily", verification.Daily ? DateText(*verification.Daily) : ""},
          {"score", verification.Score},
          {"name", verification.Name},
          {"mode", std::string(1, verification.Mode)},
          {"game_ms", verification.GameMs}};
}

Verification ResultFrom(const std::string& text) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  Verification verification;
  if (!json.is_object()) return verification;  // damaged
  // Any field missing from the JSON keeps its default, so a partial result still decodes.
  verification.Result = VerifyResult(json.value("result", int(VerifyResult::Damaged)));
  verification.Why = json.value("why", "");
  verification.Version = json.value("version", "");
  verification.Seed = json.value("seed", std::uint32_t{0});
  verification.Daily = DateFromText(json.value("daily", ""));
  verification.Score = json.value("score", 0);
  verification.Name = json.value("name", "");
  const std::string mode = json.value("mode", "");
  verification.Mode = mode.empty() ? kNormalMode : mode.front();
  verification.GameMs = json.value("game_ms", std::int64_t{0});
  return verification;
}

// Builds a PostgreSQL array literal in ascending order, so the ids 12, 3 and 7 give "{3,7,12}".
std::string IdArray(const std::set<std::int64_t>& ids) {
  std::string array = "{";
  for (const std::int64_t id : ids) array += (array.size() > 1 ? "," : "") + std::to_string(id);
  return array + "}";
}

}  // namespace

PostgresVerificationJobs::PostgresVerificationJobs(const std::string& uri, Verifier verifier, int workers,
                                                   std::size_t waiting)
    : verifier_(std::move(verifier)), mostWaiting_(waiting), pool_(uri, std::size_t(std::max(workers, 1)) + 2) {
  for (int i = 0; i < std::max(workers, 1); ++i) workers_.emplace_back([this] { Work(); });
  answers_ = std::thread([this] {
    while (Pause()) AnswerFinished();
  });
}

PostgresVerificationJobs::~PostgresVerificationJobs() { Close(); }

void PostgresVerificationJobs::Close() {
  {
    std::lock_guard lock(mutex_);
    // Once closing_ is set, Submit refuses new work and Pause returns false; a worker in the
    // middle of a re-run finishes it first.
    closing_ = true;
  }
  wake_.notify_all();
  // The joinable checks make a second Close, such as the destructor's after an explicit one, do
  // nothing more.
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
  if (answers_.joinable()) answers_.join();
}

bool PostgresVerificationJobs::Submit(std::string text, VerificationDone done) {
  {
    std::lock_guard lock(mutex_);
    if (closing_) return false;
  }
  const PgPool::Lease connection = pool_.Take();
  const auto unfinished = PgRun(connection.get(), "SELECT count(*) FROM verification_jobs WHERE NOT done");
  // The backlog counts undone jobs from every server. At mostWaiting_ or above, or when the count
  // itself fails, the upload is refused.
  if (!unfinished || std::size_t(PgInteger(*unfinished, 0, 0)) >= mostWaiting_) return false;
  const std::optional<std::int64_t> id = Queue(connection.get(), text);
  if (!id) return false;
  {
    std::lock_guard lock(mutex_);
    // The waiter is added only after the row is queued. If the job finishes first, the answering
    // thread still finds it done, because done rows are kept for an hour.
    waiting_.emplace(*id, Waiter{std::move(text), std::move(done)});
  }
  wake_.notify_all();
  return true;
}

std::optional<std::int64_t> PostgresVerificationJobs::Queue(PGconn* connection, const std::string& text) {
  auto queued = PgRun(connection, kQueue, {{text, true}});
  // An empty RETURNING means this text was queued earlier, by this server or another, so the
  // existing job is shared.
  if (queued && PQntuples(queued->get()) == 0) queued = PgRun(connection, kQueued, {{text, true}});
  if (!queued || PQntuples(queued->get()) == 0) return std::nullopt;
  return PgInteger(*queued, 0, 0);
}

bool PostgresVerificationJobs::Pause() {
  std::unique_lock lock(mutex_);
  // Because of the predicate, the wait lasts the full interval unless closing_ is set.
  wake_.wait_for(lock, kPollInterval, [this] { return closing_; });
  return !closing_;
}

void PostgresVerificationJobs::Work() {
  // Runs jobs back to back while any are found, and pauses only once none is taken or one fails.
  do {
    while (TakeAndRunOne()) {
    }
  } while (Pause());
}

// The row stays locked, inside its transaction, for as long as its re-run takes.
bool PostgresVerificationJobs::TakeAndRunOne() {
  const PgPool::Lease connection = pool_.Take();
  if (!PgRun(connection.get(), "BEGIN")) return false;
  const auto job = PgRun(connection.get(), kTake, {}, true);
  if (!job || PQntuples(job->get()) == 0) {
    PgRun(connection.get(), "ROLLBACK");
    return false;
  }
  const std::int64_t id = PgInteger(*job, 0, 0);
  // The verifier runs while this transaction holds the row's lock, so SKIP LOCKED makes other
  // workers pass over the row.
  const Verification verification = RunGuarded(verifier_, PgText(*job, 0, 1));
  if (!PgRun(connection.get(), kFinish, {PgNumber(id), {ResultJson(verification).dump(), false}}) ||
      !PgRun(connection.get(), "COMMIT")) {
    // Rolling back leaves the row undone and unlocked, so any worker can take it again.
    PgRun(connection.get(), "ROLLBACK");
    return false;
  }
  if (id % kSweepEvery == 0) PgRun(connection.get(), kSweep);
  wake_.notify_all();
  return true;
}

void PostgresVerificationJobs::AnswerFinished() {
  std::set<std::int64_t> gone;
  {
    std::lock_guard lock(mutex_);
    // The ids are copied under the lock and queried without it, so Submit is not held up by the
    // database round trip.
    for (const auto& [id, waiter] : waiting_) gone.insert(id);
  }
  if (gone.empty()) return;
  const PgPool::Lease connection = pool_.Take();
  const auto rows = PgRun(connection.get(), kWaitedFor, {{IdArray(gone), false}});
  if (!rows) return;
  for (int row = 0; row < PQntuples(rows->get()); ++row) {
    const std::int64_t id = PgInteger(*rows, row, 0);
    gone.erase(id);
    // done arrives as the text 't' or 'f'. Jobs not yet done keep their waiters for the next pass.
    if (PgText(*rows, row, 1) == "t") Answer(TakeWaiters(id), ResultFrom(PgText(*rows, row, 2)));
  }
  // A job swept away just as another upload of its text came to wait on it is queued again.
  for (const std::int64_t id : gone) {
    for (Waiter& waiter : TakeWaiters(id)) {
      // If queueing fails, the old id is kept, so the waiter is looked for again on the next pass
      // rather than lost.
      const std::int64_t again = Queue(connection.get(), waiter.Text).value_or(id);
      std::lock_guard lock(mutex_);
      waiting_.emplace(again, std::move(waiter));
    }
  }
}

std::vector<PostgresVerificationJobs::Waiter> PostgresVerificationJobs::TakeWaiters(std::int64_t id) {
  std::vector<Waiter> taken;
  std::lock_guard lock(mutex_);
  const auto [first, last] = waiting_.equal_range(id);
  // Moving the waiters out under the lock means each callback runs once, and Answer calls it
  // without mutex_ held.
  for (auto waiter = first; waiter != last; ++waiter) taken.push_back(std::move(waiter->second));
  waiting_.erase(first, last);
  return taken;
}

void PostgresVerificationJobs::Answer(const std::vector<Waiter>& waiters, const Verification& verification) {
  for (const Waiter& waiter : waiters) waiter.Done(waiter.Text, verification);
}
