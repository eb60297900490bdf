/*
 * Builds the public score page as one self-contained HTML document, and the JSON tables, from rows
 * the store has already returned. ScorePageHtml joins the fixed head, one row per entry, the table
 * foot, the daily section and the page foot in that order. The head leaves the table body open for
 * the rows. Every text that came from a post or a recording passes through HtmlEscape before it
 * reaches the page, and every JSON body goes through JsonText. Dates are the UTC day of the stored
 * Unix seconds.
 */
#include "scores/score_page.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "screens/score_post.h"

namespace {

// Dark, in the game's gold, in the browser's own monospace font: the page loads nothing else.
constexpr char kPageHead[] = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Mibbetfall high scores</title>
<style>
body { margin: 0; background: #111014; color: #d9d4c5; font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; }
main { max-width: 42rem; margin: 0 auto; padding: 2.5rem 1rem; }
h1 { color: #e8b830; text-align: center; letter-spacing: 0.2em; font-size: 1.7rem; margin: 0 0 2rem;
     text-shadow: 0 0 14px rgba(232, 184, 48, 0.35); }
table { width: 100%; border-collapse: collapse; font-size: 1.05rem; }
th { color: #e8b830; font-weight: normal; text-align: left; padding: 0.45rem 0.8rem; border-bottom: 2px solid #6b5416; }
td { padding: 0.35rem 0.8rem; border-bottom: 1px solid #1f1d24; }
tbody tr:nth-child(odd) { background: #17161c; }
tbody tr:first-child td { color: #e8b830; }
.number { text-align: right; font-variant-numeric: tabular-nums; }
.empty { text-align: center; color: #7d786c; padding: 2rem; }
a { color: #e8b830; }
.verified { font-size: 0.8rem; margin-left: 0.6rem; }
h2 { color: #e8b830; font-weight: normal; font-size: 1.2rem; margin: 2.5rem 0 1rem; }
</style>
</head>
<body>
<main>
<h1>MIBBETFALL HIGH SCORES</h1>
<table>
<thead><tr><th class="number">Rank</th><th class="number">Score</th><th>Name</th><th>Date</th></tr></thead>
<tbody>
)html";

constexpr char kTableFoot[] = R"html(</tbody>
</table>
)html";

constexpr char kPageFoot[] = R"html(</main>
</body>
</html>
)html";

// The colspan of 4 matches the head's four column headings, so the message spans the whole table.
constexpr char kNoScoresRow[] = "<tr><td class=\"empty\" colspan=\"4\">No scores yet</td></tr>\n";

// Writes the UTC calendar day of Unix seconds as YYYY-MM-DD, so 86400 gives 1970-01-02. When
// gmtime_r fails the buffer stays empty and the date cell is blank.
std::string PostedDate(std::int64_t postedAt) {
  const auto time = static_cast<std::time_t>(postedAt);
  std::tm utc{};
  char date[32] = "";
  if (gmtime_r(&time, &utc)) std::strftime(date, sizeof date, "%Y-%m-%d", &utc);
  return date;
}

// Only the value is escaped; the class is written as given, so it must be a literal.
std::string Cell(const std::string& value, const char* cellClass = nullptr) {
  const std::string opening = cellClass ? std::string("<td class=\"") + cellClass + "\">" : "<td>";
  return opening + HtmlEscape(value) + "</td>";
}

// The text is written unescaped, so callers pass only literals; the link is built from a number
// and needs no escaping.
std::string WatchAnchor(std::int64_t recording, const char* text) {
  return "<a class=\"verified\" href=\"" + WatchLink(recording) + "\">" + text + "</a>";
}

// The name's cell holds the mark, so that every row keeps its four cells.
std::string NameCell(const PageEntry& entry) {
  const std::string name = HtmlEscape(ShownName(entry.Post.Name));
  // A Recording of 0 means no verified recording of this game, so the cell holds just the name.
  if (entry.Recording == 0) return "<td>" + name + "</td>";
  return "<td>" + name + WatchAnchor(entry.Recording, "verified: watch") + "</td>";
}

std::string DailySection(const ScorePage& page) {
  std::string section = "<h2>Daily challenge " + HtmlEscape(page.Day) +
                        "</h2>\n<p>Everyone plays the same world today: <a href=\"/play/?daily\">play the "
                        "day&#39;s challenge</a>.</p>\n";
  // With no daily games the section ends with a message instead of an empty list.
  if (page.Daily.empty()) return section + "<p class=\"empty\">No verified games today yet</p>\n";
  section += "<ol>\n";
  for (const ListedRecording& game : page.Daily) {
    // The placeholder exists only on the page; the JSON tables keep an empty name as stored.
    const std::string name = game.Name.empty() ? "(no name)" : game.Name;
    section += "<li>" + std::to_string(game.Score) + " " + HtmlEscape(name) + WatchAnchor(game.Id, "watch") + "</li>\n";
  }
  return section + "</ol>\n";
}

nlohmann::json DatedLine(const ListedRecording& recording) {
  return {{"id", recording.Id}, {"score", recording.Score}, {"name", recording.Name},
          {"date", PostedDate(recording.PostedAt)}};
}

// Names are the font's characters only, but a damaged database must not end the request.
std::string JsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

// The reserve is only a lower bound, since each of the five characters grows: "a<b" becomes
// "a&lt;b". Every other byte, including those of multi-byte UTF-8, is copied unchanged.
std::string HtmlEscape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char ch : text) {
    switch (ch) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += ch;
    }
  }
  return escaped;
}

std::string WatchLink(std::int64_t recording) { return "/play/?replay=" + std::to_string(recording); }

std::string ScorePageHtml(const ScorePage& page) {
  std::string html = kPageHead;
  // Rank is the position in the given order plus one; equal scores are not merged, so two equal
  // scores at the top rank 1 and 2.
  for (std::size_t i = 0; i < page.Best.size(); ++i) {
    const StoredScore& post = page.Best[i].Post;
    html += "<tr>" + Cell(std::to_string(i + 1), "number") + Cell(std::to_string(post.Score), "number") +
            NameCell(page.Best[i]) + Cell(PostedDate(post.PostedAt)) + "</tr>\n";
  }
  if (page.Best.empty()) html += kNoScoresRow;
  // The table foot must come before the daily section, because the head left the table body open.
  return html + kTableFoot + DailySection(page) + kPageFoot;
}

std::string ScoreTableJson(const std::vector<StoredScore>& best) {
  nlohmann::json scores = nlohmann::json::array();
  for (std::size_t i = 0; i < best.size(); ++i) {
    // Names go through ShownName but are not HTML-escaped, since this is JSON.
    scores.push_back({{"rank", i + 1},
                      {"score", best[i].Score},
                      {"name", ShownName(best[i].Name)},
                      {"date", PostedDate(best[i].PostedAt)}});
  }
  return JsonText({{"scores", scores}});
}

std::string VerifiedTableJson(const std::vector<ListedRecording>& normal, const std::vector<ListedRecording>& debug) {
  // Both mode keys are present even when their lists are empty, so a client can index either.
  nlohmann::json table = {{std::string(1, kNormalMode), nlohmann::json::array()},
                          {std::string(1, kDebugMode), nlohmann::json::array()}};
  for (const ListedRecording& recording : normal) table[std::string(1, kNormalMode)].push_back(DatedLine(recording));
  for (const ListedRecording& recording : debug) table[std::string(1, kDebugMode)].push_back(DatedLine(recording));
  return JsonText(table);
}

std::string OtherVersionsJson(const std::vector<ListedRecording>& recordings) {
  nlohmann::json byVersion = nlohmann::json::object();
  for (const ListedRecording& recording : recordings)
    byVersion[recording.Version].push_back({{"id", recording.Id}, {"date", PostedDate(recording.PostedAt)}});
  return JsonText(byVersion);
}

std::string DailyTableJson(const std::vector<ListedRecording>& table) {
  nlohmann::json lines = nlohmann::json::array();
  for (const ListedRecording& game : table)
    lines.push_back({{"id", game.Id}, {"score", game.Score}, {"name", game.Name}});
  return JsonText(lines);
}
