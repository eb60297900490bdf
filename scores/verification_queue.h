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

class VerificationQueue {
 public:
  // workers re-runs at a time (at least one), with at most `waiting` more queued behind them.
  VerificationQueue(Verifier verifier, int workers, std::size_t waiting);
  // Finishes every re-run queued, then ends the workers; later submissions are refused.
  void Close();
  ~VerificationQueue();
  VerificationQueue(const VerificationQueue&) = delete;
  VerificationQueue& operator=(const VerificationQueue&) = delete;

  // Queues the re-run of text; done is called with it on a worker. False at once, and done never
  // called, when the queue is full. A verifier that throws has been handed a recording it cannot
  // read: that is a damaged one.
  bool Submit(std::string text, VerificationDone done);

 private:
  struct Job {
    std::string Text;
    VerificationDone Done;
  };

  void Work();
  Verification RunGuarded(const std::string& text) const;

  const Verifier verifier_;
  const std::size_t mostInHand_;
  std::mutex mutex_;
  std::condition_variable jobArrived_;
  std::deque<Job> queue_;
  std::size_t inHand_ = 0;  // queued or running
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};
