// The device host: the one process per system root that holds the board (its device models),
// the device manager with its stream drivers and the services host with its services, and
// serves every program of the root over a Unix socket in the root's private host folder.
//
// It is also the board's power. Powering on empties \Temp, powers the board on with its profile
// and starts the start-up programs that HKLM\Init names ("Launch<NN>" values, in the order of
// their numbers). A restart or a power-off (asked by a model of the board, or on the control
// channel) ends every program of the root, politely first (WM_CLOSE to their top-level windows,
// then a bounded wait), then by force; a restart boots again, a power-off ends the host.
#pragma once

#include <memory>
#include <string>

namespace sim {

struct DeviceHostOptions {
  // The board profile; empty for the root's own.
  std::string profile;
  // How long programs get to close their windows before they are ended.
  unsigned closeWaitMilliseconds = 3000;
  // How long one program may hold the bus in one go, however busy it keeps it: the longest
  // firmware programming (an FPGA's image clocked in bit by bit) fits in with room to spare.
  unsigned busHoldMilliseconds = 120000;
};

class DeviceHost {
 public:
  explicit DeviceHost(DeviceHostOptions options);
  ~DeviceHost();
  DeviceHost(const DeviceHost&) = delete;
  DeviceHost& operator=(const DeviceHost&) = delete;

  // Exit codes of Run.
  static constexpr int kPoweredOff = 0;
  static constexpr int kFailed = 1;
  static constexpr int kAlreadyRunning = 2;

  // Takes the root's host lock and socket (replacing the socket of a host that died), powers
  // on and serves until powered off or until the root disappears. A second host of the same root
  // gets kAlreadyRunning at once.
  int Run(std::string* error = nullptr);
  // Asks Run, from any thread (a signal's), to power off as a power-off request does.
  void RequestPowerOff();

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace sim
