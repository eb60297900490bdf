// The main window: the game a player sees, above the world of the rules (rules/world.h). Its
// controls are plain data composed into one frame; its operations are defined in the folder of
// the room that owns them (input/, screens/, audio/, presentation/, ...). The world reports what
// happened as events, which the window takes up after each call into the world.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "audio/MusicBG.h"
#include "platform/font_rasterizer.h"
#include "platform/host_window.h"
#include "platform/http_client.h"
#include "platform/music_device.h"
#include "platform/scheduler.h"
#include "platform/sound_device.h"
#include "presentation/catalogue.h"
#include "presentation/controls.h"
#include "presentation/field_view.h"
#include "presentation/sprite.h"

// Everything outside the process that the game talks to.
struct Platform {
  Scheduler& Timers;
  SoundDevice& Sound;
  MusicDevice& Music;
  HttpClient& Http;
  FontRasterizer& Fonts;
  HostWindow& Host;
};

constexpr int WindowWidth = 903;
constexpr int WindowHeight = 717;
constexpr int PlayfieldSize = 700;
constexpr const char* ApplicationTitle = "Mibbetfall";

// A timer interval from a period in seconds: never below one second, so a damaged setting
// cannot make a timer fire without end, and never beyond a day.
int TimerPeriodMs(std::int64_t seconds);

// The battle track for the number of base turrets still standing: 1 for four, 2 for two or
// three, 3 for one or none.
int MusicStageForBaseTurrets(int standing);

class TForm1 : public TGameState {
 public:
  // Lays out the window and its timers; the game itself starts with FormCreate.
  TForm1(Platform platform, std::string assetDir);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // ---- Host entry points: window client pixels and typed characters ----
  void WindowMouseMove(int x, int y);
  void WindowMouseDown(int x, int y, MouseButton button);
  void WindowMouseUp(int x, int y, MouseButton button);
  void FormKeyPress(char ch);
  void FormKeyUp(int key);
  // Debug commands typed in debug mode; each returns after doing its one thing.
  bool DebugKeysEnabled() const;
  void RunDebugKey(char key);

  void DebugAddScrap(int amount);
  void DebugReplaceTurrets();
  void DebugFastMibbets();
  void DebugAddScore(int amount);
  void DebugGather();
  // Composes every visible control into the 903 x 717 frame.
  const Bitmap32& ComposeFrame();
  // Where the last ComposeFrame changed the frame: all of it the first time.
  const std::vector<ClipRect>& FrameChanges() const { return frameChanges_.Areas(); }

  // ---- Start-up, settings, theme and shutdown ----
  void FormCreate();
  void FormDestroy();
  static std::string VersionString();
  // The seed of the next world: the run's seed for the first, then a fresh one for each new
  // game, all following from the run's seed so that a recording replays every game of a run.
  // A daily challenge plays the run's seed, the day's, in every world.
  std::uint32_t NextWorldSeed();
  // What a game of the run starts from beyond its world: the switches and screens the run carried
  // over from the games before it, and where its timers stand, as "KEY=VALUE" lines. A game's
  // recording carries them, so that it replays alone as it was played.
  std::vector<std::string> CarriedLines() const;
  // Takes such lines up in a game just started; false, with why, for a line it cannot take.
  bool TakeCarried(const std::vector<std::string>& lines, std::string& why);
  // The recording of the game being played, up to now; empty where the host records nothing.
  std::function<std::string()> RecordingSoFar;
  static std::string VersionText(int major, int minor, int release, int build);
  void DecideTheme();

  // ---- The field ----
  void PaintFloor();
  // The floor of the base, under its markers.
  void PaintBaseFloor();
  // The base markers, the base turrets and the orb, on their floor.
  void LayOutBase();
  void CreateCursorSprites();
  void ResetCursorSprites();
  void NewGame();

  // ---- The world's events, and the main tick ----
  // Takes up what the world reported, in order: the field view, sounds, debug lines, the hatred
  // meter, the end of a game and the tutorial; then the counters catch up with the world.
  void ApplyWorldEvents();
  void TakeWorldEvent(const WorldEvent& event);
  // Runs a timer's handler as the scheduler does: at the scheduler's time, and then takes up
  // what the world reported.
  void RunHandler(void (TForm1::*handler)());
  void tmrTickTimer();
  void tmrTunnelTimer();
  void tmrEmergeSwapTimer();
  void tmrEmergeHoleTimer();
  void tmrRHSTimer();
  void SetHatred();

  // ---- Presentation ----
  void LoadAssets();
  // The menus as their frames size them, without the frames: a game that shows no pictures.
  void SizeMenusByTheirFrames();
  void LoadPicture(const std::string& name);
  int LoadPictureIndexed(const std::string& name);
  void DrawText(TLayeredImageControl& image, const std::string& text, int set, bool clear, int x, int y, int tag);
  void AddPictureLayer(TLayeredImageControl& image, int x, int y, int picture, int alpha, int tag = 0);
  // The layer of a thing of the world, as the field view keeps it.
  const BitmapLayer* LayerOf(const TSprite& thing) const { return View ? View->LayerOf(thing.Key) : nullptr; }
  // The catalogue position of the picture a thing shows.
  int PictureOf(const TSprite& thing) const { return FirstPictureOf(thing.Family) + thing.Member; }

  // ---- Builders and the sign counter ----
  void PlayGiftFanfare();
  // The counters show what the world holds.
  void RefreshCounters();

  // ---- Pointer and keys ----
  void PlayfieldMouseMove(int x, int y);
  void PlayfieldMouseDown(MouseButton button, int x, int y);
  void MenuImgMouseMove(int x, int y);
  void MenuImgMouseDown(MouseButton button, int x, int y);
  void OrbMenuImgMouseMove(int x, int y);
  void OrbMenuImgMouseDown(MouseButton button, int x, int y);
  bool PassPlayfieldTutorialGate();
  bool PassBuildMenuTutorialGate();
  bool CloseOpenMenu();
  void OpenOrbMenu();
  void OpenBuildMenu();
  void ShowMenu(TLayeredImageControl& menu, int left, int top);
  std::string CarryOutBuildMenuItem(int tag);
  std::string OrderSignFromMenu(int direction);
  void BuyBuilder();
  static void StartWarningFlash(TShape& frame);
  // The items of the build menu: the four signs by direction (0 down, 1 up, 2 left, 3 right),
  // Get and Destroy.
  enum class BuildMenuChoice { SignDown, SignUp, SignLeft, SignRight, Get, Destroy };
  struct PixelPoint {
    int X, Y;
  };
  // A pixel of the menu, from its top-left corner, that points at the item alone.
  static PixelPoint BuildMenuPointOf(BuildMenuChoice choice);
  // Window pixels at the middle of a field cell.
  PixelPoint CellCentre(int cellX, int cellY) const;

  // ---- Screens ----
  void StartGame();
  // The game-over screens after the orb's fall.
  void EndGame();
  void ShowTutorialQuestion();
  void ToggleGamePause();
  void imSplashClick();
  void tmrDivTimer();
  void tmrScrollSTTimer();
  void tmrSplodeTimer();
  void tmrScrollETTimer();
  void PaintBox1Click();
  void imHiScoreClick();
  void StartTutorial();
  void EndTutorial();
  void AdvanceTutorial(bool requireArrived);
  // Builds the scene of a stage and sets what it waits for.
  void SetTutorialStage(int stage);
  void ClearTutorialOverlays();
  void tmrTickTutTimer();
  // From the high-score screen back to the splash, over a fresh world.
  void ReturnToSplash();
  // The high-score file lives beside the assets, or in the player's data folder when the
  // assets may not be written (an installed game).
  void ChooseHighScoreFolder();
  std::string HighScorePath() const;
  void EnsureHighScoreFile();
  void LoadHighScores();
  void SaveHighScores();
  void InsertHighScore(bool post);
  // Sends the new entry to the high-score server, when one is configured, then the game's recording.
  void PostHighScore();
  void UploadRecording();
  bool HighScoreServerConfigured() const;
  std::string HttpGet(const std::string& url);
  // Stores the typed name in the table, posting it first when asked to.
  void FinishNameEntry(bool post);
  // The server's answer to the post, which the table screen tells the player.
  void PostAnswered(bool posted);
  void DrawHighScores();
  // The game's score and where it goes in the table (from 1), shown while the name is typed.
  void ShowNewScore();
  int PlaceOfScore() const;
  void DrawCentredHighScoreText(const std::string& text, int y, int tag);
  void MarkNewHighScoreLine();
  void ShowPostState(const std::string& word);
  // The blinking name cursor, found by its tag; none when the screen holds none.
  BitmapLayer* NameCursor();
  void MoveNameCursor(int dx);
  void ShowNameCursor(bool shown);
  void NameEntryKey(char ch);
  void NameEntryBackspace();
  void PostAnswerKey(char ch);
  void tmrHiScoreFlickerTimer();

  // ---- Audio ----
  // The window's own cues (a menu's answer, a click): heard at once.
  void PlaySfx(const std::string& name, int channel);
  // Stops every track but the current stage's, and gives that one (none for a stray stage).
  TBackgroundMusic* StopAllButStageTrack();
  void ApplyMusicStage();
  void UpdateMusicStage();
  void ToggleMusic();
  // The speed keys: "-" halves play's speed, "+" (or "=") doubles it, each a step at a time.
  void ChangeSpeed(int steps);
  // The speed the game's clock runs at against real time: the player's choice while play runs,
  // the normal speed on every other screen.
  PlaySpeed ClockSpeed() const;
  // Whether play should pause because the window went to the back.
  bool PausesForFocusLoss() const;
  bool PlayPaused() const { return GameMode == ModePlaying && pnlPause.Visible; }
  // The key legend shows whether sound and music are on.
  void ShowSwitches();

  // ---- Helpers shared by several rooms ----
  void DrawCounter(TLayeredImageControl& counter, const std::string& text) {
    DrawText(counter, text, 0, true, 0, 0, 0);
  }
  void KeepDebugLine(const std::string& text);

  // ---- Platform ----
  Platform Ports;

  // ---- Window controls, in creation order (later ones lie above earlier siblings) ----
  Control Window;
  TPanel pnlPause;
  TImage Image3;
  TPanel Pane;
  TLayeredImageControl Playfield;
  TLayeredImageControl MenuImg;
  TPanel pnlCash;
  TImage imScrap;
  TLayeredImageControl imScrapCt;
  TShape spNoCash;
  TPanel pnlSigns;
  TImage imSigns;
  TLayeredImageControl imSignsCt;
  TShape spTooManySigns;
  TLayeredImageControl OrbMenuImg;
  TPanel pnlGameOver;
  TImage imEnd, imGOTop, imGOR, imGOBot, imGOL;
  TPaintBox PaintBox1;
  TPanel pnlSplash;
  TImage imStart;
  TImage imSplash;
  TPaintBox PaintBox2;
  TPanel pnlHated;
  TLayeredImageControl imHatred;
  TShape spHatred;
  TPanel Panel1;
  TImage Image1;
  TPanel Panel2;
  TLayeredImageControl imScore;
  TPanel Panel3;
  TImage Image2;
  TMemo memDbg;
  TPanel pnlHighScores;
  TLayeredImageControl imHiScore;
  TPanel pnlTutorial;
  TImage imTutorial;
  Pixel WindowColour;
  std::string Caption = ApplicationTitle;

  // ---- Timers ----
  Timer& tmrTick;
  Timer& tmrSplode;
  Timer& tmrScrollET;
  Timer& tmrScrollST;
  Timer& tmrDiv;
  Timer& tmrRHS;
  Timer& tmrTunnel;
  Timer& tmrEmergeSwap;
  Timer& tmrHiScoreFlicker;
  Timer& tmrEmergeHole;
  Timer& tmrTickTut;

  // ---- Assets and music ----
  Catalogue Sprites;
  std::array<std::unique_ptr<TBackgroundMusic>, 5> Music;

  // ---- The field (declared after the controls: its layers live on the playfield's image) ----
  std::unique_ptr<FieldView> View;
  std::unique_ptr<PointerSprite> Cursor, MenuHighlight, OrbMenuHighlight;

 private:
  void BuildLayout();
  void CreateTimers();
  void ApplyDebugLook();
  static void BlinkWarningFrame(TShape& frame);
  void LoadMenuFrames();
  void LoadPanelPictures();
  // The game-over panel's pictures, read the first time the panel is shown.
  void LoadGameOverPictures();
  void DrawVersionText();
  bool LoadControlPicture(TImage& control, const std::string& file);

  Control* pressedControl_ = nullptr;
  bool gameOverPicturesLoaded_ = false;
  Bitmap32 frame_;
  DamageList frameChanges_;
  std::optional<Pixel> composedColour_;
  // How many of the world's events are taken up so far.
  std::size_t eventsTaken_ = 0;
};
