// Timers that fire one at a time on the host thread, in due-time order.
//
// A timer behaves like a window toolkit's timer: enabling it (or changing its interval while
// enabled) arms a full interval from that moment; after it fires it is armed again one
// interval later, unless its handler disabled or re-timed it. Timers due at the same moment
// fire in the order in which they were armed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

class Scheduler;

class Timer {
 public:
  Timer(Scheduler& owner, std::string name, int intervalMs, std::function<void()> handler);

  const std::string& Name() const { return name_; }
  int Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  void SetInterval(int intervalMs);
  void SetHandler(std::function<void()> handler) { handler_ = std::move(handler); }
  // The moment it fires next, while it is armed.
  std::int64_t Due() const { return due_; }
  // Timers due at the same moment fire in the order of this number: the order they were armed.
  std::uint64_t ArmSequence() const { return armSequence_; }
  bool Armed() const { return enabled_ && interval_ > 0; }
  // Enables it with this interval, due first at dueMs rather than a full interval from now: a
  // game's recording takes up the timers where the run that recorded it had them.
  void Resume(int intervalMs, std::int64_t dueMs);

 private:
  friend class Scheduler;
  void Arm();

  Scheduler& owner_;
  std::string name_;
  int interval_;
  bool enabled_ = false;
  std::int64_t due_ = 0;
  std::uint64_t armSequence_ = 0;
  std::function<void()> handler_;
  bool failureReported_ = false;
};

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}

  // The timer lives as long as the scheduler, or until Remove. Starts disabled.
  Timer& Add(std::string name, int intervalMs, std::function<void()> handler = {});
  void Remove(const Timer& timer);

  std::optional<std::int64_t> NextDue() const;
  // Fires the earliest timer due at or before upTo; false when none is due. A handler that
  // throws is reported once on stderr and never stops the scheduler.
  bool FireNextDue(std::int64_t upTo);

  const std::vector<std::unique_ptr<Timer>>& Timers() const { return timers_; }
  const Clock& GetClock() const { return clock_; }

 private:
  friend class Timer;
  Timer* EarliestArmed() const;

  const Clock& clock_;
  std::vector<std::unique_ptr<Timer>> timers_;
  std::uint64_t nextArmSequence_ = 1;
};
