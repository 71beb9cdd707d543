#pragma once
// Layouts of the connection and app-wide service messages: heartbeat,
// load-balance handshake, error tips, broadcast notices, server-requested
// confirmations, new mail and profile changes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/catalogue/msg_codec.h"

namespace aero::proto {

// Sent at each passing heartbeat check while connected; no reply.
struct HeatBeat {
  static constexpr std::string_view kName = "HeatBeat";
  static void Fields(auto&, auto&) {}
};

// First message on a load-balance connection; reply SCServerInfo.
struct CSServerInfo {
  static constexpr std::string_view kName = "CSServerInfo";
  static void Fields(auto&, auto&) {}
};

// The logic server to connect to.
struct SCServerInfo {
  static constexpr std::string_view kName = "SCServerInfo";
  int32_t ignored = 0;  // read and not used
  std::string host;
  int32_t port = 0;
  static void Fields(auto& m, auto& io) {
    io(m.ignored);
    io(m.host);
    io(m.port);
  }
};

// A failure text for any request: tipMode 0 a floating tip, else an information box.
struct SCErrorTip {
  static constexpr std::string_view kName = "SCErrorTip";
  std::string errorText;
  int32_t tipMode = 0;
  static void Fields(auto& m, auto& io) {
    io(m.errorText);
    io(m.tipMode);
  }
};

// A broadcast notice for the scrolling strip.
struct SCSystemBroad {
  static constexpr std::string_view kName = "SCSystemBroad";
  std::string broadcastText;
  static void Fields(auto& m, auto& io) { io(m.broadcastText); }
};

// A server-requested confirmation box; its OK sends CSBehaviorAffirm.
struct SCBehaviorAffirm {
  static constexpr std::string_view kName = "SCBehaviorAffirm";
  std::string tipText;
  int32_t tipType = 0;
  std::vector<int32_t> affirmArgs;  // argCount, then the ints
  static void Fields(auto& m, auto& io) {
    io(m.tipText);
    io(m.tipType);
    io.List(m.affirmArgs);
  }
};

// The OK of a server-requested confirmation, echoing its type and ints.
struct CSBehaviorAffirm {
  static constexpr std::string_view kName = "CSBehaviorAffirm";
  int32_t tipType = 0;
  std::vector<int32_t> affirmArgs;  // argCount, then the ints
  static void Fields(auto& m, auto& io) {
    io(m.tipType);
    io.List(m.affirmArgs);
  }
};

// New mail has arrived.
struct SCNewMail {
  static constexpr std::string_view kName = "SCNewMail";
  static void Fields(auto&, auto&) {}
};

// A profile change: kind 2 carries gold, flight minutes and rank name, kind 1
// gold only, other kinds nothing.
struct SCPlayerDateChange {
  static constexpr std::string_view kName = "SCPlayerDateChange";
  int32_t changeKind = 0;
  int64_t gold = 0;
  int32_t flyMinutes = 0;
  std::string rankName;
  static void Fields(auto& m, auto& io) {
    io(m.changeKind);
    if (m.changeKind == 2) {
      io(m.gold);
      io(m.flyMinutes);
      io(m.rankName);
    } else if (m.changeKind == 1) {
      io(m.gold);
    }
  }
};

// The test button's request.
struct CSGetGameNotice {
  static constexpr std::string_view kName = "CSGetGameNotice";
  std::string testText;
  static void Fields(auto& m, auto& io) { io(m.testText); }
};

}  // namespace aero::proto
