/*
 * Turns contexts, gates, gain tables and the pulser voltage into register fields, and works out
 * how fast the board may fire. Open reads the module's identity, puts the registers into a start
 * state and leaves one context; SetContextQuantity adds or drops contexts from there. Times in the
 * context registers count in units of 10 ns, while the frequency calculation works in ns.
 * ComputeLimit finds the shortest cycle and ApplyFrequency stretches it to the requested
 * frequency, so a change to the cycle has to be followed by ApplyFrequency, which PrfTail does for
 * handlers that report the result.
 */
#include "System/Drivers/Array32card/CPA32BoardDevice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/KernelObject.h"
#include "System/Drivers/Moduledriver/RecordBytes.h"

using acqdriver::AcqRequest;
using acqdriver::Put;

namespace {

// A free function, because the base constructor needs the layout before any member of the class
// exists.
AcqBoardLayout Array32Layout() {
  AcqBoardLayout layout;
  layout.pciDevice = 12;
  layout.registerWindowSize = 0x980000;
  layout.memoryWindowSize = 0x100000;
  layout.moduleBlock = CPA32BoardDevice::kGeneralRegisters;
  layout.contextBlocks = CPA32BoardDevice::kContextRecords;
  layout.contextBlockSize = CPA32BoardDevice::kContextRecordSize;
  layout.contextCount = 256;
  layout.gainCurveArea = CPA32BoardDevice::kTcgMemory;
  layout.moduleVersion = CPA32BoardDevice::kFpgaVersion;
  return layout;
}

constexpr DWORD kSetVoltage = 15;

}  // namespace

CPA32BoardDevice::CPA32BoardDevice(std::shared_ptr<acqdriver::GeneralIoPort> generalIo,
                                   std::shared_ptr<acqdriver::ModuleIdentityPort> identity)
    : CAcqBoard(Array32Layout(), std::move(generalIo), std::move(identity)) {
  // If the base failed, its status stays in place and the set-up below is left out.
  if (GetStatus() != kAcqOk) return;
  m_familyCode = kAcqFamilyGeneral;
  m_prfComputing = 1;
  m_repetitionLimit = 12000;
  m_filterAllowed = 1;
  m_sumGainMode = 1;
  m_lastSumGain = 0;
  m_speedMode = 0;
  m_voltageHandle = 0;
  FillCapabilities();
}

CPA32BoardDevice::~CPA32BoardDevice() = default;

// Bank 0 is always counted; each set bit in bits 4-6 of register 0x1C adds one. The value 5 has
// two bits set and gives three banks.
unsigned CPA32BoardDevice::BankCount() const { return 1 + std::popcount(GeneralBits(0x1C, 4, 3)); }

void CPA32BoardDevice::FillCapabilities() {
  // The block is built from zero and copied whole, so offsets not named here read as 0 and earlier
  // changes to m_capabilities are lost.
  BYTE c[sizeof(TAcqModuleCapabilities)] = {};
  Put<WORD>(c, 0x00, 256);
  Put<WORD>(c, 0x02, 740);
  Put<WORD>(c, 0x04, 20);
  Put<DWORD>(c, 0x08, 1);
  Put<WORD>(c, 0x0C, 100);
  Put<DWORD>(c, 0x14, 1);
  Put<DWORD>(c, 0x18, 1);
  Put<DWORD>(c, 0x1C, kTimeLimit);
  Put<INT32>(c, 0x20, -20460);
  Put<DWORD>(c, 0x24, kTimeLimit);
  Put<DWORD>(c, 0x28, 320);
  Put<WORD>(c, 0x34, 100);
  Put<DWORD>(c, 0x38, kTimeLimit);
  Put<DWORD>(c, 0x3C, 0);
  Put<DWORD>(c, 0x40, kTimeLimit);
  Put<DWORD>(c, 0x44, 320);
  Put<WORD>(c, 0x54, kGates);
  Put<WORD>(c, 0x5E, m_contextQuantity[0]);
  Put<DWORD>(c, 0x90, 300);
  Put<DWORD>(c, 0x94, 5000);
  Put<WORD>(c, 0xA0, 740);
  Put<WORD>(c, 0xA4, 256);
  Put<WORD>(c, 0xA6, 1024);
  Put<WORD>(c, 0xA8, 70);
  Put<WORD>(c, 0xAA, 300);
  Put<WORD>(c, 0xAC, 80);
  Put<WORD>(c, 0xAE, 110);
  Put<WORD>(c, 0xB0, 20);
  Put<WORD>(c, 0xB2, 60);
  Put<DWORD>(c, 0xC0, 1);
  Put<WORD>(c, 0xC4, 2);
  Put<WORD>(c, 0xC8, 1);
  Put<WORD>(c, 0xD8, 1);
  Put<WORD>(c, 0xDA, 1);
  Put<DWORD>(c, 0xDC, 3300000);
  Put<DWORD>(c, 0xE0, 3300000);
  Put<DWORD>(c, 0xE4, 3300000);
  Put<DWORD>(c, 0x168, 1);
  Put<WORD>(c, 0x16C, 8);
  struct Filter {
    DWORD low, high;
    WORD kind, number;
  };
  const Filter filters[8] = {{1500000, 1500000, 2, 1},   {1000000, 3370000, 2, 2},
                             {2000000, 7500000, 2, 3},   {3750000, 11250000, 2, 4},
                             {5000000, 15000000, 1, 5},  {3500000, 3500000, 1, 6},
                             {6000000, 6000000, 1, 7},   {10000000, 10000000, 0, 0}};
  for (unsigned i = 0; i < 8; ++i) {
    DWORD at = 0x178 + 16 * i;
    Put<DWORD>(c, at, filters[i].low);
    Put<DWORD>(c, at + 4, filters[i].high);
    // The last entry has no kind and number in the block.
    if (i < 7) {
      Put<WORD>(c, at + 8, filters[i].kind);
      Put<WORD>(c, at + 10, filters[i].number);
    }
  }
  std::memcpy(&m_capabilities, c, sizeof c);
}

// ---- life cycle

bool CPA32BoardDevice::Open() {
  if (GetState() != eReady) {
    SetStatus(kAcqStateRefused - kAcqStatusBase);
    return false;
  }
  // Zeroed first, so that without an identity port the fields parsed below are 0 and not left from
  // an earlier opening.
  std::memset(m_moduleInformation, 0, sizeof m_moduleInformation);
  std::memset(m_boardRecords, 0, sizeof m_boardRecords);
  // Platform types other than 4 are stored as 0; ComputeLimit uses the 4 to choose its data and
  // firing rates.
  m_subType = m_identity && m_identity->ReadPlatformType() == 4 ? 4 : 0;
  bool read = m_identity && m_identity->ReadModuleInfo(m_moduleInformation) == 0;
  WORD boards = 0;
  std::memcpy(&boards, m_moduleInformation + 16, sizeof boards);
  // Board records are read while their kinds follow: 10 for board 0, 11 for the others. The
  // element tables come from board 0's, so the module counts as read only with that one.
  bool board0 = false;
  for (unsigned b = 0; read && b < kModuleBoardRecords && b < boards; ++b) {
    BYTE kind = m_moduleInformation[20 + 56 * b];
    // The first record of the wrong kind, or one that cannot be read, ends the loop. The records
    // before it stay in use: a failure at board 2 still counts as read.
    if (kind != (b == 0 ? 10 : 11) || m_identity->ReadBoardInfo(b, m_boardRecords[b]) != 0) break;
    if (b == 0) board0 = true;
  }
  read = read && board0;
  m_moduleValid = read;
  m_variant = m_moduleInformation[58] & 3;
  m_option = (m_moduleInformation[58] & 4) != 0;
  FillCapabilities();
  LoadElementTables(!read);
  FillCapabilities();
  std::memset(m_tcgPoints, 0, sizeof m_tcgPoints);
  std::memset(m_tcgCurves, 0, sizeof m_tcgCurves);

  ResetPaceGenerator();

  SetGeneralBits(0x1C, 31, 1, 1);
  SetGeneralBits(0x08, 12, 8, 0);
  SetGeneralBits(0x08, 5, 1, 1);
  SetGeneralBits(0x08, 0, 4, 0);
  SetGeneralBits(0x08, 4, 1, 1);
  SetGeneralBits(0x08, 20, 12, 0x5C8);
  SetGeneralBits(0x08, 10, 2, 0);
  // The overhead of one firing: 1000 units, or 10000 ns, which ComputeLimit and SequenceDuration
  // add for each firing.
  SetGeneralBits(0x10, 0, 10, 1000);
  SetGeneralBits(0x10, 20, 11, 0);
  SetGeneral(0x0C, (0x0040u << 16) | 0x0400u);
  SetGeneralBits(0x14, 20, 1, 0);
  SetGeneralBits(0x18, 8, 24, 0x14);
  // One context, in step with the 0 written to bits 12-19 of register 0x08, which hold the
  // quantity minus one.
  m_contextQuantity[0] = m_contextQuantity[1] = 1;
  ResetContext(0, 0);
  m_appliedFrequency = 0.0;
  // The request that ApplyFrequency falls back on until another is given.
  m_requestedFrequency = 20.0;
  return RequestState(eOpen);
}

bool CPA32BoardDevice::Close() {
  StopPace();
  return RequestState(eReady);
}

// ---- contexts

void CPA32BoardDevice::ResetContext(unsigned s, unsigned n) {
  // An index beyond the last context is ignored. Of the sub-unit, only whether it is 0 matters: it
  // decides the scan bit (word 12, bit 26), without which Points returns 0.
  if (n >= kMaxContexts) return;
  SetCtx(n, 18, 0, 8, 0);
  SetCtx(n, 12, 0, 20, 0x200);
  SetCtx(n, 13, 0, 24, 10000);
  SetCtx(n, 10, 0, 20, 0);
  SetCtx(n, 10, 21, 1, 0);
  SetCtx(n, 11, 0, 20, 0x200);
  SetCtx(n, 10, 28, 4, 0);
  SetCtx(n, 12, 26, 1, s == 0 ? 1 : 0);
  SetCtx(n, 12, 27, 5, 0);
  SetCtx(n, 12, 22, 2, 0);
  SetCtx(n, 14, 0, 11, 1);
  SetCtx(n, 14, 11, 1, 0);
  SetCtx(n, 15, 14, 2, 0);
  SetCtx(n, 15, 0, 12, 0);
  SetCtx(n, 15, 13, 1, 0);
  SetCtx(n, 15, 12, 1, 1);
  SetCtx(n, 16, 0, 16, 0x800);
  SetCtx(n, 16, 16, 12, 0);
  SetCtx(n, 16, 31, 1, 1);
  SetCtx(n, 16, 30, 1, 0);
  SetCtx(n, 17, 20, 10, 2);
  SetCtx(n, 17, 0, 20, 0);
  // A gate uses two words, the start in 2 * g and the width in 2 * g + 1. It begins at 0 with a
  // width of 32 units, or 320 ns, and refers to no other gate.
  for (unsigned g = 0; g < 3; ++g) {
    SetCtx(n, 2 * g, 0, 31, 0);
    SetCtx(n, 2 * g + 1, 20, 7, 0);
    SetCtx(n, 2 * g + 1, 0, 20, 0x20);
  }
  SetCtx(n, 10, 20, 1, 0);
  SetCtx(n, 12, 20, 1, 1);
  m_utFilterType[n] = 0;
  m_utFilterNumber[n] = 0;
  RecomputeTriggerMode();
}

DWORD CPA32BoardDevice::SetContextQuantity(unsigned subUnit, DWORD quantity) {
  if (quantity > kMaxContexts) return kAcqOutOfRange;
  PaceHold hold(*this);
  DWORD current = m_contextQuantity[0];
  // A quantity of 0 still leaves one context, but puts it back to its start state.
  if (quantity == 0) {
    InitialiseBeam(0);
    ResetContext(0, 0);
  }
  // Growing prepares just the added contexts, so existing ones keep their settings. Shrinking
  // resets none; a dropped context is reset when it is taken in again.
  for (DWORD c = current; c < quantity; ++c) {
    InitialiseBeam(c);
    ResetContext(0, c);
  }
  DWORD stored = std::max<DWORD>(quantity, 1);
  // The quantity is held in each bank, in register 0x08, in two members and in the capability
  // block, and all must agree. The registers hold it minus one, so that 256 fits 8 bits as 255.
  for (unsigned b = 0; b < BankCount(); ++b) {
    DWORD offset = b * kBankStride;
    SetRegisterWord(offset, (RegisterWord(offset) & ~0xFFu) | (stored - 1));
  }
  SetGeneralBits(0x08, 12, 8, stored - 1);
  m_contextQuantity[0] = m_contextQuantity[1] = static_cast<WORD>(stored);
  Put<WORD>(reinterpret_cast<BYTE*>(&m_capabilities), 0x5E, m_contextQuantity[0]);
  RecomputeTriggerMode();
  // The number of contexts changes the cycle, so the standing request is fitted to it again.
  ApplyFrequency(0.0, nullptr);
  return kAcqOk;
}

void CPA32BoardDevice::ArmSubUnits() {
  SetGeneralBits(0x08, 9, 1, 1);
  SetGeneralBits(0x14, 21, 1, 1);
}

void CPA32BoardDevice::RecomputeTriggerMode() {
  // One context with bit 24 of word 13 set is enough to set the bit for the whole module.
  // ComputeLimit then leaves the data rate out of account.
  DWORD any = 0;
  for (unsigned c = 0; c < Quantity() && c < kMaxContexts; ++c)
    if (Ctx(c, 13, 24, 1)) any = 1;
  SetGeneralBits(0x14, 20, 1, any);
}

void CPA32BoardDevice::RecomputeTcgSync(unsigned c) {
  // Without an active gain table the bit keeps its value. Otherwise it is set when the scan or an
  // enabled later gate is timed from gate 0, and RecomputeAcquisitionLength then counts gate 0
  // even if it is off.
  if (!m_tcgPoints[c].on && !m_tcgCurves[c].on) return;
  DWORD sync = Ctx(c, 10, 20, 1);
  for (unsigned g = 1; g < kGates && !sync; ++g)
    if (Ctx(c, 12, 27 + g, 1) && Ctx(c, 2 * g + 1, 21, 3) == 1) sync = 1;
  SetCtx(c, 17, 30, 1, sync);
}

// Adds up chained gates. Source 1 means gate 0, and a source must lie before its gate, so one pass
// in order is enough. If gate 0 has start 100 and width 50 it ends at 150; gate 1 with source 1,
// start 20 and width 30 then ends at 200. With limit set, a source gate that is off counts as 0.
DWORD CPA32BoardDevice::GateAbsoluteEnd(unsigned c, unsigned gate, bool limit) {
  DWORD ends[kGates] = {};
  for (unsigned g = 0; g <= gate; ++g) {
    DWORD source = Ctx(c, 2 * g + 1, 21, 3);
    DWORD reference = 0;
    if (source >= 1 && source <= g && (!limit || Ctx(c, 12, 26 + source, 1))) reference = ends[source - 1];
    ends[g] = Ctx(c, 2 * g, 0, 20) + reference + Ctx(c, 2 * g + 1, 0, 20);
  }
  return ends[gate];
}

// The bit mask changed names the gates that may be cut back; the others keep their fields even
// when they end too late. Gates that are off are skipped and count as 0 for those that refer to
// them.
void CPA32BoardDevice::LimitGateEnds(unsigned c, unsigned changed, bool startsGiveWay) {
  constexpr DWORD kLimit = kTimeLimit / 10;
  DWORD ends[kGates] = {};
  for (unsigned g = 0; g < kGates; ++g) {
    if (!Ctx(c, 12, 27 + g, 1)) continue;
    DWORD source = Ctx(c, 2 * g + 1, 21, 3);
    DWORD reference = source >= 1 && source <= g ? ends[source - 1] : 0;
    DWORD start = Ctx(c, 2 * g, 0, 20), width = Ctx(c, 2 * g + 1, 0, 20);
    DWORD end = start + reference + width;
    if ((changed >> g & 1) && end > kLimit) {
      if (startsGiveWay) {
        // Signed 64-bit, because reference and width together can exceed the limit and the
        // difference then falls below 0.
        INT64 room = static_cast<INT64>(kLimit) - reference - width;
        start = static_cast<DWORD>(std::max<INT64>(room, 0));
        SetCtx(c, 2 * g, 0, 20, start);
      } else {
        INT64 room = static_cast<INT64>(kLimit) - start - reference;
        width = static_cast<DWORD>(std::max<INT64>(room, 0));
        SetCtx(c, 2 * g + 1, 0, 20, width);
      }
      end = start + reference + width;
    }
    // Later gates build on the end as it is after the cut.
    ends[g] = end;
  }
  // With bit 21 of word 10 set, the scan may not start later than gate 0.
  if (Ctx(c, 10, 21, 1)) SetCtx(c, 10, 0, 20, std::min(Ctx(c, 10, 0, 20), Ctx(c, 0, 0, 20)));
}

void CPA32BoardDevice::RecomputeAcquisitionLength(unsigned c) {
  DWORD w = 0;
  for (unsigned g = 0; g < kGates; ++g) {
    bool counts = Ctx(c, 12, 27 + g, 1) || (g == 0 && Ctx(c, 17, 30, 1));
    if (counts) w = std::max(w, GateAbsoluteEnd(c, g, false));
  }
  if (Ctx(c, 12, 26, 1)) {
    DWORD end = Ctx(c, 10, 0, 20) + Ctx(c, 11, 0, 20);
    if (Ctx(c, 10, 20, 1)) end += GateAbsoluteEnd(c, 0, false);
    w = std::max(w, end);
  }
  w = std::max<DWORD>(w, 32);
  // Rounded up to a multiple of 4, so 101 becomes 104, and capped at the time limit.
  DWORD length = w > kTimeLimit / 10 ? kTimeLimit / 10 : (w + 3) / 4 * 4;
  SetCtx(c, 12, 0, 20, length);
  // Length and overhead count in started blocks of 1000: 10000 with an overhead of 1000 gives 11
  // blocks, and with one bank 5 * 12 = 60. ExtraTime reads this field, so the length has to be
  // settled before the frequency is computed.
  DWORD blocks = (length + GeneralBits(0x10, 0, 10) + 999) / 1000;
  SetCtx(c, 11, 20, 10, std::clamp<DWORD>(5 * (blocks + BankCount()), 20, 1020));
}

unsigned CPA32BoardDevice::LevelFactor(unsigned c) const {
  DWORD low = Ctx(c, 12, 20, 2);
  // In mode 2 of bits 22-23 the factor is 1 or 2; otherwise it is a power of two, from 1 to 8.
  if (Ctx(c, 12, 22, 2) == 2) return low == 1 ? 2 : 1;
  return 1u << low;
}

DWORD CPA32BoardDevice::Points(unsigned c) const {
  if (!Ctx(c, 12, 26, 1)) return 0;
  DWORD r = Ctx(c, 11, 0, 20), f = Ctx(c, 14, 0, 11);
  DWORD p = r;
  // A factor above 1 thins out the points, rounded to the nearest, with twice as many if none of
  // the three fields is set. For a length of 1000 and a factor of 3 that is 333 or 667.
  if (f > 1) {
    bool plain = Ctx(c, 14, 11, 1) || Ctx(c, 14, 12, 1) || Ctx(c, 15, 14, 2);
    p = plain ? (r + f / 2) / f : (2 * r + f / 2) / f;
  }
  // Rounding down makes the data a multiple of four bytes: mode 0 takes one byte a point, so 333
  // becomes 332, and the other modes take two.
  return Ctx(c, 12, 22, 2) == 0 ? p / 4 * 4 : p / 2 * 2;
}

DWORD CPA32BoardDevice::DataBytes(unsigned c) const {
  return Points(c) * (Ctx(c, 12, 22, 2) == 0 ? 1 : 2);
}

DWORD CPA32BoardDevice::ExtraTime(unsigned c) const {
  // The fields count in units of 10 ns and the result is in ns. Each bank adds the field's value
  // plus 15 units.
  DWORD terms = Ctx(c, 11, 20, 10) + BankCount() * (GeneralBits(0x1C, 10, 7) + 15) +
                GeneralBits(0x1C, 17, 9) + GeneralBits(0x1C, 26, 5) + GeneralBits(0x10, 12, 8);
  return 10 * terms;
}

DWORD CPA32BoardDevice::SequenceDuration(unsigned) const {
  // The result is in units of 10 ns. The number of averages is stored minus one: a field of 3 with
  // overhead 1000 and a context time of 10000 adds 4 * 11000 = 44000.
  DWORD overhead = GeneralBits(0x10, 0, 10);
  UINT64 total = 0;
  for (unsigned c = 0; c < Quantity() && c < kMaxContexts; ++c)
    total += static_cast<UINT64>(Ctx(c, 10, 28, 4) + 1) * (overhead + Ctx(c, 13, 0, 24));
  // 256 long contexts averaged 16 times overflow 32 bits: the longest sequence answers for them.
  return static_cast<DWORD>(std::min<UINT64>(total, 0xFFFFFFFF));
}

// ---- pulse repetition frequency

CPA32BoardDevice::Limit CPA32BoardDevice::ComputeLimit() {
  // More than a calculation: while m_prfComputing is set, it writes each context's time back to
  // its shortest value. ApplyFrequency relies on this, as it adds its stretch to that time and
  // would otherwise pile one stretch on another.
  Limit limit;
  DWORD overhead = GeneralBits(0x10, 0, 10);
  unsigned contexts = GeneralBits(0x08, 12, 8) + 1;
  double total = 0, acquisition = 0, bytes = 0;
  DWORD firings = 0;
  bool scans = false;
  for (unsigned c = 0; c < contexts; ++c) {
    double m = Ctx(c, 12, 0, 20) * 10.0;
    DWORD a = Ctx(c, 10, 28, 4) + 1;
    double l = overhead * 10.0;
    if (m_prfComputing) {
      DWORD extra = ExtraTime(c);
      l += m + extra;
      SetCtx(c, 13, 0, 24, static_cast<DWORD>((m + extra) / 10));
    } else {
      l += Ctx(c, 13, 0, 24) * 10.0;
    }
    total += a * l;
    firings += a;
    acquisition += m * a;
    if (Ctx(c, 12, 26, 1)) {
      scans = true;
      bytes += DataBytes(c);
    }
  }
  double prf = 1e8;
  // The total is in ns, so a cycle of 50000 ns allows 20000 Hz.
  if (total > 0 && 1e9 / total < 1e8) prf = 1e9 / total;
  bool triggered = GeneralBits(0x14, 20, 1) != 0;
  // One cycle's data has to fit the data rate: 512 bytes at 7.68e6 allow 15000 cycles per second.
  if (!triggered && scans && bytes > 0) prf = std::min(prf, (m_subType == 4 ? 6.4e6 : 7.68e6) / bytes);
  DWORD mean = firings ? static_cast<DWORD>(acquisition) / firings : 0;
  DWORD power = PowerLimit(static_cast<DWORD>(prf), mean, m_speedMode);
  // A power limit of 0 means that there is none.
  if (power != 0 && power < static_cast<DWORD>(prf)) prf = power;
  double rate = (!scans || triggered || m_subType == 4) ? 20000.0 : m_repetitionLimit;
  // The rate counts firings, not cycles: at 12000 and 4 firings a cycle, the frequency is at most
  // 3000.
  if (firings && prf * firings > rate) prf = rate / firings;
  limit.secondPower = m_speedMode ? power : PowerLimit(static_cast<DWORD>(prf), mean, 1);
  limit.prf = prf;
  limit.firings = firings;
  limit.total = total;
  return limit;
}

DWORD CPA32BoardDevice::ApplyFrequency(double requested, double* replied) {
  Limit limit = ComputeLimit();
  // The request is kept even when the limit is lower, so it takes effect again once the limit
  // rises.
  if (requested != 0.0) m_requestedFrequency = requested;
  double prf = std::min(m_requestedFrequency, limit.prf);
  if (!(prf > 0)) prf = 1;
  double period = 1e9 / prf;
  // The time left over, less a margin of 50 ns, is shared evenly among the firings. A cycle of
  // 50000 ns with one firing, asked for at 1000 Hz, has 949950 ns to spare, which adds 94995
  // units.
  if (period > limit.total + 50) {
    if (m_prfComputing && limit.firings) {
      // Below a few hundredths of a hertz the step outgrows 32 bits: it is bounded by the
      // largest ceiling before it becomes an integer, and each sum is taken in 64 bits.
      const uint64_t step =
          static_cast<uint64_t>(std::min((period - limit.total - 50) / limit.firings / 10, 0x9FFFFF6 / 10.0));
      DWORD overhead = GeneralBits(0x10, 0, 10);
      unsigned contexts = GeneralBits(0x08, 12, 8) + 1;
      for (unsigned c = 0; c < contexts; ++c) {
        // 0x9FFFFF6 ns is 0xFFFFFF units, the largest value of the 24-bit field; overhead and
        // extra time are taken off it.
        DWORD ceiling = (0x9FFFFF6 - 10 * overhead - ExtraTime(c)) / 10;
        const uint64_t stretched = uint64_t{Ctx(c, 13, 0, 24)} + step;
        SetCtx(c, 13, 0, 24, static_cast<DWORD>(std::min<uint64_t>(stretched, ceiling)));
      }
    }
  } else {
    // The period leaves no room beyond the margin, so the frequency drops to what the shortest
    // cycle allows.
    prf = 1e9 / (limit.total + 50);
  }
  return ApplyPaceFrequency(prf, limit.secondPower, replied);
}

void CPA32BoardDevice::PrfTail(AcqRequest& r, DWORD changedAt, DWORD prfAt) {
  // Tells the caller when its change has moved the frequency. If the frequency is the same, both
  // places in the reply are left untouched.
  double before = m_appliedFrequency;
  ApplyFrequency(0.0, nullptr);
  if (m_appliedFrequency != before) {
    r.Out<DWORD>(changedAt, 1);
    r.Out<WORD>(prfAt, static_cast<WORD>(std::clamp(m_appliedFrequency, 1.0, 65535.0)));
  }
}

// ---- pulser voltage

WORD CPA32BoardDevice::VoltsOf(BYTE index) const {
  for (WORD k = 0; k < m_voltageCount; ++k)
    if (m_voltages[k][1] == index) return m_voltages[k][0];
  // 0 stands for an index that is not in the table; ApplyPulserVoltage refuses it before it
  // changes anything.
  return 0;
}

DWORD CPA32BoardDevice::ApplyPulserVoltage(BYTE index) {
  WORD volts = VoltsOf(index);
  if (volts == 0) return kAcqInvalidField;
  // With a handle of 0 or 0xFFFFFFFF no device is called, but the index still goes into the
  // register.
  if (m_voltageHandle != 0 && m_voltageHandle != 0xFFFFFFFF) {
    DWORD value = volts, returned = 0;
    DeviceIoControl(platform::HandleFromKey(m_voltageHandle), kSetVoltage, &value, sizeof value, nullptr, 0,
                    &returned, nullptr);
  }
  SetGeneralBits(0x10, 29, 2, index);
  return kAcqOk;
}

// ---- TCG tables

DWORD CPA32BoardDevice::TcgMinimumTime() const { return Ctx(0, 17, 30, 1) ? 300 : 70; }

// Packs two samples into each DWORD, the earlier one in the low half, so samples 2 and 3 lie at
// base + 4. The rest of the table repeats the last sample. With a count of 0 it is filled with
// zeros, and samples may be null.
void CPA32BoardDevice::WriteTcgTable(unsigned c, const WORD* samples, unsigned count) {
  DWORD base = kTcgMemory + c * 512 * 4;
  WORD last = count ? samples[count - 1] : 0;
  for (unsigned i = 0; i < kTcgSamples; i += 2) {
    WORD a = i < count ? samples[i] : last;
    WORD b = i + 1 < count ? samples[i + 1] : last;
    SetRegisterWord(base + 2 * i, static_cast<DWORD>(a) | static_cast<DWORD>(b) << 16);
  }
}

DWORD CPA32BoardDevice::OnTcgFromPoints(AcqRequest& r) {
  PaceHold hold(*this);
  DWORD minimum = TcgMinimumTime();
  for (unsigned c = 0; c < Quantity(); ++c) {
    const TcgPointRecord& p = m_tcgPoints[c];
    if (!p.on || p.count == 0) {
      SetCtx(c, 16, 30, 1, 0);
      WriteTcgTable(c, nullptr, 0);
      continue;
    }
    // Each context's delay absorbs the smallest first-point time on its own.
    DWORD delay = p.delay;
    // The minimum is taken from the delay first and the remainder from the point times. With a
    // minimum of 70, a delay of 100 leaves 30 and 0, while a delay of 50 leaves 0 and 20.
    DWORD delayLeft = delay > minimum ? delay - minimum : 0;
    DWORD minimumLeft = delay == 0 ? minimum : (minimum > delay ? minimum - delay : 0);
    unsigned count = std::min<unsigned>(p.count, 256);
    DWORD first = p.points[0].time, last = p.points[count - 1].time;
    // A span of 200000 gives 195 and, rounded up to tens, 200, stored as 20. The upper bound 10230
    // is the largest step the 10-bit field can hold.
    DWORD step = last > first ? (last - first) / 1024 : 0;
    step = std::clamp<DWORD>((step + 9) / 10 * 10, 80, 10230);
    SetCtx(c, 17, 20, 10, step / 10);
    RecomputeTcgSync(c);
    DWORD firstLeft = first > minimumLeft ? first - minimumLeft : 0;
    SetCtx(c, 17, 0, 20, (delayLeft + firstLeft) / 10);
    SetCtx(c, 16, 30, 1, 1);
    WORD samples[kTcgSamples];
    unsigned made = 0;
    double g = 0;
    for (unsigned i = 0; i + 1 < count && made < kTcgSamples; ++i) {
      DWORD t0 = p.points[i].time > minimumLeft ? p.points[i].time - minimumLeft : 0;
      DWORD t1 = p.points[i + 1].time > minimumLeft ? p.points[i + 1].time - minimumLeft : 0;
      // The number of samples in this segment, rounded to the nearest: 1000 at a step of 200 gives
      // 5. Points closer than half a step give none and are passed over.
      WORD n = static_cast<WORD>((step / 2 + t1 - t0) / step);
      if (n == 0) continue;
      double slope = (static_cast<double>(p.points[i + 1].gain) - p.points[i].gain) / n;
      for (unsigned l = 1; l <= n && made < kTcgSamples; ++l) {
        // Linear samples go on from g, the last sample of the segment before, which starts at 0.
        // Gains are doubled: a first rise of 100 over 5 samples gives 40, 80, 120, 160 and 200.
        double x = l * slope;
        WORD sample = p.logMode ? static_cast<WORD>(std::lround(64 * std::pow(10.0, x / 200)))
                                : static_cast<WORD>(static_cast<int>(g + static_cast<int>(x * 2)) & 0xFFF);
        samples[made++] = sample;
      }
      g = samples[made - 1];
    }
    WriteTcgTable(c, samples, made);
  }
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnTcgFromCurves(AcqRequest& r) {
  PaceHold hold(*this);
  DWORD minimum = TcgMinimumTime();
  for (unsigned c = 0; c < Quantity(); ++c) {
    const TcgCurveRecord& curve = m_tcgCurves[c];
    if (!curve.on) {
      SetCtx(c, 16, 30, 1, 0);
      WriteTcgTable(c, nullptr, 0);
      continue;
    }
    SetCtx(c, 16, 30, 1, 1);
    DWORD step = curve.step;
    // With bit 11 of word 14 set, the step is multiplied by the same factor that Points divides
    // by.
    if (Ctx(c, 14, 11, 1)) step *= Ctx(c, 14, 0, 11);
    SetCtx(c, 17, 20, 10, step % 1024);
    RecomputeTcgSync(c);
    // The start counts in units of 10: 20 becomes 200, a minimum of 70 leaves 130, and 13 is
    // stored.
    DWORD delay = curve.start * 10;
    SetCtx(c, 17, 0, 20, (delay > minimum ? delay - minimum : 0) / 10);
    // The record holds 257 samples; a longer count repeats the last one.
    unsigned count = std::min<unsigned>(curve.count, kCurveSamples);
    WORD samples[kCurveSamples];
    // Doubled like the linear point samples and cut to 12 bits, so 300 becomes 600.
    for (unsigned k = 0; k < count; ++k) samples[k] = static_cast<WORD>((curve.samples[k] * 2) & 0xFFF);
    WriteTcgTable(c, samples, count);
  }
  return kAcqOk;
}
