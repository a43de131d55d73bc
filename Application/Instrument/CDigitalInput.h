// The general-purpose digital inputs: their configuration, the function called per input when
// the input interrupt (SYSINTR 27) comes, and the shortcut the setup document assigns to each.
// While an input interrupt is handled the DIN handshake (DOUT2) is down.
#pragma once

#include <vector>

#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"

class CInterruptHandler;
class CDigitalOutput;

// A digital input, counted from 0.
enum eDigitalInput : unsigned long {};

class CDigitalInput {
 public:
  using Function = void (*)(const BYTE& input);
  static constexpr DWORD kInterrupt = 27;

  // Hooks the input interrupt and raises the handshake (0xC0044024 without DOUT2).
  CDigitalInput(CInterruptHandler* interrupts, CDigitalOutput* output);
  virtual ~CDigitalInput();
  CDigitalInput(const CDigitalInput&) = delete;
  CDigitalInput& operator=(const CDigitalInput&) = delete;

  void Initialize(IHXTIFF50Ptr document) { m_document = document; }
  void Uninitialize() { m_document = nullptr; }

  unsigned long GetQuantity() const { return static_cast<unsigned long>(m_functions.size()); }
  // Sets the input's two switches and then its function; 0xC0044027 when the configuration
  // cannot be read or written (the function is not stored), E_INVALIDARG past the inputs.
  void Configure(const BYTE& input, const bool& firstSwitch, const bool& secondSwitch, Function function);

  // The action of the input's shortcut; E_POINTER without a document or shortcut.
  long GetDigitalInputShortcut(const eDigitalInput& input);
  // A macro file: the action becomes the macro action and the name (without its extension)
  // is stored; true only when the name changed.
  virtual bool SetDigitalInputShortcut(const eDigitalInput& input, const CString& macroFile);
  // True when the action changed; the macro name is then cleared.
  virtual bool SetDigitalInputShortcut(const eDigitalInput& input, long action);
  virtual long GetDigitalInputMacroID() = 0;

  // The work of one input interrupt, on the interrupt thread.
  void OnInterrupt();

 protected:
  IUserShortcutPtr Shortcut(const eDigitalInput& input);

 private:
  static void InterruptEntry();

  IHXTIFF50Ptr m_document;
  CInterruptHandler* m_interrupts;
  CDigitalOutput* m_output;
  std::vector<Function> m_functions;
};

enum EDinActionUltrasound : long {};

class CDigitalInputUltrasound : public CDigitalInput {
 public:
  static constexpr long kMacroAction = 5;

  using CDigitalInput::CDigitalInput;
  long GetDigitalInputMacroID() override { return kMacroAction; }
  virtual EDinActionUltrasound GetDigitalInputShortcutUltrasound(const eDigitalInput& input) {
    return static_cast<EDinActionUltrasound>(GetDigitalInputShortcut(input));
  }
};
