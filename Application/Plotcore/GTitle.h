// The title bar of a scan: one centred text, or a table of cells (a coloured list control) with
// per-column widths and backgrounds. A double click can be passed on as a message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/GWndObject.h"
#include "Platform/Mfc/GdiObject.h"

// Only declared here. m_table is a unique_ptr to it, so the constructor and destructor must be
// defined in a source file that includes the full class.
class CColorListCtrl;

class CGTitle : public CGWndObject {
 public:
  enum eBackgroundStyle : int32_t { eOneBackground = 0, eBackgroundPerColumn = 1 };
  // Equals CGVideo::kTitleHeight, but the two constants are separate: changing one does not move
  // the other.
  static constexpr long kSingleTextHeight = 20;

  CGTitle();
  ~CGTitle() override;

  using CGWndObject::Create;
  // Without the using line above, this override would hide the other Create overloads of the base
  // classes.
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  PLOTCORE_STATUS SetColor(COLORREF color) override;
  PLOTCORE_STATUS SizeChanged() override;

  PLOTCORE_STATUS SetText(const std::u16string& text);
  PLOTCORE_STATUS SetText(int line, int column, const std::u16string& text, bool redraw);
  // Line and column -1: the single text.
  PLOTCORE_STATUS GetText(std::u16string& text, int line = -1, int column = -1);
  PLOTCORE_STATUS SetArrayStyleState(bool array);
  PLOTCORE_STATUS SetLineQty(uint8_t quantity, bool update);
  uint8_t GetLineQty() const;
  PLOTCORE_STATUS SetColQty(uint8_t quantity, bool update);
  uint8_t GetColQty() const;
  PLOTCORE_STATUS SetColWidth(uint8_t column, double fraction, bool update);
  PLOTCORE_STATUS GetColWidth(double& fraction, uint8_t column);
  PLOTCORE_STATUS ResizeCols();
  PLOTCORE_STATUS GetHeightNeeded(long& height);

  PLOTCORE_STATUS SetBorderColor(COLORREF color);
  COLORREF GetBorderColor();
  PLOTCORE_STATUS SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_textColor; }
  PLOTCORE_STATUS SetBackgroundColorQuantity(uint8_t quantity);
  // Counted from the brushes, so there is no second counter to keep in step. The cast holds up to
  // 255 entries.
  uint8_t GetBackgroundColorQuantity() const { return static_cast<uint8_t>(m_backgroundBrushes.size()); }
  PLOTCORE_STATUS SetBackgroundColor(uint8_t index, COLORREF color);
  PLOTCORE_STATUS GetBackgroundColor(uint8_t index, COLORREF& color);
  PLOTCORE_STATUS SetBackgroundStyle(eBackgroundStyle style, uint8_t leftMargin, uint8_t rightMargin);
  eBackgroundStyle GetBackgroundStyle() const { return m_backgroundStyle; }
  PLOTCORE_STATUS SetColumnBrushIndex(uint8_t column, uint8_t brush);
  PLOTCORE_STATUS GetColumnBrushIndex(uint8_t column, uint8_t& brush);
  PLOTCORE_STATUS SetColorListSchemeIndex(int32_t set, uint8_t index);

  void SetDoubleClickMessageState(bool state) { m_doubleClickMessage = state; }
  bool GetDoubleClickMessageState() const { return m_doubleClickMessage; }
  void SetDoubleClickMessageParams(WPARAM wParam, LPARAM lParam);
  void GetDoubleClickMessageParams(WPARAM& wParam, LPARAM& lParam) const;
  // Kept as a plain pointer: it does not keep the window alive, so the caller must clear or
  // replace it before the receiver goes.
  void SetDoubleClickMessageReceiver(CWnd* receiver) { m_doubleClickReceiver = receiver; }
  CWnd* GetDoubleClickMessageReceiver() const { return m_doubleClickReceiver; }

  static LONG ConvertCompatibleFontWeightToLOGFONTWeight(int32_t weight);
  // LOGFONT counts escapement in tenths of a degree, so a quarter turn is 900.
  static LONG ConvertCompatibleFontOrientationToLOGFONTEscapement(int32_t orientation);

 protected:
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;
  PLOTCORE_STATUS DrawBkgnd(CDrawingInterface& drawing) override;
  // Windows sends double clicks only to windows whose class has the CS_DBLCLKS style.
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  bool IsArrayTitle() const;
  PLOTCORE_STATUS InitListCtrl();
  void UpdateColumnRects();

 private:
  struct SColumn {
    // An index, as SetColumnBrushIndex takes it, not a pool handle: handles are unsigned long, as
    // in m_backgroundBrushes.
    uint8_t brush = 0;
    RECT rect{0, 0, 0, 0};
  };

  // Pool handle. It starts at 0xFFFFFFFF, the value CGVideo::Draw selects to let go of a pen.
  unsigned long m_borderPen = 0xFFFFFFFF;
  bool m_arrayStyle = false;
  std::unique_ptr<CColorListCtrl> m_table;
  std::vector<double> m_columnWidths;
  // Kept apart from the sizes of m_columnWidths and m_columns, so a column below this count does
  // not by itself prove that either vector has an entry for it.
  uint8_t m_columnQty = 1;
  std::u16string m_text;
  RECT m_textRect{0, 0, 0, 0};
  COLORREF m_textColor = 0;
  bool m_doubleClickMessage = false;
  WPARAM m_doubleClickWParam = 0;
  LPARAM m_doubleClickLParam = 0;
  CWnd* m_doubleClickReceiver = nullptr;
  int32_t m_schemeSet = 1;
  uint8_t m_schemeIndex = 0;
  eBackgroundStyle m_backgroundStyle = eOneBackground;
  std::vector<unsigned long> m_backgroundBrushes;
  std::vector<SColumn> m_columns;
  CFont m_titleFont;
  RECT m_multipleRect{0, 0, 0, 0};
  uint8_t m_leftMargin = 0;
  uint8_t m_rightMargin = 0;
};
