// The score store in PostgreSQL, for several servers that share one database and nothing else.
// Each statement stands alone (autocommit): a post answered "stored" is committed, whichever
// server dies next. The server creates and migrates the schema itself at start, by version.
#pragma once

#include <atomic>
#include <memory>

#include "scores/postgres_connection.h"
#include "scores/rate_limiter.h"
#include "scores/score_store.h"

class PostgresScoreStore : public ScoreStore {
 public:
  // Connects to the database a libpq URI names (postgresql://...), brings its schema to this
  // build's version and forgets what the limits no longer keep. Nothing, with the reason in
  // error, when the database cannot be used.
  static std::unique_ptr<PostgresScoreStore> Open(const std::string& uri, StoreLimits limits, std::size_t connections,
                                                  std::string& error);

  AddOutcome Add(const ScorePost& post, std::int64_t postedAt) override;
  std::optional<std::vector<StoredScore>> Best(char mode, int n) const override;
  std::optional<std::int64_t> CountPosts() const override;

  std::optional<KeptRecording> AddRecording(const std::string& text, const RecordingFacts& facts) override;
  std::optional<KeptRecording> FindRecording(const std::string& text) const override;
  std::optional<std::string> RecordingText(std::int64_t id) const override;
  std::int64_t RecordingBytes() const override;
  std::optional<std::vector<ListedRecording>> BestVerified(char mode, int n) const override;
  std::optional<std::int64_t> VerifiedRecordingOf(char mode, int score, const std::string& name) const override;
  std::optional<std::vector<ListedRecording>> DailyBest(const std::string& day, int n) const override;
  std::optional<std::vector<ListedRecording>> OtherVersions(int n) const override;

  // The posts of each address counted in the database, one upsert a post, in windows of a
  // minute timed by the database's clock: every server sees the same count. The store has made
  // the table.
  class PostLimit : public AddressLimiter {
   public:
    PostLimit(const std::string& uri, int postsPerMinute, std::size_t connections);
    bool Allow(const std::string& address) override;

   private:
    PgPool pool_;
    const int limit_;
    std::atomic<std::uint32_t> counted_{0};
  };

 private:
  PostgresScoreStore(const std::string& uri, StoreLimits limits, std::size_t connections);
  bool Migrate(std::string& error);
  void Prune(std::int64_t newestId) const;
  std::optional<PgResult> Run(const char* sql, const std::vector<PgParam>& params = {}, bool binaryRows = false) const;
  std::optional<std::vector<ListedRecording>> ListRecordings(const char* sql, const std::vector<PgParam>& params) const;

  const StoreLimits limits_;
  mutable PgPool pool_;
};
