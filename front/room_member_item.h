#pragma once
// The put-out button of one room member row: it holds the member's user id
// and sends "CSRemoveRoom" with it (for the room owner).
#include <cstdint>

namespace aero {

class RoomMemberItem {
 public:
  explicit RoomMemberItem(int32_t userId) : userId_(userId) {}
  int32_t userId() const { return userId_; }
  void OnRemoveBtn() const;

 private:
  int32_t userId_ = 0;
};

}  // namespace aero
