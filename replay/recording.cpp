#include "replay/recording.h"

#include <fstream>
#include <sstream>

#include "replay/script_lines.h"

namespace {

// Reads every input line to the end, then puts the stream back where they begin.
bool CheckBody(OpenedRecording& recording, std::string& why) {
  std::istream& in = *recording.In;
  const std::streampos bodyStart = in.tellg();
  TimedScript check(in, recording.BodyLine);
  std::optional<TimedInputs> step;
  while ((step = check.Next()) && !step->End) {
  }
  if (!step) {
    why = check.Error();
    return false;
  }
  recording.LengthMs = step->AtMs;
  in.clear();
  // A recording of nothing but its header ended there.
  if (bodyStart == std::streampos(-1)) in.setstate(std::ios::eofbit);
  else in.seekg(bodyStart);
  return true;
}

// Reads the header and checks the rest of the recording, whose stream is already in place.
std::optional<OpenedRecording> ReadOpened(OpenedRecording recording, std::optional<ReplayHeader> header,
                                          const std::string& name, std::string& why) {
  if (!header) return std::nullopt;
  recording.Header = std::move(*header);
  if (!recording.Header.Settings.empty()) {
    recording.Settings = SettingsFromLines(recording.Header.Settings, "the recording", why);
    if (!recording.Settings) {
      why = name + ": " + why;
      return std::nullopt;
    }
  }
  if (!CheckBody(recording, why)) {
    why = name + ": " + why + "; nothing of it was played";
    return std::nullopt;
  }
  return recording;
}

}  // namespace

std::optional<OpenedRecording> OpenRecording(const std::string& path, std::string& why) {
  OpenedRecording recording;
  auto file = std::make_unique<std::ifstream>();
  std::optional<ReplayHeader> header = OpenReplay(path, *file, why, recording.BodyLine);
  recording.In = std::move(file);
  return ReadOpened(std::move(recording), std::move(header), path, why);
}

std::optional<OpenedRecording> ReadRecording(const std::string& text, const std::string& name, std::string& why) {
  OpenedRecording recording;
  recording.In = std::make_unique<std::istringstream>(text);
  std::optional<ReplayHeader> header = ReadReplay(*recording.In, name, why, recording.BodyLine);
  return ReadOpened(std::move(recording), std::move(header), name, why);
}
