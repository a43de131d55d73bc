#include "Platform/Devices/NetworkConnections.h"

#include <filesystem>
#include <system_error>

#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Registry/Registry.h"

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kProfileKey = u"Network";

fs::path NetworkFolder() { return fs::path(platform::PlatformStateDir()) / "network"; }

// The host entry of a name in "\Network"; empty for a name that is not one plain folder name.
fs::path LocalEntry(LPCWSTR localName) {
  if (!localName || !*localName) return {};
  std::u16string name(localName);
  if (name.find_first_of(u"\\/:*?\"<>|") != std::u16string::npos || name == u"." || name == u"..") return {};
  std::string host;
  if (platform::ResolvePath(u"\\Network", host) != ERROR_SUCCESS) return {};
  // Names are compared as the board does: an entry of another case is the same name.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(host, ec)) {
    if (_wcsicmp(platform::FromUtf8(entry.path().filename().string()).c_str(), name.c_str()) == 0) return entry.path();
  }
  return fs::path(host) / platform::ToUtf8(name);
}

// A child of a host folder by name, compared as the board does (case-insensitive).
fs::path FindChild(const fs::path& folder, const std::u16string& name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_directory(ec) && _wcsicmp(platform::FromUtf8(entry.path().filename().string()).c_str(),
                                           name.c_str()) == 0) {
      return entry.path();
    }
  }
  return {};
}

std::u16string ProfileKeyOf(LPCWSTR localName) { return std::u16string(kProfileKey) + u"\\" + localName; }

bool IsRecorded(LPCWSTR localName) {
  HKEY key;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, ProfileKeyOf(localName).c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

void Record(LPCWSTR localName, const std::u16string& remote) {
  HKEY key;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, ProfileKeyOf(localName).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                     &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueEx(key, u"RemotePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(remote.c_str()),
                static_cast<DWORD>((remote.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

}  // namespace

DWORD WNetAddConnection3(HWND, LPNETRESOURCE resource, LPCWSTR, LPCWSTR, DWORD flags) {
  if (!resource || !resource->lpRemoteName || (resource->dwType != RESOURCETYPE_DISK &&
                                               resource->dwType != RESOURCETYPE_ANY)) {
    return ERROR_INVALID_PARAMETER;
  }
  fs::path entry = LocalEntry(resource->lpLocalName);
  if (entry.empty()) return ERROR_BAD_DEVICE;
  // "\\computer\share", nothing more.
  std::u16string remote(resource->lpRemoteName);
  if (remote.size() < 5 || remote[0] != u'\\' || remote[1] != u'\\') return ERROR_BAD_NETPATH;
  size_t split = remote.find(u'\\', 2);
  if (split == std::u16string::npos || split == 2 || split + 1 >= remote.size() ||
      remote.find_first_of(u"\\/", split + 1) != std::u16string::npos ||
      remote.find(u'/') != std::u16string::npos) {
    return ERROR_BAD_NETPATH;
  }
  std::u16string computerName = remote.substr(2, split - 2), shareName = remote.substr(split + 1);
  if (computerName == u"." || computerName == u".." || shareName == u"." || shareName == u"..") {
    return ERROR_BAD_NETPATH;
  }
  fs::path computer = FindChild(NetworkFolder(), computerName);
  if (computer.empty()) return ERROR_BAD_NETPATH;
  fs::path share = FindChild(computer, shareName);
  if (share.empty()) return ERROR_BAD_NET_NAME;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(entry, ec))) return ERROR_ALREADY_ASSIGNED;
  fs::create_directory_symlink(share, entry, ec);
  if (ec) return ERROR_ACCESS_DENIED;
  if (flags & CONNECT_UPDATE_PROFILE) {
    std::u16string canonical = u"\\\\" + platform::FromUtf8(computer.filename().string()) + u"\\" +
                               platform::FromUtf8(share.filename().string());
    Record(resource->lpLocalName, canonical);
  }
  return ERROR_SUCCESS;
}

DWORD WNetCancelConnection2(LPCWSTR name, DWORD flags, BOOL) {
  fs::path entry = LocalEntry(name);
  if (entry.empty()) return ERROR_BAD_DEVICE;
  std::error_code ec;
  bool linked = fs::is_symlink(fs::symlink_status(entry, ec));
  bool recorded = IsRecorded(name);
  if (!linked && !recorded) return ERROR_NOT_CONNECTED;
  // Nothing stays open on a share here, so forcing changes nothing.
  if (linked && !fs::remove(entry, ec)) return ERROR_ACCESS_DENIED;
  if (recorded && (flags & CONNECT_UPDATE_PROFILE)) RegDeleteKey(HKEY_CURRENT_USER, ProfileKeyOf(name).c_str());
  return ERROR_SUCCESS;
}

DWORD WNetGetConnection(LPCWSTR localName, LPWSTR remoteName, LPDWORD length) {
  if (!length) return ERROR_INVALID_PARAMETER;
  fs::path entry = LocalEntry(localName);
  if (entry.empty()) return ERROR_BAD_DEVICE;
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(entry, ec))) {
    return IsRecorded(localName) ? ERROR_CONNECTION_UNAVAIL : ERROR_NOT_CONNECTED;
  }
  fs::path target = fs::read_symlink(entry, ec);
  fs::path share = target.filename(), computer = target.parent_path().filename();
  if (ec || !fs::is_directory(target, ec) || target.parent_path().parent_path() != NetworkFolder()) {
    return ERROR_CONNECTION_UNAVAIL;
  }
  std::u16string remote = u"\\\\" + platform::FromUtf8(computer.string()) + u"\\" + platform::FromUtf8(share.string());
  DWORD needed = static_cast<DWORD>(remote.size() + 1);
  if (!remoteName || *length < needed) {
    *length = needed;
    return ERROR_MORE_DATA;
  }
  std::copy(remote.c_str(), remote.c_str() + needed, remoteName);
  return ERROR_SUCCESS;
}
