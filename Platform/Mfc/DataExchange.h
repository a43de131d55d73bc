// Dialog data exchange: DoDataExchange moves values between a window's members and its controls
// in either direction (CDataExchange::m_bSaveAndValidate), through the DDX_ routines, and checks
// them with the DDV_ routines. A failed check tells the user, puts the focus back on the control
// and ends the exchange (CUserException), so UpdateData answers FALSE.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Window/WindowManager.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate);

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  // The control the last DDX_ routine worked on: the one a failed DDV_ routine points at.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  [[noreturn]] void Fail();

  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
  HWND m_hWndLastControl = nullptr;
};

void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
// UINT is DWORD here: one overload serves both.
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
void DDX_Text(CDataExchange* pDX, int id, short& value);
void DDX_Text(CDataExchange* pDX, int id, BYTE& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
// `value` is the index of the checked button in the group that starts at control `id`, -1 none.
void DDX_Radio(CDataExchange* pDX, int id, int& value);
// Subclasses control `id` with `control` the first time.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
void DDX_LBIndex(CDataExchange* pDX, int id, int& index);
void DDX_LBString(CDataExchange* pDX, int id, CString& value);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minValue, long maxValue);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minValue, DWORD maxValue);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minValue, BYTE maxValue);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minValue, short maxValue);
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minValue, float maxValue);
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minValue, double maxValue);
// On the way in, limits the edit control; on the way out, checks the length.
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int maxChars);
