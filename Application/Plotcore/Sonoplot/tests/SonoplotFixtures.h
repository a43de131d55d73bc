// What the scan tests of the ultrasound graphics share: the acquisition's data processors over
// small arrays, a drawing interface that writes down every call it draws, and the simulated
// board with the video library, layouts whose pixels can be dumped, and the DSP link open on the
// ultrasound program of the simulated DSP, which keeps every message it takes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/tests/BoardScreenTestSupport.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "System/Videochip/CGxLayout.h"

namespace sim {
class DspProgram;
}

namespace sonoplottest {

// Both data processors over one patch of scan × index cells, one group per entry of `contexts`
// with `points` samples per A-scan; one byte a sample, the three gates of 12-byte C-scan records.
// The arrays are the test's to fill; `Sample` and `Record` find an A-scan's and a C-scan's place.
class ArrayDataProcessors {
 public:
  static constexpr DWORD kGateQty = 3;
  static constexpr DWORD kGateBytes = 12;

  ArrayDataProcessors(DWORD scanCells, DWORD indexCells, std::vector<DWORD> contexts, std::vector<DWORD> points);
  ArrayDataProcessors(const ArrayDataProcessors&) = delete;
  ArrayDataProcessors& operator=(const ArrayDataProcessors&) = delete;

  // The first sample of an A-scan, through the processor's own request.
  BYTE* Sample(DWORD scan, DWORD index, DWORD group, DWORD context);

  CAScanDataProcessorUltrasound ascan;
  CCScanDataProcessorUltrasound cscan;
  std::vector<BYTE> samples;
  std::vector<short> alignment;
  std::vector<DWORD> words;
};

// Draws through the interface it wraps and writes each drawing call down, with its arguments
// in the wrapped interface's pixels: "line 1,2 3,4", "fill 0,0 10,10", "text Gain 0,0 40,12".
class CRecordingDrawing : public CDrawingInterface {
 public:
  explicit CRecordingDrawing(CDrawingInterface& target);

  std::vector<std::string> calls;

  UDeviceSource GetSource() override;
  bool DIBeginDraw(HRGN* region) override;
  bool DIEndDraw() override;
  bool DIDrawPixel(const POINT& point) override;
  bool DIDrawPixel(int x, int y) override;
  bool DIDrawPixel(const POINT& point, COLORREF color) override;
  bool DIDrawPixel(int x, int y, COLORREF color) override;
  bool DIDrawLine(const POINT& from, const POINT& to) override;
  bool DIDrawLine(int x1, int y1, int x2, int y2) override;
  bool DIDrawPolygon(const POINT* points, int count) override;
  bool DIDrawPolyline(const POINT* points, int count) override;
  bool DIDrawRectangle(int left, int top, int right, int bottom) override;
  bool DIDrawRectangle(const POINT& topLeft, const POINT& bottomRight) override;
  bool DIDrawRectangle(const RECT& rect) override;
  bool DIDrawRoundRectangle(int left, int top, int right, int bottom, int width, int height) override;
  bool DIDrawRoundRectangle(const POINT& topLeft, const POINT& bottomRight, int width, int height) override;
  bool DIDrawRoundRectangle(const RECT& rect, int width, int height) override;
  bool DIFillRectangle(int left, int top, int right, int bottom) override;
  bool DIFillRectangle(const POINT& topLeft, const POINT& bottomRight) override;
  bool DIFillRectangle(const RECT& rect) override;
  bool DIDrawEllipse(int left, int top, int right, int bottom) override;
  bool DIDrawEllipse(const POINT& topLeft, const POINT& bottomRight) override;
  bool DIDrawEllipse(const RECT& rect) override;
  bool DIGetTextPixelSize(ULONG fontId, LPCTSTR text, SIZE& size) override;
  bool DIGetTextPixelSize(LPCTSTR text, SIZE& size) override;
  bool DIDrawText(LPCTSTR text, const RECT& rect, UINT flags) override;
  bool DIBlit(CDrawingInterface* peer, const RECT& peerRect, const RECT& ownRect, eBlitDirection direction,
              COLORREF transparent) override;
  bool DIBlit(const UDeviceSource& source, const RECT& sourceRect, const RECT& ownRect, eBlitDirection direction,
              COLORREF transparent) override;
  bool DIBlit(CDrawingInterface* peer, HRGN region, const POINT& offset, eBlitDirection direction) override;
  bool DIBlit(const UDeviceSource& source, HRGN region, const POINT& offset, eBlitDirection direction) override;
  bool DIBlit(CDrawingInterface* peer, const RECT& peerRect, const RECT& ownRect, eBlitDirection direction) override;
  bool DIBlit(const UDeviceSource& source, const RECT& sourceRect, const RECT& ownRect,
              eBlitDirection direction) override;
  bool DISetBackgroundColor(COLORREF color) override;
  bool DISetBackgroundTransparentMode(bool transparent, bool* wasTransparent = nullptr) override;
  bool DISetTextColor(COLORREF color) override;
  bool GetCompatibleSource(UDeviceSource& source) override;
  bool ReleaseSource(UDeviceSource& source) override;
  ULONG DIGetPen(const SCompatiblePenSettings& settings) override;
  bool DIGetPenSettings(ULONG id, SCompatiblePenSettings& settings) override;
  bool DIReleasePen(ULONG id) override;
  bool DISelectPen(ULONG id) override;
  ULONG DIGetBrush(const SCompatibleBrushSettings& settings) override;
  bool DIGetBrushSettings(ULONG id, SCompatibleBrushSettings& settings) override;
  bool DIReleaseBrush(ULONG id) override;
  bool DISelectBrush(ULONG id) override;
  ULONG DIGetFont(const SCompatibleFontSettings& settings) override;
  bool DIGetFontSettings(ULONG id, SCompatibleFontSettings& settings) override;
  bool DIReleaseFont(ULONG id) override;
  bool DISelectFont(ULONG id) override;
  bool CanDraw() override;

 private:
  bool Note(std::string call, bool result);
  CDrawingInterface& m_target;
  RECT m_viewport{};
  POINT m_offsets{};
  bool m_active = false;
};

// The board's screen (see BoardScreenTest) with the hardware's video window over the top-left
// kVideoWidth × kVideoHeight pixels, and the DSP link open on the simulated DSP's ultrasound
// program.
class SimulatedBoardTest : public plotcoretest::BoardScreenTest {
 protected:
  static constexpr int kVideoWidth = 320;
  static constexpr int kVideoHeight = 200;
  using Message = std::pair<uint32_t, std::vector<uint32_t>>;

  void SetUp() override;
  void TearDown() override;

  sim::DspProgram& Dsp();
  // What the DSP was sent since the last call, commands and requests, as code and payload words.
  std::vector<Message> TakeDspMessages();
  // A layout's pixels, a row a line, each pixel as four hex digits, on buffer lines of
  // `lineSize` pixels (the video window's own unless something set another).
  std::vector<std::string> Dump(const CGxLayout& layout, int lineSize = kVideoWidth);

 private:
  size_t m_messagesSeen = 0;
  bool m_linkOpen = false;
};

}  // namespace sonoplottest
