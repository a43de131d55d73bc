// What the tests share with the test driver ("TST", TestDriver.dll) and the test service ("TSV",
// TestService.dll): their I/O-control codes and records.
#pragma once

#include <cstddef>

#include "Platform/Win32.h"

// Sets the gain of a channel: in TestGain, no output.
#define IOCTL_TEST_SET_GAIN CTL_CODE(FILE_DEVICE_UNKNOWN, 0x800, METHOD_BUFFERED, FILE_ANY_ACCESS)
// Reads the gain of a channel: in the channel (DWORD), out TestGain.
#define IOCTL_TEST_GET_GAIN CTL_CODE(FILE_DEVICE_UNKNOWN, 0x801, METHOD_BUFFERED, FILE_ANY_ACCESS)
// What the driver learnt at Init: out TestIdentity.
#define IOCTL_TEST_GET_IDENTITY CTL_CODE(FILE_DEVICE_UNKNOWN, 0x802, METHOD_BUFFERED, FILE_ANY_ACCESS)
// The driver deactivates itself from inside the call: out the BOOL and the error it got.
#define IOCTL_TEST_DEACTIVATE_SELF CTL_CODE(FILE_DEVICE_UNKNOWN, 0x803, METHOD_BUFFERED, FILE_ANY_ACCESS)

// How often this module's Init ran and how many files are open on it: out TestCounts.
#define IOCTL_TEST_GET_COUNTS CTL_CODE(FILE_DEVICE_UNKNOWN, 0x804, METHOD_BUFFERED, FILE_ANY_ACCESS)

// Gives the input back: out the first min(in, out) bytes of in.
#define IOCTL_TEST_ECHO CTL_CODE(FILE_DEVICE_UNKNOWN, 0x805, METHOD_BUFFERED, FILE_ANY_ACCESS)

constexpr DWORD kTestChannels = 4;
constexpr DWORD kTestStorage = 64;  // bytes a driver instance reads and writes

#pragma pack(push, 1)
struct TestGain {
  DWORD channel;
  LONG centiDecibels;
};
struct TestIdentity {
  WCHAR name[6];      // "TST1:"
  DWORD busValue;     // the DWORD the bus context of ActivateDeviceEx pointed to, or 0
  DWORD clientInfo;   // "ClientInfo" of the active key, or 0
  DWORD activeHandle; // "Hnd" of the active key
};
struct TestCounts {
  DWORD inits;
  DWORD opens;
};
#pragma pack(pop)
static_assert(sizeof(TestGain) == 8 && offsetof(TestGain, centiDecibels) == 4);
static_assert(sizeof(TestIdentity) == 24 && offsetof(TestIdentity, busValue) == 12 &&
              offsetof(TestIdentity, clientInfo) == 16 && offsetof(TestIdentity, activeHandle) == 20);

// Each module keeps a journal of its entry points ("init Drivers\Active\01", "open", "close",
// "deinit", "powerup", "powerdown"); this takes what is there, joined by ';'.
using TakeEventsFunction = DWORD (*)(char* out, DWORD size);
