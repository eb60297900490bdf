// A recording of a game is a simulator script: a header line that says which build made it, with
// the random seed and the date it started on, then one line for each input the window handed to
// the game and a "wait" for the time on the game's own clock between them.
#pragma once

#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/private_files.h"

struct ReplayHeader {
  std::string Version;
  std::uint32_t Seed = 0;
  CalendarDate Start;
  // The local high-score table as the run found it: whether a score enters it decides the play.
  std::vector<std::string> HighScores;
  // The settings the game was played with, a "KEY=VALUE" line for every key: the same inputs give
  // another game under other settings. Empty in a recording made before they were carried, which
  // replays with the asset folder's settings.
  std::vector<std::string> Settings;
  // The day of a daily challenge the game was played as; nothing for any other game.
  std::optional<CalendarDate> Daily;
  // What the run handed this game from the one before it (the switches, the timers' phases, the
  // ids so far), a "KEY=VALUE" line each, so that the game replays alone as it was played after
  // others. Empty in a recording made before games were recorded one by one.
  std::vector<std::string> Carried;
  bool operator==(const ReplayHeader&) const = default;
};

// The longest line a recording may hold: the recorder writes none longer, so a longer one is
// damage, and is refused without being read into memory whole.
constexpr std::size_t LongestRecordingLine = 256;

// How reading one line ended.
enum class LineRead { Line, End, TooLong };
// Reads one line of at most `longest` characters into line; of a longer line no more than that is
// read.
LineRead ReadBoundedLine(std::istream& in, std::string& line, std::size_t longest);

// The build's full version, which a recording must match to be replayed.
std::string GameFileVersion();

// Keys by their script names: a printable character stands for itself; "Esc", "Enter",
// "Backspace" and "Space" for the others the game takes.
std::optional<char> KeyCharacter(const std::string& name);
std::string KeyName(char ch);

// The header's lines: the first names the build, the seed, the date and a daily challenge's day;
// one line follows for each line of the high-score table, then one for each setting, then one
// for each thing carried over.
std::string ReplayHeaderLines(const ReplayHeader& header);
// Reads a recording's header and checks that this build can replay it; the stream is left at the
// first line after the header, whose number is bodyLine. name names the recording in why.
std::optional<ReplayHeader> ReadReplay(std::istream& in, const std::string& name, std::string& why, int& bodyLine);
// The same for a file, opened into file.
std::optional<ReplayHeader> OpenReplay(const std::string& path, std::ifstream& file, std::string& why, int& bodyLine);
// Only the header's first line: the version, seed and dates, read even from another build's
// recording. Nothing when it is no recording's first line.
std::optional<ReplayHeader> ReadReplayFirstLine(const std::string& line);

// How a recording's file is opened. One the player named may be a file of theirs, written over;
// one the game names for itself is always a new file, so a name already taken is refused. Neither
// is written through a link, nor into a FIFO or a device, and a new file is readable by its owner
// alone.
enum class RecordingFile { Named, Fresh };

// Writes a recording as the game is played, and keeps it whole in memory as well (a game's
// recording is sent to the score server when its score is posted). Lines reach the file at a
// Flush, so writes to the disk stay rare; a recording that outgrows maxBytes stops growing rather
// than fill the disk or the memory. A write that fails (a full disk) ends the file there, said
// once on stderr with the file's name, since a replay of what was kept is not the game played.
class ReplayRecorder {
 public:
  ReplayRecorder(const std::string& path, const ReplayHeader& header, std::int64_t startMs,
                 std::int64_t maxBytes = 64 << 20, RecordingFile kind = RecordingFile::Named);
  // Records into a file already open; path only names it in messages.
  ReplayRecorder(FileWriter file, const std::string& path, const ReplayHeader& header, std::int64_t startMs,
                 std::int64_t maxBytes = 64 << 20);
  // Records in memory only.
  ReplayRecorder(const ReplayHeader& header, std::int64_t startMs, std::int64_t maxBytes);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;
  bool Open() const { return file_.IsOpen(); }
  // Why the file could not be opened.
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }
  // One input line at this moment of the game's clock.
  void Input(std::int64_t nowMs, const std::string& line);
  // Hands what the file has not yet had to it, so that a crash loses little of the game.
  void Flush();
  // The last wait, up to the moment the game closed, so that a replay ends where the game did.
  void Close(std::int64_t nowMs);
  // The recording as a replay of it up to nowMs needs it.
  std::string Text(std::int64_t nowMs) const;

 private:
  void Start(const ReplayHeader& header);
  static std::string WaitLines(std::int64_t fromMs, std::int64_t toMs);
  void WriteLine(const std::string& line);
  void SayIncomplete();

  std::string path_;
  FileWriter file_;
  std::string text_;
  std::size_t flushed_ = 0;
  std::string error_;
  std::int64_t lastMs_;
  std::int64_t bytesLeft_;
  bool saidIncomplete_ = false;
};

// The recordings of the last few games, kept in folder (with a trailing separator) under names
// that sort by time; all but the newest `keep` are removed. Returns the path for a new one.
std::string NextRecentRecording(const std::string& folder, std::int64_t unixSeconds, int keep = 5);
