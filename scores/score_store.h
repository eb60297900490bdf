// Where the score server keeps its posts and the recordings uploaded to prove them. The server
// sees only this interface, so that another database can take SQLite's place without touching
// the routes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screens/score_post.h"

struct StoredScore {
  int Score = 0;
  std::string Name;  // as posted: twelve characters, padded with spaces
  std::int64_t PostedAt = 0;  // seconds since 1970, UTC

  bool operator==(const StoredScore&) const = default;
};

enum class AddOutcome { Stored, Replay, Failed };

// The tables never grow without bound: they keep the best scores of each mode and the most
// recent posts, and forget every other post as new ones arrive. Only each post's key is kept for
// good, to know a replay.
struct StoreLimits {
  int BestKept = 1000;
  int RecentKept = 10000;

  // Forgetting walks the best of each mode, which costs more than the post itself; done once
  // every hundredth of the recent history, it lets the tables overshoot by at most that much.
  bool ForgetAfter(std::int64_t newestId) const { return newestId % std::max(RecentKept / 100, 1) == 0; }
};

// What the re-run made of a kept recording. Damaged, unfinished and over-long recordings prove
// nothing and are not kept.
enum class RecordingVerdict { Verified, OtherVersion, OtherSettings };

// How a database writes a verdict, and reads it back; a name it does not know is never ranked.
std::string VerdictName(RecordingVerdict verdict);
RecordingVerdict VerdictNamed(const std::string& name);

struct RecordingFacts {
  RecordingVerdict Verdict = RecordingVerdict::Verified;
  // From the re-run, for a verified recording only; the name as typed, without padding.
  int Score = 0;
  std::string Name;
  char Mode = kNormalMode;
  std::string Version;  // the build that made it
  std::string Daily;  // the day ("YYYY-MM-DD") whose challenge table it takes part in, or empty
  std::int64_t PostedAt = 0;  // seconds since 1970, UTC

  bool operator==(const RecordingFacts&) const = default;
};

struct KeptRecording {
  std::int64_t Id = 0;
  RecordingFacts Facts;

  bool operator==(const KeptRecording&) const = default;
};

// A line of a table of recordings: the verified table, a day's table, the other builds' list.
struct ListedRecording {
  std::int64_t Id = 0;
  int Score = 0;
  std::string Name = "";
  std::string Version = "";
  std::int64_t PostedAt = 0;

  bool operator==(const ListedRecording&) const = default;
};

class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  // A post already stored (the same nonce, score, name and mode) is a replay and is not stored
  // again, even once the limits below have forgotten it.
  virtual AddOutcome Add(const ScorePost& post, std::int64_t postedAt) = 0;
  // The best n posts of one mode (kNormalMode or kDebugMode), highest score first, earlier post
  // first among equal scores; nothing when the store cannot be read.
  virtual std::optional<std::vector<StoredScore>> Best(char mode, int n) const = 0;
  // How many posts are kept, or nothing when the store cannot be read.
  virtual std::optional<std::int64_t> CountPosts() const = 0;

  // Keeps a recording's text with what its re-run found. A text already kept is not kept twice:
  // the recording kept first is returned. Nothing when the store cannot be written.
  virtual std::optional<KeptRecording> AddRecording(const std::string& text, const RecordingFacts& facts) = 0;
  // The kept recording with exactly this text; nothing when there is none or the store cannot be read.
  virtual std::optional<KeptRecording> FindRecording(const std::string& text) const = 0;
  // A kept recording's text; nothing when there is none.
  virtual std::optional<std::string> RecordingText(std::int64_t id) const = 0;
  // The bytes of text all kept recordings hold together.
  virtual std::int64_t RecordingBytes() const = 0;

  // The best n verified recordings of one mode, highest score first, earlier first among equals.
  virtual std::optional<std::vector<ListedRecording>> BestVerified(char mode, int n) const = 0;
  // The first verified recording of a game with this mode, score and name (as typed), or 0.
  virtual std::optional<std::int64_t> VerifiedRecordingOf(char mode, int score, const std::string& name) const = 0;
  // A day's challenge table: the best recording of each name, best first, earlier first among equals.
  virtual std::optional<std::vector<ListedRecording>> DailyBest(const std::string& day, int n) const = 0;
  // The newest n recordings of other builds, newest first.
  virtual std::optional<std::vector<ListedRecording>> OtherVersions(int n) const = 0;
};
