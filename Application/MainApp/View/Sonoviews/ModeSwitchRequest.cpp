// The request of the other application mode from the view's menu.
#include "Application/MainApp/App/Appframe/CVQDUTAppClass.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

// Whether the module offers both modes; a question that fails counts as no.
bool BothModesOffered() {
  auto* app = dynamic_cast<CVQDUTAppClass*>(AfxGetApp());
  if (!app) return false;
  try {
    return app->IsPAModeSupported() && app->IsUTModeSupported();
  } catch (...) {
    return false;
  }
}

}  // namespace

void CVQDUTViewClass::OnSwitchToMenuSelectionChange() {
  if (!BothModesOffered()) return;
  // The view and its acquisition are rebuilt: what the user changed is saved before.
  SaveSetupBeforeClosingOrSwitching();
  PostMessage(kSwitchModeMessage);
}
