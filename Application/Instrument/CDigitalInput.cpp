#include "Application/Instrument/CDigitalInput.h"

#include <atomic>

#include "Application/Instrument/CDigitalOutput.h"
#include "Application/Instrument/CInterruptHandler.h"
#include "Application/Instrument/GeneralIoRoles.h"
#include "Application/Instrument/InstrumentError.h"
#include "Application/Instrument/UserShortcuts.h"
#include "System/Boardio/Boardio.h"

using namespace instrument;

namespace {
std::atomic<CDigitalInput*> g_instance{nullptr};
}  // namespace

CDigitalInput::CDigitalInput(CInterruptHandler* interrupts, CDigitalOutput* output)
    : m_interrupts(interrupts), m_output(output), m_functions(GetDInQty(), nullptr) {
  g_instance = this;
  if (m_interrupts) m_interrupts->AddInterruptHandler(kInterrupt, &CDigitalInput::InterruptEntry, false);
  try {
    if (m_output) m_output->ReadyToReceiveDIN(true);
  } catch (...) {
    if (m_interrupts) m_interrupts->RemoveInterruptHandler(kInterrupt, &CDigitalInput::InterruptEntry);
    CDigitalInput* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
    throw;
  }
}

CDigitalInput::~CDigitalInput() {
  if (m_interrupts) m_interrupts->RemoveInterruptHandler(kInterrupt, &CDigitalInput::InterruptEntry);
  CDigitalInput* self = this;
  g_instance.compare_exchange_strong(self, nullptr);
}

void CDigitalInput::InterruptEntry() {
  if (CDigitalInput* instance = g_instance) instance->OnInterrupt();
}

void CDigitalInput::OnInterrupt() {
  if (m_output) m_output->ReadyToReceiveDIN(false);
  TSGeneralIoStatus status{};
  GetGeneralIoStatus(&status);
  for (size_t n = 0; n < m_functions.size(); ++n) {
    if (gio::InputSignalled(status, static_cast<unsigned>(n)) != 0 && m_functions[n]) {
      const BYTE input = static_cast<BYTE>(n);
      m_functions[n](input);
    }
  }
  if (m_output) m_output->ReadyToReceiveDIN(true);
}

void CDigitalInput::Configure(const BYTE& input, const bool& firstSwitch, const bool& secondSwitch, Function function) {
  if (input >= m_functions.size()) RaiseInstrumentError(E_INVALIDARG);
  TSGeneralIoConfig config{};
  DWORD status = GetGeneralIoConfig(&config);
  if (status != 0) RaiseInstrumentError(kDigitalInputControl, {static_cast<DWORD_PTR>(status)});
  if (uint32_t* first = gio::FirstSwitch(config, input)) *first = firstSwitch ? 1 : 0;
  if (uint32_t* second = gio::SecondSwitch(config, input)) *second = secondSwitch ? 1 : 0;
  TSGeneralIoConfig previous{};
  status = SetGeneralIoConfig(&config, &previous);
  if (status != 0) RaiseInstrumentError(kDigitalInputControl, {static_cast<DWORD_PTR>(status)});
  m_functions[input] = function;
}

IUserShortcutPtr CDigitalInput::Shortcut(const eDigitalInput& input) {
  IUserShortcutPtr shortcut = TessivorNode(m_document)->GetDigitalInputShortcutValue(input);
  if (!shortcut) RaiseInstrumentError(E_POINTER);
  return shortcut;
}

long CDigitalInput::GetDigitalInputShortcut(const eDigitalInput& input) { return Shortcut(input)->GetActionValue(); }

bool CDigitalInput::SetDigitalInputShortcut(const eDigitalInput& input, const CString& macroFile) {
  return SetShortcutMacro(Shortcut(input), GetDigitalInputMacroID(), macroFile);
}

bool CDigitalInput::SetDigitalInputShortcut(const eDigitalInput& input, long action) {
  return SetShortcutAction(Shortcut(input), action);
}
