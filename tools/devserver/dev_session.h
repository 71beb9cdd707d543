#pragma once
// One client connection of the stand-in server: its socket, its receive side,
// the bytes waiting to be sent, and who is logged in on it.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "net/catalogue/msg_codec.h"
#include "net/frame_splitter.h"

namespace aero::devserver {

// Which of the two listening ports a connection came in on.
enum class DevPort { Balance, Logic };

struct DevSession {
  // Most bytes a connection may have waiting to be sent; a client that reads
  // nothing is disconnected when it passes this.
  static constexpr size_t kMaxBacklog = 4 * 1024 * 1024;

  // Queues one message for sending; the server's loop writes it out.
  template <proto::MessageLayout T>
  void Send(const T& message) {
    const std::vector<uint8_t> frame = EncodeFrame(proto::Build(message));
    outgoing.insert(outgoing.end(), frame.begin(), frame.end());
  }

  int id = 0;  // numbered from 1 in the order of acceptance, for the log
  int fd = -1;
  DevPort port = DevPort::Logic;
  int32_t line = 0;  // the server line of a logic connection, from 1
  FrameSplitter splitter;
  std::vector<uint8_t> outgoing;
  bool closing = false;  // set to drop the connection after this round
  // The client's address (no port), and when it last sent a whole message.
  std::string peer;
  std::chrono::steady_clock::time_point lastHeard;

  // The logged-in account (0 and empty before a successful login).
  int32_t userId = 0;
  std::string account;
};

}  // namespace aero::devserver
