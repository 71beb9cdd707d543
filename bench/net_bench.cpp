// Receive and send costs of the server link on a fight-like message mix:
// splitting frames out of 16 KiB reads and decoding them (with and without
// reading the fields through the catalogue), next to a plain copy of the same
// bytes, and building and framing the same messages.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/catalogue/catalogue.h"
#include "net/frame_splitter.h"
#include "net/msg_dispatcher.h"

// Every allocation of the program is counted, so a benchmark can print how
// many its loop made per message.
namespace {
std::atomic<long long> allocations{0};
}  // namespace

// Out of line, so the compiler never pairs an inlined new with free.
[[gnu::noinline]] void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace aero;

// One "second" of a busy fight as the client receives it: position and control
// echoes of eight aircraft, some gun and boost changes, news lines, a score
// board and a heartbeat-sized message.
std::vector<NetMsg> MessageMix() {
  std::vector<NetMsg> mix;
  for (int tick = 0; tick < 20; ++tick) {
    for (int id = 1; id <= 8; ++id) {
      mix.push_back(proto::Build(proto::SCPosSycn{id, 10.5f * id, 400.0f, -3.0f * tick, 5, 90, 0}));
      if (tick % 4 == 0) mix.push_back(proto::Build(proto::SCControlSycn{id, 1, -1}));
    }
    if (tick % 5 == 0) {
      mix.push_back(proto::Build(proto::SCShootSync{3, 1}));
      mix.push_back(proto::Build(proto::SCAddSpeedSync{-2, 1}));
      mix.push_back(proto::Build(proto::SCFightNews{1, "飞行员甲 击落了 电脑飞行员乙"}));
    }
  }
  proto::SCGetFightInfoBack board;
  for (int i = 0; i < 8; ++i) {
    board.rows.push_back({i % 2, "玩家" + std::to_string(i), "上尉", 100 * i, i, 2 * i, i + 1});
  }
  mix.push_back(proto::Build(board));
  mix.push_back(proto::Build(proto::SCScoreSync{1200, 5, 30}));
  return mix;
}

std::vector<uint8_t> StreamOf(const std::vector<NetMsg>& mix) {
  std::vector<uint8_t> stream;
  for (const NetMsg& m : mix) {
    const std::vector<uint8_t> frame = EncodeFrame(m);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return stream;
}

const std::vector<uint8_t>& Stream() {
  static const std::vector<uint8_t> stream = StreamOf(MessageMix());
  return stream;
}

template <class Sink>
void FeedInPlace(FrameSplitter& splitter, const std::vector<uint8_t>& stream, Sink& sink) {
  for (size_t at = 0; at < stream.size(); at += kReadBufferSize) {
    const size_t n = std::min(kReadBufferSize, stream.size() - at);
    splitter.ReceivePayloads({stream.data() + at, n}, sink);
  }
}

template <class Sink>
void FeedInReads(FrameSplitter& splitter, const std::vector<uint8_t>& stream, const Sink& sink) {
  for (size_t at = 0; at < stream.size(); at += kReadBufferSize) {
    const size_t n = std::min(kReadBufferSize, stream.size() - at);
    splitter.Receive({stream.data() + at, n}, sink);
  }
}

// Allocations made while `run` runs, per message of the mix.
template <class Run>
double AllocationsPerMessage(size_t messages, Run&& run) {
  const long long before = allocations.load();
  run();
  return static_cast<double>(allocations.load() - before) / static_cast<double>(messages);
}

size_t MixSize() {
  static const size_t size = MessageMix().size();
  return size;
}

void BM_SplitAndDecode(benchmark::State& state) {
  const auto& stream = Stream();
  FrameSplitter splitter;
  size_t messages = 0;
  const MessageSink sink = [&](std::unique_ptr<NetMsg> m) {
    ++messages;
    benchmark::DoNotOptimize(m);
  };
  const double perMessage =
      AllocationsPerMessage(MixSize(), [&] { FeedInReads(splitter, stream, sink); });
  for (auto _ : state) FeedInReads(splitter, stream, sink);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["msgs"] =
      benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
  state.counters["allocs/msg"] = perMessage;
}
BENCHMARK(BM_SplitAndDecode);

void BM_SplitDecodeAndReadFields(benchmark::State& state) {
  const auto& stream = Stream();
  FrameSplitter splitter;
  float sum = 0;
  const MessageSink sink = [&](std::unique_ptr<NetMsg> m) {
    const std::string name = m->GetName();
    if (name == proto::SCPosSycn::kName) {
      sum += proto::Read<proto::SCPosSycn>(*m).posX;
    } else if (name == proto::SCControlSycn::kName) {
      sum += static_cast<float>(proto::Read<proto::SCControlSycn>(*m).controlX);
    } else if (name == proto::SCFightNews::kName) {
      sum += static_cast<float>(proto::Read<proto::SCFightNews>(*m).content.size());
    } else if (name == proto::SCGetFightInfoBack::kName) {
      sum += static_cast<float>(proto::Read<proto::SCGetFightInfoBack>(*m).rows.size());
    } else {
      sum += static_cast<float>(m->Remaining());
    }
  };
  for (auto _ : state) FeedInReads(splitter, stream, sink);
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_SplitDecodeAndReadFields);

// The receive path as the client runs it now: payloads split in place out of
// each read and their names matched once (to the handler table's entries).
void BM_SplitInPlace(benchmark::State& state) {
  const auto& stream = Stream();
  FrameSplitter splitter;
  const std::unordered_map<std::string, int, MsgNameHash, std::equal_to<>> handlers = {
      {std::string(proto::SCPosSycn::kName), 1},
      {std::string(proto::SCControlSycn::kName), 2},
      {std::string(proto::SCShootSync::kName), 3},
      {std::string(proto::SCAddSpeedSync::kName), 4},
      {std::string(proto::SCFightNews::kName), 5},
      {std::string(proto::SCGetFightInfoBack::kName), 6},
      {std::string(proto::SCScoreSync::kName), 7}};
  size_t handled = 0, bytes = 0;
  auto sink = [&](std::span<const uint8_t> payload, std::string_view name) {
    if (auto it = handlers.find(name); it != handlers.end()) handled += size_t(it->second);
    bytes += payload.size();
  };
  FeedInPlace(splitter, stream, sink);
  const double perMessage = AllocationsPerMessage(MixSize() * 16, [&] {
    for (int i = 0; i < 16; ++i) FeedInPlace(splitter, stream, sink);
  });
  for (auto _ : state) FeedInPlace(splitter, stream, sink);
  benchmark::DoNotOptimize(handled);
  benchmark::DoNotOptimize(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["allocs/msg"] = perMessage;
}
BENCHMARK(BM_SplitInPlace);

// Splitting alone: frames found and their names read, nothing matched.
void BM_SplitInPlaceNamesOnly(benchmark::State& state) {
  const auto& stream = Stream();
  FrameSplitter splitter;
  size_t bytes = 0;
  auto sink = [&](std::span<const uint8_t> payload, std::string_view name) {
    bytes += payload.size() + name.size();
  };
  for (auto _ : state) FeedInPlace(splitter, stream, sink);
  benchmark::DoNotOptimize(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_SplitInPlaceNamesOnly);

// The whole receive side: split in place, queued for the main thread, then
// dispatched to handlers that read their fields.
void BM_ReceiveQueueAndDispatch(benchmark::State& state) {
  const auto& stream = Stream();
  FrameSplitter splitter;
  MsgDispatcher dispatcher;
  float sum = 0;
  dispatcher.AddHandler(std::string(proto::SCPosSycn::kName),
                        [&](NetMsg& m) { sum += proto::Read<proto::SCPosSycn>(m).posX; });
  dispatcher.AddHandler(std::string(proto::SCControlSycn::kName), [&](NetMsg& m) {
    sum += static_cast<float>(proto::Read<proto::SCControlSycn>(m).controlX);
  });
  dispatcher.AddHandler(std::string(proto::SCShootSync::kName), [&](NetMsg& m) {
    sum += static_cast<float>(proto::Read<proto::SCShootSync>(m).shootOn);
  });
  auto receive = [&] {
    for (size_t at = 0; at < stream.size(); at += kReadBufferSize) {
      const size_t n = std::min(kReadBufferSize, stream.size() - at);
      splitter.ReceivePayloads({stream.data() + at, n},
                               [&](std::span<const uint8_t> payload, std::string_view) {
                                 dispatcher.EnqueuePayload(payload);
                               });
    }
    while (dispatcher.QueuedCount() > 0) dispatcher.DispatchPending();
  };
  receive();
  const double perMessage = AllocationsPerMessage(MixSize() * 16, [&] {
    for (int i = 0; i < 16; ++i) receive();
  });
  for (auto _ : state) receive();
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["allocs/msg"] = perMessage;
}
BENCHMARK(BM_ReceiveQueueAndDispatch);

// The floor: copying the same bytes in the same 16 KiB pieces.
void BM_MemcpySameBytes(benchmark::State& state) {
  const auto& stream = Stream();
  std::vector<uint8_t> target(kReadBufferSize);
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size(); at += kReadBufferSize) {
      const size_t n = std::min(kReadBufferSize, stream.size() - at);
      std::memcpy(target.data(), stream.data() + at, n);
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_MemcpySameBytes);

void BM_BuildAndFrame(benchmark::State& state) {
  const auto& stream = Stream();
  state.counters["allocs/msg"] = AllocationsPerMessage(1, [] {
    auto frame = EncodeFrame(proto::Build(proto::SCPosSycn{1, 10.5f, 400.0f, -3.0f, 5, 90, 0}));
    benchmark::DoNotOptimize(frame);
  });
  for (auto _ : state) {
    // Built the way senders build them, field by field, then framed.
    for (int tick = 0; tick < 20; ++tick) {
      for (int id = 1; id <= 8; ++id) {
        auto frame = EncodeFrame(
            proto::Build(proto::SCPosSycn{id, 10.5f * id, 400.0f, -3.0f * tick, 5, 90, 0}));
        benchmark::DoNotOptimize(frame);
      }
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 160));
  benchmark::DoNotOptimize(stream);
}
BENCHMARK(BM_BuildAndFrame);

// Position reports built into one reused message and framed into one reused
// buffer, as typed sends do; the transport still takes a copy of each frame.
void BM_BuildIntoReusedAndFrame(benchmark::State& state) {
  NetMsg msg;
  std::vector<uint8_t> frame;
  auto send = [&] {
    for (int tick = 0; tick < 20; ++tick) {
      for (int id = 1; id <= 8; ++id) {
        proto::BuildInto(msg, proto::SCPosSycn{id, 10.5f * id, 400.0f, -3.0f * tick, 5, 90, 0});
        EncodeFrameInto(msg, frame);
        benchmark::DoNotOptimize(frame.data());
      }
    }
  };
  send();
  const double perMessage = AllocationsPerMessage(160, send);
  for (auto _ : state) send();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 160));
  state.counters["allocs/msg"] = perMessage;
}
BENCHMARK(BM_BuildIntoReusedAndFrame);

void BM_EncodeMix(benchmark::State& state) {
  const std::vector<NetMsg> mix = MessageMix();
  const size_t bytes = Stream().size();
  for (auto _ : state) {
    for (const NetMsg& m : mix) {
      auto frame = EncodeFrame(m);
      benchmark::DoNotOptimize(frame);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeMix);

// One large frame assembled from many reads: the receive buffer's growth must
// not copy the whole backlog on every read.
void BM_LargeFrameAssembly(benchmark::State& state) {
  NetMsg big;
  big.WriteString("SCGetMailInfoBack");
  big.WriteString(std::string(static_cast<size_t>(state.range(0)), 'm'));
  const std::vector<uint8_t> stream = EncodeFrame(big);
  for (auto _ : state) {
    FrameSplitter splitter;
    FeedInReads(splitter, stream, [](std::unique_ptr<NetMsg> m) { benchmark::DoNotOptimize(m); });
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_LargeFrameAssembly)->Arg(1 << 20)->Arg(8 << 20);

}  // namespace
