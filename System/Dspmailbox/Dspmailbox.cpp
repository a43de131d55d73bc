/*
 * Carries messages between this process and the DSP through one buffer and one status word in DSP
 * RAM. A status of zero means the buffer is free, a plain length hands a message to the DSP, and a
 * length with the marker bit announces a reply. DSPRequest builds on DSPCommandSend and holds the
 * mutex from the send until the reply is copied, so exchanges cannot mix. DspmailboxInit has to
 * succeed before messages can flow; InitDSP then boots a program image and probes it with version
 * requests. DspLinkCheckVersion compares program, driver and board library with the versions
 * expected here.
 */
#include "System/Dspmailbox/Dspmailbox.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/PhysicalMemory.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/DebugOutput.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Printf.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/WinError.h"
#include "System/Boardio/Boardio.h"
#include "System/Dspmailbox/DSPDrv.h"
#include "System/Dspmailbox/DspImage.h"

namespace {

constexpr DWORD kHostWindow = 0x01BE0000;
constexpr DWORD kHostWindowSize = 0x20000;
constexpr WORD kInitAttempts = 9;
constexpr WORD kInitRetries = 20;
constexpr DWORD kInitPauseMs = 4;
// Program images are some hundred kilobytes; anything far larger is no image.
constexpr DWORD kMaxImageSize = 64u << 20;

constexpr DWORD kDriverReplySize = 2068;
constexpr DWORD kExpectedDriver = 0xE1020303;
constexpr DWORD kExpectedBoardLibrary = 0xC1000100;
// Keeps bits 16 to 28 of a version, so the low half may differ: 0xE1020999 would match 0xE1020303,
// while 0xE1030303 would not.
constexpr DWORD kMajorMinorMask = 0x1FFF0000;

// Per process, as the link has always kept it; only the mutex is shared.
LONG g_openCount = 0;
HANDLE g_mutex = nullptr;
DSPDrv* g_drv = nullptr;
void* g_hostWindow = nullptr;
// Zero selects the clock limit in PollStatus. InitDSP sets it while probing and must put it back
// to zero, or later requests would give up after a few milliseconds.
WORD g_retryCount = 0;

bool IsOpen() { return g_openCount > 0 && g_drv && g_mutex; }

// Takes the mailbox mutex for a scope; the mutex counts each owner's takes.
class MailboxLock {
 public:
  MailboxLock() {
    DWORD result = WaitForSingleObject(g_mutex, INFINITE);
    // An abandoned mutex still passes to the waiter, so it counts as owned and has to be released
    // like a normal take.
    m_owned = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  }
  ~MailboxLock() {
    if (m_owned) ReleaseMutex(g_mutex);
  }
  MailboxLock(const MailboxLock&) = delete;
  MailboxLock& operator=(const MailboxLock&) = delete;
  bool Owned() const { return m_owned; }

 private:
  bool m_owned;
};

// Polls the status word until `done` holds. With a retry count the wait ends after that many
// 1 ms sleeps (the read after the last sleep counts); without one it ends on the kernel clock.
template <typename Done>
bool PollStatus(Done done, DWORD& status) {
  // The unsigned tick difference stays right when the tick counter wraps to zero during a wait.
  DWORD start = GetTickCount();
  for (DWORD sleeps = 0;; ++sleeps) {
    if (!g_drv->ReadFromDspRam(kDspMailboxStatus, &status, sizeof status)) return false;
    if (done(status)) return true;
    if (g_retryCount != 0 ? sleeps >= g_retryCount : GetTickCount() - start >= kDspMailboxTimeoutMs)
      return false;
    Sleep(1);
  }
}

void DebugLine(const WCHAR* format, DWORD code) {
  WCHAR line[96];
  swprintf(line, 96, format, code);
  OutputDebugString(line);
}

bool LoadImage(const std::vector<char>& image) {
  DWORD status = g_drv->LoadProgram(image.data(), static_cast<DWORD>(image.size()));
  return status == kDspImageOk;
}

// Copes with a partly opened link, since each handle may still be null, and nulls them so that
// IsOpen turns false and a later open starts afresh.
void ReleaseLink() {
  delete g_drv;
  g_drv = nullptr;
  if (g_hostWindow) VirtualFree(g_hostWindow, 0, MEM_RELEASE);
  g_hostWindow = nullptr;
  if (g_mutex) CloseHandle(g_mutex);
  g_mutex = nullptr;
}

}  // namespace

// The first open in the process does the work; later ones add to the count and return 1. A failed
// first open releases what it got and sets the count back to 0, so the next call tries again. The
// window pointer doubles as the success mark: it stays null if any earlier step fails.
int DspmailboxInit(const WCHAR*) {
  if (++g_openCount != 1) return 1;
  g_mutex = CreateMutex(nullptr, FALSE, u"MutexKestrixDspLink");
  if (g_mutex) g_drv = new DSPDrv();
  if (g_drv && g_drv->IsMapped()) {
    g_hostWindow = VirtualAlloc(nullptr, kHostWindowSize, MEM_RESERVE, PAGE_NOACCESS);
    // With PAGE_PHYSICAL, VirtualCopy takes the physical address divided by 256, hence the shift:
    // 0x01BE0000 is passed as 0x0001BE00.
    if (g_hostWindow &&
        !VirtualCopy(g_hostWindow, reinterpret_cast<void*>(static_cast<uintptr_t>(kHostWindow >> 8)),
                     kHostWindowSize, PAGE_READWRITE | PAGE_NOCACHE | PAGE_PHYSICAL)) {
      VirtualFree(g_hostWindow, 0, MEM_RELEASE);
      g_hostWindow = nullptr;
    }
  }
  if (!g_hostWindow) {
    ReleaseLink();
    g_openCount = 0;
    return 0;
  }
  return 1;
}

// Calls must pair with DspmailboxInit, as the last close frees the link. A close without an open
// changes nothing and still returns 1.
int DspmailboxDeInit() {
  if (g_openCount <= 0) return 1;
  if (--g_openCount == 0) ReleaseLink();
  return 1;
}

void DSPReset() {
  if (!IsOpen()) return;
  MailboxLock lock;
  g_drv->Reset();
}

int DSPCommandSend(const TDspCommand* message) {
  if (!IsOpen() || !message) return 0;
  DWORD length = message->length;
  // Eight bytes are the length and code fields, the smallest message. The length is taken from the
  // message itself, so the caller's buffer must really hold that many bytes.
  if (length < 8 || length > kDspMailboxCapacity) return 0;
  MailboxLock lock;
  if (!lock.Owned()) return 0;
  DWORD status = 0;
  if (!PollStatus([](DWORD s) { return s == 0; }, status)) return 0;
  // The status word goes last: it hands the message over.
  if (!g_drv->WriteToDspRam(kDspMailboxBuffer, message, length)) return 0;
  return g_drv->WriteToDspRam(kDspMailboxStatus, &length, sizeof length) ? 1 : 0;
}

int DSPRequest(const TDspCommand* request, TDspCommand* reply, DWORD replySize) {
  if (!IsOpen() || !request || !reply) return 0;
  MailboxLock lock;
  // DSPCommandSend takes the mutex a second time on this thread, which a Windows mutex allows; its
  // release leaves this outer hold in place.
  if (!lock.Owned() || !DSPCommandSend(request)) return 0;
  DWORD status = 0;
  // The word still holds the request's length until the DSP reacts, so the wait goes on until it
  // is either zero or marked as a reply.
  if (!PollStatus([](DWORD s) { return s == 0 || (s & kDspReplyMarker); }, status)) return 0;
  if (status == 0) return 0;  // taken without an answer
  DWORD length = status & ~kDspReplyMarker;
  DWORD clear = 0;
  if (length > replySize || length > kDspMailboxCapacity) {
    // An answer that does not fit is dropped whole rather than copied in part.
    g_drv->WriteToDspRam(kDspMailboxStatus, &clear, sizeof clear);
    return 0;
  }
  if (!g_drv->ReadFromDspRam(kDspMailboxBuffer, reply, length)) return 0;
  // Cleared after the copy, because a zero status lets the next sender overwrite the buffer.
  return g_drv->WriteToDspRam(kDspMailboxStatus, &clear, sizeof clear) ? 1 : 0;
}

WORD InitDSP(const WCHAR* imagePath) {
  if (!imagePath || !IsOpen()) return 0;
  HANDLE file = CreateFile(imagePath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DebugLine(u"File open error: 0x%X\n", GetLastError());
    return 0;
  }
  DWORD size = GetFileSize(file, nullptr);
  if (size == INVALID_FILE_SIZE || size > kMaxImageSize) {
    DebugLine(u"Error getting the file size: 0x%X\n", size == INVALID_FILE_SIZE ? GetLastError() : static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    CloseHandle(file);
    return 0;
  }
  std::vector<char> image(size);
  DWORD read = 0;
  // An empty file skips the read and goes on as an empty image; a short read counts as a failure.
  if (size && (!ReadFile(file, image.data(), size, &read, nullptr) || read != size)) {
    DebugLine(u"Error reading file: 0x%X\n", GetLastError());
    CloseHandle(file);
    return 0;
  }
  CloseHandle(file);
  image.resize(read);

  // No null check is needed: DspmailboxInit leaves the link open only when this window is mapped.
  std::memset(g_hostWindow, 0, sizeof(DWORD));
  DSPReset();
  if (!LoadImage(image)) {
    // Parses the image again just to name the reason. If the image itself parses well, the load is
    // reported as a busy boot port. Either way the attempts below go on.
    DspImageResult checked = ParseDspImage(image.data(), image.size(), nullptr, nullptr);
    DebugLine(u"Invalid DSP program image: 0x%X\n", checked.status == kDspImageOk ? DSPDrv::kBootPortBusy : checked.status);
  }
  // Limits each wait to 20 sleeps of 1 ms. Under the 2000 ms clock limit, nine silent attempts
  // would take at least 18 seconds.
  g_retryCount = kInitRetries;
  WORD answered = 0;
  // Each round pauses, asks for the version and, without an answer, resets the DSP and loads the
  // image again before the next round.
  for (WORD attempt = 1; attempt <= kInitAttempts; ++attempt) {
    Sleep(kInitPauseMs);
    TDspCommand request{};
    request.length = dspcode::UtSize(dspcode::kRequestVersion);
    request.code = dspcode::kRequestVersion;
    TDspCommand reply{};
    if (DSPRequest(&request, &reply)) {
      answered = attempt;
      break;
    }
    DSPReset();
    LoadImage(image);
  }
  g_retryCount = 0;
  return answered;
}

int DspGetDspVersion(DWORD* version) {
  if (version) *version = 0;
  TDspCommand request{};
  request.length = dspcode::UtSize(dspcode::kRequestVersion);
  request.code = dspcode::kRequestVersion;
  // Zeroed so that a reply too short to carry the version word reads as version 0.
  TDspCommand reply{};
  if (!DSPRequest(&request, &reply)) return 0;
  if (version) *version = *reinterpret_cast<const DWORD*>(reply.payload);
  return 1;
}

// Checks run in the order program, driver, board library and stop at the first mismatch. The
// record's actual and expected fields are written only for a mismatch; if the DSP does not answer,
// only the stamp is set.
DWORD DspLinkCheckVersion(HANDLE driver, eDspApplicationType type, TDspLinkVersion* record) {
  if (record) record->stamp = kDspLinkStamp;
  DWORD version = 0;
  if (!DspGetDspVersion(&version)) return kDspLinkRequestFailed;
  if (record) record->failedPart = 0;
  // Indexed by eDspApplicationType, so the order must follow that enum. The program version must
  // match in full, unlike the masked checks further down.
  static const DWORD kExpected[] = {0xC1030700, 0xC1030700, 0x61020009, 0xC1030700, 0xA1010007};
  if (static_cast<unsigned>(type) >= sizeof kExpected / sizeof kExpected[0]) return kDspLinkBadApplication;
  auto fail = [record](DWORD part, DWORD actual, DWORD expected, DWORD code) {
    if (record) {
      record->failedPart = part;
      record->actual = actual;
      record->expected = expected;
    }
    return code;
  };
  if (version != kExpected[type]) return fail(1, version, kExpected[type], kDspLinkProgramMismatch);
  if (type != eDspApplicationEddyCurrent) {
    std::vector<BYTE> reply(kDriverReplySize, 0);
    DWORD returned = 0;
    if (!DeviceIoControl(driver, kAcqIoVersionCheck, nullptr, 0, reply.data(), kDriverReplySize, &returned, nullptr))
      return kDspLinkRequestFailed;
    DWORD driverVersion;
    std::memcpy(&driverVersion, reply.data() + 4, sizeof driverVersion);
    // XOR leaves the differing bits, and the mask drops those that do not matter.
    if ((driverVersion ^ kExpectedDriver) & kMajorMinorMask)
      return fail(2, driverVersion, kExpectedDriver, kDspLinkLibraryMismatch);
  }
  TGeneralIoVersion board{};
  GeneralIoGetVersion(&board);
  if ((board.libraryVersion ^ kExpectedBoardLibrary) & kMajorMinorMask)
    return fail(3, board.libraryVersion, kExpectedBoardLibrary, kDspLinkLibraryMismatch);
  return 0;
}
