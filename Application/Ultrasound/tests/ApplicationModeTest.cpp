// The application object's mode: chosen from its command line and the instrument's registry,
// checked against the module, recorded for the next start; and the extension manager's absence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/MainApp/App/Appframe/tests/RecordingApp.h"
#include "Application/Ultrasound/CWinAppUltrasound.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"

namespace {

// Drives a test double of the application object through its start-up calls and compares the mode
// it ends in with the registry value it leaves. The fixture writes the stored mode before a start
// and reads it back afterwards, while the double supplies the command line and the module's
// abilities. One table-driven test runs choice, check and recording in that order; the others
// cover a repeated choice, the component list and the message box shown when a process can't
// start.
constexpr const char16_t* kKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\Application\\";

class CTestApp : public appframe_test::CRecordingApp<CWinAppUltrasound> {
 public:
  bool m_pa = true;
  bool m_ut = true;
  // m_lpCmdLine points into m_line's buffer, so the text has to live in the object; a second call
  // replaces both.
  void SetCommandLine(const char16_t* line) {
    m_line = line;
    m_lpCmdLine = m_line.GetBuffer();
  }
  bool IsPAModeSupported() override { return m_pa; }
  bool IsUTModeSupported() override { return m_ut; }

 private:
  CString m_line;
};

struct Box {
  std::u16string text, caption;
  UINT type;
};

// The context is the test's vector of boxes. The strings are copied into it, so they can be
// checked after the call, and IDOK is returned at once.
int Answer(LPCWSTR text, LPCWSTR caption, UINT type, void* context) {
  static_cast<std::vector<Box>*>(context)->push_back({text, caption, type});
  return IDOK;
}

class ApplicationModeTest : public ::testing::Test {
 protected:
  // Missing stands for no stored value.
  static constexpr DWORD kMissing = 0xFFFFFFFFu;
  // kMissing writes nothing and does not delete an older value; the caller has to clear that
  // first.
  void Store(DWORD value) {
    if (value == kMissing) return;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, u"LastUltrasoundAppModeUsed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // An absent key, an absent value and a value of another type all read as kMissing.
  DWORD Stored() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, 0, &key) != ERROR_SUCCESS) return kMissing;
    DWORD value = kMissing;
    DWORD size = sizeof value;
    DWORD type = 0;
    const LONG read =
        RegQueryValueEx(key, u"LastUltrasoundAppModeUsed", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_DWORD ? value : kMissing;
  }

  platform::TemporaryRoot m_root;
};

TEST_F(ApplicationModeTest, CommandLineRegistryAndModuleGiveTheModeThatIsRecorded) {
  struct Case {
    const char16_t* line;
    DWORD stored;
    bool pa, ut;
    eUltrasoundApplicationMode started;
    const char16_t* name;
  };
  // Stored 0 means PA and 1 means UT. With "-MODE:EC" and 1 the line names no known mode, so the
  // stored UT starts; a stored 2 gives PA.
  const Case cases[] = {
      {u"", kMissing, true, true, eUltrasoundApplicationMode_PA, u"Advance Phased Array"},
      {u"", kMissing, false, true, eUltrasoundApplicationMode_UT, u"Conventional UT"},
      {u"-MODE:ut -SYSROOT:\"\\Storage Card\"", 0, true, true, eUltrasoundApplicationMode_UT, u"Conventional UT"},
      {u"-MODE:PA -SYSROOT:\"\\Storage Card\"", 1, true, true, eUltrasoundApplicationMode_PA, u"Advance Phased Array"},
      {u"-MODE:EC", 1, true, true, eUltrasoundApplicationMode_UT, u"Conventional UT"},
      {u"-MODE:EC", 0, true, true, eUltrasoundApplicationMode_PA, u"Advance Phased Array"},
      {u"", 1, true, false, eUltrasoundApplicationMode_PA, u"Advance Phased Array"},  // 0 goes back
      {u"", 2, true, true, eUltrasoundApplicationMode_PA, u"Advance Phased Array"},
      {u"-MODE:UT", 0, true, false, eUltrasoundApplicationMode_PA, u"Advance Phased Array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line '" << CStringA(CString(c.line)).GetString() << "' stored " << c.stored);
    HKEY key = nullptr;
    // The cases share one root and each records its mode. Without this delete, the 0 recorded by
    // the first case would still be there for the second, which needs no stored value.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, 0, &key) == ERROR_SUCCESS) {
      RegDeleteValue(key, u"LastUltrasoundAppModeUsed");
      RegCloseKey(key);
    }
    Store(c.stored);
    // A new object for each case, because a mode once chosen is not chosen again.
    CTestApp app;
    EXPECT_TRUE(app.GetInterfaceModeName().IsEmpty()) << "no mode before the choice";
    app.SetCommandLine(c.line);
    app.m_pa = c.pa;
    app.m_ut = c.ut;
    // The check has to come before the recording: with 1 stored and no UT support, UT is chosen,
    // the check turns it into PA, and 0 is written.
    app.FindApplicationModeToStart();
    app.ValidateApplicationModeSupport();
    app.UpdateLastUsedApplicationMode();
    EXPECT_EQ(app.GetApplicationMode(), c.started);
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(app.GetInterfaceModeName())), c.name);
    EXPECT_EQ(Stored(), static_cast<DWORD>(c.started)) << "the mode that really started is recorded";
  }
}

TEST_F(ApplicationModeTest, AModeOnceSetIsKept) {
  // The registry says UT here, so PA can only come from the first command line, and neither source
  // may change it later.
  Store(1);
  CTestApp app;
  app.SetCommandLine(u"-MODE:PA");
  app.FindApplicationModeToStart();
  ASSERT_EQ(app.GetApplicationMode(), eUltrasoundApplicationMode_PA);
  app.SetCommandLine(u"-MODE:UT");
  app.FindApplicationModeToStart();
  EXPECT_EQ(app.GetApplicationMode(), eUltrasoundApplicationMode_PA);
}

TEST_F(ApplicationModeTest, ProxyLibrariesComeFirstInTheComponentList) {
  CTestApp app;
  CStringArray list;
  app.InitCOMComponent(&list);
  ASSERT_GE(list.GetSize(), 2);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(list[0])), u"Sonoproxy.dll");
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(list[1])), u"Instproxy.dll");
}

TEST_F(ApplicationModeTest, AMissingExtensionManagerIsSaidAndStartUpGoesOn) {
  std::vector<Box> boxes;
  platform::SetMessageBoxAnswerer(Answer, &boxes);
  CTestApp app;
  app.SetCommandLine(u"-MODE:PA -SYSROOT:\"\\Storage Card\"");
  app.StartAddonhost();
  // Taken back before the first ASSERT, which could leave the test early while the answerer still
  // pointed at the local vector.
  platform::SetMessageBoxAnswerer(nullptr, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Addonhost.exe can not be started");
  EXPECT_EQ(boxes[0].caption, u"Error");
  EXPECT_EQ(boxes[0].type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
  EXPECT_TRUE(app.m_shown.empty()) << "no time-out without a process";
}

}  // namespace
