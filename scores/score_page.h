// The public tables: the best scores as a page for people and as JSON for programs, and the
// tables of recordings as JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scores/score_store.h"

// How many of the best scores the page and the JSON show.
constexpr int kShownScores = 100;

// The text with &, <, >, " and ' written as character references, safe in an element and in a
// quoted attribute.
std::string HtmlEscape(std::string_view text);

// One posted score on the page, with the verified recording of the same game, or 0.
struct PageEntry {
  StoredScore Post;
  std::int64_t Recording = 0;
};

struct ScorePage {
  std::vector<PageEntry> Best = {};
  std::string Day = "";  // today, "YYYY-MM-DD"
  std::vector<ListedRecording> Daily = {};  // today's challenge table
};

// Where the browser version plays a kept recording back.
std::string WatchLink(std::int64_t recording);

// The page shows the scores in the order given, ranked from 1, a link to watch each verified
// game, and today's challenge; it needs nothing from elsewhere.
std::string ScorePageHtml(const ScorePage& page);
std::string ScoreTableJson(const std::vector<StoredScore>& best);

// {"E": [...], "X": [...]}, each line {"id", "score", "name", "date"}.
std::string VerifiedTableJson(const std::vector<ListedRecording>& normal, const std::vector<ListedRecording>& debug);
// {"VERSION": [{"id", "date"}...], ...}, each build's newest first.
std::string OtherVersionsJson(const std::vector<ListedRecording>& recordings);
// [{"id", "score", "name"}...]
std::string DailyTableJson(const std::vector<ListedRecording>& table);
