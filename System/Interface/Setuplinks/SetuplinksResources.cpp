/*
 * Holds the link library's string table and hands out its texts by id, and supplies the default
 * feedback object, which passes failed steps to the fatal-error report and progress to the message
 * facade's box.
 */
#include "System/Interface/Setuplinks/SetuplinksResources.h"

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Platform/Mfc.h"
#include "System/Interface/Setuplinks/LinkFeedback.h"

namespace {

const platform::StringTableEntry kStrings[] = {
    {IDS_SETUPLINKS, u"Setuplinks"},
    {IDS_NO_DRIVER, u"No Tessivor driver associated."},
    {IDS_CHANNEL1, u"Channel1"},
    {IDS_INITIALIZING_HARDWARE, u"Initializing hardware..."},
    {IDS_SETUP_CORRUPTED, u"Setup is corrupted."},
};
const platform::ModuleStringTable g_strings(kStrings);

class CInstrumentFeedback : public setuplinks::LinkFeedback {
 public:
  void FatalError(const char16_t* sourceFile, unsigned long line) override { ShowFatalError(sourceFile, line, nullptr); }
  void OpenProgress(long high) override {
    Wrapper()->ProgressDlg(AfxGetStaticModuleState(), IDS_INITIALIZING_HARDWARE, 0, high, eMT_NONE);
  }
  void SetProgress(long position) override { Wrapper()->SetProgressPos(position); }
};

}  // namespace

namespace setuplinks {

CString LoadLibraryString(UINT id) {
  // Makes this library's module state current until the function returns, so the id is looked up
  // here and not in the calling program's resources.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  text.LoadString(id);
  return text;
}

LinkFeedback& InstrumentFeedback() {
  // Built on the first call and shared by later callers, so the returned reference stays valid
  // after the call.
  static CInstrumentFeedback feedback;
  return feedback;
}

}  // namespace setuplinks
