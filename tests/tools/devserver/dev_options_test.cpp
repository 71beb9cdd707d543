// The command line of the stand-in server.
#include "tools/devserver/dev_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace aero::devserver {
namespace {

// Feeds argument lists to the option parser and checks the resulting options or the error text,
// without opening a server. Parse() only turns a braced list into the call, so each case reads
// like a command line. The last test covers the default accounts path, which depends on the
// environment; it changes two variables and puts them back at the end.
ParsedOptions Parse(std::vector<std::string_view> args) {
  return ParseDevOptions(args);
}

TEST(DevOptions, DefaultsAndBothValueForms) {
  const ParsedOptions d = Parse({});
  EXPECT_TRUE(d.error.empty());
  EXPECT_FALSE(d.help);
  EXPECT_EQ(d.options.balancePort, 8888);
  EXPECT_EQ(d.options.host, "127.0.0.1");
  EXPECT_EQ(d.options.notice, "");
  EXPECT_EQ(d.options.code, "1234");
  // Compared with the function and not with a fixed path, since the result depends on the
  // environment the test runs in.
  EXPECT_EQ(d.options.accountsFile, DefaultAccountsFile());
  EXPECT_EQ(d.options.accountsFile.filename(), "accounts.tsv");

  // Mixes "--name=value" with "--name value" in one command line, and gives one value that
  // contains a space.
  const ParsedOptions p = Parse({"--balance-port=0", "--logic-port", "0", "--host", "::1",
                                 "--notice=停服 维护", "--code", "9", "--accounts", "a/b.tsv"});
  ASSERT_TRUE(p.error.empty()) << p.error;
  EXPECT_EQ(p.options.balancePort, 0);
  EXPECT_EQ(p.options.logicPort, 0);
  EXPECT_EQ(p.options.host, "::1");
  EXPECT_EQ(p.options.notice, "停服 维护");
  EXPECT_EQ(p.options.code, "9");
  EXPECT_EQ(p.options.accountsFile, "a/b.tsv");
  EXPECT_EQ(d.options.updateUrl, "");
  EXPECT_EQ(Parse({"--update-url", "https://127.0.0.1:9/u.apk"}).options.updateUrl,
            "https://127.0.0.1:9/u.apk");
  EXPECT_TRUE(Parse({"--notice", "x", "-h"}).help);

  EXPECT_EQ(d.options.fightSeconds, 180);
  EXPECT_EQ(d.options.matchSize, 4);
  EXPECT_EQ(d.options.lines, 3);
  // Two lines from port 9000 take 9000 and 9001, so 9002 is free for the balance port. With the
  // default three lines the same two ports clash, as the refusals below show.
  const ParsedOptions f = Parse({"--fight-seconds=6", "--match-size", "64", "--match-wait", "0",
                                 "--lines=2", "--balance-port=9002", "--logic-port=9000"});
  ASSERT_TRUE(f.error.empty()) << f.error;
  EXPECT_EQ(f.options.fightSeconds, 6);
  EXPECT_EQ(f.options.matchSize, 64);
  EXPECT_EQ(f.options.lines, 2);
  EXPECT_EQ(f.options.matchWait, 0);
}

TEST(DevOptions, BadCommandLinesAreRefusedWithAReason) {
  // Number limits are tried just outside the range: 65536 for a port, 65 for the match size, 0 and
  // 4 for the lines.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--balance-port", "65536"},
      {"--logic-port", "-1"},
      {"--logic-port", "80x"},
      {"--balance-port", ""},
      {"--balance-port"},
      {"--bind", "0.0.0.0"},
      {"extra"},
      {"--code", ""},
      {"--code", "1\n2"},
      {"--host", ""},
      {"--host", "localhost"},  // a name: which of its addresses would clients reach?
      {"--host", "0.0.0.0"},    // every interface, without saying so
      {"--host", "::"},
      {"--host", "127.0.0.1 "},
      {"--idle-timeout", "-1"},
      {"--idle-timeout", "1s"},
      {"--max-per-address", "0"},
      {"--accounts="},
      {"--balance-port=9000", "--logic-port=9000"},
      {"--fight-seconds", "0"},
      {"--fight-seconds", "1.5"},
      {"--match-size", "65"},
      {"--lines", "0"},
      {"--lines", "4"},
      {"--balance-port=9002", "--logic-port=9000"},  // the third line's port
      {"--match-size", "0"},
      {"--match-wait", "-1"},
      {"--update-url", "http://127.0.0.1/u.apk"},
      {"--update-url", "https://"},
      {"--update-url", "https://a/\nb"},
  };
  for (const auto& c : cases) {
    const ParsedOptions p = Parse(c);
    EXPECT_FALSE(p.error.empty()) << c.front();
  }
  // 0 asks the system for a free port, so two equal zeros are exempt from the rule that refuses
  // 9000 given twice.
  EXPECT_TRUE(Parse({"--balance-port=0", "--logic-port=0"}).error.empty())
      << "two ephemeral ports do not clash";
  // The wildcard host refused above is accepted once --listen-any goes with it. An idle timeout of
  // 0 is valid, while the connections per address need at least 1.
  const ParsedOptions any =
      Parse({"--host", "0.0.0.0", "--listen-any", "--idle-timeout=0", "--max-per-address", "2"});
  EXPECT_TRUE(any.error.empty()) << any.error;
  EXPECT_TRUE(any.options.listenAny);
  EXPECT_EQ(any.options.idleSeconds, 0);
  EXPECT_EQ(any.options.maxPerAddress, 2);
}

TEST(DevOptions, TheDefaultAccountsFileFollowsTheDataFolder) {
  // Restores a variable when the test ends, also when it ends early, so that the changes do not
  // leak into other tests of the process.
  struct SavedEnv {
    explicit SavedEnv(const char* name) : name(name) {
      const char* v = std::getenv(name);
      had = v != nullptr;
      // Copied, because a later setenv() may invalidate the pointer getenv() gave.
      if (had) value = v;
    }
    // A variable that was not set is removed again; writing back an empty text would leave it set.
    ~SavedEnv() { had ? ::setenv(name, value.c_str(), 1) : ::unsetenv(name); }
    const char* name;
    bool had;
    std::string value;
  } xdg("XDG_DATA_HOME"), home("HOME");

  ::setenv("XDG_DATA_HOME", "/data/x", 1);
  ::setenv("HOME", "/home/p", 1);
  EXPECT_EQ(DefaultAccountsFile(), "/data/x/aerolark-devserver/accounts.tsv");
  ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(DefaultAccountsFile(), "/home/p/.local/share/aerolark-devserver/accounts.tsv");
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  // With neither variable set the path is relative, so it depends on the folder the server is
  // started from.
  EXPECT_EQ(DefaultAccountsFile(), "devserver-data/accounts.tsv");
}

}  // namespace
}  // namespace aero::devserver
