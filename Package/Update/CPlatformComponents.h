// The six firmware components of a platform update package, with the hardware parts they are
// judged against: where each lies below the package's "Hardware" folder and which version of the
// platform it must accept.
#pragma once

#include "Package/Update/CUpdateComponent.h"
#include "Platform/Kernel/CString.h"

struct stMCUBoardInfo;

class CPlatformComponents {
 public:
  enum eIndex { eKeyboard, eBios, eBootLoader, ePowerUpLogic, eFirstFpga, eSecondFpga, eCount };

  // What the platform reports of itself: its identification record (304 bytes) and whether it was
  // stored in the older layout, and the keyboard controller's board report when it was read.
  struct SPlatform {
    const BYTE* record = nullptr;
    bool olderRecord = false;
    const stMCUBoardInfo* keyboardBoard = nullptr;
  };

  static constexpr const char16_t* kHardwareFolder = u"\\Hardware";
  static constexpr TPackedVersion kFirstVersion = 0xC1000000;  // 1.0R0

  // `source` is the package's folder, without a trailing backslash.
  void SetUp(const CString& source, const SPlatform& platform);
  // In the order the update judges them; the keyboard's program is not judged on a platform of
  // the older record. False with the first failing component's status in `status`.
  bool Validate(DWORD* status);

  CUpdateComponent& operator[](eIndex index) { return m_components[index]; }
  const CUpdateComponent& operator[](eIndex index) const { return m_components[index]; }

  // The keyboard controller reports its firmware version as a float ("2.3"); as a packed
  // version, the digits after the point are the minor number.
  static TPackedVersion PackFirmwareVersion(float version);
  // The identification record keeps the versions of the platform and of its parts as floats
  // ("1.2"), read here as packed versions the same way; 0 for none (the record's -8.0).
  static TPackedVersion RecordVersion(const BYTE* record, size_t offset);

 private:
  CUpdateComponent m_components[eCount];
  bool m_keyboardJudged = true;
};
