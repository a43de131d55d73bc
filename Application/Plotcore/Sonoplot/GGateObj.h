// One measurement gate over a scan: a start handle, an end handle and a level line placed through
// the scan's two rulers from positions its axes keep. The user drags the start, the end or the
// whole gate; while grabbed, the gate shows its values in text boxes beside the handles and is
// drawn in the foreground, and its owner writes the dragged values back to the axes on release.
#pragma once

#include <cstdint>
#include <string>

#include "Application/Plotcore/Sonoplot/GAxisGate.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

class CAxis;
class CGRuler;
class CGTextBox;

// The part of an object under the mouse.
enum ePlotcore_Is_Under_Type : int32_t {
  ePlotcore_Is_Under_Start = 0,
  ePlotcore_Is_Under_End = 1,
  ePlotcore_Is_Under_Body = 2,
  ePlotcore_Is_Under_Nothing = 3,
};

class CGGateObj : public CGAxisGate {
 public:
  // Bits of the parts mask.
  static constexpr uint8_t kStartPart = 1;
  static constexpr uint8_t kEndPart = 2;
  static constexpr uint8_t kLevelPart = 4;
  static constexpr uint8_t kAllParts = 7;
  static constexpr long kTextFontHeight = 15;
  static constexpr long kMinimumTextWidth = 20;

  explicit CGGateObj(CDrawingInterface* drawing);
  ~CGGateObj() override;

  PLOTCORE_STATUS SetParentWnd(CGWndObject* parent) override;
  PLOTCORE_STATUS SetID(uint32_t id) override;
  PLOTCORE_STATUS SetContRect(const RECT& rect, bool update) override;
  PLOTCORE_STATUS ShowObj(bool show) override;
  PLOTCORE_STATUS SetPenStyle(CCompatiblePen::eCompatiblePenStyle style) override;
  PLOTCORE_STATUS SetFontHeight(long height) override;
  PLOTCORE_STATUS SetColor(COLORREF color) override;
  PLOTCORE_STATUS SetTransparentColor(COLORREF color) override;
  PLOTCORE_STATUS Update() override;
  bool IsInScreen() override;
  bool IsLastTimeInScreen() override;
  RECT GetInvalidateRect(PLOTCORE_STATUS& status) override;
  PLOTCORE_STATUS SetOnBkgnd(bool onBackground) override;
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;
  virtual COLORREF GetTextColor(PLOTCORE_STATUS& status);
  virtual PLOTCORE_STATUS SetTextColor(COLORREF color);
  virtual COLORREF GetTextBkColor(PLOTCORE_STATUS& status);
  virtual PLOTCORE_STATUS SetTextBkColor(COLORREF color);

  PLOTCORE_STATUS Create(CGWndObject* parent, uint32_t id, CGRuler* xRuler, CGRuler* yRuler,
                         CCScanDataProcessorUltrasound::eGate gate, uint8_t parts);
  PLOTCORE_STATUS SetXCurrentGroup(uint8_t group, bool update);
  PLOTCORE_STATUS SetYCurrentGroup(uint8_t group, bool update);
  PLOTCORE_STATUS SetOrientation(ePlotcore_Orientation orientation, bool update);
  PLOTCORE_STATUS SetStartIndex(uint8_t index, bool update);
  PLOTCORE_STATUS SetEndIndex(uint8_t index, bool update);
  PLOTCORE_STATUS SetLevelIndex(uint8_t index, bool update);
  PLOTCORE_STATUS SetXAxis(CAxis* axis, bool update);
  PLOTCORE_STATUS SetYAxis(CAxis* axis, bool update);
  PLOTCORE_STATUS SetGateIndex(CCScanDataProcessorUltrasound::eGate gate);
  PLOTCORE_STATUS SetColorScheme(uint8_t scheme);
  PLOTCORE_STATUS SetMouseGrabTolerance(uint8_t pixels);
  PLOTCORE_STATUS SetGrabbableState(bool grabbable);
  bool IsGrabbable() const { return m_grabbable; }
  // With a point the part under it is grabbed; null releases.
  PLOTCORE_STATUS Grab(const POINT* point);
  PLOTCORE_STATUS SetPixPos(UINT flags, const POINT& point, bool update);
  ePlotcore_Is_Under_Type IsUnder(const POINT& point) const;

  double GetStart() const { return m_start; }
  double GetRange() const { return m_range; }
  double GetLevel() const { return m_level; }
  // -1 when the part is not drawn.
  int16_t GetStartIndex() const;
  int16_t GetEndIndex() const;
  int16_t GetLevelIndex() const;
  uint8_t GetXCurrentGroup() const { return m_xGroup; }
  uint8_t GetYCurrentGroup() const { return m_yGroup; }
  CCScanDataProcessorUltrasound::eGate GetGateIndex() const { return m_gate; }
  ePlotcore_Orientation GetOrientation() const { return m_orientation; }
  CAxis* GetXAxis() const { return m_xAxis; }
  CAxis* GetYAxis() const { return m_yAxis; }
  uint32_t GetXAxisID(PLOTCORE_STATUS& status) const override;
  uint32_t GetYAxisID(PLOTCORE_STATUS& status) const override;
  uint8_t GetPartsMask() const { return m_parts; }
  RECT GetGateRect() const { return m_invalidateRect; }
  uint8_t GetColorScheme() const { return m_scheme; }
  uint8_t GetMouseGrabTolerance() const { return m_tolerance; }
  ePlotcore_Is_Under_Type GetGrabbedPart() const { return m_grabbed; }
  bool IsWholeGateMoving() const { return m_wholeMove; }
  CGTextBox* GetTextBox(int index) const { return index >= 0 && index < kTextCount ? m_texts[index] : nullptr; }

 private:
  enum eText : int { eStartText = 0, eEndText = 1, eLevelText = 2 };
  static constexpr int kTextCount = 3;

  PLOTCORE_STATUS Layout(bool readAxes);
  PLOTCORE_STATUS LayoutHorizontal(bool readAxes, RECT& gate, RECT (&texts)[kTextCount]);
  PLOTCORE_STATUS LayoutVertical(bool readAxes, RECT& gate, RECT (&texts)[kTextCount]);
  PLOTCORE_STATUS ReadPixel(CGRuler* ruler, double value, long& pixel);
  PLOTCORE_STATUS ReadPosition(CAxis* axis, uint8_t index, uint8_t group, double& value);
  long TextWidth(CGTextBox& box);
  PLOTCORE_STATUS AssignColors();
  PLOTCORE_STATUS ShowTextsOfPart(ePlotcore_Is_Under_Type part);
  bool Has(uint8_t part) const { return (m_parts & part) != 0; }
  // Applies one setting to the three text boxes in order, stopping at the first missing or failing.
  template <class Apply>
  PLOTCORE_STATUS ForEachText(unsigned long line, Apply apply);

  CAxis* m_xAxis = nullptr;
  CAxis* m_yAxis = nullptr;
  CGRuler* m_xRuler = nullptr;
  CGRuler* m_yRuler = nullptr;
  CGTextBox* m_texts[kTextCount] = {nullptr, nullptr, nullptr};
  uint8_t m_parts = 0;
  uint8_t m_startIndex = 0;
  uint8_t m_endIndex = 0;
  uint8_t m_levelIndex = 0;
  uint8_t m_scheme = 0;
  CCScanDataProcessorUltrasound::eGate m_gate = CCScanDataProcessorUltrasound::eNoGate;
  ePlotcore_Orientation m_orientation = ePlotcore_Horizontal;
  double m_start = 0;
  double m_range = 0;
  double m_level = 0;
  ePlotcore_Is_Under_Type m_grabbed = ePlotcore_Is_Under_Nothing;
  bool m_wholeMove = false;
  bool m_grabbable = true;
  uint8_t m_tolerance = 4;
  bool m_visibleAtGrab = false;
  uint8_t m_xGroup = 0;
  uint8_t m_yGroup = 0;
};
