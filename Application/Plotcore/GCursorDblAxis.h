// A cursor over two axes: a cursor line on the second ruler and a small bitmap marking where
// its two positions (one on each axis) meet; both follow either axis.
#pragma once

#include <cstdint>

#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GDynObject.h"

class CAxis;
class CGBitmapCtrl;
class CGRuler;

class CGCursorDblAxis : public CGDynObject {
 public:
  explicit CGCursorDblAxis(CDrawingInterface* drawing);
  ~CGCursorDblAxis() override;

  PLOTCORE_STATUS SetParentWnd(CGWndObject* parent) override;
  PLOTCORE_STATUS SetID(uint32_t id) override;
  PLOTCORE_STATUS SetContRect(const RECT& rect, bool update) override;
  PLOTCORE_STATUS ShowObj(bool show) override;
  PLOTCORE_STATUS Update() override;
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;

  PLOTCORE_STATUS Create(CGWndObject* parent, uint32_t id, uint32_t positionIndex, CGRuler* x, CGRuler* y,
                         CGCursorObj::eType type, UINT bitmapId, HINSTANCE module);
  // After a change of the axis with that registered id.
  PLOTCORE_STATUS Update(uint32_t axisId, int32_t cause);
  PLOTCORE_STATUS SetXAxisPosition(double value);
  PLOTCORE_STATUS SetYAxisPosition(double value);
  PLOTCORE_STATUS SetBothAxisPositions(double x, double y);
  PLOTCORE_STATUS SetCurrentGroup(uint8_t group, bool update);
  PLOTCORE_STATUS ShowOnlyJunction(bool only);
  bool IsCursorUnder(const POINT& point) const;
  bool IsJunctionUnder(const POINT& point) const;
  void LockJunctionGrabbing(bool lock) { m_junctionLocked = lock; }
  CGCursorObj* GetCursorObj() const { return m_cursor; }
  CGBitmapCtrl* GetBitmapObj() const { return m_junction; }
  CAxis* GetXAxis() const { return m_xAxis; }
  CAxis* GetYAxis() const { return m_yAxis; }
  CGCursorObj::eType GetType() const;
  uint32_t GetCursorIndex() const { return m_positionIndex; }
  uint8_t GetCurrentGroup() const { return m_group; }

 private:
  CGCursorObj* m_cursor = nullptr;
  CGBitmapCtrl* m_junction = nullptr;
  CAxis* m_xAxis = nullptr;
  CAxis* m_yAxis = nullptr;
  uint32_t m_positionIndex = 0;
  bool m_onlyJunction = false;
  bool m_junctionLocked = false;
  uint8_t m_group = 0;
};
