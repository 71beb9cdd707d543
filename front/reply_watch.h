#pragma once
// The lobby's requests that hold buttons until their answer. Each wait names
// the replies that end it; when none of them arrives within the connection's
// reply time-out (engine time, and as much wall time: AnswerDeadline), or the connection goes down
// meanwhile, the wait ends as failed and runs its give-back, so that no request leaves the lobby
// locked. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/answer_deadline.h"

namespace aero {

class ReplyWatch {
 public:
  // What a failed wait runs: gives the held buttons back.
  using GiveBack = std::function<void()>;

  // Starts (or restarts) the wait `key`, ended by any of `replies`. A wait
  // that must outlive a closed connection (a line change while it connects)
  // passes `needsConnection` false.
  void Await(std::string key, std::vector<std::string> replies, double now, double timeout,
             GiveBack giveBack, bool needsConnection = true);
  // A reply arrived: every wait that names it ends.
  void Answered(std::string_view reply);
  // Ends the wait `key` without its give-back.
  void Cancel(std::string_view key);
  bool Waiting(std::string_view key) const;
  // Once per frame: ends as failed every wait past its deadline or, when it
  // needs one, without a connection. The give-backs run after the list is
  // updated, so one may start a new wait.
  void Check(double now, bool connected);

 private:
  struct Wait {
    std::string key;
    std::vector<std::string> replies;
    eng::AnswerDeadline deadline;
    bool needsConnection = true;
    GiveBack giveBack;
  };
  std::vector<Wait> waits_;
};

}  // namespace aero
