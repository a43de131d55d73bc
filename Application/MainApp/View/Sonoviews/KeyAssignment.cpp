// What a user-menu key and a digital input can be given to do, and the work of a digital input
// when it fires: the instrument container calls a plain function on its interrupt thread, which
// reaches the view that handed it out.
#include <atomic>

#include "Application/Instrument/CDigitalInput.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

constexpr unsigned int kUserActionTexts = 6130;  // 17 texts, "Gain" to "None"
constexpr unsigned int kNoneText = 6146, kPresetEncoder1Text = 6147, kPresetEncoder2Text = 6148,
                       kAcquisitionEnableText = 6149, kExternalPaceText = 6150, kPauseResumeText = 6134,
                       kSaveDataText = 6151, kClearAllText = 6152, kTopTurnText = 6153;
constexpr long kUserActionQuantity = 17;
constexpr UINT kSaveDataMessage = 3624;

// The input actions the view does itself.
enum : long { kInputPauseResume = 2, kInputSaveData = 3, kInputClearAll = 4, kInputMacro = 5 };

// The one main view of the application that handed the functions out.
std::atomic<CVQDUTViewClass*> g_inputView{nullptr};

void PauseResumeOnInput(const unsigned char&) {
  if (CVQDUTViewClass* view = g_inputView.load()) view->PauseResume();
}

void SaveDataOnInput(const unsigned char&) {
  // Saved on the view's own thread; the input waits for it.
  if (CVQDUTViewClass* view = g_inputView.load()) ::SendMessage(view->GetSafeHwnd(), kSaveDataMessage, 0, 0);
}

void ClearAllOnInput(const unsigned char&) {
  if (CVQDUTViewClass* view = g_inputView.load()) view->ClearAll();
}

void MacroOnInput(const unsigned char& input) {
  if (CVQDUTViewClass* view = g_inputView.load()) view->ExecuteMacro(input);
}

}  // namespace

void CVQDUTViewClass::ForgetDigitalInputFunctions() {
  CVQDUTViewClass* expected = this;
  g_inputView.compare_exchange_strong(expected, nullptr);
}

void CVQDUTViewClass::ExecuteMacro(const unsigned char&) { OnExecuteMacro(); }

void CVQDUTViewClass::GetUserMenuAssignKeyCaptionList(std::vector<CString>* captions, std::vector<bool>* available) {
  if (!captions) return;
  captions->clear();
  for (long action = 0; action < kUserActionQuantity; ++action)
    captions->push_back(GetString(kUserActionTexts + static_cast<unsigned int>(action)));
  if (available) available->assign(captions->size(), true);
}

void CVQDUTViewClass::GetDigitalInputAssignKeyCaptionList(std::vector<CString>* captions, std::vector<bool>* available,
                                                          bool* alternate, const unsigned char& input) {
  if (!captions) return;
  captions->clear();
  std::vector<bool> offered;
  const IHXTIFF50Ptr& file = GetInspectionFile();
  const bool topTurn = file && input == 1 &&
                       file->GetPatchPointerValue()->GetAxisValue(1)->GetPositioningValue() ==
                           eAxisPositioning_DigitalInputTopTurn;
  if (topTurn) {
    // The input counts the turns of the index axis: nothing else.
    captions->push_back(GetString(kTopTurnText));
    offered.push_back(true);
    if (alternate) *alternate = false;
  } else {
    static constexpr unsigned int kAlternateTexts[4] = {kPresetEncoder1Text, kPresetEncoder2Text,
                                                        kAcquisitionEnableText, kExternalPaceText};
    const unsigned int own = input < 4 ? kAlternateTexts[input] : kNoneText;
    for (unsigned int text : {kNoneText, own, kPauseResumeText, kSaveDataText, kClearAllText}) {
      captions->push_back(GetString(text));
      // The external pace is the board's, shown but never chosen.
      offered.push_back(text != kExternalPaceText);
    }
    if (alternate) *alternate = true;
  }
  if (available) *available = offered;
}

CVQDUTViewClass::DigitalInputFunction CVQDUTViewClass::GetDigitalInputCallback(const unsigned char& input) {
  CInstrumentContainer* instrument = GetInstrumentContainer();
  CDigitalInput* inputs = instrument ? instrument->GetDigitalInput() : nullptr;
  if (!inputs) return nullptr;
  long action = -1;
  try {
    action = inputs->GetDigitalInputShortcut(static_cast<eDigitalInput>(input));
  } catch (...) {
    // An input the setup does not hold does nothing.
    return nullptr;
  }
  g_inputView = this;
  switch (action) {
    case kInputPauseResume: return &PauseResumeOnInput;
    case kInputSaveData: return &SaveDataOnInput;
    case kInputClearAll: return &ClearAllOnInput;
    case kInputMacro: return &MacroOnInput;
    default: return nullptr;
  }
}
