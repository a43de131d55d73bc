/*
 * Activates a test driver from its registry key, uses it through the Windows CE device calls, and
 * checks results, last errors and the order in which the driver's entry points run. An activation
 * adds a numbered key under Drivers\Active and a name such as TST1:, which clients open;
 * deactivation closes what is still open, ends the driver and frees both. DriverEvents returns
 * what the driver recorded since it was last asked, so tests also call it to discard earlier
 * events. The last tests tie drivers to the current board, whose power changes they follow and
 * with which they may end.
 */
#include <atomic>
#include <fstream>
#include <thread>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/tests/DevicesTestSupport.h"
#include "Simulator/Bus/LocalBoard.h"

using namespace devices_test;

namespace {

class DeviceManagerTest : public StagedRoot {
 protected:
  // Deactivation comes before the base class teardown, so the drivers end while what the base set
  // up is still there. A handle that a test has already deactivated is simply refused.
  void TearDown() override {
    for (HANDLE h : activated) DeactivateDevice(h);  // whatever a failing test left behind
    StagedRoot::TearDown();
  }
  // Remembers each successful activation for TearDown. A test that calls the API directly has to
  // add the handle itself or make sure that something else ends the device.
  HANDLE Activate(const REGINI* entries = nullptr, DWORD count = 0, LPVOID bus = nullptr) {
    HANDLE h = ActivateDeviceEx(kDriverKey, entries, count, bus);
    if (h != INVALID_HANDLE_VALUE) activated.push_back(h);
    return h;
  }
  static std::u16string QueryText(HKEY key, const char16_t* name) {
    WCHAR buffer[MAX_PATH] = {};
    // Keeps the last character out of the size offered, so the zeroed buffer stays terminated even
    // if the stored text has no terminator.
    DWORD size = sizeof buffer - 2;
    if (RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
      return u"<none>";
    }
    return buffer;
  }
  static DWORD QueryDword(HKEY key, const char16_t* name) {
    // The result of the query is not checked: a missing value leaves 0xDEAD here, which then fails
    // the caller's comparison.
    DWORD value = 0xDEAD, size = 4;
    RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    return value;
  }
  static BOOL Control(HANDLE h, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                      DWORD* returned) {
    // DeviceIoControl takes its input through a non-const pointer; the cast here lets the tests
    // pass const records.
    return DeviceIoControl(h, code, const_cast<void*>(in), inSize, out, outSize, returned, nullptr);
  }
  // Asks the driver itself, so the tests compare the state of the device and not their own copy. A
  // failed call is reported and then gives 0, since the record starts zeroed.
  static LONG Gain(HANDLE h, DWORD channel) {
    TestGain gain{};
    DWORD returned = 0;
    EXPECT_TRUE(Control(h, IOCTL_TEST_GET_GAIN, &channel, 4, &gain, sizeof gain, &returned));
    EXPECT_EQ(returned, sizeof gain);
    EXPECT_EQ(gain.channel, channel);
    return gain.centiDecibels;
  }

  // What TearDown still has to deactivate; a test that has ended its device itself empties it.
  std::vector<HANDLE> activated;
};

}  // namespace

TEST_F(DeviceManagerTest, ActivateOpenDriveCloseDeactivate) {
  WriteDriverKey();
  DWORD busNumber = 3;
  REGINI entries[] = {{u"BusNumber", reinterpret_cast<LPBYTE>(&busNumber), 4, REG_DWORD}};
  DWORD busValue = 0x1234;
  // The entries are extra values for the active key, and the last argument is a context that the
  // driver gets in Init. The test follows both, the first through the registry and the second
  // through the driver's identity record.
  HANDLE device = Activate(entries, 1, &busValue);
  ASSERT_NE(device, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(DriverEvents(), "init Drivers\\Active\\01");

  // The active key tells which device this is and how it came to be.
  EXPECT_EQ(ActiveKeys(), std::vector<std::u16string>{u"01"});
  HKEY active = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\Active\\01", 0, KEY_READ, &active), ERROR_SUCCESS);
  EXPECT_EQ(QueryText(active, u"Name"), u"TST1:");
  EXPECT_EQ(QueryText(active, u"Key"), kDriverKey);
  // The identity record below returns the same number as the driver read it in Init, so this value
  // must be in the active key before Init runs.
  EXPECT_EQ(QueryDword(active, u"Hnd"), platform::HandleKey(device));
  EXPECT_EQ(QueryDword(active, u"BusNumber"), 3u);
  RegCloseKey(active);
  // Leads from the active key back to the driver's own key; Prefix was written there and not among
  // the values for the active key.
  HKEY driverKey = OpenDeviceKey(u"Drivers\\Active\\01");
  ASSERT_NE(driverKey, nullptr);
  EXPECT_EQ(QueryText(driverKey, u"Prefix"), u"TST");
  RegCloseKey(driverKey);

  // Opened in lower case although the registered name is TST1:, so names match without regard to
  // case.
  HANDLE h = Open(u"tst1:");
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(DriverEvents(), "open");
  TestIdentity identity{};
  DWORD returned = 0;
  ASSERT_TRUE(Control(h, IOCTL_TEST_GET_IDENTITY, nullptr, 0, &identity, sizeof identity, &returned));
  EXPECT_EQ(returned, sizeof identity);
  EXPECT_EQ(std::u16string(identity.name), u"TST1:");
  EXPECT_EQ(identity.busValue, 0x1234u) << "the bus context reaches Init";
  EXPECT_EQ(identity.activeHandle, platform::HandleKey(device)) << "Init reads its active key";

  TestGain gain{2, -350};
  ASSERT_TRUE(Control(h, IOCTL_TEST_SET_GAIN, &gain, sizeof gain, nullptr, 0, &returned));
  EXPECT_EQ(Gain(h, 2), -350);
  EXPECT_EQ(Gain(h, 1), 0);

  DWORD count = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &count, nullptr));
  EXPECT_EQ(count, 10u);
  // The file position belongs to the driver's data: from 4, a read of up to 16 bytes gets the
  // remaining 6 of 10, and 3 back from the end is 7.
  EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
  char text[16] = {};
  ASSERT_TRUE(ReadFile(h, text, sizeof text, &count, nullptr));
  EXPECT_EQ(std::string(text, count), "456789");
  EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 7u);
  // Cleared so that the error seen afterwards can only come from the next call; the other tests do
  // the same.
  SetLastError(0);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK)) << "the driver's own error";

  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(DriverEvents(), "close");
  ASSERT_TRUE(DeactivateDevice(device));
  // The device has already ended, so nothing is left for TearDown.
  activated.clear();
  EXPECT_EQ(DriverEvents(), "deinit");
  EXPECT_TRUE(ActiveKeys().empty());

  SetLastError(0);
  EXPECT_EQ(Open(u"TST1:"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The handle was good a moment ago, so a second deactivation must be refused and not reach a
  // driver that is gone.
  EXPECT_FALSE(DeactivateDevice(device));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(DeviceManagerTest, BadIoControlsAnswerTheirErrorAndChangeNothing) {
  WriteDriverKey();
  ASSERT_NE(Activate(), INVALID_HANDLE_VALUE);
  HANDLE h = Open(u"TST1:");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  TestGain set{1, 120};
  DWORD returned = 0;
  ASSERT_TRUE(Control(h, IOCTL_TEST_SET_GAIN, &set, sizeof set, nullptr, 0, &returned));

  // Valid channels run from 0 to kTestChannels - 1, so this is the first one out of range.
  const TestGain wrongChannel{kTestChannels, 999};
  // A complete record for channel 1 with gain 999 (0x3E7) and one byte too many. Its length is the
  // only reason to refuse it, and a driver that took it would visibly change the 120 set above.
  const BYTE longRecord[9] = {1, 0, 0, 0, 0xE7, 3, 0, 0, 0};
  const DWORD channelOne = 1, channelNine = 9;
  TestGain out{};
  struct Case {
    const char* what;
    DWORD code;
    const void* in;
    DWORD inSize;
    void* out;
    DWORD outSize;
    DWORD error;
  } cases[] = {
      {"short record", IOCTL_TEST_SET_GAIN, &wrongChannel, sizeof(TestGain) - 1, nullptr, 0, ERROR_INVALID_PARAMETER},
      {"long record", IOCTL_TEST_SET_GAIN, longRecord, sizeof longRecord, nullptr, 0, ERROR_INVALID_PARAMETER},
      {"no record", IOCTL_TEST_SET_GAIN, nullptr, sizeof(TestGain), nullptr, 0, ERROR_INVALID_PARAMETER},
      {"channel out of range", IOCTL_TEST_SET_GAIN, &wrongChannel, sizeof wrongChannel, nullptr, 0, ERROR_INVALID_PARAMETER},
      {"short output", IOCTL_TEST_GET_GAIN, &channelOne, 4, &out, sizeof out - 1, ERROR_INSUFFICIENT_BUFFER},
      {"no output", IOCTL_TEST_GET_GAIN, &channelOne, 4, nullptr, sizeof out, ERROR_INSUFFICIENT_BUFFER},
      {"reading a channel out of range", IOCTL_TEST_GET_GAIN, &channelNine, 4, &out, sizeof out, ERROR_INVALID_PARAMETER},
      {"unknown code", CTL_CODE(FILE_DEVICE_UNKNOWN, 0x8FF, METHOD_BUFFERED, FILE_ANY_ACCESS), &set, sizeof set, &out, sizeof out, ERROR_NOT_SUPPORTED},
      {"service code", IOCTL_SERVICE_START, nullptr, 0, nullptr, 0, ERROR_NOT_SUPPORTED},
  };
  for (const auto& c : cases) {
    // The count and the output start with marks that no successful call would leave, so a refused
    // call that wrote to either shows up.
    DWORD sentinel = 0xABCD;
    out = TestGain{0xEEEE, 0xEEEE};
    SetLastError(0);
    EXPECT_FALSE(Control(h, c.code, c.in, c.inSize, c.out, c.outSize, &sentinel)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    EXPECT_EQ(sentinel, 0xABCDu) << c.what << ": nothing returned";
    EXPECT_EQ(out.channel, 0xEEEEu) << c.what << ": the output is untouched";
    // Each refusal is followed by reading all channels back, because a call may fail and still
    // have changed something.
    for (DWORD channel = 0; channel < kTestChannels; ++channel) {
      EXPECT_EQ(Gain(h, channel), channel == 1 ? 120 : 0) << c.what;
    }
  }

  // Bad handles, and a handle that is no device.
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // The activation handle belongs to a real device but was not opened with a name, so it is as
  // invalid here as a null one. The event is a valid handle of another kind and therefore gets a
  // different error.
  const struct {
    HANDLE handle;
    DWORD error;
  } handles[] = {{nullptr, ERROR_INVALID_HANDLE},
                 {INVALID_HANDLE_VALUE, ERROR_INVALID_HANDLE},
                 {platform::HandleFromKey(0x12345679), ERROR_INVALID_HANDLE},
                 {activated[0], ERROR_INVALID_HANDLE},
                 {event, ERROR_INVALID_FUNCTION}};
  for (const auto& bad : handles) {
    SetLastError(0);
    EXPECT_FALSE(Control(bad.handle, IOCTL_TEST_SET_GAIN, &set, sizeof set, nullptr, 0, &returned));
    EXPECT_EQ(GetLastError(), bad.error);
  }
  CloseHandle(event);
  EXPECT_EQ(Gain(h, 1), 120);
  CloseHandle(h);
}

TEST_F(DeviceManagerTest, FailedActivationsLeaveNothingBehind) {
  std::u16string longName(300, u'x');
  // initRuns marks the one row that gets as far as calling the driver. Index 10 is refused because
  // a name such as TST1: has room for a single digit.
  struct Case {
    const char* what;
    std::vector<Value> values;
    DWORD error;
    bool initRuns;
  } cases[] = {
      {"Init answers 0", {Text(u"Dll", u"TestDriver.dll"), Text(u"Prefix", u"TST"), Number(u"FailInit", 1)}, ERROR_OPEN_FAILED, true},
      {"no Dll", {Text(u"Prefix", u"TST")}, ERROR_FILE_NOT_FOUND, false},
      {"no such module", {Text(u"Dll", u"Missing.dll"), Text(u"Prefix", u"TST")}, ERROR_FILE_NOT_FOUND, false},
      {"no TST entries", {Text(u"Dll", u"TestService.dll"), Text(u"Prefix", u"TST")}, ERROR_INVALID_FUNCTION, false},
      {"prefix of two", {Text(u"Dll", u"TestDriver.dll"), Text(u"Prefix", u"TS")}, ERROR_INVALID_DATA, false},
      {"prefix not letters or digits", {Text(u"Dll", u"TestDriver.dll"), Text(u"Prefix", u"T-T")}, ERROR_INVALID_DATA, false},
      {"prefix led by a digit", {Text(u"Dll", u"TestDriver.dll"), Text(u"Prefix", u"1TT")}, ERROR_INVALID_DATA, false},
      {"prefix as a number", {Text(u"Dll", u"TestDriver.dll"), Number(u"Prefix", 7)}, ERROR_INVALID_DATA, false},
      {"index 10", {Text(u"Dll", u"TestDriver.dll"), Text(u"Prefix", u"TST"), Number(u"Index", 10)}, ERROR_INVALID_DATA, false},
      {"index as text", {Text(u"Dll", u"TestDriver.dll"), Text(u"Prefix", u"TST"), Text(u"Index", u"1")}, ERROR_INVALID_DATA, false},
      {"module name too long", {Text(u"Dll", longName), Text(u"Prefix", u"TST")}, ERROR_INVALID_DATA, false},
      {"empty module name", {Text(u"Dll", u""), Text(u"Prefix", u"TST")}, ERROR_INVALID_DATA, false},
  };
  for (const auto& c : cases) {
    // Starts each row from an empty key; otherwise values of earlier rows, such as FailInit, would
    // stay and decide the result.
    RegDeleteKey(HKEY_LOCAL_MACHINE, kDriverKey);
    WriteKey(kDriverKey, c.values);
    SetLastError(0);
    EXPECT_EQ(Activate(), INVALID_HANDLE_VALUE) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    // When Init answers 0 its call is on record, yet the active key and the name must be gone
    // again, just as if the driver had never been loaded.
    EXPECT_EQ(DriverEvents(), c.initRuns ? "init Drivers\\Active\\01" : "") << c.what;
    EXPECT_TRUE(ActiveKeys().empty()) << c.what;
    EXPECT_EQ(Open(u"TST1:"), INVALID_HANDLE_VALUE) << c.what;
  }

  SetLastError(0);
  EXPECT_EQ(ActivateDeviceEx(u"Drivers\\BuiltIn\\Nothing", nullptr, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(ActivateDeviceEx(nullptr, nullptr, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // Values for the active key are checked before anything is loaded.
  RegDeleteKey(HKEY_LOCAL_MACHINE, kDriverKey);
  WriteDriverKey();
  DWORD data = 1;
  REGINI unnamed[] = {{nullptr, reinterpret_cast<LPBYTE>(&data), 4, REG_DWORD}};
  REGINI noData[] = {{u"Value", nullptr, 4, REG_DWORD}};
  EXPECT_EQ(Activate(unnamed, 1), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Activate(noData, 1), INVALID_HANDLE_VALUE);
  // A count without an array is refused too, so the pointer and the count have to agree.
  EXPECT_EQ(Activate(nullptr, 2), INVALID_HANDLE_VALUE);
  // All 65 entries are well formed, which leaves their number as the only reason to refuse them.
  std::vector<REGINI> many(65, REGINI{u"Value", reinterpret_cast<LPBYTE>(&data), 4, REG_DWORD});
  EXPECT_EQ(Activate(many.data(), 65), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DriverEvents(), "");
  EXPECT_TRUE(ActiveKeys().empty());
}

TEST_F(DeviceManagerTest, IndexesNamesAndClientInfo) {
  // This key names no index, so each activation takes a free one: the same key gives TST1:, TST2:
  // and TST3:.
  WriteKey(kDriverKey, {Text(u"Dll", u"TestDriver.dll"), Text(u"Prefix", u"TST")});
  HANDLE first = Activate();
  HANDLE second = Activate();
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  EXPECT_EQ(DriverEvents(), "init Drivers\\Active\\01;init Drivers\\Active\\02");

  // This call does not go through the helper, so the handle is added to the list by hand. The 77
  // is the client info that the driver finds in its active key.
  HANDLE third = ActivateDevice(kDriverKey, 77);
  ASSERT_NE(third, INVALID_HANDLE_VALUE);
  activated.push_back(third);
  const char16_t* names[] = {u"TST1:", u"Tst2:", u"tst3:"};
  for (DWORD i = 0; i < 3; ++i) {
    HANDLE h = Open(names[i]);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << platform::ToUtf8(names[i]);
    TestIdentity identity{};
    DWORD returned = 0;
    ASSERT_TRUE(Control(h, IOCTL_TEST_GET_IDENTITY, nullptr, 0, &identity, sizeof identity, &returned));
    // The driver reports the registered name however it was opened: with i at 2, "tst3:" answers
    // TST3:.
    EXPECT_EQ(std::u16string(identity.name), std::u16string(u"TST") + char16_t(u'1' + i) + u":");
    EXPECT_EQ(identity.clientInfo, i == 2 ? 77u : 0u) << "ClientInfo is in the active key before Init";
    CloseHandle(h);
  }

  // A key that names its index cannot take a name in use.
  RegDeleteKey(HKEY_LOCAL_MACHINE, kDriverKey);
  WriteDriverKey({Number(u"Index", 2)});
  SetLastError(0);
  EXPECT_EQ(Activate(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_IN_USE));
  // The three earlier devices are still there and the refused activation left no key of its own.
  EXPECT_EQ(ActiveKeys().size(), 3u);

  // Frees the name as well as the active key 02. The driver key still asks for index 2, so the
  // activation that was refused above now succeeds unchanged.
  ASSERT_TRUE(DeactivateDevice(second));
  EXPECT_EQ(ActiveKeys(), (std::vector<std::u16string>{u"01", u"03"}));
  HANDLE again = Activate();
  ASSERT_NE(again, INVALID_HANDLE_VALUE) << "TST2: is free again";
  EXPECT_EQ(ActiveKeys().size(), 3u);
  DriverEvents();
}

TEST_F(DeviceManagerTest, TheDriverDecidesWhoMayOpen) {
  WriteDriverKey();
  ASSERT_NE(Activate(), INVALID_HANDLE_VALUE);
  // Discards the init event, so the check below sees only what the refused open caused.
  DriverEvents();
  SetLastError(0);
  EXPECT_EQ(Open(u"TST1:", GENERIC_EXECUTE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(DriverEvents(), "") << "a refused open is never closed";
  SetLastError(0);
  // No device has this name, which is a different error from a driver that refuses the access.
  EXPECT_EQ(Open(u"TST2:"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(DeviceManagerTest, DeactivationClosesWhatIsStillOpen) {
  WriteDriverKey();
  HANDLE device = Activate();
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  HANDLE a = Open(u"TST1:");
  HANDLE b = Open(u"TST1:");
  ASSERT_TRUE(a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE);
  DriverEvents();

  // Both opens are closed before the driver's deinit, so each close still finds the device it
  // belongs to.
  ASSERT_TRUE(DeactivateDevice(device));
  activated.clear();
  EXPECT_EQ(DriverEvents(), "close;close;deinit");
  char byte;
  // Starts at 7 to show that a failing read sets the count to 0.
  DWORD count = 7;
  SetLastError(0);
  EXPECT_FALSE(ReadFile(a, &byte, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(count, 0u);
  // The handles remain the caller's to close although the device is gone; closing them succeeds
  // but no longer reaches the driver.
  EXPECT_TRUE(CloseHandle(a));
  EXPECT_TRUE(CloseHandle(b));
  EXPECT_EQ(DriverEvents(), "") << "each open is closed once";
}

TEST_F(DeviceManagerTest, ADriverCannotDeactivateItselfFromItsOwnCall) {
  WriteDriverKey();
  HANDLE device = Activate();
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  HANDLE h = Open(u"TST1:");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD result[2] = {};
  DWORD returned = 0;
  // The control call itself succeeds and carries back what the driver got from its inner attempt:
  // the return value first, then the last error. The attempt has to fail at once, because waiting
  // for running calls from inside one of them would never end.
  ASSERT_TRUE(Control(h, IOCTL_TEST_DEACTIVATE_SELF, nullptr, 0, result, sizeof result, &returned));
  EXPECT_EQ(result[0], static_cast<DWORD>(FALSE));
  EXPECT_EQ(result[1], static_cast<DWORD>(ERROR_BUSY));
  EXPECT_EQ(Gain(h, 0), 0) << "still there";
  CloseHandle(h);
}

TEST_F(DeviceManagerTest, OneInstanceServesEveryThread) {
  WriteDriverKey();
  ASSERT_NE(Activate(), INVALID_HANDLE_VALUE);
  constexpr int kRounds = 200;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  // Each thread has its own handle and its own channel, so a value that reads back differently
  // means that calls got mixed up.
  for (DWORD channel = 0; channel < kTestChannels; ++channel) {
    threads.emplace_back([channel, &failures] {
      HANDLE h = Open(u"TST1:");
      if (h == INVALID_HANDLE_VALUE) {
        // Failures are counted in an atomic and checked after the join, so the threads need no
        // assertions of their own.
        ++failures;
        return;
      }
      for (int round = 1; round <= kRounds; ++round) {
        TestGain gain{channel, static_cast<LONG>(round * 10 + channel)};
        TestGain back{};
        DWORD returned = 0;
        if (!Control(h, IOCTL_TEST_SET_GAIN, &gain, sizeof gain, nullptr, 0, &returned) ||
            !Control(h, IOCTL_TEST_GET_GAIN, &channel, 4, &back, sizeof back, &returned) ||
            back.centiDecibels != gain.centiDecibels) {
          ++failures;
        }
      }
      CloseHandle(h);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  HANDLE h = Open(u"TST1:");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  for (DWORD channel = 0; channel < kTestChannels; ++channel) {
    // A fresh handle sees what the finished threads left, for example 200 * 10 + 1 = 2001 on
    // channel 1, so the state belongs to the device and not to an open.
    EXPECT_EQ(Gain(h, channel), static_cast<LONG>(kRounds * 10 + channel)) << "one device for all";
  }
  CloseHandle(h);
}

TEST_F(DeviceManagerTest, DeviceHandlesAreNoOtherHandles) {
  WriteDriverKey();
  HANDLE device = Activate();
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform::HandleKey(device) & 1, 1u) << "never a kernel handle";
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(device)) << "an activation handle is no kernel handle";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // 0x10003 is odd like the key of a device handle, so it cannot be refused by its low bit; it
  // takes a lookup to find that no device has it.
  for (HANDLE bad : {HANDLE(nullptr), INVALID_HANDLE_VALUE, event, platform::HandleFromKey(0x10003)}) {
    SetLastError(0);
    EXPECT_FALSE(DeactivateDevice(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  CloseHandle(event);
  HANDLE h = Open(u"TST1:");
  EXPECT_NE(h, INVALID_HANDLE_VALUE) << "the device is still there";
  CloseHandle(h);
}

TEST_F(DeviceManagerTest, DriversFollowThePowerOfTheBoard) {
  WriteDriverKey();
  ASSERT_NE(Activate(), INVALID_HANDLE_VALUE);
  DriverEvents();
  // The base DeviceModel is enough here: the board needs some model to power on, and only the
  // power events matter.
  sim::ModelRegistration empty("EmptyPlatform", [](sim::LocalBoard&) {
    return std::make_unique<sim::DeviceModel>();
  });
  std::string profile = root.path() + "/profile.txt";
  std::ofstream(profile) << "platform = EmptyPlatform\n";
  auto board = std::make_shared<sim::LocalBoard>(profile);
  // Drivers hear of power changes from the current board only, so it is set before the first
  // PowerOn.
  platform::SetCurrentBoard(board);
  ASSERT_TRUE(board->PowerOn());
  EXPECT_EQ(DriverEvents(), "powerup");
  board->PowerOff();
  EXPECT_EQ(DriverEvents(), "powerdown");

  // The driver was activated before this board became current, so detaching the board does not end
  // it. The empty record below therefore rules out a deinit as well as power events.
  platform::SetCurrentBoard(nullptr);
  ASSERT_TRUE(board->PowerOn());
  board->PowerOff();
  EXPECT_EQ(DriverEvents(), "") << "a board that is no longer current tells nobody";
}

// A driver that nobody deactivated (the instrument keeps some for the next program) ends with the
// board it was activated on, whether that board is detached or replaced: its name and its active
// key are free again for the next board's activation.
TEST_F(DeviceManagerTest, ADriverEndsWithTheBoardItWasActivatedOn) {
  WriteDriverKey();
  sim::ModelRegistration empty("EmptyPlatform", [](sim::LocalBoard&) {
    return std::make_unique<sim::DeviceModel>();
  });
  std::string profile = root.path() + "/profile.txt";
  std::ofstream(profile) << "platform = EmptyPlatform\n";
  struct Case {
    const char* name;
    bool replaced;  // by another board, else detached
  } cases[] = {{"detached", false}, {"replaced", true}};
  for (const Case& c : cases) {
    auto board = std::make_shared<sim::LocalBoard>(profile);
    platform::SetCurrentBoard(board);
    // Calls the API directly and not through the helper, because the board is to end this driver
    // and TearDown would be left with a stale handle.
    ASSERT_NE(ActivateDeviceEx(kDriverKey, nullptr, 0, nullptr), INVALID_HANDLE_VALUE) << c.name;
    DriverEvents();
    auto next = std::make_shared<sim::LocalBoard>(profile);
    platform::SetCurrentBoard(c.replaced ? next : nullptr);
    EXPECT_EQ(DriverEvents(), "deinit") << c.name;
    EXPECT_TRUE(ActiveKeys().empty()) << c.name;
    EXPECT_EQ(Open(u"TST1:"), INVALID_HANDLE_VALUE) << c.name;
    // In the detached case this makes the next board current. In the replaced case it already is,
    // and setting it again does no harm to the activation that follows.
    platform::SetCurrentBoard(next);
    HANDLE again = ActivateDeviceEx(kDriverKey, nullptr, 0, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << c.name << ": the name is free again (" << GetLastError() << ")";
    EXPECT_EQ(ActiveKeys(), std::vector<std::u16string>{u"01"}) << c.name;
    // Ends the second driver with its board too, so the next case starts without an active device.
    platform::SetCurrentBoard(nullptr);
    EXPECT_EQ(DriverEvents(), "init Drivers\\Active\\01;deinit") << c.name;
  }
  // One activated without a board is nobody's and stays.
  HANDLE unowned = Activate();
  ASSERT_NE(unowned, INVALID_HANDLE_VALUE);
  // A board that comes and goes must not take along a driver that was active before it.
  platform::SetCurrentBoard(std::make_shared<sim::LocalBoard>(profile));
  platform::SetCurrentBoard(nullptr);
  EXPECT_EQ(ActiveKeys(), std::vector<std::u16string>{u"01"});
}
