/*
 * Keeps scores and recordings in a shared PostgreSQL database through a PgPool. Each call leases
 * its own connection, so consecutive calls are separate transactions. Open migrates the schema
 * under an advisory lock and then prunes once. Add inserts a post only when its key is new, and
 * prunes old rows of each mode when limits_.ForgetAfter says so. Recordings are unique by the
 * SHA-256 of their text, so servers that keep the same recording end up with one row. PostLimit
 * counts each address's posts in post_counts through its own pool, with asynchronous commits.
 */
#include "scores/postgres_score_store.h"

#include <libpq-fe.h>

#include <array>
#include <cstdio>

namespace {

// Each entry brings the schema from the version before it to its own; a database is never
// taken backwards, and a server finds the version it needs or makes it.
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE posts (
  id bigserial PRIMARY KEY,
  nonce integer NOT NULL,
  score integer NOT NULL,
  name text NOT NULL,
  mode text NOT NULL,
  posted_at bigint NOT NULL);
CREATE INDEX posts_by_rank ON posts (mode, score DESC, id);
CREATE TABLE post_keys (
  nonce integer NOT NULL,
  score integer NOT NULL,
  name text NOT NULL,
  mode text NOT NULL,
  PRIMARY KEY (nonce, score, name, mode));
CREATE TABLE post_counts (
  address text PRIMARY KEY,
  window_start bigint NOT NULL,
  posts integer NOT NULL);
CREATE TABLE recordings (
  id bigserial PRIMARY KEY,
  digest bytea NOT NULL UNIQUE,
  size bigint NOT NULL,
  verdict text NOT NULL,
  score integer NOT NULL,
  name text NOT NULL,
  mode text NOT NULL,
  version text NOT NULL,
  daily text,
  posted_at bigint NOT NULL,
  text bytea NOT NULL);
CREATE INDEX recordings_by_rank ON recordings (verdict, mode, score DESC, id);
CREATE INDEX recordings_by_day ON recordings (daily, name, score DESC, id) WHERE daily IS NOT NULL;
)sql",
    R"sql(
CREATE TABLE verification_jobs (
  id bigserial PRIMARY KEY,
  digest bytea NOT NULL UNIQUE,
  text bytea NOT NULL,
  done boolean NOT NULL DEFAULT false,
  finished_at timestamptz,
  result text);
CREATE INDEX verification_jobs_waiting ON verification_jobs (id) WHERE NOT done;
)sql",
};

// Servers starting together take turns at the schema: the first migrates, the rest find it done.
constexpr char kMigrationLock[] = "SELECT pg_advisory_xact_lock(8787)";

// An address's window opens at its first post and lasts a minute of the database's clock; the
// new row's window_start (excluded) is the moment of this post.
constexpr char kCountPost[] =
    "INSERT INTO post_counts AS c (address, window_start, posts) "
    "VALUES ($1, (extract(epoch FROM clock_timestamp()) * 1000)::bigint, 1) "
    "ON CONFLICT (address) DO UPDATE SET "
    "window_start = CASE WHEN c.window_start <= excluded.window_start - 60000 "
    "THEN excluded.window_start ELSE c.window_start END, "
    "posts = CASE WHEN c.window_start <= excluded.window_start - 60000 THEN 1 ELSE c.posts + 1 END "
    "RETURNING posts";
// Deletes windows that opened a minute or more ago; a later post from such an address would start
// a new window anyway.
constexpr char kSweepPostCounts[] =
    "DELETE FROM post_counts WHERE window_start <= (extract(epoch FROM clock_timestamp()) * 1000)::bigint - 60000";
// Windows that have ended are swept away once every so many posts a server counts.
constexpr std::uint32_t kSweepEvery = 1000;

// The key goes in first: a post whose key is already known, however long ago its row was
// pruned, is a replay and leaves no row.
constexpr char kAdd[] =
    "WITH fresh AS (INSERT INTO post_keys (nonce, score, name, mode) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT DO NOTHING RETURNING 1) "
    "INSERT INTO posts (nonce, score, name, mode, posted_at) SELECT $1, $2, $3, $4, $5 FROM fresh RETURNING id";

// As in the SQLite store: the recent history is every id above newest - RecentKept; older posts
// stay while they rank among the best of their mode.
constexpr char kPrune[] =
    "DELETE FROM posts WHERE mode = $1 AND id <= $2 AND (score, -id) < "
    "(SELECT score, -id FROM posts WHERE mode = $1 ORDER BY score DESC, id LIMIT 1 OFFSET $3)";

// The column order here is the order in which KeptRow reads by index; a missing day comes back as
// an empty string.
constexpr char kRecordingColumns[] =
    "SELECT id, verdict, score, name, mode, version, coalesce(daily, ''), posted_at FROM recordings ";

// The database derives digest and size from the bytes in $1. An empty day becomes NULL, which
// keeps the row out of recordings_by_day. An existing digest returns no row.
constexpr char kAddRecording[] =
    "INSERT INTO recordings (digest, size, verdict, score, name, mode, version, daily, posted_at, text) "
    "VALUES (sha256($1), length($1), $2, $3, $4, $5, $6, nullif($7, ''), $8, $1) "
    "ON CONFLICT (digest) DO NOTHING RETURNING id";

// row_number per name keeps each name's single best run of the day, with ties going to the lower
// id; the best n of those are then listed.
constexpr char kDailyBest[] =
    "SELECT id, score, name, version, posted_at FROM ("
    "SELECT id, score, name, version, posted_at, "
    "row_number() OVER (PARTITION BY name ORDER BY score DESC, id) AS place FROM recordings WHERE daily = $1) AS "
    "ranked "
    "WHERE place = 1 ORDER BY score DESC, id LIMIT $2";

// The modes that Prune goes over; posts in any other mode are never pruned.
constexpr std::array<char, 2> kModes = {kNormalMode, kDebugMode};

PgParam Text(const std::string& text) { return {text, false}; }
// Sent in binary format, so a recording's bytes reach bytea unchanged, NULs included.
PgParam Bytes(const std::string& bytes) { return {bytes, true}; }
PgParam Mode(char mode) { return {std::string(1, mode), false}; }

// Reads only the first row of a kRecordingColumns query; an empty mode falls back to kNormalMode.
KeptRecording KeptRow(const PgResult& rows) {
  const std::string mode = PgText(rows, 0, 4);
  return {PgInteger(rows, 0, 0),
          {VerdictNamed(PgText(rows, 0, 1)), int(PgInteger(rows, 0, 2)), PgText(rows, 0, 3),
           mode.empty() ? kNormalMode : mode[0], PgText(rows, 0, 5), PgText(rows, 0, 6), PgInteger(rows, 0, 7)}};
}

}  // namespace

// Nothing connects until the first Take, which Open's Migrate makes.
PostgresScoreStore::PostgresScoreStore(const std::string& uri, StoreLimits limits, std::size_t connections)
    : limits_(limits), pool_(uri, connections) {}

std::unique_ptr<PostgresScoreStore> PostgresScoreStore::Open(const std::string& uri, StoreLimits limits,
                                                             std::size_t connections, std::string& error) {
  std::unique_ptr<PostgresScoreStore> store(new PostgresScoreStore(uri, limits, connections));
  // Migrating first ensures the tables exist before any other statement runs. The prune that
  // follows applies limits_ to whatever the table already holds.
  if (!store->Migrate(error)) return nullptr;
  const auto newest = store->Run("SELECT coalesce(max(id), 0) FROM posts");
  if (newest) store->Prune(PgInteger(*newest, 0, 0));
  return store;
}

bool PostgresScoreStore::Migrate(std::string& error) {
  const PgPool::Lease connection = pool_.Take();
  // The first Take makes the connection, so a wrong URI or an absent database shows up here with
  // libpq's message.
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    error = PQerrorMessage(connection.get());
    return false;
  }
  // Reads the error before rolling back, because the ROLLBACK's own outcome would replace libpq's
  // last message.
  const auto fail = [&] {
    error = PQerrorMessage(connection.get());
    PgRun(connection.get(), "ROLLBACK");
    return false;
  };
  // pg_advisory_xact_lock is released at COMMIT or ROLLBACK, so servers starting at the same time
  // wait here until the first one's migration commits, then read the version it wrote.
  if (!PgRun(connection.get(), "BEGIN") || !PgRun(connection.get(), kMigrationLock) ||
      !PgRun(connection.get(), "CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)"))
    return fail();
  const auto version = PgRun(connection.get(), "SELECT coalesce(max(version), 0) FROM schema_version");
  if (!version) return fail();
  const std::int64_t found = PgInteger(*version, 0, 0);
  const std::int64_t wanted = std::int64_t(std::size(kMigrations));
  if (found > wanted) {
    PgRun(connection.get(), "ROLLBACK");
    error = "the database's schema is version " + std::to_string(found) + ", newer than this server's";
    return false;
  }
  // For example, found 1 and wanted 2 runs kMigrations[1] alone, and all of it commits together
  // with the new version or none of it does. Each entry holds several statements, which PgRun
  // sends by the simple protocol because they have no parameters.
  for (std::int64_t next = found; next < wanted; ++next)
    if (!PgRun(connection.get(), kMigrations[next])) return fail();
  // schema_version is left with exactly one row: the version now in place.
  if (!PgRun(connection.get(), "DELETE FROM schema_version") ||
      !PgRun(connection.get(), "INSERT INTO schema_version VALUES ($1)", {PgNumber(wanted)}) ||
      !PgRun(connection.get(), "COMMIT"))
    return fail();
  return true;
}

std::optional<PgResult> PostgresScoreStore::Run(const char* sql, const std::vector<PgParam>& params,
                                                bool binaryRows) const {
  // Each call leases its own connection, so two Runs never share a transaction.
  const PgPool::Lease connection = pool_.Take();
  return PgRun(connection.get(), sql, params, binaryRows);
}

AddOutcome PostgresScoreStore::Add(const ScorePost& post, std::int64_t postedAt) {
  const auto added =
      Run(kAdd, {PgNumber(post.Nonce), PgNumber(post.Score), Text(post.Name), Mode(post.Mode), PgNumber(postedAt)});
  if (!added) return AddOutcome::Failed;
  // No row returned means kAdd's key insert conflicted, so no post row was written.
  if (PQntuples(added->get()) == 0) return AddOutcome::Replay;
  // Committed already: a failed prune only leaves a few rows for a later post to forget.
  const std::int64_t id = PgInteger(*added, 0, 0);
  if (limits_.ForgetAfter(id)) Prune(id);
  return AddOutcome::Stored;
}

void PostgresScoreStore::Prune(std::int64_t newestId) const {
  // For example, newest id 1200 with RecentKept 1000 makes 200 the last old id; at 0 or below, no
  // post is old yet.
  const std::int64_t lastOld = newestId - limits_.RecentKept;
  if (lastOld <= 0) return;
  // OFFSET BestKept - 1 selects the BestKept-th best row of the mode. With BestKept 3 and that row
  // at score 50 and id 8, an old row is deleted if its score is below 50, or if its score is 50
  // and its id is above 8. With fewer rows than BestKept, the subquery yields NULL and nothing is
  // deleted.
  for (const char mode : kModes) Run(kPrune, {Mode(mode), PgNumber(lastOld), PgNumber(limits_.BestKept - 1)});
}

std::optional<std::vector<StoredScore>> PostgresScoreStore::Best(char mode, int n) const {
  // Ties go to the lower id, which is the earlier post.
  const auto rows = Run("SELECT score, name, posted_at FROM posts WHERE mode = $1 ORDER BY score DESC, id LIMIT $2",
                        {Mode(mode), PgNumber(n)});
  if (!rows) return std::nullopt;
  std::vector<StoredScore> best;
  for (int row = 0; row < PQntuples(rows->get()); ++row)
    best.push_back({int(PgInteger(*rows, row, 0)), PgText(*rows, row, 1), PgInteger(*rows, row, 2)});
  return best;
}

std::optional<std::int64_t> PostgresScoreStore::CountPosts() const {
  const auto rows = Run("SELECT count(*) FROM posts");
  if (!rows) return std::nullopt;
  return PgInteger(*rows, 0, 0);
}

std::optional<KeptRecording> PostgresScoreStore::AddRecording(const std::string& text, const RecordingFacts& facts) {
  const auto added =
      Run(kAddRecording, {Bytes(text), Text(VerdictName(facts.Verdict)), PgNumber(facts.Score), Text(facts.Name),
                          Mode(facts.Mode), Text(facts.Version), Text(facts.Daily), PgNumber(facts.PostedAt)});
  if (!added) return std::nullopt;
  // Another server kept the same text first: its recording stands.
  if (PQntuples(added->get()) == 0) return FindRecording(text);
  // The facts are returned as they were given, not read back from the row.
  return KeptRecording{PgInteger(*added, 0, 0), facts};
}

std::optional<KeptRecording> PostgresScoreStore::FindRecording(const std::string& text) const {
  // kRecordingColumns ends in a space, so the WHERE clause can follow it directly.
  const std::string sql = std::string(kRecordingColumns) + "WHERE digest = sha256($1)";
  const auto rows = Run(sql.c_str(), {Bytes(text)});
  if (!rows || PQntuples(rows->get()) == 0) return std::nullopt;
  return KeptRow(*rows);
}

std::optional<std::string> PostgresScoreStore::RecordingText(std::int64_t id) const {
  // Binary rows bring the bytea back as raw bytes, and PgText keeps their full length.
  const auto rows = Run("SELECT text FROM recordings WHERE id = $1", {PgNumber(id)}, true);
  if (!rows || PQntuples(rows->get()) == 0) return std::nullopt;
  return PgText(*rows, 0, 0);
}

std::int64_t PostgresScoreStore::RecordingBytes() const {
  const auto rows = Run("SELECT coalesce(sum(size), 0) FROM recordings");
  // A failed sum is reported as 0 bytes held.
  return rows ? PgInteger(*rows, 0, 0) : 0;
}

std::optional<std::vector<ListedRecording>> PostgresScoreStore::ListRecordings(
    const char* sql, const std::vector<PgParam>& params) const {
  // Every query passed here must return id, score, name, version and posted_at, in that order.
  const auto rows = Run(sql, params);
  if (!rows) return std::nullopt;
  std::vector<ListedRecording> listed;
  for (int row = 0; row < PQntuples(rows->get()); ++row)
    listed.push_back({PgInteger(*rows, row, 0), int(PgInteger(*rows, row, 1)), PgText(*rows, row, 2),
                      PgText(*rows, row, 3), PgInteger(*rows, row, 4)});
  return listed;
}

std::optional<std::vector<ListedRecording>> PostgresScoreStore::BestVerified(char mode, int n) const {
  return ListRecordings(
      "SELECT id, score, name, version, posted_at FROM recordings WHERE verdict = 'verified' AND mode = $1 "
      "ORDER BY score DESC, id LIMIT $2",
      {Mode(mode), PgNumber(n)});
}

std::optional<std::int64_t> PostgresScoreStore::VerifiedRecordingOf(char mode, int score,
                                                                    const std::string& name) const {
  // coalesce makes 0 the answer when no verified recording matches; otherwise the answer is the id
  // of the earliest match.
  const auto rows =
      Run("SELECT coalesce(min(id), 0) FROM recordings WHERE verdict = 'verified' AND mode = $1 AND score = $2 "
          "AND name = $3",
          {Mode(mode), PgNumber(score), Text(name)});
  if (!rows) return std::nullopt;
  return PgInteger(*rows, 0, 0);
}

std::optional<std::vector<ListedRecording>> PostgresScoreStore::DailyBest(const std::string& day, int n) const {
  return ListRecordings(kDailyBest, {Text(day), PgNumber(n)});
}

std::optional<std::vector<ListedRecording>> PostgresScoreStore::OtherVersions(int n) const {
  // Lists the newest first.
  return ListRecordings(
      "SELECT id, score, name, version, posted_at FROM recordings WHERE verdict = 'version' ORDER BY id DESC LIMIT $1",
      {PgNumber(n)});
}

// A count need not wait for the disk: should the database crash, an address may post a few more
// times that minute.
PostgresScoreStore::PostLimit::PostLimit(const std::string& uri, int postsPerMinute, std::size_t connections)
    : pool_(uri, connections, "-c synchronous_commit=off"), limit_(postsPerMinute) {}

// A count the database cannot keep lets the post through: the store itself then answers for it.
bool PostgresScoreStore::PostLimit::Allow(const std::string& address) {
  // A limit of 0 or below counts nothing and lets every post through.
  if (limit_ <= 0) return true;
  const PgPool::Lease connection = pool_.Take();
  // counted_ is this PostLimit's own tally, so each server sweeps separately on every 1000th post
  // it counts.
  if (++counted_ % kSweepEvery == 0) PgRun(connection.get(), kSweepPostCounts);
  // For example, take a window opened at 10,000 ms with 3 posts. A post at 40,000 makes it 4. A
  // post at 70,000 finds 10,000 ≤ 70,000 − 60,000, so the window restarts at 70,000 with 1 post.
  // The post is allowed while the returned count is at most limit_.
  const auto counted = PgRun(connection.get(), kCountPost, {Text(address)});
  return !counted || PgInteger(*counted, 0, 0) <= limit_;
}
