#pragma once
// The take button of one mail row: it holds the mail's id and its row, sends
// "CSGetMailProp" with the id and removes the row at once. The gold shows
// when the server's profile message reports it.
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace aero {

class MailItem {
 public:
  int32_t mailId = 0;
  eng::Ref<eng::SceneObject> mailRow;

  void OnGetBtn() const;
};

}  // namespace aero
