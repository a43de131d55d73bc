// A curve of ultrasound amplitudes: 8-bit data values, rectified or signed, reach the amplitude
// ruler through a lookup table scaled by the amplitude axis and the data percent limit. A peak
// curve keeps the largest value of each point until its data are cleared; a curve can erase its
// previous trace by drawing it once in the background colour before new data come.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Plotcore/GCurveObj.h"

class CGCurveObjUT : public CGCurveObj {
 public:
  enum ECurveKind : uint32_t { ePlainCurve = 0, ePeakAmplitudeCurve = 1, eAmplitudeCurve = 2 };
  // Where the signed half of the table starts, in amplitude units.
  static constexpr double kSignedHalfStart = -100.0;

  CGCurveObjUT(CDrawingInterface* drawing, uint32_t dataPercentLimit);
  ~CGCurveObjUT() override;

  using CGCurveObj::Create;
  PLOTCORE_STATUS Create(CGWndObject* parent, uint32_t id, CGRuler* x, CGRuler* y, uint32_t kind,
                         ePlotcore_Curve_Data_Type xType, ePlotcore_Curve_Data_Type yType);
  PLOTCORE_STATUS SetYData(ePlotcore_Curve_Data_Type type, const void* data, bool update) override;
  void SetClearByDrawingBackgroundColor(bool clear, COLORREF background);
  virtual PLOTCORE_STATUS SetDataRectified(bool rectified, bool updateTable, bool clear);
  bool IsDataRectified() const { return m_rectified; }
  uint32_t GetCurveKind() const { return m_kind; }
  uint32_t GetDataPercentLimit() const { return m_dataPercentLimit; }
  double GetRawDataRangeRatio() const { return m_rawDataRangeRatio; }

 protected:
  PLOTCORE_STATUS UpdateLUTY() override;
  virtual PLOTCORE_STATUS UpdateRawDataRangeRatio();
  // The ruler whose axis holds amplitudes: the X ruler first, then the Y ruler; 0x70000001 when
  // neither does.
  PLOTCORE_STATUS GetAmplitudeRulerPointer(CGRuler*& ruler);
  // The start and range, in `group`, of the axis of a ruler that can convert; 0x80000006 without
  // the ruler, its tick generator or its axis.
  PLOTCORE_STATUS GetConvertingAxisSpan(CGRuler* ruler, uint8_t group, double& start, double& range);
  // What rebuilding the Y table needs: its usable length, the value ruler and its axis's span in
  // the Y group. Without a table the Y data are placed again and the answer is 0x70000001.
  PLOTCORE_STATUS PrepareYTable(uint32_t& length, CGRuler*& ruler, double& start, double& range);
  // Entries `from` to `to` - 1 of `table` get the pixels of first, first + step, ... on `ruler`.
  PLOTCORE_STATUS FillTable(CGRuler& ruler, std::vector<int32_t>& table, uint32_t from, uint32_t to, double first,
                            double step);

 private:
  uint32_t m_kind = ePlainCurve;
  bool m_rectified = false;
  double m_rawDataRangeRatio = 0.0;
  uint32_t m_dataPercentLimit = 0;
  bool m_clearByBackground = false;
  COLORREF m_background = 0;
  std::vector<double> m_peak;
};
