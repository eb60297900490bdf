// The window takes up what the world reported, in the order it happened.
#include "app/main_window.h"
#include "platform/files.h"

namespace {
constexpr int kTutorialHoleStage = 3;
constexpr const char* kGiftFanfare = "hooray.wav";
}  // namespace

void TForm1::ApplyWorldEvents() {
  // Taking one up may make more (the tutorial builds its next scene), and may come back here: the
  // walk goes on from where it stands, so every event is taken up once, in order. The list keeps
  // its room for the next tick's events.
  while (eventsTaken_ < Events.size()) {
    const WorldEvent event = std::move(Events[eventsTaken_++]);  // the list may grow meanwhile
    TakeWorldEvent(event);
  }
  Events.clear();
  eventsTaken_ = 0;
  if (View) View->Follow(*this);
  RefreshCounters();
  spHatred.Visible = HatredWarning.Visible;
  spHatred.Tag = HatredWarning.Tag;
}

void TForm1::TakeWorldEvent(const WorldEvent& event) {
  if (View) View->Take(event);
  std::visit(
      [this](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        // A game without pictures plays no sound either: it has no asset folder.
        if constexpr (std::is_same_v<E, happened::Sound>) {
          const std::string path = AssetDir + e.Name + ".wav";
          if (!RulesOnly && FileExists(path)) Ports.Sound.Play(path, e.OnlyIfIdle);
        } else if constexpr (std::is_same_v<E, happened::SoundHeldBack>) {
          if (!RulesOnly) Ports.Sound.HeldBack(AssetDir + e.Name + ".wav");
        } else if constexpr (std::is_same_v<E, happened::GiftFanfare>) {
          if (!RulesOnly) PlayGiftFanfare();
        } else if constexpr (std::is_same_v<E, happened::DebugLine>) {
          KeepDebugLine(e.Text);
        } else if constexpr (std::is_same_v<E, happened::HatredChanged>) {
          SetHatred();
        } else if constexpr (std::is_same_v<E, happened::GameLost>) {
          EndGame();
        } else if constexpr (std::is_same_v<E, happened::TutorialMarkKilled>) {
          AdvanceTutorial(false);
        } else if constexpr (std::is_same_v<E, happened::TutorialOrderDone>) {
          AdvanceTutorial(true);
          // The last stage leads into a fresh game, where this order's target no longer exists.
          if (GameMode == ModeTutorial) CompleteOrder(e.Order);
        } else if constexpr (std::is_same_v<E, happened::HoleOpened>) {
          if (GameMode == ModeTutorial && TutorialStage != kTutorialHoleStage) AdvanceTutorial(true);
        }
      },
      event);
}

void TForm1::PlaySfx(const std::string& name, int channel) {
  ClockMs = Ports.Timers.GetClock().NowMs();
  Cue(name, channel);
  ApplyWorldEvents();
}

// The fanfare is the one cue that ignores the sound switch and the channels.
void TForm1::PlayGiftFanfare() {
  Ports.Sound.Stop();
  const std::string path = AssetDir + kGiftFanfare;
  if (FileExists(path)) Ports.Sound.Play(path, false);
}

void TForm1::RefreshCounters() {
  const auto show = [this](TLayeredImageControl& counter, const std::string& text) {
    if (counter.LastText != text) DrawCounter(counter, text);
  };
  show(imScore, std::to_string(Score));
  show(imScrapCt, std::to_string(Scrap));
  show(imSignsCt, std::to_string(ShownSignCount) + "/" + std::to_string(ShownSignLimit));
}
