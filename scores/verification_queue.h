// The re-runs of uploaded recordings, on a few worker threads of their own. A re-run takes up to
// a couple of seconds of processor time, so the HTTP threads never run one, nor wait for one:
// they hand it here with what to do once it is done, and a crowd of uploads waits in a queue of
// bounded length instead of taking every core and all the memory.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/verification.h"

using Verifier = std::function<Verification(const std::string&)>;
// Given the recording and what its re-run found.
using VerificationDone = std::function<void(const std::string&, const Verification&)>;

// The verifier's verdict on text; one that throws has been handed a recording it cannot read,
// which is a damaged one.
Verification RunGuarded(const Verifier& verifier, const std::string& text);

// Where uploads wait for their re-runs: in this server's memory, or as rows of a database from
// which every server that shares it takes work.
class VerificationJobs {
 public:
  virtual ~VerificationJobs() = default;
  // Queues the re-run of text; done is called with the text and the re-run, on a worker thread.
  // False at once, and done never called, when the queue is full.
  virtual bool Submit(std::string text, VerificationDone done) = 0;
  // Finishes the re-runs under way; later submissions are refused.
  virtual void Close() = 0;
};

class VerificationQueue : public VerificationJobs {
 public:
  // workers re-runs at a time (at least one), with at most `waiting` more queued behind them.
  VerificationQueue(Verifier verifier, int workers, std::size_t waiting);
  // Finishes every re-run queued, then ends the workers.
  void Close() override;
  ~VerificationQueue() override;
  VerificationQueue(const VerificationQueue&) = delete;
  VerificationQueue& operator=(const VerificationQueue&) = delete;

  // A verifier that throws has been handed a recording it cannot read: that is a damaged one.
  bool Submit(std::string text, VerificationDone done) override;

 private:
  struct Job {
    std::string Text;
    VerificationDone Done;
  };

  void Work();

  const Verifier verifier_;
  const std::size_t mostInHand_;
  std::mutex mutex_;
  std::condition_variable jobArrived_;
  std::deque<Job> queue_;
  std::size_t inHand_ = 0;  // queued or running
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};
