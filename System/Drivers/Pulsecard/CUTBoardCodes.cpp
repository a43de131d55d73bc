// The codes where the UT board answers differently from the common handlers, and the board
// and per-context handlers of its own.
#include <algorithm>
#include <bit>
#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Drivers/Pulsecard/CUTBoard.h"

using acqdriver::AcqRequest;
using acqdriver::EchoRange;
using acqdriver::TakeContext;

namespace {

// Rounds to the nearest 10 ns, halves upward: 14 gives 10 and 15 gives 20.
DWORD RoundTo10(DWORD ns) { return (ns + 5) / 10 * 10; }

// Gate times are in ns and are stored in steps of 10, so both limits must stay multiples of 10.
constexpr DWORD kLargestTime = 9900800;
constexpr DWORD kSmallestGate = 40;

}  // namespace

// Looks the code up in this board's own table and gives null when it has no row there. The two
// numbers in a row are the input bytes the handler reads and the reply size. Handlers write their
// data from offset 4, so setting the voltage takes 1 byte and replies with 4 + 1 = 5.
const CAcqBoard::Code* CUTBoard::FindOwnCode(DWORD code) const {
  using K = ReplyKind;
// The cast makes a CUTBoard member fit the table's Handler type. Such a pointer may only be called
// on an object that really is a CUTBoard.
#define UT(handler) static_cast<Handler>(&CUTBoard::handler)
  // clang-format off
  static const Code kUtCodes[] = {
      {kAcqIoSetUtVoltage, 1, 5, K::Status, UT(OnSetVoltage)},
      {kAcqIoGetUtVoltage, 0, 5, K::Status, UT(OnGetVoltage)},
      {kAcqIoSetReceiverMode, 8, 12, K::Status, UT(OnSetReceiverModes)},
      {kAcqIoGetReceiverMode, 0, 12, K::Status, UT(OnGetReceiverModes)},
      {kAcqIoSetAttenuation, 1, 5, K::Status, UT(OnNotSupported)},
      {kAcqIoGetAttenuation, 0, 5, K::Status, UT(OnNotSupported)},
      {kAcqIoStartPace, 0, 4, K::Status, UT(OnStartPace)},
      {kAcqIoSetReject, 2, 6, K::Status, UT(OnSetReject)},
      {kAcqIoGetReject, 0, 6, K::Status, UT(OnGetReject)},
      {kAcqIoSetUtFilter, 8, 12, K::Status, UT(OnSetFilter)},
      {kAcqIoApplyTcgCurves, 0, 4, K::Status, UT(OnWriteTcgCurves)},
      {kAcqIoModuleInformation, 0, 1996, K::Status, UT(OnModuleInformation)},
      {kAcqIoVersionCheck, 0, 20, K::Status, UT(OnSelfTest)},
      {kAcqIoSetGate, 44, 48, K::Status, UT(OnSetGate)},
      {kAcqIoGetGate, 5, 48, K::Status, UT(OnGetGate)},
      {kAcqIoSetAveraging, 5, 10, K::Status, UT(OnSetAveraging)},
      {kAcqIoGetAveraging, 2, 10, K::Status, UT(OnGetAveraging)},
      {kAcqIoSetUtPulseWidth, 6, 10, K::Status, UT(OnSetPulseWidth)},
      {kAcqIoGetUtPulseWidth, 2, 10, K::Status, UT(OnGetPulseWidth)},
      {kAcqIoSetContextType, 3, 4, K::Status, UT(OnCheckContext)},
      {kAcqIoGetContextType, 2, 8, K::Status, UT(OnContextZero)},
      {kAcqIoSetTcg, 2064, 2068, K::Status, UT(OnSetTcg)},
      {kAcqIoGetTcg, 2, 2068, K::Status, UT(OnGetTcg)},
      {kAcqIoSetGain, 6, 10, K::Status, UT(OnSetGain)},
      {kAcqIoGetGain, 2, 10, K::Status, UT(OnGetGain)},
      {kAcqIoSetAcquisitionRate, 10, 16, K::Status, UT(OnSetRepetition)},
      {kAcqIoGetAcquisitionRate, 2, 16, K::Status, UT(OnGetRepetition)},
      {kAcqIoSetPulserReceiver, 6, 10, K::Status, UT(OnSetChannels)},
      {kAcqIoGetPulserReceiver, 2, 10, K::Status, UT(OnGetChannels)},
      {kAcqIoSetContextField, 5, 10, K::Status, UT(OnNotSupported)},
      {kAcqIoGetContextField, 2, 10, K::Status, UT(OnFilterCode)},
      {kAcqIoSetReceiverFilter, 6, 10, K::Status, UT(OnNotSupported)},
      {kAcqIoGetReceiverFilter, 2, 10, K::Status, UT(OnNotSupported)},
      {kAcqIoSetGains, 516, 520, K::Status, UT(OnSetGains)},
      {kAcqIoGetGains, 4, 520, K::Status, UT(OnGetGains)},
      {kAcqIoSetGainTable, 528, 532, K::Status, UT(OnSetCurve)},
      {kAcqIoApplyGainTables, 0, 4, K::Status, UT(OnWriteCurves)},
      {kAcqIoGetGainTable, 2, 532, K::Status, UT(OnGetCurve)},
      {kAcqIoSetSyncOnGateI, 6, 10, K::Status, UT(OnSetSyncOnGateI)},
      {kAcqIoGetSyncOnGateI, 4, 10, K::Status, UT(OnGetSyncOnGateI)},
      {kAcqIoPrepareLinked, 0, 4, K::Status, UT(OnPrepareLinked)},
      {kAcqIoRebuildChannelMap, 0, 4, K::Status, UT(OnRebuildChannelMap)},
      {kAcqIoSetLinearTcg, 140, 144, K::Status, UT(OnSetLinearTcg)},
      {kAcqIoGetLinearTcg, 2, 144, K::Status, UT(OnGetLinearTcg)},
  };
  // clang-format on
#undef UT
  const Code* end = std::end(kUtCodes);
  // The binary search needs the rows in ascending order of code value. A row added out of order
  // can hide itself and others.
  const Code* found = std::lower_bound(std::begin(kUtCodes), end, code,
                                       [](const Code& entry, DWORD value) { return entry.code < value; });
  // lower_bound stops at the first row that is not smaller, which may belong to a higher code, so
  // equality is tested as well.
  return found != end && found->code == code ? found : nullptr;
}

// ---- board codes

DWORD CUTBoard::OnSetVoltage(AcqRequest& r) {
  BYTE code = r.In<BYTE>(0);
  // Code 7 needs hardware revision 66 or later; on 65 it is refused before a register is touched.
  bool known = code == 0 || code == 1 || code == 3 || (code == 7 && m_hardwareRevision >= 66);
  if (!known) return kAcqInvalidField;
  PaceHold hold(*this);
  // The voltage must be in the registers before the loop below, because WritePulseWidthRegister
  // reads it back from sub-unit 0 to choose its correction.
  for (unsigned s = 0; s < m_subUnits; ++s) SetModuleBits(s, 4, 0, 3, code);
  for (unsigned s = 0; s < m_subUnits; ++s)
    for (unsigned c = 0; c < kContexts; ++c) WritePulseWidthRegister(s, c);
  r.Out<BYTE>(4, code);
  return kAcqOk;
}

// Sub-unit 0 answers for the board, since OnSetVoltage gives each sub-unit the same code.
DWORD CUTBoard::OnGetVoltage(AcqRequest& r) {
  r.Out<BYTE>(4, static_cast<BYTE>(ModuleBits(0, 4, 0, 3)));
  return kAcqOk;
}

DWORD CUTBoard::OnSetReceiverModes(AcqRequest& r) {
  unsigned s = SubUnitOf(r);
  // The modes are only kept in memory for reading back; no register is written here. The eight
  // bytes copied are the input size demanded in the table.
  std::memcpy(m_receiverModes[s], r.Input(), 8);
  r.OutBytes(4, m_receiverModes[s], 8);
  return kAcqOk;
}

DWORD CUTBoard::OnGetReceiverModes(AcqRequest& r) {
  r.OutBytes(4, m_receiverModes[SubUnitOf(r)], 8);
  return kAcqOk;
}

DWORD CUTBoard::OnNotSupported(AcqRequest&) { return kAcqNotSupported; }

DWORD CUTBoard::OnStartPace(AcqRequest&) {
  // The linked contexts are brought up to date before the pace starts, so the first pulses already
  // run with them.
  PrepareLinkedSubUnits();
  StartPace();
  return kAcqOk;
}

// Gives the divisor between a percentage and its register value. Bit 22 of context register 8
// overrides the two-bit mode and forces 1; otherwise mode 1 gives 2, mode 2 gives 4 and the rest
// give 1.
unsigned CUTBoard::DataModeFactor(unsigned s, unsigned c) const {
  if (ContextBits(s, c, 8, 22, 1)) return 1;
  DWORD mode = ContextBits(s, c, 8, 20, 2);
  return mode == 1 ? 2 : mode == 2 ? 4 : 1;
}

DWORD CUTBoard::OnSetReject(AcqRequest& r) {
  unsigned s = SubUnitOf(r);
  DWORD percent = std::min<DWORD>(r.In<WORD>(0), 100);
  // The reject field exists once per sub-unit, so the data mode of context 0 decides the scale for
  // all its contexts.
  unsigned k = DataModeFactor(s, 0);
  // This is percent * 4 / k, rounded to nearest. 50 percent becomes 200 with k = 1, 100 with k = 2
  // and 50 with k = 4. The largest value, 400, fits the 9 bits.
  SetModuleBits(s, 11, 16, 9, (percent * 512 + k * 64) / (k * 128));
  r.Out<WORD>(4, static_cast<WORD>(percent));
  return kAcqOk;
}

DWORD CUTBoard::OnGetReject(AcqRequest& r) {
  unsigned s = SubUnitOf(r);
  unsigned k = DataModeFactor(s, 0);
  // Reverses the scaling of OnSetReject: 200 with k = 1 gives (25600 + 255) / 512 = 50. The cap
  // matters because the field can hold up to 511, which would read as 128 percent.
  r.Out<WORD>(4, static_cast<WORD>(std::min<DWORD>(100, (ModuleBits(s, 11, 16, 9) * 128 * k + 255) / 512)));
  return kAcqOk;
}

DWORD CUTBoard::OnModuleInformation(AcqRequest& r) {
  r.OutBytes(4, m_information, kInformationSize);
  // The blocks lie back to back after the first four bytes, so this offset is 4 + kInformationSize
  // and must move with that size.
  r.OutBytes(540, m_moduleInformation, sizeof m_moduleInformation);
  r.OutBytes(876, m_boardRecords, sizeof m_boardRecords);
  return kAcqOk;
}

DWORD CUTBoard::OnSelfTest(AcqRequest& r) {
  // Zeroed first because the words are copied to the reply whatever status SelfTest returns.
  DWORD record[4] = {};
  DWORD status = SelfTest(record);
  r.OutBytes(4, record, sizeof record);
  return status;
}

DWORD CUTBoard::OnPrepareLinked(AcqRequest&) {
  PaceHold hold(*this);
  PrepareLinkedSubUnits();
  return kAcqOk;
}

DWORD CUTBoard::OnRebuildChannelMap(AcqRequest&) {
  // When the identification cannot be read, the map is built from the default channels and the
  // call still answers kAcqOk.
  bool valid = ReadIdentification();
  BuildChannelMap(!valid);
  FillInformationBlock();
  return kAcqOk;
}

// ---- per-context codes

DWORD CUTBoard::OnSetGate(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  TAcqGate gate;
  std::memcpy(&gate, r.Input(), sizeof gate);
  // The reply is built in this local copy, so the range as checked by TakeRange replaces the one
  // the client sent.
  gate.first = static_cast<WORD>(first);
  gate.last = static_cast<WORD>(last);
  if (gate.gate >= kGateCount) return kAcqBadGate;
  unsigned g = gate.gate;
  unsigned s = SubUnitOf(r);
  // The start stops 40 ns short of the largest time, at 9900760, so that the smallest gate still
  // fits behind it.
  DWORD start = std::min<DWORD>(RoundTo10(gate.start), kLargestTime - kSmallestGate);
  DWORD width = std::clamp<DWORD>(RoundTo10(gate.width), kSmallestGate, kLargestTime);
  DWORD level = std::min<DWORD>(gate.level, 100);
  // Collects the option bits for the gate's own register. Gate 0 cannot take synchro 1, and only
  // gate 2 can take synchro 2. A request that does not apply is not refused; it is answered as 0.
  DWORD options = 0;
  BYTE synchro = 0, selection = 0;
  if (gate.mode == 1) options |= 1;
  if (gate.synchro == 1 && g != 0) options |= 2, synchro = 1;
  if (gate.synchro == 2 && g == 2) options |= 4, synchro = 2;
  if (gate.flag == 1) options |= 8;
  if (gate.selection == 1) options |= 16, selection = 1;
  if (gate.selection == 2) options |= 32, selection = 2;
  gate.synchro = synchro;
  gate.selection = selection;
  gate.mode = gate.mode == 1 ? 1 : 0;
  gate.flag = gate.flag == 1 ? 1 : 0;
  gate.enable = gate.enable ? 1 : 0;
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    if (gate.setStart) SetContextBits(s, c, acqcontext::GateStart(g), start / 10);
    if (gate.setWidth) SetContextBits(s, c, acqcontext::GateWidth(g), width / 10);
    // Start and width are read back because the client may have set only one of them, and the
    // limit applies to the pair now in the registers.
    DWORD startNow = ContextBits(s, c, acqcontext::GateStart(g)) * 10;
    DWORD widthNow = ContextBits(s, c, acqcontext::GateWidth(g)) * 10;
    // The start wins and the width is cut: start 9900000 with width 2000 leaves 800 ns, stored as
    // 80.
    if (startNow + widthNow > kLargestTime) SetContextBits(s, c, acqcontext::GateWidth(g), (kLargestTime - startNow) / 10);
    // The data mode belongs to the context, so the same percentage can need a different register
    // value in each context of the range.
    unsigned k = DataModeFactor(s, c);
    SetContextBits(s, c, acqcontext::GateLevel(g), (level * 512 + k * 64) / (k * 128));
    SetContextBits(s, c, 2 * g + 1, 20, 11, options);
    SetContextBits(s, c, acqcontext::GateProduced(g), gate.enable);
    LimitGateEnd(s, c, g, false);
    RecomputeListening(s, c);
    UpdateTcgSynchronisation(c, s);
    // The reply takes its values from the registers after all limits have acted, and for a range
    // it ends up holding those of the last context. Overwriting gate here is harmless to the next
    // pass, because start, width and level were taken out before the loop.
    gate.start = ContextBits(s, c, acqcontext::GateStart(g)) * 10;
    gate.width = ContextBits(s, c, acqcontext::GateWidth(g)) * 10;
    gate.level = static_cast<BYTE>(std::min<DWORD>(100, (ContextBits(s, c, acqcontext::GateLevel(g)) * 128 * k + 255) / 512));
  }
  std::memset(gate.reserved23, 0, sizeof gate.reserved23);
  std::memset(gate.reserved38, 0, sizeof gate.reserved38);
  // The link request is set aside and the fields cleared, so a call that cannot link answers 0 in
  // both.
  DWORD requestedLink = gate.subUnitLink;
  WORD requestedOffset = gate.linkGainOffset;
  gate.subUnitLink = 0;
  gate.linkGainOffset = 0;
  // Links are changed only through gate 2 of sub-unit 0. Each such call on a linkable board
  // decides the link anew: one that leaves subUnitLink at 0 unlinks the range, even if it meant to
  // change only the gate's start.
  if (g == 2 && s == 0 && Linkable()) {
    gate.subUnitLink = requestedLink ? 1 : 0;
    gate.linkGainOffset = LinkContexts(first, last, requestedLink != 0, requestedOffset);
  }
  r.OutBytes(4, &gate, sizeof gate);
  return kAcqOk;
}

DWORD CUTBoard::OnGetGate(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= kContexts) return kAcqBadContext;
  unsigned g = r.In<BYTE>(4);
  if (g >= kGateCount) return kAcqBadGate;
  unsigned s = SubUnitOf(r);
  unsigned k = DataModeFactor(s, c);
  BYTE level = static_cast<BYTE>(std::min<DWORD>(100, (ContextBits(s, c, acqcontext::GateLevel(g)) * 128 * k + 255) / 512));
  TAcqGate gate = GateRecord(s, c, g, level);
  // The link fields are reported at the one place where OnSetGate accepts them.
  if (g == 2 && s == 0 && Linked(c)) {
    gate.subUnitLink = 1;
    gate.linkGainOffset = m_linkGainOffset[c];
  }
  r.OutBytes(4, &gate, sizeof gate);
  return kAcqOk;
}

DWORD CUTBoard::OnSetAveraging(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  BYTE code = r.In<BYTE>(4);
  // The code is the number of pulses less one, so 0, 1, 3, 7 and 15 stand for 1, 2, 4, 8 and 16
  // pulses. Other codes are not refused but become 0, and the reply shows the code in use.
  bool known = code == 0 || code == 1 || code == 3 || code == 7 || code == 15;
  // Averaging needs the module's own pace: never while the external enable is on.
  if (!known || ModuleBits(s, 5, 30, 1)) code = 0;
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) SetContextBits(s, c, acqcontext::kRepetitions, code);
  EchoRange(r, first, last);
  r.Out<BYTE>(8, code);
  return kAcqOk;
}

DWORD CUTBoard::OnGetAveraging(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  r.Out<BYTE>(8, static_cast<BYTE>(ContextBits(SubUnitOf(r), c, acqcontext::kRepetitions)));
  return kAcqOk;
}

// Turns the kept width into the coarse and fine register fields, after a correction that depends
// on hardware revision and voltage. It must run again whenever the width or the voltage changes.
void CUTBoard::WritePulseWidthRegister(unsigned s, unsigned c) {
  DWORD w = m_pulseWidth[s][c];
  // A width of 0 means none has been set, and the register keeps what it holds.
  if (w == 0) return;
  DWORD code = ModuleBits(0, 4, 0, 3);
  DWORD v;
  // On revision 65 the correction meets its floor at 300 without a jump: 300 - 125 = 175 for code
  // 3, and 300 - 150 = 150 for the others.
  if (m_hardwareRevision == 65)
    v = code == 3 ? (w < 300 ? 175 : w - 125) : (w < 300 ? 150 : w - 150);
  else if (code != 0)
    v = w <= 100 ? 100 : w - 100;
  else
    v = w < 126 ? 125 : w - 125;
  // The coarse field counts steps of 100 above 100, and the fine field adds quarters of 25. With
  // revision 66 and voltage code 1, a width of 350 gives v = 250, hence coarse 1 and fine 2.
  SetContextBits(s, c, 9, 22, 8, (v - 100) / 100);
  SetContextBits(s, c, acqcontext::kPulseFine, (v % 100) / 25);
}

DWORD CUTBoard::OnSetPulseWidth(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  // The limits come from the module's information block. std::clamp requires the lower one not to
  // exceed the upper.
  DWORD width = std::clamp<DWORD>(r.In<WORD>(4), Info32(144), Info32(148));
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    // Stored before the call because WritePulseWidthRegister works from this value. The client
    // also reads it back from here, so the 25-step rounding of the register does not show.
    m_pulseWidth[s][c] = static_cast<WORD>(width);
    WritePulseWidthRegister(s, c);
  }
  EchoRange(r, first, last);
  r.Out<WORD>(8, static_cast<WORD>(width));
  return kAcqOk;
}

DWORD CUTBoard::OnGetPulseWidth(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  r.Out<WORD>(8, m_pulseWidth[SubUnitOf(r)][c]);
  return kAcqOk;
}

// Only checks the context number; nothing is stored.
DWORD CUTBoard::OnCheckContext(AcqRequest& r) { return r.In<WORD>(0) >= kContexts ? kAcqBadContext : 1; }

DWORD CUTBoard::OnContextZero(AcqRequest& r) {
  WORD c = r.In<WORD>(0);
  // The context number and a zero are put in the reply even when the context is then refused.
  r.Out<WORD>(4, c);
  r.Out<WORD>(6, 0);
  return c >= kContexts ? kAcqBadContext : kAcqOk;
}

DWORD CUTBoard::OnFilterCode(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  // The three-bit filter code is reported shifted by -127, so codes 0 to 7 read as -127 to -120.
  INT32 value = static_cast<INT32>(ContextBits(SubUnitOf(r), c, 6, 25, 3)) - 127;
  r.Out<INT16>(8, static_cast<INT16>(value));
  return kAcqOk;
}

DWORD CUTBoard::OnSetFilter(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  WORD mode = r.In<WORD>(4), type = r.In<WORD>(6);
  // Register code for each filter type in mode 1. The bound checked below must match the length of
  // this table.
  static const BYTE kByType[12] = {7, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6};
  DWORD status = kAcqOk;
  DWORD code = 7;
  if (mode == 1) {
    if (type < 12) {
      code = kByType[type];
    } else {
      // A type outside the table is reported as an error, yet the range is still written, with
      // code 7 and mode 0.
      status = kAcqBadSmoothing;
      mode = 0;
    }
  } else if (mode == 2) {
    code = 0;
  }
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    SetContextBits(s, c, 6, 25, 3, code);
    m_filterKind[s][c] = mode;
    m_filterValue[s][c] = type;
    // Comes after the filter and its record are stored, so the gain is worked out with the new
    // filter in place.
    ApplyReceiverGain(c, s);
  }
  EchoRange(r, first, last);
  r.Out<WORD>(8, mode);
  r.Out<WORD>(10, type);
  return status;
}

DWORD CUTBoard::OnSetRepetition(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  DWORD mode = r.In<DWORD>(4);
  DWORD frequency = r.In<WORD>(8);
  // The whole input is copied into the reply first; EchoRange then replaces the range with the
  // checked one.
  r.OutBytes(4, r.Input(), 10);
  EchoRange(r, first, last);
  // A per-sub-unit time in steps of 10 ns that adds to the period of each pulse.
  DWORD o = ModuleBits(s, 4, 6, 10);
  auto pulses = [&](unsigned c) { return ContextBits(s, c, acqcontext::kRepetitions) + 1; };
  auto applied = [&] {
    // The time for all averaged pulses in ns. A period plus o of 10000 with 4 pulses is 400000 ns,
    // which gives 2500 per second. The lambda captures first by reference, so it follows the
    // change made to first below.
    DWORD divisor = (ContextBits(s, first, 9, 0, 20) + o) * pulses(first) * 10;
    return divisor ? 1000000000u / divisor : 1u;
  };
  if (frequency == 0) {
    // No frequency keeps the periods as they are.
    m_repetitionMode = 1;
    r.Out<WORD>(12, static_cast<WORD>(std::min<DWORD>(applied(), 0xFFFF)));
    return kAcqOk;
  }
  m_repetitionMode = mode;
  PaceHold hold(*this);
  if (mode == 0) {
    // The lower bound of 1 keeps the mean below from dividing by zero when no context is in use.
    unsigned count = std::clamp<unsigned>(m_contextQuantity[s], 1, kContexts);
    double load = 0;
    for (unsigned c = 0; c < count; ++c) load += DataAmount(s, c);
    load /= count;
    // A sub-unit that produces no samples has no data-rate limit.
    DWORD highest = load > 0 ? static_cast<DWORD>(std::clamp(8192.0 / load * 2000.0, 1.0, 32767.0)) : 32767;
    // The limit comes from the mean load of all contexts in use: a load of 1024 allows 8 * 2000 =
    // 16000. When it bites, the lower rate goes to all of them, not just to the range asked for.
    if (frequency > highest) {
      frequency = highest;
      first = 0;
      last = count - 1;
    }
  }
  DWORD period = 1000000000u / frequency;
  DWORD overhead = o * pulses(first) * 10;
  // The overhead is taken off because the hardware field excludes it; the test keeps the unsigned
  // subtraction from wrapping at high rates.
  period = period > overhead ? period - overhead : 0;
  for (unsigned c = first; c <= last; ++c) {
    DWORD i = pulses(c);
    // The period may not be shorter than the listening time plus 6000 ns, counted once for each
    // averaged pulse.
    DWORD p = std::max<DWORD>(period, ((o + ContextBits(s, c, acqcontext::kListening)) * 10 + 6000) * i);
    // At least 40000 ns per pulse, so no more than 25000 pulses a second.
    p = std::max<DWORD>(p, i * 40000);
    DWORD width = m_pulseWidth[s][c];
    if (width >= 501) p = std::max<DWORD>(p, i * 40000 / (width / 500));
    // The 20-bit field holds at most 1048575 steps of 10 ns, which is 10485750 ns per pulse;
    // staying below that keeps the value from being cut off.
    p = std::min<DWORD>(p, (10485750 - o * 10 - 6000) * i);
    // Splits the period over the pulses and rounds to 10 ns. For 1000 per second with o = 100 and
    // 4 pulses, 1000000 - 4000 = 996000 gives 249000 per pulse, stored as 24900; (24900 + 100) * 4
    // * 10 is again 1000000.
    SetContextBits(s, c, 9, 0, 20, ((p + i / 2) / i + 5) / 10);
  }
  r.Out<WORD>(12, static_cast<WORD>(std::min<DWORD>(applied(), 0xFFFF)));
  return kAcqOk;
}

DWORD CUTBoard::OnGetRepetition(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  // Same sum as in OnSetRepetition, so both report the same rate. The mode is kept once for the
  // whole board, whichever context is asked for.
  DWORD divisor = (ContextBits(s, c, 9, 0, 20) + ModuleBits(s, 4, 6, 10)) * (ContextBits(s, c, acqcontext::kRepetitions) + 1) * 10;
  r.Out<DWORD>(8, m_repetitionMode);
  r.Out<WORD>(12, static_cast<WORD>(std::min<DWORD>(divisor ? 1000000000u / divisor : 1u, 0xFFFF)));
  return kAcqOk;
}

// Gathers the receiver bits of the contexts in use into one module field per sub-unit. It has to
// run after a receiver changes, or the field goes stale.
void CUTBoard::UpdateReceiverUnion() {
  for (unsigned s = 0; s < m_subUnits; ++s) {
    DWORD mask = 0;
    for (unsigned c = 0; c < m_contextQuantity[s] && c < kContexts; ++c) mask |= ContextBits(s, c, 11, 24, 8);
    SetModuleBits(s, 9, 24, 8, mask);
  }
}

BYTE CUTBoard::ConnectorOf(unsigned s, DWORD mask) const {
  // The extra bit 8 makes an empty mask count as channel 8, which skips the search. Without that,
  // it would match a place whose map entry is kNoChannel, also 8.
  const unsigned channel = static_cast<unsigned>(std::countr_zero(mask | 0x100));
  for (unsigned k = 0; channel < 8 && k < 8 / m_subUnits; ++k) {
    if (m_channelMap[s][k] == channel) return static_cast<BYTE>(k);
  }
  return kNoChannel;
}

// Clients number the channels by their place in the sub-unit's channel map, the connectors the
// user sees; the registers hold the module's channel. Answers come back in the clients' numbers,
// so that a value read can be written again.
DWORD CUTBoard::OnSetChannels(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  BYTE transmitter = r.In<BYTE>(4), receiver = r.In<BYTE>(5);
  EchoRange(r, first, last);
  // Refusals answer with the channels still in force, in the clients' numbering.
  auto answerCurrent = [&] {
    r.Out<BYTE>(8, ConnectorOf(s, ContextBits(s, first, 11, 16, 8)));
    r.Out<BYTE>(9, ConnectorOf(s, ContextBits(s, first, 11, 24, 8)));
  };
  if (transmitter > 7 || receiver > 7) {
    answerCurrent();
    return kAcqInvalidField;
  }
  // A linked context of the second sub-unit does not choose its own channels. The whole range is
  // checked before the first write, so a refusal changes nothing.
  if (s != 0 && Linkable()) {
    for (unsigned c = first; c <= last; ++c) {
      if (Linked(c)) {
        answerCurrent();
        return kAcqLinkedSubUnit;
      }
    }
  }
  // A channel the sub-unit does not have gives way to the next one it has.
  unsigned span = 8 / m_subUnits;
  // With two sub-units the span is 4, so channel 6 starts at place 2 and then tries 3, 0 and 1.
  auto connector = [&](unsigned channel) -> BYTE {
    for (unsigned k = 0; k < span; ++k) {
      const unsigned place = (channel + k) % span;
      if (m_channelMap[s][place] != kNoChannel) return static_cast<BYTE>(place);
    }
    return kNoChannel;
  };
  BYTE txPlace = connector(transmitter), rxPlace = connector(receiver);
  if (txPlace == kNoChannel || rxPlace == kNoChannel) {
    answerCurrent();
    return kAcqInvalidField;
  }
  // From here on the module's channels are used: a place whose map entry is 5 is written as the
  // mask 1 << 5 = 32.
  BYTE tx = m_channelMap[s][txPlace], rx = m_channelMap[s][rxPlace];
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    SetContextBits(s, c, 11, 16, 8, 1u << tx);
    SetContextBits(s, c, 11, 24, 8, 1u << rx);
    SetContextBits(s, c, 10, 26, 1, tx != rx ? 1 : 0);
    // The linked side is refreshed after the new masks are written and before the gain is applied.
    PrepareLinkedSubUnits();
    ApplyReceiverGain(c, s);
  }
  // Needs the receiver masks of the whole range, so it waits until the loop is done.
  UpdateReceiverUnion();
  r.Out<BYTE>(8, txPlace);
  r.Out<BYTE>(9, rxPlace);
  return kAcqOk;
}

DWORD CUTBoard::OnGetChannels(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  r.Out<BYTE>(8, ConnectorOf(s, ContextBits(s, c, 11, 16, 8)));
  r.Out<BYTE>(9, ConnectorOf(s, ContextBits(s, c, 11, 24, 8)));
  return kAcqOk;
}

DWORD CUTBoard::OnSetSyncOnGateI(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  WORD flag = r.In<WORD>(4);
  // The reply is filled before the flag is checked, so a refused flag is echoed too.
  EchoRange(r, first, last);
  r.Out<WORD>(8, flag);
  if (flag > 1) return kAcqOutOfRange;
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    SetContextBits(s, c, 6, 20, 2, flag);
    RecomputeListening(s, c);
    UpdateTcgSynchronisation(c, s);
  }
  return kAcqOk;
}

DWORD CUTBoard::OnGetSyncOnGateI(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  // The whole range must be valid, but only its last context is read, and the reply names that
  // one.
  EchoRange(r, last, last);
  r.Out<WORD>(8, static_cast<WORD>(ContextBits(SubUnitOf(r), last, 6, 20, 2)));
  return kAcqOk;
}
