// Brings the instrument's hardware from power-on to acquisition: the platform's FPGAs, the
// plugged module's FPGAs and stream driver, and its DSP program, in that order. Every failure
// and warning becomes one entry of the caller's array; warnings let the initialisation go on.
// The caller keeps the driver's two handles, closes and deactivates the driver itself at exit,
// then calls Uninit.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"
#include "Platform/Mfc/Array.h"
#include "System/Boardservices/CBoardInitialisation.h"
#include "System/Boardservices/CHardwareInitialisationResult.h"


class CHardwareInitialisation {
 public:
  CHardwareInitialisation() = default;
  virtual ~CHardwareInitialisation();
  CHardwareInitialisation(const CHardwareInitialisation&) = delete;
  CHardwareInitialisation& operator=(const CHardwareInitialisation&) = delete;

  // True when every step succeeded or only warned.
  bool Init(const CString& imageFolder, CArray<CHardwareInitialisationResult>* results);
  void Uninit();
  HANDLE GetAcquisitionDriverActivationHandle();
  HANDLE GetAcquisitionDriverIOControlHandle();

 protected:
  int ReadPlatformInfo(tPlatformIdInformation2* info);
  int ReadModuleInfo(SModuleInformations* info);
  bool ManagePlatformInfoResult(int error, CArray<CHardwareInitialisationResult>* results);
  bool ManageModuleInfoResult(int error, CArray<CHardwareInitialisationResult>* results);
  bool ManagePlatformInitialisationResult(const CBoardInitialisationResult& result,
                                          CArray<CHardwareInitialisationResult>* results);
  bool ManageModuleInitialisationResult(const CBoardInitialisationResult& result,
                                        CArray<CHardwareInitialisationResult>* results);
  bool ManageDspInitialisationResult(const CBoardInitialisationResult& result,
                                     CArray<CHardwareInitialisationResult>* results);

 private:
  void Append(CHardwareInitialisationResult::TResultCode code, const CBoardInitialisationResult& board,
              CArray<CHardwareInitialisationResult>* results);
  void DeleteSteps();

  CPlatformInitialisation* m_platform = nullptr;
  CModuleInitialisation* m_module = nullptr;
  CDspInitialisation* m_dsp = nullptr;
};
