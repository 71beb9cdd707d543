// Fuzzes the receive side of the server link: frame splitting over arbitrary
// chunkings, message decoding, and every catalogue layout reading the payload,
// also behind the real name of a handled message with random fields after it.
// Checks that nothing crashes, that reads stay inside the payload, that a
// message read by a layout re-encodes to bytes that read back the same, and
// that the finite check of a layout agrees with the writer's mark.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "net/catalogue/catalogue.h"
#include "net/frame_splitter.h"

namespace {

using namespace aero;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Reads `msg` as M, re-encodes it, and checks that the bytes read back the
// same. The message is read in place (its read position restarts at the name).
template <class M>
void ReadMessageAs(NetMsg& msg) {
  msg.GetName();
  const M first = proto::Read<M>(msg);
  Check(msg.readPos() <= msg.Encode().size());
  NetMsg again = proto::Build(first);
  Check(proto::AllFinite(first) == again.allFinite());
  const std::vector<uint8_t>& bytes = again.Encode();
  Check(again.GetName() == M::kName);
  const M second = proto::Read<M>(again);
  Check(again.Remaining() == 0);
  Check(proto::Build(second).Encode() == bytes);
}

template <class M>
void ReadAs(std::span<const uint8_t> payload) {
  auto msg = NetMsg::FromPayload(payload);
  ReadMessageAs<M>(*msg);
}

struct Layout {
  std::string_view name;
  void (*read)(std::span<const uint8_t>);
  void (*readMessage)(NetMsg&);
};

const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> all = [] {
    std::vector<Layout> v;
    auto add = [&]<class M>() { v.push_back({M::kName, &ReadAs<M>, &ReadMessageAs<M>}); };
    proto::ClientToServer::ForEach(add);
    proto::ServerToClient::ForEach(add);
    return v;
  }();
  return all;
}

// The fight start as the lobby reads it: header, then one record at a time.
void ReadFightStartByRecords(std::span<const uint8_t> payload) {
  auto msg = NetMsg::FromPayload(payload);
  proto::SCFightStart header;
  const int32_t n = proto::SCFightStart::ReadHeader(*msg, header);
  Check(n >= 0 && static_cast<size_t>(n) <= payload.size());
  for (int32_t i = 0; i < n; ++i) proto::ReadRow<proto::FighterRecord>(*msg);
  Check(msg->readPos() <= payload.size());
}

// Raw reads in an order picked by the payload itself.
void ReadRaw(std::span<const uint8_t> payload) {
  auto raw = NetMsg::FromPayload(payload);
  for (size_t i = 0; i < payload.size() && i < 64; ++i) {
    const size_t before = raw->readPos();
    switch (payload[i] & 3) {
      case 0:
        raw->ReadInt();
        break;
      case 1:
        raw->ReadFloat();
        break;
      case 2:
        raw->ReadLong();
        break;
      case 3:
        raw->ReadString();
        break;
    }
    Check(raw->readPos() >= before && raw->readPos() <= payload.size());
  }
}

// The layouts by name, as the dispatcher finds a handler.
const std::unordered_map<std::string_view, std::vector<const Layout*>>& LayoutsByName() {
  static const auto byName = [] {
    std::unordered_map<std::string_view, std::vector<const Layout*>> map;
    for (const Layout& layout : Layouts()) map[layout.name].push_back(&layout);
    return map;
  }();
  return byName;
}

// A received message goes to the layout of its name, as a handler would read it.
void HandleByName(NetMsg& msg) {
  const std::string name = msg.GetName();
  Check(!name.empty());
  if (const auto it = LayoutsByName().find(name); it != LayoutsByName().end()) {
    for (const Layout* layout : it->second) layout->readMessage(msg);
  }
  if (name == proto::SCFightStart::kName) ReadFightStartByRecords(msg.Encode());
}

// The handled message picked by `pick`, its name first, the stream as its
// fields: what a hostile server's message of that name could hold.
void HandleNamed(uint8_t pick, std::span<const uint8_t> fields) {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    proto::ServerToClient::ForEach([&]<class M>() { v.push_back(M::kName); });
    return v;
  }();
  NetMsg msg;
  msg.WriteString(names[pick % names.size()]);
  std::vector<uint8_t> payload = msg.Encode();
  payload.insert(payload.end(), fields.begin(), fields.end());
  HandleByName(*NetMsg::FromPayload(payload));
}

}  // namespace

// A short payload is logged on every such input; printing each line would
// cost more than the rest of the input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks the size of each read (low five bits) and which
  // framing-free pass follows the split (high three); the second a layout or
  // a handled name for that pass; the rest is the stream. One pass an input
  // instead of all four keeps every check while an input costs a quarter as much.
  const size_t piece = (data[0] % 32) + 1;
  const unsigned pass = (data[0] >> 5) % 4;
  const Layout& forced = Layouts()[data[1] % Layouts().size()];
  const std::span<const uint8_t> stream(data + 2, size - 2);

  FrameSplitter splitter(16);
  size_t frames = 0;
  for (size_t at = 0; at < stream.size(); at += piece) {
    const size_t n = std::min(piece, stream.size() - at);
    const SplitResult r = splitter.Receive(stream.subspan(at, n), [&](std::unique_ptr<NetMsg> m) {
      ++frames;
      HandleByName(*m);
    });
    if (r != SplitResult::Ok) {
      Check(splitter.Queue().Count() == 0);
      break;
    }
    Check(splitter.Queue().Count() <= stream.size());
  }
  Check(frames <= stream.size() / 5);

  // The whole stream as one payload, so readers also see bytes that need no framing.
  switch (pass) {
    case 0:
      forced.read(stream);
      break;
    case 1:
      ReadFightStartByRecords(stream);
      break;
    case 2:
      HandleNamed(data[1], stream);
      break;
    default:
      ReadRaw(stream);
      break;
  }
  // Nothing of one input may outlive it: memory kept between inputs (the
  // log's lines) makes the fuzzer look for a leak after every such input,
  // which costs more than the input itself.
  eng::Log::Clear();
  return 0;
}
