// A ruler: a small graphic window along one side of a scan that shows the values of one group of
// an axis with labelled primary ticks and two levels of shorter ticks. A tick generator computes
// where; the ruler owns the geometry, the colours and the drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GWndObject.h"
#include "Application/Plotcore/TickGenerator.h"

// Call Create first, then SetTickGeneratorPointer, then SetAxis, since each step relies on what
// the earlier ones set up. Axis and generator are held as plain pointers and are not deleted here,
// so they must stay alive while the ruler uses them. Geometry, drawing and colour lookups are
// virtual, so a derived ruler can replace one and keep the others.
class CGRuler : public CGWndObject {
 public:
  CGRuler();
  ~CGRuler() override;

  using CGWndObject::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  PLOTCORE_STATUS SetTickGeneratorPointer(CTickGenerator* generator, ETickGeneratorType type, bool update);
  virtual PLOTCORE_STATUS SetAxis(CAxis* axis, bool update);
  virtual PLOTCORE_STATUS SetCurrentGroup(uint8_t group, bool update);
  virtual PLOTCORE_STATUS Update(bool sizeChanged);
  PLOTCORE_STATUS SizeChanged() override;

  // In the four setters with an update flag, false stores the value but leaves the generated ticks
  // as they are until a later call recalculates them.
  PLOTCORE_STATUS SetOrientation(int32_t orientation, bool update);
  PLOTCORE_STATUS SetAscendant(bool ascendant, bool update);
  PLOTCORE_STATUS SetFlippedState(bool flipped, bool update);
  PLOTCORE_STATUS SetQuickModeState(bool quick, bool update);
  PLOTCORE_STATUS ShowDecimal(bool show);
  PLOTCORE_STATUS SetUnitAbbreviation(const std::u16string& unit);
  PLOTCORE_STATUS SetNbOfDigit(uint8_t digits);

  // With assign set, a colour that is taken over is also recorded in the matching m_assigned
  // field; otherwise only the colour in use changes.
  PLOTCORE_STATUS SetBkColor(COLORREF color, bool assign);
  PLOTCORE_STATUS SetTickColor(COLORREF color, bool assign);
  PLOTCORE_STATUS SetTextColor(COLORREF color, bool assign);
  virtual PLOTCORE_STATUS AssignUnitColors();
  // The two-argument lookups hold the palette. The bool overloads only choose where the types come
  // from: the axis as it is now, or the last Update.
  virtual COLORREF GetBkgndColorFromAxisType(int32_t axisType, int32_t unitType);
  virtual COLORREF GetBkgndColorFromAxisType(bool fromAxis);
  virtual COLORREF GetTickColorFromAxisType(int32_t axisType, int32_t unitType);
  virtual COLORREF GetTickColorFromAxisType(bool fromAxis);
  virtual COLORREF GetTextColorFromAxisType(int32_t axisType, int32_t unitType);
  virtual COLORREF GetTextColorFromAxisType(bool fromAxis);

  CAxis* GetAxis() const { return m_axis; }
  CTickGenerator* GetTickGeneratorPointer() const { return m_generator; }
  uint8_t GetCurrentGroup() const { return m_currentGroup; }
  COLORREF GetBkColor() { return GetColor(); }
  COLORREF GetTickColor();
  COLORREF GetTextColor() const { return m_textColor; }
  uint16_t GetRulerHeight() const { return m_thickness; }
  PLOTCORE_STATUS GetOrientation(int32_t& orientation) const;
  PLOTCORE_STATUS GetRulerWidth(int32_t& length) const;
  PLOTCORE_STATUS GetQuickModeState(bool& quick) const;
  PLOTCORE_STATUS GetAscendant(bool& ascendant) const;
  PLOTCORE_STATUS IsDecimalVisible(bool& visible) const;
  PLOTCORE_STATUS GetDecimalQty(uint8_t& digits) const;
  PLOTCORE_STATUS GetFlippedState(bool& flipped) const;
  // Axis units per pixel: the ruler range, cut to a ten-thousandth, over the ruler length.
  double GetPixelRatio() const;
  PLOTCORE_STATUS PositionToPixel(double position, long& pixel);
  PLOTCORE_STATUS PositionsToPixels(const double* positions, size_t count, double offset, long* pixels);
  PLOTCORE_STATUS PixelToPosition(long pixel, double& position);
  // The text of a label: the value truncated (not rounded) to the decimals shown.
  std::u16string FormatNumber(double value) const;

 protected:
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;
  PLOTCORE_STATUS DrawBkgnd(CDrawingInterface& drawing) override;
  virtual PLOTCORE_STATUS DrawQuickRuler(CDrawingInterface& drawing);
  virtual PLOTCORE_STATUS DrawTicks(CDrawingInterface& drawing);
  // Two flags, so that a caller about to generate the ticks itself does not have it done twice.
  virtual PLOTCORE_STATUS UpdateTicksDim(bool updateFont, bool updateTicks);
  virtual PLOTCORE_STATUS UpdateFont(bool updateTicks);
  virtual PLOTCORE_STATUS UpdateRectangleTopBottomLimits(const RECT* source, RECT& rect);
  virtual PLOTCORE_STATUS UpdateRectangleLeftRightLimits(const RECT* source, RECT& rect);
  PLOTCORE_STATUS UpdateTickSettings();
  PLOTCORE_STATUS DrawTick(CDrawingInterface& drawing, double pixel, uint16_t end);
  // Steps `count` ticks through one increment array, from the first tick pixel.
  PLOTCORE_STATUS DrawSeries(CDrawingInterface& drawing, const std::vector<CTickGenerator::STickDrawingIncrementSettings>& steps,
                             uint32_t entries, long count, uint16_t end);
  bool PassedLastPixel(double pixel) const;
  void SetTickRatios(double primary, double secondary, double tertiary);

  CTickGenerator* m_generator = nullptr;
  ETickGeneratorType m_generatorType = eLinearTickGenerator;
  // Input to the generator, written by Update, UpdateTicksDim and the setters. It is null until a
  // generator is attached.
  CTickGenerator::SFormatInformation* m_format = nullptr;
  // Output of the generator, together with the tick ends and label band that UpdateTicksDim writes
  // into it.
  CTickGenerator::STickDrawingInformation* m_drawing = nullptr;
  bool m_notCreated = true;
  uint16_t m_thickness = 0;
  // Fractions of the thickness, measured from the tick base. Labels lie between the secondary and
  // primary ends, so the primary ratio must stay the larger of the two.
  double m_primaryRatio = 0.9;
  double m_secondaryRatio = 0.4;
  double m_tertiaryRatio = 0.2;
  CAxis* m_axis = nullptr;
  uint8_t m_currentGroup = 0;
  // Both types come from the last Update, which compares them with new ones to detect a change
  // before the colours are chosen.
  int32_t m_axisType = CAxis::eAxisNone;
  int32_t m_unitType = CAxis::eUnitNone;
  // Copied after each successful generation; until the first one, FormatNumber cuts values to
  // whole numbers.
  uint8_t m_numberDecimals = 0;
  unsigned long m_tickPen = 0xFFFFFFFF;
  COLORREF m_textColor = 0;
  COLORREF m_assignedBackground = 0;
  // Derived in SetBkColor from the assigned background, as are the disabled text and tick colours.
  COLORREF m_disabledBackground = 0;
  COLORREF m_assignedText = 0;
  COLORREF m_disabledText = 0x323232;
  COLORREF m_assignedTick = 0;
  COLORREF m_disabledTick = 0x323232;
};
