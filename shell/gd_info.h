#pragma once
// The broadcast-notice strip: one notice text scrolls from right to left by a
// fixed distance per rendered frame; once it has passed, the strip destroys
// itself, drops the notice from GlobalData::noticeList and asks for the next
// one. Lives on the root of the template "GDInfo"; the app-wide services clone
// the template and call StartMove with the first queued notice, and install
// the opener that StartMove's end calls.
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/ui/ui_text.h"

namespace aero {

class GDInfo : public eng::CopyableComponent<GDInfo, eng::Behaviour> {
 public:
  static constexpr const char* kTypeName = "GDInfo";
  const char* TypeName() const override { return kTypeName; }

  // Local units the text moves per frame (not per second).
  float Speed = 2;
  // The scrolling text: a child of the strip, by path ("Text"); the template
  // property "text" sets the path.
  std::string textPath = "Text";
  // How far the text travels; set by StartMove.
  float moveDistance = 0;

  // Shows `notice`: marks a notice as showing, fits the text's rect to the
  // notice on one line and starts the scroll. The text travels its width plus
  // twice its starting local x, so it leaves on the far side of the strip.
  void StartMove(const std::string& notice);
  // The text has arrived: the notice is no longer showing, the first queued
  // notice goes, and the next one is asked for.
  void OnMoveEnd();

  // The strip's per-frame scroll: one idle frame, then Speed units a frame
  // towards (x - moveDistance, 0, 0) until it is reached; then the strip is
  // destroyed and OnMoveEnd runs.
  eng::Routine NoticeScrollRoutine();
  eng::Routine MoveRoutine() { return NoticeScrollRoutine(); }

  // The text widget, or null when the strip has no text at textPath.
  eng::UiText* text() const;

  // What OnMoveEnd calls to open the next queued notice (the services'
  // OpenNextNotice). Process-wide; empty means nobody opens one.
  using NextNoticeOpener = std::function<void()>;
  static void SetNextNoticeOpener(NextNoticeOpener opener);

  // Makes "GDInfo" usable in templates (property "Speed", "text" = child path).
  static void Register();
};

}  // namespace aero
