// The base of the typed edits: after every change (typing, paste, cut, set text) the text is put
// back in its valid form. What valid means, and what a typed character does, belongs to a
// behaviour; a concrete edit derives from this class and from one behaviour bound to itself.
#pragma once

#include "Application/Control/Widgetkit/CExtendedInputEdit.h"

// Behaviour flags shared by all behaviours: what happens when the edit loses the focus.
enum : UINT {
  BEHAVIOR_BEEP_INVALID = 0x0001,
  BEHAVIOR_BEEP_EMPTY = 0x0002,
  BEHAVIOR_CORRECT_INVALID = 0x0004,
  BEHAVIOR_FILL_EMPTY = 0x0008,
  BEHAVIOR_FOCUS_INVALID = 0x0010,
  BEHAVIOR_FOCUS_EMPTY = 0x0020,
  BEHAVIOR_MESSAGE_INVALID = 0x0040,
  BEHAVIOR_MESSAGE_EMPTY = 0x0080,
};

class CExtendedDataTypeEdit : public CExtendedInputEdit {
 public:
  // Keeps a selection and puts it back when it goes out of scope.
  class SelectionSaver {
   public:
    explicit SelectionSaver(CEdit* edit);
    SelectionSaver(CEdit* edit, int start, int end);
    ~SelectionSaver();
    SelectionSaver(const SelectionSaver&) = delete;
    SelectionSaver& operator=(const SelectionSaver&) = delete;

    void MoveTo(int start, int end);
    void MoveBy(int startDelta, int endDelta);
    void operator+=(int n) { MoveBy(n, n); }
    int GetStart() const { return m_nStart; }
    int GetEnd() const { return m_nEnd; }
    void Update();
    void Disable() { m_pEdit = nullptr; }

   private:
    CEdit* m_pEdit;
    int m_nStart = 0;
    int m_nEnd = 0;
  };

  class Behavior {
   public:
    virtual ~Behavior();
    UINT GetFlags() const { return m_uFlags; }
    // New flags: the old without `remove`, with `add`. True (and a redraw) when they changed.
    bool ModifyFlags(UINT add, UINT remove);

    virtual CString _GetValidText() const = 0;
    virtual void _OnChar(UINT c, UINT repeat, UINT flags) = 0;
    virtual void _OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void _OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void _OnKillFocus(CWnd* newWnd);
    virtual LRESULT _OnPaste(WPARAM wParam, LPARAM lParam);

   protected:
    explicit Behavior(CExtendedDataTypeEdit* edit);
    virtual LRESULT _Default();
    virtual void _Redraw();
    virtual bool _ShouldEnter(TCHAR c) const;

    // The edit's own processing of a typed character or a key, whatever message is current.
    void EnterChar(TCHAR c);
    void ProcessKeyDown(UINT key);

    CExtendedDataTypeEdit* m_pEdit;
    UINT m_uFlags = 0;
  };

  CExtendedDataTypeEdit();
  ~CExtendedDataTypeEdit() override;

  CString GetText() const;
  CString GetTrimmedText() const;
  void SetText(LPCTSTR text);
  void SetBackgroundColor(COLORREF color);
  COLORREF GetBackgroundColor();
  void SetTextColor(COLORREF color);
  COLORREF GetTextColor();
  bool IsReadOnly() const;

  virtual void Redraw();
  virtual CString GetValidText();
  virtual bool ShouldEnter(TCHAR c) const;

  // What the behaviours call back.
  void HeldKeyDown(UINT key, UINT repeat, UINT flags) { CExtendedInputEdit::OnKeyDown(key, repeat, flags); }
  void HeldKeyUp(UINT key, UINT repeat, UINT flags) { CExtendedInputEdit::OnKeyUp(key, repeat, flags); }
  LRESULT DefaultProcessing() { return Default(); }
  LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) { return DefWindowProc(message, wParam, lParam); }
  LRESULT PasteProcessing(WPARAM wParam, LPARAM lParam) { return OnPaste(wParam, lParam); }

 protected:
  LRESULT OnCut(WPARAM wParam, LPARAM lParam);
  LRESULT OnClear(WPARAM wParam, LPARAM lParam);
  LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  HBRUSH CtlColor(CDC* dc, UINT ctlColor);

  CBrush m_brushBackground;
  COLORREF m_textColor = 0;
  UINT m_colorFlags = 0;

  DECLARE_MESSAGE_MAP()
};
