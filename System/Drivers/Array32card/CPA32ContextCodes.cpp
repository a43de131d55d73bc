// The general and per-context I/O controls of the 32-channel module: module registers, context
// records, gates, A-scan, data formats, triggers, PRF of a range and the TCG records.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Drivers/Array32card/CPA32BoardDevice.h"

using acqdriver::AcqRequest;
using acqdriver::TakeContext;
using acqdriver::TakeEchoedRange;
using acqdriver::TakeRange;

namespace {

// Both ends are inclusive, so the loops run with <= and a single context has first equal to last.
struct Range {
  unsigned first = 0, last = 0;
};

// Copies the request into the answer after the status word, as far as both go.
void Echo(AcqRequest& r) {
  // The request is copied out before the answer is touched, so the echo is right even if both
  // share the same memory.
  BYTE copy[kAcqLargestReply];
  DWORD size = std::min<DWORD>(r.InputSize(), sizeof copy);
  std::memcpy(copy, r.Input(), size);
  // A field at request byte n lands at answer byte n + 4. Handlers rely on this shift: they echo
  // first and then overwrite just the fields they corrected.
  for (DWORD i = 0; i < size; ++i) r.Out<BYTE>(4 + i, copy[i]);
}

// Rounds halves up: 324 gives 320 and 325 gives 330. The addition would wrap near the top of 32
// bits, so callers limit the value first.
DWORD RoundTo10(DWORD ns) { return (ns + 5) / 10 * 10; }

}  // namespace

using K = CAcqBoard::ReplyKind;
// The cast turns a pointer to a member of this class into the base class's handler type. It is
// valid because the table is reached through this class's own FindOwnCode, so the object called is
// a CPA32BoardDevice.
#define H(name) static_cast<CAcqBoard::Handler>(&CPA32BoardDevice::name)

// clang-format off
const CAcqBoard::Code CPA32BoardDevice::kOwnCodes[] = {
    {kAcqIoIdentification, 0, 10, K::Status, H(OnIdentification32)},
    {kAcqIoSetCountA, 2, 6, K::Status, H(OnSetCountA)},
    {kAcqIoGetCountA, 0, 6, K::Status, H(OnGetCountA)},
    {kAcqIoSetCountB, 2, 6, K::Status, H(OnSetCountB)},
    {kAcqIoGetCountB, 0, 4, K::Status, H(OnGetCountB)},
    {kAcqIoSetUtVoltage, 1, 5, K::Status, H(OnSetVoltage)},
    {kAcqIoGetUtVoltage, 0, 5, K::Status, H(OnGetVoltage)},
    {kAcqIoSetSyncPeriod, 12, 16, K::Status, H(OnSetTrigger)},
    {kAcqIoGetSyncPeriod, 0, 16, K::Status, H(OnGetTrigger)},
    {kAcqIoSetReceiverMode, 8, 12, K::Status, H(OnSetReceiverMode32)},
    {kAcqIoGetReceiverMode, 0, 12, K::Status, H(OnGetReceiverMode32)},
    {kAcqIoSetAttenuation, 0, 12, K::Status, H(OnNotSupported32)},
    {kAcqIoGetAttenuation, 0, 12, K::Status, H(OnNotSupported32)},
    {kAcqIoReserved084F, 0, 4, K::Status, H(OnNothing32)},
    {kAcqIoSetReject, 2, 6, K::Status, H(OnSetRejectLevel)},
    {kAcqIoGetReject, 0, 6, K::Status, H(OnGetRejectLevel)},
    {kAcqIoSetUtFilter, 8, 12, K::Status, H(OnSetUtFilter)},
    {kAcqIoApplyTcgCurves, 0, 4, K::Status, H(OnTcgFromPoints)},
    {kAcqIoModuleInformation, 0, 1996, K::Status, H(OnModuleInformation32)},
    {kAcqIoSetVoltageHandle, 4, 4, K::Status, H(OnSetVoltageHandle)},
    {kAcqIoVersionCheck, 0, 20, K::Status, H(OnVersionCheck32)},
    {kAcqIoSetGate, 44, 48, K::Status, H(OnSetGate32)},
    {kAcqIoGetGate, 5, 48, K::Status, H(OnGetGate32)},
    {kAcqIoSetAveraging, 5, 10, K::Status, H(OnSetAveraging32)},
    {kAcqIoGetAveraging, 2, 10, K::Status, H(OnGetAveraging32)},
    {kAcqIoSetUtPulseWidth, 6, 4, K::Status, H(OnSetPulseWidth32)},
    {kAcqIoGetUtPulseWidth, 2, 4, K::Status, H(OnGetPulseWidth32)},
    {kAcqIoSetRectification, 5, 10, K::Status, H(OnSetRectification32)},
    {kAcqIoGetRectification, 2, 10, K::Status, H(OnGetRectification32)},
    {kAcqIoSetContextType, 2, 4, K::Status, H(OnSetContextType32)},
    {kAcqIoGetContextType, 2, 8, K::Status, H(OnGetContextType32)},
    {kAcqIoSetAScan, 28, 32, K::Status, H(OnSetAScan32)},
    {kAcqIoGetAScan, 2, 32, K::Status, H(OnGetAScan32)},
    {kAcqIoSetCompression, 8, 12, K::Status, H(OnSetCompression32)},
    {kAcqIoGetCompression, 2, 12, K::Status, H(OnGetCompression32)},
    {kAcqIoSetTcg, 2064, 2068, K::Status, H(OnSetTcgPoints)},
    {kAcqIoGetTcg, 2, 2068, K::Status, H(OnGetTcgPoints)},
    {kAcqIoSetGain, 6, 10, K::Status, H(OnSetGain32)},
    {kAcqIoGetGain, 2, 10, K::Status, H(OnGetGain32)},
    {kAcqIoSetContextValue, 6, 10, K::Status, H(OnSetReject32)},
    {kAcqIoGetContextValue, 2, 10, K::Status, H(OnGetReject32)},
    {kAcqIoSetAcquisitionRate, 10, 16, K::Status, H(OnSetRangePrf)},
    {kAcqIoGetAcquisitionRate, 2, 16, K::Status, H(OnGetRangePrf)},
    {kAcqIoSetPulserReceiver, 6, 10, K::Status, H(OnSetPulserReceiver32)},
    {kAcqIoGetPulserReceiver, 2, 10, K::Status, H(OnEchoContext)},
    {kAcqIoSetContextField, 5, 10, K::Status, H(OnSetContextValue32)},
    {kAcqIoGetContextField, 0, 10, K::Status, H(OnNotSupported32)},
    {kAcqIoContextDescription, 2, 112, K::Status, H(OnDataFormat)},
    {kAcqIoSetSmoothing, 6, 10, K::Status, H(OnSetSmoothing32)},
    {kAcqIoGetSmoothing, 2, 10, K::Status, H(OnGetSmoothing32)},
    {kAcqIoSetReceiverFilter, 6, 10, K::Status, H(OnSetReceiverFilter32)},
    {kAcqIoGetReceiverFilter, 2, 10, K::Status, H(OnGetReceiverFilter32)},
    {kAcqIoGateStarts, 1032, 1036, K::Status, H(OnGateStarts32)},
    {kAcqIoGateWidths, 1032, 1036, K::Status, H(OnGateWidths32)},
    {kAcqIoAScanStarts, 1028, 1032, K::Status, H(OnAScanStarts32)},
    {kAcqIoSetGains, 516, 520, K::Status, H(OnSetGains32)},
    {kAcqIoDataProduction, 24, 32, K::Status, H(OnDataProduction32)},
    {kAcqIoSetAScanCompression, 36, 40, K::Status, H(OnSetAScanCompression32)},
    {kAcqIoGetAScanCompression, 2, 40, K::Status, H(OnGetAScanCompression32)},
    {kAcqIoGetGains, 4, 520, K::Status, H(OnGetGains32)},
    {kAcqIoSequenceAmounts, 4, 40, K::Status, H(OnDataVolume)},
    {kAcqIoSetGainTable, 528, 532, K::Status, H(OnSetTcgCurve)},
    {kAcqIoApplyGainTables, 0, 4, K::Status, H(OnTcgFromCurves)},
    {kAcqIoGetGainTable, 2, 2068, K::Status, H(OnGetTcgCurve)},
    {kAcqIoSetDataSync, 16, 20, K::Status, H(OnSetTriggered)},
    {kAcqIoGetDataSync, 16, 20, K::Status, H(OnGetTriggered)},
    {kAcqIoSetSyncOnGateI, 6, 10, K::Status, H(OnSetSyncOnGate0)},
    {kAcqIoGetSyncOnGateI, 4, 10, K::Status, H(OnGetSyncOnGate0)},
    {kAcqIoSetEnables, 16, 20, K::Status, H(OnSetEnables)},
    {kAcqIoGetEnables, 0, 20, K::Status, H(OnGetEnables)},
    {kAcqIoRebuildChannelMap, 0, 4, K::Status, H(OnNotSupported32)},
    {kAcqIoGetUtFilter, 2, 12, K::Status, H(OnGetUtFilter)},
    {kAcqIoSetGateMode, 7, 14, K::Status, H(OnSetGateMode)},
    {kAcqIoGetGateMode, 5, 14, K::Status, H(OnGetGateMode)},
    {kAcqIoSetLinearTcg, 0, 144, K::Status, H(OnNotSupported32)},
    {kAcqIoGetLinearTcg, 0, 144, K::Status, H(OnNotSupported32)},
    {kAcqIoSetContextQuantity, 2, 4, K::Status, H(OnSetContextQuantity32)},
    {kAcqIoSetModuleField, 1, 4, K::Status, H(OnSetEncoderDirection)},
    {kAcqIoGetModuleField, 0, 1, K::NoStatus, H(OnGetEncoderDirection)},
    {kAcqIoSetModuleSelect, 1, 4, K::Status, H(OnSetSource)},
    {kAcqIoGetModuleSelect, 0, 1, K::NoStatus, H(OnGetSource)},
    {kAcqIoGetModuleStatus, 0, 1, K::NoStatus, H(OnGetGeneralLowByte)},
    {kAcqIoPurgeEncoderFifo, 0, 0, K::NoStatus, H(OnPurgeFifo)},
};
// clang-format on
const size_t CPA32BoardDevice::kOwnCodeCount = sizeof kOwnCodes / sizeof kOwnCodes[0];

// Returns null for a code the table lacks. The entries must be in ascending order of code: an
// entry added out of place could make the search miss it or its neighbours.
const CAcqBoard::Code* CPA32BoardDevice::FindOwnCode(DWORD code) const {
  const Code* end = kOwnCodes + kOwnCodeCount;
  // Finds the first entry not below the code, which may be the end or a larger code; hence both
  // tests in the return.
  const Code* found =
      std::lower_bound(kOwnCodes, end, code, [](const Code& entry, DWORD value) { return entry.code < value; });
  return found != end && found->code == code ? found : nullptr;
}

// ---- module registers

DWORD CPA32BoardDevice::OnModuleInformation32(AcqRequest& r) {
  // Three blocks at fixed positions after the status word. Growing one of the members would run
  // into the next block and shift what callers read.
  r.OutBytes(4, &m_capabilities, sizeof m_capabilities);
  r.OutBytes(0x21C, m_moduleInformation, sizeof m_moduleInformation);
  r.OutBytes(0x36C, m_boardRecords, sizeof m_boardRecords);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetVoltageHandle(AcqRequest& r) {
  m_voltageHandle = r.In<DWORD>(0);
  return kAcqOk;
}

// Checks the general register first and the bank register second, and stops at the first mismatch.
// The answer then holds a number for the failed check, the version found and the version expected;
// on success those 12 bytes are cleared.
DWORD CPA32BoardDevice::OnVersionCheck32(AcqRequest& r) {
  r.Out<DWORD>(4, m_layout.driverVersion);
  DWORD found = General(0x20);
  if (found != kFpgaVersion) {
    r.Out<DWORD>(8, 1002);
    r.Out<DWORD>(12, found);
    r.Out<DWORD>(16, kFpgaVersion);
    return kAcqVersionMismatch;
  }
  found = RegisterWord(0x04);
  if (found != kBankVersion) {
    r.Out<DWORD>(8, 1001);
    r.Out<DWORD>(12, found);
    r.Out<DWORD>(16, kBankVersion);
    return kAcqVersionMismatch;
  }
  r.ClearOut(8, 12);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetContextQuantity32(AcqRequest& r) {
  return SetContextQuantity(0, r.In<WORD>(0));
}

DWORD CPA32BoardDevice::OnSetEncoderDirection(AcqRequest& r) {
  BYTE value = r.In<BYTE>(0);
  // Values up to 3 are accepted but just the lowest bit is stored, so 2 acts as 0 and 3 as 1.
  if (value > 3) return kAcqOutOfRange;
  SetGeneralBits(0x08, 4, 1, value & 1);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetEncoderDirection(AcqRequest& r) {
  // This code is registered without a status word, so the value goes to byte 0 of the answer
  // rather than byte 4.
  r.Out<BYTE>(0, static_cast<BYTE>(GeneralBits(0x08, 4, 1)));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetSource(AcqRequest& r) {
  SetGeneralBits(0x08, 0, 3, r.In<BYTE>(0));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetSource(AcqRequest& r) {
  r.Out<BYTE>(0, static_cast<BYTE>(GeneralBits(0x08, 0, 3)));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetGeneralLowByte(AcqRequest& r) {
  r.Out<BYTE>(0, static_cast<BYTE>(GeneralBits(0x04, 0, 8)));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnPurgeFifo(AcqRequest&) {
  // The bit is raised and dropped again as a pulse; leaving it at 1 would keep the request
  // standing. The port's own purge follows once the register is back to 0.
  SetGeneralBits(0x08, 3, 1, 1);
  SetGeneralBits(0x08, 3, 1, 0);
  m_io->PurgeEncoderFifo();
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnIdentification32(AcqRequest& r) {
  // Resets the same three bits that OnSetSource writes, so an identification request also puts the
  // source selection back to 0.
  SetGeneralBits(0x08, 0, 3, 0);
  DWORD word0 = General(0x00);
  r.Out<WORD>(4, static_cast<WORD>(word0));
  r.Out<WORD>(6, static_cast<WORD>(word0 >> 16));
  r.Out<BYTE>(8, static_cast<BYTE>(General(0x04)));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetCountA(AcqRequest& r) {
  // At least 1 and at most 8192. The answer carries the limited value, so a caller asking for 0
  // learns that 1 was set.
  WORD n = std::clamp<WORD>(r.In<WORD>(0), 1, 8192);
  SetGeneralBits(0x0C, 0, 16, n);
  r.Out<WORD>(4, n);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetCountA(AcqRequest& r) {
  r.Out<WORD>(4, static_cast<WORD>(GeneralBits(0x0C, 0, 16)));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetCountB(AcqRequest& r) {
  WORD n = std::clamp<WORD>(r.In<WORD>(0), 1, 512);
  // Shares register 0x0C with the other count, which has the lower half, hence the field write
  // instead of a whole word.
  SetGeneralBits(0x0C, 16, 16, n);
  r.Out<WORD>(4, n);
  return kAcqOk;
}

// The answer is the count itself, in the status word.
DWORD CPA32BoardDevice::OnGetCountB(AcqRequest&) { return GeneralBits(0x0C, 16, 16); }

DWORD CPA32BoardDevice::OnSetVoltage(AcqRequest& r) {
  BYTE index = r.In<BYTE>(0);
  DWORD status = ApplyPulserVoltage(index);
  // A refused voltage returns before the answer is filled and leaves the PRF as it was.
  if (status != kAcqOk) return status;
  r.Out<BYTE>(4, index);
  // The voltage enters the power limit, so the PRF may have to change with it; the answer reports
  // this at bytes 8 and 12.
  PrfTail(r, 8, 12);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetVoltage(AcqRequest& r) {
  r.Out<BYTE>(4, static_cast<BYTE>(GeneralBits(0x10, 29, 2)));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetTrigger(AcqRequest& r) {
  BYTE on = r.In<BYTE>(0) ? 1 : 0;
  // The period field has 24 bits, from bit 8 up, so 0xFFFFFF is the largest value that fits.
  DWORD value = std::min<DWORD>(r.In<DWORD>(4), 0xFFFFFF);
  WORD n = std::clamp<WORD>(r.In<WORD>(8), 1, 1000);
  WORD m = std::min<WORD>(r.In<WORD>(10), 511);
  Echo(r);
  // The limited values replace the echoed ones. The two counts at 12 and 14 are answered but have
  // no register here.
  r.Out<BYTE>(4, on);
  r.Out<DWORD>(8, value);
  r.Out<WORD>(12, n);
  r.Out<WORD>(14, m);
  SetGeneralBits(0x14, 20, 1, on);
  // The period register never holds 0: the read-backs divide by it.
  SetGeneralBits(0x18, 8, 24, std::max<DWORD>(value, 1));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetTrigger(AcqRequest& r) {
  r.Out<BYTE>(4, static_cast<BYTE>(GeneralBits(0x14, 20, 1)));
  r.Out<DWORD>(8, GeneralBits(0x18, 8, 24));
  r.Out<WORD>(12, 0);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetReceiverMode32(AcqRequest& r) {
  for (unsigned i = 0; i < 8; ++i) m_receiverMode[i] = r.In<BYTE>(i);
  r.OutBytes(4, m_receiverMode, 8);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetReceiverMode32(AcqRequest& r) {
  r.OutBytes(4, m_receiverMode, 8);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnNotSupported32(AcqRequest&) { return kAcqNotSupported; }
// The register dump of the debugging build: nothing here, and no fault either.
DWORD CPA32BoardDevice::OnNothing32(AcqRequest&) { return kAcqOk; }

// The percentage is scaled to a 9-bit field and divided by the level factor of context 0, with
// half the divisor added for rounding. With a factor of 1, 50 percent gives (25550 + 50) / 100 =
// 256.
DWORD CPA32BoardDevice::OnSetRejectLevel(AcqRequest& r) {
  DWORD p = std::min<WORD>(r.In<WORD>(0), 100);
  DWORD k = LevelFactor(0);
  SetGeneralBits(0x10, 20, 9, (p * 511 + k * 50) / (k * 100));
  r.Out<WORD>(4, static_cast<WORD>(p));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetRejectLevel(AcqRequest& r) {
  DWORD k = LevelFactor(0);
  // The inverse of the scaling above: 256 gives (25600 + 255) / 511 = 50. The cap at 100 catches
  // products that rounding or a changed factor takes higher.
  r.Out<WORD>(4, static_cast<WORD>(std::min<DWORD>((k * GeneralBits(0x10, 20, 9) * 100 + 255) / 511, 100)));
  return kAcqOk;
}

// ---- receiver filters

DWORD CPA32BoardDevice::WriteFilter(unsigned c, DWORD code, DWORD parameter) {
  DWORD status = kAcqOk;
  if (code <= 7) {
    SetCtx(c, 15, 16, 14, (code <= 2 ? 0x3000u : 0x2000u) + code * 512 + parameter);
  } else if (code == 15) {
    SetCtx(c, 15, 16, 14, 0);
  } else {
    status = kAcqInvalidField;
  }
  // Written for an invalid code too, in which case it is cleared while the field itself keeps its
  // previous value.
  SetCtx(c, 15, 31, 1, code == 2 || code == 3 || code == 4 || code == 6 || code == 7);
  return status;
}

DWORD CPA32BoardDevice::OnSetUtFilter(AcqRequest& r) {
  Range range;
  Echo(r);
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  WORD type = r.In<WORD>(4), number = r.In<WORD>(6);
  struct Setting {
    DWORD code, parameter;
  };
  // Indexed by filter number. Several numbers share a setting, so the number cannot be recovered
  // from the register and is remembered separately.
  static const Setting byNumber[12] = {{15, 0}, {0, 30}, {1, 28}, {1, 28}, {1, 28}, {2, 28},
                                       {2, 28}, {3, 28}, {4, 26}, {6, 31}, {7, 33}, {7, 33}};
  DWORD status = kAcqOk;
  // Starts as code 15, filter off, so an unknown type or number falls back to no filter. The
  // fallback is still written to the contexts, and the status tells the caller that the request
  // was not met.
  Setting setting{15, 0};
  if (type == 0) {
    number = 0;
  } else if (type == 1) {
    if (number >= 1 && number <= 11) {
      setting = byNumber[number];
    } else {
      number = 0;
      status = kAcqBadSmoothing;
    }
  } else if (type == 2) {
    setting = {6, 28};
  } else if (type == 3) {
    setting = {7, 33};
  } else {
    type = 0;
    number = 0;
    status = kAcqBadRectification;
  }
  // The arrays feed the read-back and the register feeds the board, so both are written for each
  // context in the range.
  for (unsigned c = range.first; c <= range.last; ++c) {
    m_utFilterType[c] = static_cast<BYTE>(type);
    m_utFilterNumber[c] = static_cast<BYTE>(number);
    WriteFilter(c, setting.code, setting.parameter);
  }
  r.Out<WORD>(8, type);
  r.Out<WORD>(10, number);
  return status;
}

DWORD CPA32BoardDevice::OnGetUtFilter(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  r.Out<WORD>(8, m_utFilterType[c]);
  r.Out<WORD>(10, m_utFilterNumber[c]);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetReceiverFilter32(AcqRequest& r) {
  Range range;
  Echo(r);
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  DWORD status = kAcqOk;
  // Code and parameter are the same for the whole range, so the last status stands for all of
  // them.
  for (unsigned c = range.first; c <= range.last; ++c) status = WriteFilter(c, r.In<BYTE>(4), r.In<BYTE>(5));
  return status;
}

DWORD CPA32BoardDevice::OnGetReceiverFilter32(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  // Bit 29 is the enable and bits 25 to 27 the code, as WriteFilter packs them. A cleared enable
  // bit reads back as 15, the code that switches the filter off.
  r.Out<BYTE>(8, static_cast<BYTE>(Ctx(c, 15, 29, 1) ? Ctx(c, 15, 25, 3) : 15));
  return kAcqOk;
}

// ---- gates

DWORD CPA32BoardDevice::OnSetGate32(AcqRequest& r) {
  Range range;
  Echo(r);
  // The echo has filled the tail of the reply with request bytes; these are cleared because they
  // carry no applied setting.
  r.ClearOut(28, 20);
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  // A gate number above 4 is taken as gate 4 here, whereas the start, width and mode requests
  // refuse it.
  unsigned g = std::min<BYTE>(r.In<BYTE>(4), kGates - 1);
  bool setStart = r.In<BYTE>(21) != 0, setWidth = r.In<BYTE>(22) != 0;
  DWORD start = r.In<DWORD>(8), width = r.In<DWORD>(12);
  // The latest start leaves room for the shortest width of 320 ns before the time limit. Comparing
  // before rounding keeps a huge request from wrapping.
  if (setStart) start = start > kTimeLimit - 320 ? kTimeLimit - 320 : RoundTo10(start);
  if (setWidth) width = RoundTo10(std::clamp<DWORD>(width, 320, kTimeLimit));
  DWORD level = std::min<BYTE>(r.In<BYTE>(16), 100);
  DWORD source = r.In<BYTE>(18);
  // A gate may name a source no higher than its own index: gate 2 can use 1 or 2, and gate 0 has
  // none. Anything else becomes 0, and the answer shows it.
  if (source < 1 || source > 4 || g < source) source = 0;
  // Seven bits for positions 20 to 26 of the width word. Bit 0 is the request byte at 17, bits 1
  // to 3 the source, bit 4 the byte at 19, and bits 5 and 6 stand for the values 1 and 2 of the
  // byte at 20. Bits 27 and 28 belong to OnSetGateMode and stay untouched.
  DWORD flags = (r.In<BYTE>(17) == 1 ? 1u : 0u) | source << 1 | (r.In<BYTE>(19) == 1 ? 1u << 4 : 0u) |
                (r.In<BYTE>(20) == 1 ? 1u << 5 : 0u) | (r.In<BYTE>(20) == 2 ? 1u << 6 : 0u);
  DWORD enable = r.In<BYTE>(5) != 0;
  r.Out<BYTE>(8, static_cast<BYTE>(g));
  r.Out<BYTE>(20, static_cast<BYTE>(level));
  r.Out<BYTE>(22, static_cast<BYTE>(source));
  PaceHold hold(*this);
  for (unsigned c = range.first; c <= range.last; ++c) {
    if (setStart) SetCtx(c, 2 * g, 0, 20, start / 10);
    if (setWidth) SetCtx(c, 2 * g + 1, 0, 20, width / 10);
    // Read back rather than taken from the request, since start or width may have been left alone
    // by the two set flags.
    DWORD s = Ctx(c, 2 * g, 0, 20), w = Ctx(c, 2 * g + 1, 0, 20);
    // The width gives way when the end passes the limit. A start of 9000000 ns with a width of
    // 2000000 is cut to 900800 ns.
    if (s + w > kTimeLimit / 10) SetCtx(c, 2 * g + 1, 0, 20, kTimeLimit / 10 - s);
    DWORD k = LevelFactor(c);
    DWORD scale = Ctx(c, 12, 22, 1) ? 2047 : 511;
    // Level in percent to register units, rounded. With a factor of 1, 50 percent is 256 on the
    // 511 scale and 1024 on the 2047 scale used when the A-scan stores unsigned words.
    SetCtx(c, 2 * g, 20, 11, (level * scale + 50 * k) / (100 * k));
    if (g == 0) GateLevelChanged(c, (level * 511 + 50 * k) / (100 * k));
    SetCtx(c, 2 * g + 1, 20, 7, flags);
    SetCtx(c, 12, 27 + g, 1, enable);
    RecomputeTcgSync(c);
    // The order matters: the gate ends are limited first, the acquisition length is then taken
    // from the limited ends, and the reply reads the registers last. With several contexts the
    // reply shows the last one.
    LimitGateEnds(c, 1u << g, false);
    RecomputeAcquisitionLength(c);
    r.Out<DWORD>(12, Ctx(c, 2 * g, 0, 20) * 10);
    r.Out<DWORD>(16, Ctx(c, 2 * g + 1, 0, 20) * 10);
  }
  // Done once after the loop, so the frequency is settled against the whole range and not against
  // a half-updated set of contexts.
  ApplyFrequency(0.0, nullptr);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetGate32(AcqRequest& r) {
  WORD c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  unsigned g = std::min<BYTE>(r.In<BYTE>(4), kGates - 1);
  DWORD k = LevelFactor(c);
  DWORD scale = Ctx(c, 12, 22, 1) ? 2047 : 511;
  // Undoes the scaling of OnSetGate32 with the same factor and scale, adding half the scale for
  // rounding: 256 * 100 on the 511 scale gives 50.
  DWORD level = (Ctx(c, 2 * g, 20, 11) * 100 * k + scale / 2) / scale;
  r.Out<WORD>(4, c);
  r.Out<WORD>(6, c);
  r.Out<BYTE>(8, static_cast<BYTE>(g));
  r.Out<BYTE>(9, static_cast<BYTE>(Ctx(c, 12, 27 + g, 1)));
  r.Out<DWORD>(12, Ctx(c, 2 * g, 0, 20) * 10);
  r.Out<DWORD>(16, Ctx(c, 2 * g + 1, 0, 20) * 10);
  r.Out<BYTE>(20, static_cast<BYTE>(std::min<DWORD>(level, 100)));
  r.Out<BYTE>(21, static_cast<BYTE>(Ctx(c, 2 * g + 1, 20, 1)));
  r.Out<BYTE>(22, static_cast<BYTE>(Ctx(c, 2 * g + 1, 21, 3)));
  r.Out<BYTE>(23, static_cast<BYTE>(Ctx(c, 2 * g + 1, 24, 1)));
  // Two separate bits hold one three-way setting: bit 25 reads as 1, bit 26 as 2, neither as 0.
  r.Out<BYTE>(24, static_cast<BYTE>(Ctx(c, 2 * g + 1, 25, 1) ? 1 : Ctx(c, 2 * g + 1, 26, 1) ? 2 : 0));
  return kAcqOk;
}

// The request holds one 32-bit time per context, addressed by the context number and not by the
// position in the range: context 3 is at byte 8 + 12 = 20 even if the range begins at 3.
DWORD CPA32BoardDevice::SetGateTimes32(AcqRequest& r, bool starts) {
  Echo(r);
  BYTE g = r.In<BYTE>(4);
  if (g >= kGates) return kAcqBadGate;
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  DWORD status = kAcqOk;
  PaceHold hold(*this);
  for (unsigned c = range.first; c <= range.last; ++c) {
    DWORD at = 8 + 4 * c;
    // A disabled gate is skipped and makes the whole request answer with an error, yet the
    // remaining contexts are still set. The echoed value stays in the answer for the skipped one.
    if (!Ctx(c, 12, 27 + g, 1)) {
      status = kAcqBadContext;
      continue;
    }
    DWORD value = r.In<DWORD>(at);
    if (starts) {
      SetCtx(c, 2 * g, 0, 20, RoundTo10(std::min(value, kTimeLimit)) / 10);
    } else {
      SetCtx(c, 2 * g + 1, 0, 20, RoundTo10(std::clamp<DWORD>(value, 320, kTimeLimit)) / 10);
    }
    // When starts were set, starts give way at the time limit; when widths were set, widths do.
    // The answer is read afterwards and so shows the limited time.
    LimitGateEnds(c, 1u << g, starts);
    RecomputeAcquisitionLength(c);
    r.Out<DWORD>(4 + at, Ctx(c, starts ? 2 * g : 2 * g + 1, 0, 20) * 10);
  }
  ApplyFrequency(0.0, nullptr);
  return status;
}

DWORD CPA32BoardDevice::OnGateStarts32(AcqRequest& r) { return SetGateTimes32(r, true); }
DWORD CPA32BoardDevice::OnGateWidths32(AcqRequest& r) { return SetGateTimes32(r, false); }

DWORD CPA32BoardDevice::OnSetGateMode(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  BYTE g = r.In<BYTE>(4);
  if (g >= kGates) return kAcqBadGate;
  // Bits 27 and 28 lie just above the flags written by OnSetGate32, so either request leaves the
  // other's setting in place.
  for (unsigned c = range.first; c <= range.last; ++c) SetCtx(c, 2 * g + 1, 27, 2, r.In<BYTE>(6) & 3);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetGateMode(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  BYTE g = r.In<BYTE>(4);
  if (g >= kGates) return kAcqBadGate;
  r.Out<BYTE>(10, static_cast<BYTE>(Ctx(range.first, 2 * g + 1, 27, 2)));
  return kAcqOk;
}

// ---- per-context values

DWORD CPA32BoardDevice::OnSetAveraging32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  BYTE code = r.In<BYTE>(4);
  // The codes are one less than a power of two, and code + 1 is the number of firings averaged: 0,
  // 1, 3, 7 and 15 mean 1, 2, 4, 8 and 16. Any other code, or an external trigger switched on in
  // register 0x14, falls back to 0.
  if ((code != 0 && code != 1 && code != 3 && code != 7 && code != 15) || GeneralBits(0x14, 20, 1)) code = 0;
  for (unsigned c = range.first; c <= range.last; ++c) SetCtx(c, 10, 28, 4, code);
  r.Out<BYTE>(8, code);
  // Averaging multiplies the firings of a context, so the frequency has to be settled again.
  ApplyFrequency(0.0, nullptr);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetAveraging32(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  r.Out<BYTE>(8, static_cast<BYTE>(Ctx(c, 10, 28, 4)));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetPulseWidth32(AcqRequest& r) {
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  for (unsigned c = range.first; c <= range.last; ++c) m_pulseWidth[0][c] = r.In<WORD>(4);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetPulseWidth32(AcqRequest& r) {
  WORD c = r.In<WORD>(0);
  return c >= r.ContextLimit() ? kAcqBadContext : kAcqOk;
}

DWORD CPA32BoardDevice::OnSetRectification32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  BYTE value = r.In<BYTE>(4);
  // The register numbers the three kinds differently from the request: 1, 2, 3 are stored as 2, 3,
  // 1, and other values as 0.
  DWORD code = value == 1 ? 2 : value == 2 ? 3 : value == 3 ? 1 : 0;
  for (unsigned c = range.first; c <= range.last; ++c) {
    SetCtx(c, 15, 14, 2, code);
    // Smoothing works on a rectified signal here: OnSetSmoothing32 refuses to switch it on without
    // rectification, so removing rectification has to switch it off.
    if (code == 0) SetCtx(c, 15, 13, 1, 0);
  }
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetRectification32(AcqRequest& r) {
  WORD c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  // The inverse of the mapping in OnSetRectification32: register codes 1, 2, 3 read back as 3, 1,
  // 2. The two must be changed together.
  static const BYTE kBack[4] = {0, 3, 1, 2};
  r.Out<WORD>(4, c);
  r.Out<WORD>(6, c);
  r.Out<BYTE>(8, kBack[Ctx(c, 15, 14, 2)]);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetContextType32(AcqRequest& r) {
  return r.In<WORD>(0) >= r.ContextLimit() ? kAcqBadContext : kAcqOk;
}

DWORD CPA32BoardDevice::OnGetContextType32(AcqRequest& r) {
  WORD c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  r.Out<WORD>(4, c);
  r.Out<WORD>(6, 1);
  return kAcqOk;
}

// Stores the factor in bits 0 to 10 of word 14, with bit 12 telling how to read it: set means the
// factor itself, clear means twice the factor. Bit 11 holds the compression switch.
DWORD CPA32BoardDevice::OnSetCompression32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  BYTE on = r.In<BYTE>(4) ? 1 : 0;
  WORD factor = r.In<WORD>(6);
  PaceHold hold(*this);
  for (unsigned c = range.first; c <= range.last; ++c) {
    if (on) {
      factor = std::clamp<WORD>(factor, 1, 100);
      SetCtx(c, 14, 12, 1, 1);
      SetCtx(c, 14, 0, 11, factor);
    } else {
      factor = std::clamp<WORD>(factor, 1, 2000);
      // Small factors and rectified signals use the plain form. An unrectified factor of 10 is
      // stored as 20 with bit 12 clear.
      if (factor < 7 || Ctx(c, 15, 14, 2)) {
        SetCtx(c, 14, 12, 1, 1);
        SetCtx(c, 14, 0, 11, factor);
      } else {
        SetCtx(c, 14, 12, 1, 0);
        // The doubled form is capped at 2000 to stay inside the 11-bit field, whose largest value
        // is 2047.
        SetCtx(c, 14, 0, 11, factor >= 1000 ? 2000 : 2 * factor);
      }
    }
    SetCtx(c, 14, 11, 1, on);
  }
  r.Out<WORD>(10, factor);
  ApplyFrequency(0.0, nullptr);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetCompression32(AcqRequest& r) {
  WORD c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  DWORD field = Ctx(c, 14, 0, 11);
  // Bit 12 clear marks the doubled form, so a field of 20 reads back as a factor of 10.
  bool doubled = !Ctx(c, 14, 12, 1);
  r.Out<WORD>(4, c);
  r.Out<WORD>(6, c);
  r.Out<BYTE>(8, static_cast<BYTE>(Ctx(c, 14, 11, 1)));
  r.Out<WORD>(10, static_cast<WORD>(doubled ? (field + 1) / 2 : field));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetGain32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  // The largest gain, 740, is stored doubled as 1480 and so fits the 12-bit field; the read-back
  // halves it.
  WORD gain = std::min<WORD>(r.In<WORD>(4), 740);
  PaceHold hold(*this);
  for (unsigned c = range.first; c <= range.last; ++c) SetCtx(c, 16, 16, 12, gain * 20u / 10);
  r.Out<WORD>(8, gain);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetGain32(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  r.Out<WORD>(8, static_cast<WORD>(Ctx(c, 16, 16, 12) * 10 / 20));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetGains32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  PaceHold hold(*this);
  for (unsigned c = range.first; c <= range.last; ++c) {
    // One 16-bit gain per context, addressed by context number as in the gate time lists; the
    // answer has the same layout moved by the status word.
    WORD gain = std::min<WORD>(r.In<WORD>(4 + 2 * c), 740);
    SetCtx(c, 16, 16, 12, gain * 20u / 10);
    r.Out<WORD>(8 + 2 * c, gain);
  }
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetGains32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  for (unsigned c = range.first; c <= range.last; ++c)
    r.Out<WORD>(8 + 2 * c, static_cast<WORD>(Ctx(c, 16, 16, 12) * 10 / 20));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetReject32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  // The register holds tenths of the requested value in 8 bits, so 2550 is the most that fits, as
  // 255.
  WORD reject = std::min<WORD>(r.In<WORD>(4), 2550);
  PaceHold hold(*this);
  for (unsigned c = range.first; c <= range.last; ++c) SetCtx(c, 18, 0, 8, reject / 10);
  r.Out<WORD>(8, reject);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetReject32(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  r.Out<WORD>(8, static_cast<WORD>(Ctx(c, 18, 0, 8) * 10));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetPulserReceiver32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  return r.In<BYTE>(4) > 7 ? kAcqInvalidField : kAcqOk;
}

DWORD CPA32BoardDevice::OnEchoContext(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetContextValue32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  return r.In<BYTE>(4) > 3 ? kAcqInvalidField : kAcqOk;
}

DWORD CPA32BoardDevice::OnSetSmoothing32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  BYTE on = r.In<BYTE>(4), kind = r.In<BYTE>(5);
  struct Setting {
    BYTE kind, number, flag;
  };
  // Indexed by the requested kind. Row 0 just keeps the numbering straight, because kinds outside
  // 1 to 11 are rejected before the table is read.
  static const Setting table[12] = {{0, 0, 0},  {0, 31, 1}, {1, 31, 1}, {1, 31, 1},
                                    {1, 31, 1}, {4, 31, 1}, {4, 31, 1}, {5, 29, 1},
                                    {3, 24, 0}, {3, 21, 0}, {4, 19, 0}, {5, 18, 0}};
  DWORD status = kAcqOk;
  for (unsigned c = range.first; c <= range.last; ++c) {
    m_smoothingType[0][c] = kind;
    // Smoothing needs the request, the module's permission and a rectified signal. If one is
    // missing the enable bit is cleared and the answer says off, with no error status.
    if (!on || !m_filterAllowed || !Ctx(c, 15, 14, 2)) {
      SetCtx(c, 15, 13, 1, 0);
      r.Out<BYTE>(8, 0);
      continue;
    }
    if (kind < 1 || kind > 11) {
      // The enable bit and the settings of this context are left as they were, and the loop goes
      // on so that each context gets its turn.
      status = kAcqBadSmoothing;
      continue;
    }
    const Setting& s = table[kind];
    SetCtx(c, 15, 0, 9, s.number);
    SetCtx(c, 15, 9, 3, s.kind);
    SetCtx(c, 15, 12, 1, s.flag);
    // The enable bit goes last, after number, kind and flag are in place.
    SetCtx(c, 15, 13, 1, 1);
  }
  return status;
}

DWORD CPA32BoardDevice::OnGetSmoothing32(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  r.Out<BYTE>(8, static_cast<BYTE>(Ctx(c, 15, 13, 1)));
  r.Out<BYTE>(9, m_smoothingType[0][c]);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetSyncOnGate0(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  WORD sync = r.In<WORD>(4);
  if (sync > 1) return kAcqOutOfRange;
  for (unsigned c = range.first; c <= range.last; ++c) {
    SetCtx(c, 10, 20, 1, sync);
    // The TCG timing depends on whether acquisition is counted from gate 0, so it is recomputed as
    // soon as the bit changes.
    RecomputeTcgSync(c);
  }
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetSyncOnGate0(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  r.Out<WORD>(8, static_cast<WORD>(Ctx(range.last, 10, 20, 1)));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetEnables(AcqRequest& r) {
  WORD a = r.In<WORD>(0) == 1, b = r.In<WORD>(2) == 1;
  DWORD c = r.In<DWORD>(4), d = r.In<DWORD>(8), e = r.In<DWORD>(12);
  SetGeneralBits(0x10, 10, 1, a);
  SetGeneralBits(0x10, 11, 1, b);
  // Covers all contexts, not just the active quantity, so contexts activated later already have
  // these bits. It is also why OnGetEnables can read context 0 on behalf of the rest.
  for (unsigned n = 0; n < kMaxContexts; ++n) {
    SetCtx(n, 10, 23, 1, c != 0);
    SetCtx(n, 10, 22, 1, d != 0);
    SetCtx(n, 10, 24, 1, e != 0);
  }
  r.Out<WORD>(4, a);
  r.Out<WORD>(6, b);
  r.Out<DWORD>(8, c);
  r.Out<DWORD>(12, d);
  r.Out<DWORD>(16, e);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetEnables(AcqRequest& r) {
  r.Out<WORD>(4, static_cast<WORD>(GeneralBits(0x10, 10, 1)));
  r.Out<WORD>(6, static_cast<WORD>(GeneralBits(0x10, 11, 1)));
  r.Out<DWORD>(8, Ctx(0, 10, 23, 1));
  r.Out<DWORD>(12, Ctx(0, 10, 22, 1));
  r.Out<DWORD>(16, Ctx(0, 10, 24, 1));
  return kAcqOk;
}

// ---- A-scan

DWORD CPA32BoardDevice::ApplyAScan(unsigned c, INT32& startOut, DWORD& rangeOut, DWORD points,
                                   ScanDataMode mode, bool applyStart, BYTE sync, bool& changed) {
  // Signed 64-bit nanoseconds throughout, since starts can be negative and the sums would wrap in
  // unsigned 32-bit arithmetic.
  constexpr INT64 kLimit = kTimeLimit, kEarliest = -20460;
  INT64 range = rangeOut;
  // With sync on, the window is counted from gate 0, so the end of gate 0 uses up part of the time
  // limit. Without sync nothing is added.
  INT64 w = sync ? static_cast<INT64>(GateAbsoluteEnd(c, 0, false)) * 10 : 0;
  INT64 gate0 = static_cast<INT64>(Ctx(c, 0, 0, 20)) * 10;
  INT64 s;
  if (applyStart) {
    s = startOut;
    // A start before zero makes sense only relative to gate 0. With sync, -30000 is raised to
    // -20460; without it, it becomes 0.
    if (s < 0) s = sync ? std::max(s, kEarliest) : 0;
    else s = std::min(s, kLimit);
    changed = s != startOut;
  } else {
    INT64 magnitude = static_cast<INT64>(Ctx(c, 10, 0, 20)) * 10;
    // The register holds the start as a magnitude in 10 ns steps and a separate sign bit.
    INT64 registered = Ctx(c, 10, 21, 1) ? -magnitude : magnitude;
    s = registered < 0 ? (sync ? registered : 0) : registered;
    changed = s != registered;
  }
  // The window may not begin before the pulse: with gate 0 starting at 5000 ns, a start of -20460
  // becomes -5000.
  if (s < 0 && -s > gate0) {
    s = -gate0;
    changed = true;
  }
  // When the window runs past the time limit, a start that was requested or already corrected
  // moves earlier and the range is kept if possible. A start the caller did not ask to set stays,
  // and the range shrinks instead, down to 320 ns.
  if (range + s + w > kLimit) {
    if (applyStart || changed) {
      s = std::max(kLimit - range - w, kEarliest);
      if (range + s + w > kLimit) range = kLimit - s - w;
    } else {
      range = std::max<INT64>(kLimit - s - w, 320);
      if (range + s + w > kLimit) s = kLimit - range - w;
    }
    changed = true;
  }
  bool compressed = Ctx(c, 14, 11, 1) != 0;
  DWORD rectification = Ctx(c, 15, 14, 2);
  // The most 10 ns samples one stored point may cover. An unrectified, uncompressed interval is
  // stored doubled, so its limit of 1000 becomes 2000 in the 11-bit field.
  INT64 largest = compressed ? 100 : rectification ? 2000 : 1000;
  INT64 p = points;
  range = std::min(range, largest * p * 10);
  // The range is made a whole number of samples per point. 20000 ns over 512 points is 3.9
  // samples, rounded to 4, and the range becomes 512 * 4 * 10 = 20480 ns.
  INT64 n = std::max<INT64>(1, std::llround(static_cast<double>(range) / (p * 10)));
  range = p * n * 10;
  // Rounding up can push the range past the limit again, so one sample per point is given back,
  // though n does not drop below 1.
  if (range + s > kLimit) {
    n = std::max<INT64>(1, n - 1);
    range = p * n * 10;
    if (applyStart) s = kLimit - range;
    changed = true;
  }
  if (range + s + w > kLimit) {
    s = std::max(kLimit - range - w, kEarliest);
    changed = true;
  }
  // The same two forms as in OnSetCompression32: with n = 4 the field holds 4 and bit 12 is set;
  // with n = 10 on an unrectified signal it holds 20 and bit 12 is clear.
  if (compressed || rectification || n < 7) {
    SetCtx(c, 14, 12, 1, 1);
    SetCtx(c, 14, 0, 11, static_cast<DWORD>(n));
  } else {
    SetCtx(c, 14, 12, 1, 0);
    SetCtx(c, 14, 0, 11, static_cast<DWORD>(2 * n));
  }
  SetCtx(c, 11, 0, 20, static_cast<DWORD>(range / 10));
  SetCtx(c, 10, 20, 1, sync ? 1 : 0);
  if (applyStart) SetCtx(c, 10, 0, 20, static_cast<DWORD>((s < 0 ? -s : s) / 10));
  SetCtx(c, 10, 21, 1, s < 0);
  // A negative start is held to gate 0's start once more on the register values, which are what
  // the board uses.
  if (s < 0) SetCtx(c, 10, 0, 20, std::min(Ctx(c, 10, 0, 20), Ctx(c, 0, 0, 20)));
  SetCtx(c, 12, 20, 1, 1);
  SetCtx(c, 12, 21, 1, 0);
  SetCtx(c, 12, 22, 2, mode == ScanDataMode::Words ? 1 : mode == ScanDataMode::WordsSigned ? 2 : 0);
  SetCtx(c, 12, 26, 1, 1);
  // Start and range are returned from the registers, so the caller sees them in whole 10 ns steps.
  INT32 magnitude = static_cast<INT32>(Ctx(c, 10, 0, 20) * 10);
  startOut = Ctx(c, 10, 21, 1) ? -magnitude : magnitude;
  rangeOut = Ctx(c, 11, 0, 20) * 10;
  // Both helpers run after the sync, start and range fields are written, because those fields are
  // their input.
  RecomputeTcgSync(c);
  RecomputeAcquisitionLength(c);
  return kAcqOk;
}

namespace {

// The A-scan request's data mode: 1 and 2 are two bytes per point, anything else one.
CPA32BoardDevice::ScanDataMode DataModeOf(BYTE value) {
  if (value == 1) return CPA32BoardDevice::ScanDataMode::Words;
  if (value == 2) return CPA32BoardDevice::ScanDataMode::WordsSigned;
  return CPA32BoardDevice::ScanDataMode::Bytes;
}

// Bytes are rounded to a multiple of 4 points and words to a multiple of 2, so that the data of an
// A-scan fills whole 32-bit words. 511 byte points become 512, and 0 becomes one step.
DWORD RoundPoints(DWORD points, CPA32BoardDevice::ScanDataMode mode) {
  DWORD step = mode == CPA32BoardDevice::ScanDataMode::Bytes ? 4 : 2;
  DWORD rounded = (std::min<DWORD>(points, 8192) + step / 2) / step * step;
  return std::clamp<DWORD>(rounded, step, 8192);
}

// Keeps the range between 320 ns and the time limit, in steps of 40 ns: 330 gives 320 and 340
// gives 360. Both limits are multiples of 40 themselves.
DWORD RoundRange(DWORD range) {
  if (range < 320) return 320;
  if (range > CPA32BoardDevice::kTimeLimit) return CPA32BoardDevice::kTimeLimit;
  return (range + 20) / 40 * 40;
}

}  // namespace

DWORD CPA32BoardDevice::OnSetAScan32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  ScanDataMode mode = DataModeOf(r.In<BYTE>(16));
  DWORD points = RoundPoints(r.In<DWORD>(20), mode);
  DWORD requestedRange = RoundRange(r.In<DWORD>(12));
  bool applyStart = r.In<BYTE>(17) == 1;
  BYTE sync = r.In<BYTE>(24);
  PaceHold hold(*this);
  for (unsigned c = range.first; c <= range.last; ++c) {
    // Switching the A-scan off clears just its enable bit. Start, range and mode stay in the
    // registers, and the acquisition length is recomputed without the A-scan.
    if (!r.In<BYTE>(4)) {
      SetCtx(c, 12, 26, 1, 0);
      RecomputeAcquisitionLength(c);
      continue;
    }
    // Start and range are taken fresh for each context because ApplyAScan overwrites both with the
    // applied values; reusing them would carry one context's corrections into the next.
    INT32 start = r.In<INT32>(8);
    DWORD applied = requestedRange;
    bool changed = false;
    ApplyAScan(c, start, applied, points, mode, applyStart, sync, changed);
    r.Out<BYTE>(8, 1);
    r.Out<INT32>(12, start);
    r.Out<DWORD>(16, applied);
    r.Out<BYTE>(20, static_cast<BYTE>(mode));
    // Raises the echoed apply-start byte to 1 when the window was corrected, so the caller knows
    // to take over the start from the answer.
    if (changed) r.Out<BYTE>(21, 1);
    r.Out<DWORD>(24, points);
  }
  ApplyFrequency(0.0, nullptr);
  return kAcqOk;
}

void CPA32BoardDevice::FillAScanReply32(unsigned c, AcqRequest& r, DWORD at) {
  INT32 magnitude = static_cast<INT32>(Ctx(c, 10, 0, 20) * 10);
  r.Out<WORD>(at, static_cast<WORD>(c));
  r.Out<WORD>(at + 2, static_cast<WORD>(c));
  r.Out<BYTE>(at + 4, static_cast<BYTE>(Ctx(c, 12, 26, 1)));
  r.Out<INT32>(at + 8, Ctx(c, 10, 21, 1) ? -magnitude : magnitude);
  r.Out<DWORD>(at + 12, Ctx(c, 11, 0, 20) * 10);
  DWORD bits = Ctx(c, 12, 22, 2);
  r.Out<BYTE>(at + 16, static_cast<BYTE>(bits == 1 ? 1 : bits == 2 ? 2 : 0));
  r.Out<DWORD>(at + 20, Points(c));
  r.Out<BYTE>(at + 24, static_cast<BYTE>(Ctx(c, 10, 20, 1)));
}

DWORD CPA32BoardDevice::OnGetAScan32(AcqRequest& r) {
  WORD c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  FillAScanReply32(c, r, 4);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnAScanStarts32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  PaceHold hold(*this);
  for (unsigned c = range.first; c <= range.last; ++c) {
    INT64 start = r.In<INT32>(4 + 4 * c);
    INT64 latest = static_cast<INT64>(kTimeLimit) - Ctx(c, 11, 0, 20) * 10;
    // The window must still end inside the time limit, so the latest start is the limit less the
    // range already set.
    start = std::min(start, latest);
    if (start < 0) {
      INT64 gate0 = static_cast<INT64>(Ctx(c, 0, 0, 20)) * 10;
      // Negative starts are kept only with sync on gate 0, and then reach back no further than the
      // start of gate 0. Otherwise they become 0.
      start = Ctx(c, 10, 20, 1) ? std::max(start, -gate0) : 0;
    }
    INT64 magnitude = start < 0 ? -start : start;
    SetCtx(c, 10, 0, 20, static_cast<DWORD>(magnitude / 10));
    SetCtx(c, 10, 21, 1, start < 0);
    // Uses the new start, so it has to follow both the magnitude and the sign.
    RecomputeAcquisitionLength(c);
    INT32 applied = static_cast<INT32>(Ctx(c, 10, 0, 20) * 10);
    r.Out<INT32>(8 + 4 * c, Ctx(c, 10, 21, 1) ? -applied : applied);
  }
  ApplyFrequency(0.0, nullptr);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnDataProduction32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  DWORD a = r.In<DWORD>(4), b = r.In<DWORD>(8), c2 = r.In<DWORD>(12), d = r.In<DWORD>(16);
  PaceHold hold(*this);
  for (unsigned c = range.first; c <= range.last; ++c) {
    // The four switches are the A-scan and gates 0 to 2. Gates 3 and 4 have no switch in this
    // request and are turned off.
    SetCtx(c, 12, 26, 1, a != 0);
    SetCtx(c, 12, 27, 1, b != 0);
    SetCtx(c, 12, 28, 1, c2 != 0);
    SetCtx(c, 12, 29, 1, d != 0);
    SetCtx(c, 12, 30, 2, 0);
    // Without an A-scan its start and range are zeroed as well, so switching it on again needs a
    // new A-scan request to restore the window.
    if (a == 0) {
      SetCtx(c, 10, 0, 20, 0);
      SetCtx(c, 11, 0, 20, 0);
    }
  }
  ApplyFrequency(0.0, nullptr);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetAScanCompression32(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  BYTE dataMode = r.In<BYTE>(16);
  if (dataMode > 2) return kAcqInvalidField;
  ScanDataMode mode = DataModeOf(dataMode);
  DWORD points = RoundPoints(r.In<DWORD>(8), mode);
  DWORD requestedRange = RoundRange(r.In<DWORD>(12));
  BYTE sync = r.In<BYTE>(17);
  bool on = r.In<WORD>(18) == 1;
  // The limit follows the compression switch: 100 with compression, 2000 without.
  DWORD factor = std::clamp<DWORD>(r.In<DWORD>(24), 1, on ? 100 : 2000);
  PaceHold hold(*this);
  for (unsigned c = range.first; c <= range.last; ++c) {
    // Has to be set before ApplyAScan, which reads this bit to choose the longest interval.
    // ApplyAScan then derives the interval from range and points and writes the field again, so
    // the answer below takes it from the register.
    SetCtx(c, 14, 11, 1, on);
    SetCtx(c, 14, 12, 1, 1);
    SetCtx(c, 14, 0, 11, factor);
    INT32 start = r.In<INT32>(4);
    DWORD applied = requestedRange;
    bool changed = false;
    ApplyAScan(c, start, applied, points, mode, true, sync, changed);
    r.Out<INT32>(8, start);
    r.Out<DWORD>(12, points);
    r.Out<DWORD>(16, applied);
    r.Out<DWORD>(28, Ctx(c, 14, 0, 11));
  }
  ApplyFrequency(0.0, nullptr);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetAScanCompression32(AcqRequest& r) {
  WORD c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  INT32 magnitude = static_cast<INT32>(Ctx(c, 10, 0, 20) * 10);
  DWORD bits = Ctx(c, 12, 22, 2);
  r.Out<WORD>(4, c);
  r.Out<WORD>(6, c);
  r.Out<INT32>(8, Ctx(c, 10, 21, 1) ? -magnitude : magnitude);
  r.Out<DWORD>(12, Points(c));
  r.Out<DWORD>(16, Ctx(c, 11, 0, 20) * 10);
  r.Out<BYTE>(20, static_cast<BYTE>(bits == 1 ? 1 : bits == 2 ? 2 : 0));
  r.Out<BYTE>(21, static_cast<BYTE>(Ctx(c, 10, 20, 1)));
  r.Out<WORD>(22, static_cast<WORD>(Ctx(c, 14, 11, 1)));
  r.Out<DWORD>(0x1C, Ctx(c, 14, 0, 11));
  return kAcqOk;
}

// ---- data format and volume

DWORD CPA32BoardDevice::OnDataFormat(AcqRequest& r) {
  WORD c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  // Clears the whole description first, so the fields skipped for a context without data read as
  // 0.
  r.ClearOut(4, 108);
  BYTE kind = 0;
  bool triggered = GeneralBits(0x14, 20, 1) != 0;
  // 1 is an A-scan paced by the module, 2 an A-scan of a context taking part in triggered
  // acquisition, and 0 means no A-scan data. While the trigger is on, contexts without the flag in
  // word 13 count as 0.
  if (Ctx(c, 12, 26, 1)) kind = !triggered ? 1 : Ctx(c, 13, 24, 1) ? 2 : 0;
  r.Out<WORD>(4 + 0, c);
  r.Out<BYTE>(4 + 12, kind);
  r.Out<BYTE>(4 + 14, static_cast<BYTE>(Ctx(c, 15, 14, 2)));
  r.Out<DWORD>(4 + 20, Ctx(c, 10, 20, 1));
  if (kind) {
    r.Out<DWORD>(4 + 4, Points(c));
    r.Out<DWORD>(4 + 8, Ctx(c, 11, 0, 20) * 10);
    r.Out<BYTE>(4 + 13, Ctx(c, 12, 22, 2) ? 16 : 8);
    r.Out<BYTE>(4 + 15, Ctx(c, 15, 14, 2) ? 1 : 0);
    r.Out<BYTE>(4 + 16, static_cast<BYTE>(Ctx(c, 14, 11, 1)));
    r.Out<BYTE>(4 + 17, static_cast<BYTE>(Ctx(c, 10, 28, 4)));
    r.Out<WORD>(4 + 18, static_cast<WORD>(Ctx(c, 14, 0, 11)));
    r.Out<DWORD>(4 + 104, DataBytes(c));
  }
  DWORD k = LevelFactor(c);
  DWORD scale = Ctx(c, 12, 22, 1) ? 2047 : 511;
  for (unsigned g = 0; g < kGates; ++g) {
    // Each gate takes 16 bytes from byte 28 of the answer: gate 2 begins at 28 + 32 = 60.
    DWORD at = 4 + 24 + 16 * g;
    DWORD start = Ctx(c, 2 * g, 0, 20);
    r.Out<BYTE>(at, static_cast<BYTE>(Ctx(c, 12, 27 + g, 1)));
    r.Out<BYTE>(at + 1, static_cast<BYTE>(Ctx(c, 2 * g + 1, 21, 3)));
    r.Out<BYTE>(at + 2, static_cast<BYTE>(Ctx(c, 2 * g + 1, 20, 1)));
    r.Out<BYTE>(at + 3, static_cast<BYTE>(Ctx(c, 2 * g + 1, 25, 1)));
    // Start and end are in 10 ns steps here, whereas OnGetGate32 answers in nanoseconds and with a
    // width instead of an end.
    r.Out<DWORD>(at + 4, start);
    r.Out<DWORD>(at + 8, start + Ctx(c, 2 * g + 1, 0, 20));
    r.Out<WORD>(at + 12, static_cast<WORD>((Ctx(c, 2 * g, 20, 11) * 100 * k + scale / 2) / scale));
    r.Out<BYTE>(at + 14, static_cast<BYTE>(Ctx(c, 2 * g + 1, 24, 1)));
  }
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnDataVolume(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  DWORD last = Quantity() - 1;
  r.Out<WORD>(6, static_cast<WORD>(last));
  DWORD points = 0, bytes = 0, gates = 0;
  // Counts from the requested first context up to the last active one; the last context of the
  // request is replaced, and the answer says so at byte 6.
  for (unsigned c = range.first; c <= last; ++c) {
    points += Points(c);
    bytes += DataBytes(c);
    for (unsigned g = 0; g < kGates; ++g) gates += Ctx(c, 12, 27 + g, 1);
  }
  BYTE producers = m_io->GetDataProducers();
  // The lowest two producer bits are counted together and the third on its own, at 4 bytes each.
  // Bits 101 give one and one, so 4 bytes in either group; an enabled gate counts for 12 bytes.
  DWORD first = (producers & 1) + (producers >> 1 & 1), second = producers >> 2 & 1;
  r.Out<DWORD>(8, points);
  r.Out<DWORD>(12, bytes);
  r.Out<DWORD>(16, 12 * gates);
  r.Out<DWORD>(20, gates);
  r.Out<DWORD>(24, first);
  r.Out<DWORD>(28, 4 * first);
  r.Out<DWORD>(32, second);
  r.Out<DWORD>(36, 4 * second);
  return kAcqOk;
}

// ---- triggered acquisition

DWORD CPA32BoardDevice::OnSetTriggered(AcqRequest& r) {
  Echo(r);
  PaceHold hold(*this);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  r.Out<WORD>(8, 0);
  DWORD status = kAcqOk;
  if (r.In<BYTE>(12)) {
    BYTE mode = r.In<BYTE>(13);
    DWORD rate = r.In<DWORD>(8);
    // A rate of 0 or above 1 MHz has no register form.
    if (mode > 1 || rate == 0 || rate > 1000000) return kAcqOutOfRange;
    DWORD period = std::min<DWORD>(1000000 / rate, 0xFFFFFF);
    SetGeneralBits(0x14, 22, 2, mode);
    SetGeneralBits(0x18, 8, 24, period);
    // The answer is the rate the whole-microsecond period really gives: 300000 leads to a period
    // of 3 and an answer of 333333.
    r.Out<DWORD>(12, 1000000 / period);
    BYTE dataMode = r.In<BYTE>(6);
    for (unsigned c = range.first; c <= range.last; ++c) {
      SetCtx(c, 13, 24, 1, 1);
      SetCtx(c, 12, 26, 1, 1);
      SetCtx(c, 12, 20, 1, 1);
      SetCtx(c, 12, 21, 1, 0);
      if (dataMode > 2) {
        status = kAcqOutOfRange;
        break;
      }
      SetCtx(c, 12, 22, 2, dataMode == 1 ? 1 : dataMode == 2 ? 2 : 0);
      // Triggered acquisition runs without averaging; OnSetAveraging32 likewise forces code 0
      // while the trigger is on.
      SetCtx(c, 10, 28, 4, 0);
    }
  } else {
    for (unsigned c = range.first; c <= range.last; ++c) SetCtx(c, 13, 24, 1, 0);
  }
  // Runs after the per-context flags are written, since switching contexts on or off is what can
  // change the trigger mode.
  RecomputeTriggerMode();
  return status;
}

DWORD CPA32BoardDevice::OnGetTriggered(AcqRequest& r) {
  Echo(r);
  WORD first = r.In<WORD>(0);
  if (first >= r.ContextLimit()) return kAcqBadContext;
  r.Out<WORD>(6, first);
  r.Out<WORD>(8, 0);
  // Both the module's trigger and the flag of this context must be on; rate and mode are answered
  // just in that case.
  bool on = GeneralBits(0x14, 20, 1) && Ctx(first, 13, 24, 1);
  r.Out<BYTE>(16, on ? 1 : 0);
  if (on) {
    r.Out<BYTE>(17, static_cast<BYTE>(GeneralBits(0x14, 22, 2)));
    r.Out<DWORD>(12, 1000000 / std::max<DWORD>(GeneralBits(0x18, 8, 24), 1));
  }
  r.Out<BYTE>(10, static_cast<BYTE>(Ctx(first, 12, 22, 2)));
  return kAcqOk;
}

// ---- PRF of a range

namespace {

// A short period gives a PRF above the field's range: report the field's maximum, not a wrapped value.
WORD PrfField(double period) {
  // A period of 15000 ns would be 66667 Hz and is reported as 65535. A period of 0 is reported as
  // 1 and avoids the division.
  double prf = period > 0 ? 1e9 / period : 1.0;
  return static_cast<WORD>(std::clamp(prf, 1.0, 65535.0));
}

}  // namespace

DWORD CPA32BoardDevice::OnSetRangePrf(AcqRequest& r) {
  Echo(r);
  Range range;
  if (!TakeEchoedRange(r, range.first, range.last)) return kAcqBadContext;
  DWORD automatic = r.In<DWORD>(4);
  WORD prf = r.In<WORD>(8);
  // A PRF of 0 counts as automatic, which also keeps the division by the PRF further down from
  // meeting 0.
  m_prfComputing = (automatic || prf == 0) ? 1 : 0;
  r.Out<DWORD>(8, m_prfComputing);
  if (!m_prfComputing) {
    PaceHold hold(*this);
    DWORD overhead = GeneralBits(0x10, 0, 10);
    double sum = 0;
    for (unsigned c = 0; c < Quantity(); ++c) {
      // Averaging and the sampling interval both thin out the data, so they divide a context's
      // bytes: 512 bytes with 4 firings averaged and an interval of 4 weigh 512 / 16 = 32. The
      // inner and outer minimum of 1 rule out a zero divisor.
      DWORD divisor = std::max<DWORD>((Ctx(c, 10, 28, 4) + 1) * std::max<DWORD>(Ctx(c, 14, 0, 11), 1), 1);
      sum += static_cast<double>(DataBytes(c)) / divisor;
    }
    // No data at all means no data-rate ceiling.
    DWORD ceiling = 32767;
    if (sum > 0) ceiling = static_cast<DWORD>(std::clamp(8192.0 * 2000.0 * Quantity() / sum, 1.0, 32767.0));
    unsigned first = range.first, last = range.last;
    // Over the data-rate ceiling the PRF is lowered for all active contexts, not just the
    // requested range, because the ceiling comes from their combined data.
    if (prf > ceiling) {
      prf = static_cast<WORD>(ceiling);
      first = 0;
      last = Quantity() - 1;
    }
    // Takes the fixed overhead off the period, once per averaged firing. For 1000 Hz, an overhead
    // of 20 steps and averaging over 4, this is 1000000 - 200 * 4 = 999200 ns.
    INT64 v = static_cast<INT64>(1e9 / prf) - static_cast<INT64>(overhead) * 10 * (Ctx(first, 10, 28, 4) + 1);
    v = std::max<INT64>(v, 0);
    for (unsigned c = first; c <= last; ++c) {
      INT64 a = Ctx(c, 10, 28, 4) + 1;
      INT64 extra = ExtraTime(c);
      // The period cannot be shorter than the acquisition, the overhead and the extra time of the
      // context, for each averaged firing.
      v = std::max(v, (static_cast<INT64>(Ctx(c, 12, 0, 20)) * 10 + overhead * 10 + extra) * a);
      v = std::max<INT64>(v, 40000 * a);
      // 0x9FFFFF6 is 167772150 ns, the largest 24-bit count of 10 ns steps, so the stored value
      // fits its field.
      v = std::min(v, (0x9FFFFF6 - static_cast<INT64>(overhead) * 10 - extra) * a);
      // Splits the time over the averaged firings and rounds to 10 ns steps: 999200 over 4 firings
      // is 249800 ns, stored as 24980.
      SetCtx(c, 13, 0, 24, static_cast<DWORD>(((v + a / 2) / a + 5) / 10));
    }
  }
  ApplyFrequency(0.0, nullptr);
  unsigned c = range.first;
  // Reads the registers after ApplyFrequency, which may have changed them. The example above comes
  // back as (24980 + 20) * 4 * 10 = 1000000 ns, or 1000 Hz.
  double period = (static_cast<double>(Ctx(c, 13, 0, 24)) + GeneralBits(0x10, 0, 10)) * (Ctx(c, 10, 28, 4) + 1) * 10;
  r.Out<WORD>(12, PrfField(period));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetRangePrf(AcqRequest& r) {
  WORD c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  double period = (static_cast<double>(Ctx(c, 13, 0, 24)) + GeneralBits(0x10, 0, 10)) * (Ctx(c, 10, 28, 4) + 1) * 10;
  r.Out<WORD>(4, c);
  r.Out<WORD>(6, c);
  r.Out<DWORD>(8, m_prfComputing);
  r.Out<WORD>(12, PrfField(period));
  return kAcqOk;
}

// ---- TCG records

DWORD CPA32BoardDevice::OnSetTcgPoints(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  PaceHold hold(*this);
  TcgPointRecord in;
  std::memcpy(&in, r.Input(), sizeof in);
  if (in.on && in.count == 0) return kAcqInvalidField;
  // Starts from zeros, so reserved fields and points beyond the kept count do not carry request
  // bytes into the stored record.
  TcgPointRecord out{};
  out.first = first;
  out.last = last;
  out.on = in.on;
  out.byte8 = in.byte8;
  out.logMode = in.logMode;
  out.delay = RoundTo10(std::min<DWORD>(in.delay, 10000000));
  // The record holds 256 points, and a larger count would read past it.
  unsigned count = std::min<unsigned>(in.count, 256);
  DWORD minimum = Ctx(first, 17, 30, 1) ? 300 : 70;
  unsigned kept = 0;
  for (unsigned i = 0; i < count; ++i) {
    TcgPoint p = in.points[i];
    p.time = std::min<DWORD>(p.time, 10000000);
    p.gain = std::min<WORD>(p.gain, 740);
    if (kept == 0) {
      // Delay and first point together must reach the minimum. With a minimum of 70 ns, a delay of
      // 0 asks for 70, a delay of 50 for 20, and a delay of 100 for nothing more.
      DWORD earliest = out.delay == 0 ? minimum : (out.delay > minimum ? 0 : minimum - out.delay);
      p.time = std::max(p.time, earliest);
    } else {
      const TcgPoint& previous = out.points[kept - 1];
      // Stops when no further point could fit before the end of the time scale.
      if (previous.time + 60 > 9999999) break;
      // A point closer than 60 ns to the last kept one, or out of order, is dropped, and the next
      // is compared with the same kept point.
      if (p.time < previous.time + 60) continue;
      INT32 slope = static_cast<INT32>((p.time - previous.time) * 20 / 100);
      INT32 change = static_cast<INT32>(p.gain) - previous.gain;
      // The gain may change by 20 units per 100 ns in either direction. From 100 at 1000 ns, a
      // point asking for 200 at 1100 ns is set to 120, and the following point is measured from
      // that 120.
      change = std::clamp(change, -slope, slope);
      p.gain = static_cast<WORD>(previous.gain + change);
    }
    out.points[kept++] = p;
  }
  out.count = static_cast<WORD>(kept);
  for (unsigned c = first; c <= last; ++c) {
    m_tcgPoints[c] = out;
    RecomputeTcgSync(c);
  }
  r.OutBytes(4, &out, sizeof out);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetTcgPoints(AcqRequest& r) {
  WORD c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  r.OutBytes(4, &m_tcgPoints[c], sizeof(TcgPointRecord));
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnSetTcgCurve(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  PaceHold hold(*this);
  TcgCurveRecord record;
  std::memcpy(&record, r.Input(), sizeof record);
  record.first = first;
  record.last = last;
  // The record carries 257 samples: a longer count would read past it.
  record.count = std::clamp<WORD>(record.count, 2, kCurveSamples);
  for (unsigned c = first; c <= last; ++c) {
    if (record.on) {
      // The curve begins with the A-scan, in the register's 10 ns steps. When the A-scan is tied
      // to gate 0 or starts before it, the curve starts at 0.
      record.start = (Ctx(c, 10, 20, 1) || Ctx(c, 10, 21, 1)) ? 0 : Ctx(c, 10, 0, 20);
      // Marked as on before RecomputeTcgSync runs, because the complete record is not stored until
      // the second loop.
      m_tcgCurves[c].on = 1;
      RecomputeTcgSync(c);
      SetCtx(c, 16, 30, 2, 3);
    } else {
      // An unused curve leaves bit 31 set and clears bit 30; a curve in use sets both.
      SetCtx(c, 16, 31, 1, 1);
      SetCtx(c, 16, 30, 1, 0);
    }
  }
  for (unsigned c = first; c <= last; ++c) m_tcgCurves[c] = record;
  r.OutBytes(4, &record, sizeof record);
  return kAcqOk;
}

DWORD CPA32BoardDevice::OnGetTcgCurve(AcqRequest& r) {
  WORD c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  r.OutBytes(4, &m_tcgCurves[c], sizeof(TcgCurveRecord));
  return kAcqOk;
}
