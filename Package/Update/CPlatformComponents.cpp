/*
 * Turns the platform's identification record and the keyboard's board report into six update
 * components, each with a file path below the package's hardware folder and a dependency made of
 * an id and a packed version. SetUp has to run before Validate, because it fills in the components
 * and decides whether the keyboard's program is judged. Versions arrive as floats and pass through
 * PackFirmwareVersion; without a record in the newer layout, the parts other than the keyboard are
 * given kFirstVersion.
 */
#include "Package/Update/CPlatformComponents.h"

#include <cmath>
#include <cstring>

#include "Platform/Devices/KeyboardIoControl.h"

namespace {

// The versions of the hardware parts in the platform's identification record.
constexpr size_t kSecondFpgaVersionOffset = 285;
constexpr size_t kFirstFpgaVersionOffset = 289;
constexpr size_t kPowerUpLogicVersionOffset = 293;
constexpr size_t kBiosVersionOffset = 297;
constexpr size_t kPlatformModelOffset = 57;
// Platform models whose keyboard controller runs the second keyboard program.
constexpr BYTE kSecondKeyboardModels[] = {2, 3};

constexpr DWORD kKeyboardBoardDependency = 11;
constexpr DWORD kKeyboardWQBoardDependency = 15;
constexpr DWORD kBiosDependency = 10;
constexpr DWORD kPowerUpLogicDependency = 8;
constexpr DWORD kFirstFpgaDependency = 4;
constexpr DWORD kSecondFpgaDependency = 6;

}  // namespace

TPackedVersion CPlatformComponents::RecordVersion(const BYTE* record, size_t offset) {
  float version = 0;
  // The version offsets are odd, so the four bytes are copied out instead of being read through a
  // float pointer, which would be misaligned. The record must hold at least offset + 4 bytes.
  std::memcpy(&version, record + offset, sizeof version);
  return PackFirmwareVersion(version);
}

TPackedVersion CPlatformComponents::PackFirmwareVersion(float version) {
  // The comparison is negated so that a NaN fails it too and gives 0, as do zero, negative values
  // and anything from 32 up.
  if (!(version > 0) || version >= 32) return 0;
  // Rounding is needed because 2.3 is stored as about 2.29999995: it gives 230 hundredths, hence
  // major 2 and minor 30, reduced to 3 below. Truncation would give 229. For 1.25 the minor stays
  // 25.
  const long hundredths = std::lround(static_cast<double>(version) * 100);
  const DWORD major = static_cast<DWORD>(hundredths / 100);
  DWORD minor = static_cast<DWORD>(hundredths % 100);
  if (minor % 10 == 0) minor /= 10;
  return (3u << kPackedVersionKindShift) | (major << kPackedVersionMajorShift) | (minor << kPackedVersionMinorShift);
}

void CPlatformComponents::SetUp(const CString& source, const SPlatform& platform) {
  const CString hardware = source + kHardwareFolder;
  const bool older = platform.olderRecord || platform.record == nullptr;
  // The older flag is also set for a null record, which keeps RecordVersion from reading through a
  // null pointer.
  auto version = [&](size_t offset) { return older ? kFirstVersion : RecordVersion(platform.record, offset); };

  bool secondKeyboard = false;
  if (platform.record) {
    for (BYTE model : kSecondKeyboardModels) secondKeyboard = secondKeyboard || platform.record[kPlatformModelOffset] == model;
  }
  CUpdateComponent& keyboard = m_components[eKeyboard];
  keyboard.SetComponentId(secondKeyboard ? CUpdateComponent::eKeyboardWQ : CUpdateComponent::eKeyboard);
  keyboard.SetPath(hardware + (secondKeyboard ? u"\\HMDQ418.a90" : u"\\HMDQ417.a90"));
  DWORD keyboardDependency = secondKeyboard ? kKeyboardWQBoardDependency : kKeyboardBoardDependency;
  TPackedVersion keyboardVersion = kFirstVersion;
  const stMCUBoardInfo* board = platform.keyboardBoard;
  // The board's report replaces the defaults when both family and version are non-zero; otherwise
  // the dependency follows the platform model and the version stays kFirstVersion.
  if (board && board->family != 0 && board->version != 0) {
    keyboardDependency = board->family;
    keyboardVersion = PackFirmwareVersion(board->version);
  }
  keyboard.SetDependency(keyboardDependency, keyboardVersion);

  const CString fpgas = older ? u"\\FPGA\\Rev-B" : u"\\FPGA\\Rev-C";
  struct SPart {
    eIndex index;
    DWORD id;
    CString path;
    DWORD dependency;
    size_t versionOffset;
  };
  const SPart parts[] = {
      {eBios, CUpdateComponent::eBios, u"\\bios.bin", kBiosDependency, kBiosVersionOffset},
      {eBootLoader, CUpdateComponent::eBootLoader, u"\\start16.com", kBiosDependency, kBiosVersionOffset},
      {ePowerUpLogic, CUpdateComponent::ePowerUpLogic, u"\\GFRN425.xsvf", kPowerUpLogicDependency,
       kPowerUpLogicVersionOffset},
      {eFirstFpga, CUpdateComponent::eFirstFpga, fpgas + u"\\GFRN352.bit", kFirstFpgaDependency,
       kFirstFpgaVersionOffset},
      {eSecondFpga, CUpdateComponent::eSecondFpga, fpgas + u"\\GFRN426.bit", kSecondFpgaDependency,
       kSecondFpgaVersionOffset},
  };
  for (const SPart& part : parts) {
    CUpdateComponent& component = m_components[part.index];
    component.SetComponentId(part.id);
    component.SetPath(hardware + part.path);
    component.SetDependency(part.dependency, version(part.versionOffset));
  }
  m_keyboardJudged = !older;
}

bool CPlatformComponents::Validate(DWORD* status) {
  for (eIndex index : {eBios, eBootLoader, ePowerUpLogic, eFirstFpga, eSecondFpga, eKeyboard}) {
    if (index == eKeyboard && !m_keyboardJudged) continue;
    if (!m_components[index].Validate()) {
      if (status) *status = m_components[index].GetStatus();
      return false;
    }
  }
  if (status) *status = 0;
  return true;
}
