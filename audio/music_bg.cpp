/*
 * Loops a music track with a scheduler timer set to fire LeadMs before the track ends; each firing
 * seeks back to the start and rearms. Play, resume, the track's start callback and a change of
 * clock speed each work out the real time left and turn it into game milliseconds. The timer is
 * removed from the scheduler on destruction.
 */
#include "audio/MusicBG.h"

#include <algorithm>

TBackgroundMusic::TBackgroundMusic(Scheduler& timers, std::unique_ptr<MusicTrack> track, const std::string& timerName)
    : timers_(timers), track_(std::move(track)), loopTimer_(timers.Add(timerName, 0, [this] { LoopPoint(); })) {
  track_->OnStarted([this] { PlaybackStarted(); });
}

TBackgroundMusic::~TBackgroundMusic() { timers_.Remove(loopTimer_); }

void TBackgroundMusic::Open(const std::string& name) {
  if (name == FileName) return;
  FileName = name;
  track_->Open(name);
}

void TBackgroundMusic::StartLoopTimer(int realMs) {
  // A damaged or very short track must not wake the game a thousand times a second: such a
  // track is restarted ten times a second at most.
  constexpr int kShortestLoopMs = 100;
  loopTimer_.SetEnabled(false);
  // Real time left is turned into game time at the current speed, and any result below 100 becomes
  // 100.
  loopTimer_.SetInterval(std::max(int(GameMsIn(realMs, clockSpeed_)), kShortestLoopMs));
  loopTimer_.SetEnabled(true);
}

void TBackgroundMusic::FollowClockSpeed(PlaySpeed speed) {
  if (speed == clockSpeed_) return;
  clockSpeed_ = speed;
  if (!loopTimer_.Enabled()) return;
  // Only the rest of the track is timed: duration minus current position minus LeadMs.
  if (const auto duration = track_->DurationMs()) StartLoopTimer(*duration - track_->PositionMs() - LeadMs);
}

void TBackgroundMusic::ArmLoopTimer() {
  if (const auto duration = track_->DurationMs()) StartLoopTimer(*duration - LeadMs);
}

void TBackgroundMusic::Play() {
  track_->Run();
  Playing = true;
  Paused = false;
  if (!loopTimer_.Enabled()) ArmLoopTimer();
}

void TBackgroundMusic::TogglePause() {
  if (!Playing) {
    Play();
  } else if (Paused) {
    track_->Run();
    Paused = false;
    if (const auto duration = track_->DurationMs()) StartLoopTimer(*duration - PausedAtMs - LeadMs);
  } else {
    PausedAtMs = track_->PositionMs();
    track_->Pause();
    Paused = true;
    loopTimer_.SetEnabled(false);
  }
}

void TBackgroundMusic::Stop() {
  track_->SeekToStart();
  Playing = false;
  Paused = false;
  loopTimer_.SetEnabled(false);
  track_->Halt();
}

void TBackgroundMusic::LoopPoint() {
  ++loopPointsPassed_;
  track_->SeekToStart();
  loopTimer_.SetEnabled(false);
  ArmLoopTimer();
  // Without Loop, the track is halted at its start and the timer just armed is turned off again.
  if (!Loop) {
    track_->Halt();
    loopTimer_.SetEnabled(false);
  }
}

void TBackgroundMusic::PlaybackStarted() {
  loopTimer_.SetEnabled(false);
  ArmLoopTimer();
}
