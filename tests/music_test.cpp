// A music track's loop point, pause and stop; which track the game plays when; the sound cues'
// throttle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "audio/MusicBG.h"
#include "platform/fakes.h"
#include "platform/sdl/sdl_platform.h"
#include "presentation/embedded_pictures.h"
#include "tests/test_support.h"

namespace {

// A track that only records calls: Run reports a start only when not already running, Halt lets
// the next Run report again, each SeekToStart counts one rewind, and the test sets position to say
// how far playback has got.
class FakeTrack : public MusicTrack {
 public:
  explicit FakeTrack(std::optional<int> duration) : duration_(duration) {}
  bool Open(const std::string&) override { return true; }
  void Run() override {
    if (!running_) ReportStarted();
    running_ = true;
  }
  void Pause() override {}
  void Halt() override { running_ = false; }
  void SeekToStart() override { ++rewinds; }
  // An empty duration is what the music sees for a track of unknown length.
  std::optional<int> DurationMs() const override { return duration_; }
  int PositionMs() const override { return position; }
  int position = 0;
  int rewinds = 0;

 private:
  std::optional<int> duration_;
  bool running_ = false;
};

struct Player {
  // The raw pointer is taken before ownership moves into the music, so the test can still reach
  // the fake; the lead is 180 ms before the end.
  explicit Player(std::optional<int> duration) {
    auto owned = std::make_unique<FakeTrack>(duration);
    track = owned.get();
    music = std::make_unique<TBackgroundMusic>(timers, std::move(owned), "loop");
    music->LeadMs = 180;
  }
  // The clock is declared before the scheduler, which is built on it, so it is constructed first.
  VirtualClock clock;
  Scheduler timers{clock};
  FakeTrack* track;
  std::unique_ptr<TBackgroundMusic> music;
};

TEST(Music, LoopsLeadMsBeforeTheEnd) {
  Player p(100000);
  p.music->Play();
  EXPECT_TRUE(p.music->LoopTimer().Enabled());
  // Duration minus lead: 100000 - 180 = 99820 ms.
  EXPECT_EQ(p.music->LoopTimer().Interval(), 99820);
  p.clock.SetNow(99820);
  // Firing at the loop point rewinds once and arms the timer again for the next round.
  p.timers.FireNextDue(99820);
  EXPECT_EQ(p.track->rewinds, 1);
  EXPECT_TRUE(p.music->LoopTimer().Enabled());
}

TEST(Music, ResumeArmsTheRemainingTimeAndStopForgetsThePause) {
  Player p(100000);
  p.music->Play();
  p.track->position = 30000;
  p.music->TogglePause();
  EXPECT_TRUE(p.music->Paused);
  EXPECT_FALSE(p.music->LoopTimer().Enabled());
  p.music->TogglePause();
  // Resuming at position 30000 arms what is left before the loop point: 100000 - 30000 - 180 =
  // 69820.
  EXPECT_EQ(p.music->LoopTimer().Interval(), 69820);
  p.music->TogglePause();
  // Stop after a pause clears both Paused and Playing.
  p.music->Stop();
  EXPECT_FALSE(p.music->Paused);
  EXPECT_FALSE(p.music->Playing);
}

// The track plays in real time while its loop point waits on the game's clock: at double speed the
// loop point comes after twice the real time left, at half speed after half, so the track restarts
// where it ends whatever speed the player chose.
TEST(Music, TheLoopPointFollowsTheSpeedOfTheGamesClock) {
  Player p(100000);
  p.music->Play();
  p.track->position = 40000;
  p.music->FollowClockSpeed(PlaySpeed::Double);
  // At 40000 ms, 59820 ms remain to the loop point; double speed doubles the wait on the game's
  // clock.
  EXPECT_EQ(p.music->LoopTimer().Interval(), 2 * 59820);
  p.music->FollowClockSpeed(PlaySpeed::Half);
  EXPECT_EQ(p.music->LoopTimer().Interval(), 59820 / 2);
  p.clock.SetNow(59820 / 2);
  p.timers.FireNextDue(59820 / 2);
  EXPECT_EQ(p.track->rewinds, 1);
  // After the rewind the next round is the full 99820 ms, still halved.
  EXPECT_EQ(p.music->LoopTimer().Interval(), 99820 / 2) << "the next round at the same speed";
  p.music->TogglePause();
  p.music->FollowClockSpeed(PlaySpeed::Normal);
  EXPECT_FALSE(p.music->LoopTimer().Enabled()) << "a paused track waits for no loop point";
}

TEST(Music, WithoutADurationTheLoopTimerNeverRuns) {
  Player p(std::nullopt);
  p.music->Play();
  EXPECT_FALSE(p.music->LoopTimer().Enabled());
  Player tiny(100);  // shorter than its lead: the loop point must still lie ahead
  tiny.music->Play();
  // With 100 ms and a 180 ms lead the plain difference would be -80, so at least 1 ms is expected.
  EXPECT_GE(tiny.music->LoopTimer().Interval(), 1);
}

TEST(Music, TheClosingTrackPlaysOnce) {
  Player p(60000);
  // A track that does not loop is still rewound once at its end, but its loop timer stays off
  // afterwards.
  p.music->Loop = false;
  p.music->Play();
  p.clock.SetNow(59820);
  p.timers.FireNextDue(59820);
  EXPECT_FALSE(p.music->LoopTimer().Enabled());
  EXPECT_EQ(p.track->rewinds, 1);
}

}  // namespace

// ---- The game's music and sound cues ----

namespace {

void RemoveOneBaseTurret(TForm1& g) {
  // Takes the first base turret in index order and stops; does nothing when none is left.
  for (int t = 0; t < int(g.Turrets.size()); ++t)
    if (g.Turrets[std::size_t(t)]->BaseTurret) {
      g.RemoveTurretAt(t);
      return;
    }
}

// Which tracks play: exactly the stage's track.
void ExpectOnlyTrack(TForm1& g, int stage, const std::string& when) {
  // All five tracks are checked, the title at 0 through the closing track at 4.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g.Music[std::size_t(i)]->Playing, i == stage) << when << ", track " << i;
}

TEST(MusicStage, FollowsTheStandingBaseTurretsAndGiftTurretsDoNotCount) {
  // Stage by standing base turrets: 0 or 1 give 3, 2 or 3 give 2, and 4 to 6 give 1.
  const int stageFor[] = {3, 3, 2, 2, 1, 1, 1};
  for (int n = 0; n <= 6; ++n) EXPECT_EQ(MusicStageForBaseTurrets(n), stageFor[n]) << n << " base turrets";

  GameFixture f;
  TForm1& g = f.Game();
  f.StartPlaying();
  EXPECT_EQ(g.MusicStage, 0) << "the title track plays until the first tick";
  // One 50 ms wait is enough for the first tick, which moves the music from the title to stage 1.
  f.Sim->Wait(50);
  EXPECT_EQ(g.MusicStage, 1);
  struct Step {
    int baseTurretsRemoved;
    int giftTurretsAdded;
    int stage;
  };
  // From 4 base turrets: adding 3 gift turrets keeps stage 1, then each removal leaves 3, 2, 1 and
  // 0 standing, giving stages 2, 2, 3, 3.
  const Step steps[] = {{0, 3, 1}, {1, 0, 2}, {1, 0, 2}, {1, 0, 3}, {1, 0, 3}};
  int standing = 4;
  for (const Step& s : steps) {
    for (int i = 0; i < s.baseTurretsRemoved; ++i) RemoveOneBaseTurret(g);
    for (int i = 0; i < s.giftTurretsAdded; ++i) g.CreateTurret(3 + i, 5);
    standing -= s.baseTurretsRemoved;
    f.Sim->Wait(50);
    const std::string when =
        std::to_string(standing) + " base turrets and " + std::to_string(g.Turrets.size()) + " in all";
    EXPECT_EQ(g.MusicStage, s.stage) << when;
    ExpectOnlyTrack(g, s.stage, when);
  }
  // The closing stage stays, whatever stands.
  g.LoseGame();
  // Applying world events is what moves the stage to 4 after the loss; replacing the turrets and
  // updating the stage afterwards leaves it there.
  g.ApplyWorldEvents();
  EXPECT_EQ(g.MusicStage, 4);
  g.DebugReplaceTurrets();
  g.UpdateMusicStage();
  EXPECT_EQ(g.MusicStage, 4);
  ExpectOnlyTrack(g, 4, "after the end");
}

TEST(MusicStage, OneTrackAtATimeAndTheOldOneStopsBeforeTheNewOneStarts) {
  GameFixture f;
  TForm1& g = f.Game();
  // Each track's lead in ms; the file each one is opened from runs from mmusic0 to mmusic4.
  const int lead[] = {200, 180, 180, 150, 200};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(g.Music[std::size_t(i)]->LeadMs, lead[i]) << i;
    EXPECT_EQ(g.Music[std::size_t(i)]->Loop, i != 4) << i << ": the closing track does not loop";
    EXPECT_EQ(g.Music[std::size_t(i)]->FileName, f.Assets.Path() + "mmusic" + std::to_string(i) + ".mp3");
  }
  // A whole game: the title, the three battle stages, the end, and the way back to the title.
  f.StartPlaying();
  f.Sim->Wait(50);
  RemoveOneBaseTurret(g);
  RemoveOneBaseTurret(g);
  f.Sim->Wait(50);
  RemoveOneBaseTurret(g);
  f.Sim->Wait(50);
  g.LoseGame();
  g.ApplyWorldEvents();
  // Waits at most 200 times 50 ms for the game-over mode before the two presses lead back to the
  // splash.
  for (int i = 0; i < 200 && g.GameMode != ModeGameOver; ++i) f.Sim->Wait(50);
  f.Sim->Press(358, 358);
  f.Sim->Press(358, 358);
  ASSERT_EQ(g.GameMode, ModeSplash);

  std::set<std::string> running;
  std::vector<std::string> started;
  const std::vector<std::string>& events = f.Sim->Music().Events;
  // Each event is "run" or "halt", a space and the track's file name; when a track starts the
  // running set must hold only it, so the old track has to halt first.
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string& e = events[i];
    const std::string track = e.substr(e.find(' ') + 1);
    if (e.rfind("run ", 0) == 0) {
      running.insert(track);
      started.push_back(track);
      EXPECT_EQ(running, std::set<std::string>{track}) << "event " << i << ": " << e;
    } else if (e.rfind("halt ", 0) == 0) {
      running.erase(track);
    }
  }
  // The title, the three battle stages, the closing track and the title again, each started
  // exactly once in this order.
  EXPECT_EQ(started, (std::vector<std::string>{"mmusic0.mp3", "mmusic1.mp3", "mmusic2.mp3", "mmusic3.mp3",
                                               "mmusic4.mp3", "mmusic0.mp3"}));
  ExpectOnlyTrack(g, 0, "back on the splash");
}

TEST(MusicStage, WithMusicOffAChangeStartsNothingAndTheKeyStartsTheStageOfThatMoment) {
  GameFixture f;
  TForm1& g = f.Game();
  f.StartPlaying();
  f.Sim->Wait(50);
  ASSERT_TRUE(g.Music[1]->Playing);
  // With music switched off the current track is paused, not stopped.
  f.Sim->Key("m");
  EXPECT_FALSE(g.MusicOn);
  EXPECT_TRUE(g.Music[1]->Paused);
  auto& events = f.Sim->Music().Events;
  events.clear();
  RemoveOneBaseTurret(g);
  RemoveOneBaseTurret(g);
  // Removing two of four base turrets moves the stage to 2 while nothing starts or stops.
  f.Sim->Wait(50);
  EXPECT_EQ(g.MusicStage, 2);
  EXPECT_TRUE(events.empty()) << "no track started or stopped, first: " << events.front();

  // Switching back on halts the paused stage-1 track and starts only the stage of this moment.
  f.Sim->Key("M");
  EXPECT_TRUE(g.MusicOn);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "run mmusic2.mp3");
  EXPECT_NE(std::find(events.begin(), events.end(), "halt mmusic1.mp3"), events.end());
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("run ", 0) == 0; }),
            1);
  ExpectOnlyTrack(g, 2, "after the key");
  EXPECT_FALSE(g.Music[1]->Paused);
}

TEST(Music, ATrackThatCannotBeOpenedDoesNoHarm) {
  // The dummy driver is only a default: an SDL_AUDIODRIVER already set is kept, and without any
  // output the test is skipped.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SdlAudio audio;
  if (!audio.Available()) GTEST_SKIP() << "no audio output, not even the dummy one";
  SdlMusicDevice device(audio);
  VirtualClock clock;
  Scheduler timers{clock};
  TestAssetDir assets;
  // A file with that name whose content is not music, beside one that does not exist at all.
  assets.Write("mmusic2.mp3", "not music at all");
  auto owned = device.CreateTrack();
  const MusicTrack* title = owned.get();
  TBackgroundMusic playing(timers, std::move(owned), "title");
  playing.Open(assets.Path() + "mmusic0.mp3");
  playing.Play();
  // The device's owner is the track that has the output; it is noted once the title plays.
  const MusicTrack* owner = device.Owner;
  EXPECT_EQ(owner, title) << "the generated title track plays";
  for (const std::string file : {"mmusic2.mp3", "missing.mp3"}) {
    TBackgroundMusic broken(timers, device.CreateTrack(), "broken");
    broken.Open(assets.Path() + file);
    broken.Play();
    broken.TogglePause();
    broken.TogglePause();
    // A track that failed to open arms no loop timer through play, pause, resume or stop, and
    // never takes the output from the playing one.
    EXPECT_FALSE(broken.LoopTimer().Enabled()) << file;
    broken.Stop();
    EXPECT_FALSE(broken.LoopTimer().Enabled()) << file;
    EXPECT_EQ(device.Owner, owner) << file << ": the playing track keeps the output";
  }
  playing.Stop();
}

// ---- Sound cues ----

struct Cue {
  // One cue: the time it is asked for, its file name, its channel, and whether it is expected to
  // sound.
  std::int64_t atMs;
  const char* name;
  int channel;
  bool played;
};

// Every request is logged, whether it sounds or is held back, so each cue must leave exactly one
// entry carrying its played flag.
void ExpectCues(GameFixture& f, const std::vector<Cue>& cues) {
  for (const Cue& c : cues) {
    f.Sim->Time().SetNow(c.atMs);
    f.Sim->Sound().Log.clear();
    f.Game().PlaySfx(c.name, c.channel);
    const std::string label =
        std::string(c.name) + " on channel " + std::to_string(c.channel) + " at " + std::to_string(c.atMs) + " ms";
    ASSERT_EQ(f.Sim->Sound().Log.size(), 1u) << label;
    EXPECT_EQ(f.Sim->Sound().Log[0], (SoundRequest{c.name, c.played})) << label;
  }
}

TEST(Sfx, ThrottledChannelsAreIndependentAndChannelZeroNeverIs) {
  GameFixture f;
  // Channels 1, 2 and 3 each hold a cue back for 500 ms after the last one that sounded, each on
  // its own; channel 0 sounds every time. The cue at 1500 sounds because the one held back at 1300
  // set no new time, and after it the next can sound at 2000.
  ExpectCues(f, {
                    {1000, "turret", 2, true},
                    {1000, "beamshot1", 1, true},
                    {1000, "explosion1", 3, true},
                    {1000, "menuopen", 0, true},
                    {1000, "menuopen", 0, true},
                    {1000, "explosion7", 0, true},
                    {1300, "turret", 2, false},
                    {1300, "beamshot1", 1, false},
                    {1499, "explosion2", 3, false},
                    {1500, "turret", 2, true},  // a held-back cue does not push the next time on
                    {1500, "beamshot1", 1, true},
                    {1500, "explosion2", 3, true},
                    {1999, "turret", 2, false},
                    {2000, "turret", 2, true},
                });
  // Switched off: nothing plays and no time is taken.
  TForm1& g = f.Game();
  // With sound off nothing is logged at all, not even a held-back entry.
  g.SoundOn = false;
  f.Sim->Sound().Log.clear();
  f.Sim->Time().SetNow(3000);
  g.PlaySfx("turret", 2);
  g.PlaySfx("menuopen", 0);
  EXPECT_TRUE(f.Sim->Sound().Log.empty());
  g.SoundOn = true;
  ExpectCues(f, {{3000, "turret", 2, true}});
  // A missing file makes no sound and no error.
  f.Sim->Sound().Log.clear();
  // Channel 0 has no throttle, so the empty log comes from the missing file alone.
  g.PlaySfx("nosuchcue", 0);
  EXPECT_TRUE(f.Sim->Sound().Log.empty());
}

TEST(Sfx, ANewGameResetsTheThrottle) {
  GameFixture f;
  ExpectCues(f, {{1000, "beamshot1", 1, true}, {1000, "turret", 2, true}, {1000, "explosion1", 3, true}});
  f.Game().NewGame();
  // All three sound at 1100 although that is inside the 500 ms window of the cues at 1000, since
  // NewGame forgot the last times.
  ExpectCues(f, {{1100, "beamshot1", 1, true}, {1100, "turret", 2, true}, {1100, "explosion1", 3, true}});
}

TEST(Sfx, TheThrottleHoldsBeyondTwoToTheThirtySecondMilliseconds) {
  GameFixture f;
  constexpr std::int64_t k2To32 = std::int64_t(1) << 32;
  // The times are 64-bit: a cue at 2^32 - 100 ms puts the next allowed one at 2^32 + 400, and the
  // same 500 ms window holds far past 2^32.
  ExpectCues(f, {
                    {k2To32 - 100, "turret", 2, true},
                    {k2To32 - 50, "turret", 2, false},  // its next time lies past 2^32
                    {k2To32 + 399, "turret", 2, false},
                    {k2To32 + 400, "turret", 2, true},
                    {5 * k2To32 + 7, "turret", 2, true},
                    {5 * k2To32 + 506, "turret", 2, false},
                    {5 * k2To32 + 507, "turret", 2, true},
                });
}

// A player without sound still sees what S and M did: the key legend strikes out a switch that is off.
TEST(Switches, TheKeyLegendShowsWhetherSoundAndMusicAreOn) {
  GameFixture f;
  TForm1& g = f.Game();
  f.StartPlaying();
  // Each key toggles its own switch: the four steps pass through every state of the two and end
  // where the game began.
  const struct {
    const char* key;
    bool sound, music;
  } steps[] = {{"S", false, true}, {"M", false, false}, {"S", true, false}, {"M", true, true}};
  EXPECT_EQ(g.Image2.Picture, EmbeddedKeyLegend(true, true, PlaySpeed::Normal)) << "both on at the start";
  std::set<std::vector<Pixel>> seen{g.Image2.Picture.Pixels()};
  for (const auto& step : steps) {
    f.Sim->Key(step.key);
    ASSERT_EQ(g.SoundOn, step.sound);
    ASSERT_EQ(g.MusicOn, step.music);
    EXPECT_EQ(g.Image2.Picture, EmbeddedKeyLegend(step.sound, step.music, PlaySpeed::Normal)) << step.key;
    seen.insert(g.Image2.Picture.Pixels());
  }
  // The last step returns to the starting state, so five pictures give four different ones.
  EXPECT_EQ(seen.size(), 4u) << "each state of the two switches looks different";
}

// The speed line changes with the speed alone, so every switch state has three legends of its own.
TEST(Switches, EveryKeyLegendLooksDifferentAndFitsItsPlace) {
  // Two sound states, two music states and three speeds make 12 legends, each 100 by 40 pixels and
  // all different.
  std::set<std::vector<Pixel>> legends;
  for (const bool sound : {false, true})
    for (const bool music : {false, true})
      for (const PlaySpeed speed : {PlaySpeed::Half, PlaySpeed::Normal, PlaySpeed::Double}) {
        const Bitmap32 legend = EmbeddedKeyLegend(sound, music, speed);
        EXPECT_EQ(legend.Width(), 100);
        EXPECT_EQ(legend.Height(), 40);
        legends.insert(legend.Pixels());
      }
  EXPECT_EQ(legends.size(), 12u);
}

}  // namespace
