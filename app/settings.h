// The settings file: one field per key, with the defaults the game ships with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/settings_file.h"
#include "rules/settings.h"

// The values a key may take: wide enough for every meaning the rules give the key, negative
// values included, and narrow enough that no sum, difference or product the game forms with it
// overflows. A value outside is taken as the nearer end, with one line on stderr.
struct SettingRange {
  std::int64_t Lowest, Highest;
};

// One key of section "Settings", the field it fills and its range (unused for a text key). A
// preference is the player's comfort (where scores go, loudness, pausing): the rules never read
// it, so a game played with any value of it plays the default rules.
struct SettingKey {
  const char* Name;
  std::variant<int TSettings::*, double TSettings::*, std::string TSettings::*> Field;
  SettingRange Range;
  bool Preference = false;
};
// The one table of keys: a newcomer finds every key's field and range here.
const std::vector<SettingKey>& SettingKeys();

// The settings a file's values give: a missing key, or a value that is not a whole decimal number
// (integer keys) or a decimal number (float keys), leaves the default; a value out of its key's
// range is clamped (said in one line). name is what the lines on stderr call the file.
TSettings SettingsFromValues(const SettingsValues& values, const std::string& name);
// Reads the file through the host's reader (platform/settings_file.h): a key given twice takes
// its last value, blanks before a line are ignored, only a regular file is read.
TSettings ReadSettings(const std::string& path);

// The settings with the preferences (and only those) that the file at path gives: a player whose
// game is installed, and so may not change its settings file, still chooses these. A missing file
// changes nothing.
TSettings WithPreferencesFrom(TSettings settings, const std::string& path);
// The player's own settings file: $XDG_CONFIG_HOME/mibbetfall/settings.ini, else
// ~/.config/mibbetfall/settings.ini; empty where there is no home.
std::string PlayerSettingsPath();

// Every key as a "KEY=VALUE" line, written so that SettingsFromLines gives back the same
// settings exactly (decimal numbers to the last bit).
std::vector<std::string> SettingsLines(const TSettings& settings);
// The settings that such lines give: a key not given keeps its default. Empty when a line is not
// "KEY=VALUE" with a key of the table; why then names the line.
std::optional<TSettings> SettingsFromLines(const std::vector<std::string>& lines, const std::string& name,
                                           std::string& why);

// Strict readers of one value, in the C locale; exposed for the tests. A whole number beyond 64
// bits, or a number beyond a double, gives the nearer end, for the key's range to take in.
bool ParseIntegerSetting(const std::string& text, std::int64_t& value);
bool ParseFloatSetting(const std::string& text, double& value);

