// A second program of the same system root, started by the file tests.
//   FileTestHelper map <name> <expected text> <text to write at offset 100>
// opens the named page-file mapping, checks the text at its start and writes its answer.
//   FileTestHelper open <path> <r|w|rw> <share: any of r w d, or 0> <close|exit|crash>
// opens a file and closes it, ends with it open, or is killed with it open.
//   FileTestHelper delete <path>
// deletes a file through the platform.
//   FileTestHelper write <path> <bytes>
// creates a file of that many bytes (122 when the volume is full).
//   FileTestHelper space <folder> <total> <free>
// exits 0 when the volume of the folder reports that size and free space, else 123.
//   FileTestHelper host <make|remove|rename|mkdir|rmtree> <host path> [<new host path>]
// changes a host folder with plain host calls, as any other program of the machine may.
// Exits 0 when everything held, the Win32 error of a refused open or delete (below 100), else
// the step that failed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Platform/Win32.h"

namespace {

int Map(char** argv) {
  std::u16string name = platform::FromUtf8(argv[2]);
  HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  if (!mapping) return 111;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return 112;
  auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!view) return 113;
  if (std::strncmp(view, argv[3], std::strlen(argv[3])) != 0) return 114;
  std::memcpy(view + 100, argv[4], std::strlen(argv[4]) + 1);
  if (!UnmapViewOfFile(view) || !CloseHandle(mapping)) return 115;
  return 0;
}

int Refused() {
  DWORD error = GetLastError();
  return error > 0 && error < 100 ? static_cast<int>(error) : 120;
}

int Open(char** argv) {
  std::string access = argv[3], share = argv[4], end = argv[5];
  DWORD desired = (access.find('r') != std::string::npos ? GENERIC_READ : 0) |
                  (access.find('w') != std::string::npos ? GENERIC_WRITE : 0);
  DWORD shareMode = (share.find('r') != std::string::npos ? FILE_SHARE_READ : 0) |
                    (share.find('w') != std::string::npos ? FILE_SHARE_WRITE : 0) |
                    (share.find('d') != std::string::npos ? FILE_SHARE_DELETE : 0);
  HANDLE file = CreateFile(platform::FromUtf8(argv[2]).c_str(), desired, shareMode, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Refused();
  if (end == "crash") std::raise(SIGKILL);  // dies at once, without a core or any clean-up
  if (end == "exit") std::_Exit(0);
  return CloseHandle(file) ? 0 : 121;
}

int Delete(char** argv) { return DeleteFile(platform::FromUtf8(argv[2]).c_str()) ? 0 : Refused(); }

int WriteBytes(char** argv) {
  HANDLE file = CreateFile(platform::FromUtf8(argv[2]).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Refused();
  const std::string bytes(std::strtoul(argv[3], nullptr, 10), 'w');
  DWORD written = 0;
  const bool full = !WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    GetLastError() == ERROR_DISK_FULL;
  CloseHandle(file);
  return full ? 122 : written == bytes.size() ? 0 : 124;
}

int Space(char** argv) {
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceEx(platform::FromUtf8(argv[2]).c_str(), &available, &total, &free)) return Refused();
  const bool same = total.QuadPart == std::strtoull(argv[3], nullptr, 10) &&
                    free.QuadPart == std::strtoull(argv[4], nullptr, 10);
  return same ? 0 : 123;
}

int Host(int argc, char** argv) {
  const std::string op = argv[2], path = argv[3];
  std::error_code ec;
  if (op == "make") {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0 ? 0 : 131;
  }
  if (op == "remove") return ::unlink(path.c_str()) == 0 ? 0 : 132;
  if (op == "rename" && argc == 5) return ::rename(path.c_str(), argv[4]) == 0 ? 0 : 133;
  if (op == "mkdir") return ::mkdir(path.c_str(), 0755) == 0 ? 0 : 134;
  if (op == "rmtree") return std::filesystem::remove_all(path, ec) > 0 && !ec ? 0 : 135;
  return 130;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "map") == 0) return Map(argv);
  if (argc == 6 && std::strcmp(argv[1], "open") == 0) return Open(argv);
  if (argc == 3 && std::strcmp(argv[1], "delete") == 0) return Delete(argv);
  if (argc == 4 && std::strcmp(argv[1], "write") == 0) return WriteBytes(argv);
  if (argc == 5 && std::strcmp(argv[1], "space") == 0) return Space(argv);
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "host") == 0) return Host(argc, argv);
  return 110;
}
