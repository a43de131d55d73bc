// The base of the six kinds of a smart control: the display state, the three texts, the
// read-only state, the shared drawing resources, own keys and increment steps, and the default
// reactions to focus, command keys and long presses.
#pragma once

#include <vector>

#include "Application/Control/Paramcontrol/ParamcontrolTypes.h"
#include "Platform/Mfc.h"

class CVQDControl;
class CVQDEasyViewWnd;

constexpr int VQD_PEN_COUNT = 23;
constexpr int VQD_BRUSH_COUNT = 13;

class CVQDControlBase {
 public:
  explicit CVQDControlBase(CVQDControl* owner, int layoutRects);
  virtual ~CVQDControlBase();
  CVQDControlBase(const CVQDControlBase&) = delete;
  CVQDControlBase& operator=(const CVQDControlBase&) = delete;

  virtual void Draw(CDC* dc);
  virtual void OnSetFocus(CWnd* previous);
  virtual void OnKillFocus(CWnd* next);
  virtual void OnKeyDown(UINT key, UINT repeat);
  virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT key);
  virtual void OnLongPress(UINT key);
  virtual void OnTimer(UINT_PTR id);
  virtual void InvalidateLayout();
  virtual void Layout() = 0;
  virtual int IsLayoutValid() const;
  virtual void Reset();
  virtual void SetReadOnly(const bool& readOnly, const EReadOnlyReason& reason);
  virtual int IsListVisible() const;
  virtual unsigned char GetDecimalQty() const = 0;
  virtual int IsOwnKey(UINT key) const;
  virtual void DrawInactive(CDC* dc) = 0;
  virtual void DrawNormal(CDC* dc) = 0;
  virtual void DrawFocused(CDC* dc) = 0;
  virtual void DrawEditing(CDC* dc) = 0;
  virtual void DrawText(CDC* dc, CString text, RECT* rect, UINT format);

  int SetState(int state);
  eState GetState() const { return m_state; }
  void SetCaption(const CString& caption);
  const CString& GetCaption() const { return m_caption; }
  void SetValueText(const CString& text) { m_valueText = text; }
  const CString& GetValueText() const { return m_valueText; }
  void SetUnitText(const CString& text) { m_unitText = text; }
  const CString& GetUnitText() const { return m_unitText; }
  void Enable(int enable) { m_enabled = enable ? 1 : 0; }
  int IsEnabled() const { return m_enabled; }
  int IsReadOnly() const { return m_readOnly ? 1 : 0; }
  EReadOnlyReason GetReadOnlyReason() const { return m_readOnlyReason; }
  void SetValueColor(COLORREF colour) { m_valueColour = colour; }
  COLORREF GetValueColor() const { return m_valueColour; }
  void SetDrawingResources(CPen* pens, CBrush* brushes, COLORREF* inactiveText, unsigned char* schemeIndex,
                           ePackageSchemeSet* schemeSet);
  void SetControlId(const unsigned long* id) { m_controlId = id; }
  void SetEasyView(CVQDEasyViewWnd* window, int* state);
  void SetOwnKeys(const unsigned int* keys, unsigned long count);
  const unsigned int* GetOwnKeys() const { return m_ownKeys; }
  unsigned long GetOwnKeyCount() const { return m_ownKeyCount; }
  void SetIncrementIndex(unsigned char index);
  unsigned long GetIncrementIndex() const { return m_incrementIndex; }
  void GetIncrementFormatString(CString& format) const;
  // The active step: the step table's, or one of the three default steps without a table.
  double ActiveStep() const;
  bool HasStepTable() const { return !m_steps.empty(); }
  const std::vector<double>& Steps() const { return m_steps; }
  void SetStepTable(unsigned long count, const double* steps);
  CVQDControl* GetOwner() const { return m_owner; }
  void Repaint(bool erase = true) const;
  // Sends a message to the parent window with the control id as lParam.
  LRESULT Notify(UINT message, WPARAM wParam) const;
  void PostCommand(UINT command) const;
  CWnd* GetParentWindow() const { return m_parent; }

 protected:
  // A triangle pointing up (0), down (1), left (2) or right (3) inside the rectangle.
  void DrawArrow(CDC* dc, const RECT& rect, int direction, bool enabled);
  // The box outline and its bevel, as the list, parameter-button and blank kinds draw it.
  void DrawBevel(CDC* dc, int left, int top, int right, int bottom, int outerPen, int innerPen, int shadowPen);
  // The inactive look: the client rectangle in one pen and brush.
  void DrawInactiveBox(CDC* dc, int pen, int brush);
  // A box framed, filled and bevelled in the pens and brushes of a state (2, 4 or 5).
  void DrawStateBox(CDC* dc, const RECT& box, eState state);
  unsigned long ControlId() const { return m_controlId ? *m_controlId : 0; }
  CPen* Pen(int index) const { return m_pens + index; }
  CBrush* Brush(int index) const { return m_brushes + index; }
  // The brush of a normal, focused or band place, replaced by the read-only brushes.
  int ReadOnlyBrush(int normal, int reason1, int reason2) const;
  COLORREF DefaultTextColour() const;
  COLORREF InactiveTextColour() const { return m_inactiveText ? *m_inactiveText : RGB(75, 75, 75); }
  unsigned char SchemeIndex() const { return m_schemeIndex ? *m_schemeIndex : 0; }
  ePackageSchemeSet SchemeSet() const { return m_schemeSet ? *m_schemeSet : ePackageSchemeSet_Blue; }
  bool HasDrawingResources() const { return m_pens && m_brushes; }
  void TellEasyViewReadOnly();

  COLORREF m_valueColour = RGB(255, 255, 255);
  CVQDControl* m_owner;
  CWnd* m_parent = nullptr;
  const unsigned long* m_controlId = nullptr;
  eState m_state = eState_None;
  int m_layoutValid = 0;
  CString m_caption;
  CString m_valueText;
  CString m_unitText;
  std::vector<RECT> m_rects;
  RECT m_client{0, 0, 0, 0};
  unsigned char* m_schemeIndex = nullptr;
  ePackageSchemeSet* m_schemeSet = nullptr;
  CPen* m_pens = nullptr;
  CBrush* m_brushes = nullptr;
  COLORREF* m_inactiveText = nullptr;
  const unsigned int* m_ownKeys = nullptr;
  unsigned long m_ownKeyCount = 0;
  unsigned long m_keyRepeat = 0;
  CVQDEasyViewWnd* m_easyView = nullptr;
  int* m_easyViewState = nullptr;
  bool m_readOnly = false;
  EReadOnlyReason m_readOnlyReason = eReadOnlyReason_None;
  int m_enabled = 0;
  std::vector<double> m_steps;
  unsigned long m_incrementIndex = 0;
  unsigned long m_stepCount = 3;
  double m_defaultSteps[3] = {1.0, 10.0, 100.0};
};
