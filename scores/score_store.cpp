/*
 * Translates recording verdicts to the names a database stores and back, both directions walking
 * one table.
 */
#include "scores/score_store.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<RecordingVerdict, const char*>, 3> kVerdictNames = {{
    {RecordingVerdict::Verified, "verified"},
    {RecordingVerdict::OtherVersion, "version"},
    {RecordingVerdict::OtherSettings, "settings"},
}};

}  // namespace

std::string VerdictName(RecordingVerdict verdict) {
  for (const auto& [known, name] : kVerdictNames)
    if (known == verdict) return name;
  return "";
}

RecordingVerdict VerdictNamed(const std::string& name) {
  for (const auto& [verdict, known] : kVerdictNames)
    if (known == name) return verdict;
  // An unknown name falls to OtherSettings, never to Verified or OtherVersion.
  return RecordingVerdict::OtherSettings;
}
