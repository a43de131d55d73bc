/*
 * Keeps, draws and hit-tests a straight line that turns about an origin inside a container and
 * carries a text label. The angle is in degrees, counted anticlockwise from the right, while pixel
 * rows grow downwards, which is why the line formulas subtract the row difference. Setters that
 * take an update flag can run Update, which finds where the ray leaves the container and then has
 * UpdateRect place the label and ask for a repaint; the pixel setters only store their values.
 * Origin, end, quadrant, angle and tangent are shared by nearly all of this, so a change to one
 * has to be carried to those derived from it. Create must come first, because it makes the label
 * that many other methods fail without.
 */
#include "Application/Plotcore/Paplot/GRotatingCursor.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/GTextBox.h"
#include "Platform/Gdi/WinRect.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Paplot/GRotatingCursor");

// Used both to compare settings and to recognise a level line. The tangent of 180 degrees comes
// out near -1.2e-16 in double arithmetic instead of zero, so an exact test would let it through as
// a divisor.
constexpr double kTolerance = 5e-10;
constexpr double kPi = 3.14159265358979323846;
// Multiplying by this turns radians into degrees; dividing degrees by it gives the radians that
// std::tan expects.
constexpr double kDegreesPerRadian = 180.0 / kPi;
// How far from the line, across it, a polar hit test reaches on either side.
constexpr LONG kHitHalfWidth = 4;
// The label's gap from the line, and how far it may move towards the end when it does not fit.
constexpr LONG kTextGap = 2;
constexpr int kTextPlacementTries = 5;
constexpr double kTextStep = 0.2;
constexpr long kTextMargin = 4;
constexpr double kTextPositionTolerance = 0.0005;

// Logs the place and hands the status back, so a failure can be returned in one statement. A
// failure passed up through several methods is reported at each level that wraps it. Ordinary
// outcomes such as kPlotcoreUnchanged are returned without it.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// Cuts towards zero and does not round: 10.9 becomes 10 and -10.9 becomes -10.
LONG Trunc(double value) { return static_cast<LONG>(value); }

// Accepts the two points in either order. A vertical or level line gives a box of zero width or
// height.
RECT BoundingBox(const POINT& a, const POINT& b) {
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// All four edges count as inside, unlike Win32's PtInRect, which leaves out the right and bottom
// ones. A box of zero width therefore still contains the points on its single column.
bool InsideWithEdges(const POINT& p, const RECT& r) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// A setting the cursor took is given to its label too.
template <typename Apply>
PLOTCORE_STATUS AlsoOnLabel(PLOTCORE_STATUS own, CGTextBox* label, Apply apply) {
  // When the cursor already had the value the label is not touched, so a label that was set
  // separately is not brought back into step by repeating the cursor's setting.
  if (own == kPlotcoreUnchanged || PlotcoreFailed(own)) return own;
  if (!label) return Fail(__LINE__, kPlotcoreMissingObject);
  return apply(*label);
}

}  // namespace

// The shadow has its own pen, black, solid and one unit wide, next to the pen used for the line
// itself.
CGRotatingCursor::CGRotatingCursor(CDrawingInterface* drawing) : CGDynObject(drawing) {
  RequestPen(m_drawing, m_shadowPen, SCompatiblePenSettings{0x000000, CCompatiblePen::eSolid, 1});
}

// The cursor owns both the shadow pen and the label. A pen that cannot be released is only
// reported, since a destructor has no status to return.
CGRotatingCursor::~CGRotatingCursor() {
  if (m_drawing && m_shadowPen != kNoPooledObject && !m_drawing->DIReleasePen(m_shadowPen)) {
    PlotcoreReport(kSource, __LINE__);
  }
  m_shadowPen = kNoPooledObject;
  delete m_textBox;
  m_textBox = nullptr;
}

PLOTCORE_STATUS CGRotatingCursor::Create(CGWndObject* parent, uint32_t id, CGRuler* x, CGRuler* y) {
  try {
    // The label has to exist before the steps below, because SetParentWnd and SetID forward to it
    // and fail without it. A repeated Create keeps the label already there.
    if (!m_textBox) {
      m_textBox = new (std::nothrow) CGTextBox(m_drawing);
      if (!m_textBox) return Fail(__LINE__, kPlotcoreMissingObject);
    }
    PLOTCORE_STATUS status = SetParentWnd(parent);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = SetID(id);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // Both rulers are set with their axes but without an update, so no end point is worked out
    // while only one of them is known.
    status = SetXRuler(x, true, false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = SetYRuler(y, true, false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // The label gets the height directly as well, because the cursor's own SetFontHeight skips the
    // label when the cursor already has that height.
    status = m_textBox->SetFontHeight(kFontHeight);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = SetFontHeight(kFontHeight);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// --- Rulers and groups ----------------------------------------------------------------------

PLOTCORE_STATUS CGRotatingCursor::SetRuler(CGRuler*& stored, CAxis*& storedAxis, CGRuler* ruler, bool takeAxis,
                                           bool update) {
  if (!ruler) return Fail(__LINE__, kPlotcoreBadArgument);
  // The comparison must come before the assignment. With takeAxis false the stored axis stays as
  // it was, even if the new ruler has another one.
  bool changed = ruler != stored;
  stored = ruler;
  if (takeAxis) {
    CAxis* axis = ruler->GetAxis();
    if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
    changed = changed || axis != storedAxis;
    storedAxis = axis;
  }
  if (!changed) return kPlotcoreUnchanged;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGRotatingCursor::SetXRuler(CGRuler* ruler, bool takeAxis, bool update) {
  return SetRuler(m_xRuler, m_xAxis, ruler, takeAxis, update);
}

PLOTCORE_STATUS CGRotatingCursor::SetYRuler(CGRuler* ruler, bool takeAxis, bool update) {
  return SetRuler(m_yRuler, m_yAxis, ruler, takeAxis, update);
}

PLOTCORE_STATUS CGRotatingCursor::SetGroup(uint8_t& stored, CAxis* axis, uint8_t group, bool update) {
  // The current group is accepted before the axis is looked at, so repeating it gives
  // kPlotcoreUnchanged even with no axis set. A group past the axis's count is refused without a
  // report.
  if (group == stored) return kPlotcoreUnchanged;
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  if (group >= axis->GetGroupQty()) return kPlotcoreBadArgument;
  stored = group;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGRotatingCursor::SetXCurrentGroup(uint8_t group, bool update) {
  return SetGroup(m_xGroup, m_xAxis, group, update);
}

PLOTCORE_STATUS CGRotatingCursor::SetYCurrentGroup(uint8_t group, bool update) {
  return SetGroup(m_yGroup, m_yAxis, group, update);
}

// --- Origin, end and angle ------------------------------------------------------------------

void CGRotatingCursor::ComputeQuadrant() {
  // An end straight above or below the origin counts as right, and one on the same row as not
  // below, so coinciding points give eRightNotBelow. UpdateRect chooses the label's side from
  // this, so each change of origin or end has to be followed by this call.
  const bool right = m_end.x >= m_origin.x;
  const bool below = m_end.y > m_origin.y;
  m_quadrant = below ? (right ? eRightBelow : eLeftBelow) : (right ? eRightNotBelow : eLeftNotBelow);
}

void CGRotatingCursor::AngleTowards(const POINT& p) {
  const POINT& o = m_origin;
  // The same column is handled apart because the quotient below would divide by zero. A point on
  // the origin itself gives 90.
  if (p.x == o.x) {
    m_angle = p.y > o.y ? 270 : 90;
  } else {
    // The arctangent covers only -90 to 90 degrees, so the side of the point decides what is
    // added. From origin (100, 100), the point (50, 50) gives -45 and then 135, while (150, 150)
    // gives -45 and then 315. A point level with the origin gives 360 on the right, not 0, and 180
    // on the left.
    const double a = std::atan(static_cast<double>(o.y - p.y) / static_cast<double>(p.x - o.x)) * kDegreesPerRadian;
    const bool above = p.y < o.y;
    const bool left = p.x < o.x;
    m_angle = left ? a + 180 : (above ? a : a + 360);
  }
  // Kept beside the angle so the line formulas need no trigonometry. At 90 and 270 degrees the
  // result is huge but finite, so dividing by it yields practically zero and a vertical line needs
  // no case of its own there.
  m_tangent = std::tan(m_angle / kDegreesPerRadian);
}

PLOTCORE_STATUS CGRotatingCursor::SetOriginPix(const POINT& point) {
  // The point arrives relative to the container's top left corner, whereas the origin is stored
  // with that corner added: with a container left of 10, x = 5 is kept as 15. End and angle stay
  // as they are, and no repaint is requested.
  const POINT origin{point.x + m_container.left, point.y + m_container.top};
  if (origin.x == m_origin.x && origin.y == m_origin.y) return kPlotcoreUnchanged;
  m_origin = origin;
  ComputeQuadrant();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRotatingCursor::SetEndPix(const POINT& point) {
  const POINT end{point.x + m_container.left, point.y + m_container.top};
  if (end.x == m_end.x && end.y == m_end.y) return kPlotcoreUnchanged;
  m_end = end;
  ComputeQuadrant();
  // Here the direction follows from the end, the reverse of Update, which works out the end from
  // the direction. The end is taken as given and is not extended to the container's edge.
  AngleTowards(m_end);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRotatingCursor::SetOriginCoordinate(CGRuler* ruler, CAxis* axis, uint8_t group, double position,
                                                      LONG offset, LONG& coordinate, bool update) {
  if (!ruler || !axis) return Fail(__LINE__, kPlotcoreMissingObject);
  double start = 0, end = 0;
  PLOTCORE_STATUS status = axis->GetAxisStart(start, group);
  if (!PlotcoreFailed(status)) status = axis->GetAxisEnd(end, group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // A position outside the axis range leaves the origin alone and is not an error; both limits
  // themselves are accepted.
  if (position < start || position > end) return kPlotcoreUnchanged;
  long pixel = 0;
  status = ruler->PositionToPixel(position, pixel);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const LONG moved = static_cast<LONG>(pixel) + offset;
  if (moved == coordinate) return kPlotcoreUnchanged;
  coordinate = moved;
  // The origin has moved but the angle has not, so the stored end no longer matches the line until
  // Update runs. Callers that pass update as false have to see to that.
  ComputeQuadrant();
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGRotatingCursor::SetXOriginPos(double position, bool update) {
  return SetOriginCoordinate(m_xRuler, m_xAxis, m_xGroup, position, m_container.left, m_origin.x, update);
}

PLOTCORE_STATUS CGRotatingCursor::SetYOriginPos(double position, bool update) {
  return SetOriginCoordinate(m_yRuler, m_yAxis, m_yGroup, position, m_container.top, m_origin.y, update);
}

PLOTCORE_STATUS CGRotatingCursor::SetOriginPos(double x, double y) {
  if (!m_xRuler || !m_yRuler || !m_xAxis || !m_yAxis) return Fail(__LINE__, kPlotcoreMissingObject);
  // Both coordinates are set without an update so that Update runs once, with the complete origin.
  // If one position lies outside its axis, the other can still move.
  const PLOTCORE_STATUS first = SetXOriginPos(x, false);
  if (PlotcoreFailed(first)) return Fail(__LINE__, first);
  const PLOTCORE_STATUS second = SetYOriginPos(y, false);
  if (PlotcoreFailed(second)) return Fail(__LINE__, second);
  if (first == kPlotcoreUnchanged && second == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  return Update();
}

PLOTCORE_STATUS CGRotatingCursor::SetPixPos(const POINT& point) {
  // Only the direction changes; the end stays where it was until Update runs. The point is
  // compared with the stored origin as it stands, with no container corner added.
  AngleTowards(point);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRotatingCursor::SetAngle(double angle, bool update) {
  // One full turn either way is allowed, excluding 360 and -360 themselves. A negative angle is
  // stored as given; only the tangent is taken from the angle plus 360, so -90 uses that of 270.
  if (angle <= -360 || angle >= 360) return Fail(__LINE__, kPlotcoreBadArgument);
  const double tangent = std::tan((angle < 0 ? angle + 360 : angle) / kDegreesPerRadian);
  if (std::fabs(angle - m_angle) < kTolerance && std::fabs(tangent - m_tangent) < kTolerance) {
    return kPlotcoreUnchanged;
  }
  m_angle = angle;
  m_tangent = tangent;
  return update ? Update() : kPlotcoreDone;
}

long CGRotatingCursor::GetXPixPos(long y, PLOTCORE_STATUS& status) const {
  status = kPlotcoreDone;
  // A level line meets either every column of a row or none, so the origin's column stands in and
  // the division by zero is avoided. Otherwise, with origin (100, 200) and tangent 1, row 150
  // gives 100 - (150 - 200) / 1 = 150.
  if (std::fabs(m_tangent) < kTolerance) return m_origin.x;
  return Trunc(m_origin.x - (y - m_origin.y) / m_tangent);
}

long CGRotatingCursor::GetYPixPos(long x, PLOTCORE_STATUS& status) const {
  status = kPlotcoreDone;
  return Trunc(m_origin.y - (x - m_origin.x) * m_tangent);
}

// The end where the ray from the origin leaves the container.
PLOTCORE_STATUS CGRotatingCursor::Update() {
  const RECT& c = m_container;
  const POINT& o = m_origin;
  const double rx = c.right - o.x;
  const double lx = o.x - c.left;
  // With the origin on the left or right edge one of the corner angles would divide by zero, so
  // the end is left as it was.
  if (rx == 0 || lx == 0) return kPlotcoreUnchanged;
  const double up = o.y - c.top;
  const double down = c.bottom - o.y;
  // These are the directions from the origin to the four corners, and they decide which edge the
  // ray hits. In a container from (0, 0) to (200, 100) with origin (100, 50) they are about 26.6,
  // 153.4, 206.6 and 333.4 degrees. A line at 45 degrees then falls in the top range and ends at
  // (100 + 50 / 1, 0) = (150, 0).
  const double topRight = std::atan(up / rx) * kDegreesPerRadian;
  const double topLeft = 180 - std::atan(up / lx) * kDegreesPerRadian;
  const double bottomLeft = 180 + std::atan(down / lx) * kDegreesPerRadian;
  const double bottomRight = 360 - std::atan(down / rx) * kDegreesPerRadian;
  const double angle = Direction();
  const bool flat = std::fabs(m_tangent) < kTolerance;
  POINT end = m_end;
  // The right edge's range runs across zero degrees, hence two tests joined by "or" where the
  // other edges need a single upper limit.
  if (angle <= topRight || angle > bottomRight) {
    end = POINT{c.right, Trunc(o.y - rx * m_tangent)};
  } else if (angle <= topLeft) {
    // An origin on the top edge makes topLeft exactly 180, so a level line pointing left can land
    // here; the division by the tangent must not be reached.
    if (flat) return kPlotcoreUnchanged;
    end = POINT{Trunc(o.x + up / m_tangent), c.top};
  } else if (angle <= bottomLeft) {
    end = POINT{c.left, Trunc(o.y - (c.left - o.x) * m_tangent)};
  } else {
    if (flat) return kPlotcoreUnchanged;
    end = POINT{Trunc(o.x + (o.y - c.bottom) / m_tangent), c.bottom};
  }
  m_end = end;
  ComputeQuadrant();
  // The label is placed from the new end and quadrant, so both have to be set before this call.
  const PLOTCORE_STATUS status = UpdateRect();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

// --- The label ------------------------------------------------------------------------------

PLOTCORE_STATUS CGRotatingCursor::UpdateRect() {
  const RECT& c = m_container;
  // An empty container has no room to place a label in; nothing is moved or repainted.
  if (c.right - c.left <= 0 || c.bottom - c.top <= 0) return kPlotcoreUnchanged;
  if (!m_textBox) return Fail(__LINE__, kPlotcoreMissingObject);
  const RECT current = m_textBox->GetRect();
  const long width = current.right - current.left;
  const double requested = m_textPosition;
  // Each try covers a fifth of what is left between the requested place and the end. From 0.5 the
  // tries are 0.5, 0.6, 0.7, 0.8 and 0.9, so the end itself is not reached; from 1.0 they all
  // coincide.
  const double step = kTextStep * (1 - requested);
  const bool below = m_quadrant == eLeftBelow || m_quadrant == eRightBelow;
  const bool right = m_quadrant == eRightNotBelow || m_quadrant == eRightBelow;
  auto boxAt = [&](double f) {
    const double ax = m_origin.x + f * (m_end.x - m_origin.x);
    const double ay = m_origin.y + f * (m_end.y - m_origin.y);
    RECT box{};
    // For a line running down the box stands on the line's point, otherwise it hangs from it.
    // Together with the left or right choice this puts the body of the box beside the line instead
    // of along it.
    if (below) {
      box.bottom = Trunc(ay);
      box.top = box.bottom - kTextBoxHeight;
    } else {
      box.top = Trunc(ay);
      box.bottom = box.top + kTextBoxHeight;
    }
    if (right) {
      box.left = Trunc(ax + kTextGap);
      box.right = box.left + width;
    } else {
      box.right = Trunc(ax + kTextGap);
      box.left = box.right - width;
    }
    return box;
  };
  // If none of the tries fits, the label stays at the requested place, even though it sticks out
  // of the container.
  RECT chosen = boxAt(requested);
  for (int k = 0; k < kTextPlacementTries; ++k) {
    const RECT box = boxAt(requested + k * step);
    if (box.left >= c.left && box.top >= c.top && box.right <= c.right && box.bottom <= c.bottom) {
      chosen = box;
      break;
    }
  }
  m_textBox->SetRect(chosen, false);
  m_invalidateRect = BoundingBox(m_origin, m_end);
  WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRotatingCursor::SetTextPosFromStart(double percent) {
  if (percent < 0 || percent > 100) return Fail(__LINE__, kPlotcoreBadArgument);
  if (std::fabs(percent - static_cast<double>(m_textPosition) * 100) < kTolerance) return kPlotcoreUnchanged;
  // The caller's percentage is stored as a fraction of the way from origin to end, so 25 becomes
  // 0.25. UpdateRect may show the label further along, but this requested value is kept.
  m_textPosition = static_cast<float>(percent * 0.01);
  return UpdateRect();
}

PLOTCORE_STATUS CGRotatingCursor::SetTextPosFromPix(const POINT& p) {
  // The construction below divides by the tangent, so on a level line the label cannot be moved
  // this way.
  if (std::fabs(m_tangent) < kTolerance) return kPlotcoreUnchanged;
  const POINT& o = m_origin;
  const POINT& e = m_end;
  // Where the parallel through the point crosses the rows of the origin and of the end.
  const double a = static_cast<double>(Trunc(p.x + (p.y - o.y) / m_tangent));
  const double b = static_cast<double>(Trunc(p.x - (e.y - p.y) / m_tangent));
  const double height = e.y - o.y;
  const long whole = Trunc(std::sqrt((b - a) * (b - a) + height * height));
  const long part = Trunc(std::sqrt((p.x - a) * (p.x - a) + static_cast<double>(p.y - o.y) * (p.y - o.y)));
  // Origin and end less than a pixel apart along the line leave nothing to divide by.
  if (whole == 0) return Fail(__LINE__, kPlotcoreNotApplicable);
  const double fraction = std::clamp(static_cast<double>(part) / whole, 0.0, 1.0);
  if (std::fabs(fraction - m_textPosition) < kTextPositionTolerance) return kPlotcoreDone;
  m_textPosition = static_cast<float>(fraction);
  return UpdateRect();
}

PLOTCORE_STATUS CGRotatingCursor::ResizeTextBox() {
  if (!m_textBox) return Fail(__LINE__, kPlotcoreMissingObject);
  if (!m_parent) return Fail(__LINE__, kPlotcoreMissingObject);
  PLOTCORE_STATUS status = kPlotcoreDone;
  const SIZE text = m_textBox->GetTextPixLength(m_drawing, status);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  RECT box = m_textBox->GetRect();
  // Only the right edge moves. A text 50 pixels wide asks for 54 with the margin, and
  // kMinimumTextWidth takes over when that is larger.
  box.right = box.left + std::max<long>(text.cx + kTextMargin, kMinimumTextWidth);
  return m_textBox->SetRect(box, true);
}

PLOTCORE_STATUS CGRotatingCursor::SetText(const std::u16string& text) {
  if (!m_textBox) return Fail(__LINE__, kPlotcoreMissingObject);
  // The old text has to be fetched before it is replaced, because its length decides whether the
  // box is measured again.
  const std::u16string previous = m_textBox->GetText();
  const PLOTCORE_STATUS status = m_textBox->SetText(text);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (status == kPlotcoreUnchanged) return status;
  // With an equal number of characters the box keeps its width and place, and a repaint of the
  // label is enough.
  if (previous.size() == text.size()) {
    m_textBox->WndInvalidateRect();
    return kPlotcoreDone;
  }
  const PLOTCORE_STATUS resized = ResizeTextBox();
  if (PlotcoreFailed(resized)) return Fail(__LINE__, resized);
  if (resized == kPlotcoreDone) {
    // ResizeTextBox keeps the left edge, but on a line running left the label hangs by its right
    // edge, so a new width means placing it again.
    const PLOTCORE_STATUS placed = UpdateRect();
    if (PlotcoreFailed(placed)) return Fail(__LINE__, placed);
  }
  return kPlotcoreDone;
}

// --- Hit test -------------------------------------------------------------------------------

bool CGRotatingCursor::IsUnder(const POINT& p, PLOTCORE_STATUS& status, bool polar) {
  status = kPlotcoreDone;
  // A hidden or mouse-locked cursor is never hit; the status still says done, since this is no
  // failure.
  if (!m_visible || m_mouseLocked) return false;
  const RECT box = BoundingBox(m_origin, m_end);
  if (!polar) {
    // Outside polar mode the angle is ignored: the box around the line is widened sideways only,
    // which gives a vertical cursor a width that can be hit.
    const RECT wide{box.left - kHitHalfWidth, box.top, box.right + kHitHalfWidth, box.bottom};
    return InsideWithEdges(p, wide);
  }
  const double angle = Direction();
  // Steep lines are measured across in x and the others in y, so the divisor or factor stays
  // moderate and the band does not stretch out along the line.
  const bool steep = (angle > 45 && angle <= 135) || (angle > 225 && angle <= 315);
  if (steep) {
    if (std::fabs(m_tangent) < kTolerance) {
      status = kPlotcoreNotApplicable;
      return false;
    }
    const long x0 = Trunc(m_origin.x - (p.y - m_origin.y) / m_tangent - kHitHalfWidth);
    if (p.x < x0 || p.x > x0 + 2 * kHitHalfWidth) return false;
  } else {
    // With origin (0, 100) and tangent 0.5, a point at x = 40 has the line at row 80, so rows 76
    // to 84 are accepted.
    const long y0 = Trunc(m_origin.y - (p.x - m_origin.x) * m_tangent - kHitHalfWidth);
    if (p.y < y0 || p.y > y0 + 2 * kHitHalfWidth) return false;
  }
  // The band alone would follow the endless line, past the end and behind the origin; the box
  // limits it to the drawn piece.
  return InsideWithEdges(p, box);
}

// --- Drawing --------------------------------------------------------------------------------

PLOTCORE_STATUS CGRotatingCursor::Draw(CDrawingInterface& drawing) {
  const PLOTCORE_STATUS status = CGDynObject::Draw(drawing);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // When the base class reports nothing to draw, line, shadow and label are all left out.
  if (status == kPlotcoreUnchanged) return status;
  if (!m_textBox) return Fail(__LINE__, kPlotcoreMissingObject);
  const POINT& o = m_origin;
  const POINT& e = m_end;
  // The shadow goes first, one pixel to the right, so that the line drawn next covers it where
  // they overlap. The chain stops at the first call that fails, and the label comes last, on top
  // of both.
  bool done = drawing.DISelectPen(m_shadowPen) && drawing.DISetBackgroundColor(m_transparentColor) &&
              drawing.DIDrawLine(o.x + 1, o.y, e.x + 1, e.y) && drawing.DISelectPen(kNoPooledObject);
  done = done && drawing.DISelectPen(m_pen) && drawing.DIDrawLine(o, e) && drawing.DISelectPen(kNoPooledObject);
  if (!done) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  const PLOTCORE_STATUS text = m_textBox->Draw(drawing);
  if (PlotcoreFailed(text)) return Fail(__LINE__, text);
  return kPlotcoreDone;
}

RECT CGRotatingCursor::GetInvalidateRect(PLOTCORE_STATUS& status) {
  if (!m_textBox) {
    status = kPlotcoreMissingObject;
    return RECT{0, 0, 0, 0};
  }
  status = kPlotcoreDone;
  // This is the box stored by the last UpdateRect, not one worked out from the present origin and
  // end.
  const RECT line = m_invalidateRect;
  const RECT label = m_textBox->GetRect();
  RECT both{};
  UnionRect(&both, &line, &label);
  return both;
}

// --- Settings passed to the label -----------------------------------------------------------

PLOTCORE_STATUS CGRotatingCursor::SetParentWnd(CGWndObject* parent) {
  // The cursor takes the parent before the label is checked, and the returned status speaks for
  // the label alone. ResizeTextBox later refuses to work without this parent.
  CGDynObject::SetParentWnd(parent);
  if (!m_textBox) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_textBox->SetParentWnd(parent);
}

PLOTCORE_STATUS CGRotatingCursor::SetID(uint32_t id) {
  CGDynObject::SetID(id);
  if (!m_textBox) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_textBox->SetID(id);
}

PLOTCORE_STATUS CGRotatingCursor::ShowObj(bool show) {
  const PLOTCORE_STATUS status = CGDynObject::ShowObj(show);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  if (!m_textBox) return Fail(__LINE__, kPlotcoreMissingObject);
  m_textBox->ShowObj(show);
  // The label is measured again whenever the visibility changes. Its outcome is not passed on, so
  // the call still succeeds when there is no parent yet.
  ResizeTextBox();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRotatingCursor::SetPenStyle(CCompatiblePen::eCompatiblePenStyle style) {
  return AlsoOnLabel(CGDynObject::SetPenStyle(style), m_textBox, [&](CGTextBox& box) { return box.SetPenStyle(style); });
}

PLOTCORE_STATUS CGRotatingCursor::SetFontHeight(long height) {
  return AlsoOnLabel(CGDynObject::SetFontHeight(height), m_textBox,
                     [&](CGTextBox& box) { return box.SetFontHeight(height); });
}

PLOTCORE_STATUS CGRotatingCursor::SetColor(COLORREF color) {
  return AlsoOnLabel(CGDynObject::SetColor(color), m_textBox, [&](CGTextBox& box) { return box.SetColor(color); });
}

PLOTCORE_STATUS CGRotatingCursor::SetTransparentColor(COLORREF color) {
  return AlsoOnLabel(CGDynObject::SetTransparentColor(color), m_textBox,
                     [&](CGTextBox& box) { return box.SetTransparentColor(color); });
}

PLOTCORE_STATUS CGRotatingCursor::SetOnBkgnd(bool onBackground) {
  return AlsoOnLabel(CGDynObject::SetOnBkgnd(onBackground), m_textBox,
                     [&](CGTextBox& box) { return box.SetOnBkgnd(onBackground); });
}

PLOTCORE_STATUS CGRotatingCursor::SetTextColor(COLORREF color) {
  // Text colours belong to the label alone: the line keeps its colour, and they cannot be set
  // before Create has made the label.
  if (!m_textBox) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_textBox->SetTextColor(color);
}

PLOTCORE_STATUS CGRotatingCursor::SetTextBkColor(COLORREF color) {
  if (!m_textBox) return Fail(__LINE__, kPlotcoreMissingObject);
  return m_textBox->SetTextBkColor(color);
}

COLORREF CGRotatingCursor::GetTextColor(PLOTCORE_STATUS& status) {
  if (!m_textBox) {
    status = Fail(__LINE__, kPlotcoreMissingObject);
    return 0;
  }
  status = kPlotcoreDone;
  return m_textBox->GetTextColor();
}

COLORREF CGRotatingCursor::GetTextBkColor(PLOTCORE_STATUS& status) {
  if (!m_textBox) {
    status = Fail(__LINE__, kPlotcoreMissingObject);
    return 0;
  }
  status = kPlotcoreDone;
  return m_textBox->GetTextBkColor();
}

// --- The shadow pen -------------------------------------------------------------------------

PLOTCORE_STATUS CGRotatingCursor::SetShadowPen(const SCompatiblePenSettings& settings) {
  // Nothing is compared here, so every call requests a pen and a repaint; the colour and style
  // setters below filter out equal values first.
  RequestPen(m_drawing, m_shadowPen, settings);
  WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRotatingCursor::SetShadowColor(COLORREF color) {
  // The present settings are read first so that changing the colour keeps the style and width.
  // SetShadowPenStyle does the same for the style.
  SCompatiblePenSettings settings{};
  if (!m_drawing || !m_drawing->DIGetPenSettings(m_shadowPen, settings)) {
    return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  if (settings.color == color) return kPlotcoreUnchanged;
  settings.color = color;
  return SetShadowPen(settings);
}

PLOTCORE_STATUS CGRotatingCursor::SetShadowPenStyle(CCompatiblePen::eCompatiblePenStyle style) {
  SCompatiblePenSettings settings{};
  if (!m_drawing || !m_drawing->DIGetPenSettings(m_shadowPen, settings)) {
    return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  if (settings.style == style) return kPlotcoreUnchanged;
  settings.style = style;
  return SetShadowPen(settings);
}

COLORREF CGRotatingCursor::GetShadowColor() {
  SCompatiblePenSettings settings{};
  // A COLORREF colour uses only the low 24 bits, so this value cannot be mistaken for a real
  // colour.
  if (!m_drawing || !m_drawing->DIGetPenSettings(m_shadowPen, settings)) return 0xFFFFFFFF;
  return settings.color;
}

CCompatiblePen::eCompatiblePenStyle CGRotatingCursor::GetShadowPenStyle() {
  SCompatiblePenSettings settings{};
  // An unreadable pen is reported through kNoPenStyle, as this getter has no status to set.
  if (!m_drawing || !m_drawing->DIGetPenSettings(m_shadowPen, settings)) return kNoPenStyle;
  return settings.style;
}
