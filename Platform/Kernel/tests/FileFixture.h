// A fresh system root for each test, with helpers that set up and read back host files.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Win32.h"

extern char** environ;

class FileFixture : public ::testing::Test {
 protected:
  // Runs FileTestHelper, the second program built beside the tests, in this root and answers
  // its exit code (-1 when it did not exit normally); waits a generous, bounded time.
  static int RunHelper(const std::vector<std::string>& arguments) {
    char self[4096];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return -1;
    std::string program(self, static_cast<size_t>(length));
    program = program.substr(0, program.rfind('/')) + "/FileTestHelper";
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copies(arguments);
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    for (int i = 0; i < 12000; ++i) {  // two minutes at most
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -2;
  }

  void TearDown() override { platform::ResetVolumeSizes(); }

  // The root as the resolver spells it (without links).
  std::string RealRoot() const {
    char* real = ::realpath(root_.path().c_str(), nullptr);
    std::string result = real ? real : "";
    free(real);
    return result;
  }
  std::string Host(const std::string& relative) const { return root_.path() + "/" + relative; }

  void MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(Host(relative));
  }
  void MakeFile(const std::string& relative, const std::string& content = "") const {
    std::ofstream(Host(relative), std::ios::binary) << content;
  }
  std::string HostContent(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  bool HostExists(const std::string& relative) const {
    struct stat st;
    return ::lstat(Host(relative).c_str(), &st) == 0;
  }

  // Whole-file access through the board's calls.
  static bool Write(LPCWSTR path, const std::string& content) {
    HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == content.size();
  }
  static std::string Read(LPCWSTR path) {
    HANDLE h = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<error " + std::to_string(GetLastError()) + ">";
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    CloseHandle(h);
    return content;
  }

  platform::TemporaryRoot root_;
};
