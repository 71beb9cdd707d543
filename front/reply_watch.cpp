/*
 * Keeps a list of open waits, at most one per key. Await adds one, Answered and Cancel drop it
 * silently, and Check drops the failed ones and runs their give-backs.
 */
#include "front/reply_watch.h"

#include <algorithm>
#include <utility>

namespace aero {

void ReplyWatch::Await(std::string key, std::vector<std::string> replies, double now,
                       double timeout, GiveBack giveBack, bool needsConnection) {
  // Must run before key is moved from; it drops an older wait of this key without its give-back.
  Cancel(key);
  waits_.push_back({std::move(key), std::move(replies), eng::AnswerDeadline(now, timeout),
                    needsConnection, std::move(giveBack)});
}

void ReplyWatch::Answered(std::string_view reply) {
  std::erase_if(waits_, [reply](const Wait& wait) {
    return std::find(wait.replies.begin(), wait.replies.end(), reply) != wait.replies.end();
  });
}

void ReplyWatch::Cancel(std::string_view key) {
  std::erase_if(waits_, [key](const Wait& wait) { return wait.key == key; });
}

bool ReplyWatch::Waiting(std::string_view key) const {
  return std::any_of(waits_.begin(), waits_.end(),
                     [key](const Wait& wait) { return wait.key == key; });
}

void ReplyWatch::Check(double now, bool connected) {
  std::vector<GiveBack> failed;
  std::erase_if(waits_, [&](Wait& wait) {
    if (!wait.deadline.Passed(now) && (connected || !wait.needsConnection)) return false;
    // Taken out before the entry is erased, since the callback would be destroyed with it.
    failed.push_back(std::move(wait.giveBack));
    return true;
  });
  for (GiveBack& giveBack : failed) {
    if (giveBack) giveBack();
  }
}

}  // namespace aero
