#include "scores/verification_queue.h"

#include <algorithm>
#include <exception>

VerificationQueue::VerificationQueue(Verifier verifier, int workers, std::size_t waiting)
    : verifier_(std::move(verifier)), mostInHand_(std::size_t(std::max(workers, 1)) + waiting) {
  for (int i = 0; i < std::max(workers, 1); ++i) workers_.emplace_back([this] { Work(); });
}

VerificationQueue::~VerificationQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobArrived_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::optional<Verification> VerificationQueue::Verify(const std::string& text) {
  std::future<Verification> result;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || inHand_ >= mostInHand_) return std::nullopt;
    ++inHand_;
    queue_.push_back({&text, {}});
    result = queue_.back().Result.get_future();
  }
  jobArrived_.notify_one();
  return result.get();
}

void VerificationQueue::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      jobArrived_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The queue is drained before the workers end: a caller is waiting on every job in it.
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Verification verification = RunGuarded(*job.Text);
    {
      std::lock_guard lock(mutex_);
      --inHand_;
    }
    job.Result.set_value(std::move(verification));
  }
}

Verification VerificationQueue::RunGuarded(const std::string& text) const {
  Verification damaged;
  damaged.Result = VerifyResult::Damaged;
  try {
    return verifier_(text);
  } catch (const std::exception& error) {
    damaged.Why = std::string("the re-run failed: ") + error.what();
  } catch (...) {
    damaged.Why = "the re-run failed";
  }
  return damaged;
}
