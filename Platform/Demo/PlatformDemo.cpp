// Shows on the terminal what the platform layer under the instrument does today. It runs from
// the staged system root as "\Windows\PlatformDemo.exe".
#include <cstdio>
#include <string>

#include "Platform/Win32.h"

namespace {

std::string Utf8(const std::u16string& text) { return platform::ToUtf8(text); }

void ShowText() {
  CString reading;
  reading.Format(_T("%s: %.2f dB, register %08X, probe %S"), _T("Gain"), 12.5, 0xBEEFu, "Pr\xFC" "fkopf");
  std::printf("  CString::Format       \"%s\"\n", Utf8(reading.GetString()).c_str());
  WCHAR message[128];
  DWORD_PTR args[] = {0xC0DE};
  FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                u"Application error.  Code: %1!08x!", 0, 0, message, 128, reinterpret_cast<va_list*>(args));
  std::printf("  FormatMessage         \"%s\"\n", Utf8(message).c_str());
}

void ShowProgram() {
  WCHAR path[MAX_PATH];
  GetModuleFileName(nullptr, path, MAX_PATH);
  std::printf("  this program          %s\n", Utf8(path).c_str());
  DWORD size = GetFileVersionInfoSize(path, nullptr);
  std::u16string version = u"(none)";
  if (size) {
    std::u16string block(size / 2 + 1, u'\0');
    WCHAR* text = nullptr;
    UINT length = 0;
    if (GetFileVersionInfo(path, 0, size, block.data()) &&
        VerQueryValue(block.data(), u"\\StringFileInfo\\040904b0\\ProductVersion",
                      reinterpret_cast<LPVOID*>(&text), &length)) {
      version = text;
    }
  }
  std::printf("  product version       %s\n", Utf8(version).c_str());
}

void ShowFiles() {
  HANDLE file = CreateFile(u"\\Storage Card\\Weld A.cfg", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, "gain=42dB\n", 10, &written, nullptr);
  CloseHandle(file);
  std::string host;
  platform::ResolvePath(u"\\STORAGE CARD\\weld a.CFG", host);
  std::printf("  \\STORAGE CARD\\weld a.CFG is the host file %s\n", host.c_str());
  DWORD attributes = GetFileAttributes(u"\\..\\etc\\passwd");
  std::printf("  \\..\\etc\\passwd        attributes %#lx, error %lu (access denied)\n",
              static_cast<unsigned long>(attributes), static_cast<unsigned long>(GetLastError()));
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(u"\\*", &data);
  std::printf("  folders under \\       ");
  if (find != INVALID_HANDLE_VALUE) {
    do std::printf(" [%s]", Utf8(data.cFileName).c_str());
    while (FindNextFile(find, &data));
    FindClose(find);
  }
  std::printf("\n");
}

void ShowRegistry() {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                     &key, nullptr) != ERROR_SUCCESS) {
    std::printf("  registry              not available\n");
    return;
  }
  DWORD runs = 0, size = sizeof runs;
  RegQueryValueEx(key, u"PlatformDemoRuns", nullptr, nullptr, reinterpret_cast<BYTE*>(&runs), &size);
  ++runs;
  RegSetValueEx(key, u"PlatformDemoRuns", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&runs), sizeof runs);
  RegCloseKey(key);
  std::printf("  registry              PlatformDemoRuns = %lu (kept in the root between runs)\n",
              static_cast<unsigned long>(runs));
}

DWORD WINAPI Worker(LPVOID parameter) {
  return WaitForSingleObject(static_cast<HANDLE>(parameter), 10000) == WAIT_OBJECT_0 ? 1 : 0;
}

void ShowThreadsAndClock() {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE threads[3];
  for (HANDLE& thread : threads) thread = CreateThread(nullptr, 0, Worker, go, 0, nullptr);
  SetEvent(go);
  WaitForMultipleObjects(3, threads, TRUE, 10000);
  DWORD released = 0;
  for (HANDLE thread : threads) {
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    released += code;
    CloseHandle(thread);
  }
  std::printf("  threads               %lu of 3 released by one manual-reset event\n",
              static_cast<unsigned long>(released));

  platform::ManualClock clock(0xFFFFFF00u);
  DWORD before = GetTickCount();
  clock.Advance(30000);
  std::printf("  manual clock          GetTickCount %#lx -> %#lx after 30 s of simulated time\n",
              static_cast<unsigned long>(before), static_cast<unsigned long>(GetTickCount()));
  CloseHandle(go);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  std::printf("Tessivor platform layer (the instrument itself does not boot yet)\n");
  std::printf("  system root           %s\n", platform::SystemRoot().c_str());
  ShowProgram();
  ShowText();
  ShowFiles();
  ShowRegistry();
  ShowThreadsAndClock();
  return 0;
}
