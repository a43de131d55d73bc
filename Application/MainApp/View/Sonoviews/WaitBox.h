// The wait box of the library's texts, up for as long as the object lives.
#pragma once

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Platform/Mfc/ModuleState.h"

namespace sonoviews {

class CWaitBox {
 public:
  CWaitBox() { Wrapper()->WaitDlg(AfxGetStaticModuleState(), eWT_WAIT, 0); }
  ~CWaitBox() { Wrapper()->WaitDone(); }
  CWaitBox(const CWaitBox&) = delete;
  CWaitBox& operator=(const CWaitBox&) = delete;
};

}  // namespace sonoviews
