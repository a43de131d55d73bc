/*
 * Drives the main board's I/O through two mapped windows of PCI device 13, one for registers and
 * one for the encoder FIFO. Init has to succeed before any call that touches a register, because
 * the accessors dereference the windows it maps; DeInit drops them. Pace, encoder and digital
 * calls go through m_io with offsets from m_layout, while analog output, clock choice and version
 * always address device 13. Changes to part of a register go through ModifyIo or Modify13, which
 * hold the shared-register lock across read and write. Rates are stored as dividers of ClockHz, so
 * setters convert and getters convert back.
 */
#include "System/Boardio/CGeneralIoBoard2000.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/Clock.h"
#include "System/Boardaccess/CBoardLock.h"
#include "System/Boardaccess/CSystemUtil.h"

namespace {

constexpr DWORD kDevice13 = 13;
constexpr DWORD kExpectedVersion13 = 0x61020005;
// 80 bytes are asked for, but the registers reach 0x68: the mapping covers the FPGA's page.
constexpr DWORD kWindowBytes = 4096;
constexpr DWORD kWatchdogPeriod = 5000;

// Control register bits.
constexpr DWORD kPaceEnabled = 1u << 0;
constexpr DWORD kSlowPace = 1u << 1;
constexpr DWORD kPaceModeShift = 2;
constexpr DWORD kStarted = 1u << 7;
constexpr DWORD kProducerBit2 = 1u << 16;
constexpr DWORD kProducerEncoder0 = 1u << 17;
constexpr DWORD kProducerEncoder1 = 1u << 18;
constexpr DWORD kClock50 = 1u << 20;
constexpr DWORD kAnalogFlag = 1u << 21;
constexpr DWORD kAnalogModeShift = 22;
constexpr DWORD kPaceSourceShift = 28;
constexpr DWORD kDrivenBy2001 = 1u << 31;

// The register holds only the index into these tables, and the clock in use picks the table. Index
// 4 therefore reads as 116 with the 40 MHz clock and as 145 with the 50 MHz clock.
const DWORD kDebounce40[16] = {7, 14, 29, 58, 116, 232, 464, 928, 1860, 3710, 7420, 14800, 29700,
                               59400, 119000, 238000};
const DWORD kDebounce50[16] = {9, 18, 36, 72, 145, 290, 580, 1160, 2320, 4640, 9280, 18600, 37100,
                               74200, 148000, 297000};

DWORD Bit(DWORD value, unsigned bit) { return (value >> bit) & 1; }

// Sixteen debounce steps: the first not below the value; larger values take the last one.
DWORD DebounceIndex(DWORD value, const DWORD* table) {
  // With kDebounce40 a value of 100 skips 7, 14, 29 and 58 and stops at 116, index 4, so the
  // configuration later reads back 116 instead of 100. A value of 0 takes index 0.
  for (DWORD i = 0; i < 16; ++i) {
    if (table[i] >= value) return i;
  }
  return 15;
}

// The field holds the divider minus one: 4 is stored as 3, and GetGeneralIoConfig adds the one
// back. Both 0 and 1 give 0, so a divider of 0 reads back as 1. Values above 65536 are held at
// 0xFFFF, so they cannot spill into the other encoder's half of the register.
DWORD EncoderDividerField(uint32_t divider) {
  if (divider == 0) return 0;
  return divider > 65536 ? 0xFFFF : divider - 1;
}

}  // namespace

// Besides giving the offsets, this table identifies the board: several methods compare m_layout
// with its address, so a copy with equal contents would not be recognised. Registers that are
// addressed by a literal, such as 0x18, do not depend on the layout.
const CGeneralIoBoard2000::Layout CGeneralIoBoard2000::kLayout13 = {
    /*control*/ 0x1C, /*generate*/ 0x20, /*generateValue*/ 0xFFFFFF, /*paceDivider*/ 0x28,
    /*paceMask*/ 0xFFFFFF, /*limiter*/ 0x2C, /*position*/ {0x0C, 0x10}, /*preset*/ {0x30, 0x34},
    /*encoderDividers*/ 0x24, /*debounceIndexes*/ 0x38, /*fifoLevel*/ 0x08, /*fifoShift*/ 16,
    /*inputs*/ 0x04, /*controlBitsShift*/ 4, /*debounceShift*/ 12, /*flagsShift*/ 8,
    /*digitalOutputs*/ 0x54, /*moreFlags*/ 0x14, /*moreFlagsShift*/ 0, /*latchControl*/ 0x64,
    /*latched*/ 0x68};

CGeneralIoBoard2000::CGeneralIoBoard2000() = default;
CGeneralIoBoard2000::~CGeneralIoBoard2000() = default;

DWORD CGeneralIoBoard2000::Io(DWORD offset) const { return m_io->Read32(offset); }
void CGeneralIoBoard2000::SetIo(DWORD offset, DWORD value) { m_io->Write32(offset, value); }
DWORD CGeneralIoBoard2000::Regs13(DWORD offset) const { return m_regs13->Read32(offset); }

// Bits in both clear and set end up set. Without the lock, another user of the register could
// change a neighbouring field between the read and the write and lose that change. If the lock is
// not obtained, nothing is written and false comes back.
bool CGeneralIoBoard2000::ModifyIo(DWORD offset, DWORD clear, DWORD set) {
  CBoardLock lock(CBoardLock::eSharedRegisters);
  if (!lock.Held()) return false;
  m_io->Write32(offset, (m_io->Read32(offset) & ~clear) | set);
  return true;
}

bool CGeneralIoBoard2000::Modify13(DWORD offset, DWORD clear, DWORD set) {
  CBoardLock lock(CBoardLock::eSharedRegisters);
  if (!lock.Held()) return false;
  m_regs13->Write32(offset, (m_regs13->Read32(offset) & ~clear) | set);
  return true;
}

// The clock bit is read afresh on each call, so a change made by SetReferenceClock counts from the
// next conversion on.
DWORD CGeneralIoBoard2000::ClockHz() { return (Regs13(0x1C) & kClock50) ? 50000000 : 40000000; }

// Maps the two windows and puts the board into its starting state. Both windows are kept or
// neither is, so a failed call leaves no half-open device 13 behind.
bool CGeneralIoBoard2000::InitDevice13() {
  DWORD bars[6] = {};
  // PCI base address registers start at configuration offset 0x10, four bytes apart. All six must
  // be readable, although only the first two are used.
  for (DWORD i = 0; i < 6; ++i) {
    if (!ReadPCIConfigDWord(kDevice13, 0, 0x10 + 4 * i, &bars[i])) return false;
  }
  // A device that is not there (or not configured) answers all ones; a window never placed is 0.
  DWORD vendor = 0;
  if (!ReadPCIConfigDWord(kDevice13, 0, 0, &vendor) || (vendor & 0xFFFF) == 0xFFFF) return false;
  if ((bars[0] & ~0xFFu) == 0 || (bars[1] & ~0xFFu) == 0) return false;
  // The low byte of a base address register holds flag bits and is masked off to get the physical
  // address; m_bar keeps the raw value.
  m_regs13 = platform::MapPhysicalWindow(bars[0] & ~0xFFu, kWindowBytes);
  if (!m_regs13) return false;
  m_fifo13 = platform::MapPhysicalWindow(bars[1] & ~0xFFu, kWindowBytes);
  if (!m_fifo13) {
    m_regs13.reset();
    return false;
  }
  // With this layout the common accessors work on device 13 itself, so m_io and m_regs13 name the
  // same window. With another layout m_io and m_ioFifo are not touched here.
  if (m_layout == &kLayout13) {
    m_bar[0] = bars[0];
    m_bar[1] = bars[1];
    m_io = m_regs13;
    m_ioFifo = m_fifo13;
  }
  Modify13(0x1C, kProducerEncoder0 | kProducerEncoder1, kProducerBit2);
  // Sets both 4-bit debounce indexes to 15, the longest step of either table.
  m_regs13->Write32(0x38, 0xFF);
  // Bit 0 stays set while the latch bits are changed and is cleared as the last step on this
  // register. SetGeneralIoConfig brackets its change of latch modes in the same way.
  Modify13(0x64, 0, 1u << 0);
  Modify13(0x64, 1u << 2, 1u << 1);
  Modify13(0x64, 0xF0, 0);
  Modify13(0x64, 1u << 0, 0);
  // Puts 1 into the four-bit debounce field that GetDinDebounceValue reads with this layout.
  Modify13(0x04, 0xF000, 1u << 12);
  Modify13(0x1C, kDrivenBy2001, 0);
  // Kept in memory, so GetSoftVersion needs no register access, whereas GeneralIoGetVersion reads
  // the register again.
  m_softVersion = Regs13(0x44);
  return true;
}

int CGeneralIoBoard2000::Init() { return InitDevice13() ? 1 : 0; }

// After this the register accessors have no window to use until Init succeeds again. The bar
// values and the software version stay readable, as they are plain members.
int CGeneralIoBoard2000::DeInit() {
  m_io.reset();
  m_ioFifo.reset();
  m_regs13.reset();
  m_fifo13.reset();
  return 1;
}

void CGeneralIoBoard2000::ResetIO() { ModifyIo(0x18, 0, 1u << 9); }

void CGeneralIoBoard2000::GeneratePace() { SetIo(m_layout->generate, m_layout->generateValue); }

void CGeneralIoBoard2000::StartStop(BYTE start) {
  ModifyIo(m_layout->control, kStarted, start ? kStarted : 0);
}

// Converts a rate to the 24-bit limiter field n, where rate = clock / ((n + 2) * 32). At 40 MHz,
// 1000 Hz gives 1250 - 2 = 1248. The quotient is rounded up, so an in-range limit is not exceeded:
// 3000 Hz gives 416.7, then 417, stored as 415, which is about 2997.6 Hz. Rates above clock / 64
// take 0, the fastest setting, instead of an error.
DWORD CGeneralIoBoard2000::Limit(double hz, bool zeroIsOneHz) {
  double clock = ClockHz();
  // An integer 0 on the kLayout13 board means 1 Hz. In the other cases 0 falls through to the
  // slowest setting, 0xFFFFFF.
  if (zeroIsOneHz && hz == 0) hz = 1;
  if (hz > clock / 64) return 0;
  if (!(hz >= clock / 1073741760.0)) return 0xFFFFFF;  // a NaN is the slowest too
  double n = std::ceil(clock / (32 * hz));
  if (n > 1) n -= 2;
  return static_cast<DWORD>(std::min(n, 16777215.0));
}

void CGeneralIoBoard2000::SetPaceLimiter(DWORD hz) {
  ModifyIo(m_layout->limiter, 0xFFFFFF, Limit(hz, m_layout == &kLayout13));
}

void CGeneralIoBoard2000::SetPaceLimiter(double hz) {
  ModifyIo(m_layout->limiter, 0xFFFFFF, Limit(hz, false));
}

DWORD CGeneralIoBoard2000::GetPaceLimiter(DWORD* hz) {
  if (!hz) return GENERALIO_MISSING_RECORD;
  // The largest field gives (0xFFFFFF + 2) * 32 = 536870944, which still fits a DWORD. The
  // quotient is then 0 and is reported as 1 Hz; the double overload shows the fraction.
  DWORD n = Io(m_layout->limiter) & 0xFFFFFF;
  *hz = std::max<DWORD>(1, ClockHz() / ((n + 2) * 32));
  return 0;
}

DWORD CGeneralIoBoard2000::GetPaceLimiter(double* hz) {
  if (!hz) return GENERALIO_MISSING_RECORD;
  DWORD n = Io(m_layout->limiter) & 0xFFFFFF;
  *hz = ClockHz() / ((n + 2) * 32.0);
  return 0;
}

// 1 selects 50 MHz and 2 selects 40 MHz; other values change nothing. Stored dividers are not
// recalculated, so rates move with the clock: a pace field of 1248 means 1000 Hz at 40 MHz and
// 1250 Hz at 50 MHz. Set the clock before the rates.
void CGeneralIoBoard2000::SetReferenceClock(BYTE kind) {
  if (kind == 1) Modify13(0x1C, 0, kClock50);
  if (kind == 2) Modify13(0x1C, kClock50, 0);
}

// The caller's bit order differs from the register's: bits 0, 1 and 2 go to control bits 17, 18
// and 16, so 5 becomes 0x30000. GetDataProducers maps them back. With kLayout13 the FIFO is purged
// too, so entries not yet read are given up.
void CGeneralIoBoard2000::SetDataProducers(BYTE producers) {
  DWORD set = (Bit(producers, 2) ? kProducerBit2 : 0) | (Bit(producers, 0) ? kProducerEncoder0 : 0) |
              (Bit(producers, 1) ? kProducerEncoder1 : 0);
  ModifyIo(m_layout->control, kProducerBit2 | kProducerEncoder0 | kProducerEncoder1, set);
  if (m_layout == &kLayout13) PurgeEncoderFifo();
}

BYTE CGeneralIoBoard2000::GetDataProducers() {
  DWORD control = Io(m_layout->control);
  return static_cast<BYTE>(Bit(control, 17) | (Bit(control, 18) << 1) | (Bit(control, 16) << 2));
}

void CGeneralIoBoard2000::PurgeEncoderFifo() {
  SetIo(0x18, 0x100);
  Resynchronise();
}

void CGeneralIoBoard2000::Resynchronise() { ModifyIo(0x18, 0, 1u << 6); }

void CGeneralIoBoard2000::SetSlowPace(BYTE on) { ModifyIo(m_layout->control, kSlowPace, on ? kSlowPace : 0); }

BYTE CGeneralIoBoard2000::GetSlowPace() { return static_cast<BYTE>(Bit(Io(m_layout->control), 1)); }

// An encoder number above 1 is ignored, which also keeps the index inside the two-entry preset
// array.
void CGeneralIoBoard2000::SetEncoderPreset(BYTE encoder, DWORD value) {
  if (encoder < 2) SetIo(m_layout->preset[encoder], value);
}

void CGeneralIoBoard2000::GetFpgaIoBar(DWORD* bar0, DWORD* bar1) {
  if (bar0) *bar0 = m_bar[0];
  if (bar1) *bar1 = m_bar[1];
}

// Each encoder owns one 16-bit half of the register, holding divider minus one: encoder 1 with
// divider 4 writes 3 << 16 and leaves encoder 0 alone. Dividers 0 and 1 both store 0.
void CGeneralIoBoard2000::SetPaceDivider(BYTE encoder, WORD divider) {
  if (encoder > 1) return;
  DWORD field = divider ? divider - 1u : 0u;
  DWORD shift = 16u * encoder;
  ModifyIo(m_layout->encoderDividers, 0xFFFFu << shift, field << shift);
  Resynchronise();
}

int CGeneralIoBoard2000::GetEnablePace() { return static_cast<int>(Bit(Io(m_layout->control), 0)); }
int CGeneralIoBoard2000::IsStarted() { return static_cast<int>(Bit(Io(m_layout->control), 7)); }

// Kind 1 uses bits 0 and 1 of register 0x18, the ones ResetLine reads; any other kind uses bits 2
// and 3. For encoder 1 that is 0x2 or 0x8. The result is 0 only for an encoder number above 1.
int CGeneralIoBoard2000::ResetEncoder(BYTE encoder, BYTE kind) {
  if (encoder > 1) return 0;
  ModifyIo(0x18, 0, 1u << (kind == 1 ? encoder : 2 + encoder));
  return 1;
}

WORD CGeneralIoBoard2000::GetEncoderFifoLevel() {
  return static_cast<WORD>((Io(m_layout->fifoLevel) >> m_layout->fifoShift) & 0x3FF);
}

// Takes what is queued at the moment of the call and does not wait for more. The level is read
// once, so words that arrive during the loop stay for the next call.
WORD CGeneralIoBoard2000::ReadEncoderFifo(DWORD* buffer, DWORD count) {
  if (!buffer) return 0;
  DWORD words = std::min<DWORD>(GetEncoderFifoLevel(), count);
  for (DWORD i = 0; i < words; ++i) buffer[i] = m_ioFifo->Read32(0);
  return static_cast<WORD>(words);
}

WORD CGeneralIoBoard2000::SeekEncoderFifo(DWORD count) {
  DWORD words = std::min<DWORD>(GetEncoderFifoLevel(), count);
  // Each read of offset 0 takes one word off the FIFO, so the reads must stay although their
  // values are dropped.
  for (DWORD i = 0; i < words; ++i) m_ioFifo->Read32(0);
  return static_cast<WORD>(words);
}

// Writes control bits and reads them back to see that the board took them. Only the bits in mask
// are compared, so a change elsewhere in the register does not count as a failure. A lock that was
// not obtained gives the same error as a mismatch.
DWORD CGeneralIoBoard2000::WriteChecked(DWORD mask, DWORD value) {
  if (!ModifyIo(m_layout->control, mask, value & mask)) return GENERALIO_REGISTER_MISMATCH;
  return (Io(m_layout->control) & mask) == (value & mask) ? 0 : GENERALIO_REGISTER_MISMATCH;
}

DWORD CGeneralIoBoard2000::EnablePace(BYTE on) { return WriteChecked(kPaceEnabled, on ? kPaceEnabled : 0); }

DWORD CGeneralIoBoard2000::EnableSlowMode(BYTE on) { return WriteChecked(kSlowPace, on ? kSlowPace : 0); }

// The source matters only in mode 0, but with kLayout13 a source above 2 is refused in any mode,
// before anything is written. The mode is written and checked first, and the source follows only
// if that worked: mode 0 with source 2 clears bits 2 and 3, then puts 2 into bits 28 and 29.
DWORD CGeneralIoBoard2000::SelectPaceMode(BYTE mode, BYTE source) {
  if (mode > 3) return GENERALIO_OUT_OF_RANGE;
  bool board2000 = m_layout == &kLayout13;
  if (board2000 && source > 2) return GENERALIO_OUT_OF_RANGE;
  DWORD result = WriteChecked(3u << kPaceModeShift, static_cast<DWORD>(mode) << kPaceModeShift);
  if (result != 0 || mode != 0) return result;
  if (source > 3) return GENERALIO_OUT_OF_RANGE;
  return WriteChecked(3u << kPaceSourceShift, static_cast<DWORD>(source) << kPaceSourceShift);
}

DWORD CGeneralIoBoard2000::GetPaceMode(BYTE* mode) {
  if (mode) *mode = static_cast<BYTE>((Io(m_layout->control) >> kPaceModeShift) & 3);
  return 0;
}

// Changes one encoder's bit and keeps the other producers. It goes through SetDataProducers, so
// with kLayout13 it also purges the FIFO, even if the encoder was already in the wanted state.
DWORD CGeneralIoBoard2000::EnableEncoder(BYTE encoder, int on) {
  if (encoder > 1) return GENERALIO_MISSING_RECORD;
  BYTE producers = GetDataProducers();
  BYTE bit = static_cast<BYTE>(1u << encoder);
  SetDataProducers(static_cast<BYTE>(on ? (producers | bit) : (producers & ~bit)));
  return 0;
}

// A bad encoder number gives 0, which a caller cannot tell from a real position of 0.
DWORD CGeneralIoBoard2000::GetEncoderPosition(int encoder) {
  if (encoder < 0 || encoder > 1) return 0;
  return Io(m_layout->position[encoder]);
}

bool CGeneralIoBoard2000::GatedEnable(int input) { return Bit(Io(0x18), 4 + input) != 0; }

void CGeneralIoBoard2000::SetGatedEnable(int input, bool on) {
  ModifyIo(0x18, 1u << (4 + input), on ? 1u << (4 + input) : 0);
}

// Moves bits 0-3 to 16-19 and bits 4-7 to 20-23, so 0x21 is written as 0x210000. Only latches
// present in the value passed in are acknowledged; one that sets after that reading is not.
void CGeneralIoBoard2000::AcknowledgeLatches(DWORD latched) {
  SetIo(m_layout->latched, ((latched & 0xF) << 16) | (((latched >> 4) & 0xF) << 20));
}

// Fills words 3 to 34 and leaves words 0 to 2 as the caller had them. The call has a side effect:
// it acknowledges the latches it read, so an event reported once may be gone in the next status.
DWORD CGeneralIoBoard2000::GetGeneralIoStatus(TSGeneralIoStatus* status) {
  if (!status) return GENERALIO_MISSING_RECORD;
  const Layout& l = *m_layout;
  DWORD inputs = Io(l.inputs);
  DWORD latchControl = Io(l.latchControl);
  DWORD latched = Io(l.latched);
  // The control bit of input i picks one of two signals, and the latch mode picks its latched or
  // live form. For input 1 with the control bit set that is latched bit 1 or live bit 21; with it
  // clear, latched bit 5 or live bit 25.
  for (unsigned i = 0; i < 4; ++i) {
    bool controlBit = Bit(inputs, l.controlBitsShift + i) != 0;
    if (Bit(latchControl, 4 + i)) {
      status->words[3 + i] = Bit(latched, controlBit ? i : 4 + i);
    } else {
      status->words[3 + i] = Bit(inputs, controlBit ? 20 + i : 24 + i);
    }
  }
  AcknowledgeLatches(latched);
  status->words[7] = Io(l.position[0]);
  // These flag words keep the bit in its register position, so with kLayout13 word 8 is 0 or 0x100
  // and not 0 or 1. Test them for nonzero. Word 14 likewise reads 0 or 2.
  status->words[8] = inputs & (1u << l.flagsShift);
  status->words[9] = inputs & (1u << (l.flagsShift + 1));
  status->words[10] = GatedEnable(0) ? (inputs & 1u) : 0;
  status->words[11] = Io(l.position[1]);
  status->words[12] = inputs & (1u << (l.flagsShift + 2));
  status->words[13] = inputs & (1u << (l.flagsShift + 3));
  status->words[14] = GatedEnable(1) ? (inputs & 2u) : 0;
  DWORD outputs = Io(l.digitalOutputs);
  for (unsigned i = 0; i < 4; ++i) status->words[15 + i] = Bit(outputs, i);
  DWORD more = Io(l.moreFlags);
  for (unsigned i = 0; i < 16; ++i) status->words[19 + i] = Bit(more, l.moreFlagsShift + i);
  return 0;
}

DWORD CGeneralIoBoard2000::ResetLine(int encoder) { return Bit(Io(0x18), encoder); }

// A nonzero word gives a pulse: the bit is set and then cleared, so it does not stay set
// afterwards. Zero does nothing.
void CGeneralIoBoard2000::PulseOrHoldResetLine(int encoder, DWORD word) {
  if (word == 0) return;
  ModifyIo(0x18, 0, 1u << encoder);
  ModifyIo(0x18, 1u << encoder, 0);
}

DWORD CGeneralIoBoard2000::GetGeneralIoControl(TSGeneralIoControl* control) {
  if (!control) return GENERALIO_MISSING_RECORD;
  // Only words 0 to 7, 24 and 25 are filled below, and outputs the board lacks are skipped, so the
  // rest must start at zero.
  std::memset(control, 0, sizeof *control);
  DWORD inputs = Io(m_layout->inputs);
  for (unsigned i = 0; i < 4; ++i) control->words[i] = Bit(inputs, m_layout->controlBitsShift + i);
  DWORD outputs = Io(m_layout->digitalOutputs);
  for (unsigned i = 0; i < GetDOutQty() && i < 4; ++i) control->words[4 + i] = Bit(outputs, i);
  control->words[24] = ResetLine(0);
  control->words[25] = ResetLine(1);
  return 0;
}

DWORD CGeneralIoBoard2000::SetGeneralIoControl(const TSGeneralIoControl* control,
                                               TSGeneralIoControl* applied) {
  if (!control) return GENERALIO_MISSING_RECORD;
  // These four bits share their register with the debounce field, so they are merged under a mask.
  // They are the same bits that choose the signal in GetGeneralIoStatus.
  DWORD bits = 0;
  for (unsigned i = 0; i < 4; ++i) bits |= (control->words[i] ? 1u : 0u) << (m_layout->controlBitsShift + i);
  ModifyIo(m_layout->inputs, 0xFu << m_layout->controlBitsShift, bits);
  DWORD outputs = 0, mask = 0;
  for (unsigned i = 0; i < GetDOutQty() && i < 4; ++i) {
    mask |= 1u << i;
    outputs |= (control->words[4 + i] ? 1u : 0u) << i;
  }
  ModifyIo(m_layout->digitalOutputs, mask, outputs);
  PulseOrHoldResetLine(0, control->words[24]);
  PulseOrHoldResetLine(1, control->words[25]);
  if (applied) GetGeneralIoControl(applied);
  return 0;
}

DWORD CGeneralIoBoard2000::GetGeneralIoConfig(TSGeneralIoConfig* config) {
  if (!config) return GENERALIO_MISSING_RECORD;
  std::memset(config, 0, sizeof *config);
  const Layout& l = *m_layout;
  DWORD control = Io(l.control);
  DWORD mode = (control >> kPaceModeShift) & 3;
  DWORD source = (control >> kPaceSourceShift) & 3;
  // Folds mode and source into one number: mode 0 gives its source, 1 to 3, with an unset source
  // reported as 1; modes 1, 2 and 3 give 4, 0 and 5. kModeOfKind in SetGeneralIoConfig is the
  // inverse and must change with it.
  static const uint8_t kKindOfMode[4] = {0, 4, 0, 5};
  config->paceSourceKind = mode == 0 ? static_cast<uint8_t>(source ? source : 1) : kKindOfMode[mode];
  config->dataProducers = GetDataProducers();
  config->value2 = static_cast<uint8_t>((control >> 24) & 3);
  config->value3 = static_cast<uint8_t>((control >> 26) & 3);
  DWORD dividers = Io(l.encoderDividers);
  config->encoderDivider[0] = (dividers & 0xFFFF) + 1;
  config->encoderDivider[1] = (dividers >> 16) + 1;
  config->flag12 = Bit(control, 6);
  config->flag16 = Bit(control, 4);
  config->value24 = static_cast<uint8_t>((control >> 10) & 3);
  config->value40 = static_cast<uint8_t>((control >> 12) & 3);
  const DWORD* table = ClockHz() == 50000000 ? kDebounce50 : kDebounce40;
  DWORD indexes = Io(l.debounceIndexes);
  config->debounce1 = table[indexes & 0xF];
  config->debounce2 = table[(indexes >> 4) & 0xF];
  config->preset0 = Io(l.preset[0]);
  config->preset1 = Io(l.preset[1]);
  config->gatedEnable1 = GatedEnable(0) ? 1 : 0;
  config->gatedEnable2 = GatedEnable(1) ? 1 : 0;
  DWORD latchControl = Io(l.latchControl);
  for (unsigned i = 0; i < 4; ++i) config->latchMode[i] = Bit(latchControl, 4 + i);
  return 0;
}

DWORD CGeneralIoBoard2000::SetGeneralIoConfig(const TSGeneralIoConfig* config,
                                              TSGeneralIoConfig* applied) {
  if (!config) return GENERALIO_MISSING_RECORD;
  const Layout& l = *m_layout;
  DWORD clear = 0, set = 0;
  static const DWORD kModeOfKind[6] = {2, 0, 0, 0, 1, 3};
  // A kind above 5 leaves the pace mode and source as they are, since their bits enter neither
  // clear nor set.
  if (config->paceSourceKind <= 5) {
    DWORD kind = config->paceSourceKind;
    DWORD source = (kind >= 1 && kind <= 3) ? kind : 0;
    clear |= (3u << kPaceModeShift) | (3u << kPaceSourceShift);
    set |= (kModeOfKind[kind] << kPaceModeShift) | (source << kPaceSourceShift);
  }
  BYTE producers = config->dataProducers;
  clear |= kProducerBit2 | kProducerEncoder0 | kProducerEncoder1 | (3u << 24) | (3u << 26) |
           (1u << 6) | (1u << 4) | (3u << 10) | (3u << 12);
  set |= (Bit(producers, 2) ? kProducerBit2 : 0) | (Bit(producers, 0) ? kProducerEncoder0 : 0) |
         (Bit(producers, 1) ? kProducerEncoder1 : 0) | ((config->value2 & 3u) << 24) |
         ((config->value3 & 3u) << 26) | (config->flag12 ? 1u << 6 : 0) |
         (config->flag16 ? 1u << 4 : 0) | ((config->value24 & 3u) << 10) |
         ((config->value40 & 3u) << 12);
  // All control fields are gathered first and written once, so the board does not run with a
  // half-changed control register.
  ModifyIo(l.control, clear, set);
  SetIo(l.encoderDividers, EncoderDividerField(config->encoderDivider[0]) |
                               (EncoderDividerField(config->encoderDivider[1]) << 16));
  const DWORD* table = ClockHz() == 50000000 ? kDebounce50 : kDebounce40;
  ModifyIo(l.debounceIndexes, 0xFF,
           DebounceIndex(config->debounce1, table) | (DebounceIndex(config->debounce2, table) << 4));
  SetIo(l.preset[0], config->preset0);
  SetIo(l.preset[1], config->preset1);
  SetGatedEnable(0, config->gatedEnable1 != 0);
  SetGatedEnable(1, config->gatedEnable2 != 0);
  DWORD modes = 0;
  for (unsigned i = 0; i < 4; ++i) modes |= (config->latchMode[i] ? 1u : 0u) << (4 + i);
  // Bit 0 is set around the change of latch modes. Pending latches are acknowledged before the new
  // modes are written, so events caught under the old modes are not reported under the new ones.
  ModifyIo(l.latchControl, 0, 1u << 0);
  AcknowledgeLatches(Io(l.latched));
  ModifyIo(l.latchControl, 0xF0, modes);
  ModifyIo(l.latchControl, 1u << 0, 0);
  if (applied) GetGeneralIoConfig(applied);
  return 0;
}

DWORD CGeneralIoBoard2000::GetAnalogOutputConfig(TSAnalogOutputConfig* config) {
  if (!config) return GENERALIO_MISSING_RECORD;
  DWORD control = Regs13(0x1C);
  config->flag = Bit(control, 21);
  config->mode = (control >> kAnalogModeShift) & 3;
  DWORD n = Regs13(0x3C) & 0xFFFF;
  config->updateRateHz = ClockHz() / ((n + 1) * 200);
  return 0;
}

DWORD CGeneralIoBoard2000::SetAnalogOutputConfig(const TSAnalogOutputConfig* config,
                                                 TSAnalogOutputConfig* applied) {
  if (!config) return GENERALIO_MISSING_RECORD;
  DWORD clock = ClockHz();
  // This range also protects the arithmetic below: the product with 200 cannot exceed the clock,
  // so it does not overflow, and the quotient is at least 1, so subtracting 1 does not wrap.
  if (config->updateRateHz == 0 || config->updateRateHz > clock / 200) return GENERALIO_OUT_OF_RANGE;
  DWORD requested = config->mode;  // a copy: the record is packed
  DWORD mode = std::min<DWORD>(requested, 2);
  Modify13(0x1C, kAnalogFlag | (3u << kAnalogModeShift),
           (config->flag ? kAnalogFlag : 0) | (mode << kAnalogModeShift));
  // At 40 MHz, 1000 Hz gives 200 - 1 = 199. A rate of 3000 gives 66 - 1 = 65 and reads back as
  // 3030, as the division rounds down. A rate of 1 is held at 0xFFFF and reads back as 3.
  DWORD n = std::min<DWORD>(clock / (config->updateRateHz * 200) - 1, 0xFFFF);
  Modify13(0x3C, 0xFFFF, n);
  if (applied) GetAnalogOutputConfig(applied);
  return 0;
}

DWORD CGeneralIoBoard2000::GetAnalogOutputStatus(TSAnalogOutputStatus* status) {
  // Register 0x40 holds two levels, or the sine divider when the analog mode is 2. The level calls
  // therefore refuse mode 2, and GetSineFrequencyStatus refuses the other modes.
  if (!status || ((Regs13(0x1C) >> kAnalogModeShift) & 3) == 2) return GENERALIO_MISSING_RECORD;
  DWORD codes = Regs13(0x40);
  int32_t code0 = static_cast<int32_t>(codes & 0xFFF);
  int32_t code1 = static_cast<int32_t>((codes >> 16) & 0xFFF);
  status->millivolts[0] = (code0 - 2048) * 5000 / 2047;
  status->millivolts[1] = (code1 - 2048) * 5000 / 2047;
  return 0;
}

DWORD CGeneralIoBoard2000::SetAnalogOutputStatus(TSAnalogOutputStatus* levels,
                                                 TSAnalogOutputStatus* applied) {
  if (!levels || !applied || ((Regs13(0x1C) >> kAnalogModeShift) & 3) == 2)
    return GENERALIO_MISSING_RECORD;
  DWORD codes[2];
  for (int i = 0; i < 2; ++i) {
    int32_t requested = levels->millivolts[i];  // a copy: the record is packed
    int32_t level = std::clamp<int32_t>(requested, -5000, 5000);
    applied->millivolts[i] = level;
    // Maps -5000..5000 mV to codes 1..4095 around 2048. 1000 mV gives 409 + 2048 = 2457, which
    // reads back as 999 mV because both divisions drop the fraction. The applied record is
    // required here, unlike in most setters.
    codes[i] = static_cast<DWORD>(level * 2047 / 5000 + 2048);
  }
  m_regs13->Write32(0x40, (codes[0] & 0xFFF) | ((codes[1] & 0xFFF) << 16));
  return GetAnalogOutputStatus(applied);
}

DWORD CGeneralIoBoard2000::GetSineFrequencyStatus(TSSineFrequencyStatus* status) {
  if (!status || ((Regs13(0x1C) >> kAnalogModeShift) & 3) != 2) return GENERALIO_MISSING_RECORD;
  DWORD n = Regs13(0x40) & 0xFFF;
  status->frequencyHz = ClockHz() / ((n + 1) * 1024);
  return 0;
}

DWORD CGeneralIoBoard2000::SetSineFrequencyStatus(TSSineFrequencyStatus* frequency,
                                                  TSSineFrequencyStatus* applied) {
  if (!frequency || !applied) return GENERALIO_MISSING_RECORD;
  // Prevents a division by zero below and changes the caller's own record from 0 to 1.
  if (frequency->frequencyHz == 0) frequency->frequencyHz = 1;
  DWORD clock = ClockHz();
  if (frequency->frequencyHz > clock / 1024) return GENERALIO_OUT_OF_RANGE;
  // The divider has 12 bits, so low requests are held at 4095: at 40 MHz, 1 Hz reads back as 9 Hz.
  // 1000 Hz gives 39 - 1 = 38 and reads back as 1001.
  DWORD n = std::min<DWORD>(clock / (frequency->frequencyHz * 1024) - 1, 4095);
  m_regs13->Write32(0x40, n);
  return GetSineFrequencyStatus(applied);
}

DWORD CGeneralIoBoard2000::SetFanState(BYTE, BYTE) { return GENERALIO_OUT_OF_RANGE; }

// The input is reported only while control bit 6 is set, the bit the configuration calls flag12;
// otherwise the status is 0.
DWORD CGeneralIoBoard2000::GetGeneralIoAcqEnStatus(int* status) {
  if (!status) return GENERALIO_MISSING_RECORD;
  *status = Bit(Io(m_layout->control), 6) ? static_cast<int>(Bit(Regs13(0x04), 2)) : 0;
  return 0;
}

DWORD CGeneralIoBoard2000::GetSoftVersion() { return m_softVersion; }

DWORD CGeneralIoBoard2000::GetDinDebounceValue(WORD* value) {
  if (!value) return GENERALIO_MISSING_RECORD;
  *value = static_cast<WORD>((Io(m_layout->inputs) >> m_layout->debounceShift) & 0xF);
  return 0;
}

// This is a raw 4-bit code, apart from the two table-based debounce values of the configuration.
// Higher bits are dropped without an error, so 0x12 is stored as 2.
DWORD CGeneralIoBoard2000::SetDinDebounceValue(WORD* value, WORD* applied) {
  if (!value) return GENERALIO_MISSING_RECORD;
  ModifyIo(m_layout->inputs, 0xFu << m_layout->debounceShift,
           (static_cast<DWORD>(*value) & 0xF) << m_layout->debounceShift);
  return applied ? GetDinDebounceValue(applied) : 0;
}

DWORD CGeneralIoBoard2000::SetPaceFrequency(double hz, double* applied) {
  double clock = ClockHz();
  // Out-of-range rates are refused here, where SetPaceLimiter would limit them. The first test
  // also catches NaN, and 536870944 is (0xFFFFFF + 2) * 32, the largest division a 24-bit field
  // can express.
  if (!(hz > 0) || hz > clock / 64 || hz < clock / 536870944.0) return GENERALIO_OUT_OF_RANGE;
  double n = std::ceil(clock / (32 * hz));
  if (n > 1) n -= 2;
  ModifyIo(m_layout->paceDivider, m_layout->paceMask, static_cast<DWORD>(n) & m_layout->paceMask);
  return applied ? GetPaceFrequency(applied) : 0;
}

DWORD CGeneralIoBoard2000::SetPaceFrequency(DWORD hz, DWORD* applied) {
  DWORD clock = ClockHz();
  if (hz == 0 || hz > clock / 64 || hz < clock / 536870944u) return GENERALIO_OUT_OF_RANGE;
  // Integer form of rounding up, so the pace is not faster than requested: 3000 Hz at 40 MHz gives
  // 417, stored as 415 and read back as 2997.
  DWORD n = (clock + 32 * hz - 1) / (32 * hz);
  if (n > 1) n -= 2;
  ModifyIo(m_layout->paceDivider, m_layout->paceMask, n & m_layout->paceMask);
  return applied ? GetPaceFrequency(applied) : 0;
}

DWORD CGeneralIoBoard2000::GetPaceFrequency(double* hz) {
  if (!hz) return GENERALIO_MISSING_RECORD;
  DWORD n = Io(m_layout->paceDivider) & m_layout->paceMask;
  *hz = ClockHz() / ((n + 2.0) * 32.0);
  return 0;
}

DWORD CGeneralIoBoard2000::GetPaceFrequency(DWORD* hz) {
  if (!hz) return GENERALIO_MISSING_RECORD;
  // The mask comes from the layout and may be wider than 24 bits, so the product is formed in 64
  // bits to keep it from wrapping.
  uint64_t n = Io(m_layout->paceDivider) & m_layout->paceMask;
  *hz = std::max<DWORD>(1, static_cast<DWORD>(ClockHz() / ((n + 2) * 32)));
  return 0;
}

DWORD CGeneralIoBoard2000::GetAlarmsOutQty() { return 3; }
DWORD CGeneralIoBoard2000::GetTTLOutQty() { return 3; }
DWORD CGeneralIoBoard2000::GetAnalogOutQty() { return 2; }
// Also limits the digital outputs that the control calls read and write, so outputs beyond this
// count are left alone.
DWORD CGeneralIoBoard2000::GetDOutQty() { return m_digitalOutputs; }
DWORD CGeneralIoBoard2000::GetDInQty() { return 4; }
DWORD CGeneralIoBoard2000::GetFanQty() { return 0; }

DWORD CGeneralIoBoard2000::GetAvailableLedColors(TSGeneralIoLedColorsAvailable* colors) {
  if (!colors) return GENERALIO_MISSING_RECORD;
  std::memset(colors, 0, sizeof *colors);
  colors->count = 1;
  colors->colors[0] = eLedColor1;
  return 0;
}

int CGeneralIoBoard2000::IsLedColorSupported(eGeneralIoLedColors color) {
  TSGeneralIoLedColorsAvailable colors;
  GetAvailableLedColors(&colors);
  for (DWORD i = 0; i < colors.count && i < 3; ++i) {
    if (colors.colors[i] == static_cast<DWORD>(color)) return 1;
  }
  return 0;
}

// Alarm outputs 0 to 2 use bits 3 to 5, above the TTL bits 0 to 2, so the two masks do not
// overlap: output 2 in color 1 gives 0x20. Color 0 gives empty masks. A refused request leaves the
// record unchanged.
DWORD CGeneralIoBoard2000::GetHardwareMaskForLed(TSGeneralIoLedDef* led) {
  if (!led) return GENERALIO_MISSING_RECORD;
  if (led->alarmOutput >= 3 || led->color > 1) return 4;
  led->maskA = 0;
  led->maskB = 0;
  if (led->color == 1) led->maskA = 1u << (3 + led->alarmOutput);
  return 0;
}

DWORD CGeneralIoBoard2000::GetHardwareMaskForTTL(TSGeneralIoTTLDef* ttl) {
  if (!ttl) return 26;
  // Cleared before the checks, so a refused output leaves an empty mask. State 0 succeeds whatever
  // the output number is.
  ttl->mask = 0;
  if (ttl->state == 0) return 0;
  if (ttl->ttlOutput >= GetTTLOutQty()) return 4;
  ttl->mask = 1u << ttl->ttlOutput;
  return 0;
}

// Turns the frequency into a divider byte and returns it in both low bytes. 1000 Hz gives (260.4 -
// 1) / 4 = 64.9, cut to 64, and 64 * 257 = 0x4040. A frequency of 0 makes the quotient infinite
// and ends at 255. The volume is reported as 1000 even when the sound is off.
DWORD CGeneralIoBoard2000::GetHardwareMaskForAudioOut(int* state, DWORD* volume, DWORD* frequency) {
  if (volume) *volume = 1000;
  if (!state || !frequency || *state == 0) return 0;
  double x = (33333333.33 / (static_cast<double>(*frequency) * 128) - 1) / 4;
  DWORD b = static_cast<DWORD>(std::clamp(std::trunc(x), 0.0, 255.0));
  return b * 257;
}

DWORD CGeneralIoBoard2000::GetHardwareMaskForBuzzerOut(int* state) {
  if (state) *state = 0;
  return 0;
}

DWORD CGeneralIoBoard2000::GetHardwareAudioConfiguration(TSGeneralAudioBoardConfig* config) {
  if (!config) return GENERALIO_MISSING_RECORD;
  // Clears and fills only the audioOut part; the rest of the caller's record is kept.
  std::memset(&config->audioOut, 0, sizeof config->audioOut);
  config->audioOut.present = 1;
  config->audioOut.frequencyCount = 4;
  const DWORD frequencies[4] = {300, 600, 1000, 5000};
  std::copy(frequencies, frequencies + 4, config->audioOut.frequenciesHz);
  return 0;
}

DWORD CGeneralIoBoard2000::GetAnalogOutputHardwareLimits(TSAnalogOutputBoardSpanConfig* span) {
  if (!span) return GENERALIO_MISSING_RECORD;
  span->lowestVoltage = -5.0f;
  span->reserved = 0;
  span->highestVoltage = 5.0f;
  span->lowestCode = 0;
  span->zeroCode = 2048;
  span->highestCode = 4095;
  return 0;
}

// Answers 0, not supported, yet still fills in the period, so callers must go by the result and
// not by the period.
int CGeneralIoBoard2000::IsWatchdogSupported(DWORD* period) {
  if (period) *period = kWatchdogPeriod;
  return 0;
}

DWORD CGeneralIoBoard2000::FeedWatchDog() { return 1; }

// The record is filled before the comparison, so on a mismatch the caller still has both the
// version read and the one expected.
DWORD CGeneralIoBoard2000::GeneralIoGetVersion(TGeneralIoVersion* version) {
  if (!version) return GENERALIO_MISSING_RECORD;
  version->libraryVersion = GENERALIO_LIBRARY_VERSION;
  version->boardId = 2000;
  version->fpgaVersionRead = Regs13(0x44);
  version->fpgaVersionExpected = kExpectedVersion13;
  return version->fpgaVersionRead == kExpectedVersion13 ? 0 : GENERALIO_VERSION_MISMATCH;
}

DWORD CGeneralIoBoard2000::TestLeds(DWORD) { return 0; }

DWORD CGeneralIoBoard2000::EnableWatchDog(int*, int) { return 1; }

DWORD CGeneralIoBoard2000::GetDeadDevices(TSGeneralIoDeadDevices*) { return GENERALIO_NOT_SUPPORTED; }
