/*
 * Pairs a cursor line on the y ruler with a junction bitmap placed by both rulers. The two parts
 * share one position index and one group, and the axes hold the real positions. The position
 * setters write to an axis only; the line and the bitmap move when an Update call reads the axes
 * back. Create builds both parts, and most other calls report a missing object or do nothing until
 * it has run.
 */
#include "Application/Plotcore/GCursorDblAxis.h"

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GBitmapCtrl.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GCursorDblAxis");
constexpr COLORREF kJunctionTransparent = 0xFFFFFF;

// Takes the caller's __LINE__, so the report points at the failing check, and hands the status
// back for use in a return statement.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

CGCursorDblAxis::CGCursorDblAxis(CDrawingInterface* drawing) : CGDynObject(drawing) {}

// The line and the bitmap are owned here, and either may still be null if Create stopped early.
// The axes came from the rulers and are not deleted.
CGCursorDblAxis::~CGCursorDblAxis() {
  delete m_cursor;
  delete m_junction;
}

PLOTCORE_STATUS CGCursorDblAxis::Create(CGWndObject* parent, uint32_t id, uint32_t positionIndex, CGRuler* x,
                                        CGRuler* y, CGCursorObj::eType type, UINT bitmapId, HINSTANCE module) {
  if (!x || !y) return Fail(__LINE__, kPlotcoreBadArgument);
  try {
    m_positionIndex = positionIndex;
    m_cursor = new CGCursorObj(m_drawing);
    // The line knows only the y ruler; the x position reaches the screen through the junction
    // alone.
    PLOTCORE_STATUS status = m_cursor->Create(parent, id, y, positionIndex, type);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    m_junction = new CGBitmapCtrl(m_drawing);
    m_junction->SetCDCTransparentColor(kJunctionTransparent);
    m_junction->SetResourceHandle(module);
    // SetParentWnd and SetID refuse to work unless both parts exist, so they come after both
    // allocations.
    SetParentWnd(parent);
    SetID(id);
    m_xAxis = x->GetAxis();
    m_yAxis = y->GetAxis();
    if (!m_xAxis || !m_yAxis) return Fail(__LINE__, kPlotcoreMissingObject);
    m_junction->SetRulers(x, y);
    status = m_junction->SetBitmap(bitmapId, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

CGCursorObj::eType CGCursorDblAxis::GetType() const {
  return m_cursor ? m_cursor->GetType() : CGCursorObj::eNotCreated;
}

PLOTCORE_STATUS CGCursorDblAxis::Update(uint32_t axisId, int32_t cause) {
  if (!m_cursor || !m_junction) return Fail(__LINE__, kPlotcoreMissingObject);
  OBJ_POINT position;
  // Starts from the junction's present position so that the coordinate of the axis that did not
  // change is kept. From (2, 5), a y axis now at 7 gives (2, 7).
  const PLOTCORE_STATUS read = m_junction->GetRulerPos(position);
  if (PlotcoreFailed(read)) return Fail(__LINE__, read);
  bool applied = false;
  PLOTCORE_STATUS status = kPlotcoreDone;
  if (m_yAxis && axisId == m_yAxis->GetRegisteredID()) {
    // A failure of the line is reported but does not stop the junction from following the axis.
    if (PlotcoreFailed(m_cursor->Update(cause))) PlotcoreReport(kSource, __LINE__);
    position.y = m_yAxis->GetPos(m_positionIndex, status, m_group);
    applied = !PlotcoreFailed(status);
  }
  // Not an else branch: if both rulers share one axis, a single id refreshes both coordinates.
  if (m_xAxis && axisId == m_xAxis->GetRegisteredID()) {
    position.x = m_xAxis->GetPos(m_positionIndex, status, m_group);
    applied = !PlotcoreFailed(status) || applied;
  }
  if (!applied) return kPlotcoreUnchanged;
  m_junction->SetPos(position, false);
  status = m_junction->Update();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

// Both parts are updated even if the first fails; the cursor's error takes precedence in the
// result.
PLOTCORE_STATUS CGCursorDblAxis::Update() {
  if (!m_cursor || !m_junction) return Fail(__LINE__, kPlotcoreMissingObject);
  const PLOTCORE_STATUS cursor = m_cursor->Update();
  const PLOTCORE_STATUS junction = m_junction->Update();
  return PlotcoreFailed(cursor) ? cursor : junction;
}

PLOTCORE_STATUS CGCursorDblAxis::SetXAxisPosition(double value) {
  if (!m_xAxis) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_xAxis->SetPos(m_positionIndex, value, true, true, m_group);
}

PLOTCORE_STATUS CGCursorDblAxis::SetYAxisPosition(double value) {
  if (!m_yAxis) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_yAxis->SetPos(m_positionIndex, value, true, true, m_group);
}

// The two writes are independent: y is still set when x fails, and the first failure is returned.
PLOTCORE_STATUS CGCursorDblAxis::SetBothAxisPositions(double x, double y) {
  const PLOTCORE_STATUS first = SetXAxisPosition(x);
  const PLOTCORE_STATUS second = SetYAxisPosition(y);
  return PlotcoreFailed(first) ? first : second;
}

PLOTCORE_STATUS CGCursorDblAxis::SetCurrentGroup(uint8_t group, bool update) {
  if (!m_cursor) return kPlotcoreUnchanged;
  // The cursor checks the group against its axis first, so a rejected group leaves m_group alone.
  // Its own refresh is held back until both parts use the same group.
  const PLOTCORE_STATUS status = m_cursor->SetCurrentGroup(group, false);
  if (PlotcoreFailed(status)) return status;
  m_group = group;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGCursorDblAxis::ShowObj(bool show) {
  const PLOTCORE_STATUS own = CGDynObject::ShowObj(show);
  // Showing the whole object must not bring back a line hidden by ShowOnlyJunction.
  if (m_cursor) m_cursor->ShowObj(show && !m_onlyJunction);
  if (m_junction) m_junction->ShowObj(show);
  return own;
}

PLOTCORE_STATUS CGCursorDblAxis::ShowOnlyJunction(bool only) {
  m_onlyJunction = only;
  if (!m_cursor) return kPlotcoreMissingObject;
  // Combined with m_visible, so leaving junction-only mode on a hidden object does not make the
  // line appear.
  return m_cursor->ShowObj(m_visible && !only);
}

PLOTCORE_STATUS CGCursorDblAxis::SetContRect(const RECT& rect, bool update) {
  const PLOTCORE_STATUS own = CGDynObject::SetContRect(rect, false);
  if (m_cursor) m_cursor->SetContRect(rect, update);
  if (m_junction) m_junction->SetContRect(rect, update);
  return own;
}

PLOTCORE_STATUS CGCursorDblAxis::SetParentWnd(CGWndObject* parent) {
  CGDynObject::SetParentWnd(parent);
  if (!m_cursor || !m_junction) return Fail(__LINE__, kPlotcoreMissingObject);
  m_cursor->SetParentWnd(parent);
  m_junction->SetParentWnd(parent);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCursorDblAxis::SetID(uint32_t id) {
  if (!m_cursor || !m_junction) return Fail(__LINE__, kPlotcoreMissingObject);
  const PLOTCORE_STATUS own = CGDynObject::SetID(id);
  m_cursor->SetID(id);
  m_junction->SetID(id);
  return own;
}

bool CGCursorDblAxis::IsCursorUnder(const POINT& point) const { return m_cursor && m_cursor->IsUnder(point); }

// The lock affects only this hit test; the line can still be hit through IsCursorUnder.
bool CGCursorDblAxis::IsJunctionUnder(const POINT& point) const {
  return !m_junctionLocked && m_junction && m_junction->IsUnder(point);
}

PLOTCORE_STATUS CGCursorDblAxis::Draw(CDrawingInterface& drawing) {
  const PLOTCORE_STATUS base = CGDynObject::Draw(drawing);
  // Any result other than done ends the drawing, including those that are not failures.
  if (base != kPlotcoreDone) return base;
  if (m_cursor && PlotcoreFailed(m_cursor->Draw(drawing))) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  // Drawn after the line, so the bitmap lies on top of it.
  if (m_junction && PlotcoreFailed(m_junction->Draw(drawing))) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  return kPlotcoreDone;
}
