// Script text: splitting lines into words and running them as driver commands.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/scene_object.h"
#include "engine/host/driver/script_driver.h"
#include "engine/ui/ui_input_field.h"

namespace eng {
namespace {

// What Split found in one line. When error is set, words holds just the words finished before the
// open quote, so callers test error before they look at words.
struct Words {
  std::vector<std::string> words;
  std::string command;  // the line without its comment, trimmed
  std::string error;    // a quoting error
};

// Walks the line once, cutting words at spaces, tabs and carriage returns, so a line ending in CR
// LF needs no special care. For `type Box "a b" # note` it gives the words type, Box and a b, and
// the command `type Box "a b"`.
Words Split(std::string_view line) {
  Words out;
  std::size_t i = 0;
  std::size_t end = line.size();
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Tested just where a word could start: `a#b` stays one word and a # between quotes is plain
    // text.
    if (c == '#') {
      end = i;
      break;
    }
    std::string word;
    // A quote opens a quoted word only as its first character; `a"b c"` splits into `a"b` and
    // `c"`. The closing quote ends the word even without a blank after it, so `"a"b` is two words.
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size()) {
          const char e = line[i++];
          d = e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
        word += d;
      }
      // The unfinished word is dropped, but the command keeps the whole line so that a failure
      // message can show it.
      if (!closed) {
        out.error = "a closing quote";
        end = line.size();
        break;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        word += line[i++];
      }
    }
    // Pushed even when empty, so `""` is a real argument and counts towards the argument limits.
    out.words.push_back(std::move(word));
  }
  std::string_view command = line.substr(0, end);
  while (!command.empty() &&
         (command.back() == ' ' || command.back() == '\t' || command.back() == '\r')) {
    command.remove_suffix(1);
  }
  while (!command.empty() && (command.front() == ' ' || command.front() == '\t')) {
    command.remove_prefix(1);
  }
  out.command = std::string(command);
  return out;
}

// The whole string must be the number: `1.5x` fails because strtod stops at the x, and inf, nan or
// an overflow such as 1e999 fails the isfinite test. out may be overwritten even when the result
// is false.
bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// Takes a whole decimal int, negative ones included. from_chars accepts neither leading blanks nor
// a plus sign, and it reports a value outside int's range through ec.
bool ParseInt(const std::string& s, int& out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Matches exactly, case included, and leaves out untouched when s is neither word.
bool ParseBool(const std::string& s, const char* yes, const char* no, bool& out) {
  if (s == yes) {
    out = true;
  } else if (s == no) {
    out = false;
  } else {
    return false;
  }
  return true;
}

struct Command {
  const char* usage;  // its arguments, for messages
  // Both bounds are inclusive and leave out the command's own name.
  std::size_t minArgs, maxArgs;
};

// The list of known commands, built on the first call. RunCommand checks names and argument counts
// against it, so a new command needs an entry here and a branch there; an entry alone would fall
// through to the final Quit.
const std::map<std::string, Command, std::less<>>& Commands() {
  static const std::map<std::string, Command, std::less<>> commands = {
      {"frames", {"N", 1, 1}},
      {"wait", {"SECONDS", 1, 1}},
      {"wait-open", {"PANEL SECONDS", 2, 2}},
      {"wait-closed", {"PANEL SECONDS", 2, 2}},
      {"wait-text", {"TARGET \"TEXT\" SECONDS", 3, 3}},
      {"wait-active", {"TARGET SECONDS", 2, 2}},
      {"click", {"TARGET", 1, 1}},
      {"type", {"TARGET \"TEXT\"", 2, 2}},
      {"toggle", {"TARGET on|off", 2, 2}},
      {"slide", {"TARGET VALUE", 2, 2}},
      {"wheel", {"TARGET NOTCHES", 2, 2}},
      {"key", {"NAME", 1, 1}},
      {"touch-down", {"ID X Y", 3, 3}},
      {"touch-move", {"ID X Y", 3, 3}},
      {"touch-up", {"ID", 1, 1}},
      {"mouse-down", {"X Y", 2, 2}},
      {"mouse-up", {"X Y", 2, 2}},
      {"expect-open", {"PANEL", 1, 1}},
      {"expect-closed", {"PANEL", 1, 1}},
      {"expect-text", {"TARGET \"TEXT\"", 2, 2}},
      {"expect-active", {"TARGET true|false", 2, 2}},
      {"expect-interactable", {"TARGET true|false", 2, 2}},
      {"expect-log", {"\"TEXT\"", 1, 1}},
      {"android-callback", {"OBJECT METHOD \"ARG\"", 3, 3}},
      {"dump", {"[PANEL]", 0, 1}},
      {"screenshot", {"FILE", 1, 1}},
      {"echo", {"\"TEXT\"", 1, 1}},
      {"quit", {"", 0, 0}},
  };
  return commands;
}

}  // namespace

// Runs a single line. A blank or comment-only line has no words and succeeds without doing
// anything.
DriverStatus ScriptDriver::RunLine(std::string_view line) {
  Words split = Split(line);
  if (!split.error.empty()) return DriverStatus::Fail(split.error, "the line's end");
  if (split.words.empty()) return DriverStatus::Ok();
  return RunCommand(split.words);
}

// Needs at least the command name in words; both callers filter out empty lines first. The count
// check against the table keeps each arg(i) used below within range.
DriverStatus ScriptDriver::RunCommand(const std::vector<std::string>& words) {
  const std::string& name = words[0];
  auto it = Commands().find(name);
  if (it == Commands().end()) return DriverStatus::Fail("a command", "\"" + name + "\"");
  const Command& command = it->second;
  const std::size_t args = words.size() - 1;
  if (args < command.minArgs || args > command.maxArgs) {
    return DriverStatus::Fail("the arguments " + name + " " + command.usage,
                              std::to_string(args) + " argument" + (args == 1 ? "" : "s"));
  }
  // Arguments count from 1, since words[0] is the command name.
  auto arg = [&](std::size_t i) -> const std::string& { return words[i]; };

  double number = 0;
  // Reports a failure through bad rather than its result, so callers must test bad before they use
  // the number. When two numbers of a command are wrong, bad ends up describing the second.
  auto numberAt = [&](std::size_t i, DriverStatus& bad) {
    if (!ParseNumber(arg(i), number)) bad = DriverStatus::Fail("a number", "\"" + arg(i) + "\"");
    return number;
  };
  // A DriverStatus converts to true on success, so `!bad` means that a number failed to parse.
  DriverStatus bad = DriverStatus::Ok();

  if (name == "frames") {
    int n = 0;
    if (!ParseInt(arg(1), n)) return DriverStatus::Fail("a frame count", "\"" + arg(1) + "\"");
    return Frames(n);
  }
  if (name == "wait") {
    const double s = numberAt(1, bad);
    return bad ? Wait(s) : bad;
  }
  if (name == "wait-open" || name == "wait-closed" || name == "wait-active") {
    const double s = numberAt(2, bad);
    if (!bad) return bad;
    if (name == "wait-open") return WaitOpen(arg(1), s);
    if (name == "wait-closed") return WaitClosed(arg(1), s);
    return WaitActive(arg(1), s);
  }
  if (name == "wait-text") {
    const double s = numberAt(3, bad);
    return bad ? WaitText(arg(1), arg(2), s) : bad;
  }
  if (name == "click") return Click(arg(1));
  if (name == "type") return Type(arg(1), arg(2));
  if (name == "toggle") {
    bool on = false;
    if (!ParseBool(arg(2), "on", "off", on)) return DriverStatus::Fail("on or off", arg(2));
    return Toggle(arg(1), on);
  }
  if (name == "slide") {
    const double v = numberAt(2, bad);
    return bad ? Slide(arg(1), static_cast<float>(v)) : bad;
  }
  if (name == "wheel") {
    const double n = numberAt(2, bad);
    return bad ? Wheel(arg(1), static_cast<float>(n)) : bad;
  }
  if (name == "key") return Key(arg(1));
  if (name == "touch-down" || name == "touch-move" || name == "touch-up") {
    int id = 0;
    if (!ParseInt(arg(1), id)) return DriverStatus::Fail("a touch id", "\"" + arg(1) + "\"");
    // Leaves before the coordinates are read, because touch-up has just the id.
    if (name == "touch-up") return TouchUp(id);
    const float x = static_cast<float>(numberAt(2, bad));
    const float y = static_cast<float>(numberAt(3, bad));
    if (!bad) return bad;
    return name == "touch-down" ? TouchDown(id, x, y) : TouchMove(id, x, y);
  }
  if (name == "mouse-down" || name == "mouse-up") {
    const float x = static_cast<float>(numberAt(1, bad));
    const float y = static_cast<float>(numberAt(2, bad));
    if (!bad) return bad;
    return name == "mouse-down" ? MouseDown(x, y) : MouseUp(x, y);
  }
  if (name == "expect-open") return ExpectOpen(arg(1));
  if (name == "expect-closed") return ExpectClosed(arg(1));
  if (name == "expect-text") return ExpectText(arg(1), arg(2));
  if (name == "expect-active" || name == "expect-interactable") {
    bool on = false;
    if (!ParseBool(arg(2), "true", "false", on)) return DriverStatus::Fail("true or false", arg(2));
    return name == "expect-active" ? ExpectActive(arg(1), on) : ExpectInteractable(arg(1), on);
  }
  if (name == "expect-log") return ExpectLog(arg(1));
  if (name == "android-callback") return AndroidCallback(arg(1), arg(2), arg(3));
  // Without its optional argument, dump gets an empty view.
  if (name == "dump") return Dump(args ? std::string_view(arg(1)) : std::string_view());
  if (name == "screenshot") return Screenshot(arg(1));
  if (name == "echo") {
    out_ << arg(1) << '\n';
    // Flushed so that the text leaves the stream's buffer before the next command runs.
    out_.flush();
    return DriverStatus::Ok();
  }
  // Only quit gets here: unknown names failed the table lookup and the other entries have returned
  // above.
  return Quit();
}

// Runs lines in order until one fails or finished_ is set. Line numbers start at 1 and count blank
// and comment lines too, so they match an editor's.
ScriptResult ScriptDriver::RunText(std::string_view script) {
  int number = 0;
  while (!script.empty() && !finished_) {
    ++number;
    const std::size_t newline = script.find('\n');
    // On a last line without a newline, find gives npos and substr takes all that is left.
    const std::string_view line = script.substr(0, newline);
    script = newline == std::string_view::npos ? std::string_view{} : script.substr(newline + 1);
    // Splits here instead of calling RunLine, because a failure message needs the command text and
    // the words.
    const Words split = Split(line);
    DriverStatus status = !split.error.empty()  ? DriverStatus::Fail(split.error, "the line's end")
                          : split.words.empty() ? DriverStatus::Ok()
                                                : RunCommand(split.words);
    if (!status) {
      // A password typed by the line is not repeated in the message.
      std::string command = split.command;
      if (split.words.size() == 3 && split.words[0] == "type") {
        const SceneObject* target = Resolve(split.words[1]);
        const auto* field = target ? target->Get<UiInputField>() : nullptr;
        if (field && field->password()) command = "type " + split.words[1] + " \"...\"";
      }
      return {1, number, "line " + std::to_string(number) + ": " + command + ": " + status.message};
    }
  }
  return {};
}

ScriptResult ScriptDriver::RunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {1, 0, "script " + path + ": expected a readable file, saw none"};
  std::stringstream text;
  // An empty file inserts nothing and sets the stream's failbit, but str() still gives an empty
  // string, which RunText treats as success.
  text << in.rdbuf();
  return RunText(text.str());
}

}  // namespace eng
