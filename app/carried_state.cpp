// What a game of a run carries over from the games before it. A recording holds one game; when
// that game was not the run's first, the switches the player had set, the screen the run was on
// and the phases of the timers came from earlier games, and a replay must start from them.
#include <algorithm>
#include <charconv>

#include "app/main_window.h"

namespace {

std::string Flag(const char* key, bool on) { return std::string(key) + (on ? "=1" : "=0"); }

std::optional<std::int64_t> Number(std::string_view text, std::int64_t lowest, std::int64_t highest) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
    return std::nullopt;
  return value;
}

// The armed timers in the order they were armed, so that timers due at the same moment fire in
// the replay in the order they fired in the run.
std::vector<const Timer*> ArmedInArmingOrder(const Scheduler& timers) {
  std::vector<const Timer*> armed;
  for (const auto& timer : timers.Timers())
    if (timer->Armed()) armed.push_back(timer.get());
  std::sort(armed.begin(), armed.end(),
            [](const Timer* a, const Timer* b) { return a->ArmSequence() < b->ArmSequence(); });
  return armed;
}

}  // namespace

std::vector<std::string> TForm1::CarriedLines() const {
  std::vector<std::string> lines = {Flag("sound", SoundOn),           Flag("music", MusicOn),
                                    "speech=" + std::to_string(SpeechToggle), Flag("splash-clicked", SplashClicked),
                                    Flag("playing", GameMode == ModePlaying), Flag("freeze", DbgFreeze),
                                    Flag("invincible", DbgInvincible),        Flag("no-emerge", DbgNoEmerge)};
  const std::int64_t now = Ports.Timers.GetClock().NowMs();
  for (const Timer* timer : ArmedInArmingOrder(Ports.Timers))
    lines.push_back("timer=" + timer->Name() + "," + std::to_string(timer->Interval()) + "," +
                    std::to_string(timer->Due() - now));
  return lines;
}

namespace {

// A timer line's name, interval and the milliseconds until it is due.
struct CarriedTimer {
  std::string Name;
  int IntervalMs = 0;
  std::int64_t DueInMs = 0;
};

std::optional<CarriedTimer> ReadCarriedTimer(const std::string& value) {
  const std::size_t first = value.find(','), second = value.find(',', first + 1);
  if (first == std::string::npos || second == std::string::npos) return std::nullopt;
  constexpr std::int64_t kDayMs = 86'400'000;
  const auto interval = Number(std::string_view(value).substr(first + 1, second - first - 1), 1, kDayMs);
  const auto dueIn = Number(std::string_view(value).substr(second + 1), 0, kDayMs);
  if (!interval || !dueIn) return std::nullopt;
  return CarriedTimer{value.substr(0, first), int(*interval), *dueIn};
}

}  // namespace

bool TForm1::TakeCarried(const std::vector<std::string>& lines, std::string& why) {
  if (lines.empty()) return true;
  std::vector<CarriedTimer> carriedTimers;
  bool playing = false;
  for (const std::string& line : lines) {
    const std::size_t equals = line.find('=');
    const std::string key = line.substr(0, equals), value = equals == std::string::npos ? "" : line.substr(equals + 1);
    const std::optional<std::int64_t> flag = Number(value, 0, 1);
    bool taken = flag.has_value();
    if (key == "sound" && flag) SoundOn = *flag != 0;
    else if (key == "music" && flag) {
      if (MusicOn != (*flag != 0)) ToggleMusic();
    } else if (key == "speech" && flag) SpeechToggle = int(*flag);
    else if (key == "splash-clicked" && flag) SplashClicked = *flag != 0;
    else if (key == "playing" && flag) playing = *flag != 0;
    else if (key == "freeze" && flag) DbgFreeze = *flag != 0;
    else if (key == "invincible" && flag) DbgInvincible = *flag != 0;
    else if (key == "no-emerge" && flag) DbgNoEmerge = *flag != 0;
    else if (const auto timer = key == "timer" ? ReadCarriedTimer(value) : std::nullopt) {
      taken = std::any_of(Ports.Timers.Timers().begin(), Ports.Timers.Timers().end(),
                          [&](const auto& t) { return t->Name() == timer->Name; });
      carriedTimers.push_back(*timer);
    } else taken = false;
    if (!taken) {
      why = "the carried line \"" + line + "\" is not one this build takes";
      return false;
    }
  }
  ShowSwitches();
  if (playing) StartGame();
  // The timers stand where the run had them, and no others run.
  const std::int64_t now = Ports.Timers.GetClock().NowMs();
  for (const auto& timer : Ports.Timers.Timers()) timer->SetEnabled(false);
  for (const CarriedTimer& carried : carriedTimers)
    for (const auto& timer : Ports.Timers.Timers())
      if (timer->Name() == carried.Name) timer->Resume(carried.IntervalMs, now + carried.DueInMs);
  return true;
}
