// The cost of the drawing layer: a typical redraw of two rulers and a scan (lines, rectangles,
// text) through the view ports' drawing interfaces, next to the same calls made on GDI straight
// with the offsets and clipping done by hand. Both draw into the same off-screen bitmap of the
// board's screen.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Application/Foundation/Drawlayer/CCompatibleBrush.h"
#include "Application/Foundation/Drawlayer/CCompatibleFont.h"
#include "Application/Foundation/Drawlayer/CCompatiblePen.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Platform/Gdi.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The view ports: a horizontal ruler, a vertical ruler and the scan between them.
constexpr RECT kViewports[] = {{100, 540, 700, 580}, {60, 60, 100, 540}, {100, 60, 700, 540}};
enum { kHorizontalRuler, kVerticalRuler, kScan };

// Pens, brushes and fonts of the scene.
const SCompatiblePenSettings kPens[] = {
    {RGB(255, 255, 255), CCompatiblePen::eSolid, 1},  // ruler ticks
    {RGB(96, 96, 96), CCompatiblePen::eDashed, 1},    // grid
    {RGB(255, 255, 0), CCompatiblePen::eSolid, 1},    // cursor
    {RGB(255, 0, 0), CCompatiblePen::eSolid, 2},      // gate
};
const SCompatibleBrushSettings kBrushes[] = {
    {RGB(64, 64, 64), CCompatibleBrush::eSolid},  // ruler background
    {RGB(0, 0, 0), CCompatibleBrush::eSolid},     // scan background
    {RGB(0, 0, 0), CCompatibleBrush::eHollow},    // frames
};
const SCompatibleFontSettings kFonts[] = {{13, 0, CCompatibleFont::eNormal, CCompatibleFont::eHorizontal}};

std::vector<std::u16string> Labels() {
  std::vector<std::u16string> labels;
  for (int i = 0; i <= 100; i += 10) {
    std::string text = std::to_string(i) + ".0";
    labels.emplace_back(text.begin(), text.end());
  }
  return labels;
}

// One redraw of the scene, in each view port's own coordinates.
template <class Target>
void Redraw(Target& t, const std::vector<std::u16string>& labels) {
  // Horizontal ruler: 600 x 40, a tick every 6 pixels, a label every 60.
  t.Begin(kHorizontalRuler);
  t.Select(0, 0, 0);
  t.Fill(0, 0, 600, 40);
  t.Line(0, 0, 600, 0);
  for (int i = 0; i <= 100; ++i) {
    int x = i * 6;
    t.Line(x, 0, x, i % 10 == 0 ? 12 : 6);
    if (i % 10 == 0) t.Text(labels[static_cast<size_t>(i / 10)].c_str(), RECT{x - 20, 14, x + 20, 38});
  }
  t.Deselect();
  t.End();

  // Vertical ruler: 40 x 480.
  t.Begin(kVerticalRuler);
  t.Select(0, 0, 0);
  t.Fill(0, 0, 40, 480);
  t.Line(39, 0, 39, 480);
  for (int i = 0; i <= 80; ++i) {
    int y = i * 6;
    t.Line(39, y, i % 10 == 0 ? 27 : 33, y);
    if (i % 10 == 0) t.Text(labels[static_cast<size_t>(i / 10)].c_str(), RECT{0, y - 8, 26, y + 8});
  }
  t.Deselect();
  t.End();

  // Scan: background, grid, frame, two cursors, a gate and a box of readings.
  t.Begin(kScan);
  t.Select(1, 1, 0);
  t.Fill(0, 0, 600, 480);
  for (int x = 60; x < 600; x += 60) t.Line(x, 0, x, 480);
  for (int y = 60; y < 480; y += 60) t.Line(0, y, 600, y);
  t.Deselect();
  t.Select(0, 2, 0);
  t.Rect(0, 0, 600, 480);
  t.Deselect();
  t.Select(2, 2, 0);
  t.Line(213, 0, 213, 480);
  t.Line(0, 301, 600, 301);
  t.Deselect();
  t.Select(3, 2, 0);
  t.Rect(150, 200, 420, 230);
  t.Deselect();
  t.Select(0, 0, 0);
  t.Fill(440, 10, 590, 90);
  for (int i = 0; i < 4; ++i) t.Text(labels[static_cast<size_t>(i + 3)].c_str(), RECT{445, 12 + 19 * i, 585, 31 + 19 * i});
  t.Deselect();
  t.End();
}

// The board's screen, and a manager whose view ports share one screen-sized off-screen bitmap.
struct Screen {
  std::vector<BYTE> framebuffer = std::vector<BYTE>(size_t{2048} * kHeight, 0);
  HDC window = nullptr;
  CViewportManager manager;
  ULONG ids[3] = {};
  CDrawingInterface* interfaces[3] = {};

  Screen() {
    platform::SetScreenSurface(platform::WrapFramebuffer(framebuffer.data()));
    window = CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);
    manager.InitMaximumRectangle(RECT{0, 0, kWidth, kHeight});
    CViewportManager::UDeviceSource source{&window};
    for (int i = 0; i < 3; ++i) {
      ids[i] = manager.CreateViewport(CViewportManager::eDeviceContextViewport, source, 0, kViewports[i]);
      manager.ActivateViewport(ids[i], true);
      interfaces[i] = manager.GetDrawingInterface(ids[i]);
      interfaces[i]->DISetBackgroundTransparentMode(true);
      interfaces[i]->DISetTextColor(RGB(255, 255, 255));
    }
  }
  ~Screen() {
    for (ULONG id : ids) manager.DeleteViewport(id);
    DeleteDC(window);
    platform::SetScreenSurface(nullptr);
  }
};

// Through the drawing interfaces, with pooled objects.
struct LayerTarget {
  explicit LayerTarget(Screen& screen) : screen(screen) {
    CDrawingInterface& any = *screen.interfaces[0];
    for (const auto& s : kPens) pens.push_back(any.DIGetPen(s));
    for (const auto& s : kBrushes) brushes.push_back(any.DIGetBrush(s));
    for (const auto& s : kFonts) fonts.push_back(any.DIGetFont(s));
  }
  void Begin(int viewport) {
    d = screen.interfaces[viewport];
    d->DIBeginDraw(nullptr);
  }
  void End() { d->DIEndDraw(); }
  void Select(int pen, int brush, int font) {
    d->DISelectPen(pens[static_cast<size_t>(pen)]);
    d->DISelectBrush(brushes[static_cast<size_t>(brush)]);
    d->DISelectFont(fonts[static_cast<size_t>(font)]);
  }
  void Deselect() {
    d->DISelectFont(kNoPooledObject);
    d->DISelectBrush(kNoPooledObject);
    d->DISelectPen(kNoPooledObject);
  }
  void Line(int x1, int y1, int x2, int y2) { d->DIDrawLine(x1, y1, x2, y2); }
  void Rect(int l, int t, int r, int b) { d->DIDrawRectangle(l, t, r, b); }
  void Fill(int l, int t, int r, int b) { d->DIFillRectangle(l, t, r, b); }
  void Text(const char16_t* text, const RECT& rect) { d->DIDrawText(text, rect, 0x02 | 0x10); }

  Screen& screen;
  CDrawingInterface* d = nullptr;
  std::vector<ULONG> pens, brushes, fonts;
};

// The same on GDI: objects made once, offsets added and clipping selected by hand.
struct GdiTarget {
  explicit GdiTarget(Screen& screen) : dc(screen.interfaces[0]->GetSource().hDC) {
    for (const auto& s : kPens) pens.push_back(CreatePen(s.style == CCompatiblePen::eDashed ? PS_DASH : PS_SOLID,
                                                         static_cast<int>(s.width), s.color));
    for (const auto& s : kBrushes) {
      brushes.push_back(s.style == CCompatibleBrush::eHollow ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                                                             : CreateSolidBrush(s.color));
    }
    LOGFONT record{};
    record.lfHeight = 13;
    record.lfWeight = FW_NORMAL;
    record.lfPitchAndFamily = FF_SWISS;
    const char16_t face[] = u"Arial";
    for (size_t i = 0; i < 6; ++i) record.lfFaceName[i] = face[i];
    fonts.push_back(CreateFontIndirect(&record));
    for (const RECT& r : kViewports) clips.push_back(CreateRectRgnIndirect(&r));
  }
  ~GdiTarget() {
    for (HPEN p : pens) DeleteObject(p);
    for (HBRUSH b : brushes) DeleteObject(b);
    for (HFONT f : fonts) DeleteObject(f);
    for (HRGN r : clips) DeleteObject(r);
  }
  void Begin(int viewport) {
    offset = POINT{kViewports[viewport].left, kViewports[viewport].top};
    SelectClipRgn(dc, clips[static_cast<size_t>(viewport)]);
  }
  void End() { SelectClipRgn(dc, nullptr); }
  void Select(int pen, int brush, int font) {
    oldPen = SelectObject(dc, pens[static_cast<size_t>(pen)]);
    fill = brushes[static_cast<size_t>(brush)];
    oldBrush = SelectObject(dc, fill);
    oldFont = SelectObject(dc, fonts[static_cast<size_t>(font)]);
  }
  void Deselect() {
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
  }
  void Line(int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1 + offset.x, y1 + offset.y, nullptr);
    LineTo(dc, x2 + offset.x, y2 + offset.y);
  }
  void Rect(int l, int t, int r, int b) { Rectangle(dc, l + offset.x, t + offset.y, r + offset.x, b + offset.y); }
  void Fill(int l, int t, int r, int b) {
    RECT rect{l + offset.x, t + offset.y, r + offset.x, b + offset.y};
    FillRect(dc, &rect, fill);
  }
  void Text(const char16_t* text, RECT rect) {
    OffsetRect(&rect, offset.x, offset.y);
    DrawText(dc, text, -1, &rect, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  }

  HDC dc;
  POINT offset{0, 0};
  std::vector<HPEN> pens;
  std::vector<HBRUSH> brushes;
  std::vector<HFONT> fonts;
  std::vector<HRGN> clips;
  HBRUSH fill = nullptr;
  HGDIOBJ oldPen = nullptr, oldBrush = nullptr, oldFont = nullptr;
};

void BM_RulerAndScanRedraw_Gdi(benchmark::State& state) {
  Screen screen;
  GdiTarget target(screen);
  const auto labels = Labels();
  for (auto _ : state) {
    Redraw(target, labels);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RulerAndScanRedraw_Gdi)->Unit(benchmark::kMicrosecond);

void BM_RulerAndScanRedraw_Drawlayer(benchmark::State& state) {
  Screen screen;
  LayerTarget target(screen);
  const auto labels = Labels();
  for (auto _ : state) {
    Redraw(target, labels);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RulerAndScanRedraw_Drawlayer)->Unit(benchmark::kMicrosecond);

// The layer's own work alone: ticks that the clipping throws away, so that nothing is drawn.
template <class Target>
void Ticks(Target& t) {
  t.Begin(kHorizontalRuler);
  t.Select(0, 0, 0);
  for (int i = 0; i < 1000; ++i) t.Line(-10, i % 40, -5, i % 40);
  t.Deselect();
  t.End();
}

void BM_ClippedTicks_Gdi(benchmark::State& state) {
  Screen screen;
  GdiTarget target(screen);
  for (auto _ : state) Ticks(target);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ClippedTicks_Gdi);

void BM_ClippedTicks_Drawlayer(benchmark::State& state) {
  Screen screen;
  LayerTarget target(screen);
  for (auto _ : state) Ticks(target);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ClippedTicks_Drawlayer);

}  // namespace
