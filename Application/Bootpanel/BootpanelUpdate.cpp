// The update program of the root, run when it is newer than the one last run, and the countdown
// during which a key asks for an update from an external drive.
#include "Application/Bootpanel/BootpanelResources.h"
#include "Application/Bootpanel/CBootpanelDlg.h"
#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Platform/Kernel/Files.h"

namespace {

constexpr const char16_t* kUpdateMarker = u"\\System\\System\\Update.sys";
constexpr UINT kFatalUpdateStartLine = 1;

// The file version's four words, most significant first, as one number.
uint64_t FileVersion(const VS_FIXEDFILEINFO& block) {
  return (static_cast<uint64_t>(block.dwFileVersionMS) << 32) | block.dwFileVersionLS;
}

}  // namespace

void CBootpanelDlg::RunUpdateIfNewer(bool& completed) {
  completed = false;
  const CString program = m_SystemRoot + u"\\System\\Startup\\Update.exe";
  CFileVersionReader reader(program);
  VS_FIXEDFILEINFO current{};
  if (!reader.GetFixedFileInfo(current)) {
    Say(eMT_OK, IDS_UPDATE_MISSING);
    return;
  }
  bool newer = true;
  HANDLE marker = CreateFile(kUpdateMarker, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (marker != INVALID_HANDLE_VALUE) {
    VS_FIXEDFILEINFO last{};
    DWORD read = 0;
    if (ReadFile(marker, &last, sizeof last, &read, nullptr) && read == sizeof last) {
      newer = FileVersion(last) < FileVersion(current);
    }
    CloseHandle(marker);
  }
  if (!newer) return;
  ReleaseKeyboardDriver(false);
  std::vector<WCHAR> line(1, 0);
  PROCESS_INFORMATION info{};
  if (!CreateProcess(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
    ShowFatalError(u"Bootpanel", kFatalUpdateStartLine, nullptr);
    InitKeyboardDriver();
    return;
  }
  CloseHandle(info.hThread);
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  if (code == kUpdateCompleted) {
    completed = true;
    return;
  }
  InitKeyboardDriver();
}

void CBootpanelDlg::StartUpdateCountdown() {
  m_CountdownStarted = true;
  SetTimer(kCountdownTimer, kCountdownPeriod, nullptr);
  OnCountdownTick();
}

void CBootpanelDlg::OnCountdownTick() {
  if (m_Countdown != 0) {
    SetStatusText(Text(IDS_UPDATE_COUNTDOWN, static_cast<int>(m_Countdown)));
    --m_Countdown;
    return;
  }
  SetStatusText(CString());
  SetEvent(m_CountdownDone);
  KillTimer(kCountdownTimer);
}

void CBootpanelDlg::OnUpdateFromUsb() {
  if (!m_CountdownStarted) return;
  DWORD exitCode = 0;
  const bool running = m_InitThread && GetExitCodeThread(m_InitThread, &exitCode) && exitCode == STILL_ACTIVE;
  const bool done = WaitForSingleObject(m_CountdownDone, 0) == WAIT_OBJECT_0;
  if (done && running) return;
  if (!done) {
    KillTimer(kCountdownTimer);
    SetStatusText(CString());
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  SetEvent(m_CountdownDone);
}
