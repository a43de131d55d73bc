/*
 * Shows one reading in a child window, either as a value with caption and unit beside it or as one
 * composed line. Setters store the raw texts, and those that change a text end in ShowValue or a
 * new layout; ShowValue converts the value, picks a font and repaints at once. Drawing goes
 * through a memory bitmap: erasing paints frame, caption and unit, painting adds the value. The
 * bitmap must exist before layout, because text is measured in its device context. The second
 * class draws status icons in one grid cell of a window it is given.
 */
#include "Application/Control/Reading/CReadingControl.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"

namespace {

// Also the thickness of the frame in OnEraseBkgnd, so the texts start just inside it.
constexpr int kInset = 2;
// Largest share of the inner width that the sample number may take in the two-part layout.
constexpr double kValueColumn = 0.667;
// Height at which the shrinking search starts again after it has made the font one unit narrower.
constexpr LONG kShrinkRestartHeight = 8;

// Colour table by colour set and scheme: background, light frame, dark frame, text.
struct SchemeColours {
  COLORREF background, light, dark, text;
};
// COLORREF holds blue, green, red from high to low byte: 0x0060853A is red 3A, green 85, blue 60.
constexpr SchemeColours kSchemes[2][2] = {
    {{0x0060853A, 0x0080B04F, 0x00527133, 0x00FFFFFF}, {0x00DAFAC3, 0x0080B04F, 0x00CCF02C, 0x00000000}},
    {{0x0085603A, 0x00B0804F, 0x00715233, 0x00FFFFFF}, {0x00FADAC3, 0x00B0804F, 0x00F0CC2C, 0x00000000}},
};

// Callers of the best-fit search, named in its error reports.
constexpr int kCallerValue = 1;
constexpr int kCallerClock = 2;
constexpr int kCallerLayout = 3;
constexpr int kCallerCaption = 4;

// The whole text must be one number: "12.5" passes, "12.5 mm" fails at the blank, and a result out
// of range fails through errno. On failure the output may already be overwritten, so callers must
// look at the result first.
bool ParseNumber(const CString& text, double& value) {
  if (text.IsEmpty()) return false;
  const std::string narrow = CStringA(text).GetString();
  char* end = nullptr;
  errno = 0;
  value = std::strtod(narrow.c_str(), &end);
  return end != narrow.c_str() && *end == '\0' && errno == 0;
}

void ReportBestFitError(const CString& text) { ::MessageBox(nullptr, text, u"Error", MB_OK); }

}  // namespace

IMPLEMENT_DYNAMIC(CReadingControl, CWnd)

BEGIN_MESSAGE_MAP(CReadingControl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
END_MESSAGE_MAP()

CReadingControl::CReadingControl() {
  // Needs no window, so brush and pens exist before the first erase.
  ApplyScheme();
}

// m_currentFont is not deleted here, because it only refers to a default font or the main font.
CReadingControl::~CReadingControl() {
  DeleteDefaultFonts();
  CGdiObjectUtil::DeleteHFONT(m_mainFont);
  CGdiObjectUtil::DeleteHFONT(m_smallFont);
  CGdiObjectUtil::DeleteHBRUSH(m_backgroundBrush);
  CGdiObjectUtil::DeleteHPEN(m_backgroundPen);
  CGdiObjectUtil::DeleteHPEN(m_lightPen);
  CGdiObjectUtil::DeleteHPEN(m_darkPen);
  CGdiObjectUtil::DeleteHPEN(m_borderPen);
  // GDI does not delete a bitmap that is still selected, so the original one goes back into the
  // context first.
  if (m_memoryDC != nullptr) {
    ::SelectObject(m_memoryDC, m_oldBitmap);
    CGdiObjectUtil::DeleteHBITMAP(m_memoryBitmap);
    CGdiObjectUtil::DeleteHDC(m_memoryDC);
  }
}

BOOL CReadingControl::Create(const RECT& rect, CWnd* parent, UINT id) {
  // Stored before the window exists, so that reports raised during its creation already carry the
  // id.
  m_id = id;
  const LPCTSTR className = AfxRegisterWndClass(0);
  if (!CWnd::Create(className, u"", WS_CHILD, rect, parent, id)) return FALSE;
  // The order matters: ResizeValueRect measures text in the context that MakeMemoryContext
  // creates.
  MakeMemoryContext();
  ResizeValueRect();
  return TRUE;
}

void CReadingControl::MakeMemoryContext() {
  if (m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  if (m_memoryDC != nullptr) {
    ::SelectObject(m_memoryDC, m_oldBitmap);
    CGdiObjectUtil::DeleteHBITMAP(m_memoryBitmap);
    CGdiObjectUtil::DeleteHDC(m_memoryDC);
  }
  HDC screen = ::GetDC(m_hWnd);
  m_memoryDC = ::CreateCompatibleDC(screen);
  // The bitmap is made from the screen context, since a new memory context holds a monochrome
  // bitmap and would pass that format on. An empty client area still gets a bitmap of 1 by 1.
  m_memoryBitmap = ::CreateCompatibleBitmap(screen, std::max(1, client.Width()), std::max(1, client.Height()));
  m_oldBitmap = ::SelectObject(m_memoryDC, m_memoryBitmap);
  ::ReleaseDC(m_hWnd, screen);
}

// The old objects can be deleted at once because painting puts the previous pen and brush back
// before it returns.
void CReadingControl::MakePens() {
  CGdiObjectUtil::DeleteHBRUSH(m_backgroundBrush);
  CGdiObjectUtil::DeleteHPEN(m_backgroundPen);
  CGdiObjectUtil::DeleteHPEN(m_lightPen);
  CGdiObjectUtil::DeleteHPEN(m_darkPen);
  CGdiObjectUtil::DeleteHPEN(m_borderPen);
  m_backgroundBrush = ::CreateSolidBrush(m_background);
  m_backgroundPen = ::CreatePen(PS_SOLID, 1, m_background);
  m_lightPen = ::CreatePen(PS_SOLID, 1, m_lightColour);
  m_darkPen = ::CreatePen(PS_SOLID, 1, m_darkColour);
  m_borderPen = ::CreatePen(PS_SOLID, 1, m_borderColour);
}

void CReadingControl::ApplyScheme() {
  // Any set other than 0 uses the second row. The scheme indexes the table directly and must be 0
  // or 1, which SetColorScheme checks.
  const SchemeColours& colours = kSchemes[m_set == 0 ? 0 : 1][m_scheme];
  // The main background replaces only the background colour: black for scheme 0, white for scheme
  // 1. Text and background colours set one by one are overwritten here, so they must be set after
  // the scheme; the border colour is kept.
  m_background = m_useMainBackground ? (m_scheme == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255)) : colours.background;
  m_lightColour = colours.light;
  m_darkColour = colours.dark;
  m_textColour = colours.text;
  MakePens();
}

int CReadingControl::SetColorScheme(int set, int index) {
  if (index < 0 || index > 1) return 0;
  m_set = set;
  m_scheme = index;
  ApplyScheme();
  Invalidate();
  return 1;
}

void CReadingControl::SetTextColor(COLORREF colour) {
  m_textColour = colour;
  Invalidate();
}

void CReadingControl::SetBorderColor(COLORREF colour) {
  m_borderColour = colour;
  // Setting a colour also switches the border on; ClearDisplay switches it off again.
  m_borderVisible = true;
  MakePens();
  Invalidate();
}

void CReadingControl::SetBackgroundColor(COLORREF colour) {
  m_background = colour;
  MakePens();
  Invalidate();
}

void CReadingControl::SetUseMainBackGround(bool use) {
  m_useMainBackground = use;
  ApplyScheme();
  Invalidate();
}

void CReadingControl::SetReadingsAlign(eREADINGS_Text_Align align) {
  m_align = align;
  Invalidate();
}

// Lets the setters be called before Create, when there is no window to invalidate.
void CReadingControl::Invalidate(BOOL erase) {
  if (m_hWnd != nullptr) CWnd::Invalidate(erase);
}

// ---- Texts -----------------------------------------------------------------------------------

double CReadingControl::GetDoubleValue() const {
  // Reads the raw value, not the converted one on screen. DBL_MAX tells the caller that the text
  // is no number.
  double value = 0.0;
  return ParseNumber(m_value, value) ? value : DBL_MAX;
}

bool CReadingControl::SetCaption(const CString& caption) {
  if (caption == m_caption) return true;
  m_caption = caption;
  // In the two-part layout the caption takes part in the column widths, so the rectangles are
  // computed anew. In one-line style it belongs to the measured text, so a new font is chosen
  // instead.
  if (!m_oneLine) {
    ResizeValueRect();
    Invalidate();
    return true;
  }
  m_forcedRedraw = true;
  return ShowValue(kCallerCaption);
}

bool CReadingControl::SetUnit(const CString& unit) {
  if (unit == m_unit) return true;
  m_unit = unit;
  // Set ahead of ShowValue, which compares the unit before and after conversion and repeats the
  // layout only when a rule has replaced it.
  m_outputUnit = unit;
  m_forcedRedraw = true;
  if (!m_oneLine) ResizeValueRect();
  return ShowValue(kCallerCaption);
}

bool CReadingControl::SetValue(const CString& value) {
  // The same text again costs no font search and no repaint.
  if (value == m_value && !m_forcedRedraw) return true;
  m_value = value;
  return ShowValue(kCallerValue);
}

CString CReadingControl::ShownText() const {
  // The raw value is kept apart from the composed line, so a new caption or unit composes anew.
  if (!m_oneLine) return m_shownValue;
  // Both blanks stay when the caption or unit is empty, and they count in the measured width.
  return m_caption + u" " + m_shownValue + u" " + m_outputUnit;
}

// The common path of the text setters, the clock and clearing. Conversion comes first because the
// font must fit the converted text. Without a window the texts are just stored and the result is
// true; with one, false means that no font could be chosen and nothing was repainted.
bool CReadingControl::ShowValue(int caller) {
  m_forcedRedraw = false;
  const CString previousUnit = m_outputUnit;
  if (!ApplyConversionRule()) return false;
  if (m_outputUnit != previousUnit && !m_oneLine) ResizeValueRect();
  if (m_hWnd == nullptr) return true;
  CRect client;
  GetClientRect(&client);
  if (m_oneLine) {
    m_valueRect = client;
    m_valueRect.DeflateRect(kInset, kInset);
  }
  if (!ChooseFont(ShownText(), m_valueRect.Width(), m_valueRect.Height(), caller)) return false;
  // Caption and unit are drawn while erasing, so the two-part layout needs the erase. One line
  // lies wholly in the value rectangle, which OnPaint fills itself.
  CWnd::Invalidate(m_oneLine ? FALSE : TRUE);
  // Paints now instead of waiting until the message queue is empty.
  UpdateWindow();
  return true;
}

// Returns 0 when the rule is added and 1 when it is refused. Source units are compared without
// case and can occur only once, so at most one rule matches a unit. The format receives one double
// and must hold one matching conversion.
int CReadingControl::AddConversionRule(const CString& source, const CString& target, double threshold, int mode,
                                       double factor, const CString& format) {
  if (source.IsEmpty() || target.IsEmpty()) return 1;
  for (const stConversionRule& rule : m_rules) {
    if (rule.sourceUnit.CompareNoCase(source) == 0) return 1;
  }
  m_rules.push_back({source, target, std::fabs(threshold), mode, factor, format});
  return 0;
}

void CReadingControl::RemoveConversionRule(const CString& source) {
  for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
    if (it->sourceUnit.CompareNoCase(source) == 0) {
      m_rules.erase(it);
      // The erased iterator is no longer valid, so the loop must end here. A value already on
      // screen stays converted until ShowValue runs again.
      return;
    }
  }
}

bool CReadingControl::ApplyConversionRule() {
  // Starts from the raw value and unit each time, so repeated calls do not convert a converted
  // value again.
  m_shownValue = m_value;
  m_outputUnit = m_unit;
  const stConversionRule* rule = nullptr;
  for (const stConversionRule& candidate : m_rules) {
    if (candidate.sourceUnit.CompareNoCase(m_unit) == 0) rule = &candidate;
  }
  if (rule == nullptr) return true;
  double value = 0.0;
  // A value that is no number ("---") is shown as it is, in its own unit.
  if (!ParseNumber(m_value, value)) return true;
  // Mode 1 multiplies below the threshold: with threshold 1 and factor 1000, 0.25 becomes 250.
  // Other modes divide above it: with threshold 1000 and factor 1000, 2500 becomes 2.5. A value
  // equal to the threshold is not converted.
  const bool convert = rule->mode == 1 ? value < rule->threshold : value > rule->threshold;
  if (!convert || rule->factor == 0.0) {
    // The unit takes the spelling of the rule, which may differ in case from the one that was set.
    m_outputUnit = rule->sourceUnit;
    return true;
  }
  m_shownValue.Format(rule->format, rule->mode == 1 ? value * rule->factor : value / rule->factor);
  m_outputUnit = rule->targetUnit;
  return true;
}

// The result is true when the style was already in force and false when the layout has changed.
bool CReadingControl::UseOneLineStyle(bool oneLine) {
  if (m_oneLine == oneLine) return true;
  m_oneLine = oneLine;
  ResizeValueRect();
  m_forcedRedraw = true;
  ShowValue(kCallerLayout);
  Invalidate();
  return false;
}

// A count of 4 with point gives "0000.", the sample whose width reserves the value column. It
// takes effect at the next layout, not here; a count of 0 keeps the old sample.
void CReadingControl::SetNumberFormatLength(int count, int withPoint) {
  if (count == 0) return;
  m_numberFormat = GenerateString(count);
  if (withPoint == 1) m_numberFormat += u".";
}

CString CReadingControl::GenerateString(int count) {
  CString text;
  for (int i = 0; i < count; ++i) text += u"0";
  return text;
}

// ---- Fonts -----------------------------------------------------------------------------------

HFONT CReadingControl::MakeFont(const LOGFONT& model, LONG height, LONG width) {
  LOGFONT font = model;
  font.lfHeight = height;
  font.lfWidth = width;
  // The caller owns the new handle and must delete it.
  return ::CreateFontIndirect(&font);
}

// The comparison is strict: a text 100 pixels wide needs a width of at least 101. The font is
// deselected again so that callers can delete it.
bool CReadingControl::Fits(HFONT font, const CString& text, int width, int height) {
  HGDIOBJ old = ::SelectObject(m_memoryDC, font);
  SIZE extent{};
  ::GetTextExtentPoint32(m_memoryDC, text, text.GetLength(), &extent);
  ::SelectObject(m_memoryDC, old);
  return extent.cx < width && extent.cy < height;
}

// Searches by trial for a font size that suits the text and replaces the handle in place, deleting
// the old one. Callers must therefore renew their copies of the handle after the call. Text that
// fits makes the font grow up to the maximum size; text that does not makes it shrink.
bool CReadingControl::BestFitFont(HFONT& font, const CString& text, int width, int height, int caller) {
  if (m_memoryDC == nullptr || font == nullptr || width <= 0 || height <= 0) {
    CString message;
    message.Format(u"BestFitFont (Invalid Paramter) \n  MemDC: %0X\n  FitFont* %0X\n  FitFont: %0X\n  String: %s\n"
                   u"  Width: %d\n  Height: %d\n",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_memoryDC)),
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(&font)),
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(font)), static_cast<LPCWSTR>(text), width,
                   height);
    ReportBestFitError(message);
    return false;
  }
  if (text.IsEmpty()) return true;
  LOGFONT model{};
  // Reports and returns false, so a failing step can return its result directly. The place number
  // tells the steps apart: 4 reading the font, 1 its style, 2 shrinking, 3 growing.
  auto bug = [&](int place) {
    CString message;
    message.Format(u"BestFitFont Bug #%d (CallerID = %d, WndID = %d)\n", place, caller, static_cast<int>(m_id));
    message += CGdiObjectUtil::DumpLOGFONTContent(model);
    ReportBestFitError(message);
    return false;
  };
  if (!CGdiObjectUtil::GetLOGFONT(font, model)) return bug(4);
  if (model.lfItalic || model.lfUnderline || model.lfStrikeOut) return bug(1);
  // A negative height in LOGFONT means character height, a positive one cell height. From here on
  // the search works with positive sizes.
  LONG fontHeight = std::labs(model.lfHeight);
  LONG fontWidth = std::labs(model.lfWidth);
  auto replace = [&](LONG newHeight, LONG newWidth) {
    // The new font is made before the old one is deleted, so a failed creation leaves the caller
    // with a usable handle.
    HFONT next = MakeFont(model, newHeight, newWidth);
    if (next == nullptr) return false;
    HFONT old = font;
    font = next;
    if (!CGdiObjectUtil::DeleteHFONT(old)) return false;
    fontHeight = newHeight;
    fontWidth = newWidth;
    return true;
  };
  if (Fits(font, text, width, height)) {
    while (fontWidth < m_maxWidth || fontHeight < m_maxHeight) {
      // Width grows first, height only once the width is at its maximum. From 10 wide and 20 high
      // with maxima 11 and 22, the trials are 11 by 20, 11 by 21 and 11 by 22.
      const LONG nextWidth = fontWidth < m_maxWidth ? fontWidth + 1 : fontWidth;
      const LONG nextHeight = fontWidth < m_maxWidth ? fontHeight : fontHeight + 1;
      HFONT next = MakeFont(model, nextHeight, nextWidth);
      if (next == nullptr) return bug(3);
      // The candidate is measured before it replaces the font, so the first one too large is
      // dropped and the last fitting size stays.
      if (!Fits(next, text, width, height)) {
        CGdiObjectUtil::DeleteHFONT(next);
        break;
      }
      HFONT old = font;
      font = next;
      if (!CGdiObjectUtil::DeleteHFONT(old)) return bug(3);
      fontHeight = nextHeight;
      fontWidth = nextWidth;
    }
    return true;
  }
  for (;;) {
    // Height falls one unit at a time down to 2, then width drops by one and height restarts. From
    // 3 wide and 2 high the next trial is 2 wide and 8 high. The width can only fall, which ends
    // the loop.
    LONG nextHeight = fontHeight - 1;
    LONG nextWidth = fontWidth;
    bool last = false;
    if (nextHeight <= 1) {
      nextHeight = kShrinkRestartHeight;
      if (fontWidth <= 1) {
        last = true;  // the smallest font is kept even when the text does not fit
      } else {
        nextWidth = fontWidth - 1;
      }
    }
    if (!replace(nextHeight, nextWidth)) return bug(2);
    if (last || Fits(font, text, width, height)) return true;
  }
}

// Tries the ready-made default fonts first, in order from the fewest characters to the most, and
// takes the first that fits. Only then does it search with the main font, if best fit is on, or
// else fall back on the last default font even though the text is too large for it.
bool CReadingControl::ChooseFont(const CString& text, int width, int height, int caller) {
  if (width <= 0 || height <= 0) return false;
  for (HFONT font : m_defaultFonts) {
    if (font != nullptr && Fits(font, text, width, height)) {
      m_currentFont = font;
      return true;
    }
  }
  if (m_bestFit) {
    if (m_mainFont == nullptr) return false;
    // The places that replace the main font also renew this copy, so a difference shows a change
    // made elsewhere. It is reported, and the search goes on.
    if (m_copyOfMainFont != m_mainFont) {
      CString message = u"BestFitFont : MainFont changes\n";
      CString handles;
      handles.Format(u"MainFont = 0X%X\nCopyOfMainFont = 0X%X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_mainFont)),
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_copyOfMainFont)));
      ReportBestFitError(message + handles);
    }
    if (!BestFitFont(m_mainFont, text, width, height, caller)) return false;
    m_copyOfMainFont = m_mainFont;
    m_currentFont = m_mainFont;
    return true;
  }
  for (auto it = m_defaultFonts.rbegin(); it != m_defaultFonts.rend(); ++it) {
    if (*it != nullptr) {
      m_currentFont = *it;
      return true;
    }
  }
  return false;
}

int CReadingControl::DefaultFontCharacterCount(int i, int n, int minimum, int maximum) {
  // With 4 fonts for 4 to 12 characters the counts are 4, 6, 8 and 10. Fractions are cut off, and
  // the maximum itself is not reached because i stays below n.
  return static_cast<int>(minimum + static_cast<double>(i) * (maximum - minimum) / n);
}

void CReadingControl::DeleteDefaultFonts() {
  for (HFONT& font : m_defaultFonts) {
    // Keeps OnPaint from selecting a handle that is about to be deleted.
    if (m_currentFont == font) m_currentFont = nullptr;
    CGdiObjectUtil::DeleteHFONT(font);
  }
  m_defaultFonts.clear();
}

void CReadingControl::RebuildDefaultFonts() {
  // Taken before the deletion, which empties the vector. The slots stay null until there is a main
  // font and a value area, and ResizeValueRect then calls this again.
  const size_t count = m_defaultFonts.size();
  DeleteDefaultFonts();
  m_defaultFonts.resize(count, nullptr);
  if (m_mainFont == nullptr || m_valueWidth <= 0 || m_valueHeight <= 0) return;
  LOGFONT model{};
  if (!CGdiObjectUtil::GetLOGFONT(m_mainFont, model)) return;
  for (size_t i = 0; i < count; ++i) {
    // Starts as a copy of the main font; the search then gives it the size for its own number of
    // zeros.
    HFONT font = MakeFont(model, model.lfHeight, model.lfWidth);
    const CString text = GenerateString(
        DefaultFontCharacterCount(static_cast<int>(i), static_cast<int>(count), m_minCharacters, m_maxCharacters));
    if (font != nullptr && !BestFitFont(font, text, m_valueWidth, m_valueHeight, kCallerLayout)) {
      CGdiObjectUtil::DeleteHFONT(font);
    }
    m_defaultFonts[i] = font;
  }
}

bool CReadingControl::SetDefaultFontQuantity(int count) {
  // Zero turns the default fonts off; a single one is refused.
  if (count == 1 || count < 0) return false;
  if (static_cast<size_t>(count) == m_defaultFonts.size()) return true;
  DeleteDefaultFonts();
  if (count > 0) {
    m_defaultFonts.resize(static_cast<size_t>(count), nullptr);
    RebuildDefaultFonts();
  }
  return true;
}

bool CReadingControl::SetDefaultFontCharacterRange(int minimum, int maximum) {
  if (minimum == 0 || maximum <= minimum) return false;
  m_minCharacters = minimum;
  m_maxCharacters = maximum;
  RebuildDefaultFonts();
  return true;
}

bool CReadingControl::SetFontWeight(int weight) {
  // Kept even without a main font, so that the next WM_SETFONT applies it.
  m_weight = weight;
  if (m_mainFont != nullptr) {
    LOGFONT model{};
    if (!CGdiObjectUtil::GetLOGFONT(m_mainFont, model)) return false;
    model.lfWeight = weight;
    HFONT font = ::CreateFontIndirect(&model);
    if (font == nullptr) return false;
    // The current font must follow the main font before the old handle is deleted.
    if (m_currentFont == m_mainFont) m_currentFont = font;
    CGdiObjectUtil::DeleteHFONT(m_mainFont);
    m_mainFont = m_copyOfMainFont = font;
  }
  RebuildDefaultFonts();
  return true;
}

// The font from the message is only read as a model and stays with its sender; the control works
// with its own copies.
void CReadingControl::SetFontFromMessage(HFONT font) {
  if (m_currentFont == m_mainFont || m_currentFont == m_smallFont) m_currentFont = nullptr;
  CGdiObjectUtil::DeleteHFONT(m_mainFont);
  CGdiObjectUtil::DeleteHFONT(m_smallFont);
  m_copyOfMainFont = nullptr;
  LOGFONT model{};
  if (font == nullptr || !CGdiObjectUtil::GetLOGFONT(font, model)) {
    m_maxHeight = m_maxWidth = 0;
    return;
  }
  // The size of the given font is the upper limit for later growth. The small font starts at half
  // of it: 24 high and 10 wide gives 12 and 5.
  m_maxHeight = std::labs(model.lfHeight);
  m_maxWidth = std::labs(model.lfWidth);
  model.lfWeight = m_weight;
  m_mainFont = m_copyOfMainFont = MakeFont(model, m_maxHeight, m_maxWidth);
  m_smallFont = MakeFont(model, m_maxHeight / 2, m_maxWidth / 2);
  // Layout first, since ShowValue needs the value rectangle to choose a font.
  ResizeValueRect();
  m_forcedRedraw = true;
  ShowValue(kCallerValue);
  Invalidate();
}

// ---- Layout ----------------------------------------------------------------------------------

void CReadingControl::ResizeValueRect() {
  if (m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  m_valueRect = client;
  m_valueRect.DeflateRect(kInset, kInset);
  m_captionRect.SetRectEmpty();
  m_unitRect.SetRectEmpty();
  if (!m_oneLine && m_mainFont != nullptr && m_smallFont != nullptr) {
    if (m_memoryDC == nullptr) {
      CString message;
      message.Format(u"Invalid Pointer/Handle : File %s, Line %d", u"CReadingControl.cpp", __LINE__);
      ReportBestFitError(message);
      return;
    }
    const int width = m_valueRect.Width();
    const int height = m_valueRect.Height();
    // The main font is fitted first because the caption column is what the sample number leaves. A
    // client of 200 by 40 has an inner width of 196, so the sample may take up to 130.
    BestFitFont(m_mainFont, m_numberFormat, static_cast<int>(kValueColumn * width), height, kCallerLayout);
    m_copyOfMainFont = m_mainFont;
    HGDIOBJ old = ::SelectObject(m_memoryDC, m_mainFont);
    SIZE reference{};
    ::GetTextExtentPoint32(m_memoryDC, m_numberFormat, m_numberFormat.GetLength(), &reference);
    // If the sample measures 120, the column is 196 - 120 - 1 = 75. The value area is then 121
    // wide, and the spare pixel lets the sample pass the strict test in Fits.
    const int column = width - reference.cx - 1;
    BestFitFont(m_smallFont, m_caption, column, height / 2, kCallerCaption);
    ::SelectObject(m_memoryDC, m_smallFont);
    SIZE caption{};
    ::GetTextExtentPoint32(m_memoryDC, m_caption, m_caption.GetLength(), &caption);
    ::SelectObject(m_memoryDC, old);
    // A caption too wide for its column keeps its full width; the part under the value area is
    // covered when the value is painted.
    const int captionWidth = std::max(column, static_cast<int>(caption.cx));
    m_captionRect = CRect(m_valueRect.left, m_valueRect.top, m_valueRect.left + captionWidth,
                          m_valueRect.top + height / 2);
    m_unitRect = CRect(m_valueRect.left, m_valueRect.top + height / 2, m_valueRect.left + captionWidth,
                       m_valueRect.bottom);
    m_valueRect.left += column;
  }
  // RebuildDefaultFonts reads these two sizes, so they must be set before the call.
  m_valueWidth = m_valueRect.Width();
  m_valueHeight = m_valueRect.Height();
  RebuildDefaultFonts();
}

void CReadingControl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The bitmap must have the new client size before the layout measures and the painting draws in
  // it.
  MakeMemoryContext();
  ResizeValueRect();
}

LRESULT CReadingControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFONT) {
    SetFontFromMessage(reinterpret_cast<HFONT>(wParam));
    return 0;
  }
  if (message == WM_WINDOWPOSCHANGED) {
    // The base class goes first: default handling of this message sends WM_SIZE, which renews the
    // bitmap used by the layout.
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    ResizeValueRect();
    return result;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- Painting --------------------------------------------------------------------------------

BOOL CReadingControl::OnEraseBkgnd(CDC* dc) {
  if (m_memoryDC == nullptr) return TRUE;
  CRect client;
  GetClientRect(&client);
  ::FillRect(m_memoryDC, &client, m_backgroundBrush);
  HGDIOBJ oldPen = ::SelectObject(m_memoryDC, m_darkPen);
  for (int i = 0; i < kInset; ++i) {
    ::MoveToEx(m_memoryDC, client.left + i, client.bottom - 1 - i, nullptr);
    ::LineTo(m_memoryDC, client.left + i, client.top + i);
    ::LineTo(m_memoryDC, client.right - i, client.top + i);
  }
  ::SelectObject(m_memoryDC, m_lightPen);
  // LineTo leaves out its end point, so the right edge aims one pixel above the top to include the
  // corner.
  for (int i = 0; i < kInset; ++i) {
    ::MoveToEx(m_memoryDC, client.left + i, client.bottom - 1 - i, nullptr);
    ::LineTo(m_memoryDC, client.right - 1 - i, client.bottom - 1 - i);
    ::LineTo(m_memoryDC, client.right - 1 - i, client.top + i - 1);
  }
  if (m_borderVisible) {
    ::SelectObject(m_memoryDC, m_borderPen);
    // The hollow brush keeps Rectangle from filling over the content.
    HGDIOBJ oldBrush = ::SelectObject(m_memoryDC, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(m_memoryDC, client.left, client.top, client.right, client.bottom);
    ::SelectObject(m_memoryDC, oldBrush);
  }
  ::SelectObject(m_memoryDC, oldPen);
  if (!m_oneLine && m_smallFont != nullptr) {
    HGDIOBJ oldFont = ::SelectObject(m_memoryDC, m_smallFont);
    ::SetBkMode(m_memoryDC, TRANSPARENT);
    ::SetTextColor(m_memoryDC, m_textColour);
    CRect captionRect = m_captionRect;
    ::DrawText(m_memoryDC, m_caption, m_caption.GetLength(), &captionRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!m_outputUnit.IsEmpty()) {
      const CString unit = u"(" + m_outputUnit + u")";
      CRect unitRect = m_unitRect;
      ::DrawText(m_memoryDC, unit, unit.GetLength(), &unitRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    ::SelectObject(m_memoryDC, oldFont);
  }
  ::BitBlt(dc->GetSafeHdc(), 0, 0, client.Width(), client.Height(), m_memoryDC, 0, 0, SRCCOPY);
  return TRUE;
}

void CReadingControl::OnPaint() {
  // Must be constructed even when nothing is drawn, as it validates the window and so ends the
  // paint messages. It also triggers a pending erase, so the background is ready before the value
  // is drawn.
  CPaintDC dc(this);
  if (m_memoryDC == nullptr) return;
  CRect value = m_valueRect;
  ::FillRect(m_memoryDC, &value, m_backgroundBrush);
  if (m_currentFont != nullptr) {
    HGDIOBJ oldFont = ::SelectObject(m_memoryDC, m_currentFont);
    ::SetBkMode(m_memoryDC, TRANSPARENT);
    ::SetTextColor(m_memoryDC, m_textColour);
    const UINT align = m_align == eREADINGS_Align_Left ? DT_LEFT : m_align == eREADINGS_Align_Right ? DT_RIGHT : DT_CENTER;
    const CString text = ShownText();
    ::DrawText(m_memoryDC, text, text.GetLength(), &value, DT_SINGLELINE | DT_BOTTOM | align);
    ::SelectObject(m_memoryDC, oldFont);
  }
  ::BitBlt(dc.GetSafeHdc(), m_valueRect.left, m_valueRect.top, m_valueRect.Width(), m_valueRect.Height(), m_memoryDC,
           m_valueRect.left, m_valueRect.top, SRCCOPY);
}

// ---- Clock and clearing ----------------------------------------------------------------------

CString CReadingControl::FormatDateTime(const SYSTEMTIME& time, UINT flags, char16_t separator) {
  CString text;
  if (flags & kFormatDate) {
    text.Format(u"%04u/%02u/%02u", static_cast<unsigned>(time.wYear), static_cast<unsigned>(time.wMonth),
                static_cast<unsigned>(time.wDay));
  }
  if (flags & kFormatTime) {
    // The separator stands only between date and time; 0 leaves it out.
    if ((flags & kFormatDate) && separator != 0) {
      const char16_t s[2] = {separator, 0};
      text += s;
    }
    // The 12-hour clock: midnight is 12 AM and noon 12 PM.
    const unsigned hour = time.wHour % 12 == 0 ? 12 : time.wHour % 12;
    CString clock;
    clock.Format(u"%s%u:%02u %cM", u"", hour, static_cast<unsigned>(time.wMinute), time.wHour >= 12 ? u'P' : u'A');
    text += clock;
  }
  return text;
}

void CReadingControl::UpdateTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Written directly, so ShowValue runs even when the text is the same as before.
  m_value = FormatDateTime(now, kFormatDate | kFormatTime, u' ');
  ShowValue(kCallerClock);
}

void CReadingControl::ClearDisplay() {
  // Rules, fonts and colour scheme survive clearing; the border stays hidden until a new colour is
  // set.
  m_borderColour = m_background;
  m_borderVisible = false;
  MakePens();
  m_caption.Empty();
  m_unit.Empty();
  m_outputUnit.Empty();
  m_value.Empty();
  m_forcedRedraw = true;
  ShowValue(kCallerValue);
  Invalidate();
}

// ---- Indicator -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CIndicator, CWnd)

CIndicator::CIndicator() = default;
CIndicator::~CIndicator() { Uninit(); }

// The id list ends with 0, and state n shows the icon of the n-th id. Bad arguments leave the
// former setup untouched; good ones replace it.
void CIndicator::Init(HINSTANCE instance, const UINT* iconIds, int position, COLORREF colour) {
  if (instance == nullptr || iconIds == nullptr || position < 0 || position >= kPositions) return;
  Uninit();
  for (const UINT* id = iconIds; *id != 0; ++id) {
    m_icons.push_back(::LoadIcon(instance, MAKEINTRESOURCE(*id)));
    m_states.push_back({static_cast<int>(m_icons.size()) - 1, false});
  }
  m_position = position;
  UpdateBrushAndPen(colour);
}

CPoint CIndicator::CellOrigin() const {
  // Cells run in rows of five: position 7 is the third cell of the second row.
  return CPoint(2 + kCellSize * (m_position % 5), 40 + kCellSize * (m_position / 5));
}

void CIndicator::UpdateBrushAndPen(COLORREF colour) {
  if (m_brushAndPenValid && colour == m_colour) return;
  ReleaseBrushAndPen();
  m_colour = colour;
  m_brush = ::CreateSolidBrush(colour);
  m_pen = ::CreatePen(PS_SOLID, 1, colour);
  // ClearCell draws only when both objects exist.
  m_brushAndPenValid = m_brush != nullptr && m_pen != nullptr;
}

void CIndicator::ReleaseBrushAndPen() {
  CGdiObjectUtil::DeleteHBRUSH(m_brush);
  CGdiObjectUtil::DeleteHPEN(m_pen);
  m_brushAndPenValid = false;
}

void CIndicator::Uninit() {
  ReleaseBrushAndPen();
  // Icons from LoadIcon are shared by the module: they are not destroyed.
  m_icons.clear();
  m_states.clear();
}

void CIndicator::ClearCell(CDC* dc) {
  if (!m_brushAndPenValid || m_position < 0) return;
  const CPoint origin = CellOrigin();
  HDC hdc = dc->GetSafeHdc();
  // Brush and pen share one colour, so the rectangle covers the whole cell without a visible
  // outline.
  HGDIOBJ oldBrush = ::SelectObject(hdc, m_brush);
  HGDIOBJ oldPen = ::SelectObject(hdc, m_pen);
  ::Rectangle(hdc, origin.x, origin.y, origin.x + kCellSize, origin.y + kCellSize);
  ::SelectObject(hdc, oldPen);
  ::SelectObject(hdc, oldBrush);
}

void CIndicator::DrawStates(CDC* dc) {
  if (m_position < 0) return;
  const CPoint origin = CellOrigin();
  // Active icons share one origin, so a later one is drawn over an earlier one.
  for (const State& state : m_states) {
    if (state.active && state.icon < static_cast<int>(m_icons.size()) && m_icons[state.icon] != nullptr) {
      dc->DrawIcon(origin.x, origin.y, m_icons[state.icon]);
    }
  }
}

void CIndicator::SetState(int state, bool active, bool keepOthers, CWnd* window) {
  if (state < 0 || state >= static_cast<int>(m_states.size())) return;
  if (m_states[state].active == active) return;
  // No window is passed, so the cell is cleared and redrawn just once, below.
  if (!keepOthers) DeactivateAllStates(nullptr);
  m_states[state].active = active;
  // Without a window only the state is stored, and DrawStates shows it at its next call.
  if (window != nullptr) {
    CClientDC dc(window);
    ClearCell(&dc);
    DrawStates(&dc);
  }
}

void CIndicator::DeactivateAllStates(CWnd* window) {
  bool wasOn = false;
  for (State& state : m_states) {
    wasOn = wasOn || state.active;
    state.active = false;
  }
  // The cell is cleared only if an icon was active.
  if (wasOn && window != nullptr) {
    CClientDC dc(window);
    ClearCell(&dc);
  }
}
