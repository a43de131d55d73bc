// Message maps: lookup along the base-class chain (most derived first), cracking of the window
// messages into handler arguments, commands by id and id range, notifications, registered
// messages, and reflection of a control's notifications back to the control.
#include <string>
#include <vector>

#include "Platform/Mfc/tests/WndTestSupport.h"

namespace {

using mfctest::CreateTopLevel;

std::string Str(const CPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

class CBaseLogWnd : public CWnd {
 public:
  std::vector<std::string> log;

 protected:
  LRESULT OnApp1(WPARAM w, LPARAM l) {
    log.push_back("base app1 " + std::to_string(w) + " " + std::to_string(l));
    return 11;
  }
  LRESULT OnApp2(WPARAM, LPARAM) {
    log.push_back("base app2");
    return 22;
  }
  void OnCommand100() { log.push_back("command 100"); }
  void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
  void OnTimer(UINT_PTR id) { log.push_back("base timer " + std::to_string(id)); }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseLogWnd, CWnd)
ON_MESSAGE(WM_APP + 1, OnApp1)
ON_MESSAGE(WM_APP + 2, OnApp2)
ON_COMMAND(100, OnCommand100)
ON_COMMAND_RANGE(200, 210, OnRange)
ON_WM_TIMER()
END_MESSAGE_MAP()

UINT g_registered = 0;

class CDerivedLogWnd : public CBaseLogWnd {
 protected:
  LRESULT OnDerivedApp1(WPARAM, LPARAM) {
    log.push_back("derived app1");
    return 33;
  }
  LRESULT OnRegistered(WPARAM w, LPARAM) {
    log.push_back("registered " + std::to_string(w));
    return 44;
  }
  void OnTimer(UINT_PTR id) {
    log.push_back("derived timer " + std::to_string(id));
    CBaseLogWnd::OnTimer(id);
  }
  void OnSize(UINT type, int cx, int cy) {
    log.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
  }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) {
    log.push_back("keydown " + std::to_string(key) + " " + std::to_string(repeat) + " " + std::to_string(flags));
  }
  void OnChar(UINT ch, UINT repeat, UINT) { log.push_back("char " + std::to_string(ch) + " " + std::to_string(repeat)); }
  void OnLButtonDown(UINT flags, CPoint point) { log.push_back("ldown " + std::to_string(flags) + " " + Str(point)); }
  void OnRButtonDblClk(UINT, CPoint point) { log.push_back("rdbl " + Str(point)); }
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) {
    log.push_back("wheel " + std::to_string(flags) + " " + std::to_string(delta) + " " + Str(point));
    return TRUE;
  }
  BOOL OnEraseBkgnd(CDC* dc) {
    log.push_back(std::string("erase ") + (dc && dc->m_hDC ? "dc" : "none"));
    return TRUE;
  }
  void OnSetFocus(CWnd* old) { log.push_back(std::string("setfocus ") + (old ? "from" : "none")); }
  UINT OnGetDlgCode() {
    log.push_back("getdlgcode");
    return DLGC_WANTALLKEYS;
  }
  void OnClicked() { log.push_back("clicked 300"); }
  void OnChanged() { log.push_back("changed 301"); }
  void OnNotifyDouble(NMHDR* header, LRESULT* result) {
    log.push_back("notify " + std::to_string(header->idFrom));
    *result = 55;
  }
  void OnNotifyRange(UINT id, NMHDR*, LRESULT* result) {
    log.push_back("notify range " + std::to_string(id));
    *result = 66;
  }

  DECLARE_MESSAGE_MAP()
};

constexpr UINT kDoubleClickCode = static_cast<UINT>(-3);
constexpr UINT kOtherCode = static_cast<UINT>(-101);

BEGIN_MESSAGE_MAP(CDerivedLogWnd, CBaseLogWnd)
ON_MESSAGE(WM_APP + 1, OnDerivedApp1)
ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDBLCLK()
ON_WM_MOUSEWHEEL()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_GETDLGCODE()
ON_BN_CLICKED(300, OnClicked)
ON_EN_CHANGE(301, OnChanged)
ON_NOTIFY(kDoubleClickCode, 400, OnNotifyDouble)
ON_NOTIFY_RANGE(kOtherCode, 500, 505, OnNotifyRange)
END_MESSAGE_MAP()

class MessageMapTest : public mfctest::WndTest {
 protected:
  void SetUp() override {
    g_registered = ::RegisterWindowMessage(u"MessageMapTest.Registered");
    ASSERT_TRUE(CreateTopLevel(wnd, RECT{10, 10, 210, 110}));
    wnd.log.clear();
  }
  CDerivedLogWnd wnd;
};

TEST_F(MessageMapTest, WindowMessagesReachTheirHandlersWithTheirArgumentsCracked) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string logged;
    LRESULT result;
  } cases[] = {
      {WM_APP + 1, 1, 2, "derived app1", 33},  // the derived entry hides the base's
      {WM_APP + 2, 0, 0, "base app2", 22},     // found further down the chain
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), "size 0 120x80", 0},
      {WM_KEYDOWN, VK_RETURN, MAKELPARAM(3, 0x1C), "keydown 13 3 28", 0},
      {WM_CHAR, 'a', MAKELPARAM(1, 0), "char 97 1", 0},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 7), "ldown 1 -5,7", 0},
      {WM_RBUTTONDBLCLK, 0, MAKELPARAM(30, 40), "rdbl 30,40", 0},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), MAKELPARAM(50, 60), "wheel 0 -240 50,60", TRUE},
      {WM_GETDLGCODE, 0, 0, "getdlgcode", DLGC_WANTALLKEYS},
      {WM_SETFOCUS, 0, 0, "setfocus none", 0},
  };
  for (const Case& c : cases) {
    wnd.log.clear();
    EXPECT_EQ(wnd.SendMessage(c.message, c.wParam, c.lParam), c.result) << c.logged;
    EXPECT_EQ(wnd.log, std::vector<std::string>{c.logged});
  }
}

TEST_F(MessageMapTest, AHandlerCallsItsBaseClassHandler) {
  wnd.SendMessage(WM_TIMER, 9);
  EXPECT_EQ(wnd.log, (std::vector<std::string>{"derived timer 9", "base timer 9"}));
}

TEST_F(MessageMapTest, RegisteredMessagesAreFoundByTheirNumber) {
  EXPECT_EQ(wnd.SendMessage(g_registered, 5), 44);
  EXPECT_EQ(wnd.log, std::vector<std::string>{"registered 5"});
}

TEST_F(MessageMapTest, EraseBackgroundGetsTheDeviceContext) {
  HDC dc = ::GetDC(wnd.m_hWnd);
  EXPECT_EQ(wnd.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), TRUE);
  ::ReleaseDC(wnd.m_hWnd, dc);
  EXPECT_EQ(wnd.log, std::vector<std::string>{"erase dc"});
}

TEST_F(MessageMapTest, CommandsAndNotificationsGoByIdAndCode) {
  HWND control = reinterpret_cast<HWND>(static_cast<uintptr_t>(0));
  struct Case {
    WPARAM wParam;
    const char* logged;  // null: nobody handles it
  } cases[] = {
      {MAKEWPARAM(100, 0), "command 100"},
      {MAKEWPARAM(200, 0), "range 200"},
      {MAKEWPARAM(210, 0), "range 210"},
      {MAKEWPARAM(211, 0), nullptr},
      {MAKEWPARAM(199, 0), nullptr},
      {MAKEWPARAM(300, BN_CLICKED), "clicked 300"},
      {MAKEWPARAM(301, EN_CHANGE), nullptr},  // a notification only from a control
  };
  for (const Case& c : cases) {
    wnd.log.clear();
    wnd.SendMessage(WM_COMMAND, c.wParam, reinterpret_cast<LPARAM>(control));
    if (c.logged) {
      EXPECT_EQ(wnd.log, std::vector<std::string>{c.logged});
    } else {
      EXPECT_TRUE(wnd.log.empty()) << wnd.log.front();
    }
  }

  // From a control, with the control's handle.
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 10, 10), &wnd, 301));
  wnd.log.clear();
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(301, EN_CHANGE), reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(wnd.log, std::vector<std::string>{"changed 301"});
  wnd.log.clear();
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(301, EN_UPDATE), reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_TRUE(wnd.log.empty());
}

TEST_F(MessageMapTest, NotificationsGoByIdAndCodeWithTheirResult) {
  CWnd single, ranged, other;
  ASSERT_TRUE(single.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 10, 10), &wnd, 400));
  ASSERT_TRUE(ranged.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 10, 10), &wnd, 503));
  ASSERT_TRUE(other.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 10, 10), &wnd, 506));
  struct Case {
    CWnd* from;
    UINT code;
    const char* logged;
    LRESULT result;
  } cases[] = {
      {&single, kDoubleClickCode, "notify 400", 55},
      {&ranged, kOtherCode, "notify range 503", 66},
      {&other, kOtherCode, nullptr, 0},
      {&single, kOtherCode, nullptr, 0},
  };
  for (const Case& c : cases) {
    wnd.log.clear();
    NMHDR header{c.from->m_hWnd, static_cast<UINT_PTR>(c.from->GetDlgCtrlID()), c.code};
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)), c.result);
    if (c.logged) {
      EXPECT_EQ(wnd.log, std::vector<std::string>{c.logged});
    } else {
      EXPECT_TRUE(wnd.log.empty());
    }
  }
}

// A control that handles its own notifications.
class CSelfNotifyingControl : public CWnd {
 public:
  std::vector<std::string> log;
  BOOL passOn = FALSE;
  HBRUSH brush = nullptr;

 protected:
  void OnReflectedChange() { log.push_back("own change"); }
  BOOL OnReflectedUpdate() {
    log.push_back("own update");
    return !passOn;
  }
  void OnReflectedDoubleClick(NMHDR*, LRESULT* result) {
    log.push_back("own double click");
    *result = 77;
  }
  HBRUSH CtlColor(CDC* dc, UINT type) {
    log.push_back("own colour " + std::to_string(type) + (dc ? " dc" : ""));
    return brush;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfNotifyingControl, CWnd)
ON_CONTROL_REFLECT(EN_CHANGE, OnReflectedChange)
ON_CONTROL_REFLECT_EX(EN_UPDATE, OnReflectedUpdate)
ON_NOTIFY_REFLECT(kDoubleClickCode, OnReflectedDoubleClick)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CParentOfControls : public CWnd {
 public:
  std::vector<std::string> log;

 protected:
  void OnChange() { log.push_back("parent change"); }
  void OnUpdate() { log.push_back("parent update"); }
  void OnDouble(NMHDR*, LRESULT*) { log.push_back("parent double click"); }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentOfControls, CWnd)
ON_EN_CHANGE(7, OnChange)
ON_EN_UPDATE(7, OnUpdate)
ON_NOTIFY(kDoubleClickCode, 7, OnDouble)
END_MESSAGE_MAP()

class CDrawnButton : public CButton {
 public:
  std::vector<UINT> drawn;
  void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(dis->CtlID); }
};

class ReflectionTest : public mfctest::WndTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateTopLevel(parent));
    ASSERT_TRUE(control.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 7));
  }
  CParentOfControls parent;
  CSelfNotifyingControl control;
};

TEST_F(ReflectionTest, AControlCommandNotificationReachesTheControlFirst) {
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(7, EN_CHANGE), reinterpret_cast<LPARAM>(control.m_hWnd));
  EXPECT_EQ(control.log, std::vector<std::string>{"own change"});
  EXPECT_TRUE(parent.log.empty()) << "a reflected notification stops at the control";

  // The _EX form passes the notification on when its handler says so.
  control.log.clear();
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(7, EN_UPDATE), reinterpret_cast<LPARAM>(control.m_hWnd));
  EXPECT_EQ(control.log, std::vector<std::string>{"own update"});
  EXPECT_TRUE(parent.log.empty());
  control.passOn = TRUE;
  control.log.clear();
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(7, EN_UPDATE), reinterpret_cast<LPARAM>(control.m_hWnd));
  EXPECT_EQ(control.log, std::vector<std::string>{"own update"});
  EXPECT_EQ(parent.log, std::vector<std::string>{"parent update"});
}

TEST_F(ReflectionTest, ANotifyReachesTheControlWithItsResult) {
  NMHDR header{control.m_hWnd, 7, kDoubleClickCode};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header)), 77);
  EXPECT_EQ(control.log, std::vector<std::string>{"own double click"});
  EXPECT_TRUE(parent.log.empty());
}

TEST_F(ReflectionTest, ControlColoursComeFromTheControlUnlessItGivesNone) {
  HDC dc = ::GetDC(control.m_hWnd);
  control.brush = ::CreateSolidBrush(RGB(1, 2, 3));
  LRESULT brush = parent.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(control.m_hWnd));
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), control.brush);
  EXPECT_EQ(control.log, std::vector<std::string>{"own colour 1 dc"});

  // Without a brush of its own the parent's default answers.
  HBRUSH own = control.brush;
  control.brush = nullptr;
  control.log.clear();
  LRESULT fallback = parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(control.m_hWnd));
  EXPECT_EQ(control.log, std::vector<std::string>{"own colour 6 dc"});
  EXPECT_EQ(fallback, ::DefWindowProc(parent.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                      reinterpret_cast<LPARAM>(control.m_hWnd)));
  ::DeleteObject(own);
  ::ReleaseDC(control.m_hWnd, dc);
}

TEST_F(ReflectionTest, OwnerDrawingReachesTheButtonsDrawItem) {
  CDrawnButton button;
  // A window of the default class stands in for the button control here.
  ASSERT_TRUE(button.CWnd::Create(nullptr, u"", WS_VISIBLE | BS_OWNERDRAW, CRect(0, 30, 50, 50), &parent, 12));
  DRAWITEMSTRUCT dis{ODT_BUTTON, 12, 0, ODA_DRAWENTIRE, 0, button.m_hWnd, nullptr, {0, 0, 50, 20}, 0};
  EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, 12, reinterpret_cast<LPARAM>(&dis)), TRUE);
  EXPECT_EQ(button.drawn, std::vector<UINT>{12u});
}

TEST_F(ReflectionTest, AControlWithoutAnObjectLeavesTheNotificationToTheParent) {
  HWND plain = ::CreateWindowEx(0, mfctest::PlainClass(), u"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(7)), nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(7, EN_CHANGE), reinterpret_cast<LPARAM>(plain));
  EXPECT_EQ(parent.log, std::vector<std::string>{"parent change"});
  EXPECT_TRUE(control.log.empty());
}

// One entry serves every control colour, unless the map names one of them itself.
class CColouringWnd : public CWnd {
 public:
  std::vector<std::string> log;

 protected:
  HBRUSH OnCtlColor(CDC*, CWnd*, UINT type) {
    log.push_back("ctlcolor " + std::to_string(type));
    return nullptr;
  }
  LRESULT OnStaticColour(WPARAM, LPARAM) {
    log.push_back("static by number");
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColouringWnd, CWnd)
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_CTLCOLORSTATIC, OnStaticColour)
END_MESSAGE_MAP()

TEST_F(ReflectionTest, ControlColoursShareOneEntryUnlessOneIsNamed) {
  CColouringWnd wnd;
  ASSERT_TRUE(CreateTopLevel(wnd));
  struct Case {
    UINT message;
    const char* logged;
  } cases[] = {{WM_CTLCOLOREDIT, "ctlcolor 1"}, {WM_CTLCOLORBTN, "ctlcolor 3"}, {WM_CTLCOLORSTATIC, "static by number"}};
  for (const Case& c : cases) {
    wnd.log.clear();
    wnd.SendMessage(c.message, 0, reinterpret_cast<LPARAM>(control.m_hWnd));
    EXPECT_EQ(wnd.log, std::vector<std::string>{c.logged});
  }
}

}  // namespace
