// The forms of values and frames between programs, against bytes written out by hand, and what a
// channel does with frames that do not make sense.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "Platform/Com/ObjectChannel.h"
#include "Platform/Com/WireFormat.h"
#include "Platform/Com/tests/Remote/RelayObject.h"

namespace {

using platform::com::FrameHeader;
using platform::com::WireReader;
using platform::com::WireWriter;
using Bytes = std::vector<uint8_t>;

// References that never come: every value here is plain.
class NoReferences final : public platform::com::ReferenceWire {
 public:
  HRESULT WriteReference(WireWriter&, IUnknown*, REFIID) override { return E_UNEXPECTED; }
  HRESULT ReadReference(WireReader& in, REFIID, void** object) override {
    *object = nullptr;
    uint8_t tag = 0;
    return in.U8(tag) && tag == 0 ? S_OK : RPC_E_INVALID_DATA;
  }
};

Bytes Written(const VARIANT& value) {
  NoReferences references;
  WireWriter out;
  EXPECT_EQ(platform::com::WriteVariant(out, value, references), S_OK);
  return out.bytes();
}

TEST(WireFormatTest, ValuesHaveTheirDocumentedForms) {
  VARIANT number;
  VariantInit(&number);
  V_VT(&number) = VT_I4;
  V_I4(&number) = 0x01020304;
  EXPECT_EQ(Written(number), (Bytes{0x03, 0x00, 0x04, 0x03, 0x02, 0x01}));

  VARIANT text;
  VariantInit(&text);
  V_VT(&text) = VT_BSTR;
  V_BSTR(&text) = SysAllocString(u"Hi");
  EXPECT_EQ(Written(text), (Bytes{0x08, 0x00, 0x02, 0x00, 0x00, 0x00, 'H', 0x00, 'i', 0x00}));
  VariantClear(&text);
  V_VT(&text) = VT_BSTR;
  V_BSTR(&text) = nullptr;
  EXPECT_EQ(Written(text), (Bytes{0x08, 0x00, 0xFF, 0xFF, 0xFF, 0xFF})) << "a null string stays null";

  VARIANT null;
  VariantInit(&null);
  V_VT(&null) = VT_NULL;
  EXPECT_EQ(Written(null), (Bytes{0x01, 0x00}));

  VARIANT flag;
  VariantInit(&flag);
  V_VT(&flag) = VT_BOOL;
  V_BOOL(&flag) = VARIANT_TRUE;
  EXPECT_EQ(Written(flag), (Bytes{0x0B, 0x00, 0xFF, 0xFF}));

  VARIANT array;
  VariantInit(&array);
  V_VT(&array) = VT_ARRAY | VT_I2;
  V_ARRAY(&array) = SafeArrayCreateVector(VT_I2, 1, 2);
  SHORT values[] = {5, -1};
  for (LONG i = 1; i <= 2; ++i) SafeArrayPutElement(V_ARRAY(&array), &i, &values[i - 1]);
  EXPECT_EQ(Written(array), (Bytes{0x02, 0x20,                          // VT_ARRAY | VT_I2
                                   0x01,                                // present
                                   0x02, 0x00,                          // element type
                                   0x01, 0x00, 0x00, 0x00,              // lower bound
                                   0x02, 0x00, 0x00, 0x00,              // count
                                   0x05, 0x00, 0xFF, 0xFF}));           // the elements
  VariantClear(&array);

  VARIANT byReference;
  VariantInit(&byReference);
  LONG target = 0;
  V_VT(&byReference) = VT_BYREF | VT_I4;
  V_I4REF(&byReference) = &target;
  NoReferences references;
  WireWriter out;
  EXPECT_EQ(platform::com::WriteVariant(out, byReference, references), DISP_E_BADVARTYPE)
      << "a pointer into this program means nothing in another";

  // The header of every frame.
  FrameHeader header{0x11223344, 2, 0, 0, 0x0A0B0C0D};
  Bytes raw(sizeof header);
  std::memcpy(raw.data(), &header, sizeof header);
  EXPECT_EQ(raw, (Bytes{0x44, 0x33, 0x22, 0x11, 0x02, 0x00, 0x00, 0x00, 0x0D, 0x0C, 0x0B, 0x0A}));
}

TEST(WireFormatTest, BytesThatMakeNoValueAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"nothing", {}},
      {"a cut number", {0x03, 0x00, 0x01, 0x02}},
      {"a text longer than the frame", {0x08, 0x00, 0x10, 0x00, 0x00, 0x00, 'a', 0x00}},
      {"an unknown type", {0x24, 0x00}},
      {"a reference into this program", {0x03, 0x40, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"an array count beyond the frame", {0x03, 0x20, 0x01, 0x03, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"an array whose elements are not its type", {0x03, 0x20, 0x01, 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"an array marked neither present nor absent", {0x03, 0x20, 0x07}},
      {"an array of a type that does not travel", {0x09, 0x20, 0x01, 0x09, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    NoReferences references;
    WireReader in(c.bytes.data(), c.bytes.size());
    VARIANT value;
    EXPECT_EQ(platform::com::ReadVariant(in, value, references), RPC_E_INVALID_DATA) << c.what;
    EXPECT_EQ(V_VT(&value), VT_EMPTY) << c.what;
  }

  // VARIANTs in arrays of VARIANTs, deeper than any caller nests them.
  Bytes deep;
  for (int i = 0; i < 20; ++i) deep.insert(deep.end(), {0x0C, 0x20, 0x01, 0x0C, 0x00, 0, 0, 0, 0, 1, 0, 0, 0});
  deep.insert(deep.end(), {0x00, 0x00});
  NoReferences references;
  WireReader in(deep.data(), deep.size());
  VARIANT value;
  EXPECT_EQ(platform::com::ReadVariant(in, value, references), RPC_E_INVALID_DATA);
}

// A channel of this program's own, whose other end the test writes by hand.
class ChannelFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    peer = ends[1];
    channel = platform::com::OpenChannel(ends[0], platform::com::ChannelSide::Server);
    IUnknown* factory = nullptr;
    ASSERT_EQ(platform::ComCreator<RelayFactory>::CreateInstance(nullptr, IID_IUnknown,
                                                                   reinterpret_cast<void**>(&factory)),
              S_OK);
    ASSERT_EQ(CoRegisterClassObject(CLSID_Relay, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    factory->Release();
  }
  void TearDown() override {
    ::close(peer);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  }

  void Send(const Bytes& bytes) { ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
  static Bytes Frame(uint8_t kind, uint32_t callId, const Bytes& payload) {
    Bytes frame(sizeof(FrameHeader));
    FrameHeader header{static_cast<uint32_t>(payload.size()), kind, 0, 0, callId};
    std::memcpy(frame.data(), &header, sizeof header);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
  }
  static Bytes Guid(REFGUID guid) {
    WireWriter out;
    out.Guid(guid);
    return out.bytes();
  }
  // What the channel sent within the bound; empty when it closed (or said nothing).
  Bytes Receive(size_t size) {
    Bytes bytes(size);
    size_t got = 0;
    while (got < size) {
      pollfd wait{peer, POLLIN, 0};
      if (::poll(&wait, 1, 5000) != 1) break;
      ssize_t n = ::recv(peer, bytes.data() + got, size - got, 0);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
  }
  bool Closed() {
    pollfd wait{peer, POLLIN, 0};
    uint8_t byte;
    return ::poll(&wait, 1, 5000) == 1 && ::recv(peer, &byte, 1, 0) == 0;
  }

  int peer = -1;
  DWORD cookie = 0;
  std::shared_ptr<platform::com::Channel> channel;
};

TEST_F(ChannelFrameTest, ActivationAnswersWithAReferenceToTheNewObject) {
  Bytes request = Guid(CLSID_Relay);
  Bytes iid = Guid(IID_IRelay);
  request.insert(request.end(), iid.begin(), iid.end());
  Send(Frame(1, 7, request));
  Bytes expected = {0x1D, 0x00, 0x00, 0x00,  // payload size: 4 + 1 + 8 + 16
                    0x04, 0x00, 0x00, 0x00,  // a reply
                    0x07, 0x00, 0x00, 0x00,  // to call 7
                    0x00, 0x00, 0x00, 0x00,  // S_OK
                    0x01,                    // an object of the sender
                    0x01, 0, 0, 0, 0, 0, 0, 0};
  expected.insert(expected.end(), iid.begin(), iid.end());
  EXPECT_EQ(Receive(expected.size()), expected);

  // Releasing the one reference ends the object and, with nothing left, the channel.
  Send(Frame(5, 0, {0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0}));
  EXPECT_TRUE(Closed());
}

TEST_F(ChannelFrameTest, FramesThatMakeNoSenseEndTheChannel) {
  struct Case {
    const char* what;
    Bytes frame;
  } cases[] = {
      {"an unknown kind", Frame(9, 1, {})},
      {"reserved bytes that are not zero", {0, 0, 0, 0, 0x02, 0x01, 0, 0, 1, 0, 0, 0}},
      {"a size beyond any frame", {0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 1, 0, 0, 0}},
      {"a reply nobody asked for", Frame(4, 99, {0, 0, 0, 0})},
      {"an activation cut short", Frame(1, 1, Guid(CLSID_Relay))},
      {"a release cut short", Frame(5, 0, {0x01})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Send(c.frame);
    EXPECT_TRUE(Closed());
  }
}

TEST_F(ChannelFrameTest, CallsOnObjectsNeverHandedOutFailAndTheChannelStays) {
  Bytes call = {0x05, 0, 0, 0, 0, 0, 0, 0};  // object 5, which does not exist
  Bytes iid = Guid(IID_IRelay);
  call.insert(call.end(), iid.begin(), iid.end());
  call.insert(call.end(), {0x0C, 0, 0, 0});  // get_Process
  call.push_back(0x01);                      // the pointer is there
  Send(Frame(2, 3, call));
  EXPECT_EQ(Receive(16), (Bytes{0x04, 0, 0, 0, 0x04, 0, 0, 0, 0x03, 0, 0, 0, 0x08, 0x01, 0x01, 0x80}))
      << "RPC_E_DISCONNECTED";
  Send(Frame(5, 0, {0x05, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0}));  // released: ignored
  Bytes query = {0x05, 0, 0, 0, 0, 0, 0, 0};
  query.insert(query.end(), iid.begin(), iid.end());
  Send(Frame(3, 4, query));
  EXPECT_EQ(Receive(16), (Bytes{0x04, 0, 0, 0, 0x04, 0, 0, 0, 0x04, 0, 0, 0, 0x08, 0x01, 0x01, 0x80}));
}

}  // namespace
