// Where this process finds the board, its drivers and its services: in the process itself
// (tests set a sim::LocalBoard with SetCurrentBoard) or in the device host of the system root,
// the one daemon that every program of the root shares. The choice is made once per process,
// never by the callers of the hardware and device calls, which stay the same either way:
//
//   - the environment: TESSIVOR_DEVICE_HOST names the host program (a host path); programs
//     that find it set reach the host of their root, starting it when none runs;
//   - a test fixture: platform::UseDeviceHost(program), which also sets the environment for
//     the programs the test starts.
//
// Through the host, register, port and configuration writes are posted (ordered, unanswered
// until a read, a bus release or a short delay sends them), reads are round trips, RAM-like
// memory is mapped shared, and interrupts come back to the program's bound events. A round trip
// waits at most sim::host::kCallTimeoutMs: when the host is gone or stalls, reads give all ones
// and device calls fail with ERROR_DEVICE_NOT_CONNECTED (no host) or ERROR_GEN_FAILURE (a call
// that got no answer).
#pragma once

#include <string>
#include <vector>

namespace platform {

constexpr const char* kDeviceHostVariable = "TESSIVOR_DEVICE_HOST";

// Reaches the host of the current root, starting `program` (or the one the environment names)
// when none runs, and exports the choice to the programs this one starts. False with a message
// when no host can be reached.
bool UseDeviceHost(const std::string& program = {}, std::string* error = nullptr);
// Lets go of the host (and clears the environment setting); this process has no board then.
void StopUsingDeviceHost();
bool IsUsingDeviceHost();

// For the device host itself: its own board, drivers and services are in the process, whatever
// the environment says (its programs inherit the setting).
void HostDevicesInProcess();

// Starts the host program for the current root as a daemon, with `arguments`, and waits (at most
// sim::host::kCallTimeoutMs) until it answers. True at once when one already answers.
bool StartDeviceHost(const std::string& program, const std::vector<std::string>& arguments = {},
                     std::string* error = nullptr);

}  // namespace platform
