#include "System/Drivers/Moduledriver/CAcqBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/WinError.h"

namespace {

constexpr DWORD Mask(unsigned width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1; }

}  // namespace

CAcqBoard::CAcqBoard(const AcqBoardLayout& layout,
                     std::shared_ptr<acqdriver::GeneralIoPort> generalIo,
                     std::shared_ptr<acqdriver::ModuleIdentityPort> identity)
    : m_layout(layout),
      m_io(generalIo ? std::move(generalIo) : acqdriver::MakeGeneralIoPort()),
      m_identity(identity ? std::move(identity) : acqdriver::MakeModuleIdentityPort()),
      m_curves(std::make_unique<TAcqTCG[]>(kSubUnits * kMaxContexts)),
      m_gainTables(std::make_unique<TAcqGainTable[]>(kSubUnits * kMaxContexts)) {
  m_interruptLine = 10;
  ReadBaseAddresses(m_layout.pciDevice);
  m_registers = MapPhysical(m_baseAddresses[1] & ~0xFu, m_layout.registerWindowSize);
  if (!m_registers) {
    SetStatus(kAcqMappingFailed - kAcqStatusBase);
    return;
  }
  m_registerWindowSize = m_layout.registerWindowSize;
  m_memory = MapPhysical(m_baseAddresses[2] & ~0xFu, m_layout.memoryWindowSize);
  if (!m_memory) {
    ReleaseRegisterWindow();
    SetStatus(kAcqMappingFailed - kAcqStatusBase);
    return;
  }
  m_io->Open();
  m_spread = 1;
  m_repetitionLimit = 12000;
  m_familyCode = kAcqFamilyGeneral;
  m_contextQuantity[0] = m_contextQuantity[1] = 1;
  m_speedMode = 0;
  if (!RequestState(eReady)) SetStatus(kAcqStateRefused - kAcqStatusBase);
}

CAcqBoard::~CAcqBoard() {
  // Memory window first, then the registers.
  m_memory.reset();
  ReleaseRegisterWindow();
}

// ---- registers

DWORD CAcqBoard::RegisterWord(DWORD offset) const {
  if (!m_registers || offset + 4 > m_registerWindowSize) return 0;
  return m_registers->Read32(offset);
}

void CAcqBoard::SetRegisterWord(DWORD offset, DWORD value) {
  if (!m_registers || offset + 4 > m_registerWindowSize) return;
  m_registers->Write32(offset, value);
}

namespace {

DWORD FieldOf(DWORD word, unsigned shift, unsigned width) { return (word >> shift) & Mask(width); }

DWORD WithField(DWORD word, unsigned shift, unsigned width, DWORD value) {
  DWORD mask = Mask(width) << shift;
  return (word & ~mask) | ((value << shift) & mask);
}

}  // namespace

DWORD CAcqBoard::ModuleBlock(unsigned subUnit) const {
  return subUnit && m_layout.secondSubUnitBlocks ? m_layout.secondModuleBlock : m_layout.moduleBlock;
}

DWORD CAcqBoard::ContextBlocks(unsigned subUnit) const {
  return subUnit && m_layout.secondSubUnitBlocks ? m_layout.secondContextBlocks : m_layout.contextBlocks;
}

DWORD CAcqBoard::ModuleWord(unsigned subUnit, unsigned word) const {
  return RegisterWord(ModuleBlock(subUnit) + 4 * word);
}

void CAcqBoard::SetModuleWord(unsigned subUnit, unsigned word, DWORD value) {
  SetRegisterWord(ModuleBlock(subUnit) + 4 * word, value);
}

DWORD CAcqBoard::ModuleBits(unsigned subUnit, unsigned word, unsigned shift, unsigned width) const {
  return FieldOf(ModuleWord(subUnit, word), shift, width);
}

void CAcqBoard::SetModuleBits(unsigned subUnit, unsigned word, unsigned shift, unsigned width,
                              DWORD value) {
  SetModuleWord(subUnit, word, WithField(ModuleWord(subUnit, word), shift, width, value));
}

DWORD CAcqBoard::ContextWord(unsigned subUnit, unsigned context, unsigned word) const {
  if (context >= m_layout.contextCount) return 0;
  return RegisterWord(ContextBlocks(subUnit) + m_layout.contextBlockSize * context + 4 * word);
}

void CAcqBoard::SetContextWord(unsigned subUnit, unsigned context, unsigned word, DWORD value) {
  if (context >= m_layout.contextCount) return;
  SetRegisterWord(ContextBlocks(subUnit) + m_layout.contextBlockSize * context + 4 * word, value);
}

DWORD CAcqBoard::ContextBits(unsigned subUnit, unsigned context, unsigned word, unsigned shift,
                             unsigned width) const {
  return FieldOf(ContextWord(subUnit, context, word), shift, width);
}

void CAcqBoard::SetContextBits(unsigned subUnit, unsigned context, unsigned word, unsigned shift,
                               unsigned width, DWORD value) {
  SetContextWord(subUnit, context, word, WithField(ContextWord(subUnit, context, word), shift, width, value));
}

// ---- open and close

void CAcqBoard::FillCapabilities() {
  TAcqModuleCapabilities& c = m_capabilities;
  c = {};
  c.maxContexts = 256;
  c.maxGain = 740;
  c.gainScale = 10;
  c.negativeStartAllowed = 1;
  c.value12 = 100;
  c.value20 = 1;
  c.maxAScanStart = 9900800;
  c.minAScanStart = c.negativeStartAllowed ? -20460 : 0;
  c.maxAScanRange = 9900800;
  c.minAScanRange = 320;
  c.value52 = 100;
  c.value56 = 9900800;
  c.maxGateEnd = 9900800;
  c.minGateSize = 320;
  c.gateCount = kGateCount;
  WORD boards = 0;
  std::memcpy(&boards, m_moduleInformation + 16, sizeof boards);
  bool twoBoards = m_moduleValid && boards == 2;
  if (twoBoards) {
    c.twoBoards88 = 1;
    c.utModeAvailable = 1;
    c.twoBoards92 = 1;
    c.utVoltageSelectable = 1;
    const WORD limits[7] = {3, 50, 0, 100, 1, 200, 3};
    std::memcpy(c.utLimits, limits, sizeof limits);
    c.utFilterTablePresent = 1;
    c.utFilterCount = 3;
    c.utFilters[0] = {2, 1, 0, 700000, 5000000};
    c.utFilters[1] = {2, 2, 0, 2000000, 10000000};
    c.utFilters[2] = {2, 3, 0, 5000000, 15000000};
  }
  c.subUnitCount = 1;
  c.minUtPulseWidth = 300;
  c.maxUtPulseWidth = 5000;
  c.maxTcgGain = 740;
  c.maxTcgPoints = 256;
  c.gainCurveLength = 1024;
  c.tcgLimitForm0 = 150;
  c.tcgLimitForm1 = 400;
  c.value174 = 120;
  c.maxGainSlope = 20;
  c.minTcgSpacing = 80;
  c.elementSharing = 1;
  c.paFilterTablePresent = 1;
  c.paFilterCount = 8;
  const TAcqFilterEntry pa[8] = {
      {0, 0, 0, 1500000, 1500000},   {2, 1, 0, 1000000, 3370000},  {2, 2, 0, 2000000, 7500000},
      {2, 3, 0, 3750000, 11250000},  {2, 4, 0, 5000000, 15000000}, {1, 5, 0, 3500000, 3500000},
      {1, 6, 0, 6000000, 6000000},   {1, 7, 0, 10000000, 10000000}};
  std::memcpy(c.paFilters, pa, sizeof pa);
  c.frequencySpanLow = 2100000;
  c.frequencySpanHigh = m_hardwareRevision == 66 ? 22000000 : 29000000;

  DWORD revisionBits = 0;
  if (m_hardwareRevision == 66)
    revisionBits = 2;
  else if (m_moduleInformation[58] == 1)
    revisionBits = 1;
  for (unsigned s = 0; s < kSubUnits; ++s) SetModuleBits(s, 11, 29, 2, revisionBits);
}

bool CAcqBoard::Open() {
  if (GetState() != eReady) {
    SetStatus(kAcqStateRefused - kAcqStatusBase);
    return false;
  }
  std::memset(m_moduleInformation, 0, sizeof m_moduleInformation);
  std::memset(m_boardRecords, 0, sizeof m_boardRecords);
  std::fill_n(m_curves.get(), kSubUnits * kMaxContexts, TAcqTCG{});
  std::fill_n(m_gainTables.get(), kSubUnits * kMaxContexts, TAcqGainTable{});
  DWORD read = m_identity ? m_identity->ReadModuleInfo(m_moduleInformation) : 1;
  m_moduleKind = m_moduleInformation[57] == 4 ? 4 : 0;
  WORD boards = 0;
  std::memcpy(&boards, m_moduleInformation + 16, sizeof boards);
  bool valid = read == 0 && boards >= 1 && boards <= 2;
  if (valid) {
    BYTE kind0 = m_moduleInformation[20];
    valid = kind0 == 12 || kind0 == 1 || kind0 == 126 || kind0 == 127;
    if (boards == 2 && m_moduleInformation[20 + 56] != 2) valid = false;
  }
  for (unsigned b = 0; valid && b < boards; ++b)
    valid = m_identity->ReadBoardInfo(b, m_boardRecords[b]) == 0;
  m_moduleValid = valid;

  FillCapabilities();
  LoadBoardCalibration();
  FillCapabilities();

  ResetPaceGenerator();

  for (unsigned s = 0; s < kSubUnits; ++s) {
    SetModuleBits(s, 4, 24, 8, 0);
    SetModuleBits(s, 4, 4, 1, 1);
    SetModuleBits(s, 4, 6, 10, 1000);
    SetModuleBits(s, 2, 8, 1, 1);
    SetModuleBits(s, 2, 8, 1, 0);
    SetModuleBits(s, 2, 0, 8, 0);
    SetModuleWord(s, 3, (64u << 16) | 1024u);
    SetModuleBits(s, 4, 2, 2, 3);
    SetModuleBits(s, 4, 0, 2, 0);
    SetModuleBits(s, 5, 30, 1, 0);
    SetModuleBits(s, 7, 8, 24, 20);
    SetModuleBits(s, 6, 8, 8, 0);
    SetModuleBits(s, 6, 0, 8, 0xFF);
    SetModuleBits(s, 6, 30, 1, 1);
    SetModuleBits(s, 11, 10, 5, 0x1F);
    SetModuleBits(s, 11, 16, 9, 0);
    SetModuleBits(s, 6, 16, 10, 925);
    CAcqBoard::ResetContext(s, 0);
  }
  m_appliedFrequency = 0.0;
  m_requestedFrequency = 20.0;
  return RequestState(eOpen);
}

bool CAcqBoard::OpenDevice() {
  std::lock_guard guard(m_ioLock);
  return Open();
}

bool CAcqBoard::CloseDevice() {
  std::lock_guard guard(m_ioLock);
  return Close();
}

DWORD CAcqBoard::ReadDevice(void* buffer, DWORD size) {
  std::lock_guard guard(m_ioLock);
  return Read(buffer, size);
}

DWORD CAcqBoard::WriteDevice(const void* buffer, DWORD size) {
  std::lock_guard guard(m_ioLock);
  return Write(buffer, size);
}

DWORD CAcqBoard::SeekDevice(long distance, WORD method) {
  std::lock_guard guard(m_ioLock);
  return Seek(distance, method);
}

bool CAcqBoard::Close() {
  StopPace();
  return RequestState(eReady);
}

// ---- pace

DWORD CAcqBoard::SequenceDuration(unsigned subUnit) const {
  DWORD dead = ModuleBits(subUnit, 4, 6, 10);
  DWORD total = 0;
  for (unsigned c = 0; c < m_contextQuantity[subUnit] && c < m_layout.contextCount; ++c) {
    DWORD repetitions = ContextBits(subUnit, c, acqcontext::kRepetitions) + 1;
    total += repetitions * (dead + ContextBits(subUnit, c, 9, 0, 20));
  }
  return total;
}

bool CAcqBoard::StopPace() {
  if (!m_io->GetEnablePace()) return false;
  m_io->EnablePace(0);
  DWORD longest = 0;
  for (unsigned s = 0; s < kSubUnits; ++s) longest = std::max(longest, SequenceDuration(s));
  Sleep(std::max<DWORD>(10, 2 * longest / 100000 + 1));
  return true;
}

void CAcqBoard::ArmSubUnits() {
  for (unsigned s = 0; s < kSubUnits; ++s) {
    SetModuleBits(s, 6, 31, 1, 1);
    SetModuleBits(s, 5, 31, 1, 1);
  }
}

void CAcqBoard::StartPace() {
  if (m_io->GetEnablePace()) return;
  ArmSubUnits();
  Sleep(0);
  m_io->EnablePace(1);
}

// ---- frequency

CAcqBoard::FrequencyLimits CAcqBoard::MaximumFrequency(unsigned subUnit, DWORD speedMode) {
  FrequencyLimits result;
  double maximum = 1e8;
  DWORD total = 0;
  double points = 0, listeningSum = 0, s = 0;
  bool produces = false;
  DWORD dead = ModuleBits(subUnit, 4, 6, 10);
  for (unsigned c = 0; c < m_contextQuantity[subUnit] && c < m_layout.contextCount; ++c) {
    DWORD m = ContextBits(subUnit, c, acqcontext::kRepetitions) + 1;
    total += m;
    if (ContextBits(subUnit, c, acqcontext::kAScanProduced)) {
      produces = true;
      points += DataAmount(subUnit, c);
    }
    double listening = ContextBits(subUnit, c, acqcontext::kListening) * 10.0;
    listeningSum += listening * m;
    if (m_spread) {
      SetContextBits(subUnit, c, 9, 0, 20, static_cast<DWORD>(std::ceil((listening + 6000) / 10)));
      s += (listening + 6000 + dead * 10.0) * m;
    } else {
      s += (dead * 10.0 + ContextBits(subUnit, c, 9, 0, 20) * 10.0) * m;
    }
  }
  if (s > 0) maximum = std::min(maximum, 1e9 / s);
  bool dataSync = ModuleBits(subUnit, 5, 30, 1) != 0;
  if (produces && !dataSync && points > 0)
    maximum = std::min(maximum, (m_moduleKind == 4 ? 6400000.0 : 7680000.0) / points);
  double mean = total ? listeningSum / total : 0;
  DWORD power = PulserPowerLimit(mean, speedMode);
  if (power > 0 && static_cast<DWORD>(maximum) > power) maximum = power;
  result.speedLimit = speedMode == 0 ? PulserPowerLimit(mean, 1) : power;
  if (total > 0) {
    double limit = 20000;
    if (produces && !dataSync && m_moduleKind != 4) limit = m_repetitionLimit;
    if (total * maximum > limit) maximum = limit / total;
  }
  result.maximum = maximum;
  result.firings = total;
  result.sequenceNs = s;
  return result;
}

DWORD CAcqBoard::ApplyFrequency(double requested, double* replied) {
  FrequencyLimits limits = MaximumFrequency(0, m_speedMode);
  if (requested == 0.0)
    requested = m_requestedFrequency;
  else
    m_requestedFrequency = requested;
  double frequency = std::min(requested, limits.maximum);
  if (!(frequency > 0)) frequency = 1;
  double s = limits.sequenceNs + 50;
  double slack = 0;
  if (s < 1e9 / frequency) {
    slack = 1e9 / frequency - s;
  } else {
    frequency = 1e9 / s;
  }
  if (m_spread && limits.firings > 0) {
    DWORD dead = ModuleBits(0, 4, 6, 10);
    DWORD ceiling = (0x9FFFF6 - dead * 10 - 6000) / 10;
    // Below a few hundredths of a hertz the slack outgrows 32 bits: the step is bounded by the
    // ceiling before it becomes an integer, and the sum is taken in 64 bits.
    const uint64_t step = static_cast<uint64_t>(std::min(std::floor(slack / limits.firings / 10), static_cast<double>(ceiling)));
    for (unsigned c = 0; c < m_contextQuantity[0] && c < m_layout.contextCount; ++c) {
      const uint64_t period = ContextBits(0, c, 9, 0, 20);
      SetContextBits(0, c, 9, 0, 20, static_cast<DWORD>(std::min<uint64_t>(period + step, ceiling)));
    }
  }
  return ApplyPaceFrequency(frequency, limits.speedLimit, replied);
}

void CAcqBoard::ResetPaceGenerator() {
  m_io->SetReferenceClock(1);
  m_io->EnablePace(0);
  m_io->SelectPaceMode(2, 0);
  double applied = 0;
  m_io->SetPaceFrequency(20.0, &applied);
  m_io->EnableSlowMode(0);
}

DWORD CAcqBoard::ApplyPaceFrequency(double frequency, double powerLimit, double* replied) {
  m_io->SetPaceLimiter(frequency);
  double limiter = 0;
  m_io->GetPaceLimiter(&limiter);
  m_appliedFrequency = frequency;
  double reply = frequency;
  double pace = frequency;
  if (m_io->GetPaceMode() == 0) {
    reply = limiter;
    pace = std::min(pace, 20.0);
    // A power limit of 0 means none, as everywhere else in the computation.
    if (powerLimit > 0) pace = std::min(pace, powerLimit);
  }
  if (replied) *replied = reply;
  double applied = 0;
  return m_io->SetPaceFrequency(pace, &applied);
}

// ---- contexts

DWORD CAcqBoard::SetContextQuantity(unsigned subUnit, DWORD quantity) {
  if (quantity > m_layout.contextCount) return kAcqOutOfRange;
  PaceHold hold(*this);
  if (quantity == 0) {
    ResetContext(subUnit, 0);
    quantity = 1;
  }
  DWORD previous = m_contextQuantity[subUnit];
  SetModuleBits(subUnit, 4, 24, 8, quantity - 1);
  m_contextQuantity[subUnit] = static_cast<WORD>(quantity);
  for (DWORD c = previous; c < quantity; ++c) ResetContext(subUnit, c);
  RecomputeDataSync(subUnit);
  return kAcqOk;
}

void CAcqBoard::ResetContext(unsigned s, unsigned n) {
  if (n >= m_layout.contextCount) return;
  SetContextBits(s, n, acqcontext::kContextType, 1);
  SetContextBits(s, n, 14, 0, 8, 0);
  SetContextBits(s, n, acqcontext::kListening, 512);
  SetContextBits(s, n, 9, 0, 20, 10000);
  SetContextBits(s, n, acqcontext::kStartOnGateI, 0);
  SetContextBits(s, n, acqcontext::kAScanStart, 0);
  SetContextBits(s, n, 6, 21, 1, 0);
  SetContextBits(s, n, acqcontext::kRange, 512);
  SetContextBits(s, n, acqcontext::kRepetitions, 0);
  SetContextBits(s, n, 8, 28, 4, s == 0 ? 1 : 0);
  SetContextBits(s, n, 8, 27, 1, 0);
  SetContextBits(s, n, acqcontext::kCompressionLimited, 0);
  SetContextBits(s, n, acqcontext::kCompression, 1);
  SetContextBits(s, n, acqcontext::kRectification, 0);
  SetContextBits(s, n, 11, 13, 1, 0);
  SetContextBits(s, n, 11, 12, 1, 0);
  SetContextBits(s, n, 11, 9, 3, 0);
  SetContextBits(s, n, acqcontext::kCompressionIsFactor, 1);
  SetContextBits(s, n, 12, 30, 2, 2);
  SetContextBits(s, n, acqcontext::kReceiverGain, 185);
  SetContextBits(s, n, 12, 0, 16, 2048);
  SetContextBits(s, n, 13, 30, 1, 0);
  SetContextBits(s, n, acqcontext::kTcgStep, 2);
  SetContextBits(s, n, acqcontext::kTcgStart, 0);
  SetContextBits(s, n, acqcontext::kPulseFine, 0);
  SetContextBits(s, n, acqcontext::kPulseCoarse, 4);
  SetContextBits(s, n, 6, 25, 2, 0);
  SetContextBits(s, n, 10, 24, 8, 0);
  SetContextBits(s, n, 7, 29, 2, 0);
  SetContextBits(s, n, 7, 26, 3, 0);
  for (unsigned g = 0; g < acqcontext::kGates; ++g) {
    SetContextBits(s, n, acqcontext::GateStart(g), 0);
    SetContextBits(s, n, acqcontext::GateLevel(g), 0);
  }
  for (unsigned g = 0; g < acqcontext::kGates; ++g) {
    SetContextBits(s, n, acqcontext::GateFlags(g), 0);
    SetContextBits(s, n, acqcontext::GateWidth(g), 32);
  }
  SetContextBits(s, n, 10, 16, 8, 0);
  SetContextBits(s, n, 8, 20, 2, 1);
  SetContextBits(s, n, 14, 8, 1, 0);
  m_smoothingType[s][n] = 0;
  m_filterKind[s][n] = 0;
  m_filterValue[s][n] = 0;
  RecomputeDataSync(s);
}

void CAcqBoard::RecomputeDataSync(unsigned s) {
  DWORD any = 0;
  for (unsigned c = 0; c < m_contextQuantity[s] && c < m_layout.contextCount; ++c)
    if (ContextBits(s, c, m_layout.channelMaskWord, m_layout.channelMaskShift, 1)) any = 1;
  SetModuleBits(s, 5, 30, 1, any);
}

// ---- dispatch

const CAcqBoard::Code* CAcqBoard::FindCode(DWORD code) const {
  if (const Code* own = FindOwnCode(code)) return own;
  const Code* end = kCodes + kCodeCount;
  const Code* found = std::lower_bound(kCodes, end, code,
                                       [](const Code& entry, DWORD value) { return entry.code < value; });
  return found != end && found->code == code ? found : nullptr;
}

BOOL CAcqBoard::IoControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize,
                          DWORD* returned) {
  const Code* entry = FindCode(code);
  if (!entry) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  acqdriver::RequestInput input = acqdriver::SplitRequestHeader(in, in ? inSize : 0);
  DWORD reply = entry->kind == ReplyKind::Untouched ? 0 : entry->replySize;
  if (input.size < entry->inputSize || (reply && (!out || outSize < reply)) ||
      (entry->kind != ReplyKind::Untouched && !returned)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Handlers work on copies, so that a request never reads or writes past the caller's buffers
  // and the caller sees exactly the bytes the code reports.
  BYTE record[kAcqLargestReply] = {};
  BYTE result[kAcqLargestReply] = {};
  if (input.size) std::memcpy(record, input.data, std::min<DWORD>(input.size, sizeof record));
  if (reply) std::memcpy(result, out, reply);
  acqdriver::AcqRequest request(record, std::min<DWORD>(input.size, sizeof record), result, reply,
                                input.subUnit, m_layout.contextCount);
  std::lock_guard guard(m_ioLock);
  DWORD status = (this->*entry->handler)(request);
  if (entry->kind == ReplyKind::Status && reply >= 4) std::memcpy(result, &status, sizeof status);
  if (reply) std::memcpy(out, result, reply);
  if (entry->kind != ReplyKind::Untouched) *returned = reply;
  return TRUE;
}
