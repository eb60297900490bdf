// The re-runs of uploaded recordings, on a few worker threads of their own. A re-run takes up to
// a couple of seconds of processor time, so the HTTP threads never run one: they hand it here
// and wait, and a crowd of uploads waits in a queue of bounded length instead of taking every
// core and all the memory.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/verification.h"

using Verifier = std::function<Verification(const std::string&)>;

class VerificationQueue {
 public:
  // workers re-runs at a time (at least one), with at most `waiting` more queued behind them.
  VerificationQueue(Verifier verifier, int workers, std::size_t waiting);
  // Finishes the re-runs in hand, then ends the workers.
  ~VerificationQueue();
  VerificationQueue(const VerificationQueue&) = delete;
  VerificationQueue& operator=(const VerificationQueue&) = delete;

  // The re-run of text, once a worker has done it; nothing at once when the queue is full. A
  // verifier that throws has been handed a recording it cannot read: that is a damaged one.
  std::optional<Verification> Verify(const std::string& text);

 private:
  struct Job {
    const std::string* Text = nullptr;
    std::promise<Verification> Result;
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
