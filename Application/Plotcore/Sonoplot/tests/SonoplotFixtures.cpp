/*
 * Supplies scan tests with data arrays, a log of drawing calls and a running simulated board.
 * ArrayDataProcessors sizes zeroed arrays and points an A-scan and a C-scan processor at them, so
 * a test can fill them directly or through a processor. CRecordingDrawing forwards to the
 * interface it wraps and keeps a text line for drawing calls, while measuring, settings and
 * resource calls pass through unlogged. SimulatedBoardTest brings up the screen, the I/O driver,
 * the DSP link and the DSP program in that order, and closes link, driver and screen in reverse.
 */
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"

#include <cstdio>
#include <memory>
#include <numeric>

#include "Platform/Kernel/Clock.h"
#include "Simulator/Dsp/DspProgram.h"
#include "System/Boardio/Boardio.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"

namespace sonoplottest {

namespace {

// Appends without clearing, so the array should arrive empty; entry g of the list then stays at
// index g, the group's number.
void Fill(CDWordArray& array, const std::vector<DWORD>& values) {
  for (DWORD value : values) array.Add(value);
}

std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
std::string Box(int left, int top, int right, int bottom) { return Point(left, top) + " " + Point(right, bottom); }
// Gives an empty string for a null pointer or a count of zero or less. The separator goes before
// every point but the first, so (1,2) and (3,4) become "1,2 3,4".
std::string Points(const POINT* points, int count) {
  std::string text;
  for (int i = 0; i < count && points; ++i) text += (i ? " " : "") + Point(points[i].x, points[i].y);
  return text;
}

}  // namespace

// Sizes the arrays first, then describes them to both processors. With 100 scan cells, 1 index
// cell, contexts {2, 2} and points {16, 16}, a cell holds 2 x 16 + 2 x 16 = 64 samples and 4
// contexts, which makes 6400 samples, 400 alignment entries and 3600 C-scan words.
ArrayDataProcessors::ArrayDataProcessors(DWORD scanCells, DWORD indexCells, std::vector<DWORD> contexts,
                                         std::vector<DWORD> points) {
  DWORD samplesPerCell = 0;
  for (size_t g = 0; g < contexts.size() && g < points.size(); ++g) samplesPerCell += contexts[g] * points[g];
  const DWORD contextQty = std::accumulate(contexts.begin(), contexts.end(), DWORD{0});
  samples.assign(size_t{samplesPerCell} * scanCells * indexCells, 0);
  alignment.assign(size_t{contextQty} * scanCells * indexCells, 0);
  // The product is in bytes until the division by 4 turns it into DWORDs: a record of 3 gates of
  // 12 bytes takes 9 words. The leading size_t widens the whole multiplication.
  words.assign(size_t{contextQty} * scanCells * indexCells * kGateQty * kGateBytes / 4, 0);
  CDWordArray contextArray, pointArray;
  Fill(contextArray, contexts);
  Fill(pointArray, points);
  ascan.SetDataPercentLimit(100);
  ascan.SetDataArrayDimensions(scanCells, indexCells);
  ascan.SetContextQuantities(contextArray);
  ascan.SetDataQuantities(pointArray);
  // The processors get raw pointers into the vectors, so the vectors must not be resized or
  // reassigned after construction; changing elements in place is fine.
  ascan.SetDataArrayPointer(samples.data());
  ascan.SetAlignmentArrayPointer(alignment.data());
  cscan.SetDataPercentLimit(100);
  cscan.SetCScanRAWDataGateDataSize(kGateBytes);
  cscan.SetCScanRAWDataGateQuantity(kGateQty);
  cscan.SetDataArrayDimensions(scanCells, indexCells);
  cscan.SetContextQuantities(contextArray);
  cscan.SetDataArrayPointer(words.data());
}

// Opens a handle on the A-scan's position, asks for its raw data and closes the handle before
// returning. The alignment shift that comes with the data is dropped, and the result stays null if
// the request sets no pointer.
BYTE* ArrayDataProcessors::Sample(DWORD scan, DWORD index, DWORD group, DWORD context) {
  HDATA handle = 0;
  ascan.SetCurrentPosition(scan, index, group, context, handle);
  BYTE* first = nullptr;
  short shift = 0;
  ascan.GetAScanRAWData(handle, &first, &shift);
  ascan.CloseHDATA(handle);
  return first;
}

// Viewport, offsets and active flag are copied from the target once, here, and the base class is
// pointed at the copies. A later change in the target's viewport is therefore not picked up, and
// the target must outlive this object because only a reference is held.
CRecordingDrawing::CRecordingDrawing(CDrawingInterface& target) : m_target(target) {
  m_target.GetViewportRect(m_viewport);
  m_target.GetViewportOffsets(m_offsets);
  m_active = m_target.IsActive();
  SetViewportRectanglePointer(&m_viewport);
  SetViewportOffsetsPointer(&m_offsets);
  SetViewportActivePointer(&m_active);
}

// The result is an argument, so the target has already drawn by the time the text is stored. A
// call that fails is logged like one that succeeds, and its result goes back to the caller
// unchanged.
bool CRecordingDrawing::Note(std::string call, bool result) {
  calls.push_back(std::move(call));
  return result;
}

CDrawingInterface::UDeviceSource CRecordingDrawing::GetSource() { return m_target.GetSource(); }
bool CRecordingDrawing::DIBeginDraw(HRGN* region) { return Note("begin", m_target.DIBeginDraw(region)); }
bool CRecordingDrawing::DIEndDraw() { return Note("end", m_target.DIEndDraw()); }
bool CRecordingDrawing::DIDrawPixel(const POINT& p) { return Note("pixel " + Point(p.x, p.y), m_target.DIDrawPixel(p)); }
bool CRecordingDrawing::DIDrawPixel(int x, int y) { return Note("pixel " + Point(x, y), m_target.DIDrawPixel(x, y)); }
bool CRecordingDrawing::DIDrawPixel(const POINT& p, COLORREF color) {
  char text[16];
  // At least six hex digits in COLORREF order, blue-green-red: pure red, RGB(255, 0, 0), is logged
  // as " 0000FF". Even eight digits with the space and the terminator fit the 16 characters.
  std::snprintf(text, sizeof text, " %06X", static_cast<unsigned>(color));
  return Note("pixel " + Point(p.x, p.y) + text, m_target.DIDrawPixel(p, color));
}
// Goes through this class's own POINT overload, which does the logging. Calling Note here as well
// would log the pixel twice.
bool CRecordingDrawing::DIDrawPixel(int x, int y, COLORREF color) { return DIDrawPixel(POINT{x, y}, color); }
bool CRecordingDrawing::DIDrawLine(const POINT& a, const POINT& b) {
  return Note("line " + Box(a.x, a.y, b.x, b.y), m_target.DIDrawLine(a, b));
}
bool CRecordingDrawing::DIDrawLine(int x1, int y1, int x2, int y2) {
  return Note("line " + Box(x1, y1, x2, y2), m_target.DIDrawLine(x1, y1, x2, y2));
}
bool CRecordingDrawing::DIDrawPolygon(const POINT* points, int count) {
  return Note("polygon " + Points(points, count), m_target.DIDrawPolygon(points, count));
}
bool CRecordingDrawing::DIDrawPolyline(const POINT* points, int count) {
  return Note("polyline " + Points(points, count), m_target.DIDrawPolyline(points, count));
}
bool CRecordingDrawing::DIDrawRectangle(int l, int t, int r, int b) {
  return Note("rectangle " + Box(l, t, r, b), m_target.DIDrawRectangle(l, t, r, b));
}
// The POINT and RECT forms unpack into the four-integer form, so RECT{1, 2, 3, 4} is logged once
// as "rectangle 1,2 3,4" whichever overload was called. The target only ever sees the four-integer
// form.
bool CRecordingDrawing::DIDrawRectangle(const POINT& a, const POINT& b) { return DIDrawRectangle(a.x, a.y, b.x, b.y); }
bool CRecordingDrawing::DIDrawRectangle(const RECT& r) { return DIDrawRectangle(r.left, r.top, r.right, r.bottom); }
bool CRecordingDrawing::DIDrawRoundRectangle(int l, int t, int r, int b, int w, int h) {
  return Note("round " + Box(l, t, r, b) + " " + Point(w, h), m_target.DIDrawRoundRectangle(l, t, r, b, w, h));
}
bool CRecordingDrawing::DIDrawRoundRectangle(const POINT& a, const POINT& b, int w, int h) {
  return DIDrawRoundRectangle(a.x, a.y, b.x, b.y, w, h);
}
bool CRecordingDrawing::DIDrawRoundRectangle(const RECT& r, int w, int h) {
  return DIDrawRoundRectangle(r.left, r.top, r.right, r.bottom, w, h);
}
bool CRecordingDrawing::DIFillRectangle(int l, int t, int r, int b) {
  return Note("fill " + Box(l, t, r, b), m_target.DIFillRectangle(l, t, r, b));
}
bool CRecordingDrawing::DIFillRectangle(const POINT& a, const POINT& b) { return DIFillRectangle(a.x, a.y, b.x, b.y); }
bool CRecordingDrawing::DIFillRectangle(const RECT& r) { return DIFillRectangle(r.left, r.top, r.right, r.bottom); }
bool CRecordingDrawing::DIDrawEllipse(int l, int t, int r, int b) {
  return Note("ellipse " + Box(l, t, r, b), m_target.DIDrawEllipse(l, t, r, b));
}
bool CRecordingDrawing::DIDrawEllipse(const POINT& a, const POINT& b) { return DIDrawEllipse(a.x, a.y, b.x, b.y); }
bool CRecordingDrawing::DIDrawEllipse(const RECT& r) { return DIDrawEllipse(r.left, r.top, r.right, r.bottom); }
// Measuring draws nothing, so it leaves no line in the log.
bool CRecordingDrawing::DIGetTextPixelSize(ULONG fontId, LPCTSTR text, SIZE& size) {
  return m_target.DIGetTextPixelSize(fontId, text, size);
}
bool CRecordingDrawing::DIGetTextPixelSize(LPCTSTR text, SIZE& size) { return m_target.DIGetTextPixelSize(text, size); }
// The log is plain ASCII: a UTF-16 unit of 128 or above becomes '?', so a surrogate pair gives
// two. A null text is logged as empty. The target still receives the original string, and the
// flags do not appear in the log.
bool CRecordingDrawing::DIDrawText(LPCTSTR text, const RECT& r, UINT flags) {
  std::string narrow;
  for (const char16_t* c = text; c && *c; ++c) narrow += *c < 128 ? static_cast<char>(*c) : '?';
  return Note("text " + narrow + " " + Box(r.left, r.top, r.right, r.bottom), m_target.DIDrawText(text, r, flags));
}
// Only the own rectangle is logged. Source, source rectangle, direction and transparent colour are
// not, so the rectangle blits all read alike in the log, and a test cannot tell them apart by
// text.
bool CRecordingDrawing::DIBlit(CDrawingInterface* peer, const RECT& peerRect, const RECT& ownRect,
                               eBlitDirection direction, COLORREF transparent) {
  return Note("blit " + Box(ownRect.left, ownRect.top, ownRect.right, ownRect.bottom),
              m_target.DIBlit(peer, peerRect, ownRect, direction, transparent));
}
bool CRecordingDrawing::DIBlit(const UDeviceSource& source, const RECT& sourceRect, const RECT& ownRect,
                               eBlitDirection direction, COLORREF transparent) {
  return Note("blit " + Box(ownRect.left, ownRect.top, ownRect.right, ownRect.bottom),
              m_target.DIBlit(source, sourceRect, ownRect, direction, transparent));
}
// A region blit has no rectangle to write down, so its offset is logged instead, under a different
// prefix from the rectangle blits.
bool CRecordingDrawing::DIBlit(CDrawingInterface* peer, HRGN region, const POINT& offset, eBlitDirection direction) {
  return Note("blit region " + Point(offset.x, offset.y), m_target.DIBlit(peer, region, offset, direction));
}
bool CRecordingDrawing::DIBlit(const UDeviceSource& source, HRGN region, const POINT& offset,
                               eBlitDirection direction) {
  return Note("blit region " + Point(offset.x, offset.y), m_target.DIBlit(source, region, offset, direction));
}
bool CRecordingDrawing::DIBlit(CDrawingInterface* peer, const RECT& peerRect, const RECT& ownRect,
                               eBlitDirection direction) {
  return Note("blit " + Box(ownRect.left, ownRect.top, ownRect.right, ownRect.bottom),
              m_target.DIBlit(peer, peerRect, ownRect, direction));
}
bool CRecordingDrawing::DIBlit(const UDeviceSource& source, const RECT& sourceRect, const RECT& ownRect,
                               eBlitDirection direction) {
  return Note("blit " + Box(ownRect.left, ownRect.top, ownRect.right, ownRect.bottom),
              m_target.DIBlit(source, sourceRect, ownRect, direction));
}
// From here on calls are forwarded without a log line. Pen, brush and font ids are the target's
// own, handed through untranslated, and a change of pen or colour can't be seen in the log.
bool CRecordingDrawing::DISetBackgroundColor(COLORREF color) { return m_target.DISetBackgroundColor(color); }
bool CRecordingDrawing::DISetBackgroundTransparentMode(bool transparent, bool* wasTransparent) {
  return m_target.DISetBackgroundTransparentMode(transparent, wasTransparent);
}
bool CRecordingDrawing::DISetTextColor(COLORREF color) { return m_target.DISetTextColor(color); }
bool CRecordingDrawing::GetCompatibleSource(UDeviceSource& source) { return m_target.GetCompatibleSource(source); }
bool CRecordingDrawing::ReleaseSource(UDeviceSource& source) { return m_target.ReleaseSource(source); }
ULONG CRecordingDrawing::DIGetPen(const SCompatiblePenSettings& s) { return m_target.DIGetPen(s); }
bool CRecordingDrawing::DIGetPenSettings(ULONG id, SCompatiblePenSettings& s) { return m_target.DIGetPenSettings(id, s); }
bool CRecordingDrawing::DIReleasePen(ULONG id) { return m_target.DIReleasePen(id); }
bool CRecordingDrawing::DISelectPen(ULONG id) { return m_target.DISelectPen(id); }
ULONG CRecordingDrawing::DIGetBrush(const SCompatibleBrushSettings& s) { return m_target.DIGetBrush(s); }
bool CRecordingDrawing::DIGetBrushSettings(ULONG id, SCompatibleBrushSettings& s) {
  return m_target.DIGetBrushSettings(id, s);
}
bool CRecordingDrawing::DIReleaseBrush(ULONG id) { return m_target.DIReleaseBrush(id); }
bool CRecordingDrawing::DISelectBrush(ULONG id) { return m_target.DISelectBrush(id); }
ULONG CRecordingDrawing::DIGetFont(const SCompatibleFontSettings& s) { return m_target.DIGetFont(s); }
bool CRecordingDrawing::DIGetFontSettings(ULONG id, SCompatibleFontSettings& s) {
  return m_target.DIGetFontSettings(id, s);
}
bool CRecordingDrawing::DIReleaseFont(ULONG id) { return m_target.DIReleaseFont(id); }
bool CRecordingDrawing::DISelectFont(ULONG id) { return m_target.DISelectFont(id); }
bool CRecordingDrawing::CanDraw() { return m_target.CanDraw(); }

// The order matters: the screen comes first, then the I/O driver and the link, and the DSP is
// booted last from a file that must exist by then. A failed ASSERT leaves this method early, yet
// googletest still runs TearDown.
void SimulatedBoardTest::SetUp() {
  BoardScreenTest::SetUp();
  ShowVideoOver(RECT{0, 0, kVideoWidth, kVideoHeight});
  ASSERT_EQ(DrvGeneralIoInit(nullptr), 1);
  ASSERT_EQ(DspmailboxInit(nullptr), 1);
  // Set only once the link has opened, so that TearDown does not close a link that never came up.
  m_linkOpen = true;
  const std::string folder = board.Root() + "/Storage Card";
  std::filesystem::create_directories(folder);
  // The stream is a temporary, closed at the end of this statement, so the whole image is written
  // before InitDSP reads it. Binary mode keeps the bytes untranslated.
  std::ofstream(folder + "/dsp.rec", std::ios::binary) << dsp_test::UtImage();
  {
    // Booting waits on the kernel's clock, which the window driver holds.
    testing_board::ClockPump pump(driver->Clock());
    ASSERT_EQ(InitDSP(u"\\Storage Card\\dsp.rec"), 1);
  }
  // Messages logged while booting count as already seen; the first TakeDspMessages returns only
  // what came afterwards.
  m_messagesSeen = Dsp().UtState().log.size();
}

void SimulatedBoardTest::TearDown() {
  if (m_linkOpen) DspmailboxDeInit();
  DrvGeneralIoDeInit();
  BoardScreenTest::TearDown();
}

sim::DspProgram& SimulatedBoardTest::Dsp() { return board.Model().Dsp(); }

// Returns the tail of the log past the last mark and moves the mark to the end. With 3 messages
// seen and 5 logged, it returns entries 3 and 4, and a second call straight after returns nothing.
std::vector<SimulatedBoardTest::Message> SimulatedBoardTest::TakeDspMessages() {
  std::vector<Message> log = Dsp().UtState().log;
  // The clamp keeps the start iterator inside the log: if the log has become shorter than the
  // mark, the result is empty.
  std::vector<Message> fresh(log.begin() + static_cast<long>(std::min(m_messagesSeen, log.size())), log.end());
  m_messagesSeen = log.size();
  return fresh;
}

// Right and bottom are included, unlike the usual Win32 RECT: a layout rectangle of {0, 0, 3, 1}
// gives 2 rows of 4 pixels.
std::vector<std::string> SimulatedBoardTest::Dump(const CGxLayout& layout, int lineSize) {
  const RECT rect = layout.GetLayoutRect();
  std::vector<std::string> rows;
  for (int y = rect.top; y <= rect.bottom; ++y) {
    std::string row;
    for (int x = rect.left; x <= rect.right; ++x) {
      // Exactly room for a separating space, four hex digits and the terminator. The first pixel
      // of a row has no space, so rows read like "0000 FFFF" with no padding at either end.
      char pixel[6];
      std::snprintf(pixel, sizeof pixel, "%s%04X", x == rect.left ? "" : " ", static_cast<unsigned>(Shown(x, y, lineSize)));
      row += pixel;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace sonoplottest
