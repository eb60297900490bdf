/*
 * Reads and writes the text of a game recording: a first line with the version, seed, start date
 * and an optional daily date; then prefixed lines for the high-score table, the settings and the
 * carried values, in that order; then the body of input and wait lines. ReadReplay checks the
 * first line and the version, takes the prefixed lines and leaves the stream at the body.
 * ReplayRecorder builds the text in memory, turns the time between inputs into wait lines, and
 * writes to its file in flushes within a byte budget.
 */
#include "replay/replay_file.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/command_line.h"
#include "replay/daily.h"

namespace {

constexpr char kMagic[] = "# mibbetfall recording";
constexpr char kTableLine[] = "# table ";
constexpr char kSettingLine[] = "# setting ";
constexpr char kCarriedLine[] = "# carry ";

}  // namespace

std::string GameFileVersion() { return BuildVersion(); }

namespace {

constexpr std::pair<const char*, char> kNamedKeys[] = {{"Esc", 27}, {"Enter", 13}, {"Backspace", 8}, {"Space", ' '}};

}  // namespace

std::optional<char> KeyCharacter(const std::string& name) {
  for (const auto& [keyName, ch] : kNamedKeys)
    if (name == keyName) return ch;
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) return name[0];
  return std::nullopt;
}

std::string KeyName(char ch) {
  for (const auto& [keyName, named] : kNamedKeys)
    if (ch == named) return keyName;
  return std::string(1, ch);
}

std::string ReplayHeaderLines(const ReplayHeader& header) {
  std::string lines = std::string(kMagic) + " version=" + header.Version + " seed=" + std::to_string(header.Seed) +
                      " date=" + DateText(header.Start);
  if (header.Daily) lines += " daily=" + DateText(*header.Daily);
  lines += "\n";
  for (const std::string& line : header.HighScores) lines += kTableLine + line + "\n";
  for (const std::string& line : header.Settings) lines += kSettingLine + line + "\n";
  for (const std::string& line : header.Carried) lines += kCarriedLine + line + "\n";
  return lines;
}

LineRead ReadBoundedLine(std::istream& in, std::string& line, std::size_t longest) {
  line.resize(longest + 1);
  in.getline(line.data(), std::streamsize(longest + 1));
  const std::size_t taken = std::size_t(in.gcount());
  // getline has room for longest characters and its terminator, so a longer line stops with
  // failbit after exactly longest characters. Example with longest 4: "abcd\n" takes 5 and keeps
  // 4, while "abcde\n" stops at 4 and is TooLong.
  if (in.fail() && !in.eof() && taken == longest) {
    line.clear();
    return LineRead::TooLong;
  }
  // Nothing taken together with a failure means there are no more lines; an empty line still takes
  // its newline.
  if (taken == 0 && in.fail()) {
    line.clear();
    return LineRead::End;
  }
  // The newline was taken but not kept, unless the file ended without one.
  line.resize(in.eof() ? taken : taken - 1);
  in.clear(in.rdstate() & ~std::ios::failbit);
  return LineRead::Line;
}

namespace {

// The value of "key=value", or nothing when the word is not of that key.
std::optional<std::string> ValueOf(const std::string& word, const std::string& key) {
  // With key seed, "seed=" gives an empty value and "seeds=1" gives none.
  if (word.size() <= key.size() || word.compare(0, key.size(), key) != 0 || word[key.size()] != '=')
    return std::nullopt;
  return word.substr(key.size() + 1);
}

std::optional<std::uint32_t> SeedFromText(const std::string& text) {
  // Ten digits fit stoull; anything above 4294967295 is refused below.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const unsigned long long seed = std::stoull(text);
  if (seed > UINT32_MAX) return std::nullopt;
  return std::uint32_t(seed);
}

}  // namespace

std::optional<ReplayHeader> ReadReplayFirstLine(const std::string& line) {
  const std::string magic = std::string(kMagic) + " ";
  if (line.rfind(magic, 0) != 0) return std::nullopt;
  std::istringstream words(line.substr(magic.size()));
  std::vector<std::string> word(std::istream_iterator<std::string>(words), {});
  // A trailing space is refused, even though the word split would hide it.
  if (word.size() < 3 || word.size() > 4 || line.back() == ' ') return std::nullopt;
  const auto version = ValueOf(word[0], "version");
  const auto seed = SeedFromText(ValueOf(word[1], "seed").value_or(""));
  const auto start = DateFromText(ValueOf(word[2], "date").value_or(""));
  if (!version || version->empty() || version->size() > 31 || !seed || !start) return std::nullopt;
  ReplayHeader header{.Version = *version, .Seed = *seed, .Start = *start};
  if (word.size() == 4) {
    // A fourth word must be a valid daily date, or the whole line is refused.
    header.Daily = DateFromText(ValueOf(word[3], "daily").value_or(""));
    if (!header.Daily) return std::nullopt;
  }
  return header;
}

namespace {

// The table's lines, then the settings' lines, then the carried lines follow the first line; the
// stream is left at the first line of none of these kinds, counted in lineNumber.
void ReadHeaderLines(std::istream& file, ReplayHeader& header, int& lineNumber) {
  // At most 10 table lines of at most 64 characters, prefix included, and only before any setting
  // line; setting lines come only before any carried line. The first line out of this order ends
  // the header.
  constexpr std::size_t kMostTableLines = 10, kLongestTableLine = 64;
  std::string line;
  for (std::streampos before = file.tellg();; before = file.tellg()) {
    const bool read = ReadBoundedLine(file, line, LongestRecordingLine) == LineRead::Line;
    if (read && line.rfind(kTableLine, 0) == 0 && line.size() <= kLongestTableLine &&
        header.HighScores.size() < kMostTableLines && header.Settings.empty()) {
      header.HighScores.push_back(line.substr(std::strlen(kTableLine)));
    } else if (read && line.rfind(kSettingLine, 0) == 0 && header.Carried.empty()) {
      header.Settings.push_back(line.substr(std::strlen(kSettingLine)));
    } else if (read && line.rfind(kCarriedLine, 0) == 0) {
      header.Carried.push_back(line.substr(std::strlen(kCarriedLine)));
    } else {
      // That line is unread: the stream goes back to where it began, so it is read again as the
      // body's first line, and lineNumber, which started at 2, names it.
      file.clear();
      file.seekg(before);
      return;
    }
    ++lineNumber;
  }
}

}  // namespace

std::optional<ReplayHeader> ReadReplay(std::istream& in, const std::string& name, std::string& why, int& bodyLine) {
  std::string first;
  // Only a stream with no line stops here; a first line that is too long comes back empty and
  // fails the header check.
  if (ReadBoundedLine(in, first, LongestRecordingLine) == LineRead::End) {
    why = "cannot read " + name;
    return std::nullopt;
  }
  auto header = ReadReplayFirstLine(first);
  if (!header) {
    why = name + " is not a Mibbetfall recording (its first line is not a recording's header)";
    return std::nullopt;
  }
  if (header->Version != GameFileVersion()) {
    why = name + " was recorded by version " + header->Version + "; this is version " + GameFileVersion();
    return std::nullopt;
  }
  bodyLine = 2;
  ReadHeaderLines(in, *header, bodyLine);
  return header;
}

std::optional<ReplayHeader> OpenReplay(const std::string& path, std::ifstream& file, std::string& why, int& bodyLine) {
  std::error_code error;
  // The comma operator opens the file and then tests it; paths that are not regular files are
  // refused before the open.
  if (!std::filesystem::is_regular_file(path, error) || (file.open(path), !file)) {
    why = "cannot open " + path;
    return std::nullopt;
  }
  return ReadReplay(file, path, why, bodyLine);
}

ReplayRecorder::ReplayRecorder(const std::string& path, const ReplayHeader& header, std::int64_t startMs,
                               std::int64_t maxBytes, RecordingFile kind)
    : path_(path), lastMs_(startMs), bytesLeft_(maxBytes) {
  if (kind == RecordingFile::Named) {
    file_ = FileWriter(OpenNamedFileForWriting(path, error_));
  } else {
    file_ = FileWriter(CreatePrivateFile(path.c_str()));
    if (!file_.IsOpen()) error_ = std::strerror(errno);
  }
  Start(header);
}

ReplayRecorder::ReplayRecorder(FileWriter file, const std::string& path, const ReplayHeader& header,
                               std::int64_t startMs, std::int64_t maxBytes)
    : path_(path), file_(std::move(file)), lastMs_(startMs), bytesLeft_(maxBytes) {
  Start(header);
}

ReplayRecorder::ReplayRecorder(const ReplayHeader& header, std::int64_t startMs, std::int64_t maxBytes)
    : lastMs_(startMs), bytesLeft_(maxBytes) {
  Start(header);
}

// Destruction flushes but does not close; Close also writes the closing waits and reports a failed
// close.
ReplayRecorder::~ReplayRecorder() { Flush(); }

void ReplayRecorder::Start(const ReplayHeader& header) {
  const std::string lines = ReplayHeaderLines(header);
  // The header text ends in a newline and WriteLine adds one, so the last newline is cut.
  WriteLine(lines.substr(0, lines.size() - 1));
  // The header on disk at once: a game that dies early still names its seed.
  Flush();
}

void ReplayRecorder::Input(std::int64_t nowMs, const std::string& line) {
  WriteLine(WaitLines(lastMs_, nowMs) + line);
  // lastMs_ never goes back, so an earlier time writes no wait. Example: lastMs_ 1000 and nowMs
  // 1500 write "wait 500" before the line.
  lastMs_ = std::max(lastMs_, nowMs);
}

void ReplayRecorder::Flush() {
  if (flushed_ == text_.size()) return;
  // Only the text since the last flush is written, and none after a failure; flushed_ advances
  // either way, so no text is retried.
  if (file_.IsOpen() && !file_.Failed() && !file_.Write(std::string_view(text_).substr(flushed_))) SayIncomplete();
  flushed_ = text_.size();
}

void ReplayRecorder::Close(std::int64_t nowMs) {
  // The last newline is cut because WriteLine adds its own.
  if (const std::string waits = WaitLines(lastMs_, nowMs); !waits.empty()) WriteLine(waits.substr(0, waits.size() - 1));
  lastMs_ = std::max(lastMs_, nowMs);
  Flush();
  if (file_.IsOpen() && !file_.Close()) SayIncomplete();
}

// The waits up to nowMs are shown here but not recorded.
std::string ReplayRecorder::Text(std::int64_t nowMs) const { return text_ + WaitLines(lastMs_, nowMs); }

void ReplayRecorder::SayIncomplete() {
  if (saidIncomplete_ || !file_.Failed()) return;
  saidIncomplete_ = true;
  std::fprintf(stderr, "mibbetfall: the recording %s is incomplete: %s\n", path_.c_str(), file_.Error().c_str());
}

std::string ReplayRecorder::WaitLines(std::int64_t fromMs, std::int64_t toMs) {
  // A replay takes waits of at most a day a line.
  constexpr std::int64_t kLongestWaitLine = 86'400'000;
  std::string lines;
  // Example: 0 to 90'000'000 gives "wait 86400000" then "wait 3600000"; a fromMs at or past toMs
  // gives none.
  for (std::int64_t at = fromMs; toMs > at;) {
    const std::int64_t wait = std::min(toMs - at, kLongestWaitLine);
    lines += "wait " + std::to_string(wait) + "\n";
    at += wait;
  }
  return lines;
}

void ReplayRecorder::WriteLine(const std::string& line) {
  // A line that would overrun the budget, with its newline counted, is dropped whole; later,
  // shorter lines may still fit.
  if (bytesLeft_ < std::int64_t(line.size()) + 1) return;
  text_ += line;
  text_ += '\n';
  bytesLeft_ -= std::int64_t(line.size()) + 1;
  // A burst of input between two flushes still takes little memory on its way to the file.
  constexpr std::size_t kLargestUnflushed = 64 << 10;
  if (text_.size() - flushed_ >= kLargestUnflushed) Flush();
}

std::string NamedGameRecording(const std::string& named, int game) {
  // Game 1 keeps the name; game 3 of "run.replay" gives "run.replay.3".
  return game <= 1 ? named : named + "." + std::to_string(game);
}

std::string NextRecentRecording(const std::string& folder, std::int64_t unixSeconds, int keep) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<fs::path> recordings;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".replay" && entry.path().filename().string().rfind("game-", 0) == 0)
      recordings.push_back(entry.path());
  // Names made here hold the start second in twelve zero-padded digits, so for non-negative
  // seconds name order is age order.
  std::sort(recordings.begin(), recordings.end());
  // Room for the new one among the kept.
  const std::size_t kept = std::size_t(std::max(keep - 1, 0));
  for (std::size_t i = 0; i + kept < recordings.size(); ++i) fs::remove(recordings[i], error);
  char name[64];
  // The process id tells apart games started in the same second.
  std::snprintf(name, sizeof name, "game-%012lld-%d.replay", static_cast<long long>(unixSeconds), int(::getpid()));
  return folder + name;
}
