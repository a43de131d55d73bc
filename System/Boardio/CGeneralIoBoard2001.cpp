/*
 * Drives the board whose pace, encoders and digital I/O answer at PCI device 11, by handing the
 * base class another register layout and overriding what differs. Init maps the two windows of
 * device 11, brings its registers to a known start and then has the base initialise device 13;
 * register access needs those windows first. Changes go through ModifyIo, which alters the named
 * bits under the board lock and writes nothing when the lock is not obtained, so bits that belong
 * to other programs survive.
 */
#include "System/Boardio/CGeneralIoBoard2001.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/Clock.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardaccess/ModuleIdentification.h"

namespace {

constexpr DWORD kDevice11 = 11;
constexpr DWORD kExpectedVersion11 = 0xE1000106;
constexpr DWORD kWindowBytes = 4096;
constexpr DWORD kSharedRegister = 0x5C;  // fans of one program, watchdog of another
constexpr DWORD kWatchdogEnable = 1u << 12;
constexpr DWORD kWatchdogFeed = 1u << 14;
constexpr DWORD kWatchdogFlag = 1u << 18;

}  // namespace

// Offsets and shifts within device 11. Digital outputs and the further flags share register 0x3C,
// the flags 16 bits higher, so both must be changed by read-modify-write.
const CGeneralIoBoard2000::Layout CGeneralIoBoard2001::kLayout11 = {
    /*control*/ 0x08, /*generate*/ 0x0C, /*generateValue*/ 1, /*paceDivider*/ 0x14,
    /*paceMask*/ 0xFFFFFFFF, /*limiter*/ 0x18, /*position*/ {0x1C, 0x24}, /*preset*/ {0x20, 0x28},
    /*encoderDividers*/ 0x2C, /*debounceIndexes*/ 0x30, /*fifoLevel*/ 0x34, /*fifoShift*/ 0,
    /*inputs*/ 0x38, /*controlBitsShift*/ 16, /*debounceShift*/ 4, /*flagsShift*/ 28,
    /*digitalOutputs*/ 0x3C, /*moreFlags*/ 0x3C, /*moreFlagsShift*/ 16, /*latchControl*/ 0x6C,
    /*latched*/ 0x70};

CGeneralIoBoard2001::CGeneralIoBoard2001() { m_layout = &kLayout11; }

int CGeneralIoBoard2001::Init() {
  DWORD vendor = 0;
  // An absent PCI device reads as all ones, so vendor 0xFFFF means that there is no FPGA to drive.
  if (!ReadPCIConfigDWord(kDevice11, 0, 0, &vendor) || (vendor & 0xFFFF) == 0xFFFF) return 0;
  for (DWORD i = 0; i < 2; ++i) {
    if (!ReadPCIConfigDWord(kDevice11, 0, 0x10 + 4 * i, &m_bar11[i])) return 0;
  }
  // The low bits of a base address register hold flags, not address: 0xD2100008 would map at
  // 0xD2100000. A zero remainder means that no address was assigned.
  if ((m_bar11[0] & ~0xFFu) == 0 || (m_bar11[1] & ~0xFFu) == 0) return 0;
  m_io = platform::MapPhysicalWindow(m_bar11[0] & ~0xFFu, kWindowBytes);
  if (!m_io) return 0;
  m_ioFifo = platform::MapPhysicalWindow(m_bar11[1] & ~0xFFu, kWindowBytes);
  if (!m_ioFifo) {
    // A failed Init leaves neither window mapped.
    m_io.reset();
    return 0;
  }
  // Bit 0 is raised first and dropped last, so the other bits of this register change while it is
  // set. Keep this order.
  ModifyIo(0x6C, 0, 1u << 0);
  ModifyIo(0x6C, 1u << 2, 1u << 1);
  ModifyIo(0x6C, 0xF0, 0);
  ModifyIo(0x6C, 1u << 0, 0);
  m_softVersion = Io(0x00);
  ModifyIo(0x08, (1u << 17) | (1u << 18), 1u << 16);
  ModifyIo(0x38, 0xF0, 1u << 4);
  // Both 4-bit debounce indexes start at 15, the last entry of the table.
  ModifyIo(0x30, 0, 0xFF);
  ModifyIo(0x3C, 0, (1u << 4) | (1u << 15));
  // Clears both fan bits to agree with m_fanOn below; SetFanState skips the write when the cached
  // state already matches, so the two must start equal.
  ModifyIo(kSharedRegister, (1u << 8) | (1u << 9), 1u << 5);
  m_fanOn[0] = m_fanOn[1] = false;

  // Modules of type 13 from revision C with option 0 want the analog zero at code 0.
  m_zeroCode = 2048;
  // One matching module at either position is enough; a position whose record cannot be read is
  // passed over.
  for (int position = 0; position < 2; ++position) {
    SModuleInformations info;
    if (moduleID_ReadModuleInfo2(position, &info) != eModuleID_Success) continue;
    const SBoardDescriptor& board = info.boards[0];
    if (board.boardType == eAcqBoard_Type13 && board.boardRevision > 'B' && (board.boardOptions[0] & 1))
      m_zeroCode = 0;
  }

  if (!InitDevice13()) {
    m_io.reset();
    m_ioFifo.reset();
    return 0;
  }
  // Marks device 13 as driven by this board, once its initialisation has succeeded.
  Modify13(0x1C, 0, 1u << 31);
  return 1;
}

void CGeneralIoBoard2001::GetFpgaIoBar(DWORD* bar0, DWORD* bar1) {
  if (bar0) *bar0 = m_bar11[0];
  if (bar1) *bar1 = m_bar11[1];
}

bool CGeneralIoBoard2001::GatedEnable(int input) { return (Io(0x04) >> (input ? 6 : 2)) & 1; }

void CGeneralIoBoard2001::SetGatedEnable(int input, bool on) {
  DWORD bit = 1u << (input ? 6 : 2);
  ModifyIo(0x04, bit, on ? bit : 0);
}

// Board 2001 holds each reset line at bit 0 of its control word.
void CGeneralIoBoard2001::PulseOrHoldResetLine(int encoder, DWORD word) {
  // Encoder 0 uses bit 0 and encoder 1 bit 4, the same places that ResetLine reads.
  DWORD bit = 1u << (4 * encoder);
  ModifyIo(0x04, bit, (word & 1) ? bit : 0);
}

DWORD CGeneralIoBoard2001::ResetLine(int encoder) { return (Io(0x04) >> (4 * encoder)) & 1; }

void CGeneralIoBoard2001::ResetIO() { ModifyIo(0x08, 0, 1u << 31); }

void CGeneralIoBoard2001::PurgeEncoderFifo() {
  // The purge is followed by a reset of both encoder lines, so that new entries count from a
  // common start.
  ModifyIo(0x08, 0, 1u << 30);
  Resynchronise();
}

void CGeneralIoBoard2001::Resynchronise() { ModifyIo(0x04, 0, (1u << 0) | (1u << 4)); }

int CGeneralIoBoard2001::ResetEncoder(BYTE encoder, BYTE kind) {
  if (encoder > 1) return 0;
  // Kind 1 sets the reset line and any other kind the bit above it: encoder 1 with kind 0 gives
  // bit 5. The result is 1 for a valid encoder, not a status word.
  ModifyIo(0x04, 0, 1u << (4 * encoder + (kind == 1 ? 0 : 1)));
  return 1;
}

DWORD CGeneralIoBoard2001::EnableEncoder(BYTE encoder, int on) {
  if (encoder > 1) return GENERALIO_MISSING_RECORD;
  DWORD bit = 1u << (17 + encoder);
  ModifyIo(0x08, bit, on ? bit : 0);
  return 0;
}

DWORD CGeneralIoBoard2001::SetFanState(BYTE fan, BYTE on) {
  if (fan > 1 || on > 1) return GENERALIO_OUT_OF_RANGE;
  if (m_fanOn[fan] == (on != 0)) return 0;
  DWORD bit = 1u << (8 + fan);
  // The cached state changes after a successful write, so a call that missed the lock can be
  // repeated and is not skipped as already done.
  if (!ModifyIo(kSharedRegister, bit, on ? bit : 0)) return GENERALIO_REGISTER_MISMATCH;
  m_fanOn[fan] = on != 0;
  return 0;
}

DWORD CGeneralIoBoard2001::GetGeneralIoAcqEnStatus(int* status) {
  if (!status) return GENERALIO_MISSING_RECORD;
  *status = static_cast<int>((Io(0x08) >> 6) & 1);
  return 0;
}

DWORD CGeneralIoBoard2001::GetAlarmsOutQty() { return 16; }
DWORD CGeneralIoBoard2001::GetTTLOutQty() { return 16; }
DWORD CGeneralIoBoard2001::GetAnalogOutQty() { return 16; }
DWORD CGeneralIoBoard2001::GetFanQty() { return 2; }

DWORD CGeneralIoBoard2001::GetAvailableLedColors(TSGeneralIoLedColorsAvailable* colors) {
  if (!colors) return GENERALIO_MISSING_RECORD;
  colors->count = 3;
  colors->colors[0] = eLedColor1;
  colors->colors[1] = eLedColor2;
  colors->colors[2] = eLedColor3;
  return 0;
}

DWORD CGeneralIoBoard2001::GetHardwareMaskForLed(TSGeneralIoLedDef* led) {
  if (!led) return GENERALIO_MISSING_RECORD;
  if (led->alarmOutput >= 16 || led->color > 3) return GENERALIO_OUT_OF_RANGE;
  led->maskA = 0;
  led->maskB = 0;
  // Colour 3 is colours 1 and 2 together: output 2 gives maskA 0x40000 and maskB 0x4. Colour 0
  // leaves both masks zero and still succeeds.
  if (led->color == 1 || led->color == 3) led->maskA = 1u << (16 + led->alarmOutput);
  if (led->color == 2 || led->color == 3) led->maskB = 1u << led->alarmOutput;
  return 0;
}

DWORD CGeneralIoBoard2001::GetHardwareMaskForTTL(TSGeneralIoTTLDef* ttl) {
  if (!ttl) return GENERALIO_MISSING_RECORD;
  ttl->mask = 0;
  // An inactive output needs no mask, so this answer comes before the range check.
  if (ttl->state == 0) return 0;
  if (ttl->ttlOutput >= GetTTLOutQty()) return GENERALIO_OUT_OF_RANGE;
  ttl->mask = 1u << ttl->ttlOutput;
  return 0;
}

DWORD CGeneralIoBoard2001::GetHardwareMaskForAudioOut(int* state, DWORD* volume, DWORD* frequency) {
  if (!state || !volume || !frequency || *state == 0) return 0;
  *volume = std::min<DWORD>(*volume, 1000);
  constexpr double kTick = 1.92e-6;
  // At 1000 Hz this is 519.8, cut to n = 519. A frequency of 0 gives infinity, which the clamp
  // turns into 4095, reported back as 127 Hz.
  double period = 1 / (static_cast<double>(*frequency) * kTick) - 1;
  DWORD n = static_cast<DWORD>(std::clamp(std::trunc(period), 0.0, 4095.0));
  *frequency = static_cast<DWORD>(1 / ((n + 1) * kTick));
  // The volume acts exponentially on the on-time, counted in the same ticks as the period: at n =
  // 519, volume 1000 gives 259 of 520 ticks and volume 0 still gives 3.
  double duty = (n + 1) / 100.0 * std::exp((0.02686 * *volume - 1.717) / 6.4286);
  DWORD d = static_cast<DWORD>(std::clamp(std::trunc(duty), 0.0, 1048575.0));
  // The on-time goes above bit 12 and the period below it; the clamps keep them within 20 and 12
  // bits.
  return d * 4096 + n;
}

DWORD CGeneralIoBoard2001::GetHardwareMaskForBuzzerOut(int*) { return 0; }

DWORD CGeneralIoBoard2001::GetHardwareAudioConfiguration(TSGeneralAudioBoardConfig* config) {
  DWORD result = CGeneralIoBoard2000::GetHardwareAudioConfiguration(config);
  if (result != 0) return result;
  config->buzzer.present = 1;
  config->buzzer.reserved = 0;
  return 0;
}

DWORD CGeneralIoBoard2001::GetAnalogOutputHardwareLimits(TSAnalogOutputBoardSpanConfig* span) {
  DWORD result = CGeneralIoBoard2000::GetAnalogOutputHardwareLimits(span);
  if (result == 0) span->zeroCode = m_zeroCode;
  return result;
}

int CGeneralIoBoard2001::IsWatchdogSupported(DWORD* period) {
  // Called for the period it reports; its own answer is replaced by 1.
  CGeneralIoBoard2000::IsWatchdogSupported(period);
  return 1;
}

DWORD CGeneralIoBoard2001::FeedWatchDog() {
  ModifyIo(kSharedRegister, 0, kWatchdogFeed);
  return 0;
}

DWORD CGeneralIoBoard2001::EnableWatchDog(int* enable, int flag) {
  if (!enable) return 26;
  // The flag bit is inverted: enable 1 with flag 1 sets bit 12 alone, while enable 0 with flag 0
  // sets bit 18 alone.
  DWORD set = (*enable ? kWatchdogEnable : 0) | (flag ? 0 : kWatchdogFlag);
  if (!ModifyIo(kSharedRegister, kWatchdogEnable | kWatchdogFlag, set)) return GENERALIO_REGISTER_MISMATCH;
  return 0;
}

DWORD CGeneralIoBoard2001::GetDeadDevices(TSGeneralIoDeadDevices* devices) {
  if (!devices) return GENERALIO_MISSING_RECORD;
  DWORD shared = Io(kSharedRegister);
  devices->dead[0] = (shared >> 16) & 1;
  devices->dead[1] = (shared >> 17) & 1;
  return 0;
}

DWORD CGeneralIoBoard2001::GeneralIoGetVersion(TGeneralIoVersion* version) {
  DWORD result = CGeneralIoBoard2000::GeneralIoGetVersion(version);
  if (result != 0) return result;
  version->libraryVersion = GENERALIO_LIBRARY_VERSION;
  version->boardId = 2001;
  version->fpgaVersionRead = Io(0x00);
  version->fpgaVersionExpected = kExpectedVersion11;
  // The record is complete even on a mismatch, so the caller can show both versions.
  return version->fpgaVersionRead == kExpectedVersion11 ? 0 : GENERALIO_VERSION_MISMATCH;
}

// Lights the low half, then the high half, and blocks the caller for twice the given time.
DWORD CGeneralIoBoard2001::TestLeds(DWORD milliseconds) {
  ModifyIo(0x40, 0, 0x0000FFFF);
  Sleep(milliseconds);
  ModifyIo(0x40, 0x0000FFFF, 0);
  ModifyIo(0x40, 0, 0xFFFF0000);
  Sleep(milliseconds);
  ModifyIo(0x40, 0xFFFF0000, 0);
  return 0;
}
