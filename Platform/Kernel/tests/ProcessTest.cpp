#include <gtest/gtest.h>
#include <unistd.h>

#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Win32.h"

namespace {

constexpr DWORD kGenerous = 60000;  // a child under the sanitizers on a loaded machine

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  }

  static std::u16string ChildRecord() {
    HANDLE file = CreateFile(u"\\Temp\\child.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return u"";
    WCHAR buffer[512] = {};
    DWORD read = 0;
    ReadFile(file, buffer, sizeof buffer - sizeof(WCHAR), &read, nullptr);
    CloseHandle(file);
    return buffer;
  }

  // A child that runs until \Temp\release appears, then ends with 9.
  static bool StartHeldChild(PROCESS_INFORMATION& info) {
    WCHAR line[] = u"9 hold";
    return CreateProcess(u"\\Storage Card\\App\\Test\\ProcessChild.exe", line, nullptr, nullptr, FALSE, 0, nullptr,
                         nullptr, nullptr, &info);
  }

  platform::TemporaryRoot root;
};

}  // namespace

TEST_F(ProcessTest, StartsAProgramOfTheImageAndReadsItsExitCode) {
  WCHAR line[] = u"3000000000 -MODE:PA -SYSROOT:\\Storage Card";
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcess(u"\\Storage Card\\App\\Test\\ProcessChild.exe", line, nullptr, nullptr, FALSE, 0,
                            nullptr, nullptr, nullptr, &info))
      << GetLastError();
  EXPECT_NE(info.dwProcessId, 0u);
  EXPECT_EQ(GetProcessId(info.hProcess), info.dwProcessId);
  ASSERT_EQ(WaitForSingleObject(info.hProcess, kGenerous), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 3000000000u) << "all 32 bits of the exit code";
  EXPECT_EQ(ChildRecord(),
            u"\\Storage Card\\App\\Test\\ProcessChild.exe|3000000000 -MODE:PA -SYSROOT:\\Storage Card");
  EXPECT_TRUE(CloseHandle(info.hThread));
  EXPECT_TRUE(CloseHandle(info.hProcess));
}

TEST_F(ProcessTest, ACopyOfAProgramIsAProgram) {
  ASSERT_TRUE(CreateDirectory(u"\\System\\Bin", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(CopyFile(u"\\Storage Card\\App\\Test\\ProcessChild.exe", u"\\System\\Bin\\Child.exe", FALSE));
  WCHAR line[] = u"5 copied";
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcess(u"\\System\\Bin\\Child.exe", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                            &info))
      << GetLastError();
  ASSERT_EQ(WaitForSingleObject(info.hProcess, kGenerous), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  EXPECT_EQ(code, 5u);
  EXPECT_EQ(ChildRecord(), u"\\System\\Bin\\Child.exe|5 copied");
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

TEST_F(ProcessTest, ExitProcessHandsOverTheWholeCode) {
  WCHAR line[] = u"4000000001 exitprocess";
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcess(u"\\Storage Card\\App\\Test\\ProcessChild.exe", line, nullptr, nullptr, FALSE, 0,
                            nullptr, nullptr, nullptr, &info));
  ASSERT_EQ(WaitForSingleObject(info.hThread, kGenerous), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  EXPECT_EQ(code, 4000000001u);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

TEST_F(ProcessTest, TakesTheProgramFromTheCommandLineWithoutAnApplicationName) {
  WCHAR line[] = u"\"\\STORAGE CARD\\App\\Test\\ProcessChild\" 7 words";
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcess(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  ASSERT_EQ(WaitForSingleObject(info.hProcess, kGenerous), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(ChildRecord(), u"\\Storage Card\\App\\Test\\ProcessChild.exe|7 words");
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

TEST_F(ProcessTest, RunningProgramIsStillActive) {
  WCHAR line[] = u"5 hold";
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcess(u"\\Storage Card\\App\\Test\\ProcessChild.exe", line, nullptr, nullptr, FALSE, 0,
                            nullptr, nullptr, nullptr, &info));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  HANDLE release = CreateFile(u"\\Temp\\release", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(release, INVALID_HANDLE_VALUE);
  CloseHandle(release);
  HANDLE both[] = {info.hProcess, info.hThread};
  ASSERT_EQ(WaitForMultipleObjects(2, both, TRUE, kGenerous), WAIT_OBJECT_0);
  GetExitCodeProcess(info.hProcess, &code);
  EXPECT_EQ(code, 5u);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

TEST_F(ProcessTest, StartErrors) {
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\Folder.exe", nullptr));
  struct Case {
    const WCHAR* program;
    DWORD error;
  } cases[] = {
      {u"\\Storage Card\\App\\Test\\Missing.exe", ERROR_FILE_NOT_FOUND},
      {u"\\Storage Card\\Nowhere\\ProcessChild.exe", ERROR_PATH_NOT_FOUND},
      {u"NotInWindows", ERROR_FILE_NOT_FOUND},
      {u"\\Storage Card\\..\\..\\bin\\sh", ERROR_ACCESS_DENIED},
      {u"\\Temp\\Folder.exe", ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    PROCESS_INFORMATION info{};
    SetLastError(0);
    EXPECT_FALSE(CreateProcess(c.program, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
        << platform::ToUtf8(c.program);
    EXPECT_EQ(GetLastError(), c.error) << platform::ToUtf8(c.program);
  }
  DWORD code;
  EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ProcessTest, OpensAProgramOfTheRootByIdAndSeesItEnd) {
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(StartHeldChild(info));
  HANDLE opened = OpenProcess(SYNCHRONIZE, FALSE, info.dwProcessId);
  ASSERT_NE(opened, nullptr) << GetLastError();
  EXPECT_EQ(GetProcessId(opened), info.dwProcessId);
  EXPECT_EQ(WaitForSingleObject(opened, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(opened, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  // Without the right to end it, the program goes on.
  EXPECT_FALSE(TerminateProcess(opened, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  HANDLE release = CreateFile(u"\\Temp\\release", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(release, INVALID_HANDLE_VALUE);
  CloseHandle(release);
  EXPECT_EQ(WaitForSingleObject(opened, kGenerous), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, kGenerous), WAIT_OBJECT_0);
  GetExitCodeProcess(info.hProcess, &code);
  EXPECT_EQ(code, 9u);
  EXPECT_TRUE(CloseHandle(opened));
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

TEST_F(ProcessTest, TerminatesAProgramOpenedById) {
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(StartHeldChild(info));
  HANDLE opened = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, info.dwProcessId);
  ASSERT_NE(opened, nullptr) << GetLastError();
  EXPECT_EQ(WaitForSingleObject(opened, 100), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_TRUE(TerminateProcess(opened, 1)) << GetLastError();
  EXPECT_EQ(WaitForSingleObject(opened, kGenerous), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(opened, &code);
  EXPECT_EQ(code, 1u);
  // The program was never released, so only the termination can have ended it.
  ASSERT_EQ(WaitForSingleObject(info.hProcess, kGenerous), WAIT_OBJECT_0);
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\release"), INVALID_FILE_ATTRIBUTES);
  CloseHandle(opened);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

TEST_F(ProcessTest, TerminatesAStartedProgramWithItsCode) {
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(StartHeldChild(info));
  ASSERT_TRUE(TerminateProcess(info.hProcess, 3000000007u));
  ASSERT_EQ(WaitForSingleObject(info.hProcess, kGenerous), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  EXPECT_EQ(code, 3000000007u);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

TEST_F(ProcessTest, OpensNoProcessOutsideTheRoot) {
  // The test itself is a host program outside the root; 0 and an id past the host's range
  // name no program at all.
  const DWORD ids[] = {GetCurrentProcessId(), static_cast<DWORD>(::getppid()), 0, 0x7FFFFFF0u};
  for (DWORD id : ids) {
    SetLastError(0);
    EXPECT_EQ(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id), nullptr) << id;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << id;
  }
  EXPECT_FALSE(TerminateProcess(nullptr, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}
