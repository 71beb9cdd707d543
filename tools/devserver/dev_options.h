#pragma once
// The stand-in server's settings and its command line.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace aero::devserver {

// Most fighters one quick match holds.
inline constexpr int kMaxMatchSize = 64;
// Most server lines, each a logic port of its own.
inline constexpr int kMaxLines = 3;

struct DevOptions {
  // Ports to listen on; 0 lets the system choose a free one.
  int balancePort = 8888;
  int logicPort = 8889;
  // Server lines: line 1 listens on logicPort, each further one on the next
  // port (or on a free one when logicPort is 0).
  int lines = kMaxLines;
  // Numeric address both ports listen on, and the logic host that
  // "SCServerInfo" names. The wildcard addresses (0.0.0.0, ::) need
  // listenAny; clients are then told the address their connection reached.
  std::string host = "127.0.0.1";
  bool listenAny = false;
  // Seconds a connection may stay silent before it is closed; 0: no limit.
  int idleSeconds = 60;
  // Most connections open at once from one client address.
  int maxPerAddress = 16;
  // The address list over HTTPS: its port (0 any free one; -1 none) and the
  // file its throw-away certificate is written to (for the client's --ca-file).
  int addressListPort = -1;
  std::filesystem::path addressListCert;
  // Notice text of the version check; empty means no notice.
  std::string notice;
  // When set, the version check tells every client it is outdated and names
  // this https address of the update (a file server of the developer's own).
  std::string updateUrl;
  // The verification code every phone registration must give.
  std::string code = "1234";
  std::filesystem::path accountsFile;
  // Fights: the fight time the fight start announces (seconds); the fighters
  // of a quick match, computer pilots filling the places no player takes;
  // how long a quick match waits for more players (seconds).
  int fightSeconds = 180;
  int matchSize = 4;
  double matchWait = 2;
  // The client counts down and takes off before it flies: the fight time runs
  // from this long after the start (seconds; no option, tests shorten it).
  double startDelay = 6;
};

struct ParsedOptions {
  DevOptions options;
  bool help = false;
  std::string error;  // empty when the command line was understood
};

// Reads the arguments after the program name: "--name value" or
// "--name=value" for each setting, "-h" or "--help" for the help text.
ParsedOptions ParseDevOptions(std::span<const std::string_view> args);
// Where the accounts live unless --accounts says otherwise:
// $XDG_DATA_HOME/aerolark-devserver/accounts.tsv, else
// $HOME/.local/share/aerolark-devserver/accounts.tsv, else
// devserver-data/accounts.tsv in the working folder.
std::filesystem::path DefaultAccountsFile();
// The help text: what the program is (and is not) and its options.
std::string DevUsage();

}  // namespace aero::devserver
