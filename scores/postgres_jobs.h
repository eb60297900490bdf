// The re-runs of uploads as rows of the PostgreSQL database that the servers share: any server's
// workers take the next row with FOR UPDATE SKIP LOCKED and hold its lock while they re-run it,
// so no job runs twice, and a server that dies mid-run lets the row go to another. The server
// that took the upload waits for the row's result and answers its client. The same text
// uploaded twice, to one server or two, is one job.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "scores/postgres_connection.h"
#include "scores/verification_queue.h"

class PostgresVerificationJobs : public VerificationJobs {
 public:
  // workers re-runs at a time on this server; at most `waiting` jobs not yet done in the whole
  // database before uploads are told to retry. The store has made the table.
  PostgresVerificationJobs(const std::string& uri, Verifier verifier, int workers, std::size_t waiting);
  ~PostgresVerificationJobs() override;

  bool Submit(std::string text, VerificationDone done) override;
  void Close() override;

 private:
  struct Waiter {
    std::string Text;
    VerificationDone Done;
  };

  void Work();
  bool TakeAndRunOne();
  void AnswerFinished();
  // The job of text, queued now or already; nothing when the database cannot say.
  static std::optional<std::int64_t> Queue(PGconn* connection, const std::string& text);
  std::vector<Waiter> TakeWaiters(std::int64_t id);
  static void Answer(const std::vector<Waiter>& waiters, const Verification& verification);
  // Waits a polling interval, or less when something happens here; false once closing.
  bool Pause();

  const Verifier verifier_;
  const std::size_t mostWaiting_;
  PgPool pool_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool closing_ = false;
  std::multimap<std::int64_t, Waiter> waiting_;  // by job id
  std::vector<std::thread> workers_;
  std::thread answers_;
};
