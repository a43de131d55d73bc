#include "Platform/Devices/tests/DevicesTestSupport.h"

using namespace devices_test;

namespace {

class ServicesTest : public StagedRoot {
 protected:
  void TearDown() override {
    for (HANDLE h : registered) DeregisterService(h);
    StagedRoot::TearDown();
  }
  HANDLE Register(const char16_t* prefix, DWORD index, const char16_t* module, DWORD info) {
    HANDLE h = RegisterService(prefix, index, module, info);
    if (h) registered.push_back(h);
    return h;
  }
  // The answer of a request that returns one DWORD, or the error as a negative number.
  static int64_t Ask(HANDLE service, DWORD code, bool throughServiceHandle = true) {
    DWORD value = 0xFFFF, returned = 0;
    BOOL ok = throughServiceHandle
                  ? ServiceIoControl(service, code, nullptr, 0, &value, sizeof value, &returned, nullptr)
                  : DeviceIoControl(service, code, nullptr, 0, &value, sizeof value, &returned, nullptr);
    if (!ok) return -static_cast<int64_t>(GetLastError());
    EXPECT_EQ(returned, sizeof value);
    return value;
  }
  static BOOL Request(HANDLE service, DWORD code) {
    return ServiceIoControl(service, code, nullptr, 0, nullptr, 0, nullptr, nullptr);
  }

  std::vector<HANDLE> registered;
};

}  // namespace

TEST(ServiceCodesTest, TheControlCodesOfTheSystem) {
  const struct {
    DWORD code;
    DWORD value;
  } codes[] = {{IOCTL_SERVICE_START, 0x01040004},
               {IOCTL_SERVICE_STOP, 0x01040008},
               {IOCTL_SERVICE_STATUS, 0x01040020},
               {IOCTL_SERVICE_IS_IDLE, 0x0104003C}};
  for (const auto& c : codes) EXPECT_EQ(c.code, c.value);
}

TEST_F(ServicesTest, RegisterControlOpenAndDeregister) {
  HANDLE service = Register(u"TSV", 0, u"TestService.dll", 7);
  ASSERT_NE(service, nullptr) << GetLastError();
  EXPECT_EQ(ServiceEvents(), "init 7");
  EXPECT_TRUE(ActiveKeys().empty()) << "services are not devices of Drivers\\Active";

  EXPECT_EQ(Ask(service, IOCTL_SERVICE_STATUS), SERVICE_STATE_OFF);
  EXPECT_EQ(Ask(service, IOCTL_SERVICE_IS_IDLE), 1);
  ASSERT_TRUE(Request(service, IOCTL_SERVICE_START));
  EXPECT_FALSE(Request(service, IOCTL_SERVICE_START));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));
  EXPECT_EQ(Ask(service, IOCTL_SERVICE_STATUS), SERVICE_STATE_ON);
  EXPECT_EQ(Ask(service, IOCTL_SERVICE_IS_IDLE), 0);

  // By name, as a stream device: the same service behind another context.
  HANDLE h = Open(u"TSV0:");
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(ServiceEvents(), "open");
  EXPECT_EQ(Ask(h, IOCTL_SERVICE_STATUS, false), SERVICE_STATE_ON);
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_SERVICE_STOP, nullptr, 0, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(Ask(service, IOCTL_SERVICE_STATUS), SERVICE_STATE_OFF);
  EXPECT_FALSE(Request(service, IOCTL_SERVICE_STOP));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
  DWORD small = 0, returned = 0xAB;
  EXPECT_FALSE(ServiceIoControl(service, IOCTL_SERVICE_STATUS, nullptr, 0, &small, 3, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(returned, 0xABu);
  EXPECT_EQ(Ask(service, CTL_CODE(FILE_DEVICE_SERVICE, 100, METHOD_BUFFERED, FILE_ANY_ACCESS)),
            -int64_t{ERROR_NOT_SUPPORTED});
  char byte;
  DWORD count;
  EXPECT_FALSE(ReadFile(h, &byte, 1, &count, nullptr)) << "the service reads nothing";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  CloseHandle(h);
  EXPECT_EQ(ServiceEvents(), "close");

  ASSERT_TRUE(DeregisterService(service));
  registered.clear();
  EXPECT_EQ(ServiceEvents(), "deinit");
  EXPECT_FALSE(Request(service, IOCTL_SERVICE_START));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(DeregisterService(service));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(Open(u"TSV0:"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ServicesTest, TheHandleOfAServiceByItsName) {
  HANDLE service = Register(u"TSV", 3, u"testservice", 1);
  ASSERT_NE(service, nullptr) << GetLastError();

  DWORD bytes = 0;
  EXPECT_EQ(GetServiceHandle(u"tsv3:", nullptr, &bytes), service);
  EXPECT_EQ(bytes, 24u) << "\"testservice\" and its terminator";
  WCHAR name[16] = {};
  bytes = sizeof name;
  EXPECT_EQ(GetServiceHandle(u"TSV3:", name, &bytes), service);
  EXPECT_EQ(std::u16string(name), u"testservice");
  EXPECT_EQ(bytes, 24u);
  EXPECT_EQ(GetServiceHandle(u"TSV3:", nullptr, nullptr), service);

  WCHAR tooSmall[4] = {u'x', u'x', u'x', u'x'};
  bytes = sizeof tooSmall;
  SetLastError(0);
  EXPECT_EQ(GetServiceHandle(u"TSV3:", tooSmall, &bytes), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(bytes, 24u);
  EXPECT_EQ(tooSmall[0], u'x');

  const struct {
    const char16_t* name;
    DWORD error;
  } misses[] = {{u"TSV4:", ERROR_NOT_FOUND}, {u"TSV3", ERROR_INVALID_PARAMETER},
                {u"TSV:", ERROR_INVALID_PARAMETER}, {nullptr, ERROR_INVALID_PARAMETER}};
  for (const auto& m : misses) {
    SetLastError(0);
    EXPECT_EQ(GetServiceHandle(m.name, nullptr, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), m.error);
  }
  SetLastError(0);
  EXPECT_EQ(GetServiceHandle(u"TSV3:", name, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ServicesTest, FailedRegistrationsLeaveNothingBehind) {
  ASSERT_NE(Register(u"TSV", 0, u"TestService.dll", 1), nullptr);
  ServiceEvents();
  struct Case {
    const char* what;
    const char16_t* prefix;
    DWORD index;
    const char16_t* module;
    DWORD info;
    DWORD error;
    const char* events;
  } cases[] = {
      {"prefix of two", u"TS", 1, u"TestService.dll", 1, ERROR_INVALID_PARAMETER, ""},
      {"prefix of four", u"TSVX", 1, u"TestService.dll", 1, ERROR_INVALID_PARAMETER, ""},
      {"no prefix", nullptr, 1, u"TestService.dll", 1, ERROR_INVALID_PARAMETER, ""},
      {"index 10", u"TSV", 10, u"TestService.dll", 1, ERROR_INVALID_PARAMETER, ""},
      {"no module", u"TSV", 1, nullptr, 1, ERROR_INVALID_PARAMETER, ""},
      {"missing module", u"TSV", 1, u"Missing.dll", 1, ERROR_FILE_NOT_FOUND, ""},
      {"no TSV entries", u"TSV", 1, u"TestDriver.dll", 1, ERROR_INVALID_FUNCTION, ""},
      {"name in use", u"TSV", 0, u"TestService.dll", 1, ERROR_DEVICE_IN_USE, ""},
      {"Init answers 0", u"TSV", 1, u"TestService.dll", 0, ERROR_OPEN_FAILED, "init 0"},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(Register(c.prefix, c.index, c.module, c.info), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    EXPECT_EQ(ServiceEvents(), c.events) << c.what;
    EXPECT_EQ(GetServiceHandle(u"TSV1:", nullptr, nullptr), INVALID_HANDLE_VALUE) << c.what;
  }
  EXPECT_NE(Open(u"TSV0:"), INVALID_HANDLE_VALUE) << "the first service is untouched";
}

TEST_F(ServicesTest, ServicesAndDriversShareNamesButNotHandles) {
  // The service's module has every entry a driver needs: only the name stands in the way.
  WriteKey(kDriverKey, {Text(u"Dll", u"TestService.dll"), Text(u"Prefix", u"TSV"), Number(u"Index", 0)});
  HANDLE service = Register(u"TSV", 0, u"TestService.dll", 1);
  ASSERT_NE(service, nullptr);
  ServiceEvents();
  SetLastError(0);
  EXPECT_EQ(ActivateDeviceEx(kDriverKey, nullptr, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_IN_USE));
  EXPECT_EQ(ServiceEvents(), "") << "refused before any Init";
  EXPECT_TRUE(ActiveKeys().empty());

  WriteKey(kDriverKey, {Text(u"Dll", u"TestDriver.dll"), Text(u"Prefix", u"TST")});
  HANDLE device = ActivateDeviceEx(kDriverKey, nullptr, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  SetLastError(0);
  EXPECT_FALSE(DeactivateDevice(service));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(DeregisterService(device));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ServiceIoControl(device, IOCTL_SERVICE_STATUS, nullptr, 0, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetServiceHandle(u"TST0:", nullptr, nullptr), INVALID_HANDLE_VALUE) << "a driver is no service";
  EXPECT_TRUE(DeactivateDevice(device));
}
