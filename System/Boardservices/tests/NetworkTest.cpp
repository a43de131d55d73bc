// The TCP/IP settings in the registry, the rebind through the network device, and a share of the
// simulated network mapped under "\Network".
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Devices/DeviceManager.h"
#include "Platform/Devices/NetworkConnections.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Registry/Registry.h"
#include "System/Boardservices/CNetwork.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kTcpIpKey = u"Comm\\PCI\\DP838151\\Parms\\TCPIP";
constexpr const char16_t* kNdisKey = u"Drivers\\BuiltIn\\NDIS";

class Network : public ::testing::Test {
 protected:
  // A value of the TCP/IP key as it is stored: its type and bytes; type 0 when missing.
  static std::pair<DWORD, std::vector<BYTE>> Stored(const char16_t* name) {
    HKEY key;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kTcpIpKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return {0, {}};
    BYTE data[128];
    DWORD type = 0, size = sizeof data;
    LONG error = RegQueryValueEx(key, name, nullptr, &type, data, &size);
    RegCloseKey(key);
    if (error != ERROR_SUCCESS) return {0, {}};
    return {type, std::vector<BYTE>(data, data + size)};
  }
  static std::vector<BYTE> Text(const std::u16string& text) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(bytes, bytes + (text.size() + 1) * 2);
  }
  static std::vector<BYTE> Dword(DWORD value) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    return std::vector<BYTE>(bytes, bytes + 4);
  }
  HANDLE ActivateNdis() {
    std::string error;
    EXPECT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    HKEY key;
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kNdisKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    std::u16string dll = u"Ndis.dll", prefix = u"NDS";
    DWORD index = 0;
    RegSetValueEx(key, DEVLOAD_DLLNAME_VALNAME, 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()), 18);
    RegSetValueEx(key, DEVLOAD_PREFIX_VALNAME, 0, REG_SZ, reinterpret_cast<const BYTE*>(prefix.c_str()), 8);
    RegSetValueEx(key, DEVLOAD_INDEX_VALNAME, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), 4);
    RegCloseKey(key);
    return ActivateDevice(kNdisKey, 0);
  }
  // A share of a PC of the simulated network, with one file in it.
  static void MakeShare(const std::string& computer, const std::string& share) {
    fs::path folder = fs::path(platform::PlatformStateDir()) / "network" / computer / share;
    fs::create_directories(folder);
    std::ofstream(folder / "result.txt") << "42";
  }

  platform::TemporaryRoot m_root;
  CNetwork m_network;
};

TEST_F(Network, ReadingAMissingSettingStoresItsDefault) {
  struct Case {
    const char16_t* name;
    std::function<bool(CNetwork&)> read;
    DWORD type;
    std::vector<BYTE> stored;
  } cases[] = {
      {u"IpAddress", [](CNetwork& n) { return n.GetIPAddress() == u"192.168.0.2"; }, REG_SZ, Text(u"192.168.0.2")},
      {u"Subnetmask", [](CNetwork& n) { return n.GetSubnetMask() == u"255.255.255.0"; }, REG_SZ,
       Text(u"255.255.255.0")},
      {u"EnableDHCP", [](CNetwork& n) { return n.GetDHCPState() == 0; }, REG_DWORD, Dword(0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Stored(c.name).first, 0u);
    EXPECT_TRUE(c.read(m_network)) << platform::ToUtf8(c.name);
    EXPECT_EQ(Stored(c.name), std::make_pair(c.type, c.stored)) << platform::ToUtf8(c.name);
  }
}

TEST_F(Network, WritesTheSettings) {
  EXPECT_TRUE(m_network.ChangeIPAddress(u"10.1.2.3"));
  EXPECT_TRUE(m_network.ChangeSubnetMask(u"255.255.0.0"));
  EXPECT_EQ(Stored(u"IpAddress"), std::make_pair(DWORD{REG_SZ}, Text(u"10.1.2.3")));
  EXPECT_EQ(Stored(u"Subnetmask"), std::make_pair(DWORD{REG_SZ}, Text(u"255.255.0.0")));
  EXPECT_EQ(m_network.GetIPAddress(), u"10.1.2.3");

  struct Case {
    BOOL flag;
    DWORD stored;
  } cases[] = {{5, 1}, {0, 0}, {1, 1}, {-1, 1}};
  for (const Case& c : cases) {
    EXPECT_TRUE(m_network.EnableDHCP(c.flag));
    EXPECT_EQ(Stored(u"EnableDHCP"), std::make_pair(DWORD{REG_DWORD}, Dword(c.stored))) << c.flag;
    EXPECT_EQ(m_network.GetDHCPState(), c.stored);
  }
}

TEST_F(Network, RebindsTheAdapterThroughTheNetworkDevice) {
  // Without the device there is nothing to rebind.
  EXPECT_TRUE(m_network.ReloadTCPSettings());

  HANDLE ndis = ActivateNdis();
  ASSERT_NE(ndis, INVALID_HANDLE_VALUE);
  m_network.ChangeIPAddress(u"10.1.2.3");
  EXPECT_TRUE(m_network.ReloadTCPSettings());

  // The device takes the eight-character name with its NUL, 18 bytes, and nothing else.
  HANDLE device = CreateFile(u"NDS0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE) << GetLastError();
  char16_t names[500] = {};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(device, 0x17003A, nullptr, 0, names, sizeof names, &returned, nullptr));
  EXPECT_EQ(std::u16string(names, returned / 2), std::u16string(u"DP838151\0\0", 10));
  const char16_t name[] = u"DP838151";
  EXPECT_TRUE(DeviceIoControl(device, 0x17002E, const_cast<char16_t*>(name), 18, nullptr, 0, &returned, nullptr));
  EXPECT_FALSE(DeviceIoControl(device, 0x17002E, const_cast<char16_t*>(name), 16, nullptr, 0, &returned, nullptr));
  const char16_t other[] = u"NE2000";
  EXPECT_FALSE(DeviceIoControl(device, 0x17002E, const_cast<char16_t*>(other), 14, nullptr, 0, &returned, nullptr));
  CloseHandle(device);

  // An adapter without settings cannot be bound: the reload reports it.
  RegDeleteKey(HKEY_LOCAL_MACHINE, kTcpIpKey);
  EXPECT_FALSE(m_network.ReloadTCPSettings());
  DeactivateDevice(ndis);
}

TEST_F(Network, MapsAShareAsAFolderAndKeepsNoCredentials) {
  MakeShare("LABPC", "Reports");
  ASSERT_EQ(m_network.MapNetworkShare(u"PC", u"labpc", u"reports", u"inspector", u"s3cret"), DWORD{ERROR_SUCCESS});
  EXPECT_TRUE(m_network.IsMapped(u"PC"));
  EXPECT_NE(GetFileAttributes(u"\\Network\\PC\\result.txt"), INVALID_FILE_ATTRIBUTES);
  WCHAR remote[64];
  DWORD length = 64;
  ASSERT_EQ(WNetGetConnection(u"PC", remote, &length), DWORD{ERROR_SUCCESS});
  EXPECT_EQ(std::u16string(remote), u"\\\\LABPC\\Reports");
  length = 3;
  EXPECT_EQ(WNetGetConnection(u"PC", remote, &length), DWORD{ERROR_MORE_DATA});
  EXPECT_EQ(length, 16u);

  // The profile keeps the remote name and nothing else.
  HKEY key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Network\\PC", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  std::vector<std::u16string> values;
  for (DWORD i = 0;; ++i) {
    WCHAR name[64];
    BYTE data[256] = {};
    DWORD nameLength = 64, size = sizeof data, type = 0;
    if (RegEnumValue(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    values.push_back(std::u16string(name) + u"=" + reinterpret_cast<const char16_t*>(data));
  }
  RegCloseKey(key);
  EXPECT_EQ(values, std::vector<std::u16string>{u"RemotePath=\\\\LABPC\\Reports"});

  EXPECT_EQ(m_network.UnmapNetworkShare(u"PC", FALSE), DWORD{ERROR_SUCCESS});
  EXPECT_FALSE(m_network.IsMapped(u"PC"));
  EXPECT_EQ(GetFileAttributes(u"\\Network\\PC"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Network\\PC", 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(m_network.UnmapNetworkShare(u"PC", TRUE), DWORD{ERROR_NOT_CONNECTED});
  // The share itself is untouched.
  EXPECT_TRUE(fs::exists(fs::path(platform::PlatformStateDir()) / "network/LABPC/Reports/result.txt"));
}

TEST_F(Network, RefusesSharesItCannotMap) {
  MakeShare("LABPC", "Reports");
  ASSERT_EQ(m_network.MapNetworkShare(u"PC", u"LABPC", u"Reports", u"", u""), DWORD{ERROR_SUCCESS});
  struct Case {
    const char16_t *local, *computer, *share;
    DWORD result;
  } cases[] = {
      {u"Other", u"NOPC", u"Reports", ERROR_BAD_NETPATH},
      {u"Other", u"LABPC", u"Nothing", ERROR_BAD_NET_NAME},
      {u"Other", u"LABPC", u"..", ERROR_BAD_NETPATH},
      {u"Other", u"..", u"LABPC", ERROR_BAD_NETPATH},
      {u"Other", u"LABPC", u"Reports\\..\\..", ERROR_BAD_NETPATH},
      {u"A\\B", u"LABPC", u"Reports", ERROR_BAD_DEVICE},
      {u"..", u"LABPC", u"Reports", ERROR_BAD_DEVICE},
      {u"", u"LABPC", u"Reports", ERROR_BAD_DEVICE},
      {u"pc", u"LABPC", u"Reports", ERROR_ALREADY_ASSIGNED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_network.MapNetworkShare(c.local, c.computer, c.share, u"", u""), c.result)
        << platform::ToUtf8(c.local) << " " << platform::ToUtf8(c.share);
  }
  EXPECT_EQ(GetFileAttributes(u"\\Network\\Other"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Network, ABrokenConnectionIsNotMappedAndIsCleared) {
  MakeShare("LABPC", "Reports");
  ASSERT_EQ(m_network.MapNetworkShare(u"PC", u"LABPC", u"Reports", u"", u""), DWORD{ERROR_SUCCESS});
  fs::remove_all(fs::path(platform::PlatformStateDir()) / "network/LABPC/Reports");
  WCHAR remote[64];
  DWORD length = 64;
  EXPECT_EQ(WNetGetConnection(u"PC", remote, &length), DWORD{ERROR_CONNECTION_UNAVAIL});
  EXPECT_FALSE(m_network.IsMapped(u"PC"));
  EXPECT_EQ(WNetGetConnection(u"PC", remote, &length), DWORD{ERROR_NOT_CONNECTED});
  HKEY key;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Network\\PC", 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
}

}  // namespace
