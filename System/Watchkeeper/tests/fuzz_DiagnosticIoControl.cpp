// The diagnostic service's I/O controls with random codes, lengths and bytes, one after another on
// a service opened as the services host leaves it for a client, on a powered board whose clock
// stands still (so that no supervision fires between calls). Every call answers within its
// buffers; the service is stopped, closed and ended after each input.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "Application/Foundation/ThreadStatus/DiagnosticRecords.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/Services.h"
#include "Platform/Devices/tests/IoControlInput.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "System/Boardio/Boardio.h"
#include "System/Watchkeeper/WatchkeeperService.h"

namespace {

struct Bench {
  Bench() {
    std::string path = root.path() + "/profile.txt";
    std::ofstream(path) << "platform = Mainboard\nmainboard.board = 2001\n";
    board = std::make_shared<sim::LocalBoard>(path);
    if (!board->PowerOn()) __builtin_trap();
    platform::SetCurrentBoard(board);
    // The board library stays open for the whole run: each input's service then takes its
    // reference instead of reading the platform's identification memory over the bus again.
    if (DrvGeneralIoInit(nullptr) != 1) __builtin_trap();
  }
  platform::TemporaryRoot root;
  platform::ManualClock clock;
  std::shared_ptr<sim::LocalBoard> board;
};

constexpr DWORD kCodes[] = {
    IOCTL_SERVICE_START,           IOCTL_SERVICE_STOP,
    IOCTL_SERVICE_REFRESH,         IOCTL_SERVICE_STATUS,
    IOCTL_SERVICE_IS_IDLE,         IOCTL_HEARTBEAT_IS_SUPPORTED,
    IOCTL_HEARTBEAT_SET_FIRST_TEXT, IOCTL_HEARTBEAT_SET_SECOND_TEXT,
    IOCTL_HEARTBEAT_SET_THIRD_TEXT, IOCTL_HEARTBEAT_SET_CLIENT_ID,
    IOCTL_HEARTBEAT_SET_DELAY,     IOCTL_HEARTBEAT_GET_FIRST_TEXT,
    IOCTL_HEARTBEAT_GET_SECOND_TEXT, IOCTL_HEARTBEAT_GET_THIRD_TEXT,
    IOCTL_HEARTBEAT_GET_CLIENT_ID, IOCTL_HEARTBEAT_GET_DELAY,
    IOCTL_HEARTBEAT_START,         IOCTL_HEARTBEAT_IS_STARTED,
    IOCTL_HEARTBEAT_END,           IOCTL_HEARTBEAT_REGISTER_THREAD,
    IOCTL_HEARTBEAT_UNREGISTER_THREAD, IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY,
    IOCTL_HEARTBEAT_FIND_STATUS_ID, IOCTL_HEARTBEAT_SET_THREAD_STATUS,
    IOCTL_HEARTBEAT_SET_THREAD_NOTE, IOCTL_HEARTBEAT_SET_DEBUG_CODE,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Bench bench;
  CWatchkeeperService service;
  service.ProcessAttach();
  if (service.Init(0) != 1 || service.Open(1, 0, 0) != 1) __builtin_trap();
  fuzzing::ForEachIoControl(data, size, kCodes, [&](fuzzing::IoControlInput& call, PDWORD returned) {
    return service.IOControl(1, call.code, call.In(), call.InSize(), call.Out(), call.OutSize(), returned);
  });
  service.IOControl(1, IOCTL_HEARTBEAT_END, nullptr, 0, nullptr, 0, nullptr);
  while (service.StartCount() > 0) service.IOControl(1, IOCTL_SERVICE_STOP, nullptr, 0, nullptr, 0, nullptr);
  while (service.OpenCount() > 0) service.Close(1);
  while (service.InstanceCount() > 0) service.Deinit(1);
  service.ProcessDetach();
  return 0;
}
