// The box that asks the user to wait: a large wait text under the message, no buttons. It is
// modeless and keeps the owner window from input until WaitDone.
#pragma once

#include "Application/Foundation/Dialogkit/CDialogkit.h"

class CWaitDlg : public CDialogkit {
  DECLARE_DYNAMIC(CWaitDlg)
 public:
  explicit CWaitDlg(CWnd* pOwner);
  ~CWaitDlg() override;

  // Closes the box and gives the owner its input back.
  virtual void WaitDone();
  void SetMessage(const CString& strMessage, eMessageType eType) override;
  // Chooses the wait text; a kind outside the table leaves it as it is.
  virtual void SetWaitMessage(eWaitType eType);
  // Shows the box, disables the owner and returns 0 at once.
  INT_PTR DoModal() override;
  void ResetDisplay() override;

  const CString& GetWaitText() const { return m_strWaitText; }

 protected:
  long SizeExtraContentZoneRect(long lOffset) override;
  void Paint(CPaintDC* pDC) override;

  CString m_strWaitText;
};

namespace dialogkit {

// The wait text colour of a scheme.
COLORREF WaitTextColor(long scheme);

}  // namespace dialogkit
