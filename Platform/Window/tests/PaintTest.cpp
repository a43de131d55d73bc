#include <map>
#include <mutex>
#include <vector>

#include "Platform/Window/WindowSurfaceProvider.h"
#include "Platform/Window/tests/WindowTestSupport.h"

static bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

// Stands in for GDI: hands out numbered DCs and remembers what the window manager asked.
class FakeSurfaces : public platform::WindowSurfaceProvider {
 public:
  struct Acquired {
    HWND hwnd;
    RECT area;
    std::vector<RECT> clip;
  };
  struct Fill {
    HDC dc;
    RECT rect;
    HBRUSH brush;
  };

  FakeSurfaces() { platform::SetWindowSurfaceProvider(this); }
  ~FakeSurfaces() override { platform::SetWindowSurfaceProvider(nullptr); }

  HDC AcquireDC(HWND hwnd, const RECT& area, const std::vector<RECT>& clip) override {
    std::lock_guard guard(m_lock);
    acquired.push_back(Acquired{hwnd, area, clip});
    ++open;
    return reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1000 + acquired.size()));
  }
  void ReleaseDC(HWND, HDC) override {
    std::lock_guard guard(m_lock);
    --open;
  }
  void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) override {
    std::lock_guard guard(m_lock);
    fills.push_back(Fill{dc, rect, brush});
  }
  bool RegionRects(HRGN region, std::vector<RECT>& rects) override {
    auto it = regions.find(region);
    if (it == regions.end()) return false;
    rects = it->second;
    return true;
  }
  bool SetRegionRects(HRGN region, const std::vector<RECT>& rects) override {
    if (!regions.count(region)) return false;
    regions[region] = rects;
    return true;
  }

  std::vector<Acquired> acquired;
  std::vector<Fill> fills;
  std::map<HRGN, std::vector<RECT>> regions;
  int open = 0;

 private:
  std::mutex m_lock;
};

RECT Bounds(const std::vector<RECT>& rects) {
  RECT b = rects.empty() ? RECT{} : rects.front();
  for (const RECT& r : rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

void Invalidate(HWND hwnd, RECT r, BOOL erase = FALSE) { InvalidateRect(hwnd, &r, erase); }
void Validate(HWND hwnd, RECT r) { ValidateRect(hwnd, &r); }

long Area(const std::vector<RECT>& rects) {
  long total = 0;
  for (const RECT& r : rects) total += (r.right - r.left) * (r.bottom - r.top);
  return total;
}

class PaintTest : public WindowTest {
 protected:
  RECT UpdateRect(HWND hwnd) {
    RECT r{};
    GetUpdateRect(hwnd, &r, FALSE);
    return r;
  }
};

TEST_F(PaintTest, InvalidationAccumulatesAndValidationTakesAway) {
  HWND hwnd = Make({WS_VISIBLE, {0, 0, 200, 100}});
  ValidateRect(hwnd, nullptr);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool pending;
    RECT bounds;
  } cases[] = {
      {"nothing yet", [] {}, false, {0, 0, 0, 0}},
      {"one rectangle", [&] { Invalidate(hwnd, RECT{10, 10, 20, 20}); }, true, {10, 10, 20, 20}},
      {"a second one", [&] { Invalidate(hwnd, RECT{50, 40, 60, 90}); }, true, {10, 10, 60, 90}},
      {"clipped to the client", [&] { Invalidate(hwnd, RECT{190, 90, 300, 300}); }, true,
       {10, 10, 200, 100}},
      {"part validated", [&] { Validate(hwnd, RECT{150, 50, 300, 300}); }, true, {10, 10, 60, 90}},
      {"the rest validated", [&] { ValidateRect(hwnd, nullptr); }, false, {0, 0, 0, 0}},
      {"the whole client", [&] { InvalidateRect(hwnd, nullptr, TRUE); }, true, {0, 0, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    RECT r{};
    EXPECT_EQ(GetUpdateRect(hwnd, &r, FALSE), c.pending ? TRUE : FALSE);
    EXPECT_EQ(r, c.bounds);
    EXPECT_EQ(platform::ThreadQueueState(GetCurrentThreadId()).pending, c.pending) << "WM_PAINT pending";
  }
}

TEST_F(PaintTest, BeginPaintValidatesAndClipsToWhatShows) {
  FakeSurfaces surfaces;
  HWND parent = Make({WS_VISIBLE, {100, 100, 400, 300}});
  HWND below = Make({WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, {50, 50, 150, 150}, parent});
  HWND above = Make({WS_CHILD | WS_VISIBLE, {100, 100, 200, 200}, parent});
  SetWindowPos(below, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ASSERT_EQ(GetWindow(parent, GW_CHILD), above);
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  surfaces.acquired.clear();

  InvalidateRect(below, nullptr, FALSE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(below, &ps);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(ps.hdc, dc);
  EXPECT_EQ(ps.rcPaint, (RECT{0, 0, 100, 100}));
  EXPECT_FALSE(ps.fErase);
  ASSERT_EQ(surfaces.acquired.size(), 1u);
  const auto& got = surfaces.acquired[0];
  EXPECT_EQ(got.area, (RECT{150, 150, 250, 250})) << "the client area on the screen";
  EXPECT_EQ(Area(got.clip), 100 * 100 - 50 * 50) << "the sibling above cuts out its corner";
  EXPECT_EQ(Bounds(got.clip), (RECT{150, 150, 250, 250}));
  EXPECT_FALSE(GetUpdateRect(below, nullptr, FALSE)) << "validated";
  EndPaint(below, &ps);
  EXPECT_EQ(surfaces.open, 0);

  // Without WS_CLIPSIBLINGS, the sibling above does not clip: they draw over each other.
  SetWindowLong(below, GWL_STYLE, GetWindowLong(below, GWL_STYLE) & ~WS_CLIPSIBLINGS);
  InvalidateRect(below, nullptr, FALSE);
  BeginPaint(below, &ps);
  EXPECT_EQ(Area(surfaces.acquired.back().clip), 100 * 100);
  EndPaint(below, &ps);
  EXPECT_NE(above, nullptr);
}

TEST_F(PaintTest, EraseGoesThroughTheClassBrush) {
  FakeSurfaces surfaces;
  platform::MessageLog log;
  Handler handler = LogInto(log);
  HWND brushed = Make({WS_VISIBLE, {0, 0, 120, 80}, nullptr, &handler, 0, kBrushClass});
  HWND bare = Make({WS_VISIBLE, {200, 0, 320, 80}, nullptr, &handler, 0, kTestClass});
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  struct Case {
    HWND hwnd;
    BOOL invalidateWithErase;
    bool erased;  // WM_ERASEBKGND sent
    BOOL fErase;
    size_t fills;
  } cases[] = {
      {brushed, TRUE, true, FALSE, 1},
      {bare, TRUE, true, TRUE, 0},  // no brush: the application erases
      {brushed, FALSE, false, FALSE, 0},
  };
  for (const Case& c : cases) {
    log.Clear();
    surfaces.fills.clear();
    InvalidateRect(c.hwnd, nullptr, c.invalidateWithErase);
    PAINTSTRUCT ps;
    BeginPaint(c.hwnd, &ps);
    EndPaint(c.hwnd, &ps);
    EXPECT_EQ(log.Count(WM_ERASEBKGND), c.erased ? 1u : 0u);
    if (c.erased) {
      EXPECT_EQ(log.Last(WM_ERASEBKGND).wParam, reinterpret_cast<WPARAM>(ps.hdc));
    }
    EXPECT_EQ(ps.fErase, c.fErase);
    ASSERT_EQ(surfaces.fills.size(), c.fills);
    if (c.fills) {
      EXPECT_EQ(surfaces.fills[0].brush, kClassBrush);
      EXPECT_EQ(surfaces.fills[0].rect, (RECT{0, 0, 120, 80}));
      EXPECT_EQ(surfaces.fills[0].dc, ps.hdc);
    }
  }
}

TEST_F(PaintTest, WithoutASurfaceProviderPaintingStillValidates) {
  platform::MessageLog log;
  Handler handler = LogInto(log);
  HWND hwnd = Make({WS_VISIBLE, {0, 0, 50, 50}, nullptr, &handler});
  EXPECT_EQ(GetDC(hwnd), nullptr);
  EXPECT_EQ(ReleaseDC(hwnd, nullptr), 0);
  PAINTSTRUCT ps;
  EXPECT_EQ(BeginPaint(hwnd, &ps), nullptr);
  EXPECT_TRUE(ps.fErase) << "nobody erased";
  EXPECT_EQ(log.Count(WM_ERASEBKGND), 0u);
  EndPaint(hwnd, &ps);
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
}

TEST_F(PaintTest, PaintComesWhenTheQueueIsOtherwiseEmptyAndOnceOnly) {
  HWND hwnd = Make({WS_VISIBLE, {0, 0, 50, 50}});
  auto log = m_driver.Record(hwnd);
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  log->Clear();
  Invalidate(hwnd, RECT{0, 0, 5, 5});
  Invalidate(hwnd, RECT{10, 10, 20, 20});
  PostMessage(hwnd, WM_USER, 0, 0);
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_EQ(log->Messages({WM_USER, WM_PAINT}), (std::vector<UINT>{WM_USER, WM_PAINT}));

  // UpdateWindow paints now, without the queue.
  log->Clear();
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
  EXPECT_EQ(log->Count(WM_PAINT), 1u);
  UpdateWindow(hwnd);
  EXPECT_EQ(log->Count(WM_PAINT), 1u) << "nothing left to paint";
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, hwnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintTest, RedrawWindowReachesChildrenAsItsFlagsSay) {
  struct Case {
    DWORD parentStyle;
    UINT flags;
    bool childInvalid;
  } cases[] = {
      {0, RDW_INVALIDATE, true},
      {WS_CLIPCHILDREN, RDW_INVALIDATE, false},
      {WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN, true},
      {0, RDW_INVALIDATE | RDW_NOCHILDREN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    HWND parent = Make({static_cast<DWORD>(WS_VISIBLE | c.parentStyle), {0, 0, 200, 200}});
    HWND child = Make({WS_CHILD | WS_VISIBLE, {20, 20, 60, 60}, parent});
    ASSERT_TRUE(m_driver.PumpUntilIdle());
    RECT corner{0, 0, 30, 30};
    RedrawWindow(parent, &corner, nullptr, c.flags);
    EXPECT_EQ(UpdateRect(parent), (RECT{0, 0, 30, 30}));
    EXPECT_EQ(UpdateRect(child), (c.childInvalid ? RECT{0, 0, 10, 10} : RECT{0, 0, 0, 0}));
    DestroyWindow(parent);
  }
  // RDW_UPDATENOW paints the tree before returning, parents first.
  std::vector<HWND> painted;
  Handler handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message == WM_PAINT) painted.push_back(hwnd);
    return false;
  };
  HWND parent = Make({WS_VISIBLE, {0, 0, 200, 200}, nullptr, &handler});
  HWND child = Make({WS_CHILD | WS_VISIBLE, {20, 20, 60, 60}, parent, &handler});
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  painted.clear();
  RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(painted, (std::vector<HWND>{parent, child}));
}

TEST_F(PaintTest, HiddenWindowsHoldNoUpdateAndShowingPaintsThem) {
  HWND parent = Make({WS_VISIBLE, {0, 0, 200, 200}});
  HWND child = Make({WS_CHILD, {10, 10, 60, 60}, parent});
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  InvalidateRect(child, nullptr, TRUE);
  EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE)) << "nothing of a hidden window needs paint";
  ShowWindow(child, SW_SHOW);
  EXPECT_EQ(UpdateRect(child), (RECT{0, 0, 50, 50}));
  ASSERT_TRUE(m_driver.PumpUntilIdle());

  // Moving it bares part of its parent, which paints that part again.
  MoveWindow(child, 100, 100, 50, 50, TRUE);
  EXPECT_EQ(UpdateRect(parent), (RECT{10, 10, 60, 60})) << "where it was";
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(UpdateRect(parent), (RECT{100, 100, 150, 150}));
}

TEST_F(PaintTest, DeviceContextsCoverTheVisibleRegion) {
  FakeSurfaces surfaces;
  HWND parent = Make({WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER, {0, 0, 202, 102}});
  Make({WS_CHILD | WS_VISIBLE, {0, 0, 50, 100}, parent});
  HWND cover = Make({WS_POPUP | WS_VISIBLE, {150, 0, 300, 50}});
  struct Case {
    const char* what;
    std::function<HDC()> get;
    RECT area;
    long visible;
  } cases[] = {
      {"the client area, less the child and the popup", [&] { return GetDC(parent); }, {1, 1, 201, 101},
       200 * 100 - 50 * 100 - 51 * 49},
      {"the whole window, less the same", [&] { return GetWindowDC(parent); }, {0, 0, 202, 102},
       202 * 102 - 50 * 100 - 52 * 50},
      {"the screen", [] { return GetDC(nullptr); }, {0, 0, 800, 600}, 800 * 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HDC dc = c.get();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(surfaces.acquired.back().area, c.area);
    EXPECT_EQ(Area(surfaces.acquired.back().clip), c.visible);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
  }
  EXPECT_EQ(surfaces.open, 0);
  auto visible = platform::VisibleRegion(cover, false);
  EXPECT_EQ(Area(visible), 150 * 50) << "the popup is on top";
}

TEST_F(PaintTest, RegionsPassThroughTheProvider) {
  FakeSurfaces surfaces;
  HWND hwnd = Make({WS_VISIBLE, {0, 0, 100, 100}});
  ValidateRect(hwnd, nullptr);
  auto region = reinterpret_cast<HRGN>(static_cast<uintptr_t>(0x77));
  surfaces.regions[region] = {RECT{0, 0, 10, 10}, RECT{20, 20, 30, 30}};
  EXPECT_TRUE(InvalidateRgn(hwnd, region, FALSE));
  auto out = reinterpret_cast<HRGN>(static_cast<uintptr_t>(0x78));
  surfaces.regions[out] = {};
  EXPECT_EQ(GetUpdateRgn(hwnd, out, FALSE), COMPLEXREGION);
  EXPECT_EQ(Area(surfaces.regions[out]), 200);
  EXPECT_TRUE(ValidateRgn(hwnd, region));
  EXPECT_EQ(GetUpdateRgn(hwnd, out, FALSE), NULLREGION);
  EXPECT_EQ(GetUpdateRgn(hwnd, reinterpret_cast<HRGN>(static_cast<uintptr_t>(0x79)), FALSE), ERROR)
      << "a region GDI does not know";
  EXPECT_FALSE(InvalidateRgn(hwnd, reinterpret_cast<HRGN>(static_cast<uintptr_t>(0x79)), FALSE));
}

}  // namespace
