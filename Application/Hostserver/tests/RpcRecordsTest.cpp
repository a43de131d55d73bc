// The records against byte vectors written out by hand from the wire layout: every scalar in four
// big-endian bytes, fixed vectors without a count, counted arrays and strings with theirs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Application/Hostserver/RpcProcedures.h"
#include "Application/Hostserver/RpcRecords.h"

namespace hostserver {
namespace {

using Bytes = std::vector<uint8_t>;

// Big-endian 32-bit words.
Bytes Words(std::initializer_list<uint32_t> words) {
  // Each word leaves most significant byte first: the shift runs 24, 16, 8, 0, so 0xBEEF becomes
  // 00 00 BE EF whatever the byte order of the machine.
  Bytes bytes;
  for (uint32_t w : words)
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
  return bytes;
}
// The count is in words, not bytes, like the size constants below: Zeros(14) is 56 bytes.
Bytes Zeros(size_t words) { return Bytes(words * 4, 0); }
// The left side is taken by value and extended, so a chain of Words and Zeros builds one expected
// vector and leaves its operands unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The same XdrField serves encoding and decoding, so the record is passed by non-const reference.
// A failed encoding is reported without ending the test, and whatever was written up to that point
// is returned.
template <class T>
Bytes Encode(T& record) {
  // A memory stream cannot grow and fails when full, so the buffer has to exceed the largest
  // record encoded here: 32 version 1 contexts with their status, 51012 bytes.
  std::vector<char> buffer(4 << 20);
  XDR xdrs;
  xdrmem_create(&xdrs, buffer.data(), static_cast<u_int>(buffer.size()), XDR_ENCODE);
  EXPECT_TRUE(XdrField(&xdrs, record));
  const u_int used = xdr_getpos(&xdrs);
  xdr_destroy(&xdrs);
  return Bytes(buffer.begin(), buffer.begin() + used);
}

// Decodes the whole vector; false when the record does not decode or leaves bytes over.
template <class T>
bool Decode(const Bytes& bytes, T& record) {
  // The bytes are copied because xdrmem_create wants a writable pointer even when it only reads.
  std::vector<char> buffer(bytes.begin(), bytes.end());
  XDR xdrs;
  xdrmem_create(&xdrs, buffer.data(), static_cast<u_int>(buffer.size()), XDR_DECODE);
  // Comparing the position catches a layout that is too short: it would decode without an error
  // but leave words unread.
  const bool ok = XdrField(&xdrs, record) && xdr_getpos(&xdrs) == buffer.size();
  xdr_destroy(&xdrs);
  // A decode that fails halfway may already hold memory for its arrays, so the record goes through
  // a freeing pass. After a success it keeps its contents for the caller to compare.
  XDR freeing;
  freeing.x_op = XDR_FREE;
  if (!ok) XdrField(&freeing, record);
  return ok;
}

// Wire sizes in words, counted from the layouts: a context body is 21 scalar words, 9 gates of 8,
// 4 channel words of 3 and 8 more; a curve is its count and 256 points.
constexpr size_t kBodyWords = 21 + 9 * 8 + 4 * 3 + 8;
constexpr size_t kCurveWords = 1 + 256;
// 782 words in wire order: counter, rate, seven words, one more, 256 context flags, four more, 256
// sample widths and 256 sample words.
constexpr size_t kStatusWords = 1 + 1 + 7 + 1 + 256 + 4 + 256 + 256;
// 23 words. Every delay entry adds four to this. The raw laws in RpcServerTest.cpp repeat the 23
// as a literal, so both have to change together.
constexpr size_t kFocalLawWords = 1 + 3 + 2 + 5 + 2 + 4 + 4 + 1 + 1;  // two empty delay arrays

TEST(RpcRecords, ScalarsTakeFourBytesEach) {
  OneParameter parameter{0x12, 0x34, 0xBEEF};
  EXPECT_EQ(Encode(parameter), Words({0x12, 0x34, 0xBEEF}));

  // Negative values are sign-extended to the full word: -32768 travels as FFFF8000, while 0x7FFF
  // keeps its upper half zero.
  LawIndex index{-2, -1, 0x7FFF, -32768};
  EXPECT_EQ(Encode(index), Words({0xFFFFFFFE, 0xFFFFFFFF, 0x7FFF, 0xFFFF8000}));

  LawIndex decoded;
  ASSERT_TRUE(Decode(Words({0xFFFFFFFE, 0xFFFFFFFF, 0x7FFF, 0xFFFF8000}), decoded));
  EXPECT_EQ(decoded, index);
}

TEST(RpcRecords, FixedVectorsCarryNoCount) {
  // The bool takes a whole word and the five values follow it directly, six words in all; a
  // counted array would show a 5 in between.
  EncoderRange range{true, {1, 2, 3, 4, 5}};
  EXPECT_EQ(Encode(range), Words({1, 1, 2, 3, 4, 5}));

  // Sixteen single bytes are sent as sixteen words, unlike the packed byte strings further down.
  // Marking the first and last element shows both ends of the vector.
  Bytes16 bytes{};
  bytes[0] = 0xAB;
  bytes[15] = 0xCD;
  EXPECT_EQ(Encode(bytes), Words({0xAB}) + Zeros(14) + Words({0xCD}));
}

TEST(RpcRecords, StatusLayout) {
  // One distinct value goes into each part of the record, so a field that moves or changes its
  // length shifts a marker away from its expected place.
  Status status;
  status.configCounter = 7;
  status.rate = 100;
  status.words[1] = 1;
  status.contextFlags[0] = 0xC0;
  status.sampleWidths[2] = 10;
  status.sampleWords[255] = 0x1234;
  const Bytes bytes = Encode(status);
  ASSERT_EQ(bytes.size(), kStatusWords * 4);
  // The zero runs span field borders. After words[1] come its five remaining words and one single
  // word; after contextFlags[0] come 255 flags, four words and sampleWidths 0 and 1; after
  // sampleWidths[2] come 253 widths and 255 sample words.
  const Bytes expected = Words({7, 100, 0, 1}) + Zeros(5 + 1) + Words({0xC0}) + Zeros(255 + 4 + 2) + Words({10}) +
                         Zeros(253 + 255) + Words({0x1234});
  EXPECT_EQ(bytes, expected);
}

TEST(RpcRecords, StringsAndByteStringsArePadded) {
  // The count holds the true length, 3, and the padding to a multiple of four is not counted: 68
  // 69 21 and one zero byte.
  Text text{"hi!"};
  EXPECT_EQ(Encode(text), Words({3, 0x68692100}));

  // Five bytes fill two words, the second padded with three zeros. The three numbers before them
  // are scalars of a word each.
  ShortTripleBytes triple{{1, 2, 3}, {{0xAA, 0xBB, 0xCC, 0xDD, 0xEE}}};
  EXPECT_EQ(Encode(triple), Words({1, 2, 3, 5, 0xAABBCCDD, 0xEE000000}));

  ShortTripleBytes decoded;
  ASSERT_TRUE(Decode(Words({1, 2, 3, 5, 0xAABBCCDD, 0xEE000000}), decoded));
  EXPECT_EQ(decoded, triple);
}

TEST(RpcRecords, CharArraysTakeFourBytesPerCharacter) {
  // The text is a fixed field of 4096 characters without count or terminator, so the status always
  // lands in word 4097, however short the text is.
  CommandReply reply;
  reply.text[0] = 'O';
  reply.text[1] = 'K';
  reply.status = 1;
  EXPECT_EQ(Encode(reply), Words({'O', 'K'}) + Zeros(4094) + Words({1}));

  VersionInfoV1 version;
  // Five letters are copied without a terminator; the three zero words expected after them come
  // from the record's initial state.
  std::memcpy(version.cpu.data(), "GEODE", 5);
  const Bytes bytes = Encode(version);
  // state, second, contexts, two words, byte, bool, short, byte, word, 13 chars, word: 24 words.
  const size_t cpuAt = (10 + 13 + 1) * 4;
  EXPECT_EQ(Bytes(bytes.begin() + cpuAt, bytes.begin() + cpuAt + 32), Words({'G', 'E', 'O', 'D', 'E', 0, 0, 0}));
  EXPECT_EQ(bytes.size(), (24 + 8 + 8 + 4 + 64 + 3 + 2) * 4u);
}

TEST(RpcRecords, ContextLayoutsDifferInHeadAndTail) {
  // Version 1 starts with four head words and carries its curve inline, with no curve count in
  // front. Version 3 has three head words and adds one extra word and 32 more after the curve.
  ContextV1 v1;
  v1.number = 5;
  v1.grow = 1;
  v1.enabled = 1;
  v1.curve.count = 2;
  v1.curve.points[0] = -1;
  Bytes bytes = Encode(v1);
  ASSERT_EQ(bytes.size(), (4 + kBodyWords + kCurveWords) * 4);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), Words({5, 1, 1, 0}));
  // Word 117, after the 4 head and 113 body words: the point count 2, then the first point, -1 as
  // FFFFFFFF.
  const size_t curveAt = (4 + kBodyWords) * 4;
  EXPECT_EQ(Bytes(bytes.begin() + curveAt, bytes.begin() + curveAt + 8), Words({2, 0xFFFFFFFF}));

  ContextV3 v3;
  v3.number = 300;
  v3.extra = 9;
  v3.words[31] = 0xFEEDF00D;
  bytes = Encode(v3);
  ASSERT_EQ(bytes.size(), (3 + kBodyWords + kCurveWords + 1 + 32) * 4);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), Words({300}));
  // The last 33 words are the extra value and the 32 words, so the marker in words[31] must be the
  // very last word of the record.
  EXPECT_EQ(Bytes(bytes.end() - 33 * 4, bytes.end()), Words({9}) + Zeros(31) + Words({0xFEEDF00D}));
}

TEST(RpcRecords, ContextCarriesNoCurveOrExactlyOne) {
  // The message is assembled by hand around the curve count, as Encode could not be relied on to
  // write a count the record does not allow.
  const Bytes head = Words({7, 1, 1}) + Zeros(kBodyWords);
  const Bytes tail = Words({3}) + Zeros(32);
  struct Case {
    uint32_t curves;
    bool decodes;
  } cases[] = {{0, true}, {1, true}, {2, false}};
  for (const Case& c : cases) {
    Bytes bytes = head + Words({c.curves});
    // Each announced curve is supplied in full, its count and 256 points. The case with two curves
    // therefore fails on the bound and not for want of bytes.
    for (uint32_t i = 0; i < c.curves; ++i) bytes = bytes + Words({256}) + Zeros(256);
    bytes = bytes + tail;
    Context context;
    EXPECT_EQ(Decode(bytes, context), c.decodes) << c.curves << " curves";
    if (c.decodes) {
      EXPECT_EQ(context.number, 7);
      EXPECT_EQ(context.extra, 3);
      EXPECT_EQ(context.curve.items.size(), c.curves);
    }
  }
}

TEST(RpcRecords, CountedArraysAtAndOverTheirBound) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool decodes;
  };
  // A law of 23 zero words is valid, since its two delay counts are then zero. All announced laws
  // are present, so 33 can fail only on the bound of 32.
  auto laws = [](uint32_t count) {
    Bytes bytes = Words({1, count});
    for (uint32_t i = 0; i < count; ++i) bytes = bytes + Zeros(kFocalLawWords);
    return bytes;
  };
  // The second argument is the padded length in words: 16384 bytes fill 4096 words, one byte more
  // needs 4097.
  auto opaque = [](uint32_t count, uint32_t paddedWords) { return Words({count}) + Zeros(paddedWords); };
  const Case cases[] = {
      {"32 laws", laws(32), true},
      {"33 laws", laws(33), false},
      {"16384 bytes", Words({1, 2, 3}) + opaque(16384, 4096), true},
      {"16385 bytes", Words({1, 2, 3}) + opaque(16385, 4097), false},
  };
  for (const Case& c : cases) {
    // The case name selects the record type, so a new case for laws must have "laws" in its name.
    if (std::string(c.name).find("laws") != std::string::npos) {
      FocalLawList list;
      EXPECT_EQ(Decode(c.bytes, list), c.decodes) << c.name;
    } else {
      ShortTripleBytes triple;
      EXPECT_EQ(Decode(c.bytes, triple), c.decodes) << c.name;
    }
  }

  ByteBlock block;
  EXPECT_TRUE(Decode(opaque(1000000, 250000), block));
  EXPECT_EQ(block.data.size(), 1000000u);
  ByteBlock over;
  EXPECT_FALSE(Decode(opaque(1000001, 250001), over));

  // A count far beyond the bytes that follow fails without taking memory for it.
  ContextArray huge;
  EXPECT_FALSE(Decode(Words({0, 0, kMaxContexts}) + Zeros(10), huge));
  ContextArray overBound;
  EXPECT_FALSE(Decode(Words({0, 0, kMaxContexts + 1}), overBound));
}

TEST(RpcRecords, CountedArrayElementsInOrder) {
  ParameterList list;
  list.first = 2;
  list.values.items = {10, 20, 0xFFFF};
  list.words = {1, 2, 3, 4};
  // The values are preceded by their count, 3, and widened from 16 bits to a word each; the four
  // closing words are a fixed vector and have none.
  EXPECT_EQ(Encode(list), Words({2, 3, 10, 20, 0xFFFF, 1, 2, 3, 4}));

  DynFifo fifo;
  // Table 3, then two counted arrays back to back: a count of 2 with two entries, a count of 1
  // with one.
  ASSERT_TRUE(Decode(Words({3, 2, 0x1111, 0x2222, 1, 0x3333}), fifo));
  EXPECT_EQ(fifo.table, 3);
  EXPECT_EQ(fifo.tables.first.items, (std::vector<uint16_t>{0x1111, 0x2222}));
  EXPECT_EQ(fifo.tables.second.items, (std::vector<uint16_t>{0x3333}));
}

TEST(RpcRecords, EveryShortenedEncodingFailsToDecode) {
  // Two transmission delays and one reception delay make 35 words: 23 for the law and 3 times 4
  // for the entries.
  FocalLaw law;
  law.number = 4;
  law.transmission.items.resize(2);
  law.reception.items.resize(1);
  law.reception.items[0].delay = 77;
  const Bytes full = Encode(law);
  ASSERT_EQ(full.size(), (kFocalLawWords + 3 * 4) * 4);
  // Cuts after 0 to 34 words hit scalars, counts and entries alike. Cuts behind the first array
  // make the decoder fail while it already holds entries, which Decode then has to free.
  for (size_t words = 0; words < full.size() / 4; ++words) {
    FocalLaw decoded;
    EXPECT_FALSE(Decode(Bytes(full.begin(), full.begin() + words * 4), decoded)) << words << " words";
  }
  FocalLaw decoded;
  ASSERT_TRUE(Decode(full, decoded));
  EXPECT_EQ(decoded, law);
}

TEST(RpcRecords, RecordSizesFromTheirLayouts) {
  struct Case {
    const char* name;
    size_t bytes;
    size_t expectedWords;
  };
  // Default records are enough here, because these layouts have a fixed size whatever their
  // contents.
  OneContextV1 one;
  ManyContexts32V1 many32;
  PaSettings settings;
  DspTables tables;
  PaStatusBlock block;
  GeneralConfig general;
  const Case cases[] = {
      {"OneContextV1", Encode(one).size(), 3 + 4 + kBodyWords + kCurveWords + kStatusWords},
      {"ManyContexts32V1", Encode(many32).size(), 3 + 32 * (4 + kBodyWords + kCurveWords) + kStatusWords},
      {"PaSettings", Encode(settings).size(), 3 + 3 + 2 + 1},
      {"DspTables", Encode(tables).size(), 2 + 3 * 768 + 3},
      {"PaStatusBlock", Encode(block).size(), 2 + 20 * (4 + 4 * 7 + 4) + 256 + 1 + 64 + 8 + 8 + 16 + 4},
      {"GeneralConfig", Encode(general).size(), 3 + 5 + 7 + kStatusWords + 4 + 2 + 31},
  };
  // The sizes are compared in bytes; for example OneContextV1 has 3 + 374 + 782 = 1159 words, 4636
  // bytes.
  for (const Case& c : cases) EXPECT_EQ(c.bytes, c.expectedWords * 4) << c.name;
}

TEST(RpcProcedures, EachVersionListsOnlyItsOwnProcedures) {
  struct Case {
    uint32_t program, version, procedure;
    const char* name;  // null: not listed
  } cases[] = {
      {kMessageProgram, 1, 0, "null"},
      {kMessageProgram, 1, 12, "START"},
      {kMessageProgram, 1, 38, "RESET_ENCODERS"},
      {kMessageProgram, 1, 39, nullptr},
      {kMessageProgram, 2, 12, nullptr},
      {kMessageProgram, 2, 15, "GET_VERSION"},
      {kMessageProgram, 3, 8, "SET_CONFIG_MANY_CONTEXT_V3"},
      {kMessageProgram, 3, 13, nullptr},
      {kMessageProgram, 4, 13, "STOP"},
      {kMessageProgram, 4, 12, nullptr},
      {kMessageProgram, 5, 0, nullptr},
      {kPaProgram, 1, 20, "PA_NOREPLY_20"},
      {kPaProgram, 1, 35, nullptr},
      {kPaProgram, 2, 9, "CONFIG_ONE_LAW_V2"},
      {kPaProgram, 2, 8, nullptr},
  };
  for (const Case& c : cases) {
    // The lookup yields null both for a procedure the version does not list and for a version that
    // does not exist, such as 5 of the message program.
    const ProcedureCodec* procedure = FindProcedure(c.program, c.version, c.procedure);
    if (!c.name) {
      EXPECT_EQ(procedure, nullptr) << c.version << "/" << c.procedure;
    } else {
      ASSERT_NE(procedure, nullptr) << c.version << "/" << c.procedure;
      EXPECT_STREQ(procedure->name, c.name);
    }
  }
  // Procedures 30 and 31 stand side by side with opposite reply flags. The server tests read this
  // flag to keep clear of calls that would only time out.
  const ProcedureCodec* silent = FindProcedure(kPaProgram, 1, 31);
  ASSERT_NE(silent, nullptr);
  EXPECT_FALSE(silent->replies);
  EXPECT_TRUE(FindProcedure(kPaProgram, 1, 30)->replies);
}

}  // namespace
}  // namespace hostserver
