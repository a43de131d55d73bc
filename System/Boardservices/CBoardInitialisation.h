// The steps of the hardware initialisation: the platform step, the module step and the DSP step,
// each bringing up its part from the images under one image folder, in board folders named
// after the part numbers of the boards.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"
#include "System/Boardaccess/IdentificationRecords.h"
#include "System/Boardservices/CBoardInitialisationResult.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CSlaveSerial.h"

class CBoardInitialisation {
 public:
  // The records are the caller's and are used only while the step runs.
  CBoardInitialisation(const tPlatformIdInformation2* platform, const SModuleInformations* module,
                       const CString& imageFolder);
  virtual ~CBoardInitialisation() = default;
  CBoardInitialisation(const CBoardInitialisation&) = delete;
  CBoardInitialisation& operator=(const CBoardInitialisation&) = delete;

  virtual CBoardInitialisationResult Initialise() = 0;

  CString GetKBRW614Folder() const { return m_folder + u"\\KBRW614"; }
  CString GetKBRL738Folder() const { return m_folder + u"\\KBRL738"; }
  CString GetKBRW464Folder() const { return m_folder + u"\\KBRW464"; }
  CString GetKBRW463Folder() const { return m_folder + u"\\KBRW463"; }
  CString GetKBRN826Folder() const { return m_folder + u"\\KBRN826"; }
  CString GetKBRW591Folder() const { return m_folder + u"\\KBRW591"; }

 protected:
  // Slave-serial programming of one FPGA, then the placing of its PCI window.
  static CBoardInitialisationResult ProgramFpga(CSlaveSerial::eFPGA_ID id, const CString& path);
  static bool FileExists(const CString& path);
  BYTE PlatformType() const;
  BYTE ModuleType() const;

  const tPlatformIdInformation2* m_platform;
  const SModuleInformations* m_module;
  CString m_folder;
};

class CPlatformInitialisation : public CBoardInitialisation, public CDriverInitialisation {
 public:
  CPlatformInitialisation(const tPlatformIdInformation2* platform, const CString& imageFolder);
  CBoardInitialisationResult Initialise() override;
  // Closes the board input/output library.
  virtual void Release();

 private:
  CBoardInitialisationResult MainBoard();
};

class CModuleInitialisation : public CBoardInitialisation, public CDriverInitialisation {
 public:
  CModuleInitialisation(const SModuleInformations* module, const CString& imageFolder);
  CBoardInitialisationResult Initialise() override;

  HANDLE GetAcquisitionDriverActivationHandle() override {
    return CDriverInitialisation::GetAcquisitionDriverActivationHandle();
  }
  HANDLE GetAcquisitionDriverIOControlHandle() override {
    return CDriverInitialisation::GetAcquisitionDriverIOControlHandle();
  }

 private:
  CBoardInitialisationResult CheckDriverVersion(DWORD expected);
  CBoardInitialisationResult SendEddyBoardInformation();
};

class CDspInitialisation : public CBoardInitialisation {
 public:
  CDspInitialisation(const tPlatformIdInformation2* platform, const SModuleInformations* module,
                     const CString& imageFolder);
  CBoardInitialisationResult Initialise() override;
  // Closes the DSP link.
  virtual void Release();
  void SetDriverHandle(HANDLE handle) { m_driver = handle; }

 private:
  HANDLE m_driver = INVALID_HANDLE_VALUE;
};
