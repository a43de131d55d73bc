// How the instrument library fails: the codes of its message table, raising one of them inside
// (RaiseInstrumentError), reporting one to a client (ReportInstrumentError), and the boundary
// that turns whatever was raised below an automation method into its HRESULT with error
// information (InstrumentMethod).
#pragma once

#include <initializer_list>
#include <string>

#include "Platform/Com/Guid.h"
#include "Platform/Kernel/WinTypes.h"

namespace instrument {

// The failure codes of the library's message table.
inline constexpr HRESULT kUnknownInterrupt = static_cast<HRESULT>(0x80044000);
inline constexpr HRESULT kInterruptInitialisation = static_cast<HRESULT>(0x80044001);
inline constexpr HRESULT kInvalidAlarmIndex = static_cast<HRESULT>(0xC0044002);
inline constexpr HRESULT kInvalidConditionIndex = static_cast<HRESULT>(0xC0044003);
inline constexpr HRESULT kInvalidConditionOperator = static_cast<HRESULT>(0xC0044004);
inline constexpr HRESULT kInvalidCondition = static_cast<HRESULT>(0xC0044005);
inline constexpr HRESULT kInvalidGroupIndex = static_cast<HRESULT>(0xC0044006);
inline constexpr HRESULT kNotInitialized = static_cast<HRESULT>(0xC0044007);
inline constexpr HRESULT kInvalidAlarmOutputIndex = static_cast<HRESULT>(0xC0044008);
inline constexpr HRESULT kInvalidBinding = static_cast<HRESULT>(0xC0044009);
inline constexpr HRESULT kInvalidCount = static_cast<HRESULT>(0xC0044010);
inline constexpr HRESULT kInvalidAudioFrequency = static_cast<HRESULT>(0xC0044011);
inline constexpr HRESULT kInvalidDelay = static_cast<HRESULT>(0xC0044012);
inline constexpr HRESULT kInvalidDuration = static_cast<HRESULT>(0xC0044013);
inline constexpr HRESULT kInvalidAnalogOutputIndex = static_cast<HRESULT>(0xC0044014);
inline constexpr HRESULT kInvalidDataIndex = static_cast<HRESULT>(0xC0044015);
inline constexpr HRESULT kInvalidGateType = static_cast<HRESULT>(0xC0044016);
inline constexpr HRESULT kNewZoneNotActivated = static_cast<HRESULT>(0xC0044019);
inline constexpr HRESULT kRequestTooBig = static_cast<HRESULT>(0xC0044021);
inline constexpr HRESULT kRequestTooQuick = static_cast<HRESULT>(0xC0044022);
inline constexpr HRESULT kInvalidDataAccessId = static_cast<HRESULT>(0xC0044035);
inline constexpr HRESULT kTooManyDataAccessClients = static_cast<HRESULT>(0xC0044036);
inline constexpr HRESULT kDigitalOutputControl = static_cast<HRESULT>(0xC0044023);
inline constexpr HRESULT kNoDinHandshake = static_cast<HRESULT>(0xC0044024);
inline constexpr HRESULT kNoPaceNotification = static_cast<HRESULT>(0xC0044025);
inline constexpr HRESULT kDigitalInputControl = static_cast<HRESULT>(0xC0044027);
inline constexpr HRESULT kNoAlarmsLine = static_cast<HRESULT>(0xC0044028);
inline constexpr HRESULT kNoProbeDetection = static_cast<HRESULT>(0xC0044029);
inline constexpr HRESULT kInvalidContextIndex = static_cast<HRESULT>(0xC0044026);
inline constexpr HRESULT kInvalidReservation = static_cast<HRESULT>(0xC0044030);
inline constexpr HRESULT kAlreadyReserved = static_cast<HRESULT>(0xC0044031);
inline constexpr HRESULT kReservationDiffers = static_cast<HRESULT>(0xC0044032);
inline constexpr HRESULT kNotReserved = static_cast<HRESULT>(0xC0044033);
inline constexpr HRESULT kInvalidCharacterQuantity = static_cast<HRESULT>(0xC0044034);

// The text of hr with its insertion arguments: the library's table, then the system's; the
// system's alone when the library has no table; a generic text when neither knows the code.
// False (no text) when the look-up fails for another reason, such as a missing argument.
// One trailing line break is removed.
bool ErrorText(HRESULT hr, const DWORD_PTR* inserts, size_t insertCount, std::u16string& text);

// The source named in a class's error information: its registered ProgID, else its class
// identifier in braces.
std::u16string ErrorSource(REFCLSID clsid);

// Leaves error information for hr (without insertion arguments) on the calling thread, naming
// the class and the interface, and returns hr; without a text, returns hr and leaves none.
HRESULT ReportInstrumentError(REFCLSID clsid, REFIID iid, HRESULT hr);

// Called inside a catch block at a method's boundary: the caught exception as the method's
// HRESULT, with error information that names the class and the interface where it had none.
HRESULT TranslateInstrumentException(REFCLSID clsid, REFIID iid);

// Runs body, which raises its failures, as one method of an automation object.
template <typename Body>
HRESULT InstrumentMethod(REFCLSID clsid, REFIID iid, Body&& body) {
  try {
    body();
    return S_OK;
  } catch (...) {
    return TranslateInstrumentException(clsid, iid);
  }
}

}  // namespace instrument

// Raises hr as a _com_error with the library's text for it (with these insertion arguments) as
// error information, or with hr alone when there is no text.
[[noreturn]] void RaiseInstrumentError(HRESULT hr, std::initializer_list<DWORD_PTR> inserts = {});
