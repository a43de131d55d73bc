// A text in a rectangle: framed on its own background (style 0) or the text alone.
#pragma once

#include <cstdint>
#include <string>

#include "Application/Plotcore/GDynObject.h"

class CGTextBox : public CGDynObject {
 public:
  explicit CGTextBox(CDrawingInterface* drawing);
  ~CGTextBox() override;

  virtual PLOTCORE_STATUS SetText(const std::u16string& text);
  virtual COLORREF GetTextColor() const { return m_textColor; }
  virtual PLOTCORE_STATUS SetTextColor(COLORREF color);
  virtual COLORREF GetTextBkColor();
  virtual PLOTCORE_STATUS SetTextBkColor(COLORREF color);
  PLOTCORE_STATUS Update() override;
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;

  const std::u16string& GetText() const { return m_text; }
  PLOTCORE_STATUS SetStyle(ePlotcore_Text_Box_Style style);
  ePlotcore_Text_Box_Style GetStyle() const { return m_style; }
  PLOTCORE_STATUS SetRect(const RECT& rect, bool update);
  RECT GetRect() const { return m_invalidateRect; }
  // The text's size in pixels in the box's font; 0 x 0 with 0x70000001 while it cannot draw.
  SIZE GetTextPixLength(CDrawingInterface* drawing, PLOTCORE_STATUS& status);

 private:
  std::u16string m_text;
  ePlotcore_Text_Box_Style m_style = ePlotcore_Text_Box_Framed;
  COLORREF m_textColor = 0;
  unsigned long m_textBackgroundBrush = 0xFFFFFFFF;
  int16_t m_height = 0;
  int16_t m_width = 0;
};
