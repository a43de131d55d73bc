/*
 * Drives the ultrasound board: it identifies the module, describes it to callers and puts its
 * registers into a known start condition. Open runs the sequence: ReadIdentification fetches the
 * raw records, BuildChannelMap derives the channel description, revision and sub-unit count from
 * them, and FillInformationBlock publishes the result. Later code reads limits and options back
 * from that block, so its offsets are a contract between writer and readers. Context settings live
 * in the registers, and the context quantity and a few tables are kept beside them in memory.
 */
#include "System/Drivers/Pulsecard/CUTBoard.h"

#include <algorithm>
#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/Clock.h"
#include "System/Drivers/Moduledriver/RecordBytes.h"

using acqdriver::Get;
using acqdriver::Put;

namespace {

AcqBoardLayout UtLayout() {
  AcqBoardLayout layout;
  layout.registerWindowSize = 0x280000;
  layout.memoryWindowSize = 0x80000;
  layout.moduleBlock = 0x2000;
  // The first sub-unit's context blocks run from here to 0x8000, where the second's begin. That
  // leaves room for 128 blocks of 128; a larger context count or block would make the two areas
  // overlap.
  layout.contextBlocks = 0x4000;
  layout.contextBlockSize = 128;
  layout.contextCount = CUTBoard::kContexts;
  layout.secondSubUnitBlocks = true;
  layout.secondModuleBlock = 0x0000;
  layout.secondContextBlocks = 0x8000;
  layout.startSignBit = 22;
  layout.sampleSizeBit = 22;
  layout.channelMaskWord = 7;
  layout.channelMaskShift = 24;
  return layout;
}

struct UtFilter {
  DWORD centre, low, high;
};
// The row order matters: FillInformationBlock publishes each row with its index, so moving a row
// changes the number it is listed under.
constexpr UtFilter kFilters[8] = {
    {0, 250000, 2250000},          {1000000, 620000, 1200000},   {0, 1250000, 3250000},
    {5000000, 3080000, 8080000},   {10000000, 6160000, 16100000}, {15000000, 9200000, 24200000},
    {20000000, 12500000, 32300000}, {0, 2000000, 25000000}};

}  // namespace

CUTBoard::CUTBoard(std::shared_ptr<acqdriver::GeneralIoPort> generalIo,
                   std::shared_ptr<acqdriver::ModuleIdentityPort> identity)
    : CAcqBoard(UtLayout(), std::move(generalIo), std::move(identity)) {
  // The UT module keeps the periods that kAcqIoSetAcquisitionRate wrote; the common frequency path only limits.
  m_spread = 0;
  m_repetitionLimit = 12000;
  m_familyCode = kAcqFamilyGeneral;
}

CUTBoard::~CUTBoard() = default;

WORD CUTBoard::Info16(DWORD offset) const { return Get<WORD>(m_information, offset); }
DWORD CUTBoard::Info32(DWORD offset) const { return Get<DWORD>(m_information, offset); }

// True only after Open found two sub-units, a revision above 66 and the link option, since offset
// 44 is derived from these.
bool CUTBoard::Linkable() const { return Info32(44) != 0; }

bool CUTBoard::ReadIdentification() {
  std::memset(m_moduleInformation, 0, sizeof m_moduleInformation);
  std::memset(m_boardRecords, 0, sizeof m_boardRecords);
  DWORD read = m_identity ? m_identity->ReadModuleInfo(m_moduleInformation) : 1;
  m_moduleKind = m_moduleInformation[57] == 4 ? 4 : 0;
  // The order of the tests matters: without an identity port, read is 1 and the expression ends
  // before m_identity is dereferenced.
  bool valid = read == 0 && m_moduleKind == 4 && m_identity->ReadBoardInfo(0, m_boardRecords[0]) == 0;
  // The board's record is its channel description: the present flags must be flags, and at least
  // one channel must be there.
  const BYTE* description = m_boardRecords[0];
  bool any = false;
  for (unsigned ch = 0; valid && ch < 8; ++ch) {
    // A flag other than 0 or 1 marks the whole record as unusable and ends the loop.
    if (description[16 + ch] > 1) valid = false;
    any = any || description[16 + ch] == 1;
  }
  valid = valid && any;
  m_moduleValid = valid;
  m_linkOption = valid && (m_moduleInformation[58] & 0x04) != 0;
  if (valid) m_hardwareRevision = Get<WORD>(m_moduleInformation, 22);
  return valid;
}

void CUTBoard::BuildChannelMap(bool defaultChannels) {
  if (defaultChannels) {
    std::memset(m_description, 0, sizeof m_description);
    // Without a valid record the board works as if channels 0 and 3 were present at revision 65,
    // which also means one sub-unit.
    m_description[16] = 1;
    m_description[16 + 3] = 1;
    m_hardwareRevision = 65;
  } else {
    std::memcpy(m_description, m_boardRecords[0], sizeof m_description);
    m_hardwareRevision = Get<WORD>(m_moduleInformation, 22);
  }
  m_subUnits = m_hardwareRevision <= 66 ? 1 : 2;
  std::memset(m_channelMap, kNoChannel, sizeof m_channelMap);
  // Present channels are dealt to the sub-units in turn. With channels 0, 2, 3 and 5 and two
  // sub-units, the first gets 0 and 3 and the second 2 and 5. Slots left over keep kNoChannel.
  unsigned dealt = 0;
  for (unsigned ch = 0; ch < 8; ++ch) {
    if (m_description[16 + ch] != 1) continue;
    unsigned s = dealt % m_subUnits;
    m_channelMap[s][dealt / m_subUnits] = static_cast<BYTE>(ch);
    ++dealt;
  }
}

void CUTBoard::FillInformationBlock() {
  BYTE* b = m_information;
  std::memset(b, 0, kInformationSize);
  WORD revision = m_hardwareRevision;
  Put<WORD>(b, 0, kContexts);
  Put<WORD>(b, 2, 1000);
  // Open reads this value back as the gain scale for the receiver clock.
  Put<WORD>(b, 4, revision >= 66 ? 50 : 60);
  Put<DWORD>(b, 8, 1);
  Put<WORD>(b, 12, 100);
  Put<DWORD>(b, 28, 9900800);
  Put<INT32>(b, 32, -20460);
  Put<DWORD>(b, 36, 9900800);
  Put<DWORD>(b, 40, 320);
  Put<DWORD>(b, 44, m_subUnits == 2 && revision > 66 && m_linkOption ? 1 : 0);
  Put<WORD>(b, 52, 100);
  Put<DWORD>(b, 56, 9900800);
  Put<DWORD>(b, 64, 9900800);
  Put<DWORD>(b, 68, 40);
  Put<WORD>(b, 84, kGateCount);
  WORD present = 0;
  for (unsigned ch = 0; ch < 8; ++ch) present += m_description[16 + ch] == 1;
  Put<WORD>(b, 90, present);
  Put<WORD>(b, 92, present);
  Put<WORD>(b, 94, 1);
  Put<DWORD>(b, 96, 1);
  bool highVoltage = revision > 65;
  Put<WORD>(b, 100, highVoltage ? 4 : 3);
  // Pairs of a voltage and the number listed with it. Revisions up to 65 announce three pairs and
  // stop before 300, so the count at offset 100 and the loop limit must change together.
  const WORD voltages[8] = {50, 0, 100, 1, 200, 3, 300, 7};
  for (unsigned i = 0; i < (highVoltage ? 8u : 6u); ++i) Put<WORD>(b, 102 + 2 * i, voltages[i]);
  Put<DWORD>(b, 144, 300);
  Put<DWORD>(b, 148, 10000);
  Put<WORD>(b, 160, 400);
  Put<WORD>(b, 164, kTcgPoints);
  Put<WORD>(b, 166, kCurveEntries);
  Put<WORD>(b, 168, 100);
  Put<WORD>(b, 170, 270);
  Put<WORD>(b, 176, 20);
  Put<WORD>(b, 178, 80);
  Put<DWORD>(b, 180, 1);
  Put<WORD>(b, 184, 1);
  Put<DWORD>(b, 188, 1);
  Put<DWORD>(b, 192, 1);
  Put<WORD>(b, 196, 8);
  for (unsigned i = 0; i < 8; ++i) {
    // Eight entries of 16 bytes fill offsets 200 to 327, and the count at 196 must match them.
    BYTE* entry = b + 200 + 16 * i;
    Put<WORD>(entry, 0, 2);
    Put<WORD>(entry, 2, static_cast<WORD>(i));
    Put<DWORD>(entry, 4, kFilters[i].centre);
    Put<DWORD>(entry, 8, kFilters[i].low);
    Put<DWORD>(entry, 12, kFilters[i].high);
  }
  Put<DWORD>(b, 528, 2000000);
  Put<DWORD>(b, 532, 22000000);
}

bool CUTBoard::Open() {
  if (GetState() != eReady) {
    // SetStatus adds the base itself, so it is taken off here to leave kAcqStateRefused as the
    // final status.
    SetStatus(kAcqStateRefused - kAcqStatusBase);
    return false;
  }
  if (auto control = MapPhysical(kBoardControlAddress & ~0xFFFFu, 0x10000)) {
    DWORD offset = kBoardControlAddress & 0xFFFF;
    // Read, change and write back, so that only bit 5 is cleared. If the window cannot be mapped,
    // this step is skipped and opening goes on.
    control->Write32(offset, control->Read32(offset) & ~(1u << 5));
  }
  bool valid = ReadIdentification();
  FillInformationBlock();
  // A failed identification does not fail Open; it selects the default channels instead.
  BuildChannelMap(!valid);
  // This must follow BuildChannelMap, which settles the revision, sub-unit count and channel
  // flags. Otherwise the channel counts at 90 and 92 and the link flag at 44 could describe an
  // earlier state.
  FillInformationBlock();

  std::memset(m_tcg, 0, sizeof m_tcg);
  std::memset(m_curves, 0, sizeof m_curves);
  std::memset(m_receiverModes, 0, sizeof m_receiverModes);
  std::memset(m_linearReference, 0, sizeof m_linearReference);
  std::memset(m_linearSlope, 0, sizeof m_linearSlope);
  std::memset(m_linkGainOffset, 0, sizeof m_linkGainOffset);

  ResetPaceGenerator();

  DWORD gainScale = Info16(4);
  // The product must fit the 12-bit field it is written to below: revision 65 gives 60 * 68 = 4080
  // and revision 66 gives 50 * 69 = 3450, against a maximum of 4095.
  DWORD receiverClock = gainScale * (m_hardwareRevision < 66 ? 68 : 69);
  for (unsigned s = 0; s < m_subUnits; ++s) {
    SetModuleBits(s, 4, 24, 8, 0);
    SetModuleBits(s, 4, 5, 1, 1);
    SetModuleBits(s, 4, 6, 10, 0);
    // This field lies inside the ten bits cleared just before, so it has to be written second or
    // it would be wiped.
    SetModuleBits(s, 4, 8, 8, 0xFA);
    SetModuleBits(s, 2, 8, 1, 1);
    SetModuleBits(s, 2, 0, 8, 0);
    SetModuleWord(s, 3, 0x400u | (1u << 22));
    SetModuleBits(s, 4, 3, 2, 3);
    SetModuleBits(s, 4, 0, 3, 0);
    SetModuleBits(s, 5, 30, 1, 0);
    SetModuleBits(s, 7, 8, 24, 0x14);
    SetModuleBits(s, 11, 16, 9, 0);
    SetModuleBits(s, 6, 0, 12, receiverClock);
    SetModuleBits(s, 9, 0, 2, 0);
    // Agrees with the zero written to word 4 above, where the register holds the quantity less
    // one.
    m_contextQuantity[s] = 1;
    ResetContext(s, 0);
  }
  SetModuleBits(0, 6, 0, 12, receiverClock);
  SetModuleBits(0, 9, 0, 2, 0);
  m_appliedFrequency = 0.0;
  m_requestedFrequency = 20.0;
  // The state turns open last, after the registers and tables are set.
  return RequestState(eOpen);
}

void CUTBoard::ArmSubUnits() {
  for (unsigned s = 0; s < m_subUnits; ++s) {
    SetModuleBits(s, 5, 31, 1, 1);
    SetModuleBits(s, 6, 31, 1, 1);
  }
}

// Each table has two rows of eight words. With one sub-unit the row is the sub-unit; with two, it
// is 0 when a bit of the context's field in word 11 is set, else 1. Row 1, column 3 of the
// unlinked table is at 36 + 16 + 6 = 58.
WORD CUTBoard::GainConstant(unsigned c, unsigned s, bool linkedTable) const {
  unsigned row = m_subUnits == 1 ? s : (ContextBits(s, c, 11, 24, 4) ? 0 : 1);
  unsigned column = ContextBits(s, c, 6, 25, 3);
  return Get<WORD>(m_description, (linkedTable ? 76 : 36) + 16 * (row & 1) + 2 * column);
}

// Brings one context to its defaults in the registers and in the filter tables. The defaults
// differ by sub-unit: the first produces the A-scan, the second does not. An index past the last
// context is ignored.
void CUTBoard::ResetContext(unsigned s, unsigned c) {
  if (c >= kContexts) return;
  SetContextBits(s, c, 14, 0, 8, 0);
  SetContextBits(s, c, acqcontext::kListening, 0x200);
  SetContextBits(s, c, 9, 0, 20, 10000);
  SetContextBits(s, c, 6, 20, 2, 0);
  SetContextBits(s, c, acqcontext::kAScanStart, 0);
  SetContextBits(s, c, 6, 22, 1, 0);
  SetContextBits(s, c, acqcontext::kRange, 0x200);
  SetContextBits(s, c, acqcontext::kRepetitions, 0);
  SetContextBits(s, c, acqcontext::kAScanProduced, s == 0 ? 1 : 0);
  SetContextBits(s, c, 8, 22, 1, 0);
  SetContextBits(s, c, acqcontext::kCompressionLimited, 0);
  SetContextBits(s, c, acqcontext::kCompression, 1);
  SetContextBits(s, c, acqcontext::kRectification, 0);
  SetContextBits(s, c, 11, 12, 1, 0);
  SetContextBits(s, c, acqcontext::kCompressionIsFactor, 1);
  SetContextBits(s, c, 6, 25, 3, 0);
  // The sub-unit's own row: the context has no receiver yet.
  SetContextBits(s, c, 12, 0, 13, Get<WORD>(m_description, 36 + 16 * (s & 1)) + 185u);
  SetContextBits(s, c, 15, 0, 8, Get<WORD>(m_description, 24));
  SetContextBits(s, c, 15, 8, 8, Get<WORD>(m_description, 26));
  SetContextBits(s, c, 13, 30, 2, 0);
  SetContextBits(s, c, acqcontext::kTcgStep, 2);
  SetContextBits(s, c, acqcontext::kTcgStart, 0);
  SetContextBits(s, c, acqcontext::kPulseFine, 0);
  SetContextBits(s, c, 9, 22, 8, 4);
  SetModuleBits(s, 9, 24, 8, 1);
  SetContextBits(s, c, 14, 18, 1, 0);
  // With two sub-units this field also picks the row in GainConstant: 1 leads the first sub-unit
  // to row 0, and 0 leads the second to row 1, the same rows as used for the gain word above.
  SetContextBits(s, c, 11, 24, 8, s == 0 ? 1 : 0);
  SetContextBits(s, c, 11, 16, 8, s == 0 ? 1 : 0);
  SetContextBits(s, c, 10, 26, 1, 0);
  for (unsigned g = 0; g < kGateCount; ++g) {
    SetContextBits(s, c, acqcontext::GateStart(g), 0);
    SetContextBits(s, c, acqcontext::GateLevel(g), 0);
    SetContextBits(s, c, acqcontext::GateWidth(g), 0x20);
    SetContextBits(s, c, 2 * g + 1, 20, 11, 0);
  }
  SetContextBits(s, c, 7, 24, 8, 0);
  SetContextBits(s, c, 8, 20, 2, 0);
  m_filterKind[s][c] = 0;
  m_filterValue[s][c] = 0;
  // Comes last, after the context's settings have been changed.
  RecomputeDataSync(s);
}

// Resizes a sub-unit's context list. Contexts that stay keep their settings, new ones are reset,
// and links of removed ones are undone. Zero is not an empty list: it resets context 0 and keeps
// that one.
DWORD CUTBoard::SetContextQuantity(unsigned s, DWORD n) {
  if (n > kContexts) return kAcqOutOfRange;
  // The hold lasts until the function returns, so it spans the register writes; an out-of-range
  // request is turned away before it is taken.
  PaceHold hold(*this);
  if (n == 0) {
    ResetContext(s, 0);
    n = 1;
  }
  DWORD previous = m_contextQuantity[s];
  // The field holds the quantity less one, so 16 contexts are written as 15 and eight bits reach
  // up to 256.
  SetModuleBits(s, 4, 24, 8, n - 1);
  m_contextQuantity[s] = static_cast<WORD>(n);
  // Growing from 4 to 6 resets contexts 4 and 5; when shrinking, the loop does not run.
  for (DWORD c = previous; c < n; ++c) ResetContext(s, c);
  // A link joins the same context number in both sub-units, so both ends are cleared when the
  // first sub-unit drops it. Shrinking the second sub-unit leaves links alone.
  if (s == 0 && n < previous && Linkable()) {
    for (DWORD c = n; c < previous; ++c) {
      if (!Linked(c)) continue;
      SetContextBits(0, c, 14, 18, 1, 0);
      SetContextBits(1, c, 14, 18, 1, 0);
      SetContextBits(1, c, 8, 28, 4, 0);
      m_linkGainOffset[c] = 0;
    }
  }
  RecomputeDataSync(s);
  return kAcqOk;
}

DWORD CUTBoard::SelfTest(DWORD record[4]) {
  const DWORD units[2] = {1004, 1003};
  // The low four bits of a PCI memory base address are flags, not address bits.
  DWORD window = m_baseAddresses[1] & ~0xFu;
  record[0] = m_layout.driverVersion;
  for (unsigned i = 0; i < 2; ++i) {
    record[1] = units[i];
    // Without a window the word reads as all ones, the same value ReadPhysical32 gives when it
    // cannot map.
    record[2] = window ? ReadPhysical32(window + kSelfTestOffsets[i]) : 0xFFFFFFFF;
    record[3] = kSelfTestWords[i];
    // On a mismatch the record keeps the unit number, the word found and the word expected, so the
    // caller can see which check failed. After success only the driver version remains.
    if (record[2] != kSelfTestWords[i]) return kAcqVersionMismatch;
  }
  record[1] = record[2] = record[3] = 0;
  return kAcqOk;
}

// Derives the limit from the total pulse width of one round through the contexts. The register
// holds repetitions less one, hence the + 1. Widths of 1000 with fields 0 and 1 sum to 3000; with
// code 0 the result is 2000000 / 300, cut to 6666, and with code 2 it is 3333.
DWORD CUTBoard::GetPulserPrfLimit(unsigned s) const {
  double sum = 0;
  for (unsigned c = 0; c < m_contextQuantity[s] && c < kContexts; ++c)
    sum += static_cast<double>(m_pulseWidth[s][c]) * (ContextBits(s, c, acqcontext::kRepetitions) + 1);
  // With no pulse width set there is nothing to divide by, and the answer is 0.
  if (sum == 0) return 0;
  DWORD code = ModuleBits(s, 4, 0, 3);
  double k = code == 0 || code == 1 || code == 3 ? 0.002 : 0.001;
  return static_cast<DWORD>(k * 1e9 / (sum / 10));
}

// Both arguments are ignored, and the answer covers the first sub-unit only.
DWORD CUTBoard::PulserPowerLimit(double, DWORD) { return GetPulserPrfLimit(0); }
