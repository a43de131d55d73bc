#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/Window/tests/WindowTestSupport.h"

namespace {

class WindowTreeTest : public WindowTest {
 protected:
  std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
  }
  std::vector<HWND> TopLevel() {
    std::vector<HWND> out;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
  }
};

TEST_F(WindowTreeTest, CreationSendsItsMessagesInOrder) {
  platform::MessageLog log;
  CREATESTRUCT seen{};
  DWORD styleDuringCreate = 0;
  Handler handler = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
    log.Add(platform::RecordedMessage{hwnd, message, wParam, lParam});
    if (message == WM_CREATE) {
      seen = *reinterpret_cast<CREATESTRUCT*>(lParam);
      styleDuringCreate = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    }
    return false;
  };
  HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, kTestClass, u"Title", WS_VISIBLE | WS_BORDER, 10, 20, 300, 200, nullptr,
                             nullptr, nullptr, &handler);
  ASSERT_NE(hwnd, nullptr);
  auto messages = log.Messages();
  std::vector<UINT> start(messages.begin(), messages.begin() + 6);
  EXPECT_EQ(start, (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  EXPECT_EQ(seen.x, 10);
  EXPECT_EQ(seen.y, 20);
  EXPECT_EQ(seen.cx, 300);
  EXPECT_EQ(seen.cy, 200);
  EXPECT_EQ(static_cast<DWORD>(seen.style), static_cast<DWORD>(WS_VISIBLE | WS_BORDER));
  EXPECT_EQ(seen.dwExStyle, static_cast<DWORD>(WS_EX_TOPMOST));
  EXPECT_EQ(seen.lpCreateParams, &handler);
  EXPECT_EQ(std::u16string(seen.lpszName), u"Title");
  EXPECT_FALSE(styleDuringCreate & WS_VISIBLE) << "shown only after WM_CREATE";
  EXPECT_EQ(log.Last(WM_SIZE).lParam, MAKELPARAM(298, 198)) << "client size inside the border";
  EXPECT_EQ(log.Last(WM_MOVE).lParam, MAKELPARAM(11, 21)) << "client origin";
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(GetActiveWindow(), hwnd);
  WCHAR text[32];
  EXPECT_EQ(GetWindowText(hwnd, text, 32), 5);
  EXPECT_EQ(std::u16string(text), u"Title");
}

// A framework binds its object to a window through the creation hook: the hook runs once the
// window exists and before WM_NCCREATE, so a procedure it installs sees every message.
struct CreationHookRecord {
  std::vector<HWND> hooked;
  std::vector<UINT> messagesAtHook;
  platform::MessageLog* log = nullptr;
  WNDPROC previous = nullptr;
  bool oneShot = false;
};
CreationHookRecord* g_hookRecord = nullptr;

LRESULT HookedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_hookRecord->log->Add(platform::RecordedMessage{hwnd, message, wParam, lParam});
  return CallWindowProc(g_hookRecord->previous, hwnd, message, wParam, lParam);
}

void RecordingHook(HWND hwnd, const CREATESTRUCT* cs, void* context) {
  auto* record = static_cast<CreationHookRecord*>(context);
  record->hooked.push_back(hwnd);
  record->messagesAtHook.push_back(static_cast<UINT>(record->log->Entries().size()));
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(std::u16string(cs->lpszName), u"Hooked");
  record->previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookedProc)));
  if (record->oneShot) platform::SetWindowCreationHook(nullptr, nullptr);
}

TEST_F(WindowTreeTest, CreationHookSeesTheWindowBeforeItsFirstMessage) {
  platform::MessageLog log;
  CreationHookRecord record;
  record.log = &log;
  record.oneShot = true;
  g_hookRecord = &record;
  platform::SetWindowCreationHook(&RecordingHook, &record);
  HWND hwnd = CreateWindowEx(0, kTestClass, u"Hooked", WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  ASSERT_EQ(record.hooked, std::vector<HWND>{hwnd});
  EXPECT_EQ(record.messagesAtHook, std::vector<UINT>{0u}) << "no message before the hook";
  auto messages = log.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), static_cast<UINT>(WM_NCCREATE)) << "the installed procedure sees WM_NCCREATE";

  HWND second = CreateWindowEx(0, kTestClass, u"Hooked", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(record.hooked.size(), 1u) << "a hook that cleared itself is not called again";
  EXPECT_TRUE(DestroyWindow(second));
  EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(WindowTreeTest, CreationHookBelongsToTheThreadThatSetIt) {
  platform::MessageLog log;
  CreationHookRecord record;
  record.log = &log;
  g_hookRecord = &record;
  platform::SetWindowCreationHook(&RecordingHook, &record);
  HWND other = nullptr;
  std::thread([&] {
    other = CreateWindowEx(0, kTestClass, u"Hooked", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(other, nullptr);
    EXPECT_TRUE(DestroyWindow(other));
  }).join();
  EXPECT_TRUE(record.hooked.empty());
  HWND mine = CreateWindowEx(0, kTestClass, u"Hooked", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  platform::SetWindowCreationHook(nullptr, nullptr);
  EXPECT_EQ(record.hooked, std::vector<HWND>{mine});
  EXPECT_TRUE(DestroyWindow(mine));
}

TEST_F(WindowTreeTest, CreationFailsAsTheBoardDoes) {
  platform::MessageLog log;
  LRESULT nccreate = TRUE, create = 0;
  Handler handler = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    log.Add(platform::RecordedMessage{hwnd, message, wParam, lParam});
    if (message == WM_NCCREATE) {
      result = nccreate;
      return !nccreate;
    }
    if (message == WM_CREATE) {
      result = create;
      return true;
    }
    return false;
  };
  struct Case {
    const char* what;
    LRESULT nccreate, create;
    std::vector<UINT> messages;
  } cases[] = {
      {"WM_NCCREATE refuses", FALSE, 0, {WM_NCCREATE, WM_NCDESTROY}},
      {"WM_CREATE returns -1", TRUE, -1, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    nccreate = c.nccreate;
    create = c.create;
    EXPECT_EQ(MakeWindow({0, {}, nullptr, &handler}), nullptr);
    EXPECT_EQ(log.Messages(), c.messages);
  }
  SetLastError(0);
  EXPECT_EQ(CreateWindow(u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(CreateWindow(kTestClass, u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

TEST_F(WindowTreeTest, DestroyGoesParentsFirstThenChildrenFirst) {
  std::vector<std::string> order;
  std::map<HWND, std::string> names;
  Handler handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message == WM_DESTROY) {
      EXPECT_TRUE(IsWindow(hwnd)) << "still a window while it hears of its end";
      order.push_back(names[hwnd] + ":destroy");
    }
    if (message == WM_NCDESTROY) order.push_back(names[hwnd] + ":ncdestroy");
    return false;
  };
  HWND parent = Make({WS_VISIBLE, {0, 0, 300, 300}, nullptr, &handler});
  HWND c1 = Make({WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, parent, &handler});
  HWND g1 = Make({WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, c1, &handler});
  HWND c2 = Make({WS_CHILD | WS_VISIBLE, {60, 0, 90, 50}, parent, &handler});
  HWND owned = Make({WS_POPUP | WS_VISIBLE, {0, 0, 20, 20}, parent, &handler});
  names = {{parent, "P"}, {c1, "C1"}, {g1, "G1"}, {c2, "C2"}, {owned, "O"}};

  EXPECT_TRUE(DestroyWindow(parent));
  EXPECT_EQ(order, (std::vector<std::string>{"O:destroy", "O:ncdestroy", "P:destroy", "C1:destroy", "G1:destroy",
                                             "C2:destroy", "G1:ncdestroy", "C1:ncdestroy", "C2:ncdestroy",
                                             "P:ncdestroy"}));
  for (HWND h : {parent, c1, g1, c2, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(parent));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTreeTest, HandlesAreNotReusedSoon) {
  std::set<HWND> seen;
  for (int i = 0; i < 500; ++i) {
    HWND hwnd = Make({0});
    EXPECT_TRUE(seen.insert(hwnd).second) << "handle " << hwnd << " came back after " << i;
    EXPECT_LE(reinterpret_cast<uintptr_t>(hwnd), 0x7FFFFFFFu) << "a 32-bit key";
    DestroyWindow(hwnd);
  }
}

TEST_F(WindowTreeTest, OnlyTheCreatingThreadDestroysAWindow) {
  HWND hwnd = Make({0});
  BOOL result = TRUE;
  DWORD error = 0;
  TestThread other([&] {
    result = DestroyWindow(hwnd);
    error = GetLastError();
    return DWORD{0};
  });
  ASSERT_TRUE(other.Join());
  EXPECT_FALSE(result);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(WindowTreeTest, ZOrderAmongSiblings) {
  HWND parent = Make({WS_VISIBLE, {0, 0, 300, 300}});
  HWND a = Make({WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, parent});
  HWND b = Make({WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, parent});
  HWND c = Make({WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, parent});
  EXPECT_EQ(Children(parent), (std::vector<HWND>{a, b, c})) << "creation order, first on top";
  struct Case {
    HWND hwnd, after;
    std::vector<HWND> expected;
  } cases[] = {
      {c, HWND_TOP, {c, a, b}},
      {c, HWND_BOTTOM, {a, b, c}},
      {a, b, {b, a, c}},
      {c, nullptr, {c, b, a}},  // HWND_TOP is null
      {b, a, {c, a, b}},
  };
  for (const Case& k : cases) {
    SetWindowPos(k.hwnd, k.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Children(parent), k.expected);
  }
  EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), c);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), nullptr);
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Children(parent), (std::vector<HWND>{c, a, b})) << "SWP_NOZORDER";
}

TEST_F(WindowTreeTest, TopmostWindowsStayAboveAndOwnedWindowsAboveTheirOwner) {
  HWND t1 = Make({WS_VISIBLE});
  HWND t2 = Make({WS_VISIBLE});
  HWND t3 = Make({WS_VISIBLE});
  EXPECT_EQ(TopLevel(), (std::vector<HWND>{t3, t2, t1})) << "a new top-level window goes on top";
  struct Case {
    HWND hwnd, after;
    std::vector<HWND> expected;
    bool topmost;
  } cases[] = {
      {t1, HWND_TOPMOST, {t1, t3, t2}, true},
      {t2, HWND_TOP, {t1, t2, t3}, false},  // below the topmost one
      {t3, t1, {t1, t3, t2}, false},        // after a topmost window: first of the others
      {t1, HWND_NOTOPMOST, {t1, t3, t2}, false},
      {t2, HWND_TOP, {t2, t1, t3}, false},
      {t2, HWND_BOTTOM, {t1, t3, t2}, false},
  };
  for (const Case& k : cases) {
    SetWindowPos(k.hwnd, k.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(TopLevel(), k.expected);
    EXPECT_EQ((GetWindowLong(k.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, k.topmost);
  }
  HWND owned = Make({WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, t2});
  EXPECT_EQ(GetWindow(owned, GW_OWNER), t2);
  EXPECT_EQ(GetParent(owned), t2) << "a popup's parent is its owner";
  BringWindowToTop(t2);
  EXPECT_EQ(TopLevel(), (std::vector<HWND>{owned, t2, t1, t3}));
  EXPECT_EQ(GetActiveWindow(), t2);
}

TEST_F(WindowTreeTest, HitTestingFindsTheTopmostVisibleEnabledWindow) {
  HWND parent = Make({WS_VISIBLE, {100, 100, 500, 400}});
  HWND a = Make({WS_CHILD | WS_VISIBLE, {10, 10, 110, 110}, parent});
  HWND b = Make({WS_CHILD | WS_VISIBLE, {50, 50, 150, 150}, parent});  // below a
  HWND inner = Make({WS_CHILD | WS_VISIBLE, {80, 80, 100, 100}, b});
  HWND hidden = Make({WS_CHILD, {200, 10, 300, 110}, parent});
  HWND disabled = Make({WS_CHILD | WS_VISIBLE | WS_DISABLED, {200, 150, 300, 250}, parent});
  HWND popup = Make({WS_POPUP | WS_VISIBLE, {450, 350, 550, 450}});
  struct Case {
    POINT screen;
    HWND window, child;  // WindowFromPoint, ChildWindowFromPoint(parent)
  } cases[] = {
      {{115, 115}, a, a},
      {{205, 205}, a, a},               // a covers b there
      {{215, 240}, b, b},
      {{240, 240}, inner, b},           // b's own child
      {{330, 160}, parent, hidden},     // hidden windows let the point through
      {{350, 300}, parent, disabled},   // so do disabled children
      {{460, 360}, popup, parent},      // a top-level window above the parent
      {{99, 99}, GetDesktopWindow(), nullptr},
      {{120, 300}, parent, parent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
    EXPECT_EQ(WindowFromPoint(c.screen), c.window);
    POINT local = c.screen;
    ScreenToClient(parent, &local);
    EXPECT_EQ(ChildWindowFromPoint(parent, local), c.child);
  }
  const UINT skip = CWP_SKIPINVISIBLE | CWP_SKIPDISABLED;
  EXPECT_EQ(ChildWindowFromPointEx(parent, POINT{140, 140}, skip), b);
  EXPECT_EQ(ChildWindowFromPointEx(parent, POINT{250, 200}, skip), parent);
  EXPECT_EQ(ChildWindowFromPointEx(parent, POINT{250, 50}, skip), parent);
}

TEST_F(WindowTreeTest, CoordinatesMapThroughParentsAndFrames) {
  HWND top = Make({WS_VISIBLE | WS_CAPTION, {100, 50, 400, 350}});
  HWND child = Make({WS_CHILD | WS_VISIBLE | WS_BORDER, {10, 20, 110, 70}, top});
  RECT r;
  GetClientRect(top, &r);
  int frame = GetSystemMetrics(SM_CXDLGFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(r.right, 300 - 2 * frame);
  EXPECT_EQ(r.bottom, 300 - 2 * frame - caption);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 100 + frame + 10);
  EXPECT_EQ(r.top, 50 + frame + caption + 20);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 100 + frame + 10 + 1);
  EXPECT_EQ(p.y, 50 + frame + caption + 20 + 1);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 21);
  POINT points[2] = {{0, 0}, {5, 5}};
  int delta = MapWindowPoints(child, top, points, 2);
  EXPECT_EQ(LOWORD(delta), 11);
  EXPECT_EQ(HIWORD(delta), 21);
  EXPECT_EQ(points[1].x, 16);
  RECT adjusted{0, 0, 100, 100};
  AdjustWindowRectEx(&adjusted, WS_CAPTION, FALSE, 0);
  EXPECT_EQ(adjusted.right - adjusted.left, 100 + 2 * frame);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 100 + 2 * frame + caption);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  GetWindowRect(GetDesktopWindow(), &r);
  EXPECT_EQ(r.right, 800);
  EXPECT_EQ(r.bottom, 600);
}

TEST_F(WindowTreeTest, FamilyRelations) {
  HWND top = Make({WS_VISIBLE});
  HWND child = Make({WS_CHILD, {}, top});
  HWND grandChild = Make({WS_CHILD, {}, child});
  HWND other = Make({0});
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_TRUE(IsChild(top, grandChild));
  EXPECT_FALSE(IsChild(grandChild, top));
  EXPECT_FALSE(IsChild(other, child));
  EXPECT_EQ(GetAncestor(grandChild, GA_ROOT), top);
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetWindow(top, GW_CHILD), child);

  SetWindowPos(grandChild, nullptr, 5, 6, 10, 10, SWP_NOZORDER);
  EXPECT_EQ(SetParent(grandChild, other), child);
  EXPECT_EQ(GetParent(grandChild), other);
  EXPECT_FALSE(IsChild(top, grandChild));
  RECT r;
  GetWindowRect(grandChild, &r);
  RECT otherRect;
  GetWindowRect(other, &otherRect);
  EXPECT_EQ(r.left - otherRect.left, 5) << "the same place in the new parent";
  EXPECT_EQ(SetParent(other, grandChild), nullptr) << "no cycles";
}

TEST_F(WindowTreeTest, WindowDataAndExtraBytes) {
  HWND hwnd = Make({0});  // the test class has 16 extra bytes
  struct Case {
    int index;
    bool pointerSized, valid;
  } cases[] = {
      {0, false, true}, {12, false, true}, {13, false, false}, {8, true, true},
      {9, true, false}, {-100, false, false}, {16, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    SetLastError(0);
    if (c.pointerSized) {
      SetWindowLongPtr(hwnd, c.index, 0x1122334455667788);
      EXPECT_EQ(GetWindowLongPtr(hwnd, c.index), c.valid ? 0x1122334455667788 : 0);
    } else {
      SetWindowLong(hwnd, c.index, 0x12345678);
      EXPECT_EQ(GetWindowLong(hwnd, c.index), c.valid ? 0x12345678 : 0);
    }
    EXPECT_EQ(GetLastError(), c.valid ? 0u : static_cast<DWORD>(ERROR_INVALID_INDEX));
  }
  SetWindowLong(hwnd, GWL_ID, 77);
  EXPECT_EQ(GetWindowLong(hwnd, GWL_ID), 77);

  HWND dialog = Make({0, {}, nullptr, nullptr, 0, kDialogClass});
  SetWindowLong(dialog, DWL_MSGRESULT, 5);
  SetWindowLongPtr(dialog, DWLP_USER, 0x7000000000001234);
  EXPECT_EQ(GetWindowLongPtr(dialog, DWLP_MSGRESULT), 5);
  EXPECT_EQ(GetWindowLongPtr(dialog, DWL_USER), 0x7000000000001234);
}

std::vector<UINT> g_subclassed;

LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_subclassed.push_back(message);
  auto previous = static_cast<LONG>(GetWindowLong(hwnd, 0));
  return CallWindowProc(reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(previous)), hwnd, message, wParam, lParam);
}

TEST_F(WindowTreeTest, SubclassingThroughThirtyTwoBitValuesKeepsWorking) {
  Handler handler = [](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != WM_USER) return false;
    result = static_cast<LRESULT>(wParam) + 1;
    return true;
  };
  HWND hwnd = Make({0, {}, nullptr, &handler});
  // The original's 32-bit value is a key, never a truncated pointer, so it can be called back.
  LONG key = GetWindowLong(hwnd, GWL_WNDPROC);
  EXPECT_NE(static_cast<LONG_PTR>(key), reinterpret_cast<LONG_PTR>(&HandlerProc));
  SetWindowLong(hwnd, 0, key);
  LONG previous = SetWindowLong(hwnd, GWL_WNDPROC, GetWindowLong(hwnd, GWL_WNDPROC));
  EXPECT_EQ(previous, key);
  SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc));
  g_subclassed.clear();
  EXPECT_EQ(SendMessage(hwnd, WM_USER, 41, 0), 42);
  EXPECT_EQ(g_subclassed, std::vector<UINT>{WM_USER});
  SetLastError(0);
  EXPECT_EQ(SetWindowLong(hwnd, GWL_WNDPROC, 0x1234), 0) << "a truncated pointer is refused";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&SubclassProc));
}

TEST_F(WindowTreeTest, StyleChangesAreAnnounced) {
  platform::MessageLog log;
  Handler handler = LogInto(log);
  HWND hwnd = Make({WS_BORDER, {}, nullptr, &handler});
  log.Clear();
  LONG old = SetWindowLong(hwnd, GWL_STYLE, WS_BORDER | WS_TABSTOP);
  EXPECT_EQ(static_cast<DWORD>(old), static_cast<DWORD>(WS_BORDER | WS_CLIPSIBLINGS));
  EXPECT_EQ(log.Messages(), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_EQ(log.Last(WM_STYLECHANGED).wParam, static_cast<WPARAM>(static_cast<LONG_PTR>(GWL_STYLE)));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)), static_cast<DWORD>(WS_BORDER | WS_TABSTOP));
}

TEST_F(WindowTreeTest, TextAndDialogItems) {
  HWND dialog = Make({0, {}, nullptr, nullptr, 0, kDialogClass, 0, u"Setup"});
  HWND edit = Make({WS_CHILD, {}, dialog, nullptr, 1001});
  HWND label = Make({WS_CHILD, {}, dialog, nullptr, 1002});
  EXPECT_EQ(GetDlgItem(dialog, 1001), edit);
  EXPECT_EQ(GetDlgItem(dialog, 9999), nullptr);
  EXPECT_EQ(GetDlgCtrlID(label), 1002);
  EXPECT_EQ(GetDlgCtrlID(dialog), 0) << "a top-level window has no control id";

  EXPECT_TRUE(SetDlgItemText(dialog, 1001, u"Gain 12 dB"));
  WCHAR text[64];
  EXPECT_EQ(GetDlgItemText(dialog, 1001, text, 64), 10u);
  EXPECT_EQ(std::u16string(text), u"Gain 12 dB");
  EXPECT_EQ(GetWindowText(edit, text, 5), 4) << "cut to the buffer";
  EXPECT_EQ(std::u16string(text), u"Gain");
  EXPECT_EQ(GetWindowTextLength(edit), 10);
  EXPECT_EQ(SendDlgItemMessage(dialog, 1001, WM_GETTEXTLENGTH, 0, 0), 10);

  SetDlgItemInt(dialog, 1002, static_cast<UINT>(-42), TRUE);
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, 1002, &ok, TRUE)), -42);
  EXPECT_TRUE(ok);
  SetDlgItemText(dialog, 1002, u"12x");
  EXPECT_EQ(GetDlgItemInt(dialog, 1002, &ok, TRUE), 0u);
  EXPECT_FALSE(ok);

  // From another thread, the text is asked of the window's own thread.
  WCHAR fromThere[64] = {};
  UiThread other(nullptr, [&] { GetWindowText(dialog, fromThere, 64); });
  // This thread answers while the other one waits for it.
  EXPECT_TRUE(Eventually([&] {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    return fromThere[0] != 0;
  }));
  EXPECT_EQ(std::u16string(fromThere), u"Setup");
}

TEST_F(WindowTreeTest, BigAndSmallIconsAreKeptApart) {
  HWND window = Make({0, {}, nullptr, nullptr, 0, kDialogClass, 0, u"Panel"});
  HWND other = Make({0, {}, nullptr, nullptr, 0, kDialogClass, 0, u"Other"});
  // The window keeps the handles as given: any distinct values will do.
  HICON big = reinterpret_cast<HICON>(uintptr_t{0x1010});
  HICON small = reinterpret_cast<HICON>(uintptr_t{0x2020});
  HICON second = reinterpret_cast<HICON>(uintptr_t{0x3030});
  EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_BIG, 0), 0) << "none before the first";
  EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_SMALL, 0), 0);

  EXPECT_EQ(SendMessage(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
  EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_SMALL, 0), 0) << "the small one is still unset";
  EXPECT_EQ(SendMessage(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
  EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
  EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));

  // Replacing one answers the one it replaced and leaves the other size alone.
  EXPECT_EQ(SendMessage(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(second)), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(second));
  EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
  EXPECT_EQ(SendMessage(window, WM_SETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small)) << "cleared";
  EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_SMALL, 0), 0);

  // An unknown size changes nothing; another window has icons of its own.
  EXPECT_EQ(SendMessage(window, WM_SETICON, 7, reinterpret_cast<LPARAM>(big)), 0);
  EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(second));
  EXPECT_EQ(SendMessage(other, WM_GETICON, ICON_BIG, 0), 0);
}

TEST_F(WindowTreeTest, FindWindowByClassAndTitle) {
  HWND a = Make({0, {}, nullptr, nullptr, 0, kTestClass, 0, u"Probe Setup"});
  HWND b = Make({0, {}, nullptr, nullptr, 0, kDialogClass, 0, u"Calibration"});
  Make({WS_CHILD, {}, a, nullptr, 0, kDialogClass, 0, u"Inner"});
  struct Case {
    LPCWSTR className, title;
    HWND expected;
  } cases[] = {
      {kTestClass, nullptr, a},        {u"TESTDIALOGWINDOW", nullptr, b}, {nullptr, u"calibration", b},
      {kTestClass, u"Calibration", nullptr}, {nullptr, u"Inner", nullptr}, {u"Missing", nullptr, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(FindWindow(c.className, c.title), c.expected);
}

TEST_F(WindowTreeTest, PositionChangesAreAnnounced) {
  platform::MessageLog log;
  Handler handler = LogInto(log);
  HWND hwnd = Make({WS_VISIBLE, {0, 0, 100, 100}, nullptr, &handler});
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<UINT> messages;
    RECT rect;
  } cases[] = {
      {"move", [&] { SetWindowPos(hwnd, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
       {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}, {10, 20, 110, 120}},
      {"size", [&] { SetWindowPos(hwnd, nullptr, 0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER); },
       {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}, {10, 20, 60, 80}},
      {"both", [&] { MoveWindow(hwnd, 1, 2, 3, 4, TRUE); },
       {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, {1, 2, 4, 6}},
      {"nothing", [&] { MoveWindow(hwnd, 1, 2, 3, 4, TRUE); }, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}, {1, 2, 4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    c.change();
    EXPECT_EQ(log.Messages({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}), c.messages);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, c.rect.left);
    EXPECT_EQ(r.top, c.rect.top);
    EXPECT_EQ(r.right, c.rect.right);
    EXPECT_EQ(r.bottom, c.rect.bottom);
  }
}

TEST_F(WindowTreeTest, ShowAndEnableAnnounceChangesOnly) {
  platform::MessageLog log;
  Handler handler = LogInto(log);
  HWND parent = Make({WS_VISIBLE, {0, 0, 200, 200}});
  HWND hwnd = Make({WS_CHILD, {0, 0, 50, 50}, parent, &handler});
  log.Clear();
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW)) << "it was hidden";
  EXPECT_TRUE(ShowWindow(hwnd, SW_SHOW)) << "it was visible";
  EXPECT_EQ(log.Messages({WM_SHOWWINDOW}).size(), 1u);
  EXPECT_EQ(log.Last(WM_SHOWWINDOW).wParam, static_cast<WPARAM>(TRUE));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  ShowWindow(parent, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(hwnd)) << "hidden with its parent";
  EXPECT_TRUE(GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE);
  ShowWindow(parent, SW_SHOW);

  log.Clear();
  SetFocus(hwnd);
  EXPECT_FALSE(EnableWindow(hwnd, FALSE)) << "it was enabled";
  EXPECT_TRUE(EnableWindow(hwnd, FALSE)) << "it was disabled";
  EXPECT_FALSE(IsWindowEnabled(hwnd));
  EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
  EXPECT_EQ(log.Messages({WM_ENABLE, WM_KILLFOCUS}), (std::vector<UINT>{WM_KILLFOCUS, WM_ENABLE}));
  EXPECT_EQ(log.Last(WM_ENABLE).wParam, static_cast<WPARAM>(FALSE));
  EnableWindow(hwnd, TRUE);
  EXPECT_TRUE(IsWindowEnabled(hwnd));
}

TEST_F(WindowTreeTest, MaximizingFillsTheScreenAndRestoringGivesThePlaceBack) {
  platform::MessageLog log;
  Handler handler = LogInto(log);
  HWND hwnd = Make({WS_VISIBLE, {10, 20, 110, 120}, nullptr, &handler});
  log.Clear();
  ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(hwnd));
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 600);
  EXPECT_EQ(log.Last(WM_SIZE).wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(hwnd));
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 120);
  EXPECT_EQ(log.Last(WM_SIZE).wParam, static_cast<WPARAM>(SIZE_RESTORED));
}

TEST_F(WindowTreeTest, ClassesAreRegisteredOnceAndKeptWhileUsed) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &HandlerProc;
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = u"ScopedClass";
  ATOM atom = RegisterClass(&wc);
  ASSERT_NE(atom, 0);
  SetLastError(0);
  wc.lpszClassName = u"SCOPEDCLASS";
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  HWND byAtom = CreateWindow(MAKEINTATOM(atom), u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(byAtom, nullptr);
  WCHAR name[32];
  EXPECT_EQ(GetClassName(byAtom, name, 32), 11);
  EXPECT_EQ(std::u16string(name), u"ScopedClass");
  WNDCLASS info{};
  EXPECT_TRUE(GetClassInfo(nullptr, u"scopedclass", &info));
  EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_EQ(GetClassLongPtr(byAtom, GCL_STYLE), static_cast<ULONG_PTR>(CS_DBLCLKS));

  EXPECT_FALSE(UnregisterClass(u"ScopedClass", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(byAtom);
  EXPECT_TRUE(UnregisterClass(u"ScopedClass", nullptr));
  EXPECT_FALSE(UnregisterClass(u"ScopedClass", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(WindowTreeTest, ANumberNameIsThatIntegerAtom) {
  struct Case {
    LPCWSTR name;
    ATOM atom;  // 0: an atom of the string kind
  } cases[] = {{u"#31001", 31001}, {u"#0", 0}, {u"#49999", 0}, {u"#12a", 0}, {u"#", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    WNDCLASS wc{};
    wc.lpfnWndProc = &HandlerProc;
    wc.lpszClassName = c.name;
    ATOM atom = RegisterClass(&wc);
    ASSERT_NE(atom, 0);
    if (c.atom) {
      EXPECT_EQ(atom, c.atom);
    } else {
      EXPECT_GE(atom, 0xC000);
    }
    HWND byAtom = CreateWindow(MAKEINTATOM(atom), u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(byAtom, nullptr);
    DestroyWindow(byAtom);
    EXPECT_TRUE(UnregisterClass(c.name, nullptr));
  }
}

}  // namespace
