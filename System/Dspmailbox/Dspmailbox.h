// The DSP mailbox link: the only way a process reaches the DSP of the plugged acquisition module.
// It maps the module's bridge, loads the DSP's program through the boot port, and exchanges
// messages with the running program through a mailbox in DSP RAM, under one named mutex that
// every process shares. Each process opens the link (DspmailboxInit) before any other call;
// every call on a closed link fails.
#pragma once

#include <cstddef>

#include "Platform/Devices/DriverStatus.h"
#include "Platform/Devices/DspCommands.h"
#include "Platform/Kernel/WinTypes.h"

#pragma pack(push, 1)

// A mailbox message, the same both ways: length of the whole message, code, payload.
struct TDspCommand {
  DWORD length;
  DWORD code;
  BYTE payload[kDspUtMessageSize - 8];
};
static_assert(sizeof(TDspCommand) == kDspUtMessageSize);
static_assert(offsetof(TDspCommand, code) == 4);
static_assert(offsetof(TDspCommand, payload) == 8);

struct TDspLinkVersion {
  DWORD stamp;       // kDspLinkStamp
  DWORD failedPart;  // 0 none, 1 DSP program, 2 module driver, 3 board I/O library
  DWORD actual;
  DWORD expected;
};
static_assert(sizeof(TDspLinkVersion) == 16);
static_assert(offsetof(TDspLinkVersion, failedPart) == 4);
static_assert(offsetof(TDspLinkVersion, actual) == 8);
static_assert(offsetof(TDspLinkVersion, expected) == 12);

#pragma pack(pop)

enum eDspApplicationType {
  eDspApplicationPhasedArray = 0,
  eDspApplicationUt = 1,
  eDspApplicationOther = 2,
  eDspApplicationUtWq = 3,
  eDspApplicationEddyCurrent = 4,
};

constexpr DWORD kDspLinkStamp = 0xC1010800;

// The mailbox's room, to the end of DSP RAM.
constexpr DWORD kDspMailboxCapacity = 0x400000 - kDspMailboxBuffer;

// Results of DspLinkCheckVersion.
constexpr DWORD kDspLinkRequestFailed = kDriverRequestFailed;
constexpr DWORD kDspLinkBadApplication = kDriverInvalidField;
constexpr DWORD kDspLinkProgramMismatch = kDriverProgramMismatch;
constexpr DWORD kDspLinkLibraryMismatch = kDriverLinkLibraryMismatch;

// A mailbox wait with no retry bound ends after this long on the kernel clock.
constexpr DWORD kDspMailboxTimeoutMs = 2000;

int DspmailboxInit(const WCHAR* unused);
int DspmailboxDeInit();
// The attempt (1 to 9) at which the program loaded from the image answered; 0 on failure.
WORD InitDSP(const WCHAR* imagePath);
void DSPReset();
int DSPCommandSend(const TDspCommand* message);
// Copies the reply into `reply` (at most `replySize` bytes); fails, and drops the reply, when
// the DSP answers with more than that.
int DSPRequest(const TDspCommand* request, TDspCommand* reply, DWORD replySize = kDspUtMessageSize);
int DspGetDspVersion(DWORD* version);
DWORD DspLinkCheckVersion(HANDLE driver, eDspApplicationType type, TDspLinkVersion* record);
