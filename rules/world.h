// The world beneath the window: every rule of the game and the state it plays on. A plain value:
// copy it mid-game, step both copies alike, and they stay equal. It knows no picture, layer,
// window, timer or device; what it does that others must show or play, it reports as events.
//
// Where the rules live:
//   rules/step.cpp                 the tick, step by step, in its fixed order
//   rules/layout.cpp               a fresh world: base, resources, gifts, tunnels, the first builder
//   rules/effects.cpp              timed effects, and what their ends do
//   rules/sound_cues.cpp           which cue sounds, and the throttle of its channel
//   rules/creatures/               spawning, movement (and what a sign does to a creature),
//                                  targeting and shots, death and score, tunnels and holes, hatred
//   rules/builders/                builders and their orders, signs, scrap, turrets
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/builders/order.h"
#include "rules/builders/sign.h"
#include "rules/creatures/cell_census.h"
#include "rules/creatures/mibbet.h"
#include "rules/effects.h"
#include "rules/events.h"
#include "rules/owned_list.h"
#include "rules/random.h"
#include "rules/settings.h"
#include "rules/sprite.h"
#include "rules/text_format.h"

// One tunnel on the bottom row, and the kind of creature it emits.
struct TunnelRec {
  MibbetKind Kind = KindF;
  int X = 0, Y = 0;
  int Counter = 0;
  int Interval = 0;
  int Key = 0;  // of the tunnel as it stands on the field; 0 while it is not laid out
  bool Visible = false;
  bool operator==(const TunnelRec&) const = default;
};

// Game modes, with the numbers the state dump shows.
enum GameModeId { ModeSplash = 0, ModePlaying = 1, ModeGameOver = 2, ModeTutorial = 3 };

// Seasonal themes.
constexpr int NoTheme = -1;
constexpr int ThemeSnow = 2;

// A warning that blinks: shown for four ticks, hidden for five, shown for five, then gone.
struct WarningFlash {
  bool Visible = false;
  int Tag = 0;  // ticks since the warning
  // One tick of the blink; true when it has just ended.
  bool Advance();
  void Start() {
    Visible = true;
    Tag = 0;
  }
  bool operator==(const WarningFlash&) const = default;
};

class World : public TSettings {
 public:
  // ---- The state ----
  GameModeId GameMode = ModeSplash;
  bool GameOver = false;
  int Theme = NoTheme;
  int TickCount = 0;
  int NextId = 0;
  int NextKey = 0;
  int Scrap = 0;
  int Score = 0;
  // The sign count and limit as the counter last showed them: the limit is checked against these.
  int ShownSignCount = 0;
  int ShownSignLimit = 0;
  int HatredState = 1;
  // The hatred meter's warning: when its blink ends, the hatred flips.
  WarningFlash HatredWarning;
  int HeldBuilder = -1;
  int SpeechToggle = 0;
  bool SoundOn = false;
  // The host's clock when it handed the world its latest call, in milliseconds: sound channels
  // are throttled by it.
  std::int64_t ClockMs = 0;
  // Earliest time each throttled sound channel may play again.
  std::array<std::int64_t, 11> SoundNextTime{};
  bool DbgFreeze = false, DbgInvincible = false, DbgNoEmerge = false;
  bool TunnelMovePending = false;
  GameRandom Rng;

  OwnedList<TSprite> Builders;
  OwnedList<TMibbet> Mibbets;
  CellCensus Census;  // who stands where, while the creatures take their steps
  OwnedList<TSign> Signs;
  OwnedList<TOrder> Orders;
  OwnedList<TSprite> Resources;
  OwnedList<TSprite> Effects;
  OwnedList<TSign> Turrets;
  std::array<TSprite, 6> BaseCells;
  int OrbKey = 0;  // the orb is one of the effects
  // The field cells, row by row, that the no-build marks covered when the build menu opened. A
  // snapshot: a sign removed or a hole closed while the menu is open still blocks until it closes.
  using FieldCellSet = std::bitset<FieldCells * FieldCells>;
  FieldCellSet NoBuildCells;
  TunnelRec ETunnel, STunnel, FTunnel;
  // The list position of the creature whose step is running, -1 between steps.
  int SteppingMibbet = -1;

  // What happened, oldest first, until the host takes it up and clears the list.
  std::vector<WorldEvent> Events;

  bool operator==(const World&) const = default;

  // ---- The tick ----
  // One main tick of a game in play.
  void Step();
  // One tick of the tutorial, which runs a smaller world.
  void TutorialStep();
  void ClearHitFlags();
  void EmergenceTick();
  void MaybeShowSpeechBubble();

  // ---- A fresh world ----
  void ClearWorld();
  // A new game's world from a seed: the base, the resources, the tunnels and one builder.
  void NewWorld(std::uint32_t seed);
  void LayOutWorld();
  // The base markers, the base turrets and the orb.
  void PlaceBase();
  void PlaceStartingResources();
  void ScatterGifts();
  // The three tunnels on their start cells.
  void LayOutTunnels();
  // The tunnels leave the field until they are laid out again.
  void TakeUpTunnels();
  TunnelRec& TunnelOfKind(MibbetKind kind);
  TSprite* Orb();
  const TSprite* Orb() const;

  // ---- Effects ----
  TSprite& AddEffect(int x, int y, int alpha, int life, int frameCount, PictureFamily family);
  TSprite& AddEffect(int x, int y, const EffectPreset& preset, PictureFamily family);
  void RemoveEffectAt(int index);
  void UpdateEffects();
  // A shot's beam: its colour shifts a little at random.
  void Shoot(int x1, int y1, int startX, int startY, int x2, int y2, int endX, int endY, std::uint32_t colour);

  // ---- Sound cues ----
  void Cue(const std::string& name, int channel);
  void PlayExplosionSound();
  void ResetSoundThrottle() { SoundNextTime.fill(0); }

  // ---- Creatures ----
  void EmergeFromTunnel(TunnelRec& tunnel);
  void SpawnMibbet(int x, int y, int type);
  void EmergeFromHoles(int type);
  void UpdateMibbets();
  void CheckCell(int gx, int gy, int i);
  TMibbet& AddMibbet(MibbetKind kind, int x, int y, int forceY);
  // The creature at a list position, or none when the position is stale.
  TMibbet* MibbetAt(int i);
  void FaceMibbet(TMibbet& m, int facing);
  void StepMibbet(int i);
  void TakeStep(int i);
  void ApplyPush(TMibbet& m, int i);
  void WalkMibbet(TMibbet& m, int gx, int gy, int i);
  // The one way a listed creature changes cell: the census follows it.
  void MoveMibbetTo(TMibbet& m, int x, int y);
  void LookAround(TMibbet& m, int gx, int gy, int i);
  void TrampleTrees(int gx, int gy);
  // What a sign does to a creature that reaches its cell.
  void SteerBySign(TMibbet& m, int gx, int gy, int i);
  // The one way a creature leaves Mibbets. A creature whose step is running learns its new
  // position from it when an earlier entry goes.
  void RemoveMibbetAt(int index);
  // Every creature gone at once, without a trace: no explosion, no score, no scrap.
  void RemoveAllMibbets();
  int AcquireTarget(int i);
  bool InReach(int x, int y, TargetKind type, int index);
  int FindTurretTarget(int i);
  int FindOrbTarget(int i);
  int FindHatedMibbet(int i);
  // The list position of the creature with that Id, or -1.
  int IndexOfMibbet(int id) const;
  // Step 6 of a creature's step: the shot at the target CheckCell found in this step.
  void FireShot(int i);
  // A creature's shot at a turret or the orb: one hit a tick, shown by a flash; true when it
  // destroyed the defence.
  bool HitDefence(TSprite& defence);
  void DamageTurret(int index);
  void DamageOrb();
  // The one way a creature loses health; it may remove the creature from Mibbets.
  void DamageMibbet(int index, Shooter shooter, double amount);
  // A timer period in seconds from a base, a random spread that also shortens it, and a floor.
  std::int64_t RandomPeriodSeconds(int base, int spread, int shortest);
  bool IsFreeHoleCell(int x, int y) const;
  // A tunnel's move is announced: it moves when the announcement ends.
  void AnnounceTunnelMove();
  void MoveTunnel(int x, int y, int type);
  // The three emergence intervals go round the tunnels.
  void SwapEmergence();
  // A hole is announced on a free cell of the middle rows; false when none was found.
  bool AnnounceHole();
  void WarnHole(int x, int y, int type);
  void OpenEmergenceHole(int x, int y, int type);
  // The hatred meter is about to flip.
  void WarnHatred();
  void NextHatred();
  // The orb has fallen: no tunnel move, hole or emergence any more, and the field explodes.
  // False when the game was already over.
  bool LoseGame();
  void AddExplosionWave(int cells);

  // ---- Builders, scrap, signs, turrets ----
  void AddBuilder();
  void AssignOrders();
  bool AssignOrdersPass();
  void ProposeNearestOrder(int builderIndex);
  void HandOutOrder(TOrder& queued, int queueIndex);
  TOrder& QueueOrder(int x, int y, OrderKind kind);
  void CompleteOrder(const TOrder& order);
  void StepBuilders();
  int FindGatherable(int x, int y) const;
  void MakeScrap(int x, int y, bool retry);
  bool OrderGather(int x, int y);
  void CompleteGatherOrder(const TOrder& order);
  // The one way a resource leaves the list; a stale position is skipped.
  void RemoveResourceAt(int index);
  TSign& CreateSign(int x, int y, bool solid, int direction);
  int FindSign(int x, int y) const;
  bool IsNoBuildCell(int x, int y) const;
  // The red squares and the cells they block, from the signs, the holes and the base.
  void MarkNoBuildCells();
  struct CellXY {
    int X, Y;
  };
  // The cells the red squares would cover if the build menu opened now, in the order they are
  // laid, repeats and cells off the field included.
  std::vector<CellXY> NoBuildMarkCells() const;
  // The cells the marks would block if the build menu opened now.
  FieldCellSet NoBuildCellsNow() const;
  void ClearNoBuildMarks();
  void AddNoBuildMark(int x, int y);
  // Why a sign may not be ordered on a cell, in the order the checks run.
  enum class SignRefusal { None, SignThere, NoBuildMark, SignLimit, NoScrap };
  SignRefusal SignPlacementRefusal(int x, int y) const { return SignPlacementRefusal(x, y, NoBuildCells); }
  SignRefusal SignPlacementRefusal(int x, int y, const FieldCellSet& noBuild) const;
  void OrderSign(int x, int y, int direction);
  // False when the sign's removal is already ordered: the order is refused.
  bool OrderSignRemoval(int x, int y);
  bool SignRemovalOrdered(int signId) const;
  void CompleteSignOrder(const TOrder& order);
  void RefreshSignCounter();
  // False when there is not scrap enough.
  bool HireBuilder();
  void CreateTurret(int x, int y);
  void LayOutBaseTurrets();
  // The turret at a list position, or none when the position is stale.
  TSign* TurretAt(int i);
  // The one way a turret leaves Turrets.
  void RemoveTurretAt(int index);
  // Every turret shoots every creature next to it; called once per tick while the game is on.
  void TurretsFire();
  // Where each creature stands, in list order.
  std::vector<CellXY> CrowdCells() const;

  static bool InReachOf(int x, int y, int cellX, int cellY) {
    return cellX >= x - 1 && cellX <= x + 1 && cellY >= y - 1 && cellY <= y + 1;
  }

  // A debug line ("Mibbet %d at sign %d"), formatted only in debug mode: the tick logs at every
  // creature's step.
  template <class First, class... Rest>
  void LogDebug(const char* format, First first, Rest... rest) {
    if (DEBUG != 0) LogDebug(Format(format, first, rest...));
  }
  void LogDebug(const std::string& text) {
    if (DEBUG != 0) Events.push_back(happened::DebugLine{text});
  }

  // A new thing's key, and the report that it appeared.
  int Appear(Thing what);
  template <class T>
  T& Append(OwnedList<T>& list, Thing what) {
    list.push_back(std::make_unique<T>());
    T& thing = *list.back();
    thing.Key = Appear(what);
    return thing;
  }

 protected:
  bool ChooseFreeResourceCell(TSprite& item);
};
