// CCmdTarget and message maps. A class's map is a constant table of entries (message, notification
// code, id range, handler signature, handler) chained to its base class's map; a window looks a
// message up along that chain, most derived first. Handlers are kept as members of a union, one
// per signature, so that each one is called through its own type.
#pragma once

#include "Platform/Controls/Dialogs.h"
#include "Platform/Mfc/Object.h"
#include "Platform/Window/WindowManager.h"

class CCmdTarget;
class CWnd;
class CDC;
class CPoint;
class CScrollBar;

// The framework's private messages: the modal loop's idle kick, and the offset under which a
// parent reflects a control's notification back to the control.
#define WM_KICKIDLE 0x036A
#define WM_REFLECT_BASE 0xBC00
// WM_CTLCOLORMSGBOX..WM_CTLCOLORSTATIC share one map entry; the handler gets the CTLCOLOR_ kind.
#define WM_CTLCOLOR 0x0019
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
#define CN_COMMAND 0

enum AfxSig : UINT {
  AfxSig_end = 0,
  AfxSig_vv,         // void ()
  AfxSig_bv,         // BOOL ()
  AfxSig_vw,         // void (UINT)
  AfxSig_bw,         // BOOL (UINT)
  AfxSig_lwl,        // LRESULT (WPARAM, LPARAM)
  AfxSig_vNMHDRpl,   // void (NMHDR*, LRESULT*)
  AfxSig_bNMHDRpl,   // BOOL (NMHDR*, LRESULT*)
  AfxSig_vwNMHDRpl,  // void (UINT, NMHDR*, LRESULT*)
  AfxSig_bwNMHDRpl,  // BOOL (UINT, NMHDR*, LRESULT*)
  AfxSig_hDWw,       // HBRUSH (CDC*, CWnd*, UINT)
  AfxSig_hDw,        // HBRUSH (CDC*, UINT)
  AfxSig_bD,         // BOOL (CDC*)
  AfxSig_vwii,       // void (UINT, int, int)
  AfxSig_vii,        // void (int, int)
  AfxSig_vt,         // void (UINT_PTR)
  AfxSig_vwww,       // void (UINT, UINT, UINT)
  AfxSig_vwp,        // void (UINT, CPoint)
  AfxSig_bwsp,       // BOOL (UINT, short, CPoint)
  AfxSig_vW,         // void (CWnd*)
  AfxSig_is,         // int (LPCREATESTRUCT)
  AfxSig_wv,         // UINT ()
  AfxSig_vOWNER,     // void (int, LPDRAWITEMSTRUCT)
  AfxSig_vMEASURE,   // void (int, LPMEASUREITEMSTRUCT)
  AfxSig_vDRAW,      // void (LPDRAWITEMSTRUCT)
  AfxSig_vMEASURE1,  // void (LPMEASUREITEMSTRUCT)
  AfxSig_vbw,        // void (BOOL, UINT)
  AfxSig_vb,         // void (BOOL)
  AfxSig_vPOS,       // void (WINDOWPOS*)
  AfxSig_vwwW,       // void (UINT, UINT, CScrollBar*)
};

union AFX_PMSG_ANY {
  void (CCmdTarget::*vv)();
  BOOL (CCmdTarget::*bv)();
  void (CCmdTarget::*vw)(UINT);
  BOOL (CCmdTarget::*bw)(UINT);
  LRESULT (CCmdTarget::*lwl)(WPARAM, LPARAM);
  void (CCmdTarget::*vNMHDRpl)(NMHDR*, LRESULT*);
  BOOL (CCmdTarget::*bNMHDRpl)(NMHDR*, LRESULT*);
  void (CCmdTarget::*vwNMHDRpl)(UINT, NMHDR*, LRESULT*);
  BOOL (CCmdTarget::*bwNMHDRpl)(UINT, NMHDR*, LRESULT*);
  HBRUSH (CCmdTarget::*hDWw)(CDC*, CWnd*, UINT);
  HBRUSH (CCmdTarget::*hDw)(CDC*, UINT);
  BOOL (CCmdTarget::*bD)(CDC*);
  void (CCmdTarget::*vwii)(UINT, int, int);
  void (CCmdTarget::*vii)(int, int);
  void (CCmdTarget::*vt)(UINT_PTR);
  void (CCmdTarget::*vwww)(UINT, UINT, UINT);
  void (CCmdTarget::*vwp)(UINT, CPoint);
  BOOL (CCmdTarget::*bwsp)(UINT, short, CPoint);
  void (CCmdTarget::*vW)(CWnd*);
  int (CCmdTarget::*is)(LPCREATESTRUCT);
  UINT (CCmdTarget::*wv)();
  void (CCmdTarget::*vOWNER)(int, LPDRAWITEMSTRUCT);
  void (CCmdTarget::*vMEASURE)(int, LPMEASUREITEMSTRUCT);
  void (CCmdTarget::*vDRAW)(LPDRAWITEMSTRUCT);
  void (CCmdTarget::*vMEASURE1)(LPMEASUREITEMSTRUCT);
  void (CCmdTarget::*vbw)(BOOL, UINT);
  void (CCmdTarget::*vb)(BOOL);
  void (CCmdTarget::*vPOS)(WINDOWPOS*);
  void (CCmdTarget::*vwwW)(UINT, UINT, CScrollBar*);
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // 0xC000 for a registered message, named by `pRegistered`
  UINT nCode;     // notification code (WORD) for WM_COMMAND and WM_NOTIFY entries
  UINT nID;       // first control id
  UINT nLastID;   // last control id of a range
  UINT nSig;      // AfxSig
  AFX_PMSG_ANY pfn;
  const UINT* pRegistered;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg passes as `pExtra` for a WM_NOTIFY entry.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  AFX_PMSG_ANY pmf;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Routes a command (nCode = notification code; MAKELONG(code, WM_NOTIFY) or a reflected
  // message in the high word) to this object's map. True when a handler took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The entry of `map`'s chain for a message, or null.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Calls a command or notification entry; false when an _EX handler passed it on.
BOOL AfxDispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, const AFX_MSGMAP_ENTRY* entry, void* pExtra);

#define DECLARE_MESSAGE_MAP()                     \
 protected:                                       \
  static const AFX_MSGMAP* GetThisMessageMap();   \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                \
    typedef theClass ThisClass;                                                                    \
    typedef baseClass TheBaseClass;                                                                \
    (void)sizeof(ThisClass*);                                                                      \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                            \
  {0, 0, 0, 0, AfxSig_end, {.vv = nullptr}, nullptr}                                 \
  }                                                                                  \
  ;                                                                                  \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                \
  }

#define AFX_MSG_ENTRY(message, code, id, lastId, sig, member, fn) \
  {message, (UINT)(WORD)(code), (UINT)(WORD)(id), (UINT)(WORD)(lastId), sig, {.member = fn}, nullptr},

// Commands and control notifications.
#define ON_COMMAND(id, memberFxn) \
  AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, AfxSig_vv, vv, static_cast<void (CCmdTarget::*)()>(&ThisClass::memberFxn))
#define ON_COMMAND_EX(id, memberFxn) \
  AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, AfxSig_bw, bw, static_cast<BOOL (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                  \
  AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, AfxSig_vw, vw, \
                static_cast<void (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))
#define ON_CONTROL(code, id, memberFxn) \
  AFX_MSG_ENTRY(WM_COMMAND, code, id, id, AfxSig_vv, vv, static_cast<void (CCmdTarget::*)()>(&ThisClass::memberFxn))
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  AFX_MSG_ENTRY(WM_COMMAND, code, id, idLast, AfxSig_vw, vw, static_cast<void (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))
#define ON_NOTIFY(code, id, memberFxn)                        \
  AFX_MSG_ENTRY(WM_NOTIFY, code, id, id, AfxSig_vNMHDRpl, vNMHDRpl, \
                static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn))
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                 \
  AFX_MSG_ENTRY(WM_NOTIFY, code, id, idLast, AfxSig_vwNMHDRpl, vwNMHDRpl, \
                static_cast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn))
#define ON_NOTIFY_EX(code, id, memberFxn)                             \
  AFX_MSG_ENTRY(WM_NOTIFY, code, id, id, AfxSig_bwNMHDRpl, bwNMHDRpl, \
                static_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn))

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// Window messages by number.
#define ON_MESSAGE(message, memberFxn) \
  AFX_MSG_ENTRY(message, 0, 0, 0, AfxSig_lwl, lwl, static_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))
#define ON_REGISTERED_MESSAGE(messageVariable, memberFxn)                                             \
  {0xC000, 0, 0, 0, AfxSig_lwl, {.lwl = static_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn)}, \
   &(messageVariable)},

// Notifications a control handles itself, sent back to it by its parent. The _EX forms return
// FALSE to let the parent handle the notification as well.
#define ON_CONTROL_REFLECT(code, memberFxn)                      \
  AFX_MSG_ENTRY(WM_COMMAND + WM_REFLECT_BASE, code, 0, 0, AfxSig_vv, vv, \
                static_cast<void (CCmdTarget::*)()>(&ThisClass::memberFxn))
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                   \
  AFX_MSG_ENTRY(WM_COMMAND + WM_REFLECT_BASE, code, 0, 0, AfxSig_bv, bv, \
                static_cast<BOOL (CCmdTarget::*)()>(&ThisClass::memberFxn))
#define ON_NOTIFY_REFLECT(code, memberFxn)                                      \
  AFX_MSG_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, code, 0, 0, AfxSig_vNMHDRpl, vNMHDRpl, \
                static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn))
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                   \
  AFX_MSG_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, code, 0, 0, AfxSig_bNMHDRpl, bNMHDRpl, \
                static_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn))
#define ON_WM_CTLCOLOR_REFLECT()                                  \
  AFX_MSG_ENTRY(WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0, 0, AfxSig_hDw, hDw, \
                static_cast<HBRUSH (CCmdTarget::*)(CDC*, UINT)>(&ThisClass::CtlColor))
#define ON_WM_DRAWITEM_REFLECT()                                     \
  AFX_MSG_ENTRY(WM_DRAWITEM + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vDRAW, vDRAW, \
                static_cast<void (CCmdTarget::*)(LPDRAWITEMSTRUCT)>(&ThisClass::DrawItem))
#define ON_WM_MEASUREITEM_REFLECT()                                           \
  AFX_MSG_ENTRY(WM_MEASUREITEM + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vMEASURE1, vMEASURE1, \
                static_cast<void (CCmdTarget::*)(LPMEASUREITEMSTRUCT)>(&ThisClass::MeasureItem))

// Window messages cracked into the handler's arguments.
#define AFX_WM(message, sig, member, type, fn) AFX_MSG_ENTRY(message, 0, 0, 0, sig, member, static_cast<type>(&ThisClass::fn))
#define ON_WM_CREATE() AFX_WM(WM_CREATE, AfxSig_is, is, int (CCmdTarget::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() AFX_WM(WM_DESTROY, AfxSig_vv, vv, void (CCmdTarget::*)(), OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM(WM_NCDESTROY, AfxSig_vv, vv, void (CCmdTarget::*)(), OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM(WM_CLOSE, AfxSig_vv, vv, void (CCmdTarget::*)(), OnClose)
#define ON_WM_PAINT() AFX_WM(WM_PAINT, AfxSig_vv, vv, void (CCmdTarget::*)(), OnPaint)
#define ON_WM_ERASEBKGND() AFX_WM(WM_ERASEBKGND, AfxSig_bD, bD, BOOL (CCmdTarget::*)(CDC*), OnEraseBkgnd)
#define ON_WM_SIZE() AFX_WM(WM_SIZE, AfxSig_vwii, vwii, void (CCmdTarget::*)(UINT, int, int), OnSize)
#define ON_WM_MOVE() AFX_WM(WM_MOVE, AfxSig_vii, vii, void (CCmdTarget::*)(int, int), OnMove)
#define ON_WM_TIMER() AFX_WM(WM_TIMER, AfxSig_vt, vt, void (CCmdTarget::*)(UINT_PTR), OnTimer)
#define ON_WM_KEYDOWN() AFX_WM(WM_KEYDOWN, AfxSig_vwww, vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() AFX_WM(WM_KEYUP, AfxSig_vwww, vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() AFX_WM(WM_CHAR, AfxSig_vwww, vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SYSKEYDOWN() AFX_WM(WM_SYSKEYDOWN, AfxSig_vwww, vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_WM(WM_SYSKEYUP, AfxSig_vwww, vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_WM(WM_SYSCHAR, AfxSig_vwww, vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnSysChar)
#define ON_WM_MOUSEMOVE() AFX_WM(WM_MOUSEMOVE, AfxSig_vwp, vwp, void (CCmdTarget::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_WM(WM_LBUTTONDOWN, AfxSig_vwp, vwp, void (CCmdTarget::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM(WM_LBUTTONUP, AfxSig_vwp, vwp, void (CCmdTarget::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM(WM_LBUTTONDBLCLK, AfxSig_vwp, vwp, void (CCmdTarget::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM(WM_RBUTTONDOWN, AfxSig_vwp, vwp, void (CCmdTarget::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM(WM_RBUTTONUP, AfxSig_vwp, vwp, void (CCmdTarget::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_WM(WM_RBUTTONDBLCLK, AfxSig_vwp, vwp, void (CCmdTarget::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MOUSEWHEEL() AFX_WM(WM_MOUSEWHEEL, AfxSig_bwsp, bwsp, BOOL (CCmdTarget::*)(UINT, short, CPoint), OnMouseWheel)
#define ON_WM_SETFOCUS() AFX_WM(WM_SETFOCUS, AfxSig_vW, vW, void (CCmdTarget::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM(WM_KILLFOCUS, AfxSig_vW, vW, void (CCmdTarget::*)(CWnd*), OnKillFocus)
#define ON_WM_GETDLGCODE() AFX_WM(WM_GETDLGCODE, AfxSig_wv, wv, UINT (CCmdTarget::*)(), OnGetDlgCode)
#define ON_WM_DRAWITEM() AFX_WM(WM_DRAWITEM, AfxSig_vOWNER, vOWNER, void (CCmdTarget::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM() \
  AFX_WM(WM_MEASUREITEM, AfxSig_vMEASURE, vMEASURE, void (CCmdTarget::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_CTLCOLOR() AFX_WM(WM_CTLCOLOR, AfxSig_hDWw, hDWw, HBRUSH (CCmdTarget::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_SHOWWINDOW() AFX_WM(WM_SHOWWINDOW, AfxSig_vbw, vbw, void (CCmdTarget::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_ENABLE() AFX_WM(WM_ENABLE, AfxSig_vb, vb, void (CCmdTarget::*)(BOOL), OnEnable)
#define ON_WM_WINDOWPOSCHANGED() \
  AFX_WM(WM_WINDOWPOSCHANGED, AfxSig_vPOS, vPOS, void (CCmdTarget::*)(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_WINDOWPOSCHANGING() \
  AFX_WM(WM_WINDOWPOSCHANGING, AfxSig_vPOS, vPOS, void (CCmdTarget::*)(WINDOWPOS*), OnWindowPosChanging)
#define ON_WM_HSCROLL() AFX_WM(WM_HSCROLL, AfxSig_vwwW, vwwW, void (CCmdTarget::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() AFX_WM(WM_VSCROLL, AfxSig_vwwW, vwwW, void (CCmdTarget::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_SYSCOLORCHANGE() AFX_WM(WM_SYSCOLORCHANGE, AfxSig_vv, vv, void (CCmdTarget::*)(), OnSysColorChange)
#define ON_WM_CANCELMODE() AFX_WM(WM_CANCELMODE, AfxSig_vv, vv, void (CCmdTarget::*)(), OnCancelMode)
