/*
 * Draws a cursor line at a position of its first ruler's axis, with a row or stack of text boxes,
 * one for each ruler. Rulers, axes and positions are parallel lists, and boxes pair with their
 * text modes in the same way; entry 0 sets the direction and place of the line, while further
 * entries only add text. Position setters write to the axis, and Update copies the axis values
 * back, rebuilds the texts and then lays out the rectangles. Drawing, hit tests and invalidation
 * all use those stored rectangles, so they are only as fresh as the last layout. Create must run
 * first, since it supplies entry 0.
 */
#include "Application/Plotcore/GCursorObj.h"

#include <algorithm>
#include <cstdio>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/GTextBox.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GCursorObj");
constexpr long kTextBoxFontHeight = 15;
constexpr int32_t kBothCauses = ePlotcore_Update_Cursor_Positions | ePlotcore_Update_Cursor_Colors;
constexpr COLORREF kWhite = 0xFFFFFF;

// COLORREF keeps red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue. The table below
// is indexed directly by the type value, so its rows must stay in the order of the enum.
struct SDefaultColors {
  COLORREF line;
  COLORREF shadow;
};
// By cursor type.
constexpr SDefaultColors kDefaultColors[6] = {{0x008000, 0xC0FFC0}, {0x0000FF, kWhite}, {0xFF0000, kWhite},
                                              {0xFF0000, kWhite},   {0xFF0000, kWhite}, {0x000000, kWhite}};

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// Meant for plain printf output: each byte becomes one UTF-16 unit. The step through unsigned char
// stops sign extension, so byte 0xE9 becomes 0x00E9 and not 0xFFE9 where char is signed.
std::u16string Widen(const char* text) {
  std::u16string wide;
  for (const char* c = text; *c; ++c) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  return wide;
}

}  // namespace

// The shadow pen needs its own handle next to the base object's m_pen, because Draw selects the
// two in turn. Create later gives it its color through AssignColors.
CGCursorObj::CGCursorObj(CDrawingInterface* drawing) : CGDynObject(drawing) {
  RequestPen(m_drawing, m_shadowPen, SCompatiblePenSettings{0, CCompatiblePen::eSolid, 1});
}

// Text boxes and the shadow pen belong to this object. Rulers and axes are borrowed, so their
// lists are just emptied.
CGCursorObj::~CGCursorObj() {
  ReleasePen(m_shadowPen, kSource, __LINE__);
  for (CGTextBox* box : m_boxes) delete box;
  m_boxes.clear();
  m_textShown.clear();
  m_axes.clear();
  m_rulers.clear();
  m_positions.clear();
}

PLOTCORE_STATUS CGCursorObj::Create(CGWndObject* parent, uint32_t id, CGRuler* ruler, uint32_t positionIndex,
                                    eType type) {
  if (!ruler || type < eMeasure || type >= eNotCreated) return Fail(__LINE__, kPlotcoreBadArgument);
  try {
    auto* box = new CGTextBox(m_drawing);
    box->SetFontHeight(kTextBoxFontHeight);
    // Box 0 is stored before SetParentWnd and SetID are called, because those pass the parent and
    // the id on to the boxes already in the list.
    m_boxes.push_back(box);
    m_textShown.push_back(ePlotcore_Cursor_Text_Position);
    SetParentWnd(parent);
    SetID(id);
    m_type = type;
    m_rulers.push_back(ruler);
    m_axes.push_back(ruler->GetAxis());
    // A placeholder: Create does not read the axis position. The true value, the text and the
    // layout arrive with the first Update that has the positions bit.
    m_positions.push_back(0.0);
    if (m_rulers.size() != m_axes.size() || m_axes.size() != m_positions.size()) {
      return Fail(__LINE__, kPlotcoreNotApplicable);
    }
    // Stores the same ruler again, but is needed for its other work: it rejects a ruler without an
    // axis and derives the line's direction.
    PLOTCORE_STATUS status = SetRuler(ruler, static_cast<uint32_t>(m_rulers.size() - 1), false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // Has to follow SetRuler, which sets m_vertical.
    if (m_vertical) AdjustTextBoxToTheTopForVerticalCursor();
    status = SetPosIndex(positionIndex, false);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = AssignColors();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Replaces an existing entry only; AddRuler is the way to extend the lists.
PLOTCORE_STATUS CGCursorObj::SetRuler(CGRuler* ruler, uint32_t index, bool update) {
  if (!ruler || index >= m_rulers.size() || index >= m_axes.size() || index >= m_positions.size()) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  m_rulers[index] = ruler;
  m_axes[index] = ruler->GetAxis();
  if (!m_axes[index]) return Fail(__LINE__, kPlotcoreMissingObject);
  if (index == 0) {
    int32_t orientation = ePlotcore_Horizontal;
    ruler->GetOrientation(orientation);
    // The line stands across its ruler, so a horizontal ruler gives a vertical line. Horizontal is
    // also the starting value for the query above.
    m_vertical = orientation == ePlotcore_Horizontal;
  }
  // A nonzero position index must exist on the new axis as well: index 2 needs an axis with at
  // least 3 positions.
  if (m_positionIndex != 0) {
    uint32_t count = 0;
    m_axes[index]->GetPosQty(m_group, count);
    if (m_positionIndex >= count) return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  return update ? Update(kBothCauses) : kPlotcoreDone;
}

// Adds a further value to display; the line itself stays where ruler 0 puts it. AddTextBox ends
// with a full Update, which fills in the 0.0 pushed here and repaints.
PLOTCORE_STATUS CGCursorObj::AddRuler(CGRuler* ruler, ePlotcore_Cursor_Text_Shown mode) {
  if (!ruler) return Fail(__LINE__, kPlotcoreBadArgument);
  m_rulers.push_back(ruler);
  m_axes.push_back(ruler->GetAxis());
  m_positions.push_back(0.0);
  if (m_rulers.size() != m_axes.size() || m_axes.size() != m_positions.size()) {
    return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  PLOTCORE_STATUS status = SetRuler(ruler, static_cast<uint32_t>(m_rulers.size() - 1), false);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = AddTextBox(mode);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCursorObj::RemoveRuler() {
  // The last ruler cannot be removed, since it places the line and gives its colors.
  if (m_rulers.size() <= 1) return Fail(__LINE__, kPlotcoreNotApplicable);
  m_rulers.pop_back();
  if (!m_axes.empty()) m_axes.pop_back();
  if (!m_positions.empty()) m_positions.pop_back();
  // Rulers and boxes are both taken from the end, which keeps box i matched to ruler i.
  return RemoveTextBox();
}

// Every axis is checked before the index is stored, so a refusal keeps the old one. With axes of 3
// and 2 positions, the highest index accepted is 1.
PLOTCORE_STATUS CGCursorObj::SetPosIndex(uint32_t index, bool update) {
  for (CAxis* axis : m_axes) {
    uint32_t count = 0;
    if (!axis || PlotcoreFailed(axis->GetPosQty(m_group, count)) || index >= count) {
      return Fail(__LINE__, kPlotcoreBadArgument);
    }
  }
  m_positionIndex = index;
  return update ? Update(ePlotcore_Update_Cursor_Positions) : kPlotcoreDone;
}

// The group must exist on every axis, since one group number is used for all reads and writes. It
// is stored only after the whole list has passed.
PLOTCORE_STATUS CGCursorObj::SetCurrentGroup(uint8_t group, bool update) {
  if (group == m_group) return kPlotcoreUnchanged;
  for (CAxis* axis : m_axes) {
    if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
    if (group >= axis->GetGroupQty()) return kPlotcoreBadArgument;
  }
  m_group = group;
  return update ? Update(kBothCauses) : kPlotcoreDone;
}

PLOTCORE_STATUS CGCursorObj::SetName(const std::u16string& name, bool update) {
  if (name == m_name) return kPlotcoreUnchanged;
  m_name = name;
  return update ? Update(kBothCauses) : kPlotcoreDone;
}

PLOTCORE_STATUS CGCursorObj::SetDecimalQty(uint8_t quantity, bool update) {
  if (quantity == m_decimals) return kPlotcoreUnchanged;
  m_decimals = quantity;
  char format[16];
  // The doubled percent sign yields a literal one, so a quantity of 3 produces the format "%.3f".
  // Even 255 gives only six characters, well within the buffer.
  std::snprintf(format, sizeof format, "%%.%uf", static_cast<unsigned>(quantity));
  m_numberFormat = format;
  if (update) WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCursorObj::SetTextShown(ePlotcore_Cursor_Text_Shown mode, bool update) {
  // The range test relies on the name mode being the lowest enum value and the position mode the
  // highest.
  if (mode < ePlotcore_Cursor_Text_Name || mode > ePlotcore_Cursor_Text_Position) return kPlotcoreUnchanged;
  for (size_t i = 0; i < m_boxes.size() && i < m_textShown.size(); ++i) {
    if (m_textShown[i] == mode) continue;
    m_textShown[i] = mode;
    if (m_boxes[i]) m_boxes[i]->ShowObj(m_visible);
  }
  return update ? Update(ePlotcore_Update_Cursor_Positions) : kPlotcoreDone;
}

PLOTCORE_STATUS CGCursorObj::ShowTextBox(bool show) {
  if (show == m_textBoxesShown) return kPlotcoreUnchanged;
  m_textBoxesShown = show;
  for (CGTextBox* box : m_boxes) {
    if (box) box->ShowObj(m_visible && m_textBoxesShown);
  }
  // UpdateRectangles skips the boxes while they are hidden, so their places may be out of date
  // when they are shown again.
  if (m_visible) UpdateRectangles();
  WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCursorObj::SetPos(double position, bool update) {
  if (m_axes.empty() || !m_axes[0]) return Fail(__LINE__, kPlotcoreMissingObject);
  // Only the axis is changed here; m_positions keeps the old value until Update reads the axis
  // again.
  const PLOTCORE_STATUS status = m_axes[0]->SetPos(m_positionIndex, position, true, true, m_group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return status;
}

PLOTCORE_STATUS CGCursorObj::PixelToPosition(const POINT& point, double& position) {
  if (m_rulers.empty() || !m_rulers[0]) return Fail(__LINE__, kPlotcoreMissingObject);
  // The ruler counts pixels from the container's edge, and only the coordinate along the ruler
  // matters. With the container's left at 50, a point at x = 170 is ruler pixel 120.
  const long pixel = m_vertical ? point.x - m_container.left : point.y - m_container.top;
  return m_rulers[0]->PixelToPosition(pixel, position);
}

// Inverse of PixelToPosition. Only the coordinate along the ruler is written, so the caller's
// other coordinate is left as it was.
PLOTCORE_STATUS CGCursorObj::PositionToPixel(double position, POINT& point) {
  if (m_rulers.empty() || !m_rulers[0]) return Fail(__LINE__, kPlotcoreMissingObject);
  long pixel = 0;
  const PLOTCORE_STATUS status = m_rulers[0]->PositionToPixel(position, pixel);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (m_vertical) {
    point.x = static_cast<LONG>(m_container.left + pixel);
  } else {
    point.y = static_cast<LONG>(m_container.top + pixel);
  }
  return kPlotcoreDone;
}

// Has two modes: normally the point moves the cursor by writing its position to axis 0; with
// textOnly the position stays and just the text boxes slide along the line.
PLOTCORE_STATUS CGCursorObj::SetPixPos(const POINT& point, bool textOnly, bool) {
  if (!m_visible) return kPlotcoreUnchanged;
  if (!textOnly) {
    double position = 0;
    PLOTCORE_STATUS status = PixelToPosition(point, position);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // Compares with the last position read, so a mouse move that makes no real difference does not
    // write to the axis.
    if (m_positions.empty() || IsEqualWithTolerance(position, m_positions[0])) return kPlotcoreUnchanged;
    if (m_axes.empty() || !m_axes[0]) return Fail(__LINE__, kPlotcoreMissingObject);
    status = m_axes[0]->SetPos(m_positionIndex, position, true, true, m_group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  }
  if (!m_textBoxesShown || m_boxes.empty()) return kPlotcoreUnchanged;
  RECT previous{};
  for (size_t i = 0; i < m_boxes.size(); ++i) {
    if (!m_boxes[i]) return Fail(__LINE__, kPlotcoreMissingObject);
    RECT r = m_boxes[i]->GetRect();
    const long width = r.right - r.left;
    if (m_vertical) {
      if (i == 0) {
        // The box is centered on the point and 17 pixels high: y = 100 gives 92 to 109.
        r.top = point.y - 8;
        r.bottom = point.y + 9;
      } else {
        // Further boxes stack upwards and overlap the one below by a pixel, so that neighboring
        // frames share an edge.
        r.bottom = previous.top + 1;
        r.top = r.bottom - kTextBoxHeight;
      }
    } else {
      // Boxes form a row to the right, again with one pixel of overlap. At x = 200 and a width of
      // 60, box 0 spans 190 to 250 and the next starts at 249.
      r.left = i == 0 ? point.x - 10 : previous.right - 1;
      r.right = static_cast<LONG>(r.left + width);
    }
    m_boxes[i]->SetRect(r, false);
    previous = r;
  }
  // The boxes were moved without a refresh of their own, so one repaint covers them all.
  WndInvalidateRect();
  return kPlotcoreDone;
}

// Uses the drawing layer's measurement for a visible box and falls back to the box's own when that
// is not available. The minimum keeps the frame from collapsing on short or empty text.
long CGCursorObj::GetTextBoxTextLength(CGTextBox& box) {
  PLOTCORE_STATUS status = kPlotcoreDone;
  SIZE size{0, 0};
  if (m_drawing && box.IsVisible() && m_drawing->DIGetTextPixelSize(box.GetFontIndex(), box.GetText().c_str(), size)) {
    status = kPlotcoreDone;
  } else {
    size = box.GetTextPixLength(m_drawing, status);
  }
  return std::max<long>(size.cx, kMinimumTextWidth);
}

std::u16string CGCursorObj::PositionText(uint32_t index) {
  CAxis* axis = index < m_axes.size() ? m_axes[index] : nullptr;
  const double position = index < m_positions.size() ? m_positions[index] : 0;
  if (axis) {
    double start = 0, end = 0;
    axis->GetAxisStart(start, m_group);
    axis->GetAxisEnd(end, m_group);
    // Outside the axis range the box shows dashes in place of a number. On an axis from 0 to 10, a
    // position of 12 gives dashes, while 10 itself is still printed thanks to the tolerance.
    if (IsBelowWithTolerance(position, start) || IsAboveWithTolerance(position, end)) return u"---";
  }
  char text[64];
  // Bounded by the buffer: output of more than 63 characters is cut, not overrun.
  std::snprintf(text, sizeof text, m_numberFormat.c_str(), position);
  return Widen(text);
}

PLOTCORE_STATUS CGCursorObj::Update() { return Update(kBothCauses); }

// The order matters: positions feed the texts, and texts set the box widths that the layout needs.
// Either bit of cause can be given alone, and a repaint is requested at the end in any successful
// case.
PLOTCORE_STATUS CGCursorObj::Update(int32_t cause) {
  if ((cause & ePlotcore_Update_Cursor_Positions) != 0) {
    for (size_t i = 0; i < m_axes.size() && i < m_positions.size(); ++i) {
      if (!m_axes[i]) return Fail(__LINE__, kPlotcoreMissingObject);
      PLOTCORE_STATUS status = kPlotcoreDone;
      const double position = m_axes[i]->GetPos(m_positionIndex, status, m_group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      m_positions[i] = position;
    }
    for (size_t i = 0; i < m_boxes.size(); ++i) {
      if (!m_boxes[i]) return Fail(__LINE__, kPlotcoreMissingObject);
      std::u16string text;
      char number[32];
      // A box without a stored mode is treated as showing the position.
      switch (i < m_textShown.size() ? m_textShown[i] : ePlotcore_Cursor_Text_Position) {
        case ePlotcore_Cursor_Text_Name:
          text = m_name;
          break;
        case ePlotcore_Cursor_Text_Number:
          std::snprintf(number, sizeof number, "%u", m_id);
          text = Widen(number);
          break;
        case ePlotcore_Cursor_Text_Name_And_Number:
          // The leading space separates the two parts: name "Peak" with id 3 reads "Peak 3".
          std::snprintf(number, sizeof number, " %u", m_id);
          text = m_name + Widen(number);
          break;
        default:
          text = PositionText(static_cast<uint32_t>(i));
          break;
      }
      m_boxes[i]->SetText(text);
      m_boxes[i]->Update();
    }
    // A hidden cursor is not laid out here; ShowObj does that when the cursor is shown.
    if (m_visible) {
      const PLOTCORE_STATUS status = UpdateRectangles();
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
  }
  if ((cause & ePlotcore_Update_Cursor_Colors) != 0) {
    const PLOTCORE_STATUS status = AssignColors();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  WndInvalidateRect();
  return kPlotcoreDone;
}

// Sets the band around the line first and then the boxes, each placed from the one before it. The
// band is used by Draw and IsUnder and is the start of the invalidated area.
PLOTCORE_STATUS CGCursorObj::UpdateRectangles() {
  if (m_rulers.empty() || !m_rulers[0]) return Fail(__LINE__, kPlotcoreMissingObject);
  if (m_boxes.empty()) return kPlotcoreUnchanged;
  long p = 0;
  const PLOTCORE_STATUS status = m_rulers[0]->PositionToPixel(m_positions.empty() ? 0 : m_positions[0], p);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const RECT& c = m_container;
  RECT& own = m_invalidateRect;
  own = c;
  const long line = m_vertical ? c.left + p : c.top + p;
  if (m_vertical) {
    // The band is 8 pixels wide so that the thin line is easy to hit. A line at 300 gives 296 to
    // 304, and Draw puts its two strokes at offsets 4 and 5, thus at 300 and 301.
    own.left = static_cast<LONG>(line - 4);
    own.right = static_cast<LONG>(line + 4);
  } else {
    own.top = static_cast<LONG>(line - 4);
    own.bottom = static_cast<LONG>(line + 4);
  }
  // With the boxes hidden the band is still needed, so the exit comes only after it is set.
  if (!m_textBoxesShown) return kPlotcoreDone;
  RECT previous{};
  for (size_t i = 0; i < m_boxes.size(); ++i) {
    CGTextBox* box = m_boxes[i];
    if (!box) return Fail(__LINE__, kPlotcoreMissingObject);
    const long w = GetTextBoxTextLength(*box);
    RECT r = box->GetRect();
    if (m_vertical) {
      // Box 0 keeps the height at which it was last placed and is only pulled back inside the
      // container; the others are stacked on it.
      if (i == 0) {
        r.bottom = r.top + kTextBoxHeight;
        if (r.top < c.top) {
          r.top = c.top + 1;
          r.bottom = c.top + 18;
        } else if (r.bottom > c.bottom) {
          r.bottom = c.bottom - 1;
          r.top = c.bottom - 18;
        }
      } else {
        r.bottom = previous.top + 1;
        r.top = r.bottom - kTextBoxHeight;
      }
      // The box goes to the right of the line if it fits there, otherwise to the left. For a line
      // at 100 and w = 60, a container ending at 400 gives 101 to 163, and one ending at 150 gives
      // 38 to 100.
      r.left = static_cast<LONG>(line + 4 + w - 1 < c.right ? line + 1 : line - 2 - w);
      r.right = static_cast<LONG>(r.left + w + 2);
    } else {
      // The box starts 17 pixels above the line if that is still inside the container. With the
      // top at 50 and the line at 60 it would start at 43, so it goes below, from 61 to 78.
      if (line - 17 >= c.top) {
        r.top = static_cast<LONG>(line - 17);
        r.bottom = static_cast<LONG>(line + 4);
      } else {
        r.top = static_cast<LONG>(line + 1);
        r.bottom = static_cast<LONG>(line + 18);
      }
      if (i > 0) r.left = previous.right - 1;
      if (r.left < c.left + 1) r.left = c.left + 1;
      r.right = static_cast<LONG>(r.left + w + 2);
      // Too far right, the box is shifted and not narrowed. With c.right = 400, w = 60 and a left
      // of 350, the right edge would be 412, so the box becomes 337 to 399.
      if (r.right > c.right - 1) {
        r.right = c.right - 1;
        r.left = static_cast<LONG>(r.right - w - 2);
      }
    }
    box->SetRect(r, false);
    // Remembers the corrected rectangle, so the next box joins this one where it really ended up.
    previous = r;
  }
  return kPlotcoreDone;
}

// Area to repaint for the line and its boxes. A missing box is noted in status, but the others are
// still included.
RECT CGCursorObj::GetInvalidateRect(PLOTCORE_STATUS& status) {
  status = kPlotcoreDone;
  RECT rect = m_invalidateRect;
  if (!m_textBoxesShown) return rect;
  for (CGTextBox* box : m_boxes) {
    if (!box) {
      status = kPlotcoreMissingObject;
      continue;
    }
    const RECT r = box->GetRect();
    // The band already spans the container along the line, so it is widened only across it.
    if (m_vertical) {
      rect.left = std::min(rect.left, r.left);
      rect.right = std::max(rect.right, r.right);
    } else {
      rect.top = std::min(rect.top, r.top);
      rect.bottom = std::max(rect.bottom, r.bottom);
    }
  }
  return rect;
}

// A box can reach beyond the line's narrow band, so one box on screen is enough.
bool CGCursorObj::IsInScreen() {
  if (CGDynObject::IsInScreen()) return true;
  return std::any_of(m_boxes.begin(), m_boxes.end(), [](CGTextBox* box) { return box && box->IsInScreen(); });
}

bool CGCursorObj::IsLastTimeInScreen() {
  if (CGDynObject::IsLastTimeInScreen()) return true;
  return std::any_of(m_boxes.begin(), m_boxes.end(),
                     [](CGTextBox* box) { return box && box->IsLastTimeInScreen(); });
}

// Tests the band alone, not the text boxes. Right and bottom edges are excluded, so a band of 296
// to 304 is hit from x = 296 to 303.
bool CGCursorObj::IsUnder(const POINT& point) const {
  const RECT& r = m_invalidateRect;
  return m_visible && !m_mouseLocked && point.x >= r.left && point.x < r.right && point.y >= r.top &&
         point.y < r.bottom;
}

PLOTCORE_STATUS CGCursorObj::SetParentWnd(CGWndObject* parent) {
  PLOTCORE_STATUS result = CGDynObject::SetParentWnd(parent);
  for (CGTextBox* box : m_boxes) {
    const PLOTCORE_STATUS status = box ? box->SetParentWnd(parent) : kPlotcoreMissingObject;
    // One failing box does not stop the rest; the last failure is what the caller gets.
    if (PlotcoreFailed(status)) result = Fail(__LINE__, status);
  }
  return result;
}

// The id is also printed in the number modes, so such texts change with the next position Update.
PLOTCORE_STATUS CGCursorObj::SetID(uint32_t id) {
  CGDynObject::SetID(id);
  PLOTCORE_STATUS result = kPlotcoreDone;
  for (CGTextBox* box : m_boxes) {
    const PLOTCORE_STATUS status = box ? box->SetID(id) : kPlotcoreMissingObject;
    if (PlotcoreFailed(status)) result = Fail(__LINE__, status);
  }
  return result;
}

PLOTCORE_STATUS CGCursorObj::SetContRect(const RECT& rect, bool update) {
  // The base and the boxes take the new container without a refresh, so that a single Update
  // afterwards works with consistent rectangles. Any base result other than done skips that
  // Update.
  const PLOTCORE_STATUS own = CGDynObject::SetContRect(rect, false);
  ForEachBox([&](CGTextBox& box) { box.SetContRect(rect, false); });
  if (own == kPlotcoreDone && update) return Update(kBothCauses);
  return own;
}

PLOTCORE_STATUS CGCursorObj::ShowObj(bool show) {
  const PLOTCORE_STATUS own = CGDynObject::ShowObj(show);
  for (CGTextBox* box : m_boxes) {
    if (box) box->ShowObj(show && m_textBoxesShown);
  }
  // Update leaves the layout alone while the cursor is hidden, so it is made up for here.
  if (own == kPlotcoreDone && show) UpdateRectangles();
  return own;
}

// Covers the main line and the box frames; the shadow line has its own setter.
PLOTCORE_STATUS CGCursorObj::SetPenStyle(CCompatiblePen::eCompatiblePenStyle style) {
  const PLOTCORE_STATUS own = CGDynObject::SetPenStyle(style);
  ForEachBox([&](CGTextBox& box) { box.SetPenStyle(style); });
  return own;
}

PLOTCORE_STATUS CGCursorObj::SetFontHeight(long height) {
  const PLOTCORE_STATUS own = CGDynObject::SetFontHeight(height);
  ForEachBox([&](CGTextBox& box) { box.SetFontHeight(height); });
  return own;
}

// With default colors in use, the next color update replaces this color with the one from the
// table.
PLOTCORE_STATUS CGCursorObj::SetColor(COLORREF color) {
  const PLOTCORE_STATUS own = CGDynObject::SetColor(color);
  ForEachBox([&](CGTextBox& box) { box.SetColor(color); });
  return own;
}

PLOTCORE_STATUS CGCursorObj::SetTransparentColor(COLORREF color) {
  const PLOTCORE_STATUS own = CGDynObject::SetTransparentColor(color);
  ForEachBox([&](CGTextBox& box) { box.SetTransparentColor(color); });
  return own;
}

PLOTCORE_STATUS CGCursorObj::SetOnBkgnd(bool onBackground) {
  // Has to be worked out before the base call, which may overwrite m_onBackground. The boxes
  // receive the flag even when it is unchanged.
  const bool changed = onBackground != m_onBackground;
  const PLOTCORE_STATUS own = CGDynObject::SetOnBkgnd(onBackground);
  if (PlotcoreFailed(own)) return own;
  ForEachBox([&](CGTextBox& box) { box.SetOnBkgnd(onBackground); });
  return changed ? own : kPlotcoreUnchanged;
}

CCompatiblePen::eCompatiblePenStyle CGCursorObj::GetShadowPenStyle() {
  SCompatiblePenSettings pen;
  if (!m_drawing || m_shadowPen == kNoPooledObject || !m_drawing->DIGetPenSettings(m_shadowPen, pen)) {
    return kNoPenStyle;
  }
  return pen.style;
}

COLORREF CGCursorObj::GetShadowColor() {
  SCompatiblePenSettings pen;
  if (!m_drawing || m_shadowPen == kNoPooledObject || !m_drawing->DIGetPenSettings(m_shadowPen, pen)) {
    // An RGB COLORREF has a zero top byte, so this value cannot be mistaken for a real color.
    return 0xFFFFFFFF;
  }
  return pen.color;
}

// Reads the current pen first and changes just the color, so its other settings survive the new
// request. Without a pen the comparison is skipped and one is requested from the default settings.
PLOTCORE_STATUS CGCursorObj::SetShadowColor(COLORREF color) {
  SCompatiblePenSettings pen;
  if (m_drawing && m_shadowPen != kNoPooledObject && !m_drawing->DIGetPenSettings(m_shadowPen, pen)) {
    return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  if (m_shadowPen != kNoPooledObject && pen.color == color) return kPlotcoreUnchanged;
  pen.color = color;
  RequestPen(m_drawing, m_shadowPen, pen);
  WndInvalidateRect();
  return kPlotcoreDone;
}

// Works like SetShadowColor, keeping the color and replacing the style.
PLOTCORE_STATUS CGCursorObj::SetShadowPenStyle(CCompatiblePen::eCompatiblePenStyle style) {
  SCompatiblePenSettings pen;
  if (m_drawing && m_shadowPen != kNoPooledObject && !m_drawing->DIGetPenSettings(m_shadowPen, pen)) {
    return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  if (m_shadowPen != kNoPooledObject && pen.style == style) return kPlotcoreUnchanged;
  pen.style = style;
  RequestPen(m_drawing, m_shadowPen, pen);
  WndInvalidateRect();
  return kPlotcoreDone;
}

// Reaches the boxes only, and lasts until the next color update, when AssignColors takes the text
// colors from the rulers or the defaults again.
PLOTCORE_STATUS CGCursorObj::SetTextColor(COLORREF color) {
  ForEachBox([&](CGTextBox& box) { box.SetTextColor(color); });
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCursorObj::SetTextBkColor(COLORREF color) {
  ForEachBox([&](CGTextBox& box) { box.SetTextBkColor(color); });
  return kPlotcoreDone;
}

// Returns null both for an index out of range and for an empty entry; status tells the two apart.
CGTextBox* CGCursorObj::BoxForQuery(uint32_t index, PLOTCORE_STATUS& status) {
  if (index >= m_boxes.size()) {
    status = Fail(__LINE__, kPlotcoreBadArgument);
    return nullptr;
  }
  status = m_boxes[index] ? kPlotcoreDone : kPlotcoreMissingObject;
  return m_boxes[index];
}

// The fallback 0 is also the value of black, so callers need status to know whether the color is
// real.
COLORREF CGCursorObj::GetTextColor(uint32_t index, PLOTCORE_STATUS& status) {
  CGTextBox* box = BoxForQuery(index, status);
  return box ? box->GetTextColor() : 0;
}

COLORREF CGCursorObj::GetTextBkColor(uint32_t index, PLOTCORE_STATUS& status) {
  CGTextBox* box = BoxForQuery(index, status);
  return box ? box->GetTextBkColor() : 0;
}

// Gives 0 when there is no such axis.
uint32_t CGCursorObj::GetAxisID(uint32_t index) const {
  return index < m_axes.size() && m_axes[index] ? m_axes[index]->GetRegisteredID() : 0;
}

CAxis* CGCursorObj::GetAxis(uint32_t index) const { return index < m_axes.size() ? m_axes[index] : nullptr; }

CGRuler* CGCursorObj::GetRuler(uint32_t index) const { return index < m_rulers.size() ? m_rulers[index] : nullptr; }

// Without default colors, the line and shadow keep their present colors and all boxes use the text
// colors of ruler 0. With them, line and shadow come from the table, data cursors get black text
// on white, and boxes of other types each follow their own ruler.
PLOTCORE_STATUS CGCursorObj::AssignColors() {
  if (m_rulers.empty() || !m_rulers[0]) return Fail(__LINE__, kPlotcoreMissingObject);
  COLORREF text = m_rulers[0]->GetTextColor();
  COLORREF background = m_rulers[0]->GetBkColor();
  COLORREF line = GetColor();
  COLORREF shadow = GetShadowColor();
  if (m_useDefaultColors) {
    // Guards the table lookup below, which has six rows.
    if (m_type < eMeasure || m_type > eTypeFive) return Fail(__LINE__, kPlotcoreNotApplicable);
    line = kDefaultColors[m_type].line;
    shadow = kDefaultColors[m_type].shadow;
    if (m_type == eData) {
      text = 0x000000;
      background = kWhite;
    }
  }
  SetColor(line);
  SetShadowColor(shadow);
  for (size_t i = 0; i < m_boxes.size(); ++i) {
    if (!m_boxes[i]) continue;
    COLORREF boxText = text, boxBackground = background;
    // A box with no matching ruler keeps the colors of ruler 0 chosen above.
    if (m_useDefaultColors && m_type != eData && i < m_rulers.size() && m_rulers[i]) {
      boxText = m_rulers[i]->GetTextColor();
      boxBackground = m_rulers[i]->GetBkColor();
    }
    m_boxes[i]->SetColor(line);
    m_boxes[i]->SetTextColor(boxText);
    m_boxes[i]->SetTextBkColor(boxBackground);
  }
  WndInvalidateRect();
  return kPlotcoreDone;
}

// Brings a new box in line with the cursor's current state, as the forwarding setters reached only
// boxes that existed at the time. The zero text colors are placeholders that the color update at
// the end of AddTextBox replaces.
PLOTCORE_STATUS CGCursorObj::InitTextBox(CGTextBox& box) {
  box.SetColor(GetColor());
  box.SetPenStyle(GetPenStyle());
  box.SetFontHeight(kTextBoxFontHeight);
  box.SetParentWnd(m_parent);
  box.SetTextBkColor(0);
  box.SetTextColor(0);
  box.SetTransparentColor(m_transparentColor);
  box.SetID(m_id);
  box.SetContRect(m_container, false);
  if (!m_layout) box.SetOnBkgnd(m_onBackground);
  box.ShowObj(m_visible && m_textBoxesShown);
  return kPlotcoreDone;
}

// Moves box 0 down far enough for the others to fit above it, at 16 pixels a box: 17 of height
// less the shared edge. With the container's top at 0, one box spans 1 to 18, and with three boxes
// box 0 spans 33 to 50. Only box 0 is set, as UpdateRectangles stacks the rest on it.
void CGCursorObj::AdjustTextBoxToTheTopForVerticalCursor() {
  if (m_boxes.empty() || !m_boxes[0]) return;
  const long count = static_cast<long>(m_boxes.size());
  RECT r = m_boxes[0]->GetRect();
  r.top = static_cast<LONG>(m_container.top + 16 * count - 15);
  r.bottom = static_cast<LONG>(m_container.top + 16 * count + 2);
  m_boxes[0]->SetRect(r, false);
}

PLOTCORE_STATUS CGCursorObj::AddTextBox(ePlotcore_Cursor_Text_Shown mode) {
  CGTextBox* box = nullptr;
  try {
    box = new CGTextBox(m_drawing);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreMissingObject);
  }
  box->SetParentWnd(m_parent);
  m_boxes.push_back(box);
  m_textShown.push_back(mode);
  if (m_boxes.size() != m_textShown.size()) return Fail(__LINE__, kPlotcoreNotApplicable);
  InitTextBox(*box);
  // Comes before Update, whose layout starts from the place of box 0.
  if (m_vertical) AdjustTextBoxToTheTopForVerticalCursor();
  return Update(kBothCauses);
}

PLOTCORE_STATUS CGCursorObj::RemoveTextBox() {
  // Box 0 stays for the life of the cursor, matching the rule that ruler 0 stays.
  if (m_boxes.size() <= 1) return kPlotcoreUnchanged;
  delete m_boxes.back();
  m_boxes.pop_back();
  if (!m_textShown.empty()) m_textShown.pop_back();
  // Fewer boxes need less room, so box 0 moves up again before the layout.
  if (m_vertical) AdjustTextBoxToTheTopForVerticalCursor();
  return Update(kBothCauses);
}

PLOTCORE_STATUS CGCursorObj::ForceTextBoxAlignment() {
  if (m_boxes.empty() || !m_boxes[0]) return kPlotcoreUnchanged;
  const long count = static_cast<long>(m_boxes.size());
  // Distance that brings box 0 to one pixel inside the container. With the container's left at 50
  // and the box at 120, the shift is 69 and the box lands at 51; all others move equally, so the
  // row keeps its spacing.
  const long shift = m_boxes[0]->GetRect().left - (m_container.left + 1);
  for (long i = 0; i < count; ++i) {
    if (!m_boxes[i]) continue;
    RECT r = m_boxes[i]->GetRect();
    if (m_vertical) {
      // The last box goes to the top and box 0 to the bottom, 17 pixels apart. With three boxes
      // and a top of 0, the tops are 35, 18 and 1.
      r.top = static_cast<LONG>(m_container.top + 17 * (count - i) - 16);
      r.bottom = r.top + kTextBoxHeight;
    } else {
      r.left = static_cast<LONG>(r.left - shift);
      r.right = static_cast<LONG>(r.right - shift);
    }
    m_boxes[i]->SetRect(r, false);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCursorObj::Draw(CDrawingInterface& drawing) {
  const PLOTCORE_STATUS base = CGDynObject::Draw(drawing);
  if (base != kPlotcoreDone) {
    // Results that are neither done nor a failure also end the drawing, but without a report.
    if (PlotcoreFailed(base)) PlotcoreReport(kSource, __LINE__);
    return base;
  }
  if (m_boxes.empty()) return Fail(__LINE__, kPlotcoreUnchanged);
  const RECT& r = m_invalidateRect;
  // The steps are chained, so the first failure skips the remaining drawing calls.
  bool done = drawing.DISelectPen(m_pen) && drawing.DISetBackgroundColor(m_transparentColor);
  if (m_vertical) {
    done = done && drawing.DIDrawLine(r.left + 5, r.top, r.left + 5, r.bottom) && drawing.DISelectPen(m_shadowPen) &&
           drawing.DIDrawLine(r.left + 4, r.top, r.left + 4, r.bottom);
  } else {
    done = done && drawing.DIDrawLine(r.left, r.top + 5, r.right, r.top + 5) && drawing.DISelectPen(m_shadowPen) &&
           drawing.DIDrawLine(r.left, r.top + 4, r.right, r.top + 4);
  }
  // The call stands before done on purpose: written the other way round, it would be skipped after
  // a failed step and the cursor's pen would stay selected.
  done = drawing.DISelectPen(0xFFFFFFFF) && done;
  if (!done) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  // Boxes are drawn after the line, so they cover it where they overlap.
  for (CGTextBox* box : m_boxes) {
    if (!box) continue;
    const PLOTCORE_STATUS status = box->Draw(drawing);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}
