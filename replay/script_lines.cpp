/*
 * Turns script and recording lines into commands, commands into the inputs the game takes and
 * those inputs back into lines, and plays a recording's body as inputs at moments of the game's
 * clock. ReadScriptLine reads any script line, and ReadRecordingLine narrows it to what a
 * recording may hold. TimedScript::Next reads bounded lines in order, adds each wait to its clock
 * and hands back the inputs of the next input line with the time reached, through InputEventsOf.
 * ScriptLineOf is the reverse of InputEventsOf, writing a line that reads back to the same input.
 */
#include "replay/script_lines.h"

#include <map>
#include <sstream>
#include <vector>

#include "replay/replay_file.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  // Any run of spaces or tabs separates words, and leading or trailing ones give no empty word.
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool ToInt(const std::string& text, std::int64_t& value) {
  std::size_t used = 0;
  try {
    // stoll throws on text with no number or one out of range; used counts the characters it took,
    // so "12x" stops at 2 of 3 and is refused below.
    value = std::stoll(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size();
}

bool ToButton(const std::string& text, MouseButton& button) {
  if (text == "left") button = MouseButton::Left;
  else if (text == "right") button = MouseButton::Right;
  else if (text == "middle") button = MouseButton::Middle;
  else return false;
  return true;
}

// A pointer position far outside the window is still a position, but must fit an int.
bool ToPosition(const std::string& text, std::int64_t& value) {
  // "3000000000" reads as a number but is refused here, so the int casts in InputEventsOf cannot
  // overflow.
  return ToInt(text, value) && value >= INT32_MIN && value <= INT32_MAX;
}

// A press is a down and an up at once; a recording of the window has them apart, as the window
// handed them to the game.
const std::map<std::string, ScriptCommand::Verb>& PointerVerbs() {
  using Verb = ScriptCommand::Verb;
  static const std::map<std::string, Verb> verbs = {{"press", Verb::Press}, {"down", Verb::Down}, {"up", Verb::Up}};
  return verbs;
}

// Likewise a key is a keydown and a keyup.
const std::map<std::string, ScriptCommand::Verb>& TextVerbs() {
  using Verb = ScriptCommand::Verb;
  static const std::map<std::string, Verb> verbs = {
      {"key", Verb::Key}, {"keydown", Verb::KeyDown}, {"keyup", Verb::KeyUp}, {"shot", Verb::Shot}};
  return verbs;
}

// The two answers a post can have, as a recording writes them.
constexpr const char* kPosted = "posted";
constexpr const char* kNotPosted = "failed";

}  // namespace

std::optional<ScriptCommand> ReadScriptLine(const std::string& line) {
  using Verb = ScriptCommand::Verb;
  const std::vector<std::string> w = Words(line);
  ScriptCommand c;
  // A blank line or a comment is a command of Kind None, not nothing; w[0] always has a first
  // character, since >> never yields an empty word.
  if (w.empty() || w[0][0] == '#') return c;
  const std::string& verb = w[0];
  // "wait -1" and "wait 86400001" are refused as unreadable lines, not clamped.
  if (verb == "wait" && w.size() == 2 && ToInt(w[1], c.A) && c.A >= 0 && c.A <= LongestScriptWaitMs) {
    c.Kind = Verb::Wait;
  } else if (verb == "move" && w.size() == 3 && ToPosition(w[1], c.A) && ToPosition(w[2], c.B)) {
    c.Kind = Verb::Move;
  } else if (PointerVerbs().count(verb) && (w.size() == 3 || w.size() == 4) && ToPosition(w[1], c.A) &&
             ToPosition(w[2], c.B) && (w.size() == 3 || ToButton(w[3], c.Button))) {
    c.Kind = PointerVerbs().at(verb);
  } else if (TextVerbs().count(verb) && w.size() == 2) {
    c.Kind = TextVerbs().at(verb);
    c.Text = w[1];
  } else if (verb == "answer" && w.size() == 2 && (w[1] == kPosted || w[1] == kNotPosted)) {
    c.Kind = Verb::Answer;
    c.Text = w[1];
  } else if (verb == "dump" && w.size() == 1) {
    c.Kind = Verb::Dump;
  } else if (verb == "quit" && w.size() == 1) {
    c.Kind = Verb::Quit;
  } else {
    return std::nullopt;
  }
  return c;
}

std::optional<ScriptCommand> ReadRecordingLine(const std::string& line) {
  using Verb = ScriptCommand::Verb;
  std::optional<ScriptCommand> command = ReadScriptLine(line);
  // "quit" is still accepted: it ends a recording without doing anything.
  if (command && (command->Kind == Verb::Shot || command->Kind == Verb::Dump)) return std::nullopt;
  return command;
}

std::vector<InputEvent> InputEventsOf(const ScriptCommand& c) {
  using Verb = ScriptCommand::Verb;
  using Kind = InputEvent::Kind;
  const int x = int(c.A), y = int(c.B);
  // Read for every command, but used only by the three key verbs.
  const std::optional<char> key = KeyCharacter(c.Text);
  switch (c.Kind) {
    case Verb::Move:
      return {{Kind::Move, x, y}};
    case Verb::Press:
      return {{Kind::Down, x, y, c.Button}, {Kind::Up, x, y, c.Button}};
    case Verb::Down:
      return {{Kind::Down, x, y, c.Button}};
    case Verb::Up:
      return {{Kind::Up, x, y, c.Button}};
    case Verb::Key:
      if (key) return {{.Type = Kind::KeyDown, .Key = *key}, {.Type = Kind::KeyUp, .Key = *key}};
      break;
    case Verb::KeyDown:
      if (key) return {{.Type = Kind::KeyDown, .Key = *key}};
      break;
    case Verb::KeyUp:
      if (key) return {{.Type = Kind::KeyUp, .Key = *key}};
      break;
    case Verb::Answer:
      // ReadScriptLine allows only the two answers, so anything but "posted" is a failed post.
      return {{.Type = Kind::PostAnswer, .Posted = c.Text == kPosted}};
    default:
      break;
  }
  // An empty list here comes from a wait, a blank line, a dump, a shot, a quit or a key that
  // KeyCharacter does not know.
  return {};
}

std::string ScriptLineOf(const InputEvent& input) {
  // Indexed by the button's value, so the order must follow MouseButton's Left, Right, Middle.
  static constexpr const char* kButtons[] = {"left", "right", "middle"};
  const std::string at = std::to_string(input.X) + " " + std::to_string(input.Y);
  const std::string button = kButtons[int(input.Button)];
  switch (input.Type) {
    case InputEvent::Kind::Move:
      return "move " + at;
    case InputEvent::Kind::Down:
      return "down " + at + " " + button;
    case InputEvent::Kind::Up:
      return "up " + at + " " + button;
    case InputEvent::Kind::KeyDown:
      return "keydown " + KeyName(input.Key);
    case InputEvent::Kind::KeyUp:
      return "keyup " + KeyName(input.Key);
    case InputEvent::Kind::PostAnswer:
      return std::string("answer ") + (input.Posted ? kPosted : kNotPosted);
  }
  return "";
}

std::optional<TimedInputs> TimedScript::Next() {
  using Verb = ScriptCommand::Verb;
  std::string line;
  LineRead read = LineRead::End;
  // ended_ is tested first, so once the end was handed back no further line is read; read keeps
  // how the last read ended.
  while (!ended_ && (read = ReadBoundedLine(script_, line, LongestRecordingLine)) == LineRead::Line) {
    ++lineNumber_;
    const std::optional<ScriptCommand> command = ReadRecordingLine(line);
    if (!command) {
      error_ = "line " + std::to_string(lineNumber_) + " is not an input or a wait";
      return std::nullopt;
    }
    const Verb verb = command->Kind;
    // The wait counts before the quit test, and a quit leaves the loop as an end of file would.
    if (verb == Verb::Wait) atMs_ += command->A;
    if (verb == Verb::Quit) break;
    if (verb == Verb::Wait || verb == Verb::None) continue;
    std::vector<InputEvent> inputs = InputEventsOf(*command);
    if (inputs.empty()) {
      error_ = "line " + std::to_string(lineNumber_) + " names a key the game has not";
      return std::nullopt;
    }
    // "wait 500" then "press 10 20" give one batch at 500 ms: a left down and a left up at 10, 20.
    return TimedInputs{atMs_, std::move(inputs)};
  }
  // Reached only on a later call after the end was handed back.
  if (ended_) return std::nullopt;
  if (read == LineRead::TooLong) {
    // The line that was too long was never counted, hence the one added.
    error_ = "line " + std::to_string(lineNumber_ + 1) + " is longer than any line of a recording";
    return std::nullopt;
  }
  // The end carries the clock with every wait before it, so a replay stops where the recording's
  // time did.
  ended_ = true;
  return TimedInputs{atMs_, {}, true};
}
