#pragma once
// For checks that an open never waits on a FIFO: were it to wait for a
// writer, the watchdog opens the FIFO as one after three seconds (ending the
// wait) and notes that it had to.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace eng::test {

class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::string path)
      : path_(std::move(path)), thread_([this] {
          for (int i = 0; i < 300 && !done_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          if (done_) return;
          blocked_ = true;
          const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
          if (fd >= 0) ::close(fd);
        }) {}
  ~FifoWatchdog() { Stop(); }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // Ends the watch; true when nothing had to be unblocked.
  bool Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return !blocked_;
  }

 private:
  std::string path_;
  std::atomic<bool> done_{false};
  std::atomic<bool> blocked_{false};
  std::thread thread_;
};

}  // namespace eng::test
