// A root with the test image staged and the test diagnostic service where a program of the root
// looks for "Watchkeeper.dll", with readers of what the service was asked and holds.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Foundation/Dialogkit/tests/TestWatchkeeper.h"
#include "Application/Foundation/ThreadStatus/DiagnosticRecords.h"
#include "Platform/Devices.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Win32.h"

namespace dialogkit_test {

// The libraries a test can put where programs look for the service: the test service, or the
// service itself (which has no readers of its own: only the protocol observes it).
constexpr const char16_t* kTestServiceImage = u"\\Windows\\TestWatchkeeper.dll";
constexpr const char16_t* kRealServiceImage = u"\\Windows\\Watchkeeper.dll";

class DiagnosticServiceTest : public ::testing::Test {
 protected:
  explicit DiagnosticServiceTest(const char16_t* library = kTestServiceImage) : m_library(library) {}

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // A test executable runs from the root's top folder: its service library is "\Watchkeeper.dll".
    ASSERT_TRUE(CopyFile(m_library, u"\\Watchkeeper.dll", FALSE)) << GetLastError();
    if (!IsTestService()) return;
    m_module = LoadLibrary(u"\\Watchkeeper.dll");
    ASSERT_NE(m_module, nullptr);
    m_takeRequests = Export<TestWatchkeeperTakeRequestsFunction>("TestWatchkeeperTakeRequests");
    m_setFaults = Export<TestWatchkeeperSetFaultsFunction>("TestWatchkeeperSetFaults");
    m_snapshot = Export<TestWatchkeeperSnapshotFunction>("TestWatchkeeperTakeSnapshot");
    m_thread = Export<TestWatchkeeperThreadFunction>("TestWatchkeeperThread");
    ASSERT_TRUE(m_takeRequests && m_setFaults && m_snapshot && m_thread);
    SetFaults({});
    Requests();
  }

  void TearDown() override {
    // A test that stopped half-way leaves no service to the next one.
    HANDLE left = GetServiceHandle(u"DIA0:", nullptr, nullptr);
    if (left != INVALID_HANDLE_VALUE) DeregisterService(left);
    if (m_module) {
      SetFaults({});
      FreeLibrary(m_module);
    }
  }

  bool IsTestService() const { return std::u16string_view(m_library) == kTestServiceImage; }

  // The requests since the last call, "start;state;register".
  std::string Requests() {
    char buffer[8192];
    m_takeRequests(buffer, sizeof buffer);
    return buffer;
  }
  // The same without the polls of the service's and the heartbeat's state that precede every
  // heartbeat operation.
  std::string RequestsBesidePolls() {
    std::stringstream all(Requests());
    std::string name, kept;
    while (std::getline(all, name, ';')) {
      if (name == "state" || name == "started") continue;
      kept += (kept.empty() ? "" : ";") + name;
    }
    return kept;
  }
  void SetFaults(TestWatchkeeperFaults faults) { m_setFaults(&faults); }
  TestWatchkeeperSnapshot Snapshot() {
    TestWatchkeeperSnapshot snapshot;
    m_snapshot(&snapshot);
    return snapshot;
  }
  // The state of a registration (CStatus::eNoStatus when there is none) and its note.
  DWORD ThreadState(DWORD statusId, std::u16string* note = nullptr) {
    WCHAR text[THREAD_TEXT_LENGTH] = {};
    DWORD state = m_thread(statusId, text);
    if (note) *note = text;
    return state;
  }
  static bool ServiceRegistered() { return GetServiceHandle(u"DIA0:", nullptr, nullptr) != INVALID_HANDLE_VALUE; }
  static std::u16string ServiceLibrary() {
    WCHAR name[MAX_PATH] = {};
    DWORD bytes = sizeof name;
    if (GetServiceHandle(u"DIA0:", name, &bytes) == INVALID_HANDLE_VALUE) return u"";
    return name;
  }

  platform::TemporaryRoot root;

 private:
  template <typename F>
  F Export(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(m_module, name));
  }
  const char16_t* m_library;
  HMODULE m_module = nullptr;
  TestWatchkeeperTakeRequestsFunction m_takeRequests = nullptr;
  TestWatchkeeperSetFaultsFunction m_setFaults = nullptr;
  TestWatchkeeperSnapshotFunction m_snapshot = nullptr;
  TestWatchkeeperThreadFunction m_thread = nullptr;
};

}  // namespace dialogkit_test
