#pragma once
// The machinery behind the message catalogue. Every message is a struct with
// its name in `kName` and one static `Fields(m, io)` that lists its fields in
// wire order; the same function writes (FieldWriter) and reads (FieldReader),
// so each layout exists once. Conditional fields are plain `if`s on fields
// listed before them, which the reader has already filled in.
//
// Lists are an int count then the rows. The reader never trusts the count: a
// negative count means no rows, and it never takes more rows than the rest of
// the payload could hold at the smallest size of one row, so a malformed count
// cannot make it loop or allocate beyond the payload's own size.
#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"
#include "net/net_msg.h"

namespace aero::proto {

template <class T>
concept WireScalar = std::same_as<T, int32_t> || std::same_as<T, float> ||
    std::same_as<T, int64_t> || std::same_as<T, std::string>;

template <class T>
concept MessageLayout = requires {
  T::kName;
};

// One row or one scalar through a field visitor: a scalar goes to io(value),
// a row lists its fields to io.
template <class Io, class Row>
void VisitItem(Io& io, Row& row) {
  if constexpr (WireScalar<std::remove_const_t<Row>>) {
    io(row);
  } else {
    std::remove_const_t<Row>::Fields(row, io);
  }
}

class FieldWriter {
 public:
  explicit FieldWriter(NetMsg& msg) : msg_(msg) {}

  void operator()(const int32_t& v) { msg_.WriteInt(v); }
  void operator()(const float& v) { msg_.WriteFloat(v); }
  void operator()(const int64_t& v) { msg_.WriteLong(v); }
  void operator()(const std::string& v) { msg_.WriteString(v); }

  template <class Row>
  void List(const std::vector<Row>& rows) {
    msg_.WriteInt(static_cast<int32_t>(rows.size()));
    for (const Row& row : rows) Item(row);
  }

  template <class Row>
  void Item(const Row& row) {
    VisitItem(*this, row);
  }

 private:
  NetMsg& msg_;
};

// Fewest payload bytes one row of type Row can take (every string empty, every
// conditional part absent as in a default row).
template <class Row>
size_t MinWireSize() {
  static const size_t size = [] {
    NetMsg probe;
    FieldWriter(probe).Item(Row{});
    return std::max<size_t>(probe.Encode().size(), 1);
  }();
  return size;
}

// Reads a list count and bounds it: 0 when negative, and at most the number of
// Row-sized pieces that fit in what is left of the payload.
template <class Row>
int32_t ReadCount(NetMsg& msg) {
  const int32_t count = msg.ReadInt();
  if (count <= 0) return 0;
  const size_t fit = msg.Remaining() / MinWireSize<Row>();
  return static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(count), fit));
}

class FieldReader {
 public:
  explicit FieldReader(NetMsg& msg) : msg_(msg) {}

  void operator()(int32_t& v) { v = msg_.ReadInt(); }
  void operator()(float& v) { v = msg_.ReadFloat(); }
  void operator()(int64_t& v) { v = msg_.ReadLong(); }
  void operator()(std::string& v) { v = msg_.ReadString(); }

  template <class Row>
  void List(std::vector<Row>& rows) {
    const int32_t n = ReadCount<Row>(msg_);
    rows.clear();
    rows.resize(static_cast<size_t>(n));
    for (Row& row : rows) Item(row);
  }

  template <class Row>
  void Item(Row& row) {
    VisitItem(*this, row);
  }

 private:
  NetMsg& msg_;
};

// Looks at every float of a layout (rows included) for one that is not
// finite. Positions, angles, intervals and times that are NaN or infinite
// would poison whatever they reach, and the flight model would carry them on
// and report them to every client.
class FiniteCheck {
 public:
  void operator()(const float& v) { finite_ = finite_ && std::isfinite(v); }
  void operator()(const int32_t&) {}
  void operator()(const int64_t&) {}
  void operator()(const std::string&) {}

  template <class Row>
  void List(const std::vector<Row>& rows) {
    for (const Row& row : rows) Item(row);
  }
  template <class Row>
  void Item(const Row& row) {
    VisitItem(*this, row);
  }
  bool finite() const { return finite_; }

 private:
  bool finite_ = true;
};

// True when every float of `m` (a message layout or one row) is finite. The
// receiving side refuses a message or row for which it is false; the stand-in
// server refuses to relay it.
template <class T>
bool AllFinite(const T& m) {
  FiniteCheck check;
  check.Item(m);
  return check.finite();
}

// True when AllFinite(m); otherwise one log line for `what` (a message name,
// then counted, not repeated) and false: the caller applies nothing of it.
template <class T>
bool CheckFinite(const T& m, std::string_view what) {
  if (AllFinite(m)) return true;
  const std::string line = std::string(what) + ": a number that is not finite, refused";
  eng::Log::Repeated(eng::LogLevel::Error, line, line);
  return false;
}

// Writes the message into `msg` (emptied first, its storage kept): the name,
// then the fields. For a sender that reuses one message.
template <MessageLayout T>
void BuildInto(NetMsg& msg, const T& m) {
  msg.Clear();
  msg.WriteString(T::kName);
  FieldWriter writer(msg);
  T::Fields(m, writer);
}

// A message ready to send: the name, then the fields.
template <MessageLayout T>
NetMsg Build(const T& m) {
  NetMsg msg;
  BuildInto(msg, m);
  return msg;
}

// Reads a received message from its start: steps over the name, then reads the
// fields. Missing fields read as 0 or "", extra bytes are ignored.
template <MessageLayout T>
T Read(NetMsg& msg) {
  T m{};
  msg.ReadString();
  FieldReader reader(msg);
  T::Fields(m, reader);
  return m;
}

// Reads one row (or one scalar) at the read position, for messages whose rows
// are taken one at a time.
template <class Row>
Row ReadRow(NetMsg& msg) {
  Row row{};
  FieldReader(msg).Item(row);
  return row;
}

}  // namespace aero::proto
