/*
 * Runs tables of texts through the parsers for start-up input and compares each whole result.
 * Channel texts go to ParseChannelInt, address list bodies to ParseAddressList, and command lines
 * to ApplyShellArguments, which writes an accepted list location into a ClientSettings. List ports
 * follow the same integer rule as channel texts, so a change to that rule can show in both tables.
 */
#include "shell/start_up_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/client_settings.h"

namespace aero {
namespace {

// Blanks are trimmed at both ends only, and all that is left must be one decimal int: " 7\n" gives
// 7, but "7 7" and "- 3" give nothing. A value one past either end of int is refused, not wrapped
// or clamped.
TEST(ChannelIntTest, WholeTextWithSignAndSurroundingSpace) {
  const struct {
    std::string text;
    std::optional<int> value;
  } cases[] = {
      {"7", 7},
      {" 7\n", 7},
      {"\t\r\n 42 \r\n", 42},
      {"-12", -12},
      {"+5", 5},
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"abc", std::nullopt},
      {"7a", std::nullopt},
      {"7 7", std::nullopt},
      {"", std::nullopt},
      {"  \n", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-3", std::nullopt},
      {"--3", std::nullopt},
      {"- 3", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseChannelInt(c.text), c.value) << "text \"" << c.text << "\"";
  }
}

// Entries are split at "+" and need exactly one "_". An unreadable port does not drop its entry:
// "h_x+nohost+h2_7" gives h with port 0, skips nohost, then gives h2 with port 7.
TEST(AddressListTest, EntriesInFileOrderWithTheirOddities) {
  using List = std::vector<ServerAddress>;
  const struct {
    std::string body;
    List list;
  } cases[] = {
      {"10.0.0.1_9001+game.example_9002", {{"10.0.0.1", 9001}, {"game.example", 9002}}},
      {"a_b_1", {}},                             // two underscores: skipped
      {"10.0.0.1_", {{"10.0.0.1", 0}}},          // empty port
      {"_9001", {{"", 9001}}},                   // empty host
      {"10.0.0.1_9001+", {{"10.0.0.1", 9001}}},  // trailing "+"
      {"10.0.0.1:9001", {}},                     // no "_" at all
      {"", {}},
      {"h_x+nohost+h2_7", {{"h", 0}, {"h2", 7}}},   // port not a number; entry without "_"
      {" h _ 8\n", {{" h ", 8}}},                   // host untrimmed, port by the int rule
      {"h_70000+h_-1", {{"h", 70000}, {"h", -1}}},  // kept as the file says
      {"h_1+a_b_c+g_2", {{"h", 1}, {"g", 2}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseAddressList(c.body), c.list) << "body \"" << c.body << "\"";
  }
}

// ParseAddressList keeps ports such as 0, -1 and 70000, so the limits of 1 and 65535 are enforced
// only when Usable is asked.
TEST(AddressListTest, OnlyHostAndPortInRangeAreUsable) {
  EXPECT_TRUE((ServerAddress{"h", 1}).Usable());
  EXPECT_TRUE((ServerAddress{"h", 65535}).Usable());
  EXPECT_FALSE((ServerAddress{"h", 0}).Usable());
  EXPECT_FALSE((ServerAddress{"h", -1}).Usable());
  EXPECT_FALSE((ServerAddress{"h", 65536}).Usable());
  EXPECT_FALSE((ServerAddress{"", 9001}).Usable());
}

// The host must not be empty, and the path must end in the whole folder and file name:
// XLarkAddress fails because a slash has to stand right before LarkAddress. Other options, such as
// --frames, pass and leave the location alone.
TEST(ClientSettingsTest, AddressListOptionTakesOnlyHttpsListLocations) {
  const struct {
    std::vector<std::string_view> args;
    bool ok;
    std::string url;  // empty: unchanged
  } cases[] = {
      {{"--address-list", "https://lists.example/LarkAddress/AddressText.txt"},
       true,
       "https://lists.example/LarkAddress/AddressText.txt"},
      {{"--frames", "3", "--address-list", "https://h:8443/a/b/LarkAddress/AddressText.txt"},
       true,
       "https://h:8443/a/b/LarkAddress/AddressText.txt"},
      {{"--frames", "3"}, true, ""},
      {{"--address-list"}, false, ""},
      {{"--address-list", "http://lists.example/LarkAddress/AddressText.txt"}, false, ""},
      {{"--address-list", "https://lists.example/AddressText.txt"}, false, ""},
      {{"--address-list", "https://lists.example/XLarkAddress/AddressText.txt"}, false, ""},
      {{"--address-list", "https:///LarkAddress/AddressText.txt"}, false, ""},
      {{"--address-list", "https://lists.example/LarkAddress/AddressText.txt/x"}, false, ""},
      // The path ends before a query or a fragment.
      {{"--address-list", "https://cdn.example/LarkAddress/AddressText.txt?v=2&sig=ab/c"},
       true,
       "https://cdn.example/LarkAddress/AddressText.txt?v=2&sig=ab/c"},
      {{"--address-list", "https://cdn.example/LarkAddress/AddressText.txt#top"},
       true,
       "https://cdn.example/LarkAddress/AddressText.txt#top"},
      {{"--address-list", "https://lists.example/x?next=/LarkAddress/AddressText.txt"}, false, ""},
      {{"--address-list", "https://lists.example#/LarkAddress/AddressText.txt"}, false, ""},
      {{"--address-list", "https://lists.example?/LarkAddress/AddressText.txt"}, false, ""},
  };
  for (const auto& c : cases) {
    ClientSettings settings;
    // Read from fresh settings, so a refused option is seen to leave the default in place.
    const std::string before = settings.addressListUrl;
    // Every row needs at least one argument, since back() on an empty vector is undefined.
    EXPECT_EQ(ApplyShellArguments(c.args, settings), c.ok) << c.args.back();
    EXPECT_EQ(settings.addressListUrl, c.url.empty() ? before : c.url) << c.args.back();
  }
  EXPECT_TRUE(IsAddressListUrl(ClientSettings{}.addressListUrl))
      << "the default is a list location";
}

}  // namespace
}  // namespace aero
