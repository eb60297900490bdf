// The recordings' half of the SQLite store: each recording's text beside what its re-run found.
#include <sqlite3.h>

#include <cstring>

#include "scores/sqlite_binding.h"
#include "scores/sqlite_score_store.h"

namespace {

// The text comes last in its row, so that a query of the other columns never reads the pages a
// long text overflows into. The hash only narrows the search for a text: two texts are the same
// recording when their bytes are, so a collision cannot merge two games.
constexpr char kRecordingSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS recordings (
  id INTEGER PRIMARY KEY,
  hash INTEGER NOT NULL,
  size INTEGER NOT NULL,
  verdict TEXT NOT NULL,
  score INTEGER NOT NULL,
  name TEXT NOT NULL,
  mode TEXT NOT NULL,
  version TEXT NOT NULL,
  daily TEXT,
  posted_at INTEGER NOT NULL,
  text BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS recordings_by_hash ON recordings (hash);
CREATE INDEX IF NOT EXISTS recordings_by_rank ON recordings (verdict, mode, score DESC, id);
CREATE INDEX IF NOT EXISTS recordings_by_day ON recordings (daily, name, score DESC, id) WHERE daily IS NOT NULL;
)sql";

// ListedRow reads columns 0 to 4 by position, so every query listing these columns must keep this
// order.
constexpr char kListed[] = "id, score, name, version, posted_at";

// The hash index narrows the search to a few rows, and the byte comparison of text decides.
// Coalesce turns a NULL day back into the empty string that RecordingFacts uses for no challenge.
constexpr char kFindRecording[] =
    "SELECT id, verdict, score, name, mode, version, coalesce(daily, ''), posted_at FROM recordings "
    "WHERE hash = ?1 AND text = ?2 ORDER BY id LIMIT 1";

// Each name's best game of the day, then those ranked.
constexpr char kDailyBest[] =
    "SELECT id, score, name, version, posted_at FROM ("
    "SELECT id, score, name, version, posted_at, "
    "row_number() OVER (PARTITION BY name ORDER BY score DESC, id) AS place FROM recordings WHERE daily = ?1) "
    "WHERE place = 1 ORDER BY score DESC, id LIMIT ?2";

// FNV-1a over 64 bits: the same on every machine and build, unlike std::hash.
std::int64_t TextHash(const std::string& text) {
  // The arithmetic wraps modulo 2^64, as unsigned arithmetic does, so the hash is the same on
  // every machine.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const unsigned char byte : text) hash = (hash ^ byte) * 1099511628211ULL;
  // memcpy carries the bit pattern into SQLite's signed 64-bit integer unchanged, so hashes at or
  // above 2^63 are stored as negative numbers.
  std::int64_t stored = 0;
  std::memcpy(&stored, &hash, sizeof stored);
  return stored;
}

// The fields fill in ListedRecording's order: Id, Score, Name, Version, PostedAt.
ListedRecording ListedRow(sqlite3_stmt* statement) {
  return {sqlite3_column_int64(statement, 0), sqlite3_column_int(statement, 1), ColumnText(statement, 2),
          ColumnText(statement, 3), sqlite3_column_int64(statement, 4)};
}

}  // namespace

// Runs at open, after the posts' half is prepared. It creates the table and indexes, prepares the
// statements, then seeds the running byte total from one sum, so that RecordingBytes never scans
// the table.
bool SqliteScoreStore::PrepareRecordings(std::string& error) {
  if (!RunSchema(kRecordingSchema, error)) return false;
  const std::string listed = kListed;
  // Kept as a std::string that lives until PrepareStatements below, since the statement source
  // holds only its c_str pointer.
  const std::string bestVerified = "SELECT " + listed +
                                   " FROM recordings WHERE verdict = 'verified' AND mode = ? "
                                   "ORDER BY score DESC, id LIMIT ?";
  const std::string otherVersions =
      "SELECT " + listed + " FROM recordings WHERE verdict = 'version' ORDER BY id DESC LIMIT ?";
  // nullif stores an empty Daily as NULL, so the partial day index leaves out recordings that take
  // part in no challenge. The verifiedOf_ query always yields one row: min(id) gives the earliest
  // match, and coalesce makes no match 0.
  const StatementSource statements[] = {
      {&findRecording_, kFindRecording},
      {&insertRecording_,
       "INSERT INTO recordings (hash, size, verdict, score, name, mode, version, daily, posted_at, text) "
       "VALUES (?, ?, ?, ?, ?, ?, ?, nullif(?, ''), ?, ?)"},
      {&recordingText_, "SELECT text FROM recordings WHERE id = ?"},
      {&sumRecordingBytes_, "SELECT coalesce(sum(size), 0) FROM recordings"},
      {&bestVerified_, bestVerified.c_str()},
      {&verifiedOf_,
       "SELECT coalesce(min(id), 0) FROM recordings WHERE verdict = 'verified' AND mode = ? AND score = ? AND name = ?"},
      {&dailyBest_, kDailyBest},
      {&otherVersions_, otherVersions.c_str()},
  };
  if (!PrepareStatements(statements, error)) return false;
  // A failed sum leaves the total at 0 and fails the open.
  const auto bytes = QueryNumber(sumRecordingBytes_);
  keptRecordingBytes_ = bytes.value_or(0);
  return bytes.has_value();
}

// The caller holds mutex_, because the prepared statement is shared: binding, stepping and
// Finish's reset must not interleave with another thread.
std::optional<KeptRecording> SqliteScoreStore::FindRecordingLocked(const std::string& text, std::int64_t hash) const {
  sqlite3_stmt* statement = findRecording_.get();
  Bind(statement, hash, Blob{text});
  const int result = sqlite3_step(statement);
  std::optional<KeptRecording> found;
  if (result == SQLITE_ROW) {
    // An empty mode column reads as normal mode rather than indexing into an empty string.
    const std::string mode = ColumnText(statement, 4);
    found = KeptRecording{sqlite3_column_int64(statement, 0),
                          {VerdictNamed(ColumnText(statement, 1)), sqlite3_column_int(statement, 2),
                           ColumnText(statement, 3), mode.empty() ? kNormalMode : mode[0], ColumnText(statement, 5),
                           ColumnText(statement, 6), sqlite3_column_int64(statement, 7)}};
  }
  // Finish resets the statement and clears its bindings on every path. Both no row and a failed
  // step give nothing.
  if (!Finish(findRecording_, result)) return std::nullopt;
  return found;
}

std::optional<KeptRecording> SqliteScoreStore::FindRecording(const std::string& text) const {
  std::lock_guard lock(mutex_);
  return FindRecordingLocked(text, TextHash(text));
}

std::optional<KeptRecording> SqliteScoreStore::AddRecording(const std::string& text, const RecordingFacts& facts) {
  std::lock_guard lock(mutex_);
  const std::int64_t hash = TextHash(text);
  std::optional<KeptRecording> kept;
  // The lookup and the insert share one BEGIN IMMEDIATE transaction under mutex_, so two uploads
  // of one text cannot both insert. A text already kept returns its first row's facts, not the
  // facts given here.
  const bool committed = InTransaction([&] {
    kept = FindRecordingLocked(text, hash);
    if (kept) return true;
    Bind(insertRecording_.get(), hash, std::int64_t(text.size()), VerdictName(facts.Verdict),
         std::int64_t{facts.Score}, facts.Name, ModeText(facts.Mode), facts.Version, facts.Daily, facts.PostedAt,
         Blob{text});
    if (!Run(insertRecording_)) return false;
    // The row id is read right after the insert while mutex_ is held, so no other insert on this
    // connection comes between.
    kept = KeptRecording{sqlite3_last_insert_rowid(db_.get()), facts};
    // Only a fresh insert adds to the total; a text found already kept adds nothing.
    keptRecordingBytes_ += std::int64_t(text.size());
    return true;
  });
  if (!committed) return std::nullopt;
  return kept;
}

std::optional<std::string> SqliteScoreStore::RecordingText(std::int64_t id) const {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* statement = recordingText_.get();
  Bind(statement, id);
  const int result = sqlite3_step(statement);
  std::optional<std::string> text;
  // ColumnBytes reads the blob together with its length, so a text holding NUL bytes comes back
  // whole.
  if (result == SQLITE_ROW) text = ColumnBytes(statement, 0);
  if (!Finish(recordingText_, result)) return std::nullopt;
  return text;
}

// Returns the running total kept by PrepareRecordings and AddRecording, never a fresh sum.
std::int64_t SqliteScoreStore::RecordingBytes() const {
  std::lock_guard lock(mutex_);
  return keptRecordingBytes_;
}

// The caller binds and holds mutex_. Every row is stepped through; any result other than ROW or
// DONE discards the partial list.
std::optional<std::vector<ListedRecording>> SqliteScoreStore::ListRecordings(const Statement& statement) const {
  std::vector<ListedRecording> listed;
  int result = SQLITE_ROW;
  while ((result = sqlite3_step(statement.get())) == SQLITE_ROW) listed.push_back(ListedRow(statement.get()));
  if (!Finish(statement, result)) return std::nullopt;
  return listed;
}

std::optional<std::vector<ListedRecording>> SqliteScoreStore::BestVerified(char mode, int n) const {
  std::lock_guard lock(mutex_);
  // n binds the LIMIT, and in SQLite a negative LIMIT sets no upper bound.
  Bind(bestVerified_.get(), ModeText(mode), std::int64_t{n});
  return ListRecordings(bestVerified_);
}

std::optional<std::int64_t> SqliteScoreStore::VerifiedRecordingOf(char mode, int score, const std::string& name) const {
  std::lock_guard lock(mutex_);
  Bind(verifiedOf_.get(), ModeText(mode), std::int64_t{score}, name);
  // Gives 0 when no verified recording matches, since the query always returns a row.
  return QueryNumber(verifiedOf_);
}

std::optional<std::vector<ListedRecording>> SqliteScoreStore::DailyBest(const std::string& day, int n) const {
  std::lock_guard lock(mutex_);
  // The window keeps each name's best game of the day, with ties going to the earlier id, before
  // the overall limit applies: rows (ann 50, id 3), (ann 70, id 5), (bob 60, id 4) give ann 70,
  // then bob 60.
  Bind(dailyBest_.get(), day, std::int64_t{n});
  return ListRecordings(dailyBest_);
}

std::optional<std::vector<ListedRecording>> SqliteScoreStore::OtherVersions(int n) const {
  std::lock_guard lock(mutex_);
  // Only the 'version' verdict is listed, highest id first.
  Bind(otherVersions_.get(), std::int64_t{n});
  return ListRecordings(otherVersions_);
}
