// The window's state beside the world's: the screens, the name entry, the tutorial's place, the
// music, the picture indices and the high-score table.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/clock.h"
#include "presentation/embedded_pictures.h"
#include "rules/world.h"

struct TGameState : World {
  std::string AssetDir;
  // Worlds laid out so far in this run; each draws its own seed from the run's seed.
  int WorldsSeeded = 0;
  // The seed the present world was laid out with.
  std::uint32_t WorldSeed = 0;
  // The day of the daily challenge this run plays: every world of it is the day's world.
  std::optional<CalendarDate> Daily;
  bool MusicOn = false;
  // How fast the player lets play run; every new world starts at the normal speed.
  PlaySpeed Speed = PlaySpeed::Normal;
  int MusicStage = 0;
  int MenuCellX = 0, MenuCellY = 0;
  bool SplashClicked = false;
  int NameEntryState = 0;
  int NameEntryX = 0;
  std::string EnteredName;
  // A score was posted and the server has not answered yet: the table says so until it does.
  bool AwaitingPostAnswer = false;
  int HighScoreFloor = 0;
  int TutCellX = -1, TutCellY = -1, TutMenuTag = -1;
  int TutorialStage = 0;
  int SplodeWave = 0;

  // Catalogue positions of the first picture of each family.
  int BmpTile = 0, BmpCursor = 0, BmpBuilder = 0, BmpBaseFloor = 0, BmpTurret = 0, BmpSign = 0;
  int BmpCancel = 0, BmpDestroy = 0, BmpGet = 0, BmpScrap = 0;
  int BmpSMibbet = 0, BmpFMibbet = 0, BmpEMibbet = 0, BmpSTunnel = 0, BmpETunnel = 0, BmpFTunnel = 0;
  int BmpTree = 0, BmpRock = 0, BmpRuin = 0, BmpFExclaim = 0, BmpSExclaim = 0, BmpEExclaim = 0;
  int BmpOrb = 0, BmpSplode = 0, BmpSpeechMib = 0, BmpSpeechBet = 0, BmpFont = 0, BmpRedSquare = 0;
  int BmpHighScores = 0, BmpEnterName = 0, BmpBump = 0, BmpHole = 0, BmpTrans = 0, BmpGift = 0;
  int BmpArrow = 0, BmpRedCross = 0, BmpTutorial = 0;

  std::vector<std::string> HighScoreLines;
  std::string HighScoreFolder;
  // False while the table in memory is newer than the file: after a failed save, or when the file
  // could not be read.
  bool HighScoresSaved = true;
  // A replay plays with the table it was recorded with and touches none of the player's files
  // (the table, the debug log) nor the score server: a recording comes from elsewhere.
  bool Replaying = false;
  // A replay that only wants the outcome: no picture is read or shown, no sound played, so no
  // asset folder is needed.
  bool RulesOnly = false;
  // A replay plays with the settings it was recorded with, not with the asset folder's.
  std::optional<TSettings> RecordedSettings;
  bool HighScoreSaveFailureReported = false;
  // hs.bmp is there but cannot be read (no permission, a loop of links, a folder): it is not
  // damaged, so this run never writes over it and keeps its table in memory.
  bool HighScoreFileOutOfReach = false;
  // The newest debug lines; older ones are dropped and counted, so a long debug session
  // cannot eat the memory.
  std::deque<std::string> DebugLog;
  std::int64_t DebugLinesDropped = 0;

  // The catalogue position of a family's first picture.
  int FirstPictureOf(PictureFamily family) const;
};
