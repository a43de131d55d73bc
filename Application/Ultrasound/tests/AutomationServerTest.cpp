// The program's COM server without the board: its registration asked on the command line, the
// class offered to the other programs and taken back, and the automation object's own answers
// (error information, the application knowing the object made last, the closing event).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/MainApp/App/Appframe/tests/RecordingApp.h"
#include "Application/Ultrasound/CControlUltrasound.h"
#include "Application/Ultrasound/CWinAppUltrasound.h"
#include "Application/Ultrasound/tests/AdviseSink.h"
#include "Platform/Com.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"

namespace {

namespace iu = InstrumentUltrasound;

constexpr const char16_t* kClassKey = u"CLSID\\{7D4456A0-F79A-4F5C-AA79-DCF2D96F00E6}";
constexpr const char16_t* kAppIdKey = u"AppID\\{A7974CFC-7A61-46C7-9169-826D3F0A1CCC}";

class CServerApp : public appframe_test::CRecordingApp<CWinAppUltrasound> {
 public:
  void SetCommandLine(const char16_t* line) {
    m_line = line;
    m_lpCmdLine = m_line.GetBuffer();
  }

 private:
  CString m_line;
};

// The text of a value below HKEY_CLASSES_ROOT (the default one for null); "<missing>" without it.
std::u16string ClassText(const std::u16string& path, LPCWSTR name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) return u"<missing>";
  char16_t text[300] = {};
  DWORD size = sizeof text - sizeof(char16_t);
  DWORD type = 0;
  const LONG read = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS && type == REG_SZ ? std::u16string(text) : u"<missing>";
}

bool ClassKeyExists(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::u16string ProgramPath() {
  char16_t path[MAX_PATH] = {};
  GetModuleFileName(nullptr, path, MAX_PATH);
  return path;
}

// The error information the last call left: description, source and interface.
struct Left {
  std::u16string description, source;
  GUID iid{};
};
Left TakeErrorInfo() {
  Left left;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return left;
  BSTR description = nullptr, source = nullptr;
  info->GetDescription(&description);
  info->GetSource(&source);
  info->GetGUID(&left.iid);
  left.description = description ? description : u"";
  left.source = source ? source : u"";
  SysFreeString(description);
  SysFreeString(source);
  info->Release();
  return left;
}

class AutomationServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  }
  void TearDown() override { app.UninitATL(); }

  platform::TemporaryRoot m_root;
  CServerApp app;
};

void ExpectRegistered() {
  EXPECT_EQ(ClassText(kClassKey), u"ControlUltrasound Class");
  EXPECT_EQ(ClassText(kClassKey, u"AppID"), u"{A7974CFC-7A61-46C7-9169-826D3F0A1CCC}");
  EXPECT_EQ(ClassText(std::u16string(kClassKey) + u"\\LocalServer32"), ProgramPath());
  EXPECT_EQ(ClassText(std::u16string(kClassKey) + u"\\ProgID"), u"Ultrasound.ControlUltrasound.1");
  EXPECT_EQ(ClassText(std::u16string(kClassKey) + u"\\VersionIndependentProgID"), u"Ultrasound.ControlUltrasound");
  EXPECT_EQ(ClassText(std::u16string(kClassKey) + u"\\TypeLib"), u"{59DE988B-8B77-498A-96BA-4A3803B0612E}");
  EXPECT_EQ(ClassText(u"Ultrasound.ControlUltrasound.1\\CLSID"), u"{7D4456A0-F79A-4F5C-AA79-DCF2D96F00E6}");
  EXPECT_EQ(ClassText(u"Ultrasound.ControlUltrasound\\CLSID"), u"{7D4456A0-F79A-4F5C-AA79-DCF2D96F00E6}");
  EXPECT_EQ(ClassText(u"Ultrasound.ControlUltrasound\\CurVer"), u"Ultrasound.ControlUltrasound.1");
  EXPECT_EQ(ClassText(kAppIdKey), u"Ultrasound");
  EXPECT_EQ(ClassText(u"AppID\\Ultrasound.EXE", u"AppID"), u"{A7974CFC-7A61-46C7-9169-826D3F0A1CCC}");
}

TEST_F(AutomationServerTest, TheCommandLineRegistersOrUnregistersAndEndsTheProgram) {
  struct Case {
    const char16_t* line;
    bool registered;  // afterwards
  } cases[] = {
      {u"-RegServer", true},
      {u"-UnregServer", false},
      {u"-MODE:PA /regserver", true},  // after "/", in lower case
      {u"/UNREGSERVER", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.line));
    app.SetCommandLine(c.line);
    EXPECT_FALSE(app.InitATL(false)) << "the program ends after a registration run";
    EXPECT_FALSE(app.IsCOMInitialised());
    if (c.registered) {
      ExpectRegistered();
    } else {
      EXPECT_FALSE(ClassKeyExists(kClassKey));
      EXPECT_FALSE(ClassKeyExists(u"Ultrasound.ControlUltrasound.1"));
      EXPECT_FALSE(ClassKeyExists(u"Ultrasound.ControlUltrasound"));
      EXPECT_FALSE(ClassKeyExists(kAppIdKey));
      EXPECT_FALSE(ClassKeyExists(u"AppID\\Ultrasound.EXE"));
      EXPECT_TRUE(ClassKeyExists(u"CLSID")) << "the roots stay";
      EXPECT_TRUE(ClassKeyExists(u"AppID"));
    }
  }
}

TEST_F(AutomationServerTest, TheRunningProgramOffersItsClassUntilTheEnd) {
  // A switch that is not the line's last item asks nothing: the program starts.
  app.SetCommandLine(u"-RegServer -MODE:PA");
  ASSERT_TRUE(app.InitATL(false));
  EXPECT_TRUE(app.IsCOMInitialised());
  EXPECT_FALSE(ClassKeyExists(kClassKey)) << "nothing registered unless the components were";
  iu::IControlUltrasound* control = nullptr;
  ASSERT_EQ(CoCreateInstance(iu::CLSID_ControlUltrasound, nullptr, CLSCTX_LOCAL_SERVER, iu::IID_IControlUltrasound,
                             reinterpret_cast<void**>(&control)),
            S_OK);
  EXPECT_NE(app.GetControlUltrasound(), nullptr);
  control->Release();
  EXPECT_EQ(app.GetControlUltrasound(), nullptr);
  app.UninitATL();
  EXPECT_FALSE(app.IsCOMInitialised());
  control = nullptr;
  EXPECT_EQ(CoCreateInstance(iu::CLSID_ControlUltrasound, nullptr, CLSCTX_LOCAL_SERVER, iu::IID_IControlUltrasound,
                             reinterpret_cast<void**>(&control)),
            REGDB_E_CLASSNOTREG)
      << "the offer went with the end";
  app.UninitATL();  // a second end does nothing

  // After the system's components were registered, the program registers itself too.
  app.SetCommandLine(u"");
  ASSERT_TRUE(app.InitATL(true));
  ExpectRegistered();
}

// What a client's sink heard.
class ClosingSink : public platform::ComObjectRoot, public iu::IControlUltrasoundEvents {
 public:
  BEGIN_COM_MAP(ClosingSink)
    COM_INTERFACE_ENTRY(iu::IControlUltrasoundEvents)
  END_COM_MAP()
  STDMETHODIMP TessivorClosing() override {
    ++heard;
    return S_OK;
  }
  int heard = 0;
};

TEST_F(AutomationServerTest, TheObjectAnswersWithErrorInformationAndTellsItsClientsOfTheEnd) {
  platform::ComObject<CControlUltrasound>* control = nullptr;
  ASSERT_EQ(platform::CreateComObject(&control), S_OK);
  EXPECT_EQ(app.GetControlUltrasound(), control);

  struct Support {
    const IID& iid;
    HRESULT answer;
  } supports[] = {{iu::IID_IControlUltrasound, S_OK},
                  {iu::IID_IControl, S_OK},
                  {IID_IUnknown, S_FALSE},
                  {IID_IConnectionPointContainer, S_FALSE}};
  for (const Support& s : supports) EXPECT_EQ(control->InterfaceSupportsErrorInfo(s.iid), s.answer);

  // The system's text of the code, the class's source, the interface of the getter.
  EXPECT_EQ(control->get_Alarms(nullptr), E_POINTER);
  Left left = TakeErrorInfo();
  EXPECT_EQ(left.description, u"Invalid pointer");
  EXPECT_TRUE(IsEqualGUID(left.iid, iu::IID_IControl));
  EXPECT_EQ(left.source, u"{7D4456A0-F79A-4F5C-AA79-DCF2D96F00E6}") << "no ProgID registered";
  // Made before the program built its instrument: nothing to hand out.
  iu::IReadings* readings = reinterpret_cast<iu::IReadings*>(1);
  EXPECT_EQ(control->get_Readings(&readings), E_UNEXPECTED);
  EXPECT_EQ(readings, nullptr);
  left = TakeErrorInfo();
  EXPECT_EQ(left.description, u"Catastrophic failure");
  EXPECT_TRUE(IsEqualGUID(left.iid, iu::IID_IControlUltrasound));
  iu::INetworkSettings* network = nullptr;
  EXPECT_EQ(control->get_NetworkSettings(&network), E_NOTIMPL);
  EXPECT_EQ(network, nullptr);

  platform::ComObject<ClosingSink>* sink = nullptr;
  ASSERT_EQ(platform::CreateComObject(&sink), S_OK);
  ASSERT_NE(ultrasound_test::AdviseSink(static_cast<iu::IControlUltrasound*>(control), iu::IID_IControlUltrasoundEvents,
                                        static_cast<iu::IControlUltrasoundEvents*>(sink)),
            0u);
  app.FireTessivorClosing();
  EXPECT_EQ(sink->heard, 1);

  // A second object is the one known; releasing either leaves none, and the end tells no one.
  platform::ComObject<CControlUltrasound>* second = nullptr;
  ASSERT_EQ(platform::CreateComObject(&second), S_OK);
  EXPECT_EQ(app.GetControlUltrasound(), second);
  second->Release();
  EXPECT_EQ(app.GetControlUltrasound(), nullptr);
  app.FireTessivorClosing();
  EXPECT_EQ(sink->heard, 1);
  // An exit after a start that ended before anything was built takes down only what exists.
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(sink->heard, 1);
  EXPECT_EQ(app.GetDocument(), nullptr);
  EXPECT_TRUE(app.m_shown.empty());
  control->Release();
  sink->Release();
}

}  // namespace
