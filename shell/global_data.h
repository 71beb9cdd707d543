#pragma once
// Process-wide values shared by the shell and the server link. A static holder
// with no instances.
#include <deque>
#include <mutex>
#include <string>

#include "net/msg_dispatcher.h"

namespace aero {

struct GlobalData {
  GlobalData() = delete;

  // Guards the received-message queue between the network worker thread that
  // fills it and the main thread that drains it. Never held while a handler runs.
  // The server link owns it; this is the shell's name for it.
  static inline std::mutex& msgLock = MsgDispatcher::QueueLock();
  // Broadcast notices waiting to scroll; the first is the one showing. Main thread only.
  static inline std::deque<std::string> noticeList;
  // True while a notice strip scrolls. Main thread only.
  static inline bool isNoticeShowing = false;
};

}  // namespace aero
