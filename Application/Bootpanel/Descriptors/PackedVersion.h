// Packed versions: kind, test flag, major, minor, build and test-build number in 32 bits, as the
// descriptors of every installed component carry them.
#pragma once

#include <cstdint>

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

typedef DWORD TPackedVersion;

// Bits 31-30: kind (3 R, 2 B, 1 D, 0 none); bit 29: test build; 28-24 major; 23-16 minor;
// 15-8 build; 7-0 test-build number.
constexpr DWORD kPackedVersionKindShift = 30;
constexpr DWORD kPackedVersionTestFlag = 0x20000000;
constexpr DWORD kPackedVersionMajorShift = 24;
constexpr DWORD kPackedVersionMinorShift = 16;
constexpr DWORD kPackedVersionBuildShift = 8;
// Only major, minor and build take part in comparisons.
constexpr DWORD kPackedVersionCompareMask = 0x1FFFFF00;

TPackedVersion ParsePackedVersion(LPCWSTR text);
CString FormatPackedVersion(TPackedVersion version);
bool IsValidVersionText(LPCWSTR text);
TPackedVersion ParseVersionText(LPCWSTR text);
signed char ComparePackedVersions(TPackedVersion a, TPackedVersion b);
bool IsVersionInRange(TPackedVersion version, TPackedVersion minimum, TPackedVersion maximum);
