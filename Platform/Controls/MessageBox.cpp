// Message boxes: a modal dialog built at run time with the text, the icon of the type and its
// buttons; or, in tests, the answer of a script.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "Platform/Controls/DialogInternal.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Gdi/WinGdi.h"

namespace {

struct Answerer {
  std::mutex lock;
  platform::MessageBoxAnswerer answerer = nullptr;
  void* context = nullptr;
};

std::atomic<size_t> g_beeps{0};

Answerer& TheAnswerer() {
  static auto* answerer = new Answerer;
  return *answerer;
}

struct Button {
  int id;
  LPCWSTR label;
};

std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO:
      return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    default:
      return {{IDOK, u"OK"}};
  }
}

LPCWSTR IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return IDI_HAND;
    case MB_ICONQUESTION:
      return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
      return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
      return IDI_ASTERISK;
    default:
      return nullptr;
  }
}

struct Box {
  LPCWSTR text;
  UINT type;
  std::vector<Button> buttons;
};

// Layout in dialog units, turned into pixels with the box's font.
constexpr int kMargin = 7;
constexpr int kGap = 4;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kMaxTextWidth = 500;  // pixels

HWND Child(HWND box, LPCWSTR className, LPCWSTR text, DWORD style, int id, RECT r, HFONT font) {
  HWND child = CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, box, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                              nullptr);
  if (child) SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

void Layout(HWND box, const Box& info) {
  auto font = reinterpret_cast<HFONT>(SendMessage(box, WM_GETFONT, 0, 0));
  RECT units{kMargin, kMargin, kButtonWidth, kButtonHeight};
  MapDialogRect(box, &units);
  int margin = units.left, buttonWidth = units.right, buttonHeight = units.bottom;
  RECT gapRect{kGap, kGap, 0, 0};
  MapDialogRect(box, &gapRect);
  int gap = gapRect.left;

  HDC dc = CreateCompatibleDC(nullptr);  // measuring only: the box is not shown yet
  HGDIOBJ old = SelectObject(dc, font);
  RECT textRect{0, 0, kMaxTextWidth, 0};
  DrawText(dc, info.text ? info.text : u"", -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  DeleteDC(dc);

  LPCWSTR iconName = IconOf(info.type);
  HICON icon = iconName ? LoadIcon(nullptr, iconName) : nullptr;
  int iconSize = icon ? GetSystemMetrics(SM_CXICON) : 0;
  int textLeft = margin + (icon ? iconSize + 2 * gap : 0);
  int textHeight = std::max<int>(textRect.bottom, icon ? iconSize : 0);
  int count = static_cast<int>(info.buttons.size());
  int buttonsWidth = count * buttonWidth + (count - 1) * gap;
  int clientWidth = std::max<int>(textLeft + textRect.right + margin, buttonsWidth + 2 * margin);
  int buttonsTop = margin + textHeight + margin;
  int clientHeight = buttonsTop + buttonHeight + margin;

  if (icon) {
    HWND image = Child(box, u"Static", nullptr, SS_ICON, IDC_STATIC,
                       RECT{margin, margin, margin + iconSize, margin + iconSize}, font);
    if (image) SendMessage(image, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
  int textTop = margin + (textHeight - textRect.bottom) / 2;
  Child(box, u"Static", info.text, SS_LEFT | SS_NOPREFIX, IDC_STATIC,
        RECT{textLeft, textTop, textLeft + textRect.right, textTop + textRect.bottom}, font);

  int defaultIndex = std::min(static_cast<int>((info.type & MB_DEFMASK) >> 8), count - 1);
  int x = (clientWidth - buttonsWidth) / 2;
  HWND focus = nullptr;
  for (int i = 0; i < count; ++i) {
    DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND button = Child(box, u"Button", info.buttons[static_cast<size_t>(i)].label, style,
                        info.buttons[static_cast<size_t>(i)].id,
                        RECT{x, buttonsTop, x + buttonWidth, buttonsTop + buttonHeight}, font);
    if (i == defaultIndex) focus = button;
    x += buttonWidth + gap;
  }
  SendMessage(box, DM_SETDEFID, static_cast<WPARAM>(info.buttons[static_cast<size_t>(defaultIndex)].id), 0);

  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLong(box, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLong(box, GWL_EXSTYLE)));
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  SetWindowPos(box, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
               width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (focus) platform::dialog::SetDialogFocus(box, focus, false);
}

bool HasButton(const Box& info, int id) {
  return std::any_of(info.buttons.begin(), info.buttons.end(), [id](const Button& b) { return b.id == id; });
}

INT_PTR MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<Box*>(GetWindowLongPtr(box, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      info = reinterpret_cast<Box*>(lParam);
      SetWindowLongPtr(box, DWLP_USER, lParam);
      Layout(box, *info);
      return FALSE;
    case WM_COMMAND: {
      if (!info) return FALSE;
      int id = LOWORD(wParam);
      // Escape and closing cancel where there is a Cancel button; a lone OK takes them as OK.
      if (id == IDCANCEL && !HasButton(*info, IDCANCEL)) {
        if ((info->type & MB_TYPEMASK) != MB_OK) return TRUE;
        id = IDOK;
      }
      if (HasButton(*info, id)) EndDialog(box, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

namespace platform {

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer, void* context) {
  Answerer& a = TheAnswerer();
  std::lock_guard guard(a.lock);
  a.answerer = answerer;
  a.context = context;
}

size_t MessageBeepCount() { return g_beeps.load(); }

}  // namespace platform

BOOL MessageBeep(UINT) {
  ++g_beeps;
  return TRUE;
}

int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  if (!caption) caption = u"Error";
  platform::MessageBoxAnswerer answerer;
  void* context;
  {
    Answerer& a = TheAnswerer();
    std::lock_guard guard(a.lock);
    answerer = a.answerer;
    context = a.context;
  }
  if (answerer) return answerer(text ? text : u"", caption, type, context);

  Box info{text ? text : u"", type, ButtonsOf(type)};
  platform::DialogTemplate box{};
  box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  box.exStyle = (type & MB_TOPMOST) ? WS_EX_TOPMOST : 0;
  box.cx = 100;
  box.cy = 40;
  box.caption = caption;
  box.fontFace = u"Tahoma";
  box.pointSize = 8;
  INT_PTR result = DialogBoxIndirectParam(nullptr, &box, owner, &MessageBoxProc, reinterpret_cast<LPARAM>(&info));
  return result > 0 ? static_cast<int>(result) : 0;
}
