// A marker at a position in axis units: a filled rectangle, a cross or a diagonal cross.
#pragma once

#include <cstdint>

#include "Application/Plotcore/GDynObject.h"

class CGRuler;

class CGPoint : public CGDynObject {
 public:
  explicit CGPoint(CDrawingInterface* drawing);
  ~CGPoint() override;

  PLOTCORE_STATUS SetColor(COLORREF color) override;
  PLOTCORE_STATUS Update() override;
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;

  PLOTCORE_STATUS SetRulers(CGRuler* x, CGRuler* y);
  PLOTCORE_STATUS SetPos(const OBJ_POINT& position, bool update);
  OBJ_POINT GetPos() const { return m_position; }
  PLOTCORE_STATUS SetWidth(int16_t width, bool update);
  PLOTCORE_STATUS SetHeight(int16_t height, bool update);
  PLOTCORE_STATUS SetStyle(ePlotcore_Point_Style style, bool update);
  ePlotcore_Point_Style GetStyle() const { return m_style; }
  PLOTCORE_STATUS SetRotated(bool rotated, bool update);
  bool IsRotated() const { return m_rotated; }

 private:
  // Requests or releases m_largePen to suit the current style and colour.
  void RenewLargePen();

  // The rulers are not owned: the destructor leaves them alone, so they must outlive any Update.
  // Update fails while either is null.
  CGRuler* m_xRuler = nullptr;
  CGRuler* m_yRuler = nullptr;
  OBJ_POINT m_position;
  bool m_rotated = false;
  int16_t m_width = 5;
  int16_t m_height = 5;
  // Two lines as pairs of ends, 0 to 1 and 2 to 3, filled by Update for the cross styles only.
  POINT m_lines[4]{};
  ePlotcore_Point_Style m_style = ePlotcore_Point_Filled_Rectangle;
  // Pool index; 0xFFFFFFFF until a cross style first requests the pen.
  unsigned long m_largePen = 0xFFFFFFFF;
};
