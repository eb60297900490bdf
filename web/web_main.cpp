// The game in a browser page: the unchanged core driven by the page's script. The script calls
// in when real time reaches the next due moment and on each input; it sleeps otherwise. Each call
// returns how long the script may sleep, and only the rows of the frame that changed go to the
// canvas.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_driver.h"
#include "app/main_window.h"
#include "platform/fakes.h"
#include "platform/scheduler.h"
#include "replay/daily.h"
#include "replay/recording.h"
#include "replay/script_lines.h"
#include "web/web_platform.h"

namespace {

constexpr char kAssetDir[] = "/Assets/";

// clang-format off
EM_JS(void, JsShowRect, (const unsigned char* rgba, int left, int top, int width, int height),
      { Mibbetfall.showRect(rgba, left, top, width, height); });
EM_JS(void, JsKeepHighScores, (const char* path), { Mibbetfall.keepHighScores(UTF8ToString(path)); });
EM_JS(void, JsSetCaption, (const char* caption), { document.title = UTF8ToString(caption); });
// clang-format on

// A replay is watched, not heard: a re-run to a moment would sound every cue on the way.
class SilentSound : public SoundDevice {
 public:
  void Play(const std::string&, bool) override {}
  void Stop() override {}
  void SetVolume(int) override {}
};
class SilentTrack : public MusicTrack {
 public:
  bool Open(const std::string&) override { return false; }
  void Run() override {}
  void Pause() override {}
  void Halt() override {}
  void SeekToStart() override {}
  std::optional<int> DurationMs() const override { return std::nullopt; }
  int PositionMs() const override { return 0; }
};
class SilentMusic : public MusicDevice {
 public:
  std::unique_ptr<MusicTrack> CreateTrack() override { return std::make_unique<SilentTrack>(); }
  void SetVolume(int) override {}
};

// How a run starts: the seed and date, and for a replay what its recording says.
struct RunStart {
  std::uint32_t Seed = 0;
  CalendarDate Today;
  std::optional<CalendarDate> Daily;
  const OpenedRecording* Replayed = nullptr;
};

// One run of the game on the page's clock, drawing what changed onto the canvas.
class BrowserRun {
 public:
  explicit BrowserRun(const RunStart& start) {
    clock_.SetSeed(start.Seed);
    clock_.SetToday(start.Today);
    const bool replay = start.Replayed != nullptr;
    game_ = std::make_unique<TForm1>(Platform{timers_, replay ? static_cast<SoundDevice&>(silentSound_) : sound_,
                                              replay ? static_cast<MusicDevice&>(silentMusic_) : music_, http_,
                                              fonts_, banner_},
                                     kAssetDir);
    game_->Daily = start.Daily;
    if (replay) {
      game_->Replaying = true;
      game_->HighScoreLines = start.Replayed->Header.HighScores;
      game_->RecordedSettings = start.Replayed->Settings;
    }
    game_->FormCreate();
    driver_ = std::make_unique<GameDriver>(*game_, timers_, clock_);
    tableWrittenAt_ = HighScoresWrittenAt();
  }

  TForm1& Game() { return *game_; }
  GameDriver& Driver() { return *driver_; }

  // Runs the game up to the real moment and returns the real milliseconds until the next due
  // moment, or -1 when nothing is due.
  double Advance(double realMs) {
    const std::int64_t now = driver_->GameTimeAt(std::int64_t(realMs), driver_->NextDue());
    dirty_ |= driver_->RunUntil(now);
    AfterCall();
    const std::optional<std::int64_t> due = driver_->NextDue();
    return due ? double(std::max<std::int64_t>(driver_->RealMsUntil(*due, std::int64_t(realMs)), 0)) : -1.0;
  }

  void Input(const InputEvent& input) {
    driver_->Apply(input);
    dirty_ = true;
    AfterCall();
  }
  void Focus(bool focused) {
    driver_->FocusChanged(focused);
    dirty_ = true;
    AfterCall();
  }

  // For a replay, which keeps its own time: the game's moment ms, with the inputs due by then.
  void RunUntil(std::int64_t ms) { dirty_ |= driver_->RunUntil(ms); }
  void Apply(const InputEvent& input) {
    driver_->Apply(input);
    dirty_ = true;
  }
  void Draw() { AfterCall(); }

 private:
  void AfterCall() {
    if (dirty_) ShowChanges();
    dirty_ = false;
    // The table is saved to the page's storage whenever the game wrote it.
    if (const double writtenAt = HighScoresWrittenAt(); writtenAt != tableWrittenAt_) {
      tableWrittenAt_ = writtenAt;
      JsKeepHighScores(game_->HighScorePath().c_str());
    }
    if (game_->Caption != caption_) {
      caption_ = game_->Caption;
      JsSetCaption(caption_.c_str());
    }
  }

  double HighScoresWrittenAt() const {
    struct stat status {};
    if (::stat(game_->HighScorePath().c_str(), &status) != 0) return -1;
    return double(status.st_mtim.tv_sec) * 1e9 + double(status.st_mtim.tv_nsec) + double(status.st_ino);
  }

  // Only the areas the game repainted go to the canvas, already in the canvas's byte order, so
  // the page copies nothing. The canvas keeps the rest from the frames before.
  void ShowChanges() {
    const Bitmap32& frame = game_->ComposeFrame();
    for (const ClipRect& area : game_->FrameChanges()) ShowArea(frame, area);
  }

  void ShowArea(const Bitmap32& frame, const ClipRect& area) {
    const int width = area.Right - area.Left, height = area.Bottom - area.Top;
    rgba_.resize(std::size_t(width) * std::size_t(height) * 4);
    unsigned char* to = rgba_.data();
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x, to += 4) {
        const Pixel p = frame.At(x, y);
        to[0] = static_cast<unsigned char>(PixelRed(p));
        to[1] = static_cast<unsigned char>(PixelGreen(p));
        to[2] = static_cast<unsigned char>(PixelBlue(p));
        to[3] = 255;
      }
    JsShowRect(rgba_.data(), area.Left, area.Top, width, height);
  }

  VirtualClock clock_;
  Scheduler timers_{clock_};
  WebSoundDevice sound_;
  WebMusicDevice music_;
  SilentSound silentSound_;
  SilentMusic silentMusic_;
  WebHttpClient http_;
  WebFontRasterizer fonts_;
  NullHostWindow banner_;
  std::unique_ptr<TForm1> game_;
  std::unique_ptr<GameDriver> driver_;
  std::vector<unsigned char> rgba_;
  std::string caption_;
  bool dirty_ = true;
  double tableWrittenAt_ = -1;
};

// A recording watched on the page: played at a chosen speed from a chosen moment. A jump back
// re-runs the game from its start without drawing, as a jump forward runs on without drawing;
// then the frame of that moment is drawn whole.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(std::string text) : text_(std::move(text)) { Restart(); }
  bool Ready() const { return why_.empty(); }
  const std::string& Why() const { return why_; }
  std::int64_t LengthMs() const { return recording_.LengthMs; }
  std::int64_t PositionMs() const { return positionMs_; }

  // The page's real time moves the game's at the chosen speed; 0 pauses it.
  double Advance(double realMs) {
    if (speed_ > 0) RunTo(anchorGameMs_ + std::int64_t((realMs - anchorRealMs_) * speed_));
    anchorRealMs_ = realMs;
    anchorGameMs_ = positionMs_;
    run_->Draw();
    if (speed_ == 0 || positionMs_ >= LengthMs()) return -1.0;
    return 16.0;
  }
  void SetSpeed(double realMs, double speed) {
    Advance(realMs);
    speed_ = speed;
  }
  void Seek(double realMs, std::int64_t ms) {
    if (ms < positionMs_) Restart();
    RunTo(ms);
    anchorRealMs_ = realMs;
    anchorGameMs_ = positionMs_;
    run_->Draw();
  }

 private:
  void Restart() {
    run_.reset();
    std::string why;
    std::optional<OpenedRecording> reopened = ReadRecording(text_, "the recording", why);
    if (!reopened) {
      why_ = why;
      return;
    }
    recording_ = std::move(*reopened);
    run_ = std::make_unique<BrowserRun>(
        RunStart{recording_.Header.Seed, recording_.Header.Start, recording_.Header.Daily, &recording_});
    if (!run_->Driver().Resume(recording_.Header, why)) why_ = why;
    script_ = std::make_unique<TimedScript>(*recording_.In, recording_.BodyLine);
    next_ = script_->Next();
    positionMs_ = 0;
  }

  void RunTo(std::int64_t ms) {
    ms = std::clamp<std::int64_t>(ms, 0, LengthMs());
    while (next_ && !next_->End && next_->AtMs <= ms) {
      run_->RunUntil(next_->AtMs);
      for (const InputEvent& input : next_->Inputs) run_->Apply(input);
      next_ = script_->Next();
    }
    run_->RunUntil(ms);
    positionMs_ = ms;
  }

  OpenedRecording recording_;
  const std::string text_;
  std::unique_ptr<BrowserRun> run_;
  std::unique_ptr<TimedScript> script_;
  std::optional<TimedInputs> next_;
  std::string why_;
  std::int64_t positionMs_ = 0;
  double speed_ = 1.0;
  double anchorRealMs_ = 0;
  std::int64_t anchorGameMs_ = 0;
};

std::unique_ptr<BrowserRun> g_game;
std::unique_ptr<ReplayPlayer> g_replay;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void mf_start(unsigned seed, int year, int month, int day) {
  g_game = std::make_unique<BrowserRun>(RunStart{seed, CalendarDate{year, month, day}});
}

// The day's challenge: the world every player of that UTC day gets.
EMSCRIPTEN_KEEPALIVE void mf_start_daily(int year, int month, int day) {
  const CalendarDate today{year, month, day};
  g_game = std::make_unique<BrowserRun>(RunStart{DailySeed(today), today, today});
}

EMSCRIPTEN_KEEPALIVE double mf_advance(double realMs) {
  if (g_replay) return g_replay->Advance(realMs);
  return g_game ? g_game->Advance(realMs) : -1.0;
}

// kind: 0 move, 1 down, 2 up, 3 key down, 4 key up; button: 0 left, 1 right, 2 middle.
EMSCRIPTEN_KEEPALIVE void mf_input(int kind, int x, int y, int button, int key) {
  if (!g_game || kind < 0 || kind > 4 || button < 0 || button > 2 || key < 0 || key > 126) return;
  g_game->Input({InputEvent::Kind(kind), x, y, MouseButton(button), char(key)});
}

// The page went to the back (0) or came to the front (1); a watched recording takes no notice.
EMSCRIPTEN_KEEPALIVE void mf_focus(int focused) {
  if (g_game && !g_replay) g_game->Focus(focused != 0);
}

// Watches the recording text: 1 when it can be played, else 0 with the reason on the console.
EMSCRIPTEN_KEEPALIVE int mf_replay(const char* text, double realMs) {
  g_replay = std::make_unique<ReplayPlayer>(text);
  if (!g_replay->Ready()) {
    std::fprintf(stderr, "mibbetfall: %s\n", g_replay->Why().c_str());
    g_replay.reset();
    return 0;
  }
  g_replay->Seek(realMs, 0);
  return 1;
}

EMSCRIPTEN_KEEPALIVE double mf_replay_length() { return g_replay ? double(g_replay->LengthMs()) : 0; }
EMSCRIPTEN_KEEPALIVE double mf_replay_position() { return g_replay ? double(g_replay->PositionMs()) : 0; }
EMSCRIPTEN_KEEPALIVE void mf_replay_speed(double realMs, double speed) {
  if (g_replay) g_replay->SetSpeed(realMs, std::clamp(speed, 0.0, 8.0));
}
EMSCRIPTEN_KEEPALIVE void mf_replay_seek(double realMs, double ms) {
  if (g_replay) g_replay->Seek(realMs, std::int64_t(ms));
}

}  // extern "C"

int main() {
  // The page starts the game once its sounds are decoded and its settings read.
  emscripten_exit_with_live_runtime();
}
