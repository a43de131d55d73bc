// Parallel reference lines across a scan at positions of one ruler, each optionally labelled:
// skip lines at multiples of a spacing along the sound path, or lines at a fixed list of
// positions. The visible range of spaced lines is worked out once per Update, not per drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Plotcore/GDynObject.h"

class CGRuler;

class CGSkipIndicator : public CGDynObject {
 public:
  enum eMode : int32_t { eConstantSpacing = 0, ePredefinedPositions = 1 };
  enum eTextIndex : int32_t { eText0 = 0, eText1 = 1 };
  // Above (0 to 2) or below (3 to 5) a horizontal line, left, centred or right; for vertical
  // lines the first three are at the top and the others at the bottom.
  enum eTextPosition : int32_t {
    eAboveLeft = 0,
    eAboveCentre = 1,
    eAboveRight = 2,
    eBelowLeft = 3,
    eBelowCentre = 4,
    eBelowRight = 5,
    eNoTextPosition = 6,
  };
  enum eTextStyle : int32_t { eName = 0, eNameAndNumber = 1, ePosition = 2, eNoTextStyle = 3 };
  enum eTextDrawingStyle : int32_t { eBoxed = 0, eTextAlone = 1 };
  struct STextInformations {
    bool visible = false;
    uint8_t decimals = 0;
    eTextPosition position = eNoTextPosition;
    eTextStyle style = eNoTextStyle;
    eTextDrawingStyle drawingStyle = eBoxed;
    std::u16string name;
  };
  // An operation refused in the indicator's present mode.
  static constexpr PLOTCORE_STATUS kRefusedInMode = static_cast<int32_t>(0x80050001);
  // However small the spacing, no more lines than this are drawn.
  static constexpr uint32_t kMaximumDrawnLines = 4096;

  explicit CGSkipIndicator(CDrawingInterface* drawing);
  ~CGSkipIndicator() override;

  PLOTCORE_STATUS SetContRect(const RECT& rect, bool update) override;
  PLOTCORE_STATUS Update() override;
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;

  PLOTCORE_STATUS SetRuler(CGRuler* ruler, bool update);
  CGRuler* GetRuler() const { return m_ruler; }
  PLOTCORE_STATUS SetMode(eMode mode);
  eMode GetMode() const { return m_mode; }
  PLOTCORE_STATUS SetStartOffset(double offset, bool update);
  double GetStartOffset() const { return m_startOffset; }
  PLOTCORE_STATUS SetSpacing(double spacing, bool update);
  double GetSpacing() const { return m_spacing; }
  PLOTCORE_STATUS SetQuantityOfLineLimits(uint32_t minimum, uint32_t maximum);
  uint32_t GetMinimumQuantityOfLine() const { return m_minimumLines; }
  uint32_t GetMaximumQuantityOfLine() const { return m_maximumLines; }
  PLOTCORE_STATUS SetPredefinedPositions(const std::vector<double>& positions, bool update);
  const std::vector<double>& GetPredefinedPositions() const { return m_positions; }

  PLOTCORE_STATUS ShowText(eTextIndex index, bool show);
  PLOTCORE_STATUS IsTextVisible(eTextIndex index, bool& visible);
  PLOTCORE_STATUS SetTextName(eTextIndex index, const std::u16string& name, bool update);
  PLOTCORE_STATUS GetTextName(eTextIndex index, std::u16string& name);
  PLOTCORE_STATUS SetTextPosition(eTextIndex index, eTextPosition position);
  PLOTCORE_STATUS GetTextPosition(eTextIndex index, eTextPosition& position);
  PLOTCORE_STATUS SetTextStyle(eTextIndex index, eTextStyle style);
  PLOTCORE_STATUS GetTextStyle(eTextIndex index, eTextStyle& style);
  PLOTCORE_STATUS SetTextDrawingStyle(eTextIndex index, eTextDrawingStyle style);
  PLOTCORE_STATUS GetTextDrawingStyle(eTextIndex index, eTextDrawingStyle& style);
  PLOTCORE_STATUS SetDecimalQuantity(eTextIndex index, uint8_t decimals);
  PLOTCORE_STATUS GetDecimalQuantity(eTextIndex index, uint8_t& decimals);
  PLOTCORE_STATUS SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_textColor; }
  PLOTCORE_STATUS SetShadowColor(COLORREF color);
  COLORREF GetShadowColor() const { return m_shadowColor; }
  PLOTCORE_STATUS SetTextBackgroundColor(COLORREF color);
  COLORREF GetTextBackgroundColor();

  // What the last Update found, for spaced lines.
  double GetFirstVisiblePosition() const { return m_firstVisible; }
  uint32_t GetFirstVisibleLineIndex() const { return m_firstLineIndex; }
  double GetLastVisiblePosition() const { return m_lastVisible; }
  // 0 horizontal lines, 1 vertical lines, 2 not known yet.
  int32_t GetLineOrientation() const { return m_lineOrientation; }

 private:
  PLOTCORE_STATUS UpdateVisibleRange();
  PLOTCORE_STATUS DrawSpacedLines(CDrawingInterface& drawing);
  PLOTCORE_STATUS DrawPredefinedLines(CDrawingInterface& drawing);
  PLOTCORE_STATUS DrawLine(CDrawingInterface& drawing, double position, int text, long number);
  PLOTCORE_STATUS DrawText(CDrawingInterface& drawing, const STextInformations& info, long pixel, double position,
                           long number);
  std::u16string TextOf(const STextInformations& info, double position, long number) const;
  STextInformations* Text(eTextIndex index, unsigned long line);

  CGRuler* m_ruler = nullptr;
  eMode m_mode = eConstantSpacing;
  double m_startOffset = 0;
  double m_spacing = 0;
  uint32_t m_minimumLines = 0;
  uint32_t m_maximumLines = 0;
  double m_firstVisible = 0;
  uint32_t m_firstLineIndex = 0;
  double m_lastVisible = 0;
  std::vector<double> m_positions;
  STextInformations m_texts[2];
  COLORREF m_textColor = 0;
  COLORREF m_shadowColor = 0;
  unsigned long m_textBackgroundBrush = 0xFFFFFFFF;
  int32_t m_lineOrientation = 2;
};
