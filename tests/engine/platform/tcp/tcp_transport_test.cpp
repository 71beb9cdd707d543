// The TCP transport against a loopback listener: connect, send, receive,
// peer close, refusal, and closes and reconnects that race with completions.
#include "engine/platform/tcp/tcp_transport.h"

#include <gtest/gtest.h>

#include <asio/error.hpp>
#include <atomic>
#include <csignal>

#include "tests/engine/platform/tcp/tcp_fixture.h"

namespace {

using namespace tcptest;
using eng::TcpFamily;
using eng::TcpTransport;

class TcpFamilyTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!listener.Ok()) GTEST_SKIP() << "no loopback for this family";
  }
  TcpFamily Family() const { return GetParam() ? TcpFamily::V6 : TcpFamily::V4; }

  // The recorder outlives the transport, whose handlers write into it.
  Listener listener{GetParam()};
  Recorder rec;
  TcpTransport tcp;
};

INSTANTIATE_TEST_SUITE_P(Loopback, TcpFamilyTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "IPv6" : "IPv4"; });

TEST_P(TcpFamilyTest, ConnectsSendsAndReceivesOnOneWorkerThread) {
  eng::TcpHandlers h = rec.Handlers();
  // A handler may send at once, as the game does right after a connect.
  auto onConnect = h.onConnect;
  h.onConnect = [&, onConnect](std::error_code ec) {
    onConnect(ec);
    if (!ec) {
      EXPECT_TRUE(tcp.Send(Bytes("first:")));
    }
  };
  EXPECT_FALSE(tcp.IsConnected());
  ASSERT_FALSE(tcp.Connect(listener.Host(), listener.Port(), Family(), h));
  int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(rec.WaitConnected());
  EXPECT_FALSE(rec.connects[0]) << rec.connects[0].message();
  EXPECT_TRUE(tcp.IsConnected());

  EXPECT_TRUE(tcp.Send(Bytes("hello ")));
  EXPECT_TRUE(tcp.Send(Bytes("world")));
  EXPECT_EQ(ReadBytes(peer, 17), "first:hello world");

  // The peer writes in odd pieces; the bytes arrive whole and in order.
  std::string expected;
  for (std::size_t size : {1u, 3u, 7u, 4096u, 16385u, 2u}) {
    std::string chunk(size, static_cast<char>('a' + size % 26));
    expected += chunk;
    ASSERT_TRUE(WriteAll(peer, chunk));
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(rec.WaitReceived(expected.size()));
  {
    std::lock_guard lock(rec.mutex);
    EXPECT_EQ(rec.received, expected);
    EXPECT_EQ(rec.threads.size(), 1u);
    EXPECT_EQ(rec.threads.count(std::this_thread::get_id()), 0u);
    EXPECT_TRUE(rec.closed.empty());
  }
  ::close(peer);
}

TEST_P(TcpFamilyTest, QueuedLargeSendsNeverInterleave) {
  ASSERT_FALSE(tcp.Connect(listener.Host(), listener.Port(), Family(), rec.Handlers()));
  int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(rec.WaitConnected());
  // Large blocks from two threads at once: each must arrive in one piece.
  constexpr int kBlocks = 16;
  constexpr std::size_t kSize = 300000;
  // More than the default send bound may wait here while the peer is slow.
  eng::TcpLimits roomy;
  roomy.maxQueuedSendBytes = 2 * kBlocks * kSize;
  tcp.SetLimits(roomy);
  std::thread other([&] {
    for (int i = 0; i < kBlocks / 2; ++i)
      tcp.Send(std::vector<std::uint8_t>(kSize, static_cast<std::uint8_t>(100 + i)));
  });
  for (int i = 0; i < kBlocks / 2; ++i)
    tcp.Send(std::vector<std::uint8_t>(kSize, static_cast<std::uint8_t>(i)));
  other.join();
  std::string all = ReadBytes(peer, kBlocks * kSize, 20s);
  ASSERT_EQ(all.size(), kBlocks * kSize);
  std::set<int> seen;
  for (int b = 0; b < kBlocks; ++b) {
    char first = all[b * kSize];
    EXPECT_EQ(all.find_first_not_of(first, b * kSize),
              b == kBlocks - 1 ? std::string::npos : (b + 1) * kSize)
        << "block " << b << " is mixed with another";
    seen.insert(static_cast<unsigned char>(first));
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kBlocks));
  ::close(peer);
}

TEST_P(TcpFamilyTest, PeerCloseEndsTheConnection) {
  ASSERT_FALSE(tcp.Connect(listener.Host(), listener.Port(), Family(), rec.Handlers()));
  int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(rec.WaitConnected());
  ASSERT_TRUE(WriteAll(peer, "bye"));
  ::close(peer);
  ASSERT_TRUE(rec.WaitFor([&] { return !rec.closed.empty(); }));
  EXPECT_EQ(rec.received, "bye");
  EXPECT_EQ(rec.closed[0], asio::error::eof) << rec.closed[0].message();
  EXPECT_FALSE(tcp.IsConnected());
  EXPECT_FALSE(tcp.Send(Bytes("late")));
}

TEST_P(TcpFamilyTest, ConnectRefusedIsReported) {
  int port = listener.Port();
  listener.Stop();
  ASSERT_FALSE(tcp.Connect(listener.Host(), port, Family(), rec.Handlers()));
  ASSERT_TRUE(rec.WaitConnected());
  EXPECT_EQ(rec.connects[0], asio::error::connection_refused) << rec.connects[0].message();
  EXPECT_FALSE(tcp.IsConnected());
  EXPECT_FALSE(tcp.Send(Bytes("x")));
}

TEST(TcpTransportTest, ConnectsByHostName) {
  Listener listener(false);
  ASSERT_TRUE(listener.Ok());
  Recorder rec;
  TcpTransport tcp;
  ASSERT_FALSE(tcp.Connect("localhost", listener.Port(), TcpFamily::V4, rec.Handlers()));
  int peer = listener.Accept();
  ASSERT_TRUE(rec.WaitConnected());
  EXPECT_FALSE(rec.connects[0]) << rec.connects[0].message();
  ::close(peer);
}

// Targets that cannot be reached: the outcome arrives as a failed connect.
TEST(TcpTransportTest, UnreachableTargetsFailThroughTheConnectHandler) {
  Listener v6(true);
  struct Case {
    std::string host;
    TcpFamily family;
  } cases[] = {
      {"", TcpFamily::V4},                      // no host at all
      {"::1", TcpFamily::V4},                   // an IPv6 address on an IPv4 connection
      {"127.0.0.1", TcpFamily::V6},             // and the other way round
      {"no-such-host.invalid", TcpFamily::V4},  // a name that does not resolve
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    Recorder rec;
    TcpTransport tcp;
    ASSERT_FALSE(tcp.Connect(c.host, v6.Ok() ? v6.Port() : 9, c.family, rec.Handlers()));
    // A resolver without a reachable name server may take its full time-out.
    ASSERT_TRUE(rec.WaitFor([&] { return !rec.connects.empty(); }, std::chrono::seconds(40)));
    EXPECT_TRUE(rec.connects[0]);
    EXPECT_FALSE(tcp.IsConnected());
  }
}

TEST(TcpTransportTest, ConnectThatCannotStartReturnsAnErrorAndCallsNothing) {
  TcpTransport tcp;
  Recorder rec;
  EXPECT_TRUE(tcp.Connect("127.0.0.1", 65536, TcpFamily::V4, rec.Handlers()));
  EXPECT_TRUE(tcp.Connect("127.0.0.1", -1, TcpFamily::V4, rec.Handlers()));
  tcp.Shutdown();
  EXPECT_TRUE(tcp.Connect("127.0.0.1", 80, TcpFamily::V4, rec.Handlers()));
  EXPECT_EQ(rec.Calls(), 0);
}

TEST(TcpTransportTest, CloseDuringConnectOrReadSilencesTheConnection) {
  Listener listener(false);
  ASSERT_TRUE(listener.Ok());
  std::mutex peersMutex;
  std::vector<int> peers;
  std::atomic<bool> stop{false};
  std::thread acceptor([&] {
    while (!stop) {
      int fd = listener.Accept(10ms);
      std::lock_guard lock(peersMutex);
      if (fd >= 0) peers.push_back(fd);
    }
  });
  auto peerCount = [&] {
    std::lock_guard lock(peersMutex);
    return peers.size();
  };

  Recorder closedEarly, reading, after;
  TcpTransport tcp;
  ASSERT_FALSE(
      tcp.Connect(listener.Host(), listener.Port(), TcpFamily::V4, closedEarly.Handlers()));
  tcp.Close();
  EXPECT_FALSE(tcp.IsConnected());

  // A connection that was reading when closed reports nothing afterwards, not
  // even the peer's later data or its close.
  ASSERT_FALSE(tcp.Connect(listener.Host(), listener.Port(), TcpFamily::V4, reading.Handlers()));
  ASSERT_TRUE(reading.WaitConnected());
  EXPECT_FALSE(reading.connects[0]);
  tcp.Close();
  int readingCalls = reading.Calls();
  for (int i = 0; i < 500 && peerCount() == 0; ++i) std::this_thread::sleep_for(1ms);
  {
    std::lock_guard lock(peersMutex);
    for (int fd : peers) {
      WriteAll(fd, "late");
      ::close(fd);
    }
    peers.clear();
  }

  // Completions run in order on one thread: once a later connection has
  // connected and seen its peer's data, everything of the earlier ones has
  // been delivered or dropped.
  ASSERT_FALSE(tcp.Connect(listener.Host(), listener.Port(), TcpFamily::V4, after.Handlers()));
  ASSERT_TRUE(after.WaitConnected());
  EXPECT_FALSE(after.connects[0]);
  // Accepted peers may include the early connection; write to each once.
  std::size_t written = 0;
  for (int i = 0; i < 5000 && after.Calls() < 2; ++i) {
    {
      std::lock_guard lock(peersMutex);
      for (; written < peers.size(); ++written) WriteAll(peers[written], "new");
    }
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(after.WaitReceived(3));
  EXPECT_EQ(closedEarly.Calls(), 0);
  EXPECT_EQ(reading.Calls(), readingCalls);
  EXPECT_TRUE(reading.closed.empty());
  EXPECT_EQ(reading.received, "");
  stop = true;
  acceptor.join();
  for (int fd : peers) ::close(fd);
}

TEST(TcpTransportTest, CloseAtAnyMomentIsSafe) {
  // Connects and closes with no pause in between, so that closes land during
  // resolve, connect, read and write. Run under the sanitizers this finds
  // races and use-after-free in the completion paths.
  Listener listener(false);
  ASSERT_TRUE(listener.Ok());
  std::atomic<bool> stop{false};
  std::thread acceptor([&] {
    while (!stop) {
      int fd = listener.Accept(20ms);
      if (fd >= 0) {
        WriteAll(fd, "data");
        ::close(fd);
      }
    }
  });
  TcpTransport tcp;
  for (int i = 0; i < 200; ++i) {
    Recorder rec;
    ASSERT_FALSE(tcp.Connect(listener.Host(), listener.Port(), TcpFamily::V4, rec.Handlers()));
    if (i % 3 == 0) rec.WaitConnected();
    tcp.Send(Bytes("ping"));
    tcp.Close();
    int calls = rec.Calls();
    std::this_thread::sleep_for(std::chrono::microseconds(i % 7 * 50));
    EXPECT_EQ(rec.Calls(), calls) << "a handler ran after Close returned";
  }
  stop = true;
  acceptor.join();
}

TEST(TcpTransportTest, StaleCompletionsAfterReconnectHaveNoEffect) {
  Listener a(false), b(false);
  ASSERT_TRUE(a.Ok() && b.Ok());
  Recorder oldRec, newRec;
  std::atomic<bool> replaced{false};
  std::atomic<int> staleCalls{0};
  TcpTransport tcp;
  eng::TcpHandlers h = oldRec.Handlers();
  auto onReceive = h.onReceive;
  h.onReceive = [&, onReceive](const std::uint8_t* d, std::size_t n) {
    if (replaced) ++staleCalls;
    onReceive(d, n);
  };
  auto onClosed = h.onClosed;
  h.onClosed = [&, onClosed](std::error_code ec) {
    if (replaced) ++staleCalls;
    onClosed(ec);
  };
  ASSERT_FALSE(tcp.Connect(a.Host(), a.Port(), TcpFamily::V4, h));
  int peerA = a.Accept();
  ASSERT_GE(peerA, 0);
  ASSERT_TRUE(oldRec.WaitConnected());
  // The old server streams without pause, so reads of it are in flight when
  // the client moves to the new server.
  std::atomic<bool> streaming{true};
  std::thread streamer([&] {
    std::string chunk(1000, 'A');
    while (streaming && WriteAll(peerA, chunk)) {
    }
    ::close(peerA);
  });
  ASSERT_TRUE(oldRec.WaitReceived(5000));
  ASSERT_FALSE(tcp.Connect(b.Host(), b.Port(), TcpFamily::V4, newRec.Handlers()));
  replaced = true;
  int peerB = b.Accept();
  ASSERT_GE(peerB, 0);
  ASSERT_TRUE(newRec.WaitConnected());
  ASSERT_TRUE(WriteAll(peerB, "BBB"));
  ASSERT_TRUE(newRec.WaitReceived(3));
  streaming = false;
  streamer.join();
  ASSERT_TRUE(tcp.Send(Bytes("to-b")));
  EXPECT_EQ(ReadBytes(peerB, 4), "to-b");
  ::close(peerB);
  ASSERT_TRUE(newRec.WaitFor([&] { return !newRec.closed.empty(); }));

  EXPECT_EQ(staleCalls, 0);
  std::lock_guard lock(newRec.mutex);
  EXPECT_EQ(newRec.received, "BBB");
}

TEST(TcpTransportTest, WritingToAVanishedPeerEndsTheConnectionWithoutSigpipe) {
  // With the default SIGPIPE action a write to a reset connection would kill
  // the process; the transport must turn it into an error instead.
  Listener listener(false);
  ASSERT_TRUE(listener.Ok());
  Recorder rec;
  TcpTransport tcp;
  auto previous = std::signal(SIGPIPE, SIG_DFL);
  ASSERT_FALSE(tcp.Connect(listener.Host(), listener.Port(), TcpFamily::V4, rec.Handlers()));
  int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(rec.WaitConnected());
  Reset(peer);
  // Keep writing until the transport notices; each block is large enough to
  // be in flight when the reset arrives.
  for (int i = 0; i < 200 && tcp.Send(std::vector<std::uint8_t>(1 << 20, 7)); ++i) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(rec.WaitFor([&] { return !rec.closed.empty() || !rec.sendFailed.empty(); }));
  EXPECT_FALSE(tcp.IsConnected());
  std::signal(SIGPIPE, previous);
}

TEST(TcpTransportTest, ShutdownWhileConnectingJoinsCleanly) {
  Listener listener(false);
  ASSERT_TRUE(listener.Ok());
  Recorder rec;
  int atShutdown = 0;
  {
    TcpTransport tcp;
    ASSERT_FALSE(tcp.Connect(listener.Host(), listener.Port(), TcpFamily::V4, rec.Handlers()));
    tcp.Shutdown();
    atShutdown = rec.Calls();
    tcp.Shutdown();
    EXPECT_FALSE(tcp.Send(Bytes("x")));
  }
  // A loopback connect may complete before the shutdown: then its success is
  // the only call. Nothing is called once Shutdown has returned.
  EXPECT_EQ(rec.Calls(), atShutdown);
  std::lock_guard lock(rec.mutex);
  EXPECT_EQ(rec.calls, static_cast<int>(rec.connects.size()));
  for (const std::error_code& ec : rec.connects) EXPECT_FALSE(ec) << ec.message();
}

}  // namespace

namespace {

TEST(TcpTransportShutdown, ClosesTheLiveConnectionBeforeTheWorkerStops) {
  tcptest::Listener listener{false};
  tcptest::Recorder rec;
  eng::TcpTransport tcp;
  ASSERT_FALSE(tcp.Connect(listener.Host(), listener.Port(), eng::TcpFamily::V4, rec.Handlers()));
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(rec.WaitConnected());
  tcp.Shutdown();
  // The peer sees the end of the stream while the transport still exists.
  pollfd p{peer, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1) << "no end of stream after shutdown";
  char byte;
  EXPECT_EQ(::recv(peer, &byte, 1, 0), 0);
  ::close(peer);
}

}  // namespace
