// The fatal-error report: the marker file, every registration of the calling thread marked dead
// with the note, and the box without buttons that only the program ends.
#include "Application/Foundation/Dialogkit/ShowFatalError.h"

#include <string>
#include <vector>

#include "Application/Foundation/Dialogkit/CDiagnosticInterface.h"
#include "Application/Foundation/Dialogkit/CDialogkit.h"
#include "Application/Foundation/Dialogkit/tests/DialogkitTestSupport.h"
#include "Application/Foundation/Dialogkit/tests/DialogkitUiSupport.h"

namespace {

using dialogkit_test::CScriptOwner;
using dialogkit_test::UiTest;

// Drives ShowFatalError along both of its routes: without a sink, the marker file, the dead marks
// in the thread status table and a modal box; with a sink, a plain call to it. The fixture makes
// its own window the thread's main window, so the box's idle messages run a script that records
// what the box shows and then tries to close it. Report leaves those findings in fixture fields,
// which the tests compare once the box has gone. A test that checks the last error sets it right
// before Report, as the text carries it.
constexpr const char16_t* kMarker = u"\\Temp\\FatalError.msg";

class CScanBufferException : public CException {
 public:
  // FALSE says the object is not on the heap, so Delete leaves it alone; the test makes it on its
  // stack.
  CScanBufferException() : CException(FALSE) {}
  using CException::GetErrorMessage;
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT) const override {
    const std::u16string text = u"Out of memory in the scan buffer";
    // maxError counts the terminator too: with room for 10, nine characters are copied and
    // error[9] becomes the zero.
    size_t length = std::min<size_t>(text.size(), maxError - 1);
    std::copy_n(text.begin(), length, error);
    error[length] = 0;
    return TRUE;
  }
};

class ShowFatalErrorTest : public dialogkit_test::DiagnosticServiceTest {
 protected:
  void SetUp() override {
    DiagnosticServiceTest::SetUp();
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
    ASSERT_TRUE(m_owner.Make());
    // The report is given no owner, so its box goes to this window. Without it the idle messages
    // would not reach the script, and nothing would end the modal loop.
    m_thread.m_pMainWnd = &m_owner;
    CreateDirectory(u"\\Temp", nullptr);
  }
  // The main window pointer goes before the window it points to, and the base comes last because
  // it takes the service away and unloads its library.
  void TearDown() override {
    m_thread.m_pMainWnd = nullptr;
    if (m_owner.m_hWnd) m_owner.DestroyWindow();
    CWnd::DeleteTempMap();
    DiagnosticServiceTest::TearDown();
  }

  // Runs the report; the script notes the box, tries Enter, Escape and a click, and the
  // program then ends it.
  void Report(const WCHAR* path, unsigned long line, const CException* exception) {
    // A failed ASSERT in the first step leaves that step alone; the loop goes on to the next ones.
    // The closing Settle gives the released button one more idle turn to act before the script
    // runs out and the owner ends the box with -2.
    m_owner.script = {[this](HWND hwnd) {
                        auto* box = dynamic_cast<CDialogkit*>(CWnd::FromHandlePermanent(hwnd));
                        ASSERT_NE(box, nullptr);
                        text = box->GetMessage();
                        kind = box->GetMessageType();
                        buttons = box->GetButtonCount();
                        CRect rect;
                        ::GetWindowRect(hwnd, &rect);
                        centre = rect.CenterPoint();
                        dialogkit_test::Press(VK_RETURN);
                      },
                      UiTest::Key(VK_ESCAPE),
                      [this](HWND) { platform::InjectMouseButton(platform::MouseButton::Left, true, centre); },
                      [this](HWND) { platform::InjectMouseButton(platform::MouseButton::Left, false, centre); },
                      UiTest::Settle()};
    m_owner.step = 0;
    ShowFatalError(path, line, exception);
    // A box closed by Enter, Escape or the click would end its loop early and leave the step count
    // below the script's five.
    EXPECT_EQ(m_owner.step, m_owner.script.size()) << "the box stayed up until the program ended it";
  }

  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  CWinThread m_thread;
  CScriptOwner m_owner;
  CString text;
  eMessageType kind = eMT_UNDEFINED;
  // Starts at a count no box can have, so the 0 a test expects proves that the script saw the box.
  INT_PTR buttons = -1;
  CPoint centre;
};

TEST_F(ShowFatalErrorTest, WithoutAnExceptionTheBoxShowsTheFileLineAndLastError) {
  DeleteFile(kMarker);
  SetLastError(1234);
  Report(u"\\Storage Card\\Src\\Ultrasound\\MainFrm.cpp", 812, nullptr);
  EXPECT_EQ(text, CString(u"The software encountered an unexpected condition from which it cannot recover.\n\nA "
                          u"reboot will be necessary.\n\n\nFILE: MainFrm.cpp\n\nLINE: 812\nSYSTEM LAST ERROR: 1234\n"));
  EXPECT_EQ(kind, eMT_NONE);
  EXPECT_EQ(buttons, 0);
  EXPECT_NE(GetFileAttributes(kMarker), INVALID_FILE_ATTRIBUTES) << "the marker file is left";
}

TEST_F(ShowFatalErrorTest, WithAnExceptionItsMessageFollows) {
  CScanBufferException error;
  SetLastError(8);
  Report(u"ScanBuffer.cpp", 77, &error);
  EXPECT_EQ(text, CString(u"The software encountered an unexpected condition from which it cannot recover.\n\nA "
                          u"reboot will be necessary.\n\n\nFILE: ScanBuffer.cpp\n\nLINE: 77\nSYSTEM LAST ERROR: 8\n\n"
                          u"EXCEPTION INFORMATION:\n\nOut of memory in the scan buffer\n"));
}

TEST_F(ShowFatalErrorTest, EveryRegistrationOfTheThreadIsMarkedDeadWithTheNote) {
  CDiagnosticInterface client;
  ASSERT_TRUE(client.Initialize());
  ASSERT_EQ(client.InitializeHeartbeat(CString(u"log"), CString(u"root"), CString(u"folder"), 1, 12000), S_OK);
  CHeartbeatInterface* heartbeat = client.GetHeartbeatInterface();
  ASSERT_NE(heartbeat, nullptr);
  unsigned long ui = 0, timers = 0, other = 0;
  // The other thread's registration lies between the two of this thread, so marking just the first
  // match, or stopping at a foreign entry, would fail the test.
  ASSERT_EQ(heartbeat->RegisterThread(GetCurrentThreadId(), CString(u"UI"), ui), S_OK);
  ASSERT_EQ(heartbeat->RegisterThread(GetCurrentThreadId() + 1, CString(u"Other"), other), S_OK);
  ASSERT_EQ(heartbeat->RegisterThread(GetCurrentThreadId(), CString(u"Timers"), timers), S_OK);

  SetLastError(5);
  Report(u"C:\\Src\\Views\\GateView.cpp", 41, nullptr);
  for (unsigned long id : {ui, timers}) {
    std::u16string note;
    EXPECT_EQ(ThreadState(id, &note), DWORD{CStatus::eDead}) << id;
    EXPECT_EQ(note, u"Fatal error in FILE: GateView.cpp at LINE: 41 with last error: 5\r\n");
  }
  EXPECT_EQ(ThreadState(other), DWORD{CStatus::eAlive}) << "another thread is untouched";
  client.Uninitialize();
}

TEST_F(ShowFatalErrorTest, WithoutTheServiceTheMarkerAndTheBoxStillCome) {
  // The service's library is gone: the client cannot register it.
  ASSERT_TRUE(MoveFile(u"\\Watchkeeper.dll", u"\\Elsewhere.dll"));
  DeleteFile(kMarker);
  Report(u"Boot.cpp", 3, nullptr);
  ASSERT_TRUE(MoveFile(u"\\Elsewhere.dll", u"\\Watchkeeper.dll"));
  EXPECT_NE(GetFileAttributes(kMarker), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(kind, eMT_NONE);
  // The exact text is not compared: this test sets no last error, so the number in it is whatever
  // earlier calls left.
  EXPECT_FALSE(text.IsEmpty());
}

}  // namespace

// A sink takes the report in place of the marker and the box, with the file name after the last
// separator of either kind.
TEST(FatalErrorSinkTest, ReportsGoToTheSinkWithTheirSourceTag) {
  struct Report {
    std::u16string tag;
    unsigned long line;
  };
  std::vector<Report> reports;
  // Without captures the lambda converts to the plain function pointer the sink needs; the list
  // reaches it through the context.
  auto record = [](void* context, const WCHAR* tag, unsigned long line, const CException*) {
    static_cast<std::vector<Report>*>(context)->push_back({tag, line});
  };
  ASSERT_EQ(SetFatalErrorSink(record, &reports), nullptr);
  ShowFatalError(u"Application/Plotcore/GWndObject", 120, nullptr);
  // The last separator is a slash here and a backslash in the next call. A search for backslashes
  // alone would give "Views/GateView.cpp" here, and one for slashes alone "Tail\Last.cpp" there.
  ShowFatalError(u"C:\\Src\\Views/GateView.cpp", 41, nullptr);
  ShowFatalError(u"Views\\Mixed/Tail\\Last.cpp", 7, nullptr);
  ShowFatalError(u"NoFolder", 1, nullptr);
  // Setting a sink hands back the one before it. Clearing it also matters to later tests in this
  // process, which need the marker and the box.
  EXPECT_EQ(SetFatalErrorSink(nullptr, nullptr), record);

  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].tag, u"GWndObject");
  EXPECT_EQ(reports[0].line, 120u);
  EXPECT_EQ(reports[1].tag, u"GateView.cpp");
  EXPECT_EQ(reports[2].tag, u"Last.cpp");
  EXPECT_EQ(reports[3].tag, u"NoFolder");
}
