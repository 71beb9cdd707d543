#pragma once
// Layouts of the account messages: version check, login and registration,
// password recovery and change, silent re-login, real-name data and server lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/catalogue/msg_codec.h"

namespace aero::proto {

// First message on a logic-server connection; reply SCVersionCheckBack.
struct CSVersionCheck {
  static constexpr std::string_view kName = "CSVersionCheck";
  std::string version;
  static void Fields(auto& m, auto& io) { io(m.version); }
};

// noticeText empty means no notice; outdated 0 means up to date, otherwise
// updateUrl names the package to download.
struct SCVersionCheckBack {
  static constexpr std::string_view kName = "SCVersionCheckBack";
  std::string noticeText;
  int32_t outdated = 0;
  std::string updateUrl;
  static void Fields(auto& m, auto& io) {
    io(m.noticeText);
    io(m.outdated);
    if (m.outdated != 0) io(m.updateUrl);
  }
};

struct CSLogin {
  static constexpr std::string_view kName = "CSLogin";
  std::string account;
  std::string password;
  static void Fields(auto& m, auto& io) {
    io(m.account);
    io(m.password);
  }
};

// The profile fields shared by SCLoginBack (after its result) and
// SCSimulationLoginBack, in wire order.
struct ProfileFields {
  std::string playerName;
  int32_t userId = 0;
  std::string unionName;
  int64_t gold = 0;
  int32_t loginExtra = 0;
  int32_t flyMinutes = 0;
  std::string rankName;
  int32_t skinNum = 0;
  int32_t lineNum = 0;
  static void Fields(auto& m, auto& io) {
    io(m.playerName);
    io(m.userId);
    io(m.unionName);
    io(m.gold);
    io(m.loginExtra);
    io(m.flyMinutes);
    io(m.rankName);
    io(m.skinNum);
    io(m.lineNum);
  }
};

// result 0 is success and carries the account and the profile; any other
// result carries nothing more.
struct SCLoginBack {
  static constexpr std::string_view kName = "SCLoginBack";
  int32_t result = 0;
  std::string account;
  std::string password;
  ProfileFields profile;
  static void Fields(auto& m, auto& io) {
    io(m.result);
    if (m.result == 0) {
      io(m.account);
      io(m.password);
      io.Item(m.profile);
    }
  }
};

// registerMode 1 is phone registration with the account data, 2 a guest
// registration (nothing after channel). Reply SCRegisterBack.
struct CSRegister {
  static constexpr std::string_view kName = "CSRegister";
  int32_t registerMode = 0;
  int32_t channel = 0;
  std::string account;
  std::string password;
  std::string roleName;
  std::string mobile;
  std::string verifyCode;
  std::string realName;
  std::string idNumber;
  static void Fields(auto& m, auto& io) {
    io(m.registerMode);
    io(m.channel);
    if (m.registerMode == 1) {
      io(m.account);
      io(m.password);
      io(m.roleName);
      io(m.mobile);
      io(m.verifyCode);
      io(m.realName);
      io(m.idNumber);
    }
  }
};

// result 1 is success (not 0) and carries the account and password.
struct SCRegisterBack {
  static constexpr std::string_view kName = "SCRegisterBack";
  int32_t result = 0;
  std::string account;
  std::string password;
  static void Fields(auto& m, auto& io) {
    io(m.result);
    if (m.result == 1) {
      io(m.account);
      io(m.password);
    }
  }
};

// Verification code for phone registration.
struct CSGetVerificationNum {
  static constexpr std::string_view kName = "CSGetVerificationNum";
  std::string mobile;
  static void Fields(auto& m, auto& io) { io(m.mobile); }
};

// Verification code for password recovery.
struct CSFindPassYZM {
  static constexpr std::string_view kName = "CSFindPassYZM";
  std::string mobile;
  static void Fields(auto& m, auto& io) { io(m.mobile); }
};

// Password recovery; reply SCFindPWDBack.
struct CSFindPWD {
  static constexpr std::string_view kName = "CSFindPWD";
  std::string mobile;
  std::string verifyCode;
  static void Fields(auto& m, auto& io) {
    io(m.mobile);
    io(m.verifyCode);
  }
};

// Verification code for a password change.
struct CSChangePwdYZM {
  static constexpr std::string_view kName = "CSChangePwdYZM";
  std::string mobile;
  static void Fields(auto& m, auto& io) { io(m.mobile); }
};

// Password change; reply SCFindPWDBack.
struct CSChangePWD {
  static constexpr std::string_view kName = "CSChangePWD";
  std::string account;
  std::string mobile;
  std::string verifyCode;
  std::string newPassword;
  static void Fields(auto& m, auto& io) {
    io(m.account);
    io(m.mobile);
    io(m.verifyCode);
    io(m.newPassword);
  }
};

// Reply to CSFindPWD and CSChangePWD.
struct SCFindPWDBack {
  static constexpr std::string_view kName = "SCFindPWDBack";
  std::string resultText;
  static void Fields(auto& m, auto& io) { io(m.resultText); }
};

// Silent login with the saved account after a line change.
struct CSSimulationLogin {
  static constexpr std::string_view kName = "CSSimulationLogin";
  std::string account;
  std::string password;
  static void Fields(auto& m, auto& io) {
    io(m.account);
    io(m.password);
  }
};

// No result field: the profile alone.
struct SCSimulationLoginBack {
  static constexpr std::string_view kName = "SCSimulationLoginBack";
  ProfileFields profile;
  static void Fields(auto& m, auto& io) { io.Item(m.profile); }
};

// Verification code for the real-name page.
struct CSIntegrityAccVeriCode {
  static constexpr std::string_view kName = "CSIntegrityAccVeriCode";
  std::string mobile;
  static void Fields(auto& m, auto& io) { io(m.mobile); }
};

// Real-name data of the own account; reply SCIntegrityAccInfoBack.
struct CSIntegrityAccInfo {
  static constexpr std::string_view kName = "CSIntegrityAccInfo";
  int32_t userId = 0;
  std::string roleName;
  std::string mobile;
  std::string verifyCode;
  std::string realName;
  std::string idNumber;
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.roleName);
    io(m.mobile);
    io(m.verifyCode);
    io(m.realName);
    io(m.idNumber);
  }
};

// result 0 is success and carries the player name.
struct SCIntegrityAccInfoBack {
  static constexpr std::string_view kName = "SCIntegrityAccInfoBack";
  int32_t result = 0;
  std::string playerName;
  static void Fields(auto& m, auto& io) {
    io(m.result);
    if (m.result == 0) io(m.playerName);
  }
};

// List of server lines; reply SCGetLineInfoBack.
struct CSGetLineInfo {
  static constexpr std::string_view kName = "CSGetLineInfo";
  static void Fields(auto&, auto&) {}
};

// One server line.
struct LineRow {
  int32_t lineNo = 0;
  int32_t lineState = 0;  // 0 to 3
  std::string ip;
  int32_t port = 0;
  static void Fields(auto& m, auto& io) {
    io(m.lineNo);
    io(m.lineState);
    io(m.ip);
    io(m.port);
  }
};

struct SCGetLineInfoBack {
  static constexpr std::string_view kName = "SCGetLineInfoBack";
  int32_t ignored = 0;  // read and not used
  std::vector<LineRow> lines;
  static void Fields(auto& m, auto& io) {
    io(m.ignored);
    io.List(m.lines);
  }
};

// Line change; the chosen line is not sent. Reply SCChangeLineBack.
struct CSChangeLine {
  static constexpr std::string_view kName = "CSChangeLine";
  static void Fields(auto&, auto&) {}
};

// The client now connects to the chosen line.
struct SCChangeLineBack {
  static constexpr std::string_view kName = "SCChangeLineBack";
  static void Fields(auto&, auto&) {}
};

}  // namespace aero::proto
