#include "Platform/Kernel/Sound.h"

#include <cstring>
#include <mutex>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::u16string>& Played() {
  static std::vector<std::u16string> played;
  return played;
}

bool IsWaveFile(LPCWSTR path) {
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char header[12] = {};
  DWORD read = 0;
  const BOOL ok = ReadFile(file, header, sizeof header, &read, nullptr);
  CloseHandle(file);
  return ok && read == sizeof header && std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}

}  // namespace

BOOL PlaySound(LPCWSTR sound, HMODULE, DWORD flags) {
  if (sound == nullptr) return TRUE;
  // Sounds named by a resource or an alias are not kept by the board's programs.
  if ((flags & SND_FILENAME) == 0 || !IsWaveFile(sound)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::lock_guard hold(Lock());
  Played().push_back(sound);
  return TRUE;
}

namespace platform {

std::vector<std::u16string> PlayedSounds() {
  std::lock_guard hold(Lock());
  return Played();
}

void ForgetPlayedSounds() {
  std::lock_guard hold(Lock());
  Played().clear();
}

}  // namespace platform
