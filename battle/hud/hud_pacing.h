#pragma once
// The pace at which the battle HUD shows queued messages: at most one item
// per step, and the next one only once the frame times summed from the
// showing step on (that step's own included) reach the interval.
#include <deque>
#include <utility>

namespace aero {

// What is left of a count-down summed in floats that counts as run out: the
// rounding of the sum, far below a frame, never holds an item a frame longer.
inline constexpr float kPaceRounding = 1e-4f;

// One step: shows the first queued item when the count-down has run out and
// restarts it at `interval` seconds (also when the show draws nothing), then
// counts `frameTime` seconds off, never below 0.
template <class Item, class Show>
void PaceStep(std::deque<Item>& queue, float& countDown, float interval, float frameTime,
              Show&& show) {
  if (!queue.empty() && countDown <= 0) {
    Item item = std::move(queue.front());
    queue.pop_front();
    show(item);
    countDown = interval;
  }
  if (countDown > 0) {
    countDown -= frameTime;
    if (countDown < kPaceRounding) countDown = 0;
  }
}

}  // namespace aero
