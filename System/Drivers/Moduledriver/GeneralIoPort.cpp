/*
 * Connects the driver's two port interfaces to the process-wide board I/O and identification
 * functions. The factories at the end hand out the adapters as shared pointers to the interfaces,
 * so callers never see the concrete classes. The I/O adapter remembers whether its library was
 * opened and closes it on destruction; the identification adapter keeps no state and reads afresh
 * on each call.
 */
#include "System/Drivers/Moduledriver/GeneralIoPort.h"

#include <cstring>

#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardio/Boardio.h"
#include "System/Drivers/Moduledriver/AcqProtocol.h"

namespace acqdriver {

// The ports pass records as plain bytes and the adapters cast them to these structures. A size
// that drifted would let the library read or write past a caller's buffer, so a mismatch stops the
// build.
static_assert(sizeof(TSGeneralIoStatus) == kGeneralIoStatusSize);
static_assert(sizeof(TSGeneralIoControl) == kGeneralIoControlSize);
static_assert(sizeof(TSGeneralIoConfig) == kGeneralIoConfigSize);
static_assert(sizeof(SModuleInformations) == kModuleInformationSize);

namespace {

// The board I/O library of this process, opened once per port and closed with it.
class BoardioPort final : public GeneralIoPort {
 public:
  ~BoardioPort() override {
    // Only a successful Open is balanced by a de-initialisation; a port that never opened leaves
    // the library alone.
    if (m_open) DrvGeneralIoDeInit();
  }
  bool Open() override {
    // Once open, further calls return true without initialising again. After a failure m_open
    // stays false, so a later call tries again.
    if (!m_open) m_open = DrvGeneralIoInit(u"\\Storage Card") == 1;
    return m_open;
  }
  DWORD SetReferenceClock(BYTE kind) override {
    ::SetReferenceClock(kind);
    return 0;
  }
  // The leading :: is needed here and in the methods below: without it the name would find the
  // member itself, not the library function.
  DWORD EnablePace(BYTE on) override { return ::EnablePace(on); }
  bool GetEnablePace() override { return ::GetEnablePace() != 0; }
  DWORD SelectPaceMode(BYTE mode, BYTE source) override { return ::SelectPaceMode(mode, source); }
  BYTE GetPaceMode() override {
    // Preset to 0, so that the answer is defined even if the library leaves it unwritten.
    BYTE mode = 0;
    ::GetPaceMode(&mode);
    return mode;
  }
  DWORD SetPaceFrequency(double hz, double* applied) override { return ::SetPaceFrequency(hz, applied); }
  DWORD GetPaceFrequency(double* hz) override { return ::GetPaceFrequency(hz); }
  void SetPaceLimiter(double hz) override { ::SetPaceLimiter(hz); }
  DWORD GetPaceLimiter(double* hz) override { return ::GetPaceLimiter(hz); }
  DWORD EnableSlowMode(BYTE on) override { return ::EnableSlowMode(on); }
  void SetSlowPace(BYTE on) override { ::SetSlowPace(on); }
  void GeneratePace() override { ::GeneratePace(); }
  void PurgeEncoderFifo() override { ::PurgeEncoderFifo(); }
  BYTE GetDataProducers() override { return ::GetDataProducers(); }
  DWORD GetGeneralIoStatus(BYTE* status) override {
    return ::GetGeneralIoStatus(reinterpret_cast<TSGeneralIoStatus*>(status));
  }
  DWORD GetGeneralIoControl(BYTE* control) override {
    return ::GetGeneralIoControl(reinterpret_cast<TSGeneralIoControl*>(control));
  }
  DWORD SetGeneralIoControl(const BYTE* control, BYTE* applied) override {
    return ::SetGeneralIoControl(reinterpret_cast<const TSGeneralIoControl*>(control),
                                 reinterpret_cast<TSGeneralIoControl*>(applied));
  }
  DWORD GetGeneralIoConfig(BYTE* config) override {
    return ::GetGeneralIoConfig(reinterpret_cast<TSGeneralIoConfig*>(config));
  }
  DWORD SetGeneralIoConfig(const BYTE* config, BYTE* applied) override {
    return ::SetGeneralIoConfig(reinterpret_cast<const TSGeneralIoConfig*>(config),
                                reinterpret_cast<TSGeneralIoConfig*>(applied));
  }

 private:
  bool m_open = false;
};

class IdentificationPort final : public ModuleIdentityPort {
 public:
  DWORD ReadModuleInfo(BYTE* record) override {
    SModuleInformations info;
    int result = moduleID_ReadModuleInfo(&info);
    // The record is copied whatever the result, so the caller must provide all
    // kModuleInformationSize bytes and test the returned status before using them.
    std::memcpy(record, &info, sizeof info);
    return static_cast<DWORD>(result);
  }
  DWORD ReadBoardInfo(unsigned board, BYTE* record) override {
    return static_cast<DWORD>(moduleID_ReadBoardInfo(static_cast<int>(board), record));
  }
  BYTE ReadPlatformType() override {
    tPlatformIdInformation2 platform{};
    // ReadInfo reports success as 0, the reverse of a truth value; any other result gives platform
    // type 0.
    return ReadInfo(&platform) == 0 ? platform.platformType : 0;
  }
};

}  // namespace

std::shared_ptr<GeneralIoPort> MakeGeneralIoPort() { return std::make_shared<BoardioPort>(); }

std::shared_ptr<ModuleIdentityPort> MakeModuleIdentityPort() { return std::make_shared<IdentificationPort>(); }

}  // namespace acqdriver
