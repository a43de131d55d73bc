// The box that shows how far a piece of work has come. It is modeless: it stays on screen while
// the calling thread works, and closes itself when the position reaches the end of the range or
// when the user asks to stop (Escape, or its first button when it has one).
#pragma once

#include "Application/Foundation/Dialogkit/CDialogkit.h"

class CColorProgress;

class CProgressDlg : public CDialogkit {
  DECLARE_DYNAMIC(CProgressDlg)
 public:
  explicit CProgressDlg(CWnd* pOwner);
  ~CProgressDlg() override;

  void SetMessage(const CString& strMessage, eMessageType eType) override;
  virtual void GetRange(long* plLow, long* plHigh);
  // The position becomes the low end.
  virtual void SetRange(long lLow, long lHigh);
  virtual long GetPos();
  // 1 to go on; 0 when the box has closed: the end was reached or the user asked to stop.
  virtual BOOL SetPos(long lPos);
  // Shows the box and returns 0 at once.
  INT_PTR DoModal() override;
  void ResetDisplay() override;
  // Whether the user asked to stop since the last question (never for a box without buttons).
  BOOL IsArbortRequested();

  static constexpr UINT kProgressId = 50100;

 protected:
  virtual void CreateProgress();
  void InitDialog() override;
  long SizeExtraContentZoneRect(long lOffset) override;
  void Close();

  CColorProgress* m_pProgress;
  long m_lLow;
  long m_lHigh;
  long m_lPos;
};
