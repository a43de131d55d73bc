// The FAT utilities of the platform ("FATUTIL.DLL"), on the volumes of the root (FatUtilities.h).
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Devices/FatUtilities.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

namespace fs = std::filesystem;

// The host folder of the partition's volume; empty for a bad handle or a missing volume.
fs::path VolumeFolder(HANDLE volume, DWORD& error) {
  std::u16string folder = platform::PartitionVolumeFolder(volume);
  if (folder.empty()) {
    error = ERROR_INVALID_HANDLE;
    return {};
  }
  std::string host;
  std::error_code ec;
  if (platform::ResolvePath(folder.c_str(), host) != ERROR_SUCCESS || !fs::is_directory(host, ec)) {
    error = ERROR_NOT_READY;
    return {};
  }
  error = ERROR_SUCCESS;
  return host;
}

void Progress(PFN_PROGRESS progress, DWORD percent) {
  if (progress) progress(percent);
}

void Tell(PFN_MESSAGE message, const std::u16string& text, const char16_t* caption) {
  if (!message) return;
  std::u16string body = text, title = caption;
  message(body.data(), title.data(), FALSE);
}

// Visits every entry of the folder's tree; `visit(entry, readable)` for each, with the
// percentage of top-level entries done reported after each.
template <typename Visit>
DWORD Walk(const fs::path& folder, PFN_PROGRESS progress, Visit visit) {
  std::error_code ec;
  std::vector<fs::path> top;
  for (const auto& entry : fs::directory_iterator(folder, ec)) top.push_back(entry.path());
  if (ec) return ERROR_NOT_READY;
  Progress(progress, 0);
  for (size_t i = 0; i < top.size(); ++i) {
    std::error_code entryError;
    bool directory = fs::is_directory(fs::symlink_status(top[i], entryError));
    visit(top[i], !entryError);
    if (directory) {
      fs::recursive_directory_iterator it(top[i], entryError), end;
      if (entryError) visit(top[i], false);
      for (; !entryError && it != end; it.increment(entryError)) {
        std::error_code statusError;
        it->symlink_status(statusError);
        visit(it->path(), !statusError);
      }
      if (entryError) visit(top[i], false);
    }
    Progress(progress, static_cast<DWORD>((i + 1) * 100 / top.size()));
  }
  Progress(progress, 100);
  return ERROR_SUCCESS;
}

}  // namespace

EXPORT DWORD FormatVolume(HANDLE volume, PDISK_INFO, PFMTVOLOPTS, PFN_PROGRESS progress, PFN_MESSAGE message) {
  DWORD error;
  fs::path folder = VolumeFolder(volume, error);
  if (folder.empty()) return error;
  std::u16string question = u"All data on " + platform::PartitionVolumeFolder(volume) + u" will be lost. Format it?";
  std::u16string caption = u"Format";
  if (!message || !message(question.data(), caption.data(), TRUE)) return ERROR_CANCELLED;
  Progress(progress, 0);
  std::error_code ec;
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(folder, ec)) entries.push_back(entry.path());
  for (size_t i = 0; i < entries.size(); ++i) {
    fs::remove_all(entries[i], ec);
    if (ec) return ERROR_ACCESS_DENIED;
    Progress(progress, static_cast<DWORD>((i + 1) * 100 / entries.size()));
  }
  Progress(progress, 100);
  return ERROR_SUCCESS;
}

EXPORT DWORD ScanVolume(HANDLE volume, PDISK_INFO, PSCANVOLOPTS, PFN_PROGRESS progress, PFN_MESSAGE message) {
  DWORD error;
  fs::path folder = VolumeFolder(volume, error);
  if (folder.empty()) return error;
  return Walk(folder, progress, [&](const fs::path& entry, bool readable) {
    if (!readable) Tell(message, u"Cannot read " + platform::FromUtf8(entry.filename().string()), u"Scan");
  });
}

EXPORT DWORD DefragVolume(HANDLE volume, PDISK_INFO, PDEFRAGOPTS, PFN_PROGRESS progress, PFN_MESSAGE) {
  DWORD error;
  fs::path folder = VolumeFolder(volume, error);
  if (folder.empty()) return error;
  // Files of the root's volumes are never fragmented: there is nothing to move.
  return Walk(folder, progress, [](const fs::path&, bool) {});
}
