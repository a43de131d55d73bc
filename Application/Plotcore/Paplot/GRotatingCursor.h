// One beam of an S-scan drawn as a straight line from an origin, with a one-pixel shadow and a
// label placed along it: either from the origin to an end point (a beam as the signal processor
// reports it) or from the origin at an angle to the border of the data zone. It also answers hit
// tests along the line and turns a mouse position into an angle or a label position.
#pragma once

#include <cstdint>
#include <string>

#include "Application/Plotcore/GDynObject.h"

class CAxis;
class CGRuler;
class CGTextBox;

class CGRotatingCursor : public CGDynObject {
 public:
  // Where the end lies from the origin; below means a larger screen y.
  enum eQuadrant : int32_t { eLeftNotBelow = 0, eRightNotBelow = 1, eLeftBelow = 2, eRightBelow = 3 };
  static constexpr long kTextBoxHeight = 17;
  static constexpr long kMinimumTextWidth = 20;
  static constexpr long kFontHeight = 15;

  explicit CGRotatingCursor(CDrawingInterface* drawing);
  ~CGRotatingCursor() override;

  PLOTCORE_STATUS SetParentWnd(CGWndObject* parent) override;
  PLOTCORE_STATUS SetID(uint32_t id) override;
  PLOTCORE_STATUS ShowObj(bool show) override;
  PLOTCORE_STATUS SetPenStyle(CCompatiblePen::eCompatiblePenStyle style) override;
  PLOTCORE_STATUS SetFontHeight(long height) override;
  PLOTCORE_STATUS SetColor(COLORREF color) override;
  PLOTCORE_STATUS SetTransparentColor(COLORREF color) override;
  PLOTCORE_STATUS Update() override;
  RECT GetInvalidateRect(PLOTCORE_STATUS& status) override;
  PLOTCORE_STATUS SetOnBkgnd(bool onBackground) override;
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;
  virtual PLOTCORE_STATUS UpdateRect();
  virtual CCompatiblePen::eCompatiblePenStyle GetShadowPenStyle();
  virtual PLOTCORE_STATUS SetShadowPenStyle(CCompatiblePen::eCompatiblePenStyle style);
  virtual COLORREF GetShadowColor();
  virtual PLOTCORE_STATUS SetShadowColor(COLORREF color);
  virtual PLOTCORE_STATUS SetTextColor(COLORREF color);
  virtual PLOTCORE_STATUS SetTextBkColor(COLORREF color);

  PLOTCORE_STATUS Create(CGWndObject* parent, uint32_t id, CGRuler* x, CGRuler* y);
  PLOTCORE_STATUS SetXRuler(CGRuler* ruler, bool takeAxis, bool update);
  PLOTCORE_STATUS SetYRuler(CGRuler* ruler, bool takeAxis, bool update);
  PLOTCORE_STATUS SetXCurrentGroup(uint8_t group, bool update);
  PLOTCORE_STATUS SetYCurrentGroup(uint8_t group, bool update);
  uint8_t GetXCurrentGroup() const { return m_xGroup; }
  uint8_t GetYCurrentGroup() const { return m_yGroup; }
  // Points relative to the container; stored in window pixels.
  PLOTCORE_STATUS SetOriginPix(const POINT& point);
  PLOTCORE_STATUS SetEndPix(const POINT& point);
  PLOTCORE_STATUS SetOriginPos(double x, double y);
  PLOTCORE_STATUS SetXOriginPos(double position, bool update);
  PLOTCORE_STATUS SetYOriginPos(double position, bool update);
  // The angle towards a point in window pixels.
  PLOTCORE_STATUS SetPixPos(const POINT& point);
  PLOTCORE_STATUS SetAngle(double angle, bool update);
  double GetAngle() const { return m_angle; }
  POINT GetOriginPix() const { return m_origin; }
  POINT GetEndPix() const { return m_end; }
  double GetTangent() const { return m_tangent; }
  eQuadrant GetQuadrant() const { return m_quadrant; }
  long GetXPixPos(long y, PLOTCORE_STATUS& status) const;
  long GetYPixPos(long x, PLOTCORE_STATUS& status) const;
  PLOTCORE_STATUS SetTextPosFromStart(double percent);
  double GetTextPosFromStart() const { return static_cast<double>(m_textPosition) * 100; }
  PLOTCORE_STATUS SetTextPosFromPix(const POINT& point);
  PLOTCORE_STATUS SetText(const std::u16string& text);
  bool IsUnder(const POINT& point, PLOTCORE_STATUS& status, bool polar);
  void LockMouseInput(bool lock) { m_mouseLocked = lock; }
  bool IsMouseInputLocked() const { return m_mouseLocked; }
  COLORREF GetTextColor(PLOTCORE_STATUS& status);
  COLORREF GetTextBkColor(PLOTCORE_STATUS& status);
  CGTextBox* GetTextBox() const { return m_textBox; }

 private:
  PLOTCORE_STATUS SetRuler(CGRuler*& stored, CAxis*& storedAxis, CGRuler* ruler, bool takeAxis, bool update);
  PLOTCORE_STATUS SetGroup(uint8_t& stored, CAxis* axis, uint8_t group, bool update);
  PLOTCORE_STATUS SetOriginCoordinate(CGRuler* ruler, CAxis* axis, uint8_t group, double position, LONG offset,
                                      LONG& coordinate, bool update);
  void ComputeQuadrant();
  void AngleTowards(const POINT& point);
  PLOTCORE_STATUS ResizeTextBox();
  PLOTCORE_STATUS SetShadowPen(const SCompatiblePenSettings& settings);
  // The angle in [0, 360): a negative one counts as angle + 360.
  double Direction() const { return m_angle < 0 ? m_angle + 360 : m_angle; }

  CGRuler* m_xRuler = nullptr;
  CGRuler* m_yRuler = nullptr;
  CAxis* m_xAxis = nullptr;
  CAxis* m_yAxis = nullptr;
  POINT m_origin{0, 0};
  POINT m_end{0, 0};
  double m_angle = 0;
  float m_textPosition = 0;
  double m_tangent = 0;
  eQuadrant m_quadrant = eLeftNotBelow;
  unsigned long m_shadowPen = 0xFFFFFFFF;
  CGTextBox* m_textBox = nullptr;
  uint8_t m_xGroup = 0;
  uint8_t m_yGroup = 0;
  bool m_mouseLocked = false;
};
