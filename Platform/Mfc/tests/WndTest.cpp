// CWnd: binding objects to windows (creation, attach, subclassing), the per-thread handle maps
// with their temporary objects, destruction and self-deleting windows, the PreTranslateMessage
// chain, and the helpers the system code calls.
#include <thread>

#include "Platform/Window/InputInjection.h"

#include "Platform/Mfc/tests/WndTestSupport.h"

namespace {

using mfctest::CreateTopLevel;

// Records every message its WindowProc sees.
class CRecordingWnd : public CWnd {
 public:
  std::vector<UINT> messages;
  CREATESTRUCT created{};
  bool nameSeenAtCreate = false;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }

 protected:
  int OnCreate(LPCREATESTRUCT cs) {
    created = *cs;
    nameSeenAtCreate = FromHandlePermanent(m_hWnd) == this;
    return CWnd::OnCreate(cs);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

using WndTest = mfctest::WndTest;

TEST_F(WndTest, CreateBindsTheObjectBeforeTheWindowsFirstMessage) {
  CRecordingWnd wnd;
  ASSERT_TRUE(CreateTopLevel(wnd, RECT{5, 6, 105, 56}, u"Title"));
  ASSERT_FALSE(wnd.messages.empty());
  EXPECT_EQ(wnd.messages.front(), static_cast<UINT>(WM_NCCREATE));
  EXPECT_TRUE(wnd.nameSeenAtCreate);
  EXPECT_EQ(wnd.created.cx, 100);
  EXPECT_EQ(wnd.created.cy, 50);
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
  CString title;
  wnd.GetWindowText(title);
  EXPECT_EQ(title, CString(u"Title"));
  EXPECT_EQ(wnd.GetSafeHwnd(), wnd.m_hWnd);

  HWND hwnd = wnd.m_hWnd;
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
  EXPECT_EQ(wnd.messages.back(), static_cast<UINT>(WM_NCDESTROY));
}

TEST_F(WndTest, ChildCreationGetsItsIdAndParent) {
  CWnd parent, child;
  ASSERT_TRUE(CreateTopLevel(parent));
  ASSERT_TRUE(child.Create(nullptr, u"child", WS_VISIBLE, CRect(10, 10, 40, 30), &parent, 42));
  EXPECT_EQ(child.GetDlgCtrlID(), 42);
  EXPECT_EQ(child.GetParent(), &parent);
  EXPECT_EQ(parent.GetDlgItem(42), &child);
  EXPECT_TRUE(child.GetStyle() & WS_CHILD);
  CRect rect;
  child.GetClientRect(&rect);
  EXPECT_EQ(rect, CRect(0, 0, 30, 20));
  child.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  EXPECT_EQ(rect, CRect(10, 10, 40, 30));
}

TEST_F(WndTest, IconsGoToTheSizeAskedFor) {
  CWnd wnd;
  ASSERT_TRUE(CreateTopLevel(wnd));
  HICON big = reinterpret_cast<HICON>(uintptr_t{0x4040});
  HICON small = reinterpret_cast<HICON>(uintptr_t{0x5050});
  EXPECT_EQ(wnd.SetIcon(big, TRUE), nullptr);
  EXPECT_EQ(wnd.SetIcon(small, FALSE), nullptr);
  EXPECT_EQ(::SendMessage(wnd.m_hWnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(::SendMessage(wnd.m_hWnd, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
  EXPECT_EQ(wnd.GetIcon(TRUE), big);
  EXPECT_EQ(wnd.GetIcon(FALSE), small);
  EXPECT_EQ(wnd.SetIcon(small, TRUE), big) << "the replaced one";
}

TEST_F(WndTest, AFailedCreationLeavesTheObjectUnbound) {
  CWnd wnd;
  EXPECT_FALSE(wnd.CreateEx(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  // The next window the thread creates is not bound to it.
  HWND plain = ::CreateWindowEx(0, mfctest::PlainClass(), u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  ::DestroyWindow(plain);
}

TEST_F(WndTest, FromHandleOnAForeignHandleGivesATemporaryObjectCleanedUpAtIdle) {
  HWND foreign = ::CreateWindowEx(0, mfctest::PlainClass(), u"foreign", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
  ASSERT_NE(foreign, nullptr);
  size_t before = platform::TemporaryObjectCount();
  CWnd* temporary = CWnd::FromHandle(foreign);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(temporary->m_hWnd, foreign);
  EXPECT_EQ(CWnd::FromHandle(foreign), temporary) << "one object per handle";
  EXPECT_EQ(CWnd::FromHandlePermanent(foreign), nullptr);
  EXPECT_EQ(platform::TemporaryObjectCount(), before + 1);
  CString text;
  temporary->GetWindowText(text);
  EXPECT_EQ(text, CString(u"foreign"));

  CWinThread thread;
  EXPECT_TRUE(thread.OnIdle(0));
  EXPECT_EQ(platform::TemporaryObjectCount(), before + 1) << "kept through the first idle call";
  EXPECT_FALSE(thread.OnIdle(1));
  EXPECT_EQ(platform::TemporaryObjectCount(), 0u);
  EXPECT_TRUE(::IsWindow(foreign)) << "deleting the temporary object leaves the window";

  // A lock keeps temporaries through idle.
  CWnd::FromHandle(foreign);
  AfxLockTempMaps();
  thread.OnIdle(1);
  EXPECT_EQ(platform::TemporaryObjectCount(), 1u);
  AfxUnlockTempMaps(TRUE);
  EXPECT_EQ(platform::TemporaryObjectCount(), 0u);
  ::DestroyWindow(foreign);
}

TEST_F(WndTest, ThePermanentMapBelongsToTheThread) {
  CWnd wnd;
  ASSERT_TRUE(CreateTopLevel(wnd));
  CWnd* seenThere = &wnd;
  bool permanentThere = true;
  std::thread([&] {
    permanentThere = CWnd::FromHandlePermanent(wnd.m_hWnd) != nullptr;
    seenThere = CWnd::FromHandle(wnd.m_hWnd);
    CWnd::DeleteTempMap();
  }).join();
  EXPECT_FALSE(permanentThere);
  EXPECT_NE(seenThere, &wnd) << "another thread gets a temporary object of its own";
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
}

TEST_F(WndTest, AttachAndDetachChangeOnlyTheMap) {
  HWND hwnd = ::CreateWindowEx(0, mfctest::PlainClass(), u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  CWnd wnd;
  ASSERT_TRUE(wnd.Attach(hwnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &wnd);
  CWnd other;
  EXPECT_FALSE(other.Attach(hwnd)) << "a handle has one permanent object";
  EXPECT_EQ(wnd.Detach(), hwnd);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
  EXPECT_TRUE(::IsWindow(hwnd));
  ::DestroyWindow(hwnd);
}

// Answers WM_APP itself and counts what it leaves to the previous procedure.
class CSubclassingWnd : public CWnd {
 public:
  int presubclassed = 0;

 protected:
  void PreSubclassWindow() override { ++presubclassed; }
  LRESULT OnApp(WPARAM, LPARAM) { return 123; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSubclassingWnd, CWnd)
ON_MESSAGE(WM_APP, OnApp)
END_MESSAGE_MAP()

int g_previousCalls = 0;
LRESULT PreviousProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP || message == WM_APP + 1) {
    ++g_previousCalls;
    return 7;
  }
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(WndTest, SubclassingPutsTheObjectInFrontOfThePreviousProcedure) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &PreviousProc;
  wc.lpszClassName = u"WndTestPrevious";
  AfxRegisterClass(&wc);
  HWND hwnd = ::CreateWindowEx(0, u"WndTestPrevious", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  g_previousCalls = 0;
  {
    CSubclassingWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(hwnd));
    EXPECT_EQ(wnd.presubclassed, 1);
    EXPECT_EQ(::SendMessage(hwnd, WM_APP, 0, 0), 123);
    EXPECT_EQ(g_previousCalls, 0);
    EXPECT_EQ(::SendMessage(hwnd, WM_APP + 1, 0, 0), 7) << "DefWindowProc calls the previous procedure";
    EXPECT_EQ(g_previousCalls, 1);
    EXPECT_EQ(wnd.UnsubclassWindow(), hwnd);
    EXPECT_EQ(::SendMessage(hwnd, WM_APP, 0, 0), 7);
    EXPECT_EQ(g_previousCalls, 2);
  }
  EXPECT_TRUE(::IsWindow(hwnd)) << "an unsubclassed window outlives the object";

  // SubclassDlgItem finds the control by id.
  CWnd parent;
  ASSERT_TRUE(CreateTopLevel(parent));
  HWND control = ::CreateWindowEx(0, u"WndTestPrevious", u"", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(9)), nullptr, nullptr);
  CSubclassingWnd item;
  EXPECT_FALSE(item.SubclassDlgItem(10, &parent));
  ASSERT_TRUE(item.SubclassDlgItem(9, &parent));
  EXPECT_EQ(item.m_hWnd, control);
  EXPECT_EQ(::SendMessage(control, WM_APP, 0, 0), 123);
  ::DestroyWindow(hwnd);
}

// Deletes itself when its window goes, as frames and modeless windows do.
class CSelfDeletingWnd : public CWnd {
 public:
  explicit CSelfDeletingWnd(int* deleted) : m_deleted(deleted) {}
  ~CSelfDeletingWnd() override { ++*m_deleted; }

 protected:
  void PostNcDestroy() override { delete this; }
  int* m_deleted;
};

TEST_F(WndTest, AnObjectOwnedByItsWindowDeletesItselfInPostNcDestroy) {
  int deleted = 0;
  auto* wnd = new CSelfDeletingWnd(&deleted);
  ASSERT_TRUE(CreateTopLevel(*wnd));
  HWND hwnd = wnd->m_hWnd;
  ::DestroyWindow(hwnd);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);

  // A child goes with its parent.
  CWnd parent;
  ASSERT_TRUE(CreateTopLevel(parent));
  auto* child = new CSelfDeletingWnd(&deleted);
  ASSERT_TRUE(child->Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 5, 5), &parent, 1));
  parent.DestroyWindow();
  EXPECT_EQ(deleted, 2);
}

TEST_F(WndTest, DestroyingTheObjectDestroysItsWindow) {
  HWND hwnd = nullptr;
  {
    CWnd wnd;
    ASSERT_TRUE(CreateTopLevel(wnd));
    hwnd = wnd.m_hWnd;
  }
  EXPECT_FALSE(::IsWindow(hwnd));
}

// Logs its turn in the PreTranslateMessage chain and stops it when told.
class CPreTranslateWnd : public CWnd {
 public:
  CPreTranslateWnd(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
  BOOL stop = FALSE;
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) m_log->push_back(m_name);
    return stop;
  }
  std::vector<std::string>* m_log;
  std::string m_name;
};

class CPreTranslateApp : public CWinApp {
 public:
  explicit CPreTranslateApp(std::vector<std::string>* log) : m_log(log) {}
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) m_log->push_back("thread");
    return CWinApp::PreTranslateMessage(msg);
  }
  std::vector<std::string>* m_log;
};

TEST_F(WndTest, PreTranslateMessageRunsFromTheFocusUpToTheMainWindow) {
  std::vector<std::string> log;
  CPreTranslateApp app(&log);
  CPreTranslateWnd main(&log, "main"), child(&log, "child"), focus(&log, "focus");
  ASSERT_TRUE(CreateTopLevel(main));
  ASSERT_TRUE(child.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 100, 50), &main, 1));
  ASSERT_TRUE(focus.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 50, 20), &child, 2));
  app.m_pMainWnd = &main;
  EXPECT_EQ(AfxGetMainWnd(), &main);
  focus.SetFocus();
  ASSERT_EQ(CWnd::GetFocus(), &focus);

  // Injected without the driver's pump, so that the framework's pump takes it.
  platform::InjectKey(VK_F2, true);
  ASSERT_TRUE(AfxPumpMessage());
  EXPECT_EQ(log, (std::vector<std::string>{"thread", "focus", "child", "main"}));

  // A window that takes the message ends the walk.
  log.clear();
  child.stop = TRUE;
  platform::InjectKey(VK_F2, false);
  platform::InjectKey(VK_F3, true);
  while (::PeekMessage(&app.m_msgCur, nullptr, WM_KEYUP, WM_KEYUP, PM_REMOVE)) {
  }
  ASSERT_TRUE(AfxPumpMessage());
  EXPECT_EQ(log, (std::vector<std::string>{"thread", "focus", "child"}));
  app.m_pMainWnd = nullptr;
}

TEST_F(WndTest, HelpersSpeakToTheirWindow) {
  CWnd wnd;
  ASSERT_TRUE(CreateTopLevel(wnd, RECT{0, 0, 200, 100}));
  EXPECT_TRUE(wnd.ModifyStyle(0, WS_DISABLED));
  EXPECT_FALSE(wnd.IsWindowEnabled());
  EXPECT_FALSE(wnd.ModifyStyle(0, WS_DISABLED)) << "nothing changed";
  wnd.EnableWindow(TRUE);
  EXPECT_TRUE(wnd.IsWindowEnabled());
  wnd.ShowWindow(SW_HIDE);
  EXPECT_FALSE(wnd.IsWindowVisible());
  wnd.ShowWindow(SW_SHOW);

  wnd.MoveWindow(0, 0, 100, 60);
  wnd.CenterWindow();
  CRect rect;
  wnd.GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(350, 270, 450, 330)) << "centred on the 800x600 screen";

  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 20, 10), &wnd, 3));
  child.CenterWindow();
  child.GetWindowRect(&rect);
  wnd.ScreenToClient(&rect);
  EXPECT_EQ(rect, CRect(40, 25, 60, 35)) << "centred in the parent";
  CPoint point(1, 2);
  child.ClientToScreen(&point);
  EXPECT_EQ(point, CPoint(391, 297));

  wnd.SetDlgItemText(3, u"text");
  CString text;
  EXPECT_EQ(wnd.GetDlgItemText(3, text), 4);
  EXPECT_EQ(text, CString(u"text"));
  EXPECT_EQ(wnd.GetDlgItem(99), nullptr);

  EXPECT_EQ(wnd.SetTimer(5, 100), 5u);
  auto log = m_driver.Record(wnd.m_hWnd);
  m_driver.Advance(100);
  EXPECT_EQ(log->Count(WM_TIMER), 1u);
  EXPECT_TRUE(wnd.KillTimer(5));

  // Messages sent to every descendant.
  CWnd grandchild;
  ASSERT_TRUE(grandchild.Create(nullptr, u"", 0, CRect(0, 0, 5, 5), &child, 4));
  auto childLog = m_driver.Record(child.m_hWnd);
  auto grandchildLog = m_driver.Record(grandchild.m_hWnd);
  wnd.SendMessageToDescendants(WM_APP + 7, 0, 0, TRUE);
  EXPECT_EQ(childLog->Count(WM_APP + 7), 1u);
  EXPECT_EQ(grandchildLog->Count(WM_APP + 7), 1u);
  wnd.SendMessageToDescendants(WM_APP + 7, 0, 0, FALSE);
  EXPECT_EQ(childLog->Count(WM_APP + 7), 2u);
  EXPECT_EQ(grandchildLog->Count(WM_APP + 7), 1u);
}

TEST_F(WndTest, RegisteredWindowClassesAreNamedByTheirAttributes) {
  LPCTSTR plain = AfxRegisterWndClass(CS_DBLCLKS);
  LPCTSTR again = AfxRegisterWndClass(CS_DBLCLKS);
  LPCTSTR other = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, ::GetSysColorBrush(COLOR_WINDOW));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(std::u16string(plain), std::u16string(again));
  EXPECT_NE(std::u16string(plain), std::u16string(other));
  WNDCLASS wc{};
  ASSERT_TRUE(::GetClassInfo(nullptr, other, &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
  CWnd wnd;
  EXPECT_TRUE(wnd.CreateEx(0, other, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
}

}  // namespace
