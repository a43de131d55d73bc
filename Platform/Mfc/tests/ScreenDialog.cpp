#include "Platform/Mfc/tests/ScreenDialog.h"

namespace screendialog {
namespace {

const platform::DialogItemTemplate kItems[] = {
    {u"STATIC", u"Operator", kLabel, WS_VISIBLE | SS_LEFT, 0, 7, 7, 40, 8},
    {u"EDIT", u"", kValue, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 50, 5, 100, 12},
    {u"BUTTON", u"Drawn", kDrawn, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 7, 22, 60, 14},
    {WC_LISTVIEW, u"", kList, WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT, 0, 7, 40, 143, 40},
    {u"BUTTON", u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 56, 86, 44, 14},
    {u"BUTTON", u"Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 106, 86, 44, 14},
};
const platform::DialogTemplate kDialogs[] = {
    {kDialogId, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 20, 20, 157, 106, u"Probe setup", u"Tahoma", 8,
     kItems, std::size(kItems), nullptr},
};
const platform::ModuleDialogTable g_dialogs(kDialogs);

POINT Inside(CWnd* window, int fromRight, int down) {
  CRect rect;
  window->GetWindowRect(&rect);
  return POINT{rect.right - 1 - fromRight, rect.top + down};
}

}  // namespace

BEGIN_MESSAGE_MAP(CScreenDialog, CDialog)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

std::vector<ExpectedPixel> ExpectedPixels(CScreenDialog& dialog) {
  CRect window, client;
  dialog.GetWindowRect(&window);
  dialog.GetClientRect(&client);
  dialog.ClientToScreen(&client);
  CRect drawn;
  dialog.m_drawn.GetWindowRect(&drawn);
  CRect list;
  dialog.m_list.GetWindowRect(&list);
  return {
      {"caption", POINT{window.right - 8, client.top - GetSystemMetrics(SM_CYCAPTION) / 2},
       GetSysColor(COLOR_ACTIVECAPTION)},
      {"dialog background", POINT{client.right - 3, client.bottom - 3}, GetSysColor(COLOR_BTNFACE)},
      {"owner-drawn button", drawn.CenterPoint(), kDrawnColour},
      {"edit, right of its text", Inside(dialog.GetDlgItem(kValue), 4, 6), GetSysColor(COLOR_WINDOW)},
      {"list view below its row", POINT{list.right - 6, list.bottom - 4}, GetSysColor(COLOR_WINDOW)},
      {"list view frame", POINT{list.left, list.top + list.Height() / 2}, GetSysColor(COLOR_WINDOWFRAME)},
  };
}

}  // namespace screendialog
