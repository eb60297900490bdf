// The score store in one SQLite file. One connection serves every thread, one statement at a
// time: a post and a read of the table each take well under a millisecond. The recordings'
// half lives in sqlite_recordings.cpp.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <utility>

#include "scores/score_store.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteScoreStore : public ScoreStore {
 public:
  // Opens or creates the database file and forgets what the limits no longer keep. Nothing, with
  // the reason in error, when the file cannot be used.
  static std::unique_ptr<SqliteScoreStore> Open(const std::string& path, StoreLimits limits, std::string& error);
  ~SqliteScoreStore() override;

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

 private:
  struct DatabaseCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

  using StatementSource = std::pair<Statement*, const char*>;

  SqliteScoreStore(sqlite3* db, StoreLimits limits);
  // Copies the log into the database file on a connection and a thread of its own.
  bool StartCheckpoints(const std::string& path, std::string& error);
  void CheckpointUntilClosed();
  bool Prepare(std::string& error);
  bool PrepareRecordings(std::string& error);
  bool RunSchema(const char* schema, std::string& error);
  bool PrepareStatements(std::span<const StatementSource> statements, std::string& error);
  bool PruneToLimits();
  // Each of these takes a prepared statement back to its start, whatever happened, and logs a failure.
  bool Run(const Statement& statement) const;
  std::optional<std::int64_t> QueryNumber(const Statement& statement) const;
  bool Finish(const Statement& statement, int result) const;
  // Commits when work succeeds, else rolls back.
  bool InTransaction(const std::function<bool()>& work);
  bool Prune(std::int64_t newestId);
  // Expects the store's lock held.
  std::optional<KeptRecording> FindRecordingLocked(const std::string& text, std::int64_t hash) const;
  std::optional<std::vector<ListedRecording>> ListRecordings(const Statement& statement) const;

  // Declared before the statements, so that they are finalised before the database closes.
  std::unique_ptr<sqlite3, DatabaseCloser> db_;
  const StoreLimits limits_;
  mutable std::mutex mutex_;
  Statement begin_, commit_, rollback_, insertKey_, insert_, prune_, best_, count_, newest_;
  Statement findRecording_, insertRecording_, recordingText_, sumRecordingBytes_, bestVerified_, verifiedOf_,
      dailyBest_, otherVersions_;
  std::int64_t keptRecordingBytes_ = 0;  // counted once at opening, then kept up to date

  std::unique_ptr<sqlite3, DatabaseCloser> checkpointDb_;
  std::mutex checkpointMutex_;
  std::condition_variable closing_;
  bool closed_ = false;
  std::thread checkpointer_;
};
