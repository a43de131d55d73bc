// A curve: a polyline of data points against two rulers. Each coordinate comes from data values
// (16-bit integers or doubles, through the ruler) or from the point's index, through a lookup
// table that spreads the points evenly over the axis or over the part the ruler shows. It can be
// rotated, offset along each axis and drawn with a one-pixel shadow; with a video layout it is
// drawn straight into the overlay.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Plotcore/GDynObject.h"

class CGRuler;

class CGCurveObj : public CGDynObject {
 public:
  enum EGDIDataTypeCounterMode : int32_t { eCountUp = 0, eCountDown = 1 };

  explicit CGCurveObj(CDrawingInterface* drawing);
  ~CGCurveObj() override;

  PLOTCORE_STATUS SetContRect(const RECT& rect, bool update) override;
  PLOTCORE_STATUS SetPenStyle(CCompatiblePen::eCompatiblePenStyle style) override;
  PLOTCORE_STATUS Update() override;
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;
  virtual uint32_t GetXLUTLength() const { return m_x.tableLength; }
  virtual PLOTCORE_STATUS SetXLUTLength(uint32_t length, bool update);
  virtual uint32_t GetYLUTLength() const { return m_y.tableLength; }
  virtual PLOTCORE_STATUS SetYLUTLength(uint32_t length, bool update);
  virtual PLOTCORE_STATUS SetDataQty(uint32_t quantity, bool updateTables, bool clear);
  virtual PLOTCORE_STATUS SetXData(ePlotcore_Curve_Data_Type type, const void* data, bool update);
  virtual PLOTCORE_STATUS SetYData(ePlotcore_Curve_Data_Type type, const void* data, bool update);
  virtual PLOTCORE_STATUS Clear(bool update);
  virtual PLOTCORE_STATUS SetXOffset(double offset, bool update);
  virtual PLOTCORE_STATUS SetYOffset(double offset, bool update);
  virtual PLOTCORE_STATUS SetRotated(bool rotated);
  virtual PLOTCORE_STATUS UpdateLUTX();
  virtual PLOTCORE_STATUS UpdateLUTY();
  virtual PLOTCORE_STATUS ResizeXBuffer();
  virtual PLOTCORE_STATUS ResizeYBuffer();
  virtual PLOTCORE_STATUS ValidateXRectLimits();
  virtual PLOTCORE_STATUS ValidateYRectLimits();
  virtual PLOTCORE_STATUS UpdateXData();
  virtual PLOTCORE_STATUS UpdateYData();
  virtual PLOTCORE_STATUS ClearXData();
  virtual PLOTCORE_STATUS ClearYData();

  PLOTCORE_STATUS Create(CGWndObject* parent, uint32_t id, CGRuler* x, CGRuler* y, ePlotcore_Curve_Data_Type xType,
                         ePlotcore_Curve_Data_Type yType);
  PLOTCORE_STATUS SetXCurrentGroup(uint8_t group, bool update);
  PLOTCORE_STATUS SetYCurrentGroup(uint8_t group, bool update);
  PLOTCORE_STATUS SetXDataType(ePlotcore_Curve_Data_Type type);
  PLOTCORE_STATUS SetYDataType(ePlotcore_Curve_Data_Type type);
  PLOTCORE_STATUS SetXDataTypeCounterMode(EGDIDataTypeCounterMode mode);
  PLOTCORE_STATUS SetYDataTypeCounterMode(EGDIDataTypeCounterMode mode);
  PLOTCORE_STATUS SetMaxXLUTRange(double range);
  PLOTCORE_STATUS SetMaxYLUTRange(double range);
  double GetXOffset() const { return m_x.offset; }
  double GetYOffset() const { return m_y.offset; }
  bool IsRotated() const { return m_rotated; }
  PLOTCORE_STATUS EnableShadow(bool enable);
  PLOTCORE_STATUS SetShadowColor(COLORREF color);
  bool IsShadowEnabled() const { return m_shadow; }
  PLOTCORE_STATUS ClearData(bool update);
  const int16_t* GetXData() const { return m_x.shorts.data(); }
  const int16_t* GetYData() const { return m_y.shorts.data(); }
  uint32_t GetDataQty() const { return m_quantity; }
  uint8_t GetXCurrentGroup() const { return m_x.group; }
  uint8_t GetYCurrentGroup() const { return m_y.group; }
  const POINT* GetPoints() const { return m_points.data(); }
  const int32_t* GetXLUT() const { return m_x.table.data(); }
  const int32_t* GetYLUT() const { return m_y.table.data(); }

 protected:
  // For the curves that fill their own tables or keep their own data.
  std::vector<int32_t>& XTable() { return m_x.table; }
  std::vector<int32_t>& YTable() { return m_y.table; }
  std::vector<POINT>& Points() { return m_points; }
  std::vector<double>& YDoubles() { return m_y.doubles; }
  CGRuler* GetXRuler() const { return m_x.ruler; }
  CGRuler* GetYRuler() const { return m_y.ruler; }
  // The rulers the values are read against: swapped once the curve is rotated.
  CGRuler* GetXValueRuler() const { return m_x.rulerInUse; }
  CGRuler* GetYValueRuler() const { return m_y.rulerInUse; }
  ePlotcore_Curve_Data_Type GetYDataType() const { return m_y.type; }
  PLOTCORE_STATUS DrawOrInvalidate();

 private:
  // One axis of the curve; `across` tells which coordinate of the points it fills.
  struct SAxisData {
    CGRuler* rulerInUse = nullptr;
    CGRuler* ruler = nullptr;
    ePlotcore_Curve_Data_Type type = ePlotcore_Curve_None;
    EGDIDataTypeCounterMode counter = eCountUp;
    std::vector<int16_t> shorts;
    std::vector<double> doubles;
    double offset = 0;
    double maximumTableRange = 0;
    std::vector<int32_t> table;
    uint32_t tableLength = 0;
    uint8_t group = 0;
  };
  PLOTCORE_STATUS SetGroup(SAxisData& axis, uint8_t group, bool update);
  PLOTCORE_STATUS SetLUTLength(SAxisData& axis, uint32_t length, bool update, bool isX);
  PLOTCORE_STATUS SetData(SAxisData& axis, ePlotcore_Curve_Data_Type type, const void* data, bool update, bool isX);
  PLOTCORE_STATUS ResizeBuffer(SAxisData& axis);
  PLOTCORE_STATUS UpdateLUT(SAxisData& axis, bool isX);
  PLOTCORE_STATUS UpdateData(SAxisData& axis, bool isX);
  PLOTCORE_STATUS SetCounterMode(SAxisData& axis, EGDIDataTypeCounterMode mode, bool isX);
  // Whether the values of this axis land in the points' x.
  bool FillsX(bool isX) const { return isX != m_rotated; }
  PLOTCORE_STATUS ValidateLimits(bool horizontal);
  void ClearPixRectangle();

  SAxisData m_x;
  SAxisData m_y;
  uint32_t m_quantity = 0;
  std::vector<POINT> m_points;
  // Scratch of the conversion of data values to pixels.
  std::vector<double> m_values;
  std::vector<long> m_pixels;
  bool m_rotated = false;
  bool m_shadow = false;
  std::vector<POINT> m_shadowPoints;
  unsigned long m_shadowPen = 0xFFFFFFFF;
};
