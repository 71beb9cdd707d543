// The load-balance address: default port and the "--balance HOST:PORT" option.
#include "net/server_config.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace aero {
namespace {

// A bracketed IPv6 host comes back without brackets and with "&&ipv6" appended, so "[::1]:9000"
// and "::1&&ipv6:9000" give the same host. Brackets accept nothing but an IPv6 address. The port
// must be plain digits from 1 to 65535, which rules out "+80" and "80x".
TEST(ServerConfigTest, ParsesHostAndPort) {
  struct Case {
    std::string_view text;
    bool ok;
    std::string_view host;
    int port;
  } cases[] = {
      {"10.0.0.7:8888", true, "10.0.0.7", 8888},
      {"balance.example.org:1", true, "balance.example.org", 1},
      {"::1&&ipv6:9000", true, "::1&&ipv6", 9000},  // the port follows the last ':'
      {"host:65535", true, "host", 65535},
      {"[::1]:9000", true, "::1&&ipv6", 9000},
      {"[2001:db8::7]:8888", true, "2001:db8::7&&ipv6", 8888},
      {"[::1]", false, "", 0},
      {"[]:9000", false, "", 0},
      {"[not-v6]:9000", false, "", 0},
      {"[127.0.0.1]:9000", false, "", 0},
      {"[::1:9000", false, "", 0},
      {"::1:9000", false, "", 0},  // a bare IPv6 address is ambiguous
      {"host:65536", false, "", 0},
      {"host:0", false, "", 0},
      {"host:-1", false, "", 0},
      {"host:+80", false, "", 0},
      {"host:80x", false, "", 0},
      {"host:", false, "", 0},
      {":8888", false, "", 0},
      {"host", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto address = ParseBalanceAddress(c.text);
    ASSERT_EQ(address.has_value(), c.ok);
    // A refused text yields no value, so there is no host or port to look at.
    if (!c.ok) continue;
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
  }
}

TEST(ServerConfigTest, CommandLineOptionSetsTheConfiguration) {
  ServerConfig& config = ServerConfig::Instance();
  // The configuration is shared by the process. The checks below are EXPECTs, which don't leave
  // the test on failure, so the restore at the end is still reached.
  const ServerConfig saved = config;
  EXPECT_EQ(config.GetPort(), 8888);
  EXPECT_FALSE(config.GetHost().empty());

  // Options it doesn't know are passed over, not treated as errors.
  std::vector<std::string_view> none = {"--unpaced"};
  EXPECT_TRUE(ApplyServerArguments(none));
  EXPECT_EQ(config.GetHost(), saved.host);

  std::vector<std::string_view> given = {"--unpaced", "--balance", "192.168.1.9:7000"};
  EXPECT_TRUE(ApplyServerArguments(given));
  EXPECT_EQ(config.GetHost(), "192.168.1.9");
  EXPECT_EQ(config.GetPort(), 7000);

  // One list ends before the value and the other has a value without a port; both must keep the
  // address set in the step before.
  for (std::vector<std::string_view> bad :
       {std::vector<std::string_view>{"--balance"}, {"--balance", "nohost"}}) {
    EXPECT_FALSE(ApplyServerArguments(bad));
    EXPECT_EQ(config.GetHost(), "192.168.1.9") << "a bad value leaves the configuration";
    EXPECT_EQ(config.GetPort(), 7000);
  }
  config = saved;
}

}  // namespace
}  // namespace aero
