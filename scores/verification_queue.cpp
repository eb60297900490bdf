/*
 * Runs re-runs on a fixed pool of worker threads fed by a bounded deque. Submit counts each job in
 * inHand_ and queues it, then wakes one worker. A worker takes a job under the mutex, runs the
 * verifier outside it, releases its count, then calls done. Close sets stopping_, wakes every
 * worker and joins them once the queue is empty.
 */
#include "scores/verification_queue.h"

#include <algorithm>
#include <exception>

VerificationQueue::VerificationQueue(Verifier verifier, int workers, std::size_t waiting)
    : verifier_(std::move(verifier)), mostInHand_(std::size_t(std::max(workers, 1)) + waiting) {
  for (int i = 0; i < std::max(workers, 1); ++i) workers_.emplace_back([this] { Work(); });
}

VerificationQueue::~VerificationQueue() { Close(); }

void VerificationQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobArrived_.notify_all();
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
}

bool VerificationQueue::Submit(std::string text, VerificationDone done) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || inHand_ >= mostInHand_) return false;
    ++inHand_;
    queue_.push_back({std::move(text), std::move(done)});
  }
  jobArrived_.notify_one();
  return true;
}

void VerificationQueue::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      jobArrived_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The queue is drained before the workers end: a client is waiting on every job in it.
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // The lock is released here, so other workers and Submit go on during a slow re-run.
    const Verification verification = RunGuarded(verifier_, job.Text);
    {
      std::lock_guard lock(mutex_);
      // The count drops before done runs, so a callback that submits again finds room.
      --inHand_;
    }
    job.Done(job.Text, verification);
  }
}

Verification RunGuarded(const Verifier& verifier, const std::string& text) {
  Verification damaged;
  damaged.Result = VerifyResult::Damaged;
  try {
    return verifier(text);
  } catch (const std::exception& error) {
    damaged.Why = std::string("the re-run failed: ") + error.what();
  } catch (...) {
    damaged.Why = "the re-run failed";
  }
  return damaged;
}
