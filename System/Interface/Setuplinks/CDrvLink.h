// The base of every settings-to-driver link: the handle of the acquisition-module driver, the one
// way to call it, the board type and the module's maximum gain.
#pragma once

#include "Platform/Kernel/WinTypes.h"

struct IMechanical;
struct IEncoder;
struct IPatch;
struct IHXTGroup;
struct TSGeneralIoConfig;
enum EEncoderType : LONG;
enum EAxisPositioning : LONG;

class CDrvLink {
 public:
  // The driver's board type codes; no operation of the library interprets them.
  enum eBoardType : WORD { eBoardTypeUnknown = 0 };

  virtual ~CDrvLink();
  CDrvLink(const CDrvLink& other) = default;
  CDrvLink& operator=(const CDrvLink& other) = default;

  HRESULT GetBoardType(eBoardType& type);
  // The module's maximum gain in dB; 0.0 until one module-information read has succeeded.
  double GetModuleMaximumGain() const;
  // Forgets the cached module values (the module was replaced, or a test starts afresh).
  static void ForgetModuleInformation();

  // Encoders and acquisition synchronisation from the mechanical part of the setup. Each answers
  // S_OK, the board's non-zero status, or E_FAIL when the driver call itself fails.
  HRESULT SetEncoder(IMechanical* mechanical, bool& synchroAccepted);
  void SetEnableData(IEncoder* const encoders[2], const TSGeneralIoConfig& applied, IPatch* patch);
  HRESULT SetEncoderResol2Drv(double resolution, double& preset, IHXTGroup* mechanicalGroup, BYTE encoder,
                              int invert);
  HRESULT SetEncoderType2Drv(EEncoderType& type, IHXTGroup* mechanicalGroup, BYTE encoder);
  HRESULT SetEncoderSynchro2Drv(IHXTGroup* patchGroup, bool& synchroAccepted);
  HRESULT EnableEncoder2Drv(const bool& encoder1On, const bool& encoder2On, IHXTGroup* mechanicalGroup);

 protected:
  explicit CDrvLink(HANDLE& hDriver);

  // S_OK when the device call succeeds, E_FAIL otherwise; the byte count is not used.
  HRESULT CallDriver(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize) const;
  // The same, with the number of answer bytes the driver reported.
  HRESULT CallDriver(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD& returned) const;

  BYTE GetSynchroSourceFromPositionings(const EAxisPositioning& scan, const EAxisPositioning& index);

  HANDLE m_hDriver;

 private:
  HRESULT ReadConfig(TSGeneralIoConfig& config) const;
  HRESULT WriteConfig(const TSGeneralIoConfig& config, TSGeneralIoConfig& applied) const;
};
