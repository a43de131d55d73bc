// The device host with real programs of the test image: one driver instance and one board for
// every program of a root, interrupts and DMA memory across processes, the control channel, the
// board's power, and what happens when a program or the host dies or misbehaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Devices.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/SystemPower.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Devices/HostProtocol.h"
#include "Platform/Devices/HostSocket.h"
#include "Platform/Devices/tests/TestDevices.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/HostTestModel.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"

extern char** environ;

namespace {

using namespace host_test;

constexpr DWORD kProbeFailed = 0xE0000000;

bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

bool Exists(const char16_t* path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// Runs a host program to its end; its exit status.
int RunHostProgram(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs a host program to its end with its standard output and error caught in `folder`.
Outcome RunCaught(std::vector<std::string> words, const std::string& folder) {
  std::string out = folder + "/caught-out.txt", err = folder + "/caught-err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Outcome outcome;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  outcome.out = ReadAll(out);
  outcome.err = ReadAll(err);
  return outcome;
}

class DeviceHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    profile = root.path() + "/host-profile.txt";
    std::ofstream(profile) << "platform = HostTestPlatform\n";
    WriteDriverKey();
  }
  void TearDown() override {
    {
      sim::Control control;
      if (control.Connected()) control.PowerOff();
    }
    platform::StopUsingDeviceHost();
  }

  std::vector<std::string> HostArguments() const { return {"--profile", profile, "--close-wait", "300"}; }

  void StartHost(std::vector<std::string> more = {}) {
    std::string error;
    std::vector<std::string> arguments = HostArguments();
    arguments.insert(arguments.end(), more.begin(), more.end());
    ASSERT_TRUE(platform::StartDeviceHost(TEST_DEVICE_HOST, arguments, &error)) << error;
    ASSERT_TRUE(platform::UseDeviceHost(TEST_DEVICE_HOST, &error)) << error;
  }

  // The test driver's key, named "TST<index>:" when activated.
  static void WriteDriverKey(const std::u16string& name = u"Drivers\\KestrixNDT\\TestDriver", DWORD index = 1) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    auto text = [&](const char16_t* name, std::u16string value) {
      RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                    static_cast<DWORD>((value.size() + 1) * 2));
    };
    text(u"Dll", u"TestDriver.dll");
    text(u"Prefix", u"TST");
    RegSetValueEx(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), sizeof index);
    RegCloseKey(key);
  }

  // An event of this program bound to the model's interrupt `line`; null when it cannot be bound.
  static HANDLE BoundEvent(unsigned line) {
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (InterruptInitialize(SYSINTR_FIRMWARE + line, event, nullptr, 0)) return event;
    CloseHandle(event);
    return nullptr;
  }

  // The first device call after RestartOrReplaceHost. The restart is this program's own request,
  // answered once the board is back: the call reaches the new boot at once. A killed host's
  // connections are seen closed when this program's reader comes to them.
  static bool ReachedAfter(bool restart, const std::function<bool()>& call) {
    return restart ? call() : Eventually(call);
  }

  // The board restarted by its host, or the host killed and a new one started.
  void RestartOrReplaceHost(bool restart) {
    if (restart) {
      ASSERT_TRUE(sim::Control().Restart());
      return;
    }
    ::kill(HostPid(), SIGKILL);
    ASSERT_TRUE(Eventually([] { return !sim::Control().Connected(); }));
    std::string error;
    ASSERT_TRUE(platform::StartDeviceHost(TEST_DEVICE_HOST, HostArguments(), &error)) << error;
  }

  static HANDLE StartProbe(const std::u16string& words) {
    std::u16string line = u"HostProbe.exe " + words;
    std::vector<WCHAR> buffer(line.begin(), line.end());
    buffer.push_back(0);
    PROCESS_INFORMATION info{};
    if (!CreateProcess(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
      return nullptr;
    }
    CloseHandle(info.hThread);
    return info.hProcess;
  }

  static DWORD RunProbe(const std::u16string& words) {
    HANDLE process = StartProbe(words);
    if (!process) return kProbeFailed;
    DWORD code = kProbeFailed;
    if (WaitForSingleObject(process, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return code;
  }

  // The active keys of HKLM\Drivers\Active that name `device`, with their "Hnd".
  static std::vector<DWORD> ActiveHandlesOf(const std::u16string& device) {
    std::vector<DWORD> handles;
    HKEY active = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\Active", 0, KEY_READ, &active) != ERROR_SUCCESS) return handles;
    for (DWORD i = 0;; ++i) {
      WCHAR name[64];
      DWORD length = 64;
      if (RegEnumKeyEx(active, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      HKEY entry = nullptr;
      RegOpenKeyEx(active, name, 0, KEY_READ, &entry);
      WCHAR text[16] = {};
      DWORD size = sizeof text - 2, handle = 0, handleSize = sizeof handle;
      RegQueryValueEx(entry, u"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
      RegQueryValueEx(entry, u"Hnd", nullptr, nullptr, reinterpret_cast<BYTE*>(&handle), &handleSize);
      RegCloseKey(entry);
      if (device == text) handles.push_back(handle);
    }
    RegCloseKey(active);
    return handles;
  }

  static pid_t HostPid() {
    std::ifstream lock(sim::host::LockPath());
    int pid = 0;
    lock >> pid;
    return pid;
  }

  platform::TemporaryRoot root;
  std::string profile;
};

TEST_F(DeviceHostTest, TwoProgramsShareOneDriverInstanceAndOneBoard) {
  StartHost();
  HANDLE first = StartProbe(u"activate setgain 2 -350 write 0xE0000000 0x1234ABCD hold");
  ASSERT_TRUE(first);
  ASSERT_TRUE(Eventually([] { return Exists(u"\\Temp\\holding"); }));

  std::vector<DWORD> active = ActiveHandlesOf(u"TST1:");
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(RunProbe(u"identity"), active[0]);
  EXPECT_EQ(RunProbe(u"counts"), 1u);
  EXPECT_EQ(static_cast<LONG>(RunProbe(u"getgain 2")), -350);
  EXPECT_EQ(RunProbe(u"read 0xE0000000"), 0x1234ABCDu);
  // The holder's file and the asking probe's own.
  EXPECT_EQ(RunProbe(u"opens"), 2u);

  // A program that dies holding a device: the host closes what it held.
  ::kill(static_cast<pid_t>(GetProcessId(first)), SIGKILL);
  ASSERT_EQ(WaitForSingleObject(first, 10000), WAIT_OBJECT_0);
  CloseHandle(first);
  EXPECT_TRUE(Eventually([] { return RunProbe(u"opens") == 1u; }));
  // The driver itself stays: it belongs to the root, not to the program that activated it.
  EXPECT_EQ(ActiveHandlesOf(u"TST1:").size(), 1u);
}

// The host that a program's first board access starts, or the board's switch: it inherits the
// starter's environment, which names the host, and still opens its devices itself.
TEST_F(DeviceHostTest, TheFirstProgramThatNeedsTheBoardStartsTheHost) {
  // The root's own profile this time, as the instrument has it.
  std::ofstream(platform::PlatformStateDir() + "/board/profile.txt") << "platform = HostTestPlatform\n";
  ::setenv(platform::kDeviceHostVariable, TEST_DEVICE_HOST, 1);
  EXPECT_FALSE(sim::Control().Connected());
  EXPECT_EQ(RunProbe(u"write 0xE0000000 11 read 0xE0000000"), 11u);
  EXPECT_EQ(sim::Control().Status(), true);
  EXPECT_EQ(static_cast<LONG>(RunProbe(u"activate setgain 2 -350 getgain 2")), -350);
  EXPECT_EQ(RunProbe(u"counts"), 1u);

  ASSERT_TRUE(sim::Control().PowerOff());
  ASSERT_TRUE(Eventually([] { return !sim::Control().Connected(); }));
  std::string output;
  EXPECT_EQ(sim::RunBoardCommand("on", TEST_DEVICE_HOST, output), 0) << output;
  EXPECT_EQ(static_cast<LONG>(RunProbe(u"activate setgain 1 -120 getgain 1")), -120);
}

TEST_F(DeviceHostTest, ARequestThatSwitchesTheBoardOffIsAnsweredFirst) {
  StartHost();
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  ASSERT_TRUE(regs);
  EXPECT_EQ(regs->Read32(kPowerOffRead), kPowerOffAnswer);
  EXPECT_TRUE(Eventually([] { return !sim::Control().Connected(); }));
}

TEST_F(DeviceHostTest, WhatADeadProgramHeldGoesBackToTheBoard) {
  StartHost();
  HANDLE holder = StartProbe(u"bind 4 dma wait");
  ASSERT_TRUE(holder);
  ASSERT_TRUE(Eventually([] { return Exists(u"\\Temp\\holding"); }));
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  DWORD theirs = regs->Read32(kScratch);
  ASSERT_NE(theirs, 0u);

  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  EXPECT_FALSE(InterruptInitialize(SYSINTR_FIRMWARE + 4, event, nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  DMA_ADAPTER_OBJECT adapter{sizeof(DMA_ADAPTER_OBJECT), PCIBus, 0};
  PHYSICAL_ADDRESS mine{};
  void* first = HalAllocateCommonBuffer(&adapter, 4096, &mine, FALSE);
  ASSERT_TRUE(first);
  EXPECT_NE(mine.QuadPart, theirs);

  ::kill(static_cast<pid_t>(GetProcessId(holder)), SIGKILL);
  ASSERT_EQ(WaitForSingleObject(holder, 10000), WAIT_OBJECT_0);
  CloseHandle(holder);
  // The line is free again, and the buffer's memory is given out anew.
  EXPECT_TRUE(Eventually([&] { return InterruptInitialize(SYSINTR_FIRMWARE + 4, event, nullptr, 0) != FALSE; }));
  PHYSICAL_ADDRESS again{};
  void* second = HalAllocateCommonBuffer(&adapter, 4096, &again, FALSE);
  ASSERT_TRUE(second);
  EXPECT_EQ(again.QuadPart, theirs);
  HalFreeCommonBuffer(&adapter, 4096, again, second, FALSE);
  HalFreeCommonBuffer(&adapter, 4096, mine, first, FALSE);
  InterruptDisable(SYSINTR_FIRMWARE + 4);
  CloseHandle(event);
}

TEST_F(DeviceHostTest, DeviceCallsThroughTheHostAnswerAsInProcess) {
  StartHost();
  HANDLE device = ActivateDevice(u"Drivers\\KestrixNDT\\TestDriver", 77);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  HANDLE file = CreateFile(u"TST1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);

  TestIdentity identity{};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(file, IOCTL_TEST_GET_IDENTITY, nullptr, 0, &identity, sizeof identity, &returned, nullptr));
  EXPECT_EQ(returned, sizeof identity);
  EXPECT_EQ(std::u16string(identity.name), u"TST1:");
  EXPECT_EQ(identity.clientInfo, 77u);

  // What the driver writes comes back; what it leaves alone stays as the caller had it.
  const BYTE in[4] = {1, 2, 3, 4};
  BYTE out[16];
  std::memset(out, 0xAB, sizeof out);
  ASSERT_TRUE(DeviceIoControl(file, IOCTL_TEST_ECHO, const_cast<BYTE*>(in), sizeof in, out, sizeof out, &returned, nullptr));
  EXPECT_EQ(returned, sizeof in);
  const BYTE expected[16] = {1, 2, 3, 4, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB};
  EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0);

  // The driver's own errors come back as they are.
  DWORD channel = 9;
  TestGain gain{};
  SetLastError(0);
  EXPECT_FALSE(DeviceIoControl(file, IOCTL_TEST_GET_GAIN, &channel, sizeof channel, &gain, sizeof gain, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  const char text[] = "through the host";
  DWORD written = 0, read = 0;
  ASSERT_TRUE(WriteFile(file, text, sizeof text, &written, nullptr));
  EXPECT_EQ(written, sizeof text);
  EXPECT_EQ(SetFilePointer(file, 8, nullptr, FILE_BEGIN), 8u);
  char back[64] = {};
  ASSERT_TRUE(ReadFile(file, back, sizeof back, &read, nullptr));
  EXPECT_EQ(read, sizeof text - 8);
  EXPECT_STREQ(back, "the host");

  // Names that are not devices never reach the host's files.
  EXPECT_EQ(CreateFile(u"XYZ7:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // One instance per root: a second activation finds the name taken.
  EXPECT_EQ(ActivateDevice(u"Drivers\\KestrixNDT\\TestDriver", 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_IN_USE));

  CloseHandle(file);
  EXPECT_TRUE(DeactivateDevice(device));
  EXPECT_TRUE(ActiveHandlesOf(u"TST1:").empty());
}

TEST_F(DeviceHostTest, AProgramThatStopsUsingTheHostOpensItsOwnDevicesAgain) {
  HANDLE own = ActivateDevice(u"Drivers\\KestrixNDT\\TestDriver", 5);
  ASSERT_NE(own, INVALID_HANDLE_VALUE) << GetLastError();
  StartHost();
  platform::StopUsingDeviceHost();
  HANDLE file = CreateFile(u"TST1:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  TestIdentity identity{};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(file, IOCTL_TEST_GET_IDENTITY, nullptr, 0, &identity, sizeof identity, &returned, nullptr));
  EXPECT_EQ(identity.clientInfo, 5u) << "the process's own instance answers";
  CloseHandle(file);
  EXPECT_TRUE(DeactivateDevice(own));
}

TEST_F(DeviceHostTest, ServicesThroughTheHost) {
  ASSERT_TRUE(WriteServiceKey(u"TestService", u"TestService.dll"));
  StartHost();
  HANDLE service = RegisterService(u"TSV", 0, u"TestService.dll", 5);
  ASSERT_TRUE(service) << GetLastError();
  WCHAR module[MAX_PATH];
  DWORD bytes = sizeof module;
  EXPECT_EQ(GetServiceHandle(u"TSV0:", module, &bytes), service);
  EXPECT_EQ(std::u16string(module), u"TestService.dll");
  DWORD state = 0xFFFF, returned = 0;
  ASSERT_TRUE(ServiceIoControl(service, IOCTL_SERVICE_STATUS, nullptr, 0, &state, sizeof state, &returned, nullptr));
  EXPECT_EQ(returned, sizeof state);
  EXPECT_TRUE(DeregisterService(service));
  EXPECT_EQ(GetServiceHandle(u"TSV0:", nullptr, nullptr), INVALID_HANDLE_VALUE);
}

// The host loads only what the registry names: a service library that no service key names, a
// copy in \Temp of one that a key does name, and a driver activated from a key outside the
// drivers' are refused, and nothing of them answers.
TEST_F(DeviceHostTest, TheHostLoadsOnlyTheModulesTheRegistryNames) {
  ASSERT_TRUE(WriteServiceKey(u"TestService", u"TestService.dll"));
  WriteDriverKey(u"Software\\Planted", 4);
  {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Planted", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const std::u16string dll = u"\\Temp\\PlantedDriver.dll";
    RegSetValueEx(key, u"Dll", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                  static_cast<DWORD>((dll.size() + 1) * 2));
    RegCloseKey(key);
  }
  StartHost();
  // Planted once the board is on: powering on empties \Temp.
  ASSERT_TRUE(CopyFile(u"\\Windows\\TestService.dll", u"\\Temp\\Planted.dll", FALSE)) << GetLastError();
  ASSERT_TRUE(CopyFile(u"\\Windows\\TestDriver.dll", u"\\Temp\\PlantedDriver.dll", FALSE)) << GetLastError();
  for (const char16_t* module : {u"\\Temp\\Planted.dll", u"\\Temp\\Planted", u"\\Windows\\TestDriver.dll"}) {
    SCOPED_TRACE(platform::ToUtf8(module));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(RegisterService(u"TSV", 1, module, 5), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(GetServiceHandle(u"TSV1:", nullptr, nullptr), INVALID_HANDLE_VALUE);
  }
  EXPECT_EQ(RegisterService(u"TSV", 1, u"\\Temp\\Missing.dll", 5), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(ActivateDevice(u"Software\\Planted", 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(CreateFile(u"TST4:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);

  // The library the key names registers under any spelling of its place.
  HANDLE service = RegisterService(u"TSV", 1, u"\\Windows\\TestService.dll", 5);
  ASSERT_TRUE(service) << GetLastError();
  EXPECT_TRUE(DeregisterService(service));
}

TEST_F(DeviceHostTest, InterruptOfAModelWakesAWaitingThreadOfAProgram) {
  StartHost();
  constexpr unsigned kLine = 3;
  HANDLE event = BoundEvent(kLine);
  ASSERT_TRUE(event);
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  ASSERT_TRUE(regs);

  std::atomic<DWORD> woke{WAIT_FAILED};
  std::thread waiter([&] { woke = WaitForSingleObject(event, 10000); });
  regs->Write32(kRaise, kLine);
  waiter.join();
  EXPECT_EQ(woke.load(), WAIT_OBJECT_0);

  // Masked until InterruptDone; the raise in between is kept and comes at once after it.
  regs->Write32(kRaise, kLine);
  EXPECT_EQ(regs->Read32(kScratch), 0u);  // the raise has been handled by the model
  EXPECT_EQ(WaitForSingleObject(event, 100), static_cast<DWORD>(WAIT_TIMEOUT));
  InterruptDone(SYSINTR_FIRMWARE + kLine);
  EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);

  // The line is this program's: another program cannot bind it, until this one lets go.
  EXPECT_EQ(RunProbe(u"bind 3"), kProbeFailed | ERROR_ALREADY_EXISTS);
  InterruptDisable(SYSINTR_FIRMWARE + kLine);
  EXPECT_EQ(RunProbe(u"bind 3"), 1u);
  CloseHandle(event);
}

TEST_F(DeviceHostTest, DmaBufferWrittenByAModelIsReadThroughSharedMemory) {
  StartHost();
  DMA_ADAPTER_OBJECT adapter{sizeof(DMA_ADAPTER_OBJECT), PCIBus, 0};
  PHYSICAL_ADDRESS physical{};
  constexpr ULONG kLength = 8192;
  auto* buffer = static_cast<uint8_t*>(HalAllocateCommonBuffer(&adapter, kLength, &physical, FALSE));
  ASSERT_TRUE(buffer);
  HANDLE event = BoundEvent(kDmaLine);
  ASSERT_TRUE(event);

  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  regs->Write32(kDmaAddress, static_cast<DWORD>(physical.QuadPart));
  regs->Write32(kDmaFill, kLength);
  ASSERT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);
  bool same = true;
  for (uint32_t i = 0; i < kLength; ++i) same = same && buffer[i] == FillByte(i);
  EXPECT_TRUE(same);

  // The same memory the other way: what the program writes, the model reads.
  const uint32_t word = 0xCAFEF00D;
  std::memcpy(buffer, &word, sizeof word);
  EXPECT_EQ(regs->Read32(kDmaFirstWord), word);

  InterruptDisable(SYSINTR_FIRMWARE + kDmaLine);
  HalFreeCommonBuffer(&adapter, kLength, physical, buffer, FALSE);
  CloseHandle(event);
  // Freed in the host: the next buffer takes its place.
  PHYSICAL_ADDRESS again{};
  void* next = HalAllocateCommonBuffer(&adapter, kLength, &again, FALSE);
  ASSERT_TRUE(next);
  EXPECT_EQ(again.QuadPart, physical.QuadPart);
  HalFreeCommonBuffer(&adapter, kLength, again, next, FALSE);
}

// A raise runs the model's handler under the bus, and its notice goes to this program under the
// program's own lock; allocations of DMA memory take both too. In one order, or the host hangs.
TEST_F(DeviceHostTest, InterruptsRaisedDuringAllocationsHangNothing) {
  StartHost();
  constexpr unsigned kLine = 3;
  constexpr int kAllocations = 300;
  HANDLE event = BoundEvent(kLine);
  ASSERT_TRUE(event);
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  ASSERT_TRUE(regs);
  std::atomic<bool> stop{false};
  std::thread raiser([&] {
    while (!stop) {
      regs->Write32(kRaise, kLine);
      InterruptDone(SYSINTR_FIRMWARE + kLine);
    }
  });
  auto allocations = std::async(std::launch::async, [] {
    DMA_ADAPTER_OBJECT adapter{sizeof(DMA_ADAPTER_OBJECT), PCIBus, 0};
    int done = 0;
    for (int i = 0; i < kAllocations; ++i) {
      PHYSICAL_ADDRESS physical{};
      void* buffer = HalAllocateCommonBuffer(&adapter, 4096, &physical, FALSE);
      if (!buffer) break;
      HalFreeCommonBuffer(&adapter, 4096, physical, buffer, FALSE);
      ++done;
    }
    return done;
  });
  const bool finished = allocations.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  stop = true;
  if (!finished) {
    std::fprintf(stderr, "allocations and interrupts hung the device host\n");
    std::abort();  // the threads cannot be joined
  }
  raiser.join();
  EXPECT_EQ(allocations.get(), kAllocations);
  InterruptDisable(SYSINTR_FIRMWARE + kLine);
  CloseHandle(event);
}

TEST_F(DeviceHostTest, PostedWritesKeepTheirOrderAndReachTheModel) {
  StartHost();
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  for (DWORD i = 1; i <= 5000; ++i) regs->Write32(kScratch, i);
  EXPECT_EQ(regs->Read32(kScratch), 5000u);
  // A write with no read after it still arrives: another program sees it.
  regs->Write32(kScratch, 0x600D);
  EXPECT_TRUE(Eventually([] { return RunProbe(u"read 0xE0000000") == 0x600Du; }));
  {
    platform::BusLock bus;
    regs->Write32(kScratch, 7);
    EXPECT_EQ(regs->Read32(kScratch), 7u);
  }
  // Nothing answers outside the model's window.
  EXPECT_EQ(regs->Read32(0x200 - 4), 0xFFFFFFFFu);
  auto nothing = platform::MapPhysicalWindow(0x90000000, 16);
  EXPECT_EQ(nothing->Read16(0), 0xFFFFu);
}

TEST_F(DeviceHostTest, ControlChannelMovesADigitalInputThatAProgramReads) {
  StartHost();
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  EXPECT_EQ(RunProbe(u"read 0xE0000004"), 0u);
  ASSERT_TRUE(control.Set("test.din0", "1")) << control.Error();
  EXPECT_EQ(RunProbe(u"read 0xE0000004"), 1u);
  EXPECT_EQ(control.Get("test.din0"), "1");

  struct Refused {
    const char* name;
    const char* value;
    const char* message;
  } refused[] = {{"test.din0", "2", "test.din0 takes 0 or 1"}, {"test.nothing", "1", "no control named 'test.nothing'"}};
  for (const Refused& r : refused) {
    EXPECT_FALSE(control.Set(r.name, r.value)) << r.name;
    EXPECT_EQ(control.Error(), r.message);
  }
  EXPECT_EQ(control.Get("test.din0"), "1");
  auto list = control.List();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].first, "test.din0");

  // The command-line client says the same.
  EXPECT_EQ(RunHostProgram({DEVICE_HOST, "set", "test.din0", "0"}), 0);
  EXPECT_EQ(RunProbe(u"read 0xE0000004"), 0u);
  EXPECT_EQ(RunHostProgram({DEVICE_HOST, "set", "test.din0", "x"}), 1);
}

TEST_F(DeviceHostTest, RestartEndsEveryProgramAndBootsAgain) {
  HKEY init = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Init", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &init, nullptr), ERROR_SUCCESS);
  const std::u16string launch = u"HostProbe.exe mark started";
  RegSetValueEx(init, u"Launch50", 0, REG_SZ, reinterpret_cast<const BYTE*>(launch.c_str()),
                static_cast<DWORD>((launch.size() + 1) * 2));
  RegCloseKey(init);
  StartHost();
  ASSERT_TRUE(Eventually([] { return Exists(u"\\Temp\\started"); }));

  HANDLE holder = StartProbe(u"activate hold");
  HANDLE windowed = StartProbe(u"window");
  ASSERT_TRUE(Eventually([] { return Exists(u"\\Temp\\holding") && Exists(u"\\Temp\\window"); }));
  DeleteFile(u"\\Temp\\started");
  HANDLE junk = CreateFile(u"\\Temp\\junk", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(junk);

  sim::Control control;
  ASSERT_TRUE(control.Restart()) << control.Error();
  // Asked politely first: the program with a window closes it and ends on its own; the one
  // without is ended.
  DWORD code = 0;
  EXPECT_EQ(WaitForSingleObject(windowed, 10000), WAIT_OBJECT_0);
  GetExitCodeProcess(windowed, &code);
  EXPECT_EQ(code, kClosedPolitely);
  EXPECT_EQ(WaitForSingleObject(holder, 10000), WAIT_OBJECT_0);
  GetExitCodeProcess(holder, &code);
  EXPECT_NE(code, kClosedPolitely);
  CloseHandle(holder);
  CloseHandle(windowed);
  EXPECT_FALSE(Exists(u"\\Temp\\junk"));
  EXPECT_TRUE(Eventually([] { return Exists(u"\\Temp\\started"); }));
  EXPECT_EQ(control.Status(), true);
  // The drivers went with the old boot; the board is there for the new one.
  EXPECT_TRUE(ActiveHandlesOf(u"TST1:").empty());
  EXPECT_EQ(RunProbe(u"write 0xE0000000 5 read 0xE0000000"), 5u);
}

// The drivers of HKLM\Drivers\BuiltIn are active when the first program starts, those with an
// "Order" first, lowest first, then the others; a key without a module is a driver's parameters,
// and one whose module cannot be loaded keeps none of the others away. Every boot loads them.
TEST_F(DeviceHostTest, EveryBootLoadsTheBuiltInDriversInTheirOrder) {
  WriteDriverKey(u"Drivers\\BuiltIn\\Late", 3);
  WriteDriverKey(u"Drivers\\BuiltIn\\Second", 4);
  WriteDriverKey(u"Drivers\\BuiltIn\\First", 5);
  WriteDriverKey(u"Drivers\\BuiltIn\\Missing", 6);
  auto set = [](const char16_t* path, const char16_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  };
  const DWORD ten = 10, two = 2;
  set(u"Drivers\\BuiltIn\\Second", u"Order", REG_DWORD, &ten, sizeof ten);
  set(u"Drivers\\BuiltIn\\First", u"Order", REG_DWORD, &two, sizeof two);
  set(u"Drivers\\BuiltIn\\Missing", u"Dll", REG_SZ, u"Nowhere.dll", 24);
  set(u"Drivers\\BuiltIn\\Missing", u"Order", REG_DWORD, &two, sizeof two);
  set(u"Drivers\\BuiltIn\\Parameters", u"Poll", REG_DWORD, &ten, sizeof ten);
  // A program of the board's start-up sees the devices already there.
  HKEY init = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Init", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &init, nullptr), ERROR_SUCCESS);
  const std::u16string launch = u"HostProbe.exe open TST5: mark opened";
  RegSetValueEx(init, u"Launch50", 0, REG_SZ, reinterpret_cast<const BYTE*>(launch.c_str()),
                static_cast<DWORD>((launch.size() + 1) * 2));
  RegCloseKey(init);

  auto activeNames = [] {
    std::vector<std::u16string> names;
    HKEY active = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\Active", 0, KEY_READ, &active) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
      WCHAR name[64];
      DWORD length = 64;
      if (RegEnumKeyEx(active, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      HKEY entry = nullptr;
      RegOpenKeyEx(active, name, 0, KEY_READ, &entry);
      WCHAR text[16] = {};
      DWORD size = sizeof text - 2;
      RegQueryValueEx(entry, u"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
      RegCloseKey(entry);
      names.emplace_back(text);
    }
    RegCloseKey(active);
    return names;
  };
  const std::vector<std::u16string> expected = {u"TST5:", u"TST4:", u"TST3:"};
  StartHost();
  EXPECT_EQ(activeNames(), expected);
  EXPECT_TRUE(Eventually([] { return Exists(u"\\Temp\\opened"); })) << "the start-up program could not open TST5:";
  // A device of the boot answers this program too.
  HANDLE device = CreateFile(u"TST4:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(device, INVALID_HANDLE_VALUE);
  if (device != INVALID_HANDLE_VALUE) CloseHandle(device);

  ASSERT_TRUE(sim::Control().Restart());
  EXPECT_EQ(activeNames(), expected) << "the next boot loads them again, once";
}

TEST_F(DeviceHostTest, PowerOffEndsEveryProgramAndStopsTheHost) {
  StartHost();
  HANDLE holder = StartProbe(u"activate hold");
  ASSERT_TRUE(Eventually([] { return Exists(u"\\Temp\\holding"); }));
  // The board's own switch, a program of the image.
  EXPECT_EQ(RunProbe(u"read 0xE0000000"), 0u);
  HANDLE tool = nullptr;
  {
    std::u16string line = u"Board.exe off";
    std::vector<WCHAR> buffer(line.begin(), line.end());
    buffer.push_back(0);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcess(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    CloseHandle(info.hThread);
    tool = info.hProcess;
  }
  ASSERT_EQ(WaitForSingleObject(tool, 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(tool, &code);
  CloseHandle(tool);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(WaitForSingleObject(holder, 10000), WAIT_OBJECT_0);
  CloseHandle(holder);
  EXPECT_TRUE(Eventually([] { return !sim::Control().Connected(); }));

  // With the host gone, calls fail at once instead of hanging.
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  ASSERT_TRUE(regs);
  EXPECT_EQ(regs->Read32(kScratch), 0xFFFFFFFFu);
  EXPECT_EQ(CreateFile(u"TST1:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
}

// The system's off state is the board's: asked for, the host switches the board off; asked again
// with the board off, there is nothing left to do. No other state is offered.
TEST_F(DeviceHostTest, TheSystemOffStateSwitchesTheBoardOff) {
  StartHost();
  EXPECT_EQ(SetSystemPowerState(nullptr, POWER_STATE_ON, 0), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(SetSystemPowerState(u"D3", POWER_STATE_OFF, 0), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(sim::Control().Status(), true) << "refused requests leave the power alone";
  EXPECT_EQ(SetSystemPowerState(nullptr, POWER_STATE_OFF, 0), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(Eventually([] { return !sim::Control().Connected(); }));
  EXPECT_EQ(SetSystemPowerState(nullptr, POWER_STATE_OFF, 0), static_cast<DWORD>(ERROR_SUCCESS));
}

// The kernel's restart boots the board again (a boot empties \Temp) and returns to its caller,
// whose next calls reach the new boot; other codes and a restart with buffers are refused.
TEST_F(DeviceHostTest, TheKernelsRestartBootsTheBoardAgain) {
  StartHost();
  DWORD returned = 7;
  char buffer[4] = {};
  EXPECT_FALSE(KernelIoControl(IOCTL_HAL_REBOOT + 4, nullptr, 0, nullptr, 0, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(returned, 0u);
  EXPECT_FALSE(KernelIoControl(IOCTL_HAL_REBOOT, buffer, sizeof buffer, nullptr, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  HANDLE mark = CreateFile(u"\\Temp\\before", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(mark, INVALID_HANDLE_VALUE);
  CloseHandle(mark);
  EXPECT_NE(GetFileAttributes(u"\\Temp\\before"), INVALID_FILE_ATTRIBUTES) << "refused restarts boot nothing";
  EXPECT_TRUE(KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr));
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\before"), INVALID_FILE_ATTRIBUTES) << "a boot empties \\Temp";
  EXPECT_EQ(sim::Control().Status(), true) << "the board is on again";
}

TEST_F(DeviceHostTest, OneHostPerRootAndAStaleSocketIsReplaced) {
  StartHost();
  EXPECT_EQ(RunHostProgram({TEST_DEVICE_HOST, "--profile", profile}), 2);

  // The socket is private to the root's owner.
  struct stat status {};
  ASSERT_EQ(::stat(sim::host::HostFolder().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(sim::host::SocketPath().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // A host that dies leaves its socket behind; the next one replaces it.
  pid_t host = HostPid();
  ASSERT_GT(host, 0);
  ::kill(host, SIGKILL);
  ASSERT_TRUE(Eventually([] { return !sim::Control().Connected(); }));
  ASSERT_EQ(::stat(sim::host::SocketPath().c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
  std::string error;
  ASSERT_TRUE(platform::StartDeviceHost(TEST_DEVICE_HOST, HostArguments(), &error)) << error;
  EXPECT_EQ(sim::Control().Status(), true);
}

TEST_F(DeviceHostTest, ProgramsOfADeadHostGetBusErrorsAndFailedCalls) {
  StartHost();
  ASSERT_NE(ActivateDevice(u"Drivers\\KestrixNDT\\TestDriver", 0), INVALID_HANDLE_VALUE);
  HANDLE file = CreateFile(u"TST1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  regs->Write32(kScratch, 3);
  EXPECT_EQ(regs->Read32(kScratch), 3u);

  ::kill(HostPid(), SIGKILL);
  ASSERT_TRUE(Eventually([] { return !sim::Control().Connected(); }));
  EXPECT_EQ(regs->Read32(kScratch), 0xFFFFFFFFu);
  TestCounts counts{};
  DWORD returned = 0;
  EXPECT_FALSE(DeviceIoControl(file, IOCTL_TEST_GET_COUNTS, nullptr, 0, &counts, sizeof counts, &returned, nullptr));
  DWORD error = GetLastError();
  EXPECT_TRUE(error == ERROR_DEVICE_NOT_CONNECTED || error == ERROR_GEN_FAILURE) << error;
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  EXPECT_FALSE(InterruptInitialize(SYSINTR_FIRMWARE + 1, event, nullptr, 0));
  DMA_ADAPTER_OBJECT adapter{sizeof(DMA_ADAPTER_OBJECT), PCIBus, 0};
  PHYSICAL_ADDRESS physical{};
  EXPECT_EQ(HalAllocateCommonBuffer(&adapter, 4096, &physical, FALSE), nullptr);
  CloseHandle(event);
  CloseHandle(file);
}

// Raw bytes at the host, as a hostile or broken program would send them.
class RawClient {
 public:
  RawClient() : fd(sim::host::Connect(sim::host::SocketPath())) {}
  ~RawClient() {
    if (fd >= 0) ::close(fd);
  }
  bool Send(const void* data, size_t size) { return sim::host::SendAll(fd, data, size); }
  // Whether the host answered with a reply header (false when it closed the connection).
  bool Answer(sim::host::ReplyHeader& reply) { return sim::host::ReceiveAll(fd, &reply, sizeof reply); }
  int fd;
};

using sim::host::MakeRequest;

TEST_F(DeviceHostTest, HostileClientsAreDroppedAndReachNothingOfOthers) {
  StartHost();
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  regs->Write32(kScratch, 42);
  ASSERT_EQ(regs->Read32(kScratch), 42u);

  struct Case {
    const char* what;
    std::vector<sim::host::RequestHeader> requests;
  } cases[] = {
      {"no hello first", {MakeRequest(sim::host::Op::ReadMemory, kRegisters, 4)}},
      {"a lane with a made-up attachment", {MakeRequest(sim::host::Op::Hello, uint32_t(sim::host::Role::Lane), sim::host::kProtocolVersion, 1, 2)}},
      {"another protocol version", {MakeRequest(sim::host::Op::Hello, uint32_t(sim::host::Role::Attachment), 99)}},
      {"an unknown operation after a good hello",
       {MakeRequest(sim::host::Op::Hello, uint32_t(sim::host::Role::Control), sim::host::kProtocolVersion),
        MakeRequest(static_cast<sim::host::Op>(999))}},
  };
  for (const Case& c : cases) {
    RawClient client;
    ASSERT_GE(client.fd, 0);
    for (const auto& request : c.requests) client.Send(&request, sizeof request);
    sim::host::ReplyHeader reply{};
    // At most the hello is answered; then the host closes the connection.
    bool answered = client.Answer(reply);
    if (answered && reply.result == 1) answered = client.Answer(reply);
    EXPECT_FALSE(answered && reply.result == 1) << c.what;
  }

  // An attachment's lane sees its own files only: ids of another program's files are unknown.
  {
    RawClient attachment;
    auto hello = MakeRequest(sim::host::Op::Hello, uint32_t(sim::host::Role::Attachment), sim::host::kProtocolVersion);
    attachment.Send(&hello, sizeof hello);
    sim::host::ReplyHeader reply{};
    ASSERT_TRUE(attachment.Answer(reply));
    RawClient lane;
    auto laneHello = MakeRequest(sim::host::Op::Hello, uint32_t(sim::host::Role::Lane), sim::host::kProtocolVersion,
                             reply.value, reply.value2);
    lane.Send(&laneHello, sizeof laneHello);
    ASSERT_TRUE(lane.Answer(reply));
    ASSERT_EQ(reply.result, 1u);
    for (uint32_t id = 0; id < 4; ++id) {
      auto read = MakeRequest(sim::host::Op::ReadDevice, id, 16);
      lane.Send(&read, sizeof read);
      ASSERT_TRUE(lane.Answer(reply));
      EXPECT_EQ(reply.result, 0u);
      EXPECT_EQ(reply.error, static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    // Widths the bus does not have read all ones and reach no model.
    auto wide = MakeRequest(sim::host::Op::ReadMemory, kRegisters, 3);
    lane.Send(&wide, sizeof wide);
    ASSERT_TRUE(lane.Answer(reply));
    EXPECT_EQ(reply.value, 0xFFFFFFu);
  }

  // The host still serves the well-behaved.
  EXPECT_EQ(regs->Read32(kScratch), 42u);
}

// A program spoken raw: its attachment, and lanes on it.
class RawProgram {
 public:
  RawProgram() {
    auto hello = MakeRequest(sim::host::Op::Hello, uint32_t(sim::host::Role::Attachment), sim::host::kProtocolVersion);
    sim::host::ReplyHeader reply{};
    if (attachment.fd >= 0 && attachment.Send(&hello, sizeof hello) && attachment.Answer(reply)) answer = reply;
  }
  bool Attached() const { return answer.result == 1; }
  std::unique_ptr<RawClient> Lane() const {
    auto lane = std::make_unique<RawClient>();
    auto hello = MakeRequest(sim::host::Op::Hello, uint32_t(sim::host::Role::Lane), sim::host::kProtocolVersion,
                             answer.value, answer.value2);
    sim::host::ReplyHeader reply{};
    if (!lane->Send(&hello, sizeof hello) || !lane->Answer(reply) || reply.result != 1) return nullptr;
    return lane;
  }
  // Ends the program's attachment as its death would.
  void Detach() {
    ::close(attachment.fd);
    attachment.fd = -1;
  }

  RawClient attachment;
  sim::host::ReplyHeader answer{};
};

// Requests as one run of bytes, each with its payload.
std::vector<uint8_t> Requests(std::initializer_list<std::pair<sim::host::RequestHeader, std::u16string>> requests) {
  std::vector<uint8_t> bytes;
  for (const auto& [header, text] : requests) {
    const auto* h = reinterpret_cast<const uint8_t*>(&header);
    bytes.insert(bytes.end(), h, h + sizeof header);
    const auto* t = reinterpret_cast<const uint8_t*>(text.data());
    bytes.insert(bytes.end(), t, t + text.size() * sizeof(char16_t));
  }
  return bytes;
}

std::pair<sim::host::RequestHeader, std::u16string> OpenRequest(const std::u16string& name) {
  return {MakeRequest(sim::host::Op::OpenDevice, static_cast<uint32_t>(name.size()), GENERIC_READ, 0, 0,
                      name.size() * sizeof(char16_t)),
          name};
}

// The descriptors the host has open.
size_t HostDescriptors(pid_t host) {
  std::error_code error;
  size_t count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(host) + "/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++count;
  }
  return count;
}

TEST_F(DeviceHostTest, MemoryHandedToAProgramCannotBeShrunkUnderTheHost) {
  StartHost();
  RawProgram program;
  ASSERT_TRUE(program.Attached());
  auto lane = program.Lane();
  ASSERT_TRUE(lane);
  auto allocate = MakeRequest(sim::host::Op::AllocateDma, 8192);
  ASSERT_TRUE(lane->Send(&allocate, sizeof allocate));
  sim::host::ReplyHeader reply{};
  int fd = -1;
  ASSERT_TRUE(sim::host::ReceiveAll(lane->fd, &reply, sizeof reply, &fd));
  ASSERT_EQ(reply.result, 1u);
  ASSERT_GE(fd, 0);
  const uint32_t physical = reply.value;

  // A hostile program truncates the buffer, or makes it larger, or seals it against writes.
  errno = 0;
  EXPECT_NE(::ftruncate(fd, 0), 0);
  EXPECT_EQ(errno, EPERM);
  EXPECT_NE(::ftruncate(fd, 1 << 20), 0);
  EXPECT_NE(::fcntl(fd, F_ADD_SEALS, F_SEAL_FUTURE_WRITE), 0);
  ::close(fd);

  // The model still writes and reads the whole buffer, and the host serves on.
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  regs->Write32(kDmaAddress, physical);
  regs->Write32(kDmaFill, 8192);
  EXPECT_EQ(regs->Read32(kDmaFirstWord), 0x59585B5Au);
  EXPECT_EQ(sim::Control().Status(), true);
}

// Holds the thread that reads this program's notices from the host inside an interrupt until it
// is let go, as a loaded machine may leave it unscheduled: it cannot see the host close the
// program's connections meanwhile.
class ReaderGate final : public sim::BoardListener {
 public:
  void OnInterrupt(unsigned) override {
    std::unique_lock guard(m_lock);
    m_entered = true;
    m_changed.notify_all();
    m_changed.wait(guard, [this] { return m_open; });
  }
  void OnPowerOn() override {}
  void OnPoweringOff() override {}
  void Reset() {
    std::lock_guard guard(m_lock);
    m_entered = m_open = false;
  }
  bool WaitEntered() {
    std::unique_lock guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::seconds(10), [this] { return m_entered; });
  }
  void Open() {
    std::lock_guard guard(m_lock);
    m_open = true;
    m_changed.notify_all();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_entered = false;
  bool m_open = false;
};

// The program that asked for the restart outlives it, and "the board is back" holds for it at
// once: its next register access and driver call reach the new boot, however late its reader
// comes to the connections that the host closed.
TEST_F(DeviceHostTest, TheProgramThatRestartsTheBoardReachesTheNewBootAtOnce) {
  constexpr unsigned kLine = 4;
  // Outlives the test: the reader it holds may still be on its way out of it.
  static ReaderGate gate;
  gate.Reset();
  StartHost();
  HANDLE event = BoundEvent(kLine);
  ASSERT_TRUE(event);
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  ASSERT_TRUE(regs);
  std::shared_ptr<sim::Board> board = platform::CurrentBoard();
  ASSERT_TRUE(board);
  board->SetListener(&gate);
  struct Release {
    sim::Board& board;
    ~Release() {
      gate.Open();
      board.SetListener(&platform::PlatformListener());
    }
  } release{*board};
  regs->Write32(kRaise, kLine);
  ASSERT_TRUE(gate.WaitEntered());

  sim::Control control;
  ASSERT_TRUE(control.Restart()) << control.Error();
  regs->Write32(kScratch, 0x5EED);
  EXPECT_EQ(regs->Read32(kScratch), 0x5EEDu);
  HANDLE device = ActivateDevice(u"Drivers\\KestrixNDT\\TestDriver", 0);
  EXPECT_NE(device, INVALID_HANDLE_VALUE) << GetLastError();
  HANDLE file = CreateFile(u"TST1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();

  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  InterruptDisable(SYSINTR_FIRMWARE + kLine);
  CloseHandle(event);
}

// A device handle of an earlier boot (a restart) or an earlier host (one that died and was
// started again) answers ERROR_INVALID_HANDLE: it never reaches a device of the new one, even
// when that one numbers its files as the old one did.
TEST_F(DeviceHostTest, AHandleOfAnEarlierBootNeverReachesAnotherDevice) {
  WriteDriverKey(u"Drivers\\KestrixNDT\\TestDriver2", 2);
  StartHost();
  for (bool restart : {true, false}) {
    SCOPED_TRACE(restart ? "after a restart" : "after a new host");
    ASSERT_NE(ActivateDevice(u"Drivers\\KestrixNDT\\TestDriver", 0), INVALID_HANDLE_VALUE) << GetLastError();
    HANDLE old = CreateFile(u"TST1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(old, INVALID_HANDLE_VALUE);

    ASSERT_NO_FATAL_FAILURE(RestartOrReplaceHost(restart));
    auto activated = [] { return ActivateDevice(u"Drivers\\KestrixNDT\\TestDriver2", 0) != INVALID_HANDLE_VALUE; };
    ASSERT_TRUE(ReachedAfter(restart, activated)) << GetLastError();
    HANDLE other = CreateFile(u"TST2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);

    TestIdentity identity{};
    DWORD returned = 0;
    SetLastError(0);
    EXPECT_FALSE(DeviceIoControl(old, IOCTL_TEST_GET_IDENTITY, nullptr, 0, &identity, sizeof identity, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(std::u16string(identity.name), u"");
    // Closing the old handle closes nothing of the new host's.
    CloseHandle(old);
    ASSERT_TRUE(DeviceIoControl(other, IOCTL_TEST_GET_IDENTITY, nullptr, 0, &identity, sizeof identity, &returned, nullptr));
    EXPECT_EQ(std::u16string(identity.name), u"TST2:");
    CloseHandle(other);
    // The next round starts from a board without drivers.
    ASSERT_TRUE(sim::Control().Restart());
  }
}

// Activation and service handles are the host's as much as device handles are: after a restart
// or a new host, an old one answers ERROR_INVALID_HANDLE and never reaches what the new host
// numbers the same.
TEST_F(DeviceHostTest, ActivationAndServiceHandlesOfAnEarlierHostReachNothing) {
  WriteDriverKey(u"Drivers\\KestrixNDT\\TestDriver2", 2);
  ASSERT_TRUE(WriteServiceKey(u"TestService", u"TestService.dll"));
  StartHost();
  // A new host first: it numbers its first activation and service as the first host did.
  for (bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "after a restart" : "after a new host");
    HANDLE oldDriver = ActivateDevice(u"Drivers\\KestrixNDT\\TestDriver", 0);
    ASSERT_NE(oldDriver, INVALID_HANDLE_VALUE) << GetLastError();
    HANDLE oldService = RegisterService(u"TSV", 0, u"TestService.dll", 5);
    ASSERT_TRUE(oldService) << GetLastError();

    ASSERT_NO_FATAL_FAILURE(RestartOrReplaceHost(restart));
    HANDLE driver = INVALID_HANDLE_VALUE;
    auto activated = [&] {
      driver = ActivateDevice(u"Drivers\\KestrixNDT\\TestDriver2", 0);
      return driver != INVALID_HANDLE_VALUE;
    };
    ASSERT_TRUE(ReachedAfter(restart, activated)) << GetLastError();
    HANDLE service = RegisterService(u"TSV", 1, u"TestService.dll", 5);
    ASSERT_TRUE(service) << GetLastError();

    SetLastError(0);
    EXPECT_FALSE(DeactivateDevice(oldDriver));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DWORD state = 0xFFFF, returned = 0;
    SetLastError(0);
    EXPECT_FALSE(ServiceIoControl(oldService, IOCTL_SERVICE_STATUS, nullptr, 0, &state, sizeof state, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(state, 0xFFFFu);
    SetLastError(0);
    EXPECT_FALSE(DeregisterService(oldService));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // The new host's driver and service are still there.
    HANDLE file = CreateFile(u"TST2:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << "the old activation deactivated nothing of the new host's";
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    EXPECT_EQ(GetServiceHandle(u"TSV1:", nullptr, nullptr), service);
    EXPECT_TRUE(ServiceIoControl(service, IOCTL_SERVICE_STATUS, nullptr, 0, &state, sizeof state, &returned, nullptr));
    EXPECT_TRUE(DeregisterService(service));
    EXPECT_TRUE(DeactivateDevice(driver));
    ASSERT_TRUE(sim::Control().Restart());
  }
}

// An open and a DMA buffer that a program asked for are done after the program ended (they waited
// for the bus, which another program held): the host gives them back at once.
TEST_F(DeviceHostTest, WhatAProgramGetsAfterItEndedGoesBackAtOnce) {
  StartHost();
  ASSERT_NE(ActivateDevice(u"Drivers\\KestrixNDT\\TestDriver", 0), INVALID_HANDLE_VALUE);
  HANDLE mine = CreateFile(u"TST1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(mine, INVALID_HANDLE_VALUE);
  DMA_ADAPTER_OBJECT adapter{sizeof(DMA_ADAPTER_OBJECT), PCIBus, 0};
  PHYSICAL_ADDRESS first{};
  void* buffer = HalAllocateCommonBuffer(&adapter, 4096, &first, FALSE);
  ASSERT_TRUE(buffer);
  HalFreeCommonBuffer(&adapter, 4096, first, buffer, FALSE);
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  const size_t descriptors = HostDescriptors(HostPid());

  {
    RawProgram program;
    ASSERT_TRUE(program.Attached());
    auto opener = program.Lane(), allocator = program.Lane();
    ASSERT_TRUE(opener && allocator);
    platform::BusLock bus;
    regs->Read32(kScratch);  // the host holds the bus for this program now
    auto lockBus = std::make_pair(MakeRequest(sim::host::Op::LockBus), std::u16string());
    std::vector<uint8_t> open = Requests({lockBus, OpenRequest(u"TST1:")});
    std::vector<uint8_t> allocate = Requests({lockBus, {MakeRequest(sim::host::Op::AllocateDma, 4096), u""}});
    ASSERT_TRUE(opener->Send(open.data(), open.size()));
    ASSERT_TRUE(allocator->Send(allocate.data(), allocate.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.Detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // Once the host has served both lanes and closed them:
  ASSERT_TRUE(Eventually([&] { return HostDescriptors(HostPid()) <= descriptors; }));
  TestCounts counts{};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(mine, IOCTL_TEST_GET_COUNTS, nullptr, 0, &counts, sizeof counts, &returned, nullptr));
  EXPECT_EQ(counts.opens, 1u) << "only this program's own file is open";
  PHYSICAL_ADDRESS again{};
  buffer = HalAllocateCommonBuffer(&adapter, 4096, &again, FALSE);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(again.QuadPart, first.QuadPart) << "the buffer was given back";
  HalFreeCommonBuffer(&adapter, 4096, again, buffer, FALSE);
  CloseHandle(mine);
}

// A stopped host (or one whose accept loop is busy) takes no connection: a program's connect
// gives up after its bound instead of waiting for ever, once the backlog, which has room for the
// programs of a root, is full.
TEST_F(DeviceHostTest, ConnectingToAStoppedHostIsBounded) {
  StartHost();
  pid_t host = HostPid();
  ASSERT_GT(host, 0);
  ASSERT_EQ(::kill(host, SIGSTOP), 0);
  std::vector<int> waiting;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = sim::host::SocketPath();
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  for (int i = 0; i < 5000; ++i) {
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(s);
      break;
    }
    waiting.push_back(s);
  }
  EXPECT_GE(waiting.size(), 1000u) << "room for the programs of a root";

  auto connecting = std::async(std::launch::async, [] {
    int fd = sim::host::Connect(sim::host::SocketPath());
    int error = errno;
    if (fd >= 0) ::close(fd);
    return fd < 0 ? error : 0;
  });
  bool bounded = connecting.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  ::kill(host, SIGCONT);
  for (int s : waiting) ::close(s);
  EXPECT_TRUE(bounded);
  EXPECT_EQ(connecting.get(), ETIMEDOUT);
  EXPECT_TRUE(Eventually([] { return sim::Control().Status() == true; }));
}

// A program that holds the bus and stops asking (stopped, hung, or hostile) loses its
// connection and the bus with it; everyone else goes on. Bytes of a request that never completes
// keep nothing, and a holder that keeps asking loses the bus at the bound of a whole hold.
TEST_F(DeviceHostTest, AProgramThatHoldsTheBusIdleIsDisconnected) {
  StartHost({"--bus-hold", "3000"});
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  regs->Write32(kScratch, 42);
  ASSERT_EQ(regs->Read32(kScratch), 42u);
  auto read = MakeRequest(sim::host::Op::ReadMemory, kRegisters + kScratch, 4);
  struct Case {
    const char* what;
    // What the holder sends every 100 ms once it holds the bus.
    std::function<bool(RawClient&)> keepBusy;
    int droppedAfterMsAtLeast;
  } cases[] = {
      {"silent", [](RawClient&) { return true; }, 1500},
      {"a byte at a time of a request that never completes",
       [&, sent = size_t{0}](RawClient& holder) mutable {
         return sent + 1 >= sizeof read || holder.Send(reinterpret_cast<const uint8_t*>(&read) + sent++, 1);
       },
       1500},
      {"whole requests, for longer than a hold may last",
       [&](RawClient& holder) {
         sim::host::ReplyHeader answer{};
         return holder.Send(&read, sizeof read) && holder.Answer(answer);
       },
       2500},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawProgram program;
    ASSERT_TRUE(program.Attached());
    auto holder = program.Lane();
    ASSERT_TRUE(holder);
    auto lock = MakeRequest(sim::host::Op::LockBus);
    ASSERT_TRUE(holder->Send(&lock, sizeof lock));
    ASSERT_TRUE(holder->Send(&read, sizeof read));
    sim::host::ReplyHeader reply{};
    ASSERT_TRUE(holder->Answer(reply));
    EXPECT_EQ(reply.value, 42u) << "the holder itself is served";

    auto held = std::chrono::steady_clock::now();
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() - held < std::chrono::seconds(8)) {
      pollfd state{holder->fd, POLLRDHUP, 0};
      closed = ::poll(&state, 1, 100) == 1 && (state.revents & (POLLRDHUP | POLLHUP));
      if (!closed && !c.keepBusy(*holder)) closed = true;
    }
    auto dropped = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - held);
    EXPECT_TRUE(closed) << "the holder's lane is closed";
    EXPECT_GE(dropped.count(), c.droppedAfterMsAtLeast);
    // Within this program's own bound for a call (a read of all ones is one that got no answer).
    EXPECT_EQ(regs->Read32(kScratch), 42u);
  }
  EXPECT_EQ(RunProbe(u"write 0xE0000000 43 read 0xE0000000"), 43u);
}

// A program whose hold the host dropped never goes on without the bus: its accesses fail, and
// so does its lock, until it has let go; then it is served again.
TEST_F(DeviceHostTest, AProgramThatLostTheBusIsToldAndReachesNothing) {
  StartHost();
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  regs->Write32(kScratch, 42);
  ASSERT_EQ(regs->Read32(kScratch), 42u);
  std::shared_ptr<sim::Board> board = platform::CurrentBoard();
  ASSERT_TRUE(board);
  {
    ASSERT_TRUE(board->LockBus());
    EXPECT_EQ(regs->Read32(kScratch), 42u);
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));  // past the host's idle bound
    // Another program has the bus now.
    ASSERT_EQ(RunProbe(u"write 0xE0000000 43 read 0xE0000000"), 43u);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(regs->Read32(kScratch), 0xFFFFFFFFu);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUS_RESET));
    regs->Write32(kScratch, 99);  // the second half of a read-modify-write
    {
      platform::BusLock again;
      EXPECT_FALSE(again.Held());
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUS_RESET));
    }
    EXPECT_FALSE(board->UnlockBus()) << "the end of the hold says it was lost";
  }
  EXPECT_EQ(regs->Read32(kScratch), 43u) << "the write after the loss reached nothing";
  EXPECT_EQ(RunProbe(u"read 0xE0000000"), 43u);
}

// Programs beyond what the host takes are refused with a reason, and the host goes on serving
// the others; a host out of descriptors does not spin on its socket.
TEST_F(DeviceHostTest, AttachmentsAreBoundedAndAcceptFailuresWait) {
  StartHost();
  std::vector<std::unique_ptr<RawProgram>> programs;
  size_t refused = 0;
  for (int i = 0; i < 300; ++i) {
    auto program = std::make_unique<RawProgram>();
    if (!program->Attached()) {
      ++refused;
      EXPECT_EQ(program->answer.error, static_cast<DWORD>(ERROR_TOO_MANY_OPEN_FILES));
    }
    programs.push_back(std::move(program));
  }
  EXPECT_GT(refused, 0u);
  EXPECT_LT(refused, 300u);
  programs.clear();
  EXPECT_TRUE(Eventually([] { return RunProbe(u"write 0xE0000000 7 read 0xE0000000") == 7u; }));

  // No descriptor left for the host: the waiting connection costs it next to nothing.
  pid_t host = HostPid();
  std::set<int> used;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(host) + "/fd")) {
    used.insert(std::stoi(entry.path().filename().string()));
  }
  int lowestFree = 0;
  while (used.count(lowestFree)) ++lowestFree;
  rlimit previous{}, none{static_cast<rlim_t>(lowestFree), 0};
  ASSERT_EQ(::prlimit(host, RLIMIT_NOFILE, nullptr, &previous), 0);
  none.rlim_max = previous.rlim_max;
  ASSERT_EQ(::prlimit(host, RLIMIT_NOFILE, &none, nullptr), 0);
  auto cpuTicks = [host] {
    std::ifstream stat("/proc/" + std::to_string(host) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14 || i == 15) ticks += std::stoull(field);
    }
    return ticks;
  };
  RawClient waiting;
  ASSERT_GE(waiting.fd, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  unsigned long long before = cpuTicks();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  unsigned long long spent = cpuTicks() - before;
  ASSERT_EQ(::prlimit(host, RLIMIT_NOFILE, &previous, nullptr), 0);
  EXPECT_LT(spent, static_cast<unsigned long long>(::sysconf(_SC_CLK_TCK) / 4)) << "the host spun on its socket";
  // With descriptors back, the waiting program is served.
  auto hello = MakeRequest(sim::host::Op::Hello, uint32_t(sim::host::Role::Control), sim::host::kProtocolVersion);
  ASSERT_TRUE(waiting.Send(&hello, sizeof hello));
  sim::host::ReplyHeader reply{};
  EXPECT_TRUE(waiting.Answer(reply));
  EXPECT_EQ(reply.result, 1u);
}

// Kilobytes of the host's resident memory.
long HostResidentKb(pid_t host) {
  std::ifstream status("/proc/" + std::to_string(host) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// One program cannot take the host's descriptors, lane by lane, nor the host's last descriptors
// go to connections: both are refused with a reason, and the programs already served go on.
TEST_F(DeviceHostTest, LanesAndConnectionsAreRefusedBeforeTheHostRunsOutOfDescriptors) {
  StartHost();
  auto regs = platform::MapPhysicalWindow(kRegisters, 0x100);
  regs->Write32(kScratch, 42);
  ASSERT_EQ(regs->Read32(kScratch), 42u);
  const pid_t host = HostPid();
  rlimit limit{};
  ASSERT_EQ(::prlimit(host, RLIMIT_NOFILE, nullptr, &limit), 0);
  EXPECT_TRUE(limit.rlim_cur == limit.rlim_max || limit.rlim_cur > 2048) << "the host asks for the descriptors it may serve";

  {
    RawProgram greedy;
    ASSERT_TRUE(greedy.Attached());
    std::vector<std::unique_ptr<RawClient>> lanes;
    sim::host::ReplyHeader refusal{};
    for (int i = 0; i < 200 && refusal.error == 0; ++i) {
      auto lane = std::make_unique<RawClient>();
      auto hello = MakeRequest(sim::host::Op::Hello, uint32_t(sim::host::Role::Lane), sim::host::kProtocolVersion,
                               greedy.answer.value, greedy.answer.value2);
      sim::host::ReplyHeader reply{};
      ASSERT_TRUE(lane->Send(&hello, sizeof hello) && lane->Answer(reply));
      if (reply.result == 1) lanes.push_back(std::move(lane));
      else refusal = reply;
    }
    EXPECT_EQ(refusal.error, static_cast<DWORD>(ERROR_TOO_MANY_OPEN_FILES)) << "a lane past the bound is refused";
    EXPECT_GE(lanes.size(), 32u) << "room for a program's threads";
    EXPECT_EQ(RunProbe(u"write 0xE0000000 43 read 0xE0000000"), 43u) << "another program is served";
  }

  // Only a few descriptors left above those in use: a new connection is told, the served go on.
  std::set<int> used;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(host) + "/fd")) {
    used.insert(std::stoi(entry.path().filename().string()));
  }
  int lowestFree = 0;
  while (used.count(lowestFree)) ++lowestFree;
  rlimit tight{static_cast<rlim_t>(lowestFree + 16), limit.rlim_max};
  ASSERT_EQ(::prlimit(host, RLIMIT_NOFILE, &tight, nullptr), 0);
  {
    RawClient late;
    auto hello = MakeRequest(sim::host::Op::Hello, uint32_t(sim::host::Role::Control), sim::host::kProtocolVersion);
    sim::host::ReplyHeader reply{};
    // A refusal may come, and the connection close, before the hello is sent.
    late.Send(&hello, sizeof hello);
    EXPECT_TRUE(late.Answer(reply)) << "the refusal is said, not a silent close";
    EXPECT_EQ(reply.result, 0u);
    EXPECT_EQ(reply.error, static_cast<DWORD>(ERROR_TOO_MANY_OPEN_FILES));
  }
  EXPECT_EQ(regs->Read32(kScratch), 43u);
  ASSERT_EQ(::prlimit(host, RLIMIT_NOFILE, &limit, nullptr), 0);
  EXPECT_TRUE(Eventually([] { return sim::Control().Status() == true; }));
}

// Headers that announce the largest payload and stop short of it cost the host what came of
// them, not what they announced.
TEST_F(DeviceHostTest, HalfSentRequestsHoldWhatArrivedOnly) {
  StartHost();
  const pid_t host = HostPid();
  constexpr int kPrograms = 2, kLanesEach = 50;
  std::vector<std::unique_ptr<RawProgram>> programs;
  std::vector<std::unique_ptr<RawClient>> lanes;
  for (int p = 0; p < kPrograms; ++p) {
    programs.push_back(std::make_unique<RawProgram>());
    ASSERT_TRUE(programs.back()->Attached());
    for (int i = 0; i < kLanesEach; ++i) {
      lanes.push_back(programs.back()->Lane());
      ASSERT_TRUE(lanes.back());
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const long before = HostResidentKb(host);
  ASSERT_GT(before, 0);
  auto write = MakeRequest(sim::host::Op::WriteDevice, 1, 0, 0, 0, sim::host::kMaxPayload);
  const uint8_t start[16] = {};
  for (auto& lane : lanes) {
    ASSERT_TRUE(lane->Send(&write, sizeof write));
    ASSERT_TRUE(lane->Send(start, sizeof start));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long grown = HostResidentKb(host) - before;
  // Announced: kPrograms * kLanesEach MiB.
  EXPECT_LT(grown, 24 * 1024) << "the host grew by " << grown << " kB";
  lanes.clear();
  programs.clear();
  EXPECT_TRUE(Eventually([] { return RunProbe(u"write 0xE0000000 7 read 0xE0000000") == 7u; }));
}

// The log of a flood of bad connections: the line once, not a line per connection; and a log
// past its size is moved aside for a new one.
TEST_F(DeviceHostTest, TheHostLogCountsRepeatsAndRotates) {
  const std::string log = sim::host::HostFolder() + "/log";
  const std::string old(2 << 20, 'x');
  std::ofstream(log) << old << "\n";
  StartHost();
  for (int i = 0; i < 300; ++i) {
    RawClient client;
    std::vector<uint8_t> bad = Requests(
        {{MakeRequest(sim::host::Op::Hello, uint32_t(sim::host::Role::Control), sim::host::kProtocolVersion), u""},
         {MakeRequest(static_cast<sim::host::Op>(999)), u""}});
    client.Send(bad.data(), bad.size());
    sim::host::ReplyHeader reply{};
    client.Answer(reply);
    client.Answer(reply);
  }
  std::string now = ReadAll(log), before = ReadAll(log + ".1");
  EXPECT_EQ(before.substr(0, old.size()), old) << "the old log is kept aside";
  EXPECT_LT(now.size(), 64u << 10);
  auto count = [](const std::string& text) {
    size_t found = 0;
    for (size_t at = text.find("malformed"); at != std::string::npos; at = text.find("malformed", at + 1)) ++found;
    return found;
  };
  EXPECT_GE(count(now) + count(before), 1u);
  EXPECT_LE(count(now) + count(before), 4u);
}

// What the root keeps of its state is its owner's alone.
TEST_F(DeviceHostTest, TheRootsStateIsPrivate) {
  StartHost();
  const std::string state = platform::PlatformStateDir();
  for (std::string name : {std::string(), std::string("/registry.db"), std::string("/registry.db-wal"),
                           std::string("/registry.db-shm"), std::string("/host/log"), std::string("/host/lock")}) {
    struct stat status {};
    ASSERT_EQ(::stat((state + name).c_str(), &status), 0) << name;
    EXPECT_EQ(status.st_mode & 077, 0u) << name;
  }
}

TEST_F(DeviceHostTest, RunStartsTheHostForTheRootAndStopsItWhenTheProgramEnds) {
  // By its host path, or by its platform path in the root, in any case.
  for (std::string probe : {root.path() + "/Windows/HostProbe.exe", std::string("\\Windows\\HostProbe.exe"),
                            std::string("\\windows\\hostprobe.EXE")}) {
    // The probe reads the test model's scratch register, which the host starts at 0, and marks
    // that it ran.
    int code = RunHostProgram({TEST_DEVICE_HOST, "--profile", profile, "run", probe, "write", "0xE0000000", "9",
                               "read", "0xE0000000"});
    EXPECT_EQ(code, 9) << probe;
    EXPECT_FALSE(sim::Control().Connected()) << probe;
  }
}

// What a person gets for a wrong invocation: one line on standard error that says what to do,
// nothing on standard output, and a failing status.
TEST_F(DeviceHostTest, WrongInvocationsSayWhyOnStandardError) {
  const std::string absent = root.path() + "/absent";
  const std::string noRoot = "devicehost: the system root " + absent + " does not exist\n";
  const std::string usage = "usage: devicehost";
  struct Case {
    std::vector<std::string> words;
    int code;
    std::string message;  // the start of standard error
  } cases[] = {
      {{"--root", absent, "status"}, 2, noRoot},
      {{"--root", absent, "on"}, 2, noRoot},
      {{"--root", absent, "list"}, 2, noRoot},
      {{"--root", absent, "run", "/bin/true"}, 2, noRoot},
      {{"--root", profile, "status"}, 2, "devicehost: the system root " + profile + " is not a folder\n"},
      {{"list"}, 1, "devicehost: the device host does not answer at "},
      {{"get", "test.din0"}, 1, "devicehost: the device host does not answer at "},
      {{"set", "test.din0", "1"}, 1, "devicehost: the device host does not answer at "},
      {{"run", "\\Windows\\NoSuch.exe"}, 127,
       "devicehost: cannot run \\Windows\\NoSuch.exe: no such file in the system root\n"},
      {{"run", "\\Windows\\..\\..\\HostProbe.exe"}, 127,
       "devicehost: cannot run \\Windows\\..\\..\\HostProbe.exe: it lies outside the system root\n"},
      {{"run", absent + ".exe"}, 127, "devicehost: cannot run " + absent + ".exe: no such file\n"},
      {{"run", profile}, 127, "devicehost: cannot run " + profile + ": not executable\n"},
      {{"run", root.path() + "/Windows"}, 127, "devicehost: cannot run " + root.path() + "/Windows: not a file\n"},
      {{"--profile", absent, "run", "/bin/true"}, 2, "devicehost: cannot read the board profile " + absent + "\n"},
      {{"--profile", root.path() + "/Windows", "start"}, 2,
       "devicehost: " + root.path() + "/Windows: no platform type\n"},
      {{"get"}, 2, usage},
      {{"set", "test.din0"}, 2, usage},
      {{"list", "all"}, 2, usage},
      {{"run"}, 2, usage},
      {{"--profile"}, 2, usage},
      {{"fly"}, 2, usage},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {DEVICE_HOST};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::string shown = c.words.empty() ? "" : c.words.back();
    Outcome outcome = RunCaught(words, root.path());
    EXPECT_EQ(outcome.code, c.code) << shown;
    EXPECT_EQ(outcome.out, "") << shown;
    EXPECT_EQ(outcome.err.substr(0, c.message.size()), c.message) << shown;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), c.message == usage ? 3 : 1) << shown;
    EXPECT_FALSE(sim::Control().Connected()) << shown << ": no host was started";
  }
  // The board's controls need the board: the message says how to get it.
  Outcome off = RunCaught({DEVICE_HOST, "list"}, root.path());
  EXPECT_NE(off.err.find("; run 'devicehost on' first\n"), std::string::npos) << off.err;
}

}  // namespace
