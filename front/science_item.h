#pragma once
// The button of one research row: "研究" starts the research, "加速" speeds
// it up. Either request carries the row's id; the page changes only with the
// next research list.
#include <cstdint>

namespace aero {

class ScienceItem {
 public:
  explicit ScienceItem(int32_t scienceId) : scienceId_(scienceId) {}
  int32_t scienceId() const { return scienceId_; }
  void OnStudyBtn() const;
  void OnAddSpeedBtn() const;

 private:
  int32_t scienceId_ = 0;
};

}  // namespace aero
