#include "System/Boardservices/CHardwareInitialisation.h"

#include <cstring>
#include <new>

#include "System/Boardaccess/ModuleIdentification.h"

namespace {
using Board = CBoardInitialisationResult;
using Hardware = CHardwareInitialisationResult;
}  // namespace

CHardwareInitialisation::~CHardwareInitialisation() { DeleteSteps(); }

void CHardwareInitialisation::DeleteSteps() {
  delete m_dsp;
  delete m_module;
  delete m_platform;
  m_dsp = nullptr;
  m_module = nullptr;
  m_platform = nullptr;
}

int CHardwareInitialisation::ReadPlatformInfo(tPlatformIdInformation2* info) {
  std::memset(info, 0, sizeof *info);
  return ReadInfo(info);
}

int CHardwareInitialisation::ReadModuleInfo(SModuleInformations* info) {
  std::memset(info, 0, sizeof *info);
  return moduleID_ReadModuleInfo(info);
}

void CHardwareInitialisation::Append(Hardware::TResultCode code, const Board& board, CArray<Hardware>* results) {
  Hardware entry;
  entry = board;
  entry = code;
  results->Add(entry);
}

bool CHardwareInitialisation::ManagePlatformInfoResult(int error, CArray<Hardware>* results) {
  if (error == 0) return true;
  Hardware entry;
  entry = Hardware::ePlatformInfoFailed;
  entry.SetBoardCode(static_cast<DWORD>(error));
  results->Add(entry);
  return false;
}

bool CHardwareInitialisation::ManageModuleInfoResult(int error, CArray<Hardware>* results) {
  if (error == 0) return true;
  Hardware entry;
  entry = Hardware::eModuleInfoFailed;
  entry.SetBoardCode(static_cast<DWORD>(error));
  results->Add(entry);
  return false;
}

bool CHardwareInitialisation::ManagePlatformInitialisationResult(const Board& result, CArray<Hardware>* results) {
  if (result) return true;
  Append(Hardware::ePlatformFailed, result, results);
  return false;
}

bool CHardwareInitialisation::ManageModuleInitialisationResult(const Board& result, CArray<Hardware>* results) {
  switch (result.GetCode()) {
    case Board::eSuccess:
      return true;
    case Board::eFpgaVersionWarning:
    case Board::eDriverVersionWarning:
      Append(Hardware::eModuleWarning, result, results);
      return true;
    case Board::eEddyBoardInfoFailed:
      Append(Hardware::eModuleInfoFailed, result, results);
      return false;
    default:
      Append(Hardware::eModuleFailed, result, results);
      return false;
  }
}

bool CHardwareInitialisation::ManageDspInitialisationResult(const Board& result, CArray<Hardware>* results) {
  Board::TResultCode code = result.GetCode();
  if (code == Board::eSuccess) return true;
  if (code >= Board::eDspVersionWarning && code <= Board::eBoardIoIncompatible) {
    Append(Hardware::eDspWarning, result, results);
    return true;
  }
  Append(Hardware::eDspFailed, result, results);
  return false;
}

bool CHardwareInitialisation::Init(const CString& imageFolder, CArray<Hardware>* results) {
  if (!results) return false;
  // A second run starts from fresh steps instead of leaking the first run's.
  Uninit();
  tPlatformIdInformation2 platform;
  if (!ManagePlatformInfoResult(ReadPlatformInfo(&platform), results)) return false;
  SModuleInformations module;
  if (!ManageModuleInfoResult(ReadModuleInfo(&module), results)) return false;

  m_platform = new (std::nothrow) CPlatformInitialisation(&platform, imageFolder);
  m_module = m_platform ? new (std::nothrow) CModuleInitialisation(&module, imageFolder) : nullptr;
  m_dsp = m_module ? new (std::nothrow) CDspInitialisation(&platform, &module, imageFolder) : nullptr;
  if (!m_dsp) {
    Append(Hardware::eOutOfMemory, Board(), results);
    return false;
  }
  if (!ManagePlatformInitialisationResult(m_platform->Initialise(), results)) return false;
  if (!ManageModuleInitialisationResult(m_module->Initialise(), results)) return false;
  m_dsp->SetDriverHandle(m_module->GetAcquisitionDriverIOControlHandle());
  return ManageDspInitialisationResult(m_dsp->Initialise(), results);
}

void CHardwareInitialisation::Uninit() {
  if (m_dsp) {
    m_dsp->Release();
    m_dsp->SetDriverHandle(nullptr);
  }
  if (m_platform) m_platform->Release();
  DeleteSteps();
}

HANDLE CHardwareInitialisation::GetAcquisitionDriverActivationHandle() {
  return m_module ? m_module->GetAcquisitionDriverActivationHandle() : nullptr;
}

HANDLE CHardwareInitialisation::GetAcquisitionDriverIOControlHandle() {
  return m_module ? m_module->GetAcquisitionDriverIOControlHandle() : nullptr;
}
