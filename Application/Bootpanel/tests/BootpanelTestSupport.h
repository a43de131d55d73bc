// What the launcher's tests share: a fresh root with the test image, a board powered in the
// process, the window test driver, applications laid out as the installer lays them, and a panel
// that records what it says and starts instead of showing boxes and starting programs.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Application/Bootpanel/CBootpanelDlg.h"
#include "Application/Bootpanel/Descriptors/CCheckFile.h"
#include "Application/Bootpanel/Descriptors/CWrapperDescriptor.h"
#include "Application/Bootpanel/Installation/CUpdateInstaller.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "Simulator/Bus/LocalBoard.h"

namespace bootpanel_test {

inline std::u16string U(const CString& text) { return std::u16string(text.GetString()); }

inline const CString kRoot = u"\\Storage Card";
inline const CString kKey = u"SOFTWARE\\KestrixNDT\\Tessivor";
inline const CString kStartup = u"SOFTWARE\\KestrixNDT\\Tessivor\\Startup";

class CRecordingPanel : public CBootpanelDlg {
 public:
  using CBootpanelDlg::AddApplication;
  using CBootpanelDlg::BuildApplicationList;
  using CBootpanelDlg::CopyFolder;
  using CBootpanelDlg::CountFolder;
  using CBootpanelDlg::DeleteFolderContent;
  using CBootpanelDlg::IdentifyPlatform;
  using CBootpanelDlg::OnApplicationChoice;
  using CBootpanelDlg::PrepareApplication;
  using CBootpanelDlg::ReportUpdateError;
  using CBootpanelDlg::UpdateApplicationCorrupted;
  using CBootpanelDlg::UpdateApplicationIncompatible;
  using CBootpanelDlg::UpdateCheckError;
  using CBootpanelDlg::UpdateProgress;
  using CBootpanelDlg::RunInitialisation;
  using CBootpanelDlg::StartApplication;
  using CBootpanelDlg::UpdateCustomFolder;
  using CBootpanelDlg::m_AlternateBoot;
  using CBootpanelDlg::m_Applications;
  using CBootpanelDlg::m_CountdownDone;
  using CBootpanelDlg::m_ForceChoice;
  using CBootpanelDlg::m_ServiceMode;

  CRecordingPanel() { UseSystemRoot(kRoot); }

  struct Said {
    std::u16string text;
    eMessageType type;
  };
  std::vector<Said> said;
  std::deque<long> answers;  // the buttons pressed, in turn (0 OK or Yes, 1 No); then 0
  std::vector<std::u16string> started;  // "program|command line"
  bool startsReally = false;
  bool startFails = false;
  int ended = 0;

  // The progress boxes: "TEXT [low-high]" when one opens, the position when it moves.
  std::vector<std::u16string> boxes;
  std::function<void(long)> onProgress;  // called as a box moves, on the panel's thread

  std::vector<std::u16string> Texts() {
    std::lock_guard hold(m_lock);
    std::vector<std::u16string> texts;
    for (const Said& s : said) texts.push_back(s.text);
    return texts;
  }
  // The texts without the keyboard controller's driver being unusable (which a driver of an
  // earlier case in this process may be, each time the panel takes it back).
  std::vector<std::u16string> TextsBesideTheKeyboard() {
    std::vector<std::u16string> texts = Texts();
    std::erase_if(texts, [](const std::u16string& text) {
      return text.rfind(u"The Tessivor keyboard cannot be initialized.", 0) == 0;
    });
    return texts;
  }

 protected:
  long ShowMessage(const CString& text, eMessageType type) override {
    std::lock_guard hold(m_lock);
    said.push_back({U(text), type});
    if (answers.empty()) return 0;
    const long answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void EndPanel() override { ++ended; }
  void OpenProgress(UINT formatId, long low, long high, LPCWSTR first, LPCWSTR second) override {
    CString box;
    box.Format(u"%s [%ld-%ld]", Text(formatId, first ? first : u"", second ? second : u"").GetString(), low, high);
    boxes.push_back(U(box));
  }
  void SetProgress(long position) override {
    CString at;
    at.Format(u"%ld", position);
    boxes.push_back(U(at));
    if (onProgress) onProgress(position);
  }
  // The staged system copy program is noted with the starts, never run.
  std::unique_ptr<CUpdateInstaller> CreateUpdateInstaller() override {
    class CWatchedInstaller : public CUpdateInstaller {
     public:
      explicit CWatchedInstaller(CRecordingPanel& panel) : m_panel(panel) {}

     protected:
      bool StartSystemCopy(const CString& program, const CString& commandLine) override {
        m_panel.started.push_back(U(program) + u"|" + U(commandLine));
        return !m_panel.startFails;
      }

     private:
      CRecordingPanel& m_panel;
    };
    return std::make_unique<CWatchedInstaller>(*this);
  }
  bool CreateProcessWithRoot(const CString& program, const CString& arguments) override {
    CString line = arguments;
    if (m_AlternateBoot) line += u" -SYSROOT:\"" + SystemRoot() + u"\"";
    started.push_back(U(program) + u"|" + U(line));
    if (startsReally) return CBootpanelDlg::CreateProcessWithRoot(program, arguments);
    if (startFails) SetLastError(ERROR_FILE_NOT_FOUND);
    return !startFails;
  }

 private:
  std::mutex m_lock;
};

// The board of the tests: the main board with the 16/128 phased-array module.
constexpr const char* kBoardProfile =
    "platform = Mainboard\nmodule = PhasedArray16x128\nmainboard.fpgas = absent\nplatform.type = 0\n";

class BootpanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    const std::string profile = root.path() + "/board-profile.txt";
    std::ofstream(profile) << kBoardProfile;
    board = std::make_shared<sim::LocalBoard>(profile);
    ASSERT_TRUE(board->PowerOn(&error)) << error;
    platform::SetCurrentBoard(board);
    PlaceKeyboardDriver();
    WriteCheck("FileFormatVersion=5\r\nCompatibleWithAnyModule=1\r\n");
    // The image's own application has no program of its own yet; the tests lay theirs.
    RemoveApplications();
  }
  void TearDown() override {
    platform::SetCurrentBoard(nullptr);
    if (board) board->PowerOff();
  }

  // What the on-host test uses too, without a board of its own.
 public:
  static void PutFile(const CString& path, const std::string& bytes) {
    HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << platform::ToUtf8(U(path));
    DWORD written = 0;
    if (!bytes.empty()) { ASSERT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)); }
    CloseHandle(h);
  }
  static void WriteCheck(const std::string& lines) { PutFile(kRoot + u"\\SYSTEM.CHK", lines); }
  // The launcher opens the keyboard controller's driver from its own folder.
  static void PlaceKeyboardDriver() {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileName(nullptr, path, MAX_PATH);
    CString folder = path;
    folder = folder.Left(folder.ReverseFind(u'\\'));
    CopyFile(u"\\Windows\\Keyboard.dll", folder + u"\\Keyboard.dll", FALSE);
  }
  // The check file A1.CHK of the probe's application A1 (made by MakeApplication), listing its
  // program and its descriptor, as an update source carries it.
  static void WriteProbeCheck() {
    CCheckFile check;
    ASSERT_EQ(check.Open(kRoot + u"\\App\\A1", u"A1.CHK", CCheckFile::eWrite), CCheckFile::kOk);
    check.SetFileFormatVersion(5);
    check.SetAnyModule(true);
    ASSERT_EQ(check.AddFile(u"\\Bin\\Probe1.exe"), CCheckFile::kOk);
    ASSERT_EQ(check.AddFile(u"\\Probe1.exe.WRP"), CCheckFile::kOk);
    ASSERT_EQ(check.Close(), CCheckFile::kOk);
  }
  static void MakePath(const CString& path) {
    for (int at = path.Find(u'\\', 1); ; at = path.Find(u'\\', at + 1)) {
      CreateDirectory(at < 0 ? path : path.Left(at), nullptr);
      if (at < 0) return;
    }
  }
  static void RemoveTree(const CString& folder) {
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(folder + u"\\*", &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const CString name = data.cFileName;
        if (name == u"." || name == u"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(folder + u"\\" + name);
        } else {
          SetFileAttributes(folder + u"\\" + name, FILE_ATTRIBUTE_NORMAL);
          DeleteFile(folder + u"\\" + name);
        }
      } while (FindNextFile(find, &data));
      FindClose(find);
    }
    RemoveDirectory(folder);
  }
  static void RemoveApplications() { RemoveTree(kRoot + u"\\App"); }

  // An application folder ROOT\App\NAME with the probe as its program and a descriptor that
  // every module part and the platform pass.
  static void MakeApplication(const CString& name, const CString& program, uint32_t kind,
                              bool withProgram = true) {
    const CString folder = kRoot + u"\\App\\" + name;
    MakePath(folder + u"\\Bin");
    if (withProgram) { ASSERT_TRUE(CopyFile(u"\\Windows\\LaunchProbe.exe", folder + u"\\Bin\\" + program, FALSE)); }
    const CString descriptor = folder + u"\\" + program + u".WRP";
    PutFile(descriptor, "");
    CWrapperDescriptor wrapper;
    std::vector<SDependencyEntry> entries;
    for (uint32_t part = 0; part < 256; ++part) entries.push_back({kDependencyModuleBase + part, 0, 0xFFFFFFFF});
    entries.push_back({kDependencyPlatform, 0, 0xFFFFFFFF});
    entries.push_back({kDependencyPlatformWQ, 0, 0xFFFFFFFF});
    wrapper.SetDependencyCount(static_cast<DWORD>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) wrapper.SetDependency(static_cast<DWORD>(i), entries[i]);
    SWrapperTrailer trailer{};
    trailer.componentId = kind;
    wrapper.SetTrailer(trailer);
    wrapper.Write(descriptor);
  }

  static void SetDword(const CString& key, const CString& name, DWORD value) {
    CWindowsRegistry registry;
    registry.Write(HKEY_LOCAL_MACHINE, key, name, value);
  }
  static void SetText(const CString& key, const CString& name, const CString& value) {
    CWindowsRegistry registry;
    registry.Write(HKEY_LOCAL_MACHINE, key, name, value);
  }
  static DWORD GetDword(const CString& key, const CString& name, DWORD absent = 0xDEAD) {
    CWindowsRegistry registry;
    registry.EnableEntryCreation(FALSE);
    return registry.Read(HKEY_LOCAL_MACHINE, key, name, absent);
  }
  static std::u16string GetText(const CString& key, const CString& name) {
    CWindowsRegistry registry;
    registry.EnableEntryCreation(FALSE);
    return U(registry.Read(HKEY_LOCAL_MACHINE, key, name, CString(u"<absent>")));
  }

  // Runs the start-up road on the calling thread, as the initialisation thread runs it, with
  // the countdown over; its exit code.
  static DWORD RunRoad(CRecordingPanel& panel) {
    panel.IdentifyPlatform();
    SetEvent(panel.m_CountdownDone);
    return panel.RunInitialisation();
  }


 protected:
  platform::TemporaryRoot root;
  std::shared_ptr<sim::LocalBoard> board;
  // Every panel and button of a case goes with the driver's windows.
  platform::WindowTestDriver driver;
};

}  // namespace bootpanel_test
