#pragma once
// The script driver: runs a plain-text script of UI commands against a
// headless host, for tests and CI. The same commands are a C++ API for tests.
//
// Script: one command a line; "#" starts a comment; arguments with spaces go
// in double quotes, where \n is a line break, \" a quote and \\ a backslash.
// A target PANEL/PATH is the child at PATH (inactive ones too) of the open
// panel of type PANEL; a target beginning with "/" is a whole-scene path
// ("/Canvas/Panel/Tip"). Seconds are engine time; a wait for a condition
// also gives it at least as many seconds of wall time, so that an unpaced run
// (frames back to back) still waits for a server's answer.
//
//   frames N                        run N frames
//   wait SECONDS                    run frames for that long
//   wait-open PANEL SECONDS         run frames until the panel is open (fail at the timeout)
//   wait-closed PANEL SECONDS       ... until it is closed
//   wait-text TARGET "TEXT" SECONDS ... until the target shows the text
//   wait-active TARGET SECONDS      ... until the target is active in the tree
//   click TARGET                    pointer down and up at the target's centre
//   type TARGET "TEXT"              select the input field with a press, Backspace over its
//                                   text, then type TEXT (the window's typing path)
//   toggle TARGET on|off            click the toggle unless it already is so
//   slide TARGET VALUE              set the slider's value
//   wheel TARGET NOTCHES            turn the mouse wheel over the target's centre (positive:
//                                   away from the player, showing what lies above)
//   key NAME                        press and release a key (Escape, Return, ...)
//   touch-down ID X Y | touch-move ID X Y | touch-up ID
//   mouse-down X Y | mouse-up X Y   the primary mouse button, screen pixels
//   expect-open PANEL | expect-closed PANEL
//   expect-text TARGET "TEXT"
//   expect-active TARGET true|false
//   expect-interactable TARGET true|false
//   expect-log "TEXT"               some log line so far contains the text
//   android-callback OBJECT METHOD "ARG"   a callback from the Android side
//   dump [PANEL]                    print the UI tree (path, active, interactable, texts)
//   screenshot FILE                 write the frame buffer through the screenshot hook
//   echo "TEXT"                     print TEXT (progress lines of demo scripts)
//   quit                            ask the app to quit and end the script (success)
//
// Input commands queue raw input events and run one frame, so the UI handles
// them as it would a player's. A click goes through the pointer path: the
// target must be active, and the press at its centre must reach it (not
// something on top of it); a click on a control that is not interactable
// does nothing, like a player's. The text of a target is its input field's
// text, else its text widget's, else that of the first text widget below it.
//
// A failing line ends the script with exit status 1 and the message
// "line N: <command>: expected ..., saw ...". Main thread only.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Host;
class SceneObject;

struct DriverStatus {
  bool ok = true;
  std::string message;  // "expected ..., saw ..." when it failed
  explicit operator bool() const { return ok; }
  static DriverStatus Ok() { return {}; }
  static DriverStatus Fail(std::string_view expected, std::string_view saw);
};

struct ScriptResult {
  int exitCode = 0;     // 0 success, 1 a line failed
  int line = 0;         // the failed line, 1-based; 0 when none failed
  std::string message;  // "line N: <command>: expected ..., saw ..."
};

class ScriptDriver {
 public:
  // Finds the open panel of a type (its template copy), or null.
  using PanelResolver = std::function<SceneObject*(std::string_view panelType)>;
  // Writes the current frame buffer to a file; false with a reason on failure.
  using ScreenshotHook = std::function<bool(const std::string& file, std::string& error)>;

  // `out` receives the dump output. Platform callbacks reach the scene
  // through the host's frame loop.
  explicit ScriptDriver(Host& host, std::ostream& out);
  explicit ScriptDriver(Host& host);

  // Null goes back to the default: an object below a canvas named after the
  // panel type or "<type>(Clone)" (breadth first, not being destroyed).
  void SetPanelResolver(PanelResolver resolver);
  static SceneObject* FindPanelUnderCanvas(std::string_view panelType);
  void SetScreenshotHook(ScreenshotHook hook) { screenshot_ = std::move(hook); }

  ScriptResult RunFile(const std::string& path);
  ScriptResult RunText(std::string_view script);
  // One script line; a blank or comment line does nothing.
  DriverStatus RunLine(std::string_view line);
  // True once quit ran.
  bool finished() const { return finished_; }

  DriverStatus Frames(int count);
  DriverStatus Wait(double seconds);
  DriverStatus WaitOpen(std::string_view panel, double seconds);
  DriverStatus WaitClosed(std::string_view panel, double seconds);
  DriverStatus WaitText(std::string_view target, std::string_view text, double seconds);
  DriverStatus WaitActive(std::string_view target, double seconds);

  DriverStatus Click(std::string_view target);
  DriverStatus Type(std::string_view target, std::string_view text);
  DriverStatus Toggle(std::string_view target, bool on);
  DriverStatus Slide(std::string_view target, float value);
  DriverStatus Wheel(std::string_view target, float notches);
  DriverStatus Key(std::string_view name);
  DriverStatus TouchDown(int id, float x, float y);
  DriverStatus TouchMove(int id, float x, float y);
  DriverStatus TouchUp(int id);
  DriverStatus MouseDown(float x, float y);
  DriverStatus MouseUp(float x, float y);

  DriverStatus ExpectOpen(std::string_view panel);
  DriverStatus ExpectClosed(std::string_view panel);
  DriverStatus ExpectText(std::string_view target, std::string_view text);
  DriverStatus ExpectActive(std::string_view target, bool active);
  DriverStatus ExpectInteractable(std::string_view target, bool interactable);
  DriverStatus ExpectLog(std::string_view text);

  DriverStatus AndroidCallback(const std::string& object, const std::string& method,
                               const std::string& arg);
  // The whole UI (every canvas) when the panel is empty.
  DriverStatus Dump(std::string_view panel = {});
  DriverStatus Screenshot(const std::string& file);
  DriverStatus Quit();

  // The open panel of a type, or null.
  SceneObject* OpenPanel(std::string_view panel) const;
  // The object a target names, or null with the reason in `why`.
  SceneObject* Resolve(std::string_view target, std::string* why = nullptr) const;
  // The UI tree below an object, one line per object.
  static std::string DumpTree(const SceneObject& root);

 private:
  DriverStatus RunCommand(const std::vector<std::string>& words);
  DriverStatus Running() const;
  DriverStatus Step();
  DriverStatus Find(std::string_view target, SceneObject*& object) const;
  DriverStatus PressAt(std::string_view target, SceneObject& object);
  // Condition waits run frames until the condition holds, or until both
  // their seconds of engine time and as many seconds of wall time have
  // passed: a server's answer takes wall time, which an unpaced run's engine
  // time far outruns.
  DriverStatus WaitFor(const std::function<bool()>& condition, double seconds,
                       const std::string& expected, const std::function<std::string()>& saw);
  bool RunUntilBoth(const std::function<bool()>& condition, double seconds);

  Host& host_;
  std::ostream& out_;
  PanelResolver resolver_;
  ScreenshotHook screenshot_;
  bool finished_ = false;
};

}  // namespace eng
