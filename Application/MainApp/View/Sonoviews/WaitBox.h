// The wait box and the progress box of the library's texts, up for as long as the object lives.
#pragma once

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Platform/Mfc/ModuleState.h"

namespace sonoviews {

class CWaitBox {
 public:
  explicit CWaitBox(eWaitType type = eWT_WAIT) { Wrapper()->WaitDlg(AfxGetStaticModuleState(), type, 0); }
  ~CWaitBox() { Wrapper()->WaitDone(); }
  CWaitBox(const CWaitBox&) = delete;
  CWaitBox& operator=(const CWaitBox&) = delete;
};

// Taken to its end on every way out.
class CProgressBox {
 public:
  CProgressBox(UINT text, long high) : m_high(high) { Wrapper()->ProgressDlg(AfxGetStaticModuleState(), text, 0, high); }
  ~CProgressBox() {
    if (m_position < m_high) Wrapper()->SetProgressPos(m_high);
  }
  void Step() { Wrapper()->SetProgressPos(++m_position); }
  void At(long position) { Wrapper()->SetProgressPos(m_position = position); }
  CProgressBox(const CProgressBox&) = delete;
  CProgressBox& operator=(const CProgressBox&) = delete;

 private:
  long m_high;
  long m_position = 0;
};

}  // namespace sonoviews
