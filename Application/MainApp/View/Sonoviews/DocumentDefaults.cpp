// Setup values a document may bring that this view does not offer, given the view's own.
#include <algorithm>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {
constexpr const WCHAR* kSource = u"Application/MainApp/View/Sonoviews/DocumentDefaults";
}  // namespace

// Replaces a save mode outside the offered list with the first one offered; a mode in the list is
// left untouched, so the document is not written to.
void CVQDUTViewClass::ValidateSaveMode() {
  const IHXTIFF50Ptr& file = GetInspectionFile();
  // An empty list would leave front() below without an element, so the check stops here.
  if (!file || m_offeredSaveModes.empty()) return;
  try {
    IUTPackagePtr package = file->GetUTPackagePointerValue();
    if (!package) return;
    const EUltrasoundSaveMode mode = package->GetSaveModeValue();
    if (std::find(m_offeredSaveModes.begin(), m_offeredSaveModes.end(), mode) != m_offeredSaveModes.end()) return;
    // A failed status and a thrown _com_error are both reported as a fatal error.
    if (FAILED(package->SetSaveMode(m_offeredSaveModes.front()))) ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}
