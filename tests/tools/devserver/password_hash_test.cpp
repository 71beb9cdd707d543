// Password hashes and the random texts of guest accounts.
#include "tools/devserver/password_hash.h"

#include <gtest/gtest.h>

#include <set>

namespace aero::devserver {
namespace {

// Equal passwords must give different texts, yet each text alone must be enough to verify the
// password. The wrong candidates differ from the right one by one digit, a trailing space or the
// case of one letter, so a comparison that trims or folds case would fail here.
TEST(PasswordHash, VerifiesOnlyTheSamePasswordAndSaltsEachHash) {
  const std::string a = HashPassword("飞行-Pass 1", 1000);
  const std::string b = HashPassword("飞行-Pass 1", 1000);
  EXPECT_TRUE(a.starts_with("pbkdf2-sha256$1000$")) << a;
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find("Pass"), std::string::npos);
  EXPECT_TRUE(VerifyPassword("飞行-Pass 1", a));
  EXPECT_TRUE(VerifyPassword("飞行-Pass 1", b));
  for (const char* wrong : {"", "飞行-Pass 2", "飞行-Pass 1 ", "飞行-pass 1"}) {
    EXPECT_FALSE(VerifyPassword(wrong, a)) << wrong;
  }
  EXPECT_TRUE(VerifyPassword("", HashPassword("", 1000)));
  // Without a second argument the iteration count is 100000.
  EXPECT_TRUE(HashPassword("x").starts_with("pbkdf2-sha256$100000$"));
}

TEST(PasswordHash, MalformedHashTextsMatchNothing) {
  const std::string good = HashPassword("pw", 1000);
  // Index just past the last "$", so the prefix up to it keeps scheme, count and salt and a case
  // can swap the key alone.
  const size_t keyAt = good.rfind('$') + 1;
  const std::string cases[] = {
      "",
      "pw",
      "pbkdf2-sha256$1000$",
      good.substr(0, good.size() - 1),                       // key one digit short
      good + "0",                                            // key one digit long
      good + "$",                                            // a fifth part
      "md5" + good.substr(good.find('$')),                   // another scheme
      "pbkdf2-sha256$10" + good.substr(good.find('$', 14)),  // too few iterations
      "pbkdf2-sha256$999999999" + good.substr(good.find('$', 14)),
      good.substr(0, keyAt) + std::string(64, 'g'),  // not hex
      good.substr(0, keyAt) + std::string(64, 'A'),  // upper case
  };
  // Searching from 14 skips the "$" at index 13 that ends the scheme, so those two cases replace
  // only the count.
  for (const std::string& c : cases) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(IsHashText(c));
    EXPECT_FALSE(VerifyPassword("pw", c));
  }
  EXPECT_TRUE(IsHashText(good));
}

TEST(PasswordHash, RandomTextsUseTheReadableAlphabet) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string t = RandomText(10);
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t.find_first_not_of("abcdefghijkmnpqrstuvwxyz23456789"), std::string::npos) << t;
    seen.insert(t);
  }
  // With 32 characters there are 32^10, or 2^50, texts of length 10, so a repeat among 50 even
  // draws points to a broken source.
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(RandomText(0), "");
}

}  // namespace
}  // namespace aero::devserver
