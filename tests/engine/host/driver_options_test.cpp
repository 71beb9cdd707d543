// The scripted run's command line.
#include "engine/host/driver/driver_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

// Puts a program name in front, since a real argument list starts with one. The vector is taken by
// value, so the insertion leaves the caller's list alone.
bool Parse(std::vector<const char*> args, DriverOptions& options, std::string& error) {
  args.insert(args.begin(), "aerolark");
  return ParseDriverOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(DriverOptionsTest, ReadsEverySetting) {
  DriverOptions o;
  std::string error;
  ASSERT_TRUE(
      Parse({"--headless", "--script", "a.script", "--dt", "0.25", "--unpaced", "--data-dir",
             "/tmp/d", "--assets", "assets", "--balance", "127.0.0.1:8888", "--address-list",
             "https://example.invalid/list.json", "--ca-file", "/tmp/ca.pem"},
            o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "a.script");
  EXPECT_EQ(o.dt, 0.25);
  EXPECT_FALSE(o.paced);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.assetsDir, "assets");
  EXPECT_EQ(o.balance, "127.0.0.1:8888");
  EXPECT_EQ(o.addressList, "https://example.invalid/list.json");
  EXPECT_EQ(o.caFile, "/tmp/ca.pem");

  DriverOptions defaults;
  // An empty list parses too: --headless is demanded only together with --script. Pacing stays on
  // until --unpaced turns it off.
  ASSERT_TRUE(Parse({}, defaults, error));
  EXPECT_EQ(defaults.dt, 1.0 / 64);
  EXPECT_TRUE(defaults.paced);
}

TEST(DriverOptionsTest, RejectsBadArguments) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // In the first case --script stands last, so there is nothing left to take as its value. Of the
  // --dt cases, -1 and 2 are numbers outside the accepted range and "fast" is no number; they
  // share one message.
  const Case cases[] = {
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--headless", "--dt", "-1"}, "--dt needs seconds per frame"},
      {{"--headless", "--dt", "2"}, "--dt needs seconds per frame"},
      {{"--headless", "--dt", "fast"}, "--dt needs seconds per frame"},
      {{"--script", "a.script"}, "--script runs only with --headless"},
      {{"--headless", "--speed", "9"}, "unknown argument --speed"},
  };
  for (const Case& c : cases) {
    DriverOptions o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error)) << c.error;
    // Matches only at position 0, so a message may go on after the expected text but not start
    // with anything else.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace eng
