// The firmware of a UT or phased-array module in one call: the FPGA part, the DSP program and the
// DSP link check, each error collected in the caller's array. The older form of the hardware
// initialisation, with its own folders, driver keys, images and expected versions.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Mfc/Array.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Watchkeeper/CFPGAProgrammation.h"

// Extends the FPGA and driver sequence of the base class with the DSP stages and keeps what they
// found for later display. A caller runs one of the two ProgramFirmware methods, reads the codes
// from the array, and then asks the getters that belong to those codes. Each version pair is
// written only by the stage that compares it, and a new run does not clear pairs left by an
// earlier one, so a getter has meaning only together with its code.
class CFirmwareProgrammation : public CFPGAProgrammation {
 public:
  // The FPGA part's numbers, then those of the DSP part.
  enum EError {
    eSuccess = 0,
    eAcquisitionImageMissing = 1,
    eAcquisitionLoadFailed = 2,
    eWindowGFRN352 = 3,
    eWindowInterface = 4,
    eUnsupportedFpga = 5,
    eInitTimeout = 6,
    eBitFileNotOpened = 7,
    eNoGpioBase = 8,
    eNoMatchingBoard = 9,
    eDriverFailed = 10,
    eDriverVersion = 11,
    eFpgaVersionMismatch = 12,
    eWindowGFRL283 = 13,
    ePlatformRecord = 14,
    eNoDspBoard = 15,
    eDspImageMissing = 16,
    eDspVersion = 17,
    // Keep this and the next three values consecutive: ManageDSPLinkReturnedValue accepts them as
    // a range.
    eDspLinkStamp = 18,
    eDspProgramIncompatible = 19,
    eDriverIncompatible = 20,
    eBoardIoIncompatible = 21,
  };

  CFirmwareProgrammation() = default;
  CFirmwareProgrammation(const CFirmwareProgrammation&) = default;
  CFirmwareProgrammation& operator=(const CFirmwareProgrammation&) = default;
  ~CFirmwareProgrammation() override = default;

  // Can return true with errors in the array, since version mismatches do not stop the run;
  // callers have to look at both.
  bool ProgramFirmware_UT(CString root, HANDLE& activation, HANDLE& ioControl, CArray<EError>& errors);
  bool ProgramFirmware_PA(CString root, HANDLE& activation, HANDLE& ioControl, CArray<EError>& errors);

  CString GetDSPVersion() const { return m_dspVersion; }
  CString GetDSPExpectedVersion() const { return m_dspExpectedVersion; }
  // This pair is filled only with eDspLinkStamp; in that case the three pairs below are not
  // updated.
  CString GetDSPLinkVersion() const { return m_linkStamp; }
  CString GetDSPLinkExpectedVersion() const { return m_linkExpectedStamp; }
  CString GetDSPLinkDSPVersion() const { return m_linkDspVersion; }
  CString GetDSPLinkExpectedDSPVersion() const { return m_linkExpectedDspVersion; }
  CString GetDSPLinkAcqDriverVersion() const { return m_linkDriverVersion; }
  CString GetDSPLinkExpectedAcqDriverVersion() const { return m_linkExpectedDriverVersion; }
  CString GetDSPLinkIODriverVersion() const { return m_linkIoVersion; }
  CString GetDSPLinkExpectedIODriverVersion() const { return m_linkExpectedIoVersion; }
  // Set by a phased-array run from the board's option flag; a UT run leaves it untouched.
  bool IsPAPRBoard() const { return m_paprBoard; }

 protected:
  EError ProgramDSP_UT(const CString& root);
  EError ProgramDSP_PA(const CString& root);
  // Expects the full path of the image and stores both DSP version texts before comparing them.
  EError InitializeDSP(const CString& image, DWORD expectedVersion);
  EError ValidateDSPLinkIntegrity(HANDLE driver, eDspApplicationType application);
  bool IsUTDSPCQNeeded();
  bool ManageFPGAReturnedValue(EError code, CArray<EError>& errors);
  bool ManageDSPReturnedValue(EError code, CArray<EError>& errors);
  bool ManageDSPLinkReturnedValue(EError code, CArray<EError>& errors);

 private:
  bool Program(const CString& root, bool phasedArray, HANDLE& activation, HANDLE& ioControl, CArray<EError>& errors);

  CString m_dspVersion;
  CString m_dspExpectedVersion;
  CString m_linkStamp;
  CString m_linkExpectedStamp;
  // Of these three pairs at most one is written per link check, the one for the part that failed.
  CString m_linkDspVersion;
  CString m_linkExpectedDspVersion;
  CString m_linkDriverVersion;
  CString m_linkExpectedDriverVersion;
  CString m_linkIoVersion;
  CString m_linkExpectedIoVersion;
  bool m_paprBoard = false;
};
