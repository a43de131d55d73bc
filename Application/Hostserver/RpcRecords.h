// The records the PC exchanges with the server's two RPC programs, field by field in wire order.
// Fields whose meaning only the PC application and the acquisition engine share keep neutral
// names; every counted array has a bound, generous for what a PC sends.
#pragma once

#include <array>
#include <cstdint>

#include "Application/Hostserver/XdrCodec.h"

namespace hostserver {

using u8 = uint8_t;
using u16 = uint16_t;
using u32 = uint32_t;
using i16 = int16_t;
using i32 = int32_t;

// Bounds of the counted arrays the wire format leaves open.
inline constexpr uint32_t kMaxContexts = 1024;
inline constexpr uint32_t kMaxListEntries = 4096;
inline constexpr uint32_t kMaxByteList = 65536;
inline constexpr uint32_t kMaxElements = 1024;
inline constexpr uint32_t kMaxText = 4096;
// Bounds the programs themselves set.
inline constexpr uint32_t kMaxLaws = 32;
inline constexpr uint32_t kMaxFifoWords = 16384;
inline constexpr uint32_t kMaxByteBlock = 1000000;
inline constexpr uint32_t kMaxTripleBytes = 16384;

using Text = BoundedString<kMaxText>;

// ---- Common pieces ----

struct Status {
  u32 configCounter = 0;
  u16 rate = 0;
  std::array<u32, 7> words{};
  u16 reserved = 0;
  std::array<u8, 256> contextFlags{};
  std::array<u32, 4> spare{};
  std::array<u8, 256> sampleWidths{};
  std::array<u16, 256> sampleWords{};
  bool operator==(const Status&) const = default;
};

struct VersionBlock {
  u32 word = 0;
  u16 first = 0;
  u16 second = 0;
  std::array<u32, 40> words{};
  bool operator==(const VersionBlock&) const = default;
};

struct EncoderAxis {
  bool enabled = false;
  i32 start = 0;
  bool reset = false;
  bool direction = false;
  u16 mode = 0;
  bool operator==(const EncoderAxis&) const = default;
};

struct GateSetting {
  u8 gate = 0, mode = 0, source = 0, detection = 0;
  u32 start = 0;
  u32 width = 0;
  u8 level = 0, flags = 0;
  bool operator==(const GateSetting&) const = default;
};

struct ChannelWord {
  u16 value = 0;
  u8 first = 0, second = 0;
  bool operator==(const ChannelWord&) const = default;
};

struct Curve256 {
  i32 count = 0;
  std::array<i16, 256> points{};
  bool operator==(const Curve256&) const = default;
};

// What the three context layouts share, from the word after the context's number and flags up to
// the curve.
struct ContextBody {
  u32 word = 0;
  i16 delay = 0;
  i16 range = 0;
  std::array<u8, 4> bytesA{};
  u16 gain = 0;
  std::array<u8, 8> bytesB{};
  i16 offset = 0;
  std::array<u8, 4> bytesC{};
  std::array<GateSetting, 9> gates{};
  std::array<ChannelWord, 4> channels{};
  u8 filter = 0, rectifier = 0;
  u16 curveValue = 0;
  std::array<u8, 5> bytesD{};
  bool operator==(const ContextBody&) const = default;
};

// The context of versions 1 and 2.
struct ContextV1 {
  u8 number = 0, grow = 0, enabled = 0, spare = 0;
  ContextBody body;
  Curve256 curve;
  bool operator==(const ContextV1&) const = default;
};

struct ContextV3 {
  u16 number = 0;
  u8 grow = 0, enabled = 0;
  ContextBody body;
  Curve256 curve;
  u8 extra = 0;
  std::array<u32, 32> words{};
  bool operator==(const ContextV3&) const = default;
};

// The current context: no curve or exactly one.
struct Context {
  u16 number = 0;
  u8 grow = 0, enabled = 0;
  ContextBody body;
  BoundedArray<Curve256, 1> curve;
  u8 extra = 0;
  std::array<u32, 32> words{};
  bool operator==(const Context&) const = default;
};

// ---- Records of the acquisition program ----

struct EncoderConfigV1 {
  bool read = false;
  u32 counter = 0;
  bool error = false;
  i32 source = 0;
  std::array<EncoderAxis, 6> axes{};
  u16 resolution = 0;
  u16 quadrature = 0;
  bool preset = false;
  std::array<u16, 4> shorts{};
  std::array<bool, 4> flags{};
  u8 byteA = 0, byteB = 0;
  bool pace = false;
  Status status;
  bool operator==(const EncoderConfigV1&) const = default;
};

struct GeneralConfigV1 {
  bool read = false;
  u32 counter = 0;
  bool error = false;
  u16 rate = 0;
  u16 hookValue = 0;
  u8 boardKind = 0;
  u16 version = 0;
  bool flag = false;
  std::array<u8, 7> bytes{};
  Status status;
  bool operator==(const GeneralConfigV1&) const = default;
};

struct GeneralConfig {
  GeneralConfigV1 general;
  std::array<u8, 4> moreBytes{};
  u16 shortA = 0, shortB = 0;
  std::array<u32, 31> words{};
  bool operator==(const GeneralConfig&) const = default;
};

struct OneContextV1 {
  bool read = false;
  u32 counter = 0;
  bool error = false;
  ContextV1 context;
  Status status;
  bool operator==(const OneContextV1&) const = default;
};

struct OneContextV3 {
  bool read = false;
  u32 counter = 0;
  bool error = false;
  ContextV3 context;
  Status status;
  bool operator==(const OneContextV3&) const = default;
};

struct OneContext {
  bool read = false;
  bool error = false;
  Context context;
  VersionBlock version;
  bool operator==(const OneContext&) const = default;
};

template <size_t N>
struct ContextsV1 {
  bool read = false;
  u32 counter = 0;
  bool error = false;
  std::array<ContextV1, N> contexts{};
  Status status;
  bool operator==(const ContextsV1&) const = default;
};
using ManyContextsV1 = ContextsV1<256>;
using ManyContexts32V1 = ContextsV1<32>;

struct ContextArrayV3 {
  bool read = false;
  u32 counter = 0;
  bool error = false;
  BoundedArray<ContextV3, kMaxContexts> contexts;
  bool operator==(const ContextArrayV3&) const = default;
};

struct ContextArray {
  bool read = false;
  bool error = false;
  BoundedArray<Context, kMaxContexts> contexts;
  VersionBlock version;
  bool operator==(const ContextArray&) const = default;
};

struct OneParameter {
  u8 first = 0, last = 0;
  u16 value = 0;
  bool operator==(const OneParameter&) const = default;
};

struct OneParameterV3 {
  u16 first = 0, last = 0;
  u16 value = 0;
  bool operator==(const OneParameterV3&) const = default;
};

struct ParameterList {
  u16 first = 0;
  BoundedArray<u16, kMaxListEntries> values;
  std::array<u32, 4> words{};
  bool operator==(const ParameterList&) const = default;
};

struct CurveSetting {
  u8 context = 0;
  u16 value = 0;
  Curve256 curve;
  bool operator==(const CurveSetting&) const = default;
};

struct CurveList {
  bool read = false;
  u16 word = 0;
  BoundedArray<CurveSetting, kMaxContexts> curves;
  VersionBlock version;
  bool operator==(const CurveList&) const = default;
};

struct ChannelBlock {
  bool read = false;
  u16 context = 0;
  u8 processing = 0;
  BoundedArray<GateSetting, kMaxListEntries> gates;
  VersionBlock version;
  bool operator==(const ChannelBlock&) const = default;
};

struct EncoderResetFlags {
  std::array<bool, 6> flags{};
  VersionBlock version;
  bool operator==(const EncoderResetFlags&) const = default;
};

struct VersionInfoV1 {
  u8 state = 0, second = 0;
  u16 contexts = 0;
  u32 wordA = 0, wordB = 0;
  u8 byteA = 0;
  bool flag = false;
  u16 shortA = 0;
  u8 byteB = 0;
  u32 memory = 0;
  std::array<char, 13> address{};
  u32 memoryB = 0;
  std::array<char, 8> cpu{};
  std::array<char, 8> system{};
  std::array<u8, 4> version{};
  std::array<char, 64> buildDate{};
  std::array<u8, 3> bytes{};
  u32 wordC = 0, wordD = 0;
  bool operator==(const VersionInfoV1&) const = default;
};

struct VersionInfo {
  i32 kind = 0;
  std::array<char, 128> name{};
  u8 state = 0, second = 0;
  u16 contexts = 0;
  u16 moduleField = 0;
  u32 wordA = 0, wordB = 0;
  u8 byteA = 0;
  bool flagA = false, flagB = false;
  u8 byteB = 0;
  u32 wordC = 0;
  u8 byteC = 0;
  u32 memory = 0;
  std::array<char, 13> address{};
  u32 memoryB = 0;
  std::array<char, 8> cpu{};
  std::array<char, 8> system{};
  std::array<u8, 4> version{};
  std::array<char, 64> buildDate{};
  std::array<u8, 3> bytes{};
  u32 wordD = 0, wordE = 0, wordF = 0;
  u16 temperature = 0;
  bool operator==(const VersionInfo&) const = default;
};

struct ParameterV1 {
  u8 channel = 0;
  i16 value = 0;
  u32 word = 0;
  Status status;
  bool operator==(const ParameterV1&) const = default;
};

struct Curve256U {
  u8 context = 0, kind = 0;
  u32 word = 0;
  std::array<u16, 256> points{};
  bool operator==(const Curve256U&) const = default;
};

struct LawDelays {
  i32 kind = 0;
  std::array<u32, 256> delays{};
  u32 count = 0;
  Status status;
  bool operator==(const LawDelays&) const = default;
};

struct ContextWords {
  bool read = false;
  i32 kind = 0;
  u16 context = 0;
  BoundedArray<u32, kMaxListEntries> words;
  VersionBlock version;
  std::array<u32, 4> spare{};
  bool operator==(const ContextWords&) const = default;
};

using Bytes256 = std::array<u8, 256>;
using Bytes16 = std::array<u8, 16>;
using ByteList = BoundedArray<u8, kMaxByteList>;

struct ByteLong {
  u8 key = 0;
  u32 value = 0;
  bool operator==(const ByteLong&) const = default;
};
using ByteLongList = BoundedArray<ByteLong, kMaxListEntries>;

struct LongTriple {
  u32 first = 0, second = 0;
  std::array<u32, 4> words{};
  bool operator==(const LongTriple&) const = default;
};
using LongTripleList = BoundedArray<LongTriple, kMaxListEntries>;

struct EncoderRange {
  bool flag = false;
  std::array<u32, 5> words{};
  bool operator==(const EncoderRange&) const = default;
};

struct GateEntry {
  u32 gate = 0;
  i32 kind = 0;
  u32 start = 0, width = 0, level = 0;
  bool operator==(const GateEntry&) const = default;
};

struct GateList {
  bool flag = false;
  BoundedArray<GateEntry, kMaxListEntries> gates;
  bool operator==(const GateList&) const = default;
};

struct TwoWords {
  bool flag = false;
  u32 first = 0, second = 0;
  bool operator==(const TwoWords&) const = default;
};

struct AlarmSetup {
  bool flag = false;
  std::array<u32, 7> words{};
  u32 first = 0, second = 0;
  std::array<u32, 30> more{};
  bool operator==(const AlarmSetup&) const = default;
};

struct IoSetup {
  bool flag = false;
  u16 shortA = 0;
  u8 byteA = 0, byteB = 0;
  u16 shortB = 0, shortC = 0;
  std::array<u32, 32> words{};
  bool operator==(const IoSetup&) const = default;
};

// ---- Records of the phased-array program ----

struct ElementDelay {
  i32 element = 0;
  bool active = false;
  i32 delay = 0;
  i32 gain = 0;
  bool operator==(const ElementDelay&) const = default;
};

struct FocalLawV1 {
  i16 number = 0;
  i32 wordA = 0, wordB = 0;
  std::array<ElementDelay, 32> transmission{};
  std::array<ElementDelay, 32> reception{};
  i32 wordC = 0, wordD = 0;
  i16 shortA = 0, shortB = 0;
  i32 wordE = 0;
  i32 intA = 0, intB = 0;
  std::array<i32, 4> longs{};
  bool flagA = false, flagB = false;
  std::array<i32, 4> tableA{};
  std::array<i32, 4> tableB{};
  bool operator==(const FocalLawV1&) const = default;
};

struct FocalLaw {
  i16 number = 0;
  std::array<i32, 3> wordsA{};
  i16 shortA = 0, shortB = 0;
  std::array<i32, 5> wordsB{};
  bool flagA = false, flagB = false;
  std::array<i32, 4> tableA{};
  std::array<i32, 4> tableB{};
  BoundedArray<ElementDelay, kMaxElements> transmission;
  BoundedArray<ElementDelay, kMaxElements> reception;
  bool operator==(const FocalLaw&) const = default;
};

struct FocalLawListV1 {
  bool flag = false;
  BoundedArray<FocalLawV1, kMaxLaws> laws;
  bool operator==(const FocalLawListV1&) const = default;
};

struct FocalLawList {
  bool flag = false;
  BoundedArray<FocalLaw, kMaxLaws> laws;
  bool operator==(const FocalLawList&) const = default;
};

struct LawPair {
  i32 word = 0;
  std::array<FocalLawV1, 2> laws{};
  bool operator==(const LawPair&) const = default;
};

// A selector of 0xFFFF asks for the stored record instead of storing this one.
struct PaSettings {
  i16 first = 0;
  i16 selector = 0;
  i16 third = 0;
  std::array<i32, 3> words{};
  i16 shortA = 0, shortB = 0;
  i32 last = 0;
  bool operator==(const PaSettings&) const = default;
};

struct LawHeader {
  i32 first = 0;
  i16 shortA = 0, shortB = 0;
  i32 last = 0;
  bool operator==(const LawHeader&) const = default;
};

struct ElementMap {
  std::array<u16, 10> shorts{};
  std::array<u32, 3> words{};
  bool operator==(const ElementMap&) const = default;
};

struct LawIndex {
  i32 law = 0;
  i16 first = 0, second = 0, third = 0;
  bool operator==(const LawIndex&) const = default;
};

struct ShortPair {
  u16 first = 0, second = 0;
  bool operator==(const ShortPair&) const = default;
};

struct ShortTables {
  BoundedArray<u16, kMaxFifoWords> first;
  BoundedArray<u16, kMaxFifoWords> second;
  bool operator==(const ShortTables&) const = default;
};

struct DynFifo {
  u16 table = 0;
  ShortTables tables;
  bool operator==(const DynFifo&) const = default;
};

using ByteBlock = BoundedBytes<kMaxByteBlock>;

struct ShortTriple {
  u16 first = 0, second = 0, third = 0;
  bool operator==(const ShortTriple&) const = default;
};

struct ShortTripleBytes {
  ShortTriple shorts;
  BoundedBytes<kMaxTripleBytes> bytes;
  bool operator==(const ShortTripleBytes&) const = default;
};

struct CommandReply {
  std::array<char, 4096> text{};
  i32 status = 0;
  bool operator==(const CommandReply&) const = default;
};

struct DspTables {
  u8 first = 0, second = 0;
  std::array<char, 768> tableA{};
  std::array<char, 768> tableB{};
  std::array<char, 768> tableC{};
  std::array<u8, 3> bytes{};
  bool operator==(const DspTables&) const = default;
};

using LongTable1024 = std::array<i32, 1024>;

struct PaChannel {
  i32 kind = 0;
  u32 first = 0, second = 0;
  std::array<u32, 4> words{};
  bool operator==(const PaChannel&) const = default;
};

struct PaGroup {
  i32 kind = 0;
  u32 first = 0, second = 0, third = 0;
  std::array<PaChannel, 4> channels{};
  std::array<u32, 4> words{};
  bool operator==(const PaGroup&) const = default;
};

struct PaStatusBlock {
  i32 kind = 0;
  u32 word = 0;
  std::array<PaGroup, 20> groups{};
  std::array<char, 256> name{};
  u32 wordB = 0;
  std::array<char, 64> textA{};
  std::array<char, 8> textB{};
  std::array<char, 8> textC{};
  std::array<char, 16> textD{};
  std::array<u32, 4> words{};
  bool operator==(const PaStatusBlock&) const = default;
};

// One routine per record, in wire order (defined beside the records).
bool XdrField(XDR* xdrs, Status& r);
bool XdrField(XDR* xdrs, VersionBlock& r);
bool XdrField(XDR* xdrs, EncoderAxis& r);
bool XdrField(XDR* xdrs, GateSetting& r);
bool XdrField(XDR* xdrs, ChannelWord& r);
bool XdrField(XDR* xdrs, Curve256& r);
bool XdrField(XDR* xdrs, ContextBody& r);
bool XdrField(XDR* xdrs, ContextV1& r);
bool XdrField(XDR* xdrs, ContextV3& r);
bool XdrField(XDR* xdrs, Context& r);
bool XdrField(XDR* xdrs, EncoderConfigV1& r);
bool XdrField(XDR* xdrs, GeneralConfigV1& r);
bool XdrField(XDR* xdrs, GeneralConfig& r);
bool XdrField(XDR* xdrs, OneContextV1& r);
bool XdrField(XDR* xdrs, OneContextV3& r);
bool XdrField(XDR* xdrs, OneContext& r);
bool XdrField(XDR* xdrs, ManyContextsV1& r);
bool XdrField(XDR* xdrs, ManyContexts32V1& r);
bool XdrField(XDR* xdrs, ContextArrayV3& r);
bool XdrField(XDR* xdrs, ContextArray& r);
bool XdrField(XDR* xdrs, OneParameter& r);
bool XdrField(XDR* xdrs, OneParameterV3& r);
bool XdrField(XDR* xdrs, ParameterList& r);
bool XdrField(XDR* xdrs, CurveSetting& r);
bool XdrField(XDR* xdrs, CurveList& r);
bool XdrField(XDR* xdrs, ChannelBlock& r);
bool XdrField(XDR* xdrs, EncoderResetFlags& r);
bool XdrField(XDR* xdrs, VersionInfoV1& r);
bool XdrField(XDR* xdrs, VersionInfo& r);
bool XdrField(XDR* xdrs, ParameterV1& r);
bool XdrField(XDR* xdrs, Curve256U& r);
bool XdrField(XDR* xdrs, LawDelays& r);
bool XdrField(XDR* xdrs, ContextWords& r);
bool XdrField(XDR* xdrs, ByteLong& r);
bool XdrField(XDR* xdrs, LongTriple& r);
bool XdrField(XDR* xdrs, EncoderRange& r);
bool XdrField(XDR* xdrs, GateEntry& r);
bool XdrField(XDR* xdrs, GateList& r);
bool XdrField(XDR* xdrs, TwoWords& r);
bool XdrField(XDR* xdrs, AlarmSetup& r);
bool XdrField(XDR* xdrs, IoSetup& r);
bool XdrField(XDR* xdrs, ElementDelay& r);
bool XdrField(XDR* xdrs, FocalLawV1& r);
bool XdrField(XDR* xdrs, FocalLaw& r);
bool XdrField(XDR* xdrs, FocalLawListV1& r);
bool XdrField(XDR* xdrs, FocalLawList& r);
bool XdrField(XDR* xdrs, LawPair& r);
bool XdrField(XDR* xdrs, PaSettings& r);
bool XdrField(XDR* xdrs, LawHeader& r);
bool XdrField(XDR* xdrs, ElementMap& r);
bool XdrField(XDR* xdrs, LawIndex& r);
bool XdrField(XDR* xdrs, ShortPair& r);
bool XdrField(XDR* xdrs, ShortTables& r);
bool XdrField(XDR* xdrs, DynFifo& r);
bool XdrField(XDR* xdrs, ShortTriple& r);
bool XdrField(XDR* xdrs, ShortTripleBytes& r);
bool XdrField(XDR* xdrs, CommandReply& r);
bool XdrField(XDR* xdrs, DspTables& r);
bool XdrField(XDR* xdrs, PaChannel& r);
bool XdrField(XDR* xdrs, PaGroup& r);
bool XdrField(XDR* xdrs, PaStatusBlock& r);

}  // namespace hostserver
