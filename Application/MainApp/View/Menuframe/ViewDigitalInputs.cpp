// The setup's digital-input shortcuts given to the board: an input whose shortcut is its own
// hardware function (an encoder preset, the acquisition enable) has that function switched on;
// an input given to one of the view's actions latches and calls the view's function when it fires;
// any other input is left quiet.
#include "Application/Instrument/CDigitalInput.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"

namespace {
constexpr WCHAR kSource[] = u"ViewDigitalInputs";
}  // namespace

void CVQDViewClass::UpdateDigitalInputFromHXTIFF() {
  CInstrumentContainer* instrument = GetInstrumentContainer();
  CDigitalInput* inputs = instrument ? instrument->GetDigitalInput() : nullptr;
  if (!inputs) return;
  const long own = GetDigitalInputAlternateActionNumber();
  for (unsigned long n = 0; n < inputs->GetQuantity(); ++n) {
    const BYTE input = static_cast<BYTE>(n);
    long action = -1;
    try {
      action = inputs->GetDigitalInputShortcut(static_cast<eDigitalInput>(n));
    } catch (const _com_error&) {
      // An input the setup holds no shortcut for does nothing.
      action = -1;
    }
    DigitalInputFunction function = action >= 0 ? GetDigitalInputCallback(input) : nullptr;
    try {
      inputs->Configure(input, action == own, function != nullptr, function);
    } catch (const _com_error& error) {
      ReportComError(kSource, __LINE__, error);
    }
  }
}
