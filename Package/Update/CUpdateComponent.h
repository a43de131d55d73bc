// One firmware image of a platform update package (the BIOS, the boot loader, the power-up
// logic, an FPGA of the start-up partition, the keyboard microcontroller's program): the image
// travels with its wrapped descriptor, is judged against the hardware part it is meant for and
// staged without the descriptor for writing.
#pragma once

#include "Application/Bootpanel/Descriptors/PackedVersion.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class CUpdateComponent {
 public:
  // The component ids of the descriptors' trailers.
  enum eComponentId : DWORD {
    eBios = 2,
    eBootLoader = 3,
    eFirstFpga = 5,
    eSecondFpga = 7,
    ePowerUpLogic = 9,
    eKeyboard = 12,
    eKeyboardWQ = 16,
  };
  // The low byte of a status code; the byte above carries the exception's own code where one is
  // given.
  enum eStatusCode : WORD {
    eValid = 0,
    eDependencyReadFailed = 1,
    eReadFileError = 2,
    eReadValidationError = 3,
    eDependencyFileError = 4,
    eDependencyValidationError = 5,
    eWrongComponent = 7,
    eNoDependencyEntry = 8,
    eVersionOutOfRange = 9,
    eStageFileError = 10,
    eStageValidationError = 11,
  };
  static constexpr const char16_t* kDescriptorExtension = u"wrp";
  static constexpr const char16_t* kStagingFolder = u"\\Temp\\";

  explicit CUpdateComponent(DWORD componentId = 0) : m_componentId(componentId) {}

  void SetComponentId(DWORD componentId) { m_componentId = componentId; }
  // The plain image; its descriptor file is the same path followed by ".wrp".
  void SetPath(const CString& path);
  void SetDependency(DWORD dependencyId, TPackedVersion currentVersion);

  // True when the descriptor file is whole, is this component's, and accepts the hardware part;
  // otherwise the status says why.
  bool Validate();
  // Component id << 24, the dependency id's low byte << 16, a 16-bit code.
  DWORD GetStatus() const { return m_status; }

  // Copies the descriptor file into the staging folder under the image's name and cuts the
  // descriptor off; the staged path. A copy that could not be made whole is not left there, so
  // that the write that follows fails on the missing file instead of writing a wrong image.
  CString Stage();
  void DeleteStaged();

  DWORD GetComponentId() const { return m_componentId; }
  TPackedVersion GetComponentVersion() const { return m_componentVersion; }
  DWORD GetDependencyId() const { return m_dependencyId; }
  TPackedVersion GetCurrentVersion() const { return m_currentVersion; }
  const CString& GetPath() const { return m_path; }
  const CString& GetDescriptorPath() const { return m_descriptorPath; }
  const CString& GetStagedPath() const { return m_stagedPath; }

 private:
  void SetStatus(WORD code);
  void SetStatus(int exceptionCode, WORD step) { SetStatus(static_cast<WORD>((exceptionCode << 8) + step)); }

  DWORD m_componentId = 0;
  TPackedVersion m_componentVersion = 0;
  DWORD m_dependencyId = 0;
  TPackedVersion m_currentVersion = 0;
  CString m_path;
  CString m_descriptorPath;
  CString m_stagedPath;
  DWORD m_status = 0;
};
