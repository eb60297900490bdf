// The window's side of the timers that drive the world: the main tick, and the clocks of tunnel
// moves, emergence swaps, holes and the hatred warning.
#include <algorithm>
#include <exception>
#include <iostream>

#include "app/main_window.h"
#include "platform/bmp_file.h"

namespace {
constexpr int kShortestWarningGapMs = 45000;
constexpr int kWarningGapStepMs = 5000;
}  // namespace

int TimerPeriodMs(std::int64_t seconds) {
  constexpr std::int64_t kLongestPeriod = 86400;
  return int(std::clamp<std::int64_t>(seconds, 1, kLongestPeriod) * 1000);
}

void TForm1::RunHandler(void (TForm1::*handler)()) {
  ClockMs = Ports.Timers.GetClock().NowMs();
  (this->*handler)();
  ApplyWorldEvents();
}

void TForm1::tmrTickTimer() {
  // The next tick is armed only when this one has ended, so a slow tick slows the game
  // instead of piling up ticks.
  tmrTick.SetEnabled(false);
  try {
    Step();
    if (DEBUG != 0) Caption = Format("%s [%d %d]", ApplicationTitle, Cursor->CellX, Cursor->CellY);
    if (!GameOver) {
      UpdateMusicStage();
      Cursor->Place();
      BlinkWarningFrame(spNoCash);
      BlinkWarningFrame(spTooManySigns);
    }
  } catch (const std::exception& e) {
    // A failed step must never freeze the game: report it and keep ticking.
    std::cerr << "mibbetfall: tick " << TickCount << " failed: " << e.what() << "\n";
  }
  if (!GameOver) tmrTick.SetEnabled(true);
}

void TForm1::BlinkWarningFrame(TShape& frame) {
  WarningFlash flash{frame.Visible, frame.Tag};
  flash.Advance();
  frame.Visible = flash.Visible;
  frame.Tag = flash.Tag;
}

void TForm1::tmrTunnelTimer() {
  // One move at a time: the timer keeps its pace until the announced move is done.
  if (TunnelMovePending) return;
  tmrTunnel.SetEnabled(false);
  AnnounceTunnelMove();
  tmrTunnel.SetInterval(TimerPeriodMs(RandomPeriodSeconds(MIBBETTUNNELSWAP, MIBBETTUNNELSWAPRED, MIBBETTUNNELSWAPMIN)));
  tmrTunnel.SetEnabled(true);
}

void TForm1::tmrEmergeSwapTimer() {
  tmrEmergeSwap.SetEnabled(false);
  SwapEmergence();
  tmrEmergeSwap.SetEnabled(true);
}

void TForm1::tmrEmergeHoleTimer() {
  tmrEmergeHole.SetEnabled(false);
  // No free cell: holes stop until play starts or resumes again.
  if (!AnnounceHole()) return;
  tmrEmergeHole.SetInterval(
      TimerPeriodMs(RandomPeriodSeconds(MIBBETEMERGEHOLE, MIBBETEMERGEHOLERED, MIBBETEMERGEHOLEMIN)));
  tmrEmergeHole.SetEnabled(true);
}

void TForm1::tmrRHSTimer() {
  tmrRHS.SetEnabled(false);
  WarnHatred();
  // Warnings come more often the longer the game runs, down to every 40 seconds.
  if (tmrRHS.Interval() >= kShortestWarningGapMs) tmrRHS.SetInterval(tmrRHS.Interval() - kWarningGapStepMs);
  tmrRHS.SetEnabled(true);
}

void TForm1::SetHatred() {
  const std::string file = HatredState == 1 ? "rhs1.bmp" : HatredState == 2 ? "rhs2.bmp" : "";
  if (file.empty()) return;
  if (std::optional<Bitmap32> picture = ReadBmp(AssetDir + file)) imHatred.Image.Bitmap = std::move(*picture);
}
