#include "engine/platform/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "temp_folder.h"
#include "tests/support/source_tree.h"
#include "tls_script_server.h"

namespace eng {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The local servers of https_test_server.py with a throw-away certificate
// for 127.0.0.1, made at test time.
class LocalServers {
 public:
  // Learns the ports from the line the server hands back. All four numbers must be read: "PORTS
  // 4001 4002 4003" gives 3 from sscanf and counts as a failed start. caFile is set before that
  // check, so it may be filled although Start returned false.
  bool Start(std::string* error) {
    const std::string script =
        (aero::test::SourceTree() / "tests/engine/platform/https_test_server.py").string();
    std::string line;
    if (!server_.Start(script, {}, &line, error)) return false;
    caFile = server_.caFile;
    if (std::sscanf(line.c_str(), "PORTS %d %d %d %d", &https, &http, &silent, &refused) != 4) {
      *error = "the test server did not start: " + line;
      return false;
    }
    return true;
  }
  void Stop() { server_.Stop(); }

  std::string Https(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(https) + path;
  }
  std::string Http(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(http) + path;
  }

  std::string caFile;
  int https = 0, http = 0, silent = 0, refused = 0;

 private:
  test::TlsScriptServer server_;
};

// Bounded wait; true when the request finished in time.
bool WaitCondition(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
  // The condition is tested before the clock, so one that already holds returns without a sleep,
  // and one that turns true during the last sleep still counts.
  const auto deadline = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

bool WaitDone(const HttpRequest& request) {
  return WaitCondition([&] { return request.IsDone(); });
}

class HttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    servers_ = std::make_unique<LocalServers>();
    // A failed start is only recorded here. SetUp turns the stored text into a fatal failure,
    // which keeps the test body from building addresses with unset ports.
    if (!servers_->Start(&startError_)) servers_->Stop();
  }
  static void TearDownTestSuite() { servers_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(startError_.empty()) << startError_;
    Http::ResetSettings();
    Http::SetCaFile(servers_->caFile);
    Http::SetTimeouts(5s, 30s);
  }
  void TearDown() override { Http::ResetSettings(); }

  static LocalServers& S() { return *servers_; }

  static std::unique_ptr<LocalServers> servers_;
  static std::string startError_;
};

std::unique_ptr<LocalServers> HttpTest::servers_;
std::string HttpTest::startError_;

TEST_F(HttpTest, TrustedCertificateGivesTheBodyAndFullProgress) {
  auto request = Http::Get(S().Https("/hello"));
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_FALSE(request->HasNetworkError()) << request->Error();
  EXPECT_FALSE(request->HasStatusError());
  EXPECT_EQ(request->Status(), 200);
  EXPECT_EQ(request->Text(), "hello world");
  EXPECT_EQ(request->Progress(), 1.0f);
  EXPECT_TRUE(request->Error().empty());
}

TEST_F(HttpTest, ProgressFollowsTheBodyAsItArrives) {
  auto request = Http::Get(S().Https("/half/p1"));
  // Half of the 2000 bytes is enough to reach 0.5, so the checks below run while the transfer is
  // halfway.
  ASSERT_TRUE(WaitCondition([&] { return request->Progress() >= 0.5f; }));
  // The server holds the second half back until it is released.
  EXPECT_FALSE(request->IsDone());
  EXPECT_LT(request->Progress(), 1.0f);
  EXPECT_TRUE(request->Body().empty());  // nothing is visible before the end

  auto release = Http::Get(S().Https("/release/p1"));
  ASSERT_TRUE(WaitDone(*release));
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_FALSE(request->HasNetworkError()) << request->Error();
  EXPECT_EQ(request->Body().size(), 2000u);
  EXPECT_EQ(request->Progress(), 1.0f);
}

TEST_F(HttpTest, BodyOfUnknownLengthCompletes) {
  auto request = Http::Get(S().Https("/nolength"));
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_FALSE(request->HasNetworkError()) << request->Error();
  EXPECT_EQ(request->Text(), std::string(5000, 'z'));
  EXPECT_EQ(request->Progress(), 1.0f);
}

TEST_F(HttpTest, NotFoundIsAStatusErrorNotANetworkError) {
  auto request = Http::Get(S().Https("/missing"));
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_FALSE(request->HasNetworkError()) << request->Error();
  EXPECT_TRUE(request->HasStatusError());
  EXPECT_EQ(request->Status(), 404);
  EXPECT_EQ(request->Text(), "not found");
}

TEST_F(HttpTest, RedirectsAreFollowedOnlyToHttps) {
  auto secure = Http::Get(S().Https("/redirect-https"));
  // The plain server works: the refusal below is the redirect rule, not a dead target.
  auto plain = Http::Get(S().Http("/hello"));
  auto downgrade = Http::Get(S().Https("/redirect-http"));
  ASSERT_TRUE(WaitDone(*secure));
  ASSERT_TRUE(WaitDone(*plain));
  ASSERT_TRUE(WaitDone(*downgrade));

  EXPECT_FALSE(secure->HasNetworkError()) << secure->Error();
  EXPECT_EQ(secure->Status(), 200);
  EXPECT_EQ(secure->Text(), "hello world");
  EXPECT_EQ(plain->Text(), "hello world");

  EXPECT_TRUE(downgrade->HasNetworkError());
  EXPECT_NE(downgrade->Error().find("Protocol \"http\""), std::string::npos) << downgrade->Error();
  EXPECT_TRUE(downgrade->Body().empty());
}

struct FailureCase {
  const char* name;
  std::function<std::string(const LocalServers&)> url;
  // When false, the round runs without SetCaFile, so the throw-away certificate is not trusted.
  bool trustTestCertificate;
  std::chrono::milliseconds connectTimeout;
  std::chrono::seconds idleTimeout;
};

TEST_F(HttpTest, NetworkFailuresEndAsNetworkErrorsInBoundedTime) {
  // Each row makes one thing go wrong. For the server that never answers, the 300 ms connect limit
  // has to end the request, since the 30 s idle limit is longer than the 20 s WaitDone allows. The
  // stalled transfer is ended by its 1 s idle limit instead.
  const FailureCase cases[] = {
      {"untrusted certificate", [](const LocalServers& s) { return s.Https("/hello"); }, false, 5s,
       30s},
      {"name not in certificate",
       [](const LocalServers& s) {
         // Same server and port as Https(), but reached under a name the certificate does not
         // carry.
         return "https://localhost:" + std::to_string(s.https) + "/hello";
       },
       true, 5s, 30s},
      {"connection refused",
       [](const LocalServers& s) { return "https://127.0.0.1:" + std::to_string(s.refused) + "/"; },
       true, 5s, 30s},
      {"server never answers",
       [](const LocalServers& s) { return "https://127.0.0.1:" + std::to_string(s.silent) + "/"; },
       true, 300ms, 30s},
      {"transfer stalls", [](const LocalServers& s) { return s.Https("/headers-only"); }, true, 5s,
       1s},
      {"not a location", [](const LocalServers&) { return std::string("no scheme at all"); }, true,
       5s, 30s},
      {"scheme not allowed",
       [](const LocalServers&) { return std::string("file:///etc/hostname"); }, true, 5s, 30s},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp and the previous round may have left a CA file set; without this reset the untrusted
    // case would find the certificate trusted.
    Http::ResetSettings();
    if (c.trustTestCertificate) Http::SetCaFile(S().caFile);
    Http::SetTimeouts(c.connectTimeout, c.idleTimeout);
    auto request = Http::Get(c.url(S()));
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_TRUE(request->HasNetworkError());
    EXPECT_FALSE(request->Error().empty());
    EXPECT_LT(request->Progress(), 1.0f);
  }
}

// A server that never stops sending, a body longer than its cap and one that
// trickles in under the idle limit all end in failure within the bounds.
TEST_F(HttpTest, BodyCapAndOverallTimeOutEndEndlessAndTricklingBodies) {
  // The last field is a part of the error text to look for. The cap 1 << 20 is 1048576, as the
  // first message spells out; "imed out" matches with a capital or a small t.
  struct Case {
    const char* name;
    const char* path;
    HttpLimits limits;
    const char* error;
  } cases[] = {
      {"endless body", "/endless", {std::size_t{1} << 20, 20s}, "body over 1048576 bytes"},
      {"declared length over the cap", "/big", {1000, 20s}, "body over 1000 bytes"},
      {"trickle", "/trickle", {std::size_t{1} << 20, 1500ms}, "imed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = Clock::now();
    auto request = Http::Get(S().Https(c.path), c.limits);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_TRUE(request->HasNetworkError());
    EXPECT_NE(request->Error().find(c.error), std::string::npos) << request->Error();
    EXPECT_LE(request->Body().size(), c.limits.maxBodyBytes);
    // Ten seconds is below the 20 s overall limit of the first two rows, so those must be stopped
    // by their size cap, not by time.
    EXPECT_LT(Clock::now() - start, 10s);
  }
  // Exactly the cap is still taken.
  auto fits = Http::Get(S().Https("/big"), {std::size_t{1} << 20, 20s});
  ASSERT_TRUE(WaitDone(*fits));
  EXPECT_FALSE(fits->HasNetworkError()) << fits->Error();
  // /big is 1 << 20 bytes long: it meets this cap without passing it, while the cap of 1000 above
  // refuses it.
  EXPECT_EQ(fits->Body().size(), std::size_t{1} << 20);
}

TEST_F(HttpTest, ReleasingARequestCancelsItsTransfer) {
  auto stalled = Http::Get(S().Https("/stall/c1"));
  // Some progress proves the transfer is under way, so the reset below cancels a live connection
  // and not one still waiting to start.
  ASSERT_TRUE(WaitCondition([&] { return stalled->Progress() > 0.0f; }));
  stalled.reset();  // returns at once and closes the connection

  auto closed = Http::Get(S().Https("/closed/c1"));
  ASSERT_TRUE(WaitDone(*closed));
  EXPECT_EQ(closed->Text(), "yes");

  // Released before it even started, and in bulk: nothing leaks or hangs.
  for (int i = 0; i < 8; ++i) Http::Get(S().Https("/hello")).reset();
  auto after = Http::Get(S().Https("/hello"));
  ASSERT_TRUE(WaitDone(*after));
  EXPECT_EQ(after->Text(), "hello world");
}

TEST_F(HttpTest, ManyRequestsRunSideBySide) {
  std::vector<std::unique_ptr<HttpRequest>> requests;
  // All requests are created before the first wait, so none depends on an earlier one being
  // collected. The six /hello requests take indexes 0 to 5 and /missing takes 6, which the checks
  // below rely on.
  for (int i = 0; i < 6; ++i) requests.push_back(Http::Get(S().Https("/hello")));
  requests.push_back(Http::Get(S().Https("/missing")));
  for (auto& r : requests) ASSERT_TRUE(WaitDone(*r));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(requests[i]->Text(), "hello world");
  EXPECT_EQ(requests[6]->Status(), 404);
}

}  // namespace
}  // namespace eng
