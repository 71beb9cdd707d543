#pragma once
// A scripted game server for tests: it listens on 127.0.0.1 (or ::1) on an
// ephemeral port, accepts any number of client connections over its life,
// splits what the clients send into messages, and lets the test expect them by
// name, answer them, send messages or raw bytes in chosen pieces, and close.
//
// One background thread accepts and reads; the test thread calls the rest.
// Every call is thread-safe and every wait is bounded. Connections are
// numbered from 0 in the order they were accepted; a call that takes a
// connection number uses the latest connection when given kLatest.
//
// Typical use (a load-balance server that names a logic server):
//
//   aero::test::TestServer balance, logic;
//   balance.RedirectTo(logic);                    // answers CSServerInfo
//   client.Connect(balance.ClientHost(), balance.Port(), aero::ServerKind::BalancServer);
//   ... poll the client until its logic connect succeeds ...
//   auto check = logic.Expect<aero::proto::CSVersionCheck>();
//   ASSERT_TRUE(check);
//   EXPECT_EQ(check->version, "1.0.0");
//   logic.Send(aero::proto::SCVersionCheckBack{"", 0, ""});
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/catalogue/msg_codec.h"
#include "net/net_msg.h"

namespace aero::test {

// The default bound of every wait.
inline constexpr std::chrono::milliseconds kWait{5000};

class TestServer {
 public:
  enum class Family { V4, V6 };
  static constexpr int kLatest = -1;

  // Called on the server thread for each message of a name, before the
  // message is queued for the test; may send (the connection is the sender's).
  using Responder = std::function<void(TestServer& server, int connection, NetMsg& message)>;

  explicit TestServer(Family family = Family::V4);
  ~TestServer();  // closes every connection and joins the thread
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // False when the socket could not be bound (for example no ::1 here).
  bool Listening() const { return listenFd_ >= 0; }
  int Port() const { return port_; }
  // "127.0.0.1" or "::1".
  std::string Host() const;
  // The host as the client's Connect takes it ("::1&&ipv6" for IPv6).
  std::string ClientHost() const;
  // Stops accepting: later connects are refused. Open connections stay.
  void StopListening();
  // Stops reading from every connection, open and later (a server that never
  // reads: the client's sends pile up once the socket buffers are full).
  void StopReading();

  // Connections accepted so far.
  int ConnectionCount() const;
  bool WaitForConnections(int count, std::chrono::milliseconds timeout = kWait);
  // True once the client has ended that connection (or the server closed it).
  bool IsClosed(int connection = kLatest) const;
  bool WaitForClosed(int connection = kLatest, std::chrono::milliseconds timeout = kWait);

  // The next queued message of any name (from any connection), or null after
  // `timeout`. Its read position is 0 (at the name).
  std::unique_ptr<NetMsg> NextMessage(std::chrono::milliseconds timeout = kWait);
  // The next queued message, which must be called `name`: otherwise (another
  // name, or none within `timeout`) a test failure is added and null returned.
  std::unique_ptr<NetMsg> ExpectMessage(std::string_view name,
                                        std::chrono::milliseconds timeout = kWait);
  // The same, read into the catalogue's layout T for field checks.
  template <proto::MessageLayout T>
  std::optional<T> Expect(std::chrono::milliseconds timeout = kWait) {
    std::unique_ptr<NetMsg> msg = ExpectMessage(T::kName, timeout);
    if (!msg) return std::nullopt;
    return proto::Read<T>(*msg);
  }
  // Messages queued and not yet taken.
  size_t QueuedCount() const;
  // Messages of this name received so far, including ignored ones.
  int CountOf(std::string_view name) const;
  // Messages of this name are counted but not queued (for example "HeatBeat"
  // in a long test).
  void Ignore(std::string name);
  // Frames from clients that could not be split (bad length); the server
  // closes such a connection.
  int ProtocolErrors() const;

  // Runs `responder` for every later message called `name`.
  void OnMessage(std::string name, Responder responder);
  // Answers each "CSServerInfo" with "SCServerInfo" naming `logic`.
  void RedirectTo(const TestServer& logic);

  // Sends one framed message. False when the connection is not open.
  bool Send(const NetMsgBase& message, int connection = kLatest);
  template <proto::MessageLayout T>
  bool Send(const T& layout, int connection = kLatest) {
    return Send(proto::Build(layout), connection);
  }
  // Writes `bytes` as given, in pieces of the sizes in `chunks` (the rest in
  // one last piece), pausing `gap` between pieces so that the client most
  // likely reads them separately. False when the connection is not open.
  bool SendRaw(std::span<const uint8_t> bytes, std::span<const size_t> chunks = {},
               int connection = kLatest,
               std::chrono::milliseconds gap = std::chrono::milliseconds(2));
  // Ends the connection in order (the client reads end of stream).
  void CloseClient(int connection = kLatest);
  // Ends the connection with a reset.
  void ResetClient(int connection = kLatest);

 private:
  struct Connection;
  void Run();
  void Wake();
  int Resolve(int connection) const;  // with mutex_ held
  void ReadFrom(int index);           // server thread
  void CloseLocked(Connection& c, bool reset);

  Family family_;
  int listenFd_ = -1;
  int port_ = 0;
  int wakeFds_[2] = {-1, -1};
  bool stopping_ = false;  // guarded by mutex_
  bool reading_ = true;    // guarded by mutex_

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::deque<std::unique_ptr<NetMsg>> queue_;
  std::map<std::string, int, std::less<>> counts_;
  std::set<std::string, std::less<>> ignored_;
  std::map<std::string, Responder, std::less<>> responders_;
  int protocolErrors_ = 0;

  std::thread thread_;
};

// A listening socket on 127.0.0.1 that never accepts; its own connects fill
// its listen queue, so the kernel leaves later connects unanswered (the
// client's connect neither succeeds nor fails).
class UnacceptingListener {
 public:
  UnacceptingListener();
  ~UnacceptingListener();
  UnacceptingListener(const UnacceptingListener&) = delete;
  UnacceptingListener& operator=(const UnacceptingListener&) = delete;

  bool Listening() const { return listenFd_ >= 0; }
  int Port() const { return port_; }

 private:
  int listenFd_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

// Raw frame pieces for tests that send malformed or split frames.
// The 4-byte little-endian length field alone.
std::vector<uint8_t> LengthBytes(int32_t length);
// The whole frame of a message (its length, then its payload).
std::vector<uint8_t> FrameBytes(const NetMsgBase& message);
template <proto::MessageLayout T>
std::vector<uint8_t> FrameBytes(const T& layout) {
  return FrameBytes(proto::Build(layout));
}

}  // namespace aero::test
