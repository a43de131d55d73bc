#include "System/Boardaccess/AccessBus.h"

#include "Platform/Kernel/Clock.h"
#include "System/Boardaccess/CBoardLock.h"
#include "System/Boardaccess/CSystemUtil.h"

namespace {

constexpr DWORD kSuperIoIndex = 0x15C;
constexpr DWORD kSuperIoData = 0x15D;
constexpr DWORD kPostPort = 0x80;

// Controller registers.
constexpr DWORD kData = 0x840;
constexpr DWORD kStatus = 0x841;
constexpr DWORD kControlStatus = 0x842;
constexpr DWORD kControl1 = 0x843;
constexpr DWORD kControl2 = 0x845;

constexpr BYTE kMaster = 0x02, kStall = 0x08, kNegAck = 0x10, kBusError = 0x20, kDataReady = 0x40;
constexpr BYTE kBusBusy = 0x02, kSdaLevel = 0x10, kToggleScl = 0x20;
constexpr BYTE kStart = 0x01, kStop = 0x02, kInterruptEnable = 0x04, kAck = 0x10,
               kStallAfterStart = 0x80;
constexpr BYTE kEnable = 0x01, kSclFrequency = 0x40;

constexpr int kLongPoll = 32770;
constexpr int kShortPoll = 258;
constexpr int kEndPoll = 2562;
// A slave that holds SDA lets go within one byte and its acknowledge; the recovery gives it
// many more clocks than that, and a little time on the kernel clock, before it fails.
constexpr int kRecoveryToggles = 64;
constexpr DWORD kRecoveryMilliseconds = 100;
// Every poll is also bounded on the kernel clock, whatever the speed of the port reads.
constexpr DWORD kPollMilliseconds = 100;
// The memory's write cycle.
constexpr DWORD kWriteCycleMilliseconds = 10;

BYTE In(DWORD port) { return CSystemUtil::IOReadByte(port); }
void Out(DWORD port, BYTE value) { CSystemUtil::IOWrite(port, value); }

// A bounded wait: at most `reads` tries and kPollMilliseconds of kernel time.
class Poll {
 public:
  explicit Poll(int reads) : m_left(reads), m_began(GetTickCount()) {}
  bool Again() { return m_left-- > 0 && GetTickCount() - m_began <= kPollMilliseconds; }

 private:
  int m_left;
  DWORD m_began;
};

// Polls the status until one of `bits` shows; the status read, or 0 when the wait ran out.
BYTE PollStatus(BYTE bits, int reads) {
  for (Poll poll(reads); poll.Again();) {
    BYTE status = In(kStatus);
    if (status & bits) return status;
  }
  return 0;
}

BYTE ReadSuperIo(BYTE reg) {
  Out(kSuperIoIndex, reg);
  return In(kSuperIoData);
}

bool Start() {
  Out(kControl1, static_cast<BYTE>((In(kControl1) & ~kInterruptEnable) | kStart));
  BYTE status = PollStatus(kBusError | kMaster, kLongPoll);
  return status != 0 && !(status & kBusError);
}

bool SendAddress(BYTE address, bool negativeAckNext) {
  Out(kControl1, In(kControl1) | kStallAfterStart);
  Out(kData, address);
  BYTE status = PollStatus(kStall | kNegAck | kBusError, kShortPoll);
  bool answered = status != 0 && !(status & (kNegAck | kBusError));
  if (status & kNegAck) Out(kStatus, kNegAck);
  if (status & kBusError) {
    Out(kStatus, kBusError);
    return false;
  }
  if (answered && negativeAckNext) {
    Out(kControl1, In(kControl1) | kAck);
    Out(kStatus, static_cast<BYTE>(status | kNegAck));
  }
  Out(kControl1, In(kControl1) & ~kStallAfterStart);
  Out(kStatus, kStall);
  return answered;
}

bool SendByte(BYTE value) {
  BYTE status = PollStatus(kNegAck | kBusError | kDataReady, kShortPoll);
  if (status & (kNegAck | kBusError)) {
    Out(kStatus, status & (kNegAck | kBusError));
    return false;
  }
  Out(kData, value);
  for (Poll poll(kLongPoll); poll.Again();) {
    status = In(kStatus);
    if (status & (kBusError | kNegAck)) {
      Out(kStatus, status & (kNegAck | kBusError));
      return false;
    }
    if (status & kDataReady) return true;
  }
  return false;
}

bool ReceiveByte(BYTE* value, bool last) {
  if (!PollStatus(kDataReady, kShortPoll)) return false;
  if (last) Out(kControl1, In(kControl1) | kStop);
  *value = In(kData);
  return true;
}

bool End() {
  In(kControl1);
  bool idle = false;
  for (Poll poll(kEndPoll); !idle && poll.Again();) idle = In(kControl1) == 0;
  In(kStatus);
  In(kControlStatus);
  In(kControl1);
  return idle;
}

// Leaves the bus free after a transfer that failed half-way.
void Abandon() {
  if (In(kStatus) & kMaster) Out(kControl1, In(kControl1) | kStop);
  Out(kControl1, 0);
  Out(kStatus, kNegAck | kBusError | kStall);
}

bool SendRegister(BYTE device, const BYTE* address, int addressBytes) {
  if (!Start() || !SendAddress(device & 0xFE, false)) return false;
  for (int i = 0; i < addressBytes; ++i) {
    if (!SendByte(address[i])) return false;
  }
  return true;
}

bool Write(BYTE device, const BYTE* address, int addressBytes, BYTE value) {
  CBoardLock lock(CBoardLock::eAccessBus);
  if (!lock.Held()) return false;
  // The byte is written only when the memory took it and the stop ended the transfer.
  bool written = SendRegister(device, address, addressBytes) && SendByte(value);
  if (!written) {
    Abandon();
    End();
    return false;
  }
  Out(kControl1, In(kControl1) | kStop);
  if (!End()) return false;
  Sleep(kWriteCycleMilliseconds);
  return true;
}

bool Read(BYTE device, const BYTE* address, int addressBytes, BYTE* buffer, DWORD count,
          bool negativeAckAlways) {
  if (!buffer || count == 0) return false;
  CBoardLock lock(CBoardLock::eAccessBus);
  if (!lock.Held()) return false;
  bool ok = SendRegister(device, address, addressBytes) && Start() &&
            SendAddress(device | 1, negativeAckAlways || count == 1);
  for (DWORD i = 0; ok && i < count; ++i) ok = ReceiveByte(&buffer[i], i + 1 == count);
  if (!ok) Abandon();
  return End() && ok;
}

}  // namespace

bool InitAccessBus() {
  CBoardLock lock(CBoardLock::eAccessBus);
  if (!lock.Held()) return false;
  Out(kSuperIoIndex, 0x07);
  Out(kSuperIoData, 0x06);
  if (ReadSuperIo(0x30) == 0) return false;
  if (ReadSuperIo(0x60) != 0x08 || ReadSuperIo(0x61) != 0x40) return false;
  Out(kControl2, In(kControl2) | kEnable);
  BYTE saved = In(kControl2);
  Out(kControl2, 0);
  Out(kControl2, saved | kSclFrequency);
  DWORD began = GetTickCount();
  bool released = false;
  for (int toggles = 0; toggles <= kRecoveryToggles; ++toggles) {
    for (int i = 0; i < 256; ++i) In(kPostPort);  // about 256 microseconds
    if (In(kControlStatus) & kSdaLevel) {
      released = true;
      break;
    }
    if (GetTickCount() - began > kRecoveryMilliseconds) break;
    Out(kControlStatus, kToggleScl);
  }
  if (!released) return false;
  if (In(kControlStatus) & kBusBusy) Out(kControlStatus, kBusBusy);
  return true;
}

bool WriteByteAddress(BYTE device, BYTE reg, DWORD value) {
  return Write(device, &reg, 1, static_cast<BYTE>(value));
}

bool WriteWordAddress(BYTE device, WORD reg, DWORD value) {
  const BYTE address[2] = {static_cast<BYTE>(reg >> 8), static_cast<BYTE>(reg)};
  return Write(device, address, 2, static_cast<BYTE>(value));
}

bool ReadByteAddress(BYTE device, BYTE reg, BYTE* buffer, DWORD count) {
  return Read(device, &reg, 1, buffer, count, true);
}

bool ReadWordAddress(BYTE device, WORD reg, BYTE* buffer, DWORD count) {
  const BYTE address[2] = {static_cast<BYTE>(reg >> 8), static_cast<BYTE>(reg)};
  return Read(device, address, 2, buffer, count, false);
}
