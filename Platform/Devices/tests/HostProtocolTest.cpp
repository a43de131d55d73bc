// The device host's request records, byte for byte, and the decoder that takes them off a stream
// from an untrusted program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Devices/HostProtocol.h"

namespace {

using sim::host::Decoded;
using sim::host::Op;

// Little-endian fields appended by hand, so that the layout is checked against the header.
struct Bytes {
  std::vector<uint8_t> data;
  Bytes& U16(uint16_t v) {
    data.push_back(v & 0xFF);
    data.push_back(v >> 8);
    return *this;
  }
  Bytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes& Text(std::u16string_view text) {
    for (char16_t c : text) U16(c);
    return *this;
  }
  // A request header: size, op, flags, a, b, c, d.
  Bytes& Header(uint32_t size, uint16_t op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0,
                uint16_t flags = 0) {
    return U32(size).U16(op).U16(flags).U32(a).U32(b).U32(c).U32(d);
  }
};

Decoded Decode(const Bytes& bytes, sim::host::Request& request, size_t& consumed) {
  return sim::host::DecodeRequest(bytes.data.data(), bytes.data.size(), request, consumed);
}

TEST(HostProtocolTest, ARegisterWriteIsTwentyFourBytesInTheirOrder) {
  Bytes bytes;
  bytes.Header(0, 17, 0xE0000010, 4, 0xCAFEF00D);
  ASSERT_EQ(bytes.data.size(), 24u);
  const uint8_t expected[24] = {0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0xE0,
                                0x04, 0x00, 0x00, 0x00, 0x0D, 0xF0, 0xFE, 0xCA, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(bytes.data.data(), expected, sizeof expected), 0);

  sim::host::Request request;
  size_t consumed = 0;
  ASSERT_EQ(Decode(bytes, request, consumed), Decoded::Complete);
  EXPECT_EQ(consumed, 24u);
  EXPECT_EQ(request.op, Op::WriteMemory);
  EXPECT_TRUE(sim::host::IsPosted(request.op));
  EXPECT_EQ(request.header.a, 0xE0000010u);
  EXPECT_EQ(request.header.b, 4u);
  EXPECT_EQ(request.header.c, 0xCAFEF00Du);
  EXPECT_FALSE(sim::host::IsPosted(Op::ReadMemory));

  sim::host::RequestHeader made = sim::host::MakeRequest(Op::WriteMemory, 0xE0000010, 4, 0xCAFEF00D);
  EXPECT_EQ(std::memcmp(&made, expected, sizeof expected), 0) << "the header a client sends is the same";
  Bytes sized;
  sized.Header(0x102, 17, 1, 2, 3, 4);
  made = sim::host::MakeRequest(Op::WriteMemory, 1, 2, 3, 4, 0x102);
  EXPECT_EQ(std::memcmp(&made, sized.data.data(), sizeof made), 0);
}

// What a driver of the host posts to a window of a program, on that program's attachment: its
// first eight bytes read as an interrupt notice would, the mark telling the two apart.
TEST(HostProtocolTest, ACallerNoticeIsThirtyTwoBytesInTheirOrder) {
  sim::host::CallerNotice notice{sim::host::kCallerMark, 1, 0x00018003, 1232, 0x0102030405060708ull, -2};
  uint8_t raw[sizeof notice];
  std::memcpy(raw, &notice, sizeof notice);
  const uint8_t expected[32] = {0x43, 0x41, 0x4C, 0x4C, 0x01, 0x00, 0x00, 0x00, 0x03, 0x80, 0x01, 0x00,
                                0xD0, 0x04, 0x00, 0x00, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                                0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(sizeof raw, sizeof expected);
  EXPECT_EQ(std::memcmp(raw, expected, sizeof expected), 0);
  EXPECT_NE(sim::host::kCallerMark, sim::host::kInterruptMark);
}

TEST(HostProtocolTest, RequestsAreTakenOneAtATimeWithTheirPayload) {
  Bytes bytes;
  bytes.Header(10, uint16_t(Op::OpenDevice), 5, 0xC0000000, 0).Text(u"TST1:");
  bytes.Header(0, uint16_t(Op::ReadMemory), 0x1000, 2);
  sim::host::Request request;
  size_t consumed = 0;
  ASSERT_EQ(Decode(bytes, request, consumed), Decoded::Complete);
  EXPECT_EQ(request.op, Op::OpenDevice);
  EXPECT_EQ(consumed, 34u);
  ASSERT_EQ(request.size, 10u);
  EXPECT_EQ(std::memcmp(request.payload, u"TST1:", 10), 0);

  std::vector<uint8_t> rest(bytes.data.begin() + static_cast<long>(consumed), bytes.data.end());
  ASSERT_EQ(sim::host::DecodeRequest(rest.data(), rest.size(), request, consumed), Decoded::Complete);
  EXPECT_EQ(request.op, Op::ReadMemory);

  // Any cut short of the end asks for more.
  for (size_t cut = 0; cut < 34; ++cut) {
    EXPECT_EQ(sim::host::DecodeRequest(bytes.data.data(), cut, request, consumed), Decoded::NeedMore) << cut;
  }
}

TEST(HostProtocolTest, MalformedHeadersAreRefusedBeforeTheirPayloadIsAwaited) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"unknown operation", Bytes().Header(0, 999)},
      {"operation zero", Bytes().Header(0, 0)},
      {"flags set", Bytes().Header(0, uint16_t(Op::ReadMemory), 0, 4, 0, 0, 1)},
      {"payload over the bound", Bytes().Header(sim::host::kMaxPayload + 1, uint16_t(Op::WriteDevice))},
      {"payload on a bus read", Bytes().Header(4, uint16_t(Op::ReadMemory)).U32(0)},
      {"name longer than its payload", Bytes().Header(4, uint16_t(Op::OpenDevice), 5)},
      {"name over the text bound", Bytes().Header(2 * 2000, uint16_t(Op::OpenDevice), 2000)},
      {"I/O control input not matching", Bytes().Header(8, uint16_t(Op::IoControl), 1, 2, 4, 0)},
      {"I/O control output over the bound", Bytes().Header(0, uint16_t(Op::IoControl), 1, 2, 0, sim::host::kMaxPayload + 1)},
      {"I/O control sizes that wrap", Bytes().Header(8, uint16_t(Op::IoControl), 1, 2, 0xFFFFFFFC, 12)},
      {"I/O control without room for its buffer count", Bytes().Header(7, uint16_t(Op::IoControlWithBuffers), 1, 2, 4, 0)},
      {"I/O control with buffers, sizes that wrap", Bytes().Header(8, uint16_t(Op::IoControlWithBuffers), 1, 2, 0xFFFFFFFC, 8)},
      {"read of a device over the bound", Bytes().Header(0, uint16_t(Op::ReadDevice), 1, sim::host::kMaxPayload + 1)},
      {"too many registry entries", Bytes().Header(2, uint16_t(Op::Activate), 1, sim::host::kMaxRegEnts + 1).Text(u"K")},
      {"unknown power command", Bytes().Header(0, uint16_t(Op::Power), 3)},
      {"control texts not matching", Bytes().Header(6, uint16_t(Op::SetControl), 1, 1).Text(u"abc")},
      {"control name over the text bound", Bytes().Header(2 * 1026, uint16_t(Op::SetControl), 1025, 1)},
      {"control value over its bound", Bytes().Header(2 * 4098, uint16_t(Op::SetControl), 1, 4097)},
  };
  for (const Case& c : cases) {
    sim::host::Request request;
    size_t consumed = 0;
    // Only the header is there: a bad one is known without waiting for more.
    std::vector<uint8_t> header(c.bytes.data.begin(), c.bytes.data.begin() + 24);
    EXPECT_EQ(sim::host::DecodeRequest(header.data(), header.size(), request, consumed), Decoded::Malformed) << c.what;
  }
}

// A probe memory of 1024 bytes in hex digits is a control value longer than a name may be.
TEST(HostProtocolTest, AControlValueMayHoldAWholeProbeMemory) {
  const std::u16string name = u"onewire.memory", value(2048, u'A');
  Bytes bytes;
  bytes.Header(static_cast<uint32_t>(2 * (name.size() + value.size())), uint16_t(Op::SetControl),
               static_cast<uint32_t>(name.size()), static_cast<uint32_t>(value.size()))
      .Text(name + value);
  sim::host::Request request;
  size_t consumed = 0;
  ASSERT_EQ(Decode(bytes, request, consumed), Decoded::Complete);
  EXPECT_EQ(request.op, Op::SetControl);
  EXPECT_EQ(consumed, bytes.data.size());
}

TEST(HostProtocolTest, ActivationRecordsCarryTheKeyAndEachRegistryEntry) {
  Bytes bytes;
  Bytes payload;
  payload.Text(u"Drivers\\X");
  payload.U32(3).U32(4).U32(4).Text(u"Irq").U32(17);
  payload.U32(1).U32(1).U32(0).Text(u"N");
  bytes.Header(static_cast<uint32_t>(payload.data.size()), uint16_t(Op::Activate), 9, 2);
  bytes.data.insert(bytes.data.end(), payload.data.begin(), payload.data.end());
  sim::host::Request request;
  size_t consumed = 0;
  ASSERT_EQ(Decode(bytes, request, consumed), Decoded::Complete);
  std::u16string key;
  std::vector<sim::host::RegistryEntry> entries;
  ASSERT_TRUE(sim::host::ReadActivation(request, key, entries));
  EXPECT_EQ(key, u"Drivers\\X");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, u"Irq");
  EXPECT_EQ(entries[0].type, 4u);
  EXPECT_EQ(entries[0].data, (std::vector<uint8_t>{17, 0, 0, 0}));
  EXPECT_EQ(entries[1].name, u"N");
  EXPECT_TRUE(entries[1].data.empty());

  // The same record cut or padded, or with lengths that point past it, is refused.
  struct Variant {
    const char* what;
    size_t keep;       // payload bytes kept
    uint32_t entries;  // entries claimed
    bool extra;        // one byte more at the end
  } variants[] = {{"cut in an entry", payload.data.size() - 3, 2, false},
                  {"a claimed entry missing", payload.data.size(), 3, false},
                  {"bytes after the entries", payload.data.size(), 2, true}};
  for (const Variant& v : variants) {
    Bytes changed;
    std::vector<uint8_t> body(payload.data.begin(), payload.data.begin() + static_cast<long>(v.keep));
    if (v.extra) body.push_back(0);
    changed.Header(static_cast<uint32_t>(body.size()), uint16_t(Op::Activate), 9, v.entries);
    changed.data.insert(changed.data.end(), body.begin(), body.end());
    ASSERT_EQ(Decode(changed, request, consumed), Decoded::Complete) << v.what;
    EXPECT_FALSE(sim::host::ReadActivation(request, key, entries)) << v.what;
  }
}

// A binary-partition write as a program sends it: the 32-byte record naming key 0x00010007, a
// 4-byte status, then one caller buffer of three bytes.
TEST(HostProtocolTest, CallerBuffersFollowTheRecordAndTheOutput) {
  std::vector<uint8_t> record(32, 0);
  record[1] = 3;
  record[28] = 0x07;
  record[30] = 0x01;
  const uint8_t data[3] = {0xA1, 0xB2, 0xC3};
  sim::host::PayloadWriter payload;
  payload.Bytes(record.data(), record.size());
  payload.U32(0xEEEEEEEE);
  sim::host::WriteCallerBuffers(payload, {{0x00010007, data, 3}});
  Bytes expected;
  expected.data = record;
  expected.U32(0xEEEEEEEE).U32(1).U32(0x00010007).U32(3);
  expected.data.insert(expected.data.end(), {0xA1, 0xB2, 0xC3});
  ASSERT_EQ(payload.Data(), expected.data);

  Bytes bytes;
  bytes.Header(static_cast<uint32_t>(expected.data.size()), 60, 4, 3005, 32, 4);
  bytes.data.insert(bytes.data.end(), expected.data.begin(), expected.data.end());
  sim::host::Request request;
  size_t consumed = 0;
  ASSERT_EQ(Decode(bytes, request, consumed), Decoded::Complete);
  EXPECT_EQ(request.op, Op::IoControlWithBuffers);
  std::vector<sim::host::CallerBufferBytes> buffers;
  ASSERT_TRUE(sim::host::ReadCallerBuffers(request.payload + 36, request.size - 36, buffers));
  ASSERT_EQ(buffers.size(), 1u);
  EXPECT_EQ(buffers[0].key, 0x00010007u);
  ASSERT_EQ(buffers[0].size, 3u);
  EXPECT_EQ(std::memcmp(buffers[0].data, data, 3), 0);

  // No buffer at all is a count of zero.
  std::vector<uint8_t> none = Bytes().U32(0).data;
  EXPECT_TRUE(sim::host::ReadCallerBuffers(none.data(), none.size(), buffers));
  EXPECT_TRUE(buffers.empty());
}

TEST(HostProtocolTest, CallerBufferListsThatDoNotAddUpAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"nothing", Bytes()},
      {"more buffers than allowed",
       Bytes().U32(sim::host::kMaxCallerBuffers + 1).U32(1).U32(0).U32(2).U32(0).U32(3).U32(0).U32(4).U32(0).U32(5).U32(0)},
      {"key zero", Bytes().U32(1).U32(0).U32(1).U32(0xAA)},
      {"one key twice", Bytes().U32(2).U32(9).U32(1).U32(9).U32(1).U32(0xBBAA)},
      {"size past the end", Bytes().U32(1).U32(9).U32(5).U32(0xAA)},
      {"size that wraps", Bytes().U32(2).U32(9).U32(0xFFFFFFFF).U32(8).U32(2).U32(0xAA)},
      {"bytes left over", Bytes().U32(1).U32(9).U32(1).U32(0xAA)},
      {"entry cut short", Bytes().U32(1).U32(9)},
  };
  for (const Case& c : cases) {
    std::vector<sim::host::CallerBufferBytes> buffers;
    EXPECT_FALSE(sim::host::ReadCallerBuffers(c.bytes.data.data(), c.bytes.data.size(), buffers)) << c.what;
  }
}

TEST(HostProtocolTest, PayloadTextWithATerminatorInsideIsRefused) {
  const char16_t text[] = {u'a', 0, u'b'};
  sim::host::PayloadReader reader(reinterpret_cast<const uint8_t*>(text), sizeof text);
  std::u16string out;
  EXPECT_FALSE(reader.Text(3, out));
  sim::host::PayloadReader shortReader(reinterpret_cast<const uint8_t*>(text), 2);
  EXPECT_FALSE(shortReader.Text(2, out));
}

}  // namespace
