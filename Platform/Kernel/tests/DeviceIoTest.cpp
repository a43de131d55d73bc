#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Win32.h"

namespace {

// What the fake device saw, call by call.
struct Journal {
  std::vector<std::string> calls;
  std::u16string openedName;
  DWORD access = 0;
  DWORD share = 0;
  int closes = 0;
};

Journal* g_journal = nullptr;

class FakeDevice final : public platform::DeviceFile {
 public:
  BOOL Read(LPVOID buffer, DWORD size, LPDWORD read) override {
    g_journal->calls.push_back("read " + std::to_string(size));
    if (size < 3) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    std::memcpy(buffer, "abc", 3);
    if (read) *read = 3;
    return TRUE;
  }
  BOOL Write(LPCVOID buffer, DWORD size, LPDWORD written) override {
    g_journal->calls.push_back("write " + std::string(static_cast<const char*>(buffer), size));
    if (written) *written = size;
    return TRUE;
  }
  DWORD Seek(LONG distance, PLONG high, DWORD method) override {
    g_journal->calls.push_back("seek " + std::to_string(distance) + " " + std::to_string(method) +
                               (high ? " high" : ""));
    return 1000 + static_cast<DWORD>(distance);
  }
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                 LPDWORD returned) override {
    g_journal->calls.push_back("ioctl " + std::to_string(code) + " " + std::to_string(inSize) +
                               " " + std::to_string(outSize));
    lastIn = in;
    lastOut = out;
    lastReturned = returned;
    SetLastError(ERROR_MORE_DATA);  // the device's own error reaches the caller untouched
    return code == 7 ? TRUE : FALSE;
  }
  void Close() override { ++g_journal->closes; }

  LPVOID lastIn = nullptr;
  LPVOID lastOut = nullptr;
  LPDWORD lastReturned = nullptr;
};

std::shared_ptr<FakeDevice> g_lastDevice;

std::shared_ptr<platform::DeviceFile> FakeOpener(LPCWSTR name, DWORD access, DWORD share) {
  g_journal->openedName = name;
  g_journal->access = access;
  g_journal->share = share;
  if (_wcsicmp(name, u"TST1:") != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  g_lastDevice = std::make_shared<FakeDevice>();
  return g_lastDevice;
}

class DeviceIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_journal = &journal;
    previous = platform::SetDeviceNameOpener(FakeOpener);
  }
  void TearDown() override {
    platform::SetDeviceNameOpener(previous);
    g_lastDevice.reset();
    g_journal = nullptr;
  }
  Journal journal;
  platform::DeviceNameOpener previous = nullptr;
  platform::TemporaryRoot root;
};

}  // namespace

TEST(DeviceNameTest, OnlyALetterTwoLettersOrDigitsADigitAndAColonNameADevice) {
  struct Case {
    const WCHAR* name;
    bool device;
  } cases[] = {
      {u"COM1:", true},   {u"pha0:", true},   {u"DiA9:", true},    {u"COM1", false},
      {u"COM10:", false}, {u"CO1:", false},   {u"COMX:", false},   {u"COM1:x", false},
      {u"\\COM1:", false}, {u"C0M1:", true}, {u"\u00c4BC1:", false}, {u"", false},
      {u"P321:", true},   {u"1AB1:", false},  {u"P3-1:", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::IsDeviceName(c.name), c.device) << platform::ToUtf8(c.name);
  }
  EXPECT_FALSE(platform::IsDeviceName(nullptr));
}

TEST_F(DeviceIoTest, CallsOnADeviceHandleReachTheDevice) {
  HANDLE h = CreateFile(u"tst1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(journal.openedName, u"tst1:");
  EXPECT_EQ(journal.access, DWORD{GENERIC_READ | GENERIC_WRITE});
  EXPECT_EQ(journal.share, DWORD{FILE_SHARE_READ});

  char buffer[8] = {};
  DWORD count = 99;
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  SetLastError(0);
  EXPECT_FALSE(ReadFile(h, buffer, 2, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  ASSERT_TRUE(WriteFile(h, "xyz", 3, &count, nullptr));
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_CURRENT), 1005u);

  BYTE in[4] = {1, 2, 3, 4};
  BYTE out[6] = {};
  DWORD returned = 0;
  SetLastError(0);
  EXPECT_TRUE(DeviceIoControl(h, 7, in, sizeof in, out, sizeof out, &returned, nullptr));
  EXPECT_FALSE(DeviceIoControl(h, 8, in, 1, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(g_lastDevice->lastIn, in);
  EXPECT_EQ(g_lastDevice->lastOut, nullptr);
  EXPECT_EQ(g_lastDevice->lastReturned, nullptr);

  EXPECT_EQ(journal.closes, 0);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(journal.closes, 1);
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"read 8", "read 2", "write xyz", "seek 5 1",
                                                      "ioctl 7 4 6", "ioctl 8 1 0"}));
}

TEST_F(DeviceIoTest, DuplicatesCloseTheDeviceOnce) {
  HANDLE h = CreateFile(u"TST1:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(nullptr, h, nullptr, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(journal.closes, 0);
  EXPECT_TRUE(CloseHandle(copy));
  EXPECT_EQ(journal.closes, 1);
  EXPECT_FALSE(CloseHandle(copy));
}

TEST_F(DeviceIoTest, UnknownDevicesAndOtherHandles) {
  SetLastError(0);
  EXPECT_EQ(CreateFile(u"ABC2:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // A file is no device: its handle refuses I/O controls; the file calls still work on it.
  HANDLE file = CreateFile(u"\\Temp\\a.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD count = 0;
  EXPECT_TRUE(WriteFile(file, "hello", 5, &count, nullptr));
  EXPECT_EQ(SetFilePointer(file, 1, nullptr, FILE_BEGIN), 1u);
  SetLastError(0);
  EXPECT_FALSE(DeviceIoControl(file, 7, nullptr, 0, nullptr, 0, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  CloseHandle(file);

  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  const HANDLE bad[] = {nullptr, INVALID_HANDLE_VALUE, event};
  for (HANDLE h : bad) {
    SetLastError(0);
    EXPECT_FALSE(DeviceIoControl(h, 7, nullptr, 0, nullptr, 0, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(h == event ? ERROR_INVALID_FUNCTION
                                                            : ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ReadFile(h, nullptr, 0, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  CloseHandle(event);
  EXPECT_TRUE(journal.calls.empty());
}

TEST_F(DeviceIoTest, WithoutAnOpenerNoDeviceExists) {
  platform::SetDeviceNameOpener(nullptr);
  SetLastError(0);
  EXPECT_EQ(CreateFile(u"TST1:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Other names with a colon stay invalid file names.
  EXPECT_EQ(CreateFile(u"\\Temp\\TST1:", GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

TEST(DeviceIoCodeTest, ControlCodesPackTheirFields) {
  static_assert(CTL_CODE(FILE_DEVICE_SERVICE, 1, METHOD_BUFFERED, FILE_ANY_ACCESS) == 0x01040004);
  static_assert(CTL_CODE(FILE_DEVICE_UNKNOWN, 0x800, METHOD_BUFFERED, FILE_ANY_ACCESS) == 0x00222000);
  static_assert(CTL_CODE(FILE_DEVICE_UNKNOWN, 0x801, METHOD_NEITHER,
                         FILE_READ_ACCESS | FILE_WRITE_ACCESS) == 0x0022E007);
  static_assert(CTL_CODE(FILE_DEVICE_HAL, 0xFFF, METHOD_OUT_DIRECT, FILE_WRITE_ACCESS) == 0x0101BFFE);
  SUCCEED();
}
