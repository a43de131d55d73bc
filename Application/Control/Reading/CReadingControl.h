// One reading on the screen: a caption, a value and a unit, on one line or as a two-line block
// (caption over unit on the left, a large value on the right). The value's font is chosen so that
// the value always fits: from a precomputed set of fonts or by a live best-fit search.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Control/Reading/CECAReadingUtil.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Mfc.h"

enum eREADINGS_Text_Align : int { eREADINGS_Align_Left = 0, eREADINGS_Align_Center = 1, eREADINGS_Align_Right = 2 };

struct stConversionRule {
  CString sourceUnit;
  CString targetUnit;
  double threshold;  // kept as its absolute value
  int32_t mode;      // 1: below the threshold, multiplied; other: above it, divided
  double factor;
  CString format;    // printf-style, one double
};

class CReadingControl : public CWnd {
  DECLARE_DYNAMIC(CReadingControl)

 public:
  static constexpr UINT kFormatDate = 16;
  static constexpr UINT kFormatTime = 8;

  CReadingControl();
  ~CReadingControl() override;

  // An initially hidden child window.
  using CWnd::Create;
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);

  bool SetCaption(const CString& caption);
  bool SetValue(const CString& value);
  bool SetUnit(const CString& unit);
  CString GetCaption() const { return m_caption; }
  CString GetValue() const { return m_value; }
  // The value as a number when the whole text is one, else the largest double.
  double GetDoubleValue() const;
  void SetReadingID(E_ECT_READINGS id) { m_readingId = id; }
  E_ECT_READINGS GetReadingID() const { return m_readingId; }

  // True when the control already had that layout.
  bool UseOneLineStyle(bool oneLine);
  void SetNumberFormatLength(int count, int withPoint);
  bool SetDefaultFontQuantity(int count);
  bool SetDefaultFontCharacterRange(int minimum, int maximum);
  void ActivateBestFitFont(bool active) { m_bestFit = active; }
  bool SetFontWeight(int weight);

  int SetColorScheme(int set, int index);
  int GetColorScheme() const { return m_scheme; }
  void SetTextColor(COLORREF colour);
  void SetBorderColor(COLORREF colour);
  void SetBackgroundColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_textColour; }
  COLORREF GetBorderColor() const { return m_borderColour; }
  COLORREF GetBackgroundColor() const { return m_background; }
  void SetUseMainBackGround(bool use);
  void SetReadingsAlign(eREADINGS_Text_Align align);

  // 0 when added; 1 for an empty unit or a second rule for the same source unit.
  int AddConversionRule(const CString& source, const CString& target, double threshold, int mode, double factor,
                        const CString& format);
  void RemoveConversionRule(const CString& source);

  void UpdateTime();
  void ClearDisplay();
  static CString GenerateString(int count);
  // The clock's text: the date "yyyy/mm/dd", the separator, then the 12-hour time "h:mm AM".
  static CString FormatDateTime(const SYSTEMTIME& time, UINT flags, char16_t separator);

  void Invalidate(BOOL erase = TRUE);

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSize(UINT type, int cx, int cy);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

  // The string length of font i of a set of n over the character range.
  static int DefaultFontCharacterCount(int i, int n, int minimum, int maximum);
  HFONT CurrentFont() const { return m_currentFont; }
  const CString& ShownValue() const { return m_shownValue; }
  const CString& OutputUnit() const { return m_outputUnit; }
  const CRect& ValueRect() const { return m_valueRect; }
  const std::vector<HFONT>& DefaultFonts() const { return m_defaultFonts; }
  // Grows or shrinks `font` until `text` fits the box best; false when it cannot be done.
  bool BestFitFont(HFONT& font, const CString& text, int width, int height, int caller);
  bool Fits(HFONT font, const CString& text, int width, int height);

 private:
  bool ApplyConversionRule();
  bool ShowValue(int caller);
  CString ShownText() const;
  bool ChooseFont(const CString& text, int width, int height, int caller);
  void ResizeValueRect();
  void RebuildDefaultFonts();
  void DeleteDefaultFonts();
  void MakeMemoryContext();
  void ApplyScheme();
  void MakePens();
  void SetFontFromMessage(HFONT font);
  HFONT MakeFont(const LOGFONT& model, LONG height, LONG width);

  CString m_caption;
  CString m_value;
  CString m_shownValue;  // the value after its unit's conversion rule
  CString m_unit;
  CString m_outputUnit;
  CString m_numberFormat = u"00000.";
  E_ECT_READINGS m_readingId = eECT_AMax;
  bool m_oneLine = true;
  eREADINGS_Text_Align m_align = eREADINGS_Align_Center;
  CRect m_captionRect;
  CRect m_unitRect;
  CRect m_valueRect;
  int m_valueWidth = 0;
  int m_valueHeight = 0;
  HFONT m_mainFont = nullptr;
  HFONT m_copyOfMainFont = nullptr;
  HFONT m_smallFont = nullptr;
  LONG m_maxHeight = 0;
  LONG m_maxWidth = 0;
  int m_weight = FW_BOLD;
  HFONT m_currentFont = nullptr;
  std::vector<HFONT> m_defaultFonts;
  int m_minCharacters = 1;
  int m_maxCharacters = 255;
  bool m_bestFit = true;
  int m_set = 1;
  int m_scheme = 0;
  COLORREF m_textColour = RGB(255, 255, 255);
  COLORREF m_background = 0;
  HBRUSH m_backgroundBrush = nullptr;
  HPEN m_backgroundPen = nullptr;
  HPEN m_lightPen = nullptr;
  HPEN m_darkPen = nullptr;
  COLORREF m_lightColour = 0;
  COLORREF m_darkColour = 0;
  COLORREF m_borderColour = 0;
  HPEN m_borderPen = nullptr;
  bool m_borderVisible = false;
  bool m_useMainBackground = false;
  HDC m_memoryDC = nullptr;
  HBITMAP m_memoryBitmap = nullptr;
  HGDIOBJ m_oldBitmap = nullptr;
  std::vector<stConversionRule> m_rules;
  bool m_forcedRedraw = false;
  UINT m_id = 0;
};

// A small state icon in one cell of a 5 x 2 grid on its parent window.
class CIndicator : public CWnd {
  DECLARE_DYNAMIC(CIndicator)

 public:
  static constexpr int kCellSize = 18;
  static constexpr int kPositions = 10;

  CIndicator();
  ~CIndicator() override;

  // Icons from a zero-terminated list of resource ids; one inactive state per icon.
  void Init(HINSTANCE instance, const UINT* iconIds, int position, COLORREF colour);
  void SetState(int state, bool active, bool keepOthers, CWnd* window);
  void DeactivateAllStates(CWnd* window);
  void DrawStates(CDC* dc);
  void UpdateBrushAndPen(COLORREF colour);
  void ReleaseBrushAndPen();
  void Uninit();
  // The cell's top-left corner on the parent.
  CPoint CellOrigin() const;

 private:
  void ClearCell(CDC* dc);

  struct State {
    int icon;
    bool active;
  };
  std::vector<HICON> m_icons;
  std::vector<State> m_states;
  int m_position = -1;
  COLORREF m_colour = 0;
  HBRUSH m_brush = nullptr;
  HPEN m_pen = nullptr;
  bool m_brushAndPenValid = false;
};
