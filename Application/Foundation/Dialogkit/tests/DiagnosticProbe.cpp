// A program of the test image that reaches the diagnostic service as every program does, through
// the client classes. Words are taken in order:
//
//   connect              connects to the service (registering it when no program has)
//   heartbeat            sets up and starts the heartbeat as the instrument's programs do
//   register NAME        result: the status id of this thread registered under NAME; the thread
//                        reports itself alive at once
//   find THREAD          result: the first status id of that thread id
//   delay                result: the longest time between two reports
//
// The exit code is the last result; a failed step ends the program with 0xE0000000 | step. As
// the instrument's programs do, the probe takes its threads out of the heartbeat before it ends,
// and the client disconnects when the program ends: a registration that never reports, or one
// left behind, is judged dead within two validation periods and starves the board's watchdog,
// which then restarts the board under the test.
#include <string>
#include <vector>

#include "Application/Foundation/Dialogkit/CDiagnosticInterface.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/ProbeWords.h"

namespace {

[[noreturn]] void Failed(DWORD step) { ExitProcess(0xE0000000 | step); }

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  std::vector<std::u16string> words = host_test::Words(commandLine);
  CDiagnosticInterface client;
  DWORD result = 0;
  std::vector<CString> registered;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::u16string& word = words[i];
    auto argument = [&]() -> const std::u16string& {
      if (i + 1 >= words.size()) Failed(static_cast<DWORD>(i));
      return words[++i];
    };
    auto heartbeat = [&]() {
      CHeartbeatInterface* interface = client.GetHeartbeatInterface();
      if (!interface) Failed(static_cast<DWORD>(i));
      return interface;
    };
    unsigned long value = 0;
    if (word == u"connect") {
      if (!client.Initialize()) Failed(static_cast<DWORD>(i));
    } else if (word == u"heartbeat") {
      if (client.InitializeHeartbeat(CString(u"\\System\\System\\HeartBeatLog.txt"), CString(u"\\Storage Card"),
                                     CString(u"\\Probe"), 25, 0) != S_OK) {
        Failed(static_cast<DWORD>(i));
      }
    } else if (word == u"register") {
      CString name(argument().c_str());
      if (heartbeat()->RegisterThread(GetCurrentThreadId(), name, value) != S_OK) Failed(static_cast<DWORD>(i));
      registered.push_back(name);
      if (heartbeat()->SetThreadStatus(value, IThreadHeartbeat::eAlive) != S_OK) Failed(static_cast<DWORD>(i));
      result = static_cast<DWORD>(value);
    } else if (word == u"find") {
      unsigned long thread = host_test::Number(argument());
      if (heartbeat()->FindStatusID(thread, 0, value) != S_OK) Failed(static_cast<DWORD>(i));
      result = static_cast<DWORD>(value);
    } else if (word == u"delay") {
      if (heartbeat()->GetMaximumDelay(value) != S_OK) Failed(static_cast<DWORD>(i));
      result = static_cast<DWORD>(value);
    } else {
      Failed(static_cast<DWORD>(i));
    }
  }
  for (const CString& name : registered) {
    if (client.GetHeartbeatInterface()->UnregisterThread(GetCurrentThreadId(), name) != S_OK) {
      Failed(static_cast<DWORD>(words.size()));
    }
  }
  return static_cast<int>(result);
}
