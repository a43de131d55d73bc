/*
 * Offers the operations of the general I/O board as free functions around one shared board object.
 * DrvGeneralIoInit reads the platform record, makes the matching board and counts the openings;
 * DrvGeneralIoDeInit counts them back and lets the board go with the last one. In between, the
 * exported calls go through WithBoard, which holds the library's lock while the board works. With
 * the library closed they do nothing and return GENERALIO_NOT_SUPPORTED, a zero value or nothing,
 * depending on their kind.
 */
#include "System/Boardio/Boardio.h"

#include <memory>
#include <mutex>

#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardio/CGeneralIoBoard2001.h"

namespace {

// The platform type that gets a CGeneralIoBoard2001; any other type gets a CGeneralIoBoard2000.
constexpr uint8_t kPlatformWithTouchScreen = 3;

struct Library {
  // Recursive, so code that already holds it can call an exported function on the same thread
  // without blocking itself.
  std::recursive_mutex lock;  // the library's critical section
  // Openings not yet closed. Between calls it is above zero while `board` is set and zero while it
  // is empty; Init and DeInit change the two together.
  int openCount = 0;
  std::unique_ptr<CGeneralIoBoard> board;
};

Library& TheLibrary() {
  // Built on first use, which C++ makes safe between threads and independent of the order in which
  // other static objects are set up.
  static Library library;
  return library;
}

// Calls the board under the library's lock; `closed` when the library is not open.
template <typename Result, typename Call>
Result WithBoard(Result closed, Call call) {
  Library& library = TheLibrary();
  // Held until the board's method returns, so another thread's DrvGeneralIoDeInit cannot destroy
  // the board in the middle of a call.
  std::lock_guard guard(library.lock);
  if (!library.board) return closed;
  return call(*library.board);
}

// The form for calls without a result: with the library closed the call is dropped and the caller
// is not told.
template <typename Call>
void WithBoard(Call call) {
  Library& library = TheLibrary();
  std::lock_guard guard(library.lock);
  if (library.board) call(*library.board);
}

}  // namespace

int DrvGeneralIoInit(const WCHAR*) {
  Library& library = TheLibrary();
  std::lock_guard guard(library.lock);
  // Only the first opening builds a board. A second one raises the count from 1 to 2 and returns
  // success at once.
  if (++library.openCount != 1) return 1;
  tPlatformIdInformation2 platform;
  std::unique_ptr<CGeneralIoBoard> board;
  // Any other code, a bad checksum included, leaves `board` empty, and the opening fails below.
  if (ReadInfo(&platform) == ePlatformID_Success) {
    // Held by this type at first because the fitted outputs are set through it; afterwards it
    // moves into the general pointer.
    std::unique_ptr<CGeneralIoBoard2000> made;
    if (platform.platformType == kPlatformWithTouchScreen) {
      made = std::make_unique<CGeneralIoBoard2001>();
    } else {
      made = std::make_unique<CGeneralIoBoard2000>();
    }
    // The first configuration digit of the platform names a reduced set of digital outputs
    // ('1' to '3'); any other keeps the board's own.
    const char outputs = platform.configurationDigits[0];
    // '2' gives 2. This is done before Init, so the board already knows its outputs when it
    // starts.
    if (outputs >= '1' && outputs <= '3') made->SetFittedDigitalOutputs(static_cast<DWORD>(outputs - '0'));
    board = std::move(made);
    if (!board->Init()) {
      // Takes down whatever the failed Init had set up before the object is destroyed. The result
      // is not used, since the opening fails either way.
      board->DeInit();
      board.reset();
    }
  }
  if (!board) {
    // Back to zero, so that the next call tries a full opening again instead of just counting up
    // and reporting success.
    library.openCount = 0;
    return 0;
  }
  // The board is published only after its Init has succeeded; an exported call made from within
  // Init would still find the library closed.
  library.board = std::move(board);
  return 1;
}

int DrvGeneralIoDeInit() {
  Library& library = TheLibrary();
  std::lock_guard guard(library.lock);
  // Closing a library that is not open counts as success and keeps the count from going below
  // zero.
  if (library.openCount == 0) return 1;
  if (--library.openCount != 0) return 1;
  if (library.board && !library.board->DeInit()) {
    // With one opening left the count goes from 1 to 0 and back to 1, so the caller can try to
    // close again.
    ++library.openCount;  // the board stays: the library is still open
    return 0;
  }
  library.board.reset();
  return 1;
}

// Wraps one method call in a lambda for WithBoard. Because it is written as b.call, the name means
// the board's method and not the exported function of the same name, which would call itself
// without end.
#define BOARD_STATUS(call) WithBoard<DWORD>(GENERALIO_NOT_SUPPORTED, [&](CGeneralIoBoard& b) { return b.call; })
// type{} is zero, so a quantity reads as 0 and a yes-or-no question as no while the library is
// closed.
#define BOARD_VALUE(type, call) WithBoard<type>(type{}, [&](CGeneralIoBoard& b) { return b.call; })
#define BOARD_VOID(call) WithBoard([&](CGeneralIoBoard& b) { b.call; })

DWORD EnablePace(BYTE on) { return BOARD_STATUS(EnablePace(on)); }
int GetEnablePace() { return BOARD_VALUE(int, GetEnablePace()); }
void StartStop(BYTE start) { BOARD_VOID(StartStop(start)); }
int IsStarted() { return BOARD_VALUE(int, IsStarted()); }
DWORD EnableSlowMode(BYTE on) { return BOARD_STATUS(EnableSlowMode(on)); }
void SetSlowPace(BYTE on) { BOARD_VOID(SetSlowPace(on)); }
BYTE GetSlowPace() { return BOARD_VALUE(BYTE, GetSlowPace()); }
DWORD SelectPaceMode(BYTE mode, BYTE source) { return BOARD_STATUS(SelectPaceMode(mode, source)); }
DWORD GetPaceMode(BYTE* mode) { return BOARD_STATUS(GetPaceMode(mode)); }
DWORD SetPaceFrequency(DWORD hz, DWORD* applied) { return BOARD_STATUS(SetPaceFrequency(hz, applied)); }
// The double and DWORD forms share a name; the type of the arguments carries through the macro and
// picks the matching board method.
DWORD SetPaceFrequency(double hz, double* applied) { return BOARD_STATUS(SetPaceFrequency(hz, applied)); }
DWORD GetPaceFrequency(DWORD* hz) { return BOARD_STATUS(GetPaceFrequency(hz)); }
DWORD GetPaceFrequency(double* hz) { return BOARD_STATUS(GetPaceFrequency(hz)); }
void SetPaceLimiter(DWORD hz) { BOARD_VOID(SetPaceLimiter(hz)); }
void SetPaceLimiter(double hz) { BOARD_VOID(SetPaceLimiter(hz)); }
DWORD GetPaceLimiter(DWORD* hz) { return BOARD_STATUS(GetPaceLimiter(hz)); }
DWORD GetPaceLimiter(double* hz) { return BOARD_STATUS(GetPaceLimiter(hz)); }
void GeneratePace() { BOARD_VOID(GeneratePace()); }
void SetPaceDivider(BYTE encoder, WORD divider) { BOARD_VOID(SetPaceDivider(encoder, divider)); }
void SetReferenceClock(BYTE kind) { BOARD_VOID(SetReferenceClock(kind)); }

DWORD EnableEncoder(BYTE encoder, int on) { return BOARD_STATUS(EnableEncoder(encoder, on)); }
int ResetEncoder(BYTE encoder, BYTE kind) { return BOARD_VALUE(int, ResetEncoder(encoder, kind)); }
DWORD GetEncoderPosition(int encoder) { return BOARD_VALUE(DWORD, GetEncoderPosition(encoder)); }
void SetEncoderPreset(BYTE encoder, DWORD value) { BOARD_VOID(SetEncoderPreset(encoder, value)); }
WORD GetEncoderFifoLevel() { return BOARD_VALUE(WORD, GetEncoderFifoLevel()); }
// With the library closed this returns 0 and leaves the buffer as it was, so a caller should use
// no more entries than the result states.
WORD ReadEncoderFifo(DWORD* buffer, DWORD count) { return BOARD_VALUE(WORD, ReadEncoderFifo(buffer, count)); }
WORD SeekEncoderFifo(DWORD count) { return BOARD_VALUE(WORD, SeekEncoderFifo(count)); }
void PurgeEncoderFifo() { BOARD_VOID(PurgeEncoderFifo()); }
BYTE GetDataProducers() { return BOARD_VALUE(BYTE, GetDataProducers()); }
void SetDataProducers(BYTE producers) { BOARD_VOID(SetDataProducers(producers)); }

DWORD GetGeneralIoStatus(TSGeneralIoStatus* status) { return BOARD_STATUS(GetGeneralIoStatus(status)); }
DWORD GetGeneralIoControl(TSGeneralIoControl* control) { return BOARD_STATUS(GetGeneralIoControl(control)); }
DWORD GetGeneralIoConfig(TSGeneralIoConfig* config) { return BOARD_STATUS(GetGeneralIoConfig(config)); }
DWORD SetGeneralIoControl(const TSGeneralIoControl* control, TSGeneralIoControl* applied) {
  return BOARD_STATUS(SetGeneralIoControl(control, applied));
}
DWORD SetGeneralIoConfig(const TSGeneralIoConfig* config, TSGeneralIoConfig* applied) {
  return BOARD_STATUS(SetGeneralIoConfig(config, applied));
}
DWORD GetGeneralIoAcqEnStatus(int* status) { return BOARD_STATUS(GetGeneralIoAcqEnStatus(status)); }
DWORD GetDinDebounceValue(WORD* value) { return BOARD_STATUS(GetDinDebounceValue(value)); }
DWORD SetDinDebounceValue(WORD* value, WORD* applied) { return BOARD_STATUS(SetDinDebounceValue(value, applied)); }
void ResetIO() { BOARD_VOID(ResetIO()); }

DWORD GetAnalogOutputConfig(TSAnalogOutputConfig* config) { return BOARD_STATUS(GetAnalogOutputConfig(config)); }
DWORD GetAnalogOutputStatus(TSAnalogOutputStatus* status) { return BOARD_STATUS(GetAnalogOutputStatus(status)); }
DWORD GetSineFrequencyStatus(TSSineFrequencyStatus* status) { return BOARD_STATUS(GetSineFrequencyStatus(status)); }
DWORD SetAnalogOutputConfig(const TSAnalogOutputConfig* config, TSAnalogOutputConfig* applied) {
  return BOARD_STATUS(SetAnalogOutputConfig(config, applied));
}
DWORD SetAnalogOutputStatus(TSAnalogOutputStatus* levels, TSAnalogOutputStatus* applied) {
  return BOARD_STATUS(SetAnalogOutputStatus(levels, applied));
}
DWORD SetSineFrequencyStatus(TSSineFrequencyStatus* frequency, TSSineFrequencyStatus* applied) {
  return BOARD_STATUS(SetSineFrequencyStatus(frequency, applied));
}
DWORD GetAnalogOutputHardwareLimits(TSAnalogOutputBoardSpanConfig* span) {
  return BOARD_STATUS(GetAnalogOutputHardwareLimits(span));
}
DWORD GetAnalogOutQty() { return BOARD_VALUE(DWORD, GetAnalogOutQty()); }

DWORD GetAlarmsOutQty() { return BOARD_VALUE(DWORD, GetAlarmsOutQty()); }
DWORD GetTTLOutQty() { return BOARD_VALUE(DWORD, GetTTLOutQty()); }
DWORD GetAvailableLedColors(TSGeneralIoLedColorsAvailable* colors) { return BOARD_STATUS(GetAvailableLedColors(colors)); }
int IsLedColorSupported(eGeneralIoLedColors color) { return BOARD_VALUE(int, IsLedColorSupported(color)); }
DWORD GetHardwareMaskForLed(TSGeneralIoLedDef* led) { return BOARD_STATUS(GetHardwareMaskForLed(led)); }
DWORD GetHardwareMaskForTTL(TSGeneralIoTTLDef* ttl) { return BOARD_STATUS(GetHardwareMaskForTTL(ttl)); }
// The result is a value and not a status: 0 with the library closed, and then the three outputs
// are not written.
DWORD GetHardwareMaskForAudioOut(int* state, DWORD* volume, DWORD* frequency) {
  return BOARD_VALUE(DWORD, GetHardwareMaskForAudioOut(state, volume, frequency));
}
DWORD GetHardwareMaskForBuzzerOut(int* state) { return BOARD_VALUE(DWORD, GetHardwareMaskForBuzzerOut(state)); }
DWORD GetHardwareAudioConfiguration(TSGeneralAudioBoardConfig* config) {
  return BOARD_STATUS(GetHardwareAudioConfiguration(config));
}
// The lock is held for as long as the board's test runs, so calls from other threads, FeedWatchDog
// included, wait until it is over.
DWORD TestLeds(DWORD milliseconds) { return BOARD_STATUS(TestLeds(milliseconds)); }

DWORD GetDOutQty() { return BOARD_VALUE(DWORD, GetDOutQty()); }
DWORD GetDInQty() { return BOARD_VALUE(DWORD, GetDInQty()); }
DWORD GetFanQty() { return BOARD_VALUE(DWORD, GetFanQty()); }
DWORD SetFanState(BYTE fan, BYTE on) { return BOARD_STATUS(SetFanState(fan, on)); }
DWORD GetDeadDevices(TSGeneralIoDeadDevices* devices) { return BOARD_STATUS(GetDeadDevices(devices)); }
// Gives 0 with the library closed and leaves the period unwritten, so look at the result before
// using it.
int IsWatchdogSupported(DWORD* period) { return BOARD_VALUE(int, IsWatchdogSupported(period)); }
DWORD EnableWatchDog(int* enable, int flag) { return BOARD_STATUS(EnableWatchDog(enable, flag)); }
DWORD FeedWatchDog() { return BOARD_STATUS(FeedWatchDog()); }
DWORD GeneralIoGetVersion(TGeneralIoVersion* version) { return BOARD_STATUS(GeneralIoGetVersion(version)); }
DWORD GetSoftVersion() { return BOARD_VALUE(DWORD, GetSoftVersion()); }
// Has no result to show a closed library, in which case both addresses stay as the caller set
// them; presetting them makes that visible.
void GetFpgaIoBar(DWORD* bar0, DWORD* bar1) { BOARD_VOID(GetFpgaIoBar(bar0, bar1)); }
