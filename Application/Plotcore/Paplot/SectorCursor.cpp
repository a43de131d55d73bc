#include "Application/Plotcore/Paplot/SectorCursor.h"

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/GCommonTools.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Paplot/SectorCursor");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

CGSectorCursor::CGSectorCursor(CDrawingInterface* drawing) : CGDynObject(drawing) {
  SCompatiblePenSettings settings{};
  if (!m_drawing || !m_drawing->DIGetPenSettings(m_pen, settings)) {
    PlotcoreReport(kSource, __LINE__);
    settings = SCompatiblePenSettings{0, CCompatiblePen::eSolid, 0};
  }
  settings.width = kLineWidth;
  RequestPen(m_drawing, m_pen, settings);
}

CGSectorCursor::~CGSectorCursor() = default;

PLOTCORE_STATUS CGSectorCursor::SetBeamPoints(uint16_t beamQuantity, const POINT* starts, const POINT* ends,
                                              uint16_t firstBeam, uint16_t lastBeam) {
  m_beamQuantity = beamQuantity;
  m_starts = starts;
  m_ends = ends;
  m_firstBeam = firstBeam;
  m_lastBeam = lastBeam;
  const uint32_t needed = 2u * beamQuantity + 1u;
  if (m_outline.empty() || m_capacity < needed) {
    // Kept when the quantity shrinks; Update rewrites the contents.
    m_capacity = static_cast<uint16_t>(needed > 0xFFFF ? 0xFFFF : needed);
    m_outline.assign(m_capacity, POINT{0, 0});
  }
  const PLOTCORE_STATUS built = Update();
  const PLOTCORE_STATUS invalidated = WndInvalidateRect();
  return PlotcoreFailed(built) ? built : invalidated;
}

PLOTCORE_STATUS CGSectorCursor::Update() {
  if (m_beamQuantity == 0) return kPlotcoreDone;
  // Limits beyond the beams, or points missing, outline nothing rather than reading past them.
  const uint32_t count = 2u * (static_cast<uint32_t>(m_lastBeam) - m_firstBeam + 1u) + 1u;
  if (m_firstBeam > m_lastBeam || m_lastBeam >= m_beamQuantity || !m_starts || !m_ends || count > m_capacity) {
    m_outlineCount = 0;
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  const LONG left = m_container.left, top = m_container.top;
  size_t next = 0;
  for (uint32_t beam = m_firstBeam; beam <= m_lastBeam; ++beam) {
    m_outline[next++] = POINT{m_starts[beam].x + left, m_starts[beam].y + top};
  }
  for (uint32_t beam = m_lastBeam + 1u; beam-- > m_firstBeam;) {
    m_outline[next++] = POINT{m_ends[beam].x + left, m_ends[beam].y + top};
  }
  m_outline[next] = m_outline[0];
  m_outlineCount = static_cast<uint16_t>(count);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGSectorCursor::SetContRect(const RECT& rect, bool update) {
  const PLOTCORE_STATUS status = CGDynObject::SetContRect(rect, false);
  if (status == kPlotcoreUnchanged) return status;
  m_invalidateRect = m_container;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGSectorCursor::Draw(CDrawingInterface& drawing) {
  if (m_outlineCount == 0) return kPlotcoreDone;
  const PLOTCORE_STATUS status = CGDynObject::Draw(drawing);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (status == kPlotcoreUnchanged) return status;
  if (!drawing.DISelectPen(m_pen) || !drawing.DIDrawPolyline(m_outline.data(), m_outlineCount) ||
      !drawing.DISelectPen(kNoPooledObject)) {
    return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  return kPlotcoreDone;
}
