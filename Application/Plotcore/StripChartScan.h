// The scan window of strip charts: curves of one or more data sources drawn against a running
// axis (axis type 15) that counts backwards along its pixels. The base creates the curves,
// turns the rulers, keeps the curves fitted to the data area and raises a redraw-all flag
// whenever what was drawn cannot be continued; derived windows feed the data and move the
// chart on. Strip charts do not zoom.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Plotcore/GScan.h"

class CGCurveObj;

class CStripChartScan : public CGScan {
 public:
  // Their values belong to the derived windows and their owners.
  enum EGDIStripChartOrientation : int32_t {};
  enum EGroupCurve : int32_t {};
  enum ECurveReading : int32_t {};
  static constexpr int32_t kRunningAxisType = 15;

  CStripChartScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources);
  ~CStripChartScan() override;

  using CGScan::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  void SetActive(bool active) override;
  PLOTCORE_STATUS Clear() override;
  PLOTCORE_STATUS UpdateXRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateYRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS RecalcObjPos() override;

  // The data update: starts the chart over while redraw-all is raised, else continues it.
  virtual PLOTCORE_STATUS UpdateSignal(const bool& first, const bool& second, const POINT& from,
                                       const POINT& to) = 0;
  virtual PLOTCORE_STATUS SetOrientation(const EGDIStripChartOrientation& orientation);
  virtual uint32_t GetCurveQty() = 0;
  virtual uint32_t GetCurveLength(const unsigned char& group) = 0;

  EGDIStripChartOrientation GetOrientation() const { return m_orientation; }
  bool IsRedrawAll() const { return m_redrawAll; }
  size_t GetCurveCount() const { return m_curves.size(); }
  CGCurveObj* GetCurve(size_t index) const { return index < m_curves.size() ? m_curves[index] : nullptr; }

 protected:
  virtual PLOTCORE_STATUS CreateCurves();
  // After an X or Y zoom-bar update: a change of geometry updates the curves and starts over.
  PLOTCORE_STATUS AfterRulerZoombar(PLOTCORE_STATUS base, uint32_t changes);

  EGDIStripChartOrientation m_orientation{};
  bool m_redrawAll = false;
  std::vector<CGCurveObj*> m_curves;

 private:
  PLOTCORE_STATUS UpdateAscendantState();
};
