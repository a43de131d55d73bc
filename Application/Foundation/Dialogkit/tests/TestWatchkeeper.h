// What the tests share with the diagnostic service of the test image (TestWatchkeeper.dll, staged
// where a program looks for "Watchkeeper.dll"): its journal of requests, the faults it can be
// told to have, and what it holds.
#pragma once

#include "Platform/Win32.h"

// Faults of the service, in force until changed.
struct TestWatchkeeperFaults {
  DWORD failingCode;       // this request fails (0: none)
  DWORD shortAnswerCode;   // this request succeeds but fills only 2 bytes of its output (0: none)
  BOOL heartbeatMissing;   // IOCTL_HEARTBEAT_IS_SUPPORTED answers 0
};

// What the service holds: its state and starts, the heartbeat's settings and registrations.
struct TestWatchkeeperSnapshot {
  BOOL exists;             // an instance is initialised
  DWORD state;             // SERVICE_STATE_*
  DWORD starts;            // start requests not yet matched by stop requests
  DWORD opens;             // handles open on the device
  BOOL heartbeatStarted;
  WCHAR texts[3][64];      // the three texts, cut to 63 characters
  BYTE clientId;
  DWORD delay;
  DWORD registrations;
};

// The names of the requests since the last call, joined by ';' ("start;state;register").
using TestWatchkeeperTakeRequestsFunction = DWORD (*)(char* out, DWORD size);
using TestWatchkeeperSetFaultsFunction = void (*)(const TestWatchkeeperFaults* faults);
using TestWatchkeeperSnapshotFunction = void (*)(TestWatchkeeperSnapshot* snapshot);
// The state of a registration as the supervision would read it (without reset), and its note;
// CStatus::eNoStatus when there is no such registration.
using TestWatchkeeperThreadFunction = DWORD (*)(DWORD statusId, WCHAR* note /* 260 */);
