#pragma once
// Process-wide values shared by the shell and the server link. A static holder
// with no instances.
#include <deque>
#include <mutex>
#include <string>

namespace aero {

struct GlobalData {
  GlobalData() = delete;

  // Guards the received-message queue between the network worker thread that
  // fills it and the main thread that drains it. Never held while a handler runs.
  static inline std::mutex msgLock;
  // Broadcast notices waiting to scroll; the first is the one showing. Main thread only.
  static inline std::deque<std::string> noticeList;
  // True while a notice strip scrolls. Main thread only.
  static inline bool isNoticeShowing = false;
};

}  // namespace aero
