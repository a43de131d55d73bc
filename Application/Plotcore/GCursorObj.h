// A cursor: a line across a scan at one position of an axis, with a text box per ruler it is
// bound to and a shadow line that keeps it visible on any background. The position lives in the
// axis (one of the positions it keeps per group); the cursor reads it, and a drag writes it back
// so that the axis notifies everything that shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Plotcore/GDynObject.h"

class CAxis;
class CGRuler;
class CGTextBox;

class CGCursorObj : public CGDynObject {
 public:
  enum eType : int32_t {
    eMeasure = 0,
    eReference = 1,
    eData = 2,
    eTypeThree = 3,
    eTypeFour = 4,
    eTypeFive = 5,
    eNotCreated = 6,
  };
  static constexpr int16_t kTextBoxHeight = 17;
  static constexpr long kMinimumTextWidth = 20;

  explicit CGCursorObj(CDrawingInterface* drawing);
  ~CGCursorObj() override;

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
  virtual CCompatiblePen::eCompatiblePenStyle GetShadowPenStyle();
  virtual COLORREF GetShadowColor();
  virtual COLORREF GetTextColor(uint32_t box, PLOTCORE_STATUS& status);
  virtual COLORREF GetTextBkColor(uint32_t box, PLOTCORE_STATUS& status);
  virtual void LockMouseInput(bool lock) { m_mouseLocked = lock; }

  PLOTCORE_STATUS Create(CGWndObject* parent, uint32_t id, CGRuler* ruler, uint32_t positionIndex, eType type);
  // A bit set of ePlotcore_Update_Cursor_From.
  PLOTCORE_STATUS Update(int32_t cause);
  PLOTCORE_STATUS SetRuler(CGRuler* ruler, uint32_t index, bool update);
  PLOTCORE_STATUS AddRuler(CGRuler* ruler, ePlotcore_Cursor_Text_Shown mode);
  PLOTCORE_STATUS RemoveRuler();
  PLOTCORE_STATUS SetPosIndex(uint32_t index, bool update);
  PLOTCORE_STATUS SetCurrentGroup(uint8_t group, bool update);
  PLOTCORE_STATUS SetName(const std::u16string& name, bool update);
  PLOTCORE_STATUS SetDecimalQty(uint8_t quantity, bool update);
  PLOTCORE_STATUS SetTextShown(ePlotcore_Cursor_Text_Shown mode, bool update);
  PLOTCORE_STATUS ShowTextBox(bool show);
  PLOTCORE_STATUS SetPos(double position, bool update);
  // Moves the position to the point, or only the labels with `textOnly`.
  PLOTCORE_STATUS SetPixPos(const POINT& point, bool textOnly, bool unused = false);
  PLOTCORE_STATUS PixelToPosition(const POINT& point, double& position);
  PLOTCORE_STATUS PositionToPixel(double position, POINT& point);
  PLOTCORE_STATUS SetShadowColor(COLORREF color);
  PLOTCORE_STATUS SetShadowPenStyle(CCompatiblePen::eCompatiblePenStyle style);
  PLOTCORE_STATUS SetTextColor(COLORREF color);
  PLOTCORE_STATUS SetTextBkColor(COLORREF color);
  void UseDefaultColor(bool use) { m_useDefaultColors = use; }
  PLOTCORE_STATUS ForceTextBoxAlignment();
  PLOTCORE_STATUS AssignColors();

  const std::u16string& GetName() const { return m_name; }
  uint8_t GetDecimalQty() const { return m_decimals; }
  uint8_t GetCurrentGroup() const { return m_group; }
  bool IsVertical() const { return m_vertical; }
  bool IsHorizontal() const { return !m_vertical; }
  eType GetType() const { return m_type; }
  uint32_t GetAxisID(uint32_t index) const;
  CAxis* GetAxis(uint32_t index) const;
  CGRuler* GetRuler(uint32_t index) const;
  uint32_t GetPosIndex() const { return m_positionIndex; }
  bool IsMouseInputLocked() const { return m_mouseLocked; }
  bool IsUnder(const POINT& point) const;
  size_t GetTextBoxQty() const { return m_boxes.size(); }
  CGTextBox* GetTextBox(uint32_t index) const { return index < m_boxes.size() ? m_boxes[index] : nullptr; }
  double GetPosition(uint32_t index) const { return index < m_positions.size() ? m_positions[index] : 0; }

 protected:
  PLOTCORE_STATUS UpdateRectangles();
  PLOTCORE_STATUS AddTextBox(ePlotcore_Cursor_Text_Shown mode);
  PLOTCORE_STATUS RemoveTextBox();
  PLOTCORE_STATUS InitTextBox(CGTextBox& box);
  void AdjustTextBoxToTheTopForVerticalCursor();
  long GetTextBoxTextLength(CGTextBox& box);
  // The box a colour query names; a bad index is reported.
  CGTextBox* BoxForQuery(uint32_t index, PLOTCORE_STATUS& status);
  std::u16string PositionText(uint32_t index);
  // Applies a setting to every text box the cursor has.
  template <class Apply>
  void ForEachBox(Apply apply) {
    for (CGTextBox* box : m_boxes) {
      if (box) apply(*box);
    }
  }

  std::vector<CAxis*> m_axes;
  std::vector<CGRuler*> m_rulers;
  std::vector<double> m_positions;
  std::u16string m_name;
  uint8_t m_decimals = 2;
  std::string m_numberFormat = "%.2f";
  uint32_t m_positionIndex = 0;
  uint8_t m_group = 0;
  std::vector<CGTextBox*> m_boxes;
  std::vector<ePlotcore_Cursor_Text_Shown> m_textShown;
  bool m_textBoxesShown = true;
  eType m_type = eNotCreated;
  bool m_vertical = true;
  unsigned long m_shadowPen = 0xFFFFFFFF;
  bool m_mouseLocked = false;
  bool m_useDefaultColors = true;
};
