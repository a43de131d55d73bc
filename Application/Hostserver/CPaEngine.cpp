#include "Application/Hostserver/CPaEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Devices/AcqIoControls.h"

namespace hostserver {
namespace {

// Driver answers: the status word, then the answer.
constexpr size_t kStatusWord = 4;
constexpr size_t kGates = 9;
constexpr size_t kCurvePoints = 256;
// The gain-curve block: {u16 context, u16 context, u8 in use, u8 0, u16 256, u16 count, points},
// padded to the driver's 528 bytes.
constexpr size_t kCurveBlock = 528, kCurveCount = 8, kCurveFirstPoint = 10;

class Block {
 public:
  explicit Block(size_t size) : m_bytes(size, 0) {}
  Block& U8(size_t at, uint8_t v) {
    m_bytes[at] = v;
    return *this;
  }
  Block& U16(size_t at, uint16_t v) {
    m_bytes[at] = static_cast<uint8_t>(v);
    m_bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    return *this;
  }
  Block& U32(size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) m_bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }
  Block& Bytes(size_t at, const uint8_t* from, size_t n) {
    std::memcpy(&m_bytes[at], from, n);
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

// A block that begins with the context number twice (first and last channel of the setting).
Block ContextBlock(size_t size, uint16_t context) { return std::move(Block(size).U16(0, context).U16(2, context)); }

// Reads of an answer, offsets counted after the status word.
uint16_t Get16(const std::vector<uint8_t>& answer, size_t at) {
  return static_cast<uint16_t>(answer[kStatusWord + at] | answer[kStatusWord + at + 1] << 8);
}
uint32_t Get32(const std::vector<uint8_t>& answer, size_t at) {
  return Get16(answer, at) | static_cast<uint32_t>(Get16(answer, at + 2)) << 16;
}

// The settings as the driver takes them; the answers of their reads have the same layout.
Block RectificationBlock(uint16_t context, const ContextBody& body) {
  return std::move(ContextBlock(6, context).U16(4, body.rectifier));
}
Block CompressionBlock(uint16_t context, const ContextBody& body) {
  return std::move(ContextBlock(28, context)
                       .U16(4, static_cast<uint16_t>(body.delay))
                       .U16(6, static_cast<uint16_t>(body.range))
                       .Bytes(8, body.bytesA.data(), body.bytesA.size())
                       .Bytes(12, body.bytesB.data(), body.bytesB.size())
                       .U16(20, static_cast<uint16_t>(body.offset))
                       .Bytes(22, body.bytesC.data(), body.bytesC.size()));
}
Block AveragingBlock(uint16_t context, const ContextBody& body) {
  return std::move(ContextBlock(6, context).U16(4, body.bytesD[0]));
}
Block SmoothingBlock(uint16_t context, const ContextBody& body) {
  return std::move(ContextBlock(6, context).U16(4, body.filter));
}
Block AcquisitionRateBlock(uint16_t context, const ContextBody& body) {
  return std::move(ContextBlock(12, context).U32(4, body.word).U16(8, body.gain));
}
constexpr size_t kGateStride = 12;
Block GateBlock(uint16_t context, const ContextBody& body) {
  Block block = ContextBlock(4 + kGates * kGateStride, context);
  for (size_t g = 0; g < kGates; ++g) {
    const GateSetting& gate = body.gates[g];
    const size_t at = 4 + g * kGateStride;
    block.U32(at, gate.start).U32(at + 4, gate.width).U8(at + 8, gate.level).U8(at + 9, gate.flags);
  }
  return block;
}
Block GateModeBlock(uint16_t context, const ContextBody& body) {
  Block block = ContextBlock(4 + kGates * 4, context);
  for (size_t g = 0; g < kGates; ++g) {
    const GateSetting& gate = body.gates[g];
    const size_t at = 4 + g * 4;
    block.U8(at, gate.gate).U8(at + 1, gate.mode).U8(at + 2, gate.source).U8(at + 3, gate.detection);
  }
  return block;
}

template <size_t N>
void PutText(std::array<char, N>& field, const char* text) {
  field = {};
  std::snprintf(field.data(), N, "%s", text);
}

void CurveFromAnswer(const std::vector<uint8_t>& answer, Curve256& curve) {
  curve.count = Get16(answer, kCurveCount);
  for (size_t i = 0; i < kCurvePoints; ++i)
    curve.points[i] = static_cast<int16_t>(Get16(answer, kCurveFirstPoint + 2 * i));
}

}  // namespace

CPaEngine::CPaEngine(CIoControlSender& sender, CServerGeneralIo& generalIo, CServerDsp& dsp, int platformClass)
    : m_sender(sender), m_generalIo(generalIo), m_dsp(dsp), m_operations(sender, generalIo, platformClass) {}

uint16_t CPaEngine::AnswerWord(const Answer& answer, size_t at) { return Get16(answer, at); }

bool CPaEngine::Send(DWORD code, const void* input, DWORD size, Answer& answer) {
  answer.assign(kAcqIoAnswerSize, 0);
  return m_sender.SendIoControl(code, input, size, answer.data(), kAcqIoAnswerSize);
}

bool CPaEngine::Send(DWORD code, const std::vector<uint8_t>& input, Answer& answer) {
  return Send(code, input.data(), static_cast<DWORD>(input.size()), answer);
}

bool CPaEngine::Write(DWORD code, DWORD pairedRead, uint16_t context, const std::vector<uint8_t>& block,
                      Answer& answer) {
  if (Send(code, block, answer)) return true;
  m_failed = true;
  Send(pairedRead, &context, sizeof context, answer);
  return false;
}

int CPaEngine::Initialize(CServerAcquisition* acquisition) {
  constexpr size_t kModuleInformation = 336 + 1120 + 468;
  m_acquisition = acquisition;
  int result = 0;
  Answer answer;
  if (Send(kAcqIoModuleInformation, nullptr, 0, answer)) {
    m_moduleInformation.assign(answer.begin() + kStatusWord, answer.begin() + kStatusWord + kModuleInformation);
  } else {
    m_moduleInformation.assign(kModuleInformation, 0);
    result = 1;
  }
  const Block enables = std::move(Block(16).U32(0, 0x00010001));
  if (!Send(kAcqIoSetEnables, enables.bytes(), answer)) result = 1;
  return result;
}

int CPaEngine::StartAcquisition() {
  int result = 0;
  if (m_curvePending) {
    uint8_t answer[kStatusWord] = {};
    if (!m_sender.SendIoControl(kAcqIoApplyGainTables, nullptr, 0, answer, sizeof answer)) result = 1;
    m_curvePending = false;
  }
  if (!m_acquisition || !m_acquisition->Start()) result = 1;
  return result;
}

int CPaEngine::StopAcquisition() {
  if (!m_acquisition) return 1;
  m_acquisition->Stop();
  return 0;
}

int CPaEngine::Connect() {
  m_operations.CountConfiguration();
  const uint16_t one = 1;
  Answer answer;
  return Send(kAcqIoSetContextQuantity, &one, sizeof one, answer) ? 0 : 1;
}

int CPaEngine::GetStatus(Status& status) { return m_operations.FillStatus(status); }

int CPaEngine::CheckContextCount(uint16_t context, bool grow) {
  uint16_t count = 0;
  if (!m_operations.ContextCount(count)) return 1;
  uint16_t wanted = count;
  if (grow && context >= count) wanted = static_cast<uint16_t>(context + 1);
  if (!grow && count > context) wanted = context;
  if (wanted == count) return 0;
  Answer answer;
  return Send(kAcqIoSetContextQuantity, &wanted, sizeof wanted, answer) ? 0 : 1;
}

int CPaEngine::CScanSetup(uint16_t context, const ContextBody& body) {
  int result = 0;
  Answer answer;
  auto check = [&](bool sent) {
    if (!sent) result = 1;
  };
  check(CScanHooks(context, body) == 0);
  check(Send(kAcqIoGetAScanCompression, &context, sizeof context, answer));
  check(Send(kAcqIoSetGateMode, GateModeBlock(context, body).bytes(), answer));
  check(Send(kAcqIoGetGateMode, &context, sizeof context, answer));
  m_dsp.SetCScanProcessing(context, body);
  check(m_dsp.RequestCScanProcessing(context));
  check(Send(kAcqIoGetGate, &context, sizeof context, answer));
  check(Send(kAcqIoSetGate, GateBlock(context, body).bytes(), answer));
  check(Send(kAcqIoGetGate, &context, sizeof context, answer));
  m_operations.CheckRate();
  return result;
}

int CPaEngine::WriteCurvePoints(uint16_t context, Curve256& curve) {
  const int32_t count = std::clamp<int32_t>(curve.count, 0, kCurvePoints);
  Block block = ContextBlock(kCurveBlock, context);
  block.U8(4, curve.count > 0 ? 1 : 0).U16(6, kCurvePoints).U16(kCurveCount, static_cast<uint16_t>(count));
  for (size_t i = 0; i < kCurvePoints; ++i) {
    // The gain curve has no negative points.
    if (curve.points[i] < 0) curve.points[i] = 0;
    block.U16(kCurveFirstPoint + 2 * i, static_cast<uint16_t>(curve.points[i]));
  }
  Answer answer;
  int result = 0;
  if (Send(kAcqIoSetGainTable, block.bytes(), answer)) {
    m_curvePending = true;
  } else {
    result = 1;
    m_failed = true;
    if (!Send(kAcqIoGetGainTable, &context, sizeof context, answer)) return 1;
  }
  CurveFromAnswer(answer, curve);
  return result;
}

int CPaEngine::WriteCurveSetting(uint16_t context, uint16_t& value) {
  Answer answer;
  if (Send(kAcqIoSetGain, ContextBlock(6, context).U16(4, value).bytes(), answer)) {
    value = Get16(answer, 4);
    return 0;
  }
  value = Send(kAcqIoGetGain, &context, sizeof context, answer) ? Get16(answer, 4) : 0;
  return 1;
}

int CPaEngine::WriteContext(Context& context) {
  const uint16_t n = context.number;
  ContextBody& body = context.body;
  int result = CheckContextCount(n, context.grow != 0);
  if (context.enabled == 0) return result;
  auto check = [&](int step) {
    if (step != 0) result = 1;
  };
  auto checkSent = [&](bool sent) {
    if (!sent) result = 1;
  };
  Answer answer;
  checkSent(Write(kAcqIoSetRectification, kAcqIoGetRectification, n, RectificationBlock(n, body).bytes(), answer));
  check(CScanSetup(n, body));
  check(BeforeCompression(n, body));
  checkSent(Write(kAcqIoSetAScanCompression, kAcqIoGetAScanCompression, n, CompressionBlock(n, body).bytes(),
                  answer));
  // The rate block: 20 pulses a second (in tenths) unless the context paces on its data and its
  // data allows less.
  const uint8_t dataPaced = RateBlockFlag(n);
  uint32_t tenths = 200;
  if (dataPaced != 0) {
    const std::optional<uint64_t> perPulse = m_operations.DataPerPulse();
    const double highest =
        (m_operations.GetPlatformClass() == 1 ? 2100000.0 : 1500000.0) / static_cast<double>(perPulse.value_or(1));
    if (highest < 20) tenths = static_cast<uint32_t>(highest * 10);
  }
  const Block rate = std::move(ContextBlock(16, n).U32(8, tenths).U8(12, dataPaced));
  if (!Send(kAcqIoSetDataSync, rate.bytes(), answer)) {
    m_failed = true;
    result = 1;
    Send(kAcqIoGetDataSync, rate.bytes(), answer);
  }
  checkSent(Send(kAcqIoGetSyncPeriod, nullptr, 0, answer));
  checkSent(Write(kAcqIoSetAveraging, kAcqIoGetAveraging, n, AveragingBlock(n, body).bytes(), answer));
  check(AfterAveraging(n, body));
  check(WriteCurveSetting(n, body.curveValue));
  check(BeforeSmoothing(n, body));
  checkSent(Send(kAcqIoSetSmoothing, SmoothingBlock(n, body).bytes(), answer));
  checkSent(Send(kAcqIoGetSmoothing, &n, sizeof n, answer));
  check(AfterSmoothing(n, body));
  check(CScanSetup(n, body));
  checkSent(Send(kAcqIoGetSyncPeriod, nullptr, 0, answer));
  checkSent(Send(kAcqIoGetAScanCompression, &n, sizeof n, answer));
  checkSent(Write(kAcqIoSetAcquisitionRate, kAcqIoGetAcquisitionRate, n, AcquisitionRateBlock(n, body).bytes(),
                  answer));
  m_dsp.DefineAlarms(n, body);
  Curve256 none;
  check(WriteCurvePoints(n, context.curve.items.empty() ? none : context.curve.items.front()));
  m_operations.CheckRate();
  return result;
}

int CPaEngine::ReadContext(Context& context) {
  const uint16_t n = context.number;
  ContextBody& body = context.body;
  int result = 0;
  Answer answer;
  auto read = [&](DWORD code) {
    if (Send(code, &n, sizeof n, answer)) return true;
    result = 1;
    return false;
  };
  if (read(kAcqIoGetAScanCompression)) {
    body.delay = static_cast<int16_t>(Get16(answer, 4));
    body.range = static_cast<int16_t>(Get16(answer, 6));
    std::memcpy(body.bytesA.data(), &answer[kStatusWord + 8], body.bytesA.size());
    std::memcpy(body.bytesB.data(), &answer[kStatusWord + 12], body.bytesB.size());
    body.offset = static_cast<int16_t>(Get16(answer, 20));
    std::memcpy(body.bytesC.data(), &answer[kStatusWord + 22], body.bytesC.size());
  }
  if (read(kAcqIoGetRectification)) body.rectifier = static_cast<uint8_t>(Get16(answer, 4));
  read(kAcqIoGetDataSync);
  if (!Send(kAcqIoGetSyncPeriod, nullptr, 0, answer)) result = 1;
  if (read(kAcqIoGetAveraging)) body.bytesD[0] = static_cast<uint8_t>(Get16(answer, 4));
  if (read(kAcqIoGetAcquisitionRate)) {
    body.word = Get32(answer, 4);
    body.gain = Get16(answer, 8);
  }
  if (read(kAcqIoGetGain)) body.curveValue = Get16(answer, 4);
  if (ReadHooks(n, body) != 0) result = 1;
  if (read(kAcqIoGetSmoothing)) body.filter = static_cast<uint8_t>(Get16(answer, 4));
  if (ReadGates(n, body.gates) != 0) result = 1;
  if (!m_dsp.RequestCScanProcessing(n)) result = 1;
  if (read(kAcqIoGetGainTable)) {
    Curve256 curve;
    CurveFromAnswer(answer, curve);
    context.curve.items.assign(1, curve);
  }
  uint16_t count = 0;
  if (!m_operations.ContextCount(count)) result = 1;
  if (!m_dsp.RequestAlarmDefine(n)) result = 1;
  return result;
}

int CPaEngine::ReadGates(uint16_t context, std::array<GateSetting, 9>& gates) {
  int result = 0;
  Answer answer;
  if (Send(kAcqIoGetGate, &context, sizeof context, answer)) {
    for (size_t g = 0; g < kGates; ++g) {
      const size_t at = 4 + g * kGateStride;
      GateSetting& gate = gates[g];
      gate.start = Get32(answer, at);
      gate.width = Get32(answer, at + 4);
      gate.level = answer[kStatusWord + at + 8];
      gate.flags = answer[kStatusWord + at + 9];
    }
  } else {
    result = 1;
  }
  if (Send(kAcqIoGetGateMode, &context, sizeof context, answer)) {
    for (size_t g = 0; g < kGates; ++g) {
      const uint8_t* at = &answer[kStatusWord + 4 + g * 4];
      GateSetting& gate = gates[g];
      gate.gate = at[0];
      gate.mode = at[1];
      gate.source = at[2];
      gate.detection = at[3];
    }
  } else {
    result = 1;
  }
  return result;
}

int CPaEngine::SetDigitalOutputs(uint32_t& mask) {
  // The output state: one 32-bit word an output, 1 when it is on.
  constexpr size_t kState = 104, kOutputs = kState / 4;
  Answer answer;
  if (!Send(kAcqIoGetGeneralIoControl, nullptr, 0, answer)) return 1;
  const std::vector<uint8_t> before(answer.begin() + kStatusWord, answer.begin() + kStatusWord + kState);
  std::vector<uint8_t> state = before;
  const size_t outputs = std::min<size_t>({m_generalIo.GetDOutQty(), kOutputs, 32});
  for (size_t i = 0; i < outputs; ++i) {
    const uint32_t on = (mask >> i) & 1;
    for (size_t b = 0; b < 4; ++b) state[4 * i + b] = static_cast<uint8_t>(b == 0 ? on : 0);
  }
  int result = 0;
  if (Send(kAcqIoSetGeneralIoControl, state, answer)) {
    state.assign(answer.begin() + kStatusWord, answer.begin() + kStatusWord + kState);
  } else {
    state = before;  // nothing changed
    result = 1;
  }
  mask = 0;
  for (size_t i = 0; i < std::min<size_t>(kOutputs, 32); ++i)
    if (state[4 * i] | state[4 * i + 1] | state[4 * i + 2] | state[4 * i + 3]) mask |= 1u << i;
  return result;
}

int CPaEngine::ResetEncoders(EncoderResetFlags& record) {
  for (uint8_t k = 0; k < 2; ++k)
    if (record.flags[k]) m_generalIo.ResetEncoder(k, 0);
  FillVersionBlock(record.version);
  return 0;
}

int CPaEngine::ApplyGates(ChannelBlock& record) {
  ContextBody body;
  const size_t given = std::min(record.gates.items.size(), kGates);
  std::copy_n(record.gates.items.begin(), given, body.gates.begin());
  int result = CScanSetup(record.context, body);
  Answer answer;
  const uint16_t n = record.context;
  if (!Send(kAcqIoGetAScanCompression, &n, sizeof n, answer)) result = 1;
  std::array<GateSetting, 9> gates = body.gates;
  if (ReadGates(n, gates) != 0) result = 1;
  if (!m_dsp.RequestCScanProcessing(n)) result = 1;
  std::copy_n(gates.begin(), given, record.gates.items.begin());
  FillVersionBlock(record.version);
  return result;
}

int CPaEngine::ApplyCurve(CurveSetting& record) {
  int result = WriteCurvePoints(record.context, record.curve);
  if (WriteCurveSetting(record.context, record.value) != 0) result = 1;
  return result;
}

int CPaEngine::ApplyCurveList(CurveList& record) {
  int result = 0;
  for (CurveSetting& curve : record.curves.items)
    if (ApplyCurve(curve) != 0) result = 1;
  FillVersionBlock(record.version);
  return result;
}

void CPaEngine::FillVersionBlock(VersionBlock& block) {
  block = VersionBlock{};
  block.word = m_operations.GetConfigurationCounter();
  uint16_t count = 0;
  if (m_operations.ContextCount(count)) block.first = count;
}

int CPaEngine::ApplyContext(OneContext& record) {
  int result = 0;
  if (!record.read) {
    m_operations.CountConfiguration();
    result = WriteContext(record.context);
  } else {
    result = ReadContext(record.context);
  }
  record.error = m_failed;
  FillVersionBlock(record.version);
  return result;
}

int CPaEngine::ApplyContexts(ContextArray& record) {
  int result = 0;
  if (!record.read) m_operations.CountConfiguration();
  for (Context& context : record.contexts.items)
    if ((record.read ? ReadContext(context) : WriteContext(context)) != 0) result = 1;
  FillVersionBlock(record.version);
  return result;
}

int CPaEngine::ApplyGeneral(GeneralConfig& record) {
  GeneralConfigV1& general = record.general;
  int result = 0;
  uint16_t hookValue = general.hookValue;
  if (!general.read) {
    m_operations.CountConfiguration();
    if (!WriteGeneralValue(hookValue)) return 1;
    if (!m_operations.SetRate(general.rate)) result = 1;
    m_operations.CheckRate();
  } else {
    hookValue = GeneralHookValue(general.hookValue);
  }
  general.counter = m_operations.GetConfigurationCounter();
  if (m_operations.FillStatus(general.status) != 0) result = 1;
  const double rate = m_operations.CurrentRate();
  general.rate = rate < 1 ? 1 : static_cast<uint16_t>(std::min(rate, 65535.0));
  general.hookValue = hookValue;
  general.boardKind = BoardKind();
  general.version = 4;
  general.flag = false;
  general.bytes = {};
  record.moreBytes = {};
  record.shortA = 0;
  return result;
}

int CPaEngine::GetVersion(VersionInfo& record) {
  if (!m_versionBuilt) {
    VersionInfo& v = m_version;
    v = VersionInfo{};
    std::snprintf(v.name.data(), v.name.size(), "v1 B%d.%d ", 3, 8);
    v.second = 1;
    // The module record's board count (bytes 16 and 17).
    if (m_moduleInformation.size() >= 18)
      v.moduleField = static_cast<uint16_t>(m_moduleInformation[16] | m_moduleInformation[17] << 8);
    v.byteA = 1;
    v.flagB = true;
    v.memory = 0x40000;
    const std::array<uint8_t, 6>& a = m_identity.address;
    std::snprintf(v.address.data(), v.address.size(), "%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    v.memoryB = 0x400000;
    PutText(v.cpu, "GEODE");
    PutText(v.system, "CE");
    v.version = m_identity.ReleaseBytes();
    PutText(v.buildDate, "Mar  1 2007 13:58:00");
    v.bytes = {2, 7, 5};
    v.wordD = 0x1FF4;
    v.wordE = 0x27FFEC;
    v.wordF = 0x1F;
    VersionDetails(v);
    m_versionBuilt = true;
  }
  record = m_version;
  record.state = m_acquisition && m_acquisition->IsRunning() ? 8 : 1;
  int result = 0;
  uint16_t count = 0;
  if (m_operations.ContextCount(count)) {
    record.contexts = count;
  } else {
    result = 1;
  }
  record.temperature = m_identity.temperature ? m_identity.temperature() : 0;
  return result;
}

void CPaEngine::VersionDetails(VersionInfo& version) {
  version.kind = BoardKind();
  AppendToName(version, "PA");
}

void CPaEngine::AppendToName(VersionInfo& version, const char* tag) {
  const size_t used = std::strlen(version.name.data());
  std::snprintf(version.name.data() + used, version.name.size() - used, "%s", tag);
}

int CPaEngine::SelectLaw(LawIndex& record) {
  const uint16_t law = static_cast<uint16_t>(record.law);
  Answer answer;
  return Send(kAcqIoGetSummedGain, &law, sizeof law, answer) ? 0 : 1;
}

}  // namespace hostserver
