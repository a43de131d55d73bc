/*
 * Chains three stages for a module: the FPGA and driver part inherited from the base class, the
 * start of the DSP program, and the version check of the DSP link. Program runs them in that order
 * and passes each stage's code to a Manage function, which appends an error to the caller's array
 * and answers whether to go on. Version mismatches are recorded but do not stop the chain; other
 * errors of the first two stages do. The expected and actual versions stay in members as text.
 */
#include "System/Watchkeeper/CFirmwareProgrammation.h"

#include "Platform/Kernel/Files.h"
#include "System/Boardservices/CFirmwareInfo.h"

namespace {

constexpr DWORD kLinkStamp = 0x81000300;

// One row of the DSP program table.
struct DspProgram {
  const char16_t* image;
  DWORD version;
  eDspApplicationType application;
};

// This row is not reachable through ProgramFor; it is chosen by the platform type, through
// IsUTDSPCQNeeded.
constexpr DspProgram kCq = {u"\\CQApp463.rec", 0x61000004, eDspApplicationUtWq};
constexpr DspProgram kUt463 = {u"\\UtApp463.rec", 0x61020002, eDspApplicationUt};
constexpr DspProgram kUt464 = {u"\\UtApp464.rec", 0x61020002, eDspApplicationUt};
constexpr DspProgram kPa464 = {u"\\PaApp464.rec", 0x61020001, eDspApplicationPhasedArray};
constexpr DspProgram kPa591 = {u"\\PaApp591.rec", 0x61020001, eDspApplicationPhasedArray};

// The program for a board the search found; null for none.
const DspProgram* ProgramFor(bool phasedArray, BYTE boardType) {
  // A null result makes the ProgramDSP methods return eNoDspBoard.
  if (!phasedArray) return boardType == 4 ? &kUt463 : boardType == 2 ? &kUt464 : nullptr;
  return boardType == 1 || boardType == 12 ? &kPa464 : boardType == 10 ? &kPa591 : nullptr;
}

CString VersionText(DWORD version) {
  CString text;
  CFirmwareInfo::VersionDwordToString(version, text);
  return text;
}

}  // namespace

bool CFirmwareProgrammation::ProgramFirmware_UT(CString root, HANDLE& activation, HANDLE& ioControl,
                                                CArray<EError>& errors) {
  return Program(root, false, activation, ioControl, errors);
}

bool CFirmwareProgrammation::ProgramFirmware_PA(CString root, HANDLE& activation, HANDLE& ioControl,
                                                CArray<EError>& errors) {
  return Program(root, true, activation, ioControl, errors);
}

bool CFirmwareProgrammation::Program(const CString& root, bool phasedArray, HANDLE& activation, HANDLE& ioControl,
                                     CArray<EError>& errors) {
  // The cast carries the bare number over, so codes 0 to 14 have to stay equal in both enums.
  auto code = static_cast<EError>(ProgramFPGAs(root, phasedArray, activation, ioControl));
  // The search again: its answer replaces a clean result, and its board picks the DSP table row.
  BoardSearch board;
  auto searched = static_cast<EError>(SearchBoard(phasedArray, board));
  if (code == eSuccess) code = searched;
  if (!ManageFPGAReturnedValue(code, errors)) return false;

  if (!ManageDSPReturnedValue(phasedArray ? ProgramDSP_PA(root) : ProgramDSP_UT(root), errors)) return false;

  // Has to make the same choice as ProgramDSP_UT, where the platform type also goes before the
  // board type; otherwise the link would be checked for another application than the one loaded.
  const DspProgram* program = !phasedArray && IsUTDSPCQNeeded() ? &kCq : ProgramFor(phasedArray, board.boardType);
  eDspApplicationType application = program ? program->application : eDspApplicationPhasedArray;
  return ManageDSPLinkReturnedValue(ValidateDSPLinkIntegrity(ioControl, application), errors);
}

// True means "continue", not "no error". The array is only appended to, so entries from an earlier
// call remain in it.
bool CFirmwareProgrammation::ManageFPGAReturnedValue(EError code, CArray<EError>& errors) {
  if (code == eSuccess) return true;
  errors.Add(code);
  // StartDriver returns these two codes after it has opened the driver, so ioControl is usable for
  // the link check that follows.
  return code == eDriverVersion || code == eFpgaVersionMismatch;
}

bool CFirmwareProgrammation::ManageDSPReturnedValue(EError code, CArray<EError>& errors) {
  if (code == eSuccess) return true;
  errors.Add(code);
  return code == eDspVersion;
}

bool CFirmwareProgrammation::ManageDSPLinkReturnedValue(EError code, CArray<EError>& errors) {
  if (code == eSuccess) return true;
  errors.Add(code);
  // A range test: it depends on the four link codes, 18 to 21, being consecutive.
  // ValidateDSPLinkIntegrity returns no other error, so a link error is recorded while the whole
  // run still answers true.
  return code >= eDspLinkStamp && code <= eBoardIoIncompatible;
}

bool CFirmwareProgrammation::IsUTDSPCQNeeded() {
  BYTE type = 0;
  // An unreadable platform record counts as "not needed", and the choice then falls to the board
  // type.
  return PlatformType(type) && type == 3;
}

CFirmwareProgrammation::EError CFirmwareProgrammation::ProgramDSP_UT(const CString& root) {
  const DspProgram* program = nullptr;
  if (IsUTDSPCQNeeded()) {
    program = &kCq;
  } else {
    BoardSearch board;
    if (SearchBoard(false, board) == CFPGAProgrammation::eSuccess) program = ProgramFor(false, board.boardType);
  }
  if (!program) return eNoDspBoard;
  return InitializeDSP(HardwareFolder(root, false) + u"\\DSP" + program->image, program->version);
}

CFirmwareProgrammation::EError CFirmwareProgrammation::ProgramDSP_PA(const CString& root) {
  BoardSearch board;
  const DspProgram* program = nullptr;
  if (SearchBoard(true, board) == CFPGAProgrammation::eSuccess) program = ProgramFor(true, board.boardType);
  if (!program) return eNoDspBoard;
  // Reached only when a program was found; before that an error leaves the value of an earlier
  // run. For board type 10 the option is never set, so this becomes false.
  m_paprBoard = board.option;
  return InitializeDSP(HardwareFolder(root, true) + u"\\DSP" + program->image, program->version);
}

// A missing image returns before the mailbox is touched and leaves both version texts unchanged.
CFirmwareProgrammation::EError CFirmwareProgrammation::InitializeDSP(const CString& image, DWORD expectedVersion) {
  if (GetFileAttributes(image) == INVALID_FILE_ATTRIBUTES) return eDspImageMissing;
  // The link stays open for the processes that use the module after this call.
  DspmailboxInit(nullptr);
  InitDSP(image.GetString());
  CFirmwareInfo().GetDSPVersion(m_dspVersion);
  m_dspExpectedVersion = VersionText(expectedVersion);
  // The comparison is between texts, so GetDSPVersion has to deliver the same format as
  // VersionDwordToString.
  return m_dspVersion == m_dspExpectedVersion ? eSuccess : eDspVersion;
}

CFirmwareProgrammation::EError CFirmwareProgrammation::ValidateDSPLinkIntegrity(HANDLE driver,
                                                                                eDspApplicationType application) {
  TDspLinkVersion link{};
  DspLinkCheckVersion(driver, application, &link);
  // The stamp comes first because the other fields are used only when it matches. The record
  // starts zeroed, so if the call fills in nothing, stamp 0 ends here as eDspLinkStamp.
  if (link.stamp != kLinkStamp) {
    m_linkStamp = VersionText(link.stamp);
    m_linkExpectedStamp = VersionText(kLinkStamp);
    return eDspLinkStamp;
  }
  CString actual = VersionText(link.actual), expected = VersionText(link.expected);
  // One part is reported per call: failedPart 2 stores the driver pair and returns
  // eDriverIncompatible, while values outside 1 to 3 mean the link is accepted.
  switch (link.failedPart) {
    case 1:
      m_linkDspVersion = actual;
      m_linkExpectedDspVersion = expected;
      return eDspProgramIncompatible;
    case 2:
      m_linkDriverVersion = actual;
      m_linkExpectedDriverVersion = expected;
      return eDriverIncompatible;
    case 3:
      m_linkIoVersion = actual;
      m_linkExpectedIoVersion = expected;
      return eBoardIoIncompatible;
    default:
      return eSuccess;
  }
}
