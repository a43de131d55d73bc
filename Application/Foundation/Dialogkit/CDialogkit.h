// The dialog behind every message box: a centred, topmost box with a word-wrapped message, an
// optional extra-content zone for the boxes that derive from it, and a row of colour buttons.
// It sizes itself to its text and buttons each time its window is made, and is driven from the
// keypad: Enter presses button 0 and Escape button 1, when the box has them.
#pragma once

#include "Application/Foundation/Dialogkit/MessageTypes.h"
#include "Platform/Mfc.h"

class CColorButton;

class CDialogkit : public CDialog {
  DECLARE_DYNAMIC(CDialogkit)
 public:
  explicit CDialogkit(CWnd* pOwner = nullptr);
  ~CDialogkit() override;

  virtual void SetMessage(const CString& strMessage, eMessageType eType);
  virtual void SetColorScheme(long lScheme);
  virtual void ResetDisplay();
  // Shows the box that many pixels below the centred position: the height of `rect`.
  void AlignBottom(const CRect& rect);
  // The window the box belongs to from its next showing on; a kept box outlives its first owner.
  void SetOwnerWindow(CWnd* pOwner) {
    m_pOwner = pOwner;
    m_pParentWnd = pOwner;
  }

  INT_PTR DoModal() override;

  const CString& GetMessage() const { return m_strMessage; }
  eMessageType GetMessageType() const { return m_eMessageType; }
  long GetColorScheme() const { return m_lColorScheme; }
  INT_PTR GetButtonCount() const { return m_Buttons.GetSize(); }
  CColorButton* GetButton(INT_PTR index) const { return m_Buttons[index]; }

  // Command ids of the buttons: the first one's, then one more for each.
  static constexpr UINT kFirstButtonId = 50000;

 protected:
  // Called during initialisation before the buttons are made: the place for extra content.
  virtual void InitDialog();
  // Called first in each paint.
  virtual void Paint(CPaintDC* pDC);
  // Replaces the buttons by one for each caption.
  virtual void CreateButtons(long lCount, const CString* pCaptions);
  // Lay the zones out, top to bottom; each answers the offset for the zone below it.
  virtual long SizeButtonsZoneRect(long lOffset);
  virtual long SizeExtraContentZoneRect(long lOffset);
  virtual long SizeMessageZoneRect(long lOffset);
  // Moves and resizes a zone or control (child) by the given amounts, or resizes the dialog and
  // centres it on the screen.
  virtual void SetWindowPosition(CWnd* pWnd, long dx, long dy, long dWidth, long dHeight, BOOL bChild);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  // The buttons go with the box's window: a box kept after it closed holds none, and the last
  // button of the program takes the brush pool's hidden window with it while the thread runs.
  void PostNcDestroy() override;
  // Only the buttons and the program end a box: the framework's OK and Cancel commands do not.
  void OnOK() override;
  void OnCancel() override;

  void OnPaint();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  void DeleteButtons();
  void MakeBrushes();
  // A zone's or control's rectangle in the dialog's client coordinates.
  CRect ChildRect(CWnd* pWnd) const;
  void RepaintOwner();

  CStatic m_ExtraContentZone;
  CStatic m_ButtonsZone;
  CStatic m_MessageZone;
  CWnd* m_pOwner;
  CString m_strMessage;
  eMessageType m_eMessageType;
  CArray<CColorButton*, CColorButton*> m_Buttons;
  long m_lColorScheme;
  CBrush m_ButtonBrush;
  CBrush m_DialogBrush;
  CBrush m_EditBrush;
  CBrush m_StaticBrush;
  long m_lVerticalOffset;

  DECLARE_MESSAGE_MAP()
};

namespace dialogkit {

// The colours of a scheme; a scheme other than 0 and 1 has the colours of 0.
struct SchemeColors {
  COLORREF dialog;  // dialog and static-control background
  COLORREF button;
  COLORREF editBackground;
  COLORREF editText;
  COLORREF message;
};
SchemeColors ColorsOfScheme(long scheme);

}  // namespace dialogkit
