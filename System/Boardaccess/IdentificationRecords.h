// The identification records of the platform and of the acquisition modules, as their memories
// hold them (little-endian, packed), and the result codes of the functions that read and write
// them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Kernel/WinTypes.h"

enum eModuleIDErrors {
  eModuleID_Success = 0,
  eModuleID_Checksum = 1,  // the data is delivered all the same
  eModuleID_ReadFailed = 2,
  eModuleID_WriteFailed = 3,
  eModuleID_BadLength = 4,
  eModuleID_BadBoardIndex = 5,
  eModuleID_OutOfMemory = 6,
  eModuleID_NoBoardInfo = 8,
};

enum ePlatformIDErrors {
  ePlatformID_Success = 0,
  ePlatformID_Checksum = 1,
  ePlatformID_ReadFailed = 2,
  ePlatformID_WriteFailed = 3,
  ePlatformID_BadLength = 5,
};

enum eAcqBoardType {
  eAcqBoard_PA16_128 = 1,
  eAcqBoard_UTBesidePA = 2,
  eAcqBoard_UT = 4,
  eAcqBoard_UTEC = 6,
  eAcqBoard_EC = 8,
  eAcqBoard_Type9 = 9,
  eAcqBoard_PA32_1 = 10,
  eAcqBoard_PA32_2 = 11,
  eAcqBoard_PA16_16 = 12,
  eAcqBoard_Type13 = 13,
  eAcqBoard_Type14 = 14,
  eAcqBoard_Type15 = 15,
  eAcqBoard_PA16_16M = 126,
  eAcqBoard_PA16_64M = 127,
};

#pragma pack(push, 1)
struct SBoardDescriptor {
  uint8_t boardType;
  uint8_t reserved1;
  uint16_t boardRevision;
  char boardSerialNumber[32];
  uint16_t boardAmp;
  uint8_t boardOptions[6];
  uint8_t reserved2[8];
  uint16_t boardInfoOffset;
  uint16_t reserved3;
};

struct SModuleInformations {
  uint16_t checksum;
  uint16_t layoutVersion;
  uint32_t length;
  uint32_t moduleWordA;
  uint32_t moduleWordB;
  uint16_t boardCount;
  uint16_t reserved1;
  SBoardDescriptor boards[4];
  char nextCalibrationDate[8];
  char moduleSerialNumber[32];
  char moduleBatchNumber[32];
  uint8_t flagA;
  uint8_t flagB;
  uint16_t reserved2;
  float moduleValues[4];
};

// The board-information record; the 280-byte types carry two 128-byte blocks and four words.
struct SBoardInformations {
  uint16_t checksum;
  uint16_t recordVersion;
  uint32_t length;
  uint8_t blockA[128];
  uint8_t blockB[128];
  uint32_t trailingWords[4];
};

struct tPlatformIdInformation2 {
  uint16_t checksum;
  uint16_t layoutVersion;
  uint32_t length;
  uint8_t platformWords[8];
  uint8_t platformRevision;
  char batchNumber[32];
  uint16_t oldPlatformAmp;
  uint8_t reserved1[5];
  uint8_t sdramSizeCode;
  uint8_t platformType;
  uint8_t platformData[128];
  uint8_t macAddress[6];
  uint32_t moreWords[3];
  uint8_t moreData[14];
  uint8_t configurationFlags;
  char configurationDigits[25];
  char serialNumber[32];
  uint32_t platformAmp;
  uint8_t configurationByte;
  float componentVersions[5];
  uint8_t reserved2[3];
};
#pragma pack(pop)

static_assert(sizeof(SBoardDescriptor) == 56);
static_assert(offsetof(SBoardDescriptor, boardRevision) == 2);
static_assert(offsetof(SBoardDescriptor, boardSerialNumber) == 4);
static_assert(offsetof(SBoardDescriptor, boardAmp) == 36);
static_assert(offsetof(SBoardDescriptor, boardOptions) == 38);
static_assert(offsetof(SBoardDescriptor, boardInfoOffset) == 52);

static_assert(sizeof(SModuleInformations) == 336);
static_assert(offsetof(SModuleInformations, length) == 4);
static_assert(offsetof(SModuleInformations, moduleWordA) == 8);
static_assert(offsetof(SModuleInformations, boardCount) == 16);
static_assert(offsetof(SModuleInformations, boards) == 20);
static_assert(offsetof(SModuleInformations, nextCalibrationDate) == 244);
static_assert(offsetof(SModuleInformations, moduleSerialNumber) == 252);
static_assert(offsetof(SModuleInformations, moduleBatchNumber) == 284);
static_assert(offsetof(SModuleInformations, flagA) == 316);
static_assert(offsetof(SModuleInformations, flagB) == 317);
static_assert(offsetof(SModuleInformations, moduleValues) == 320);

static_assert(sizeof(SBoardInformations) == 280);
static_assert(offsetof(SBoardInformations, blockA) == 8);
static_assert(offsetof(SBoardInformations, blockB) == 136);
static_assert(offsetof(SBoardInformations, trailingWords) == 264);

static_assert(sizeof(tPlatformIdInformation2) == 304);
static_assert(offsetof(tPlatformIdInformation2, platformWords) == 8);
static_assert(offsetof(tPlatformIdInformation2, platformRevision) == 16);
static_assert(offsetof(tPlatformIdInformation2, batchNumber) == 17);
static_assert(offsetof(tPlatformIdInformation2, oldPlatformAmp) == 49);
static_assert(offsetof(tPlatformIdInformation2, reserved1) == 51);
static_assert(offsetof(tPlatformIdInformation2, sdramSizeCode) == 56);
static_assert(offsetof(tPlatformIdInformation2, platformType) == 57);
static_assert(offsetof(tPlatformIdInformation2, platformData) == 58);
static_assert(offsetof(tPlatformIdInformation2, macAddress) == 186);
static_assert(offsetof(tPlatformIdInformation2, moreWords) == 192);
static_assert(offsetof(tPlatformIdInformation2, moreData) == 204);
static_assert(offsetof(tPlatformIdInformation2, configurationFlags) == 218);
static_assert(offsetof(tPlatformIdInformation2, configurationDigits) == 219);
static_assert(offsetof(tPlatformIdInformation2, serialNumber) == 244);
static_assert(offsetof(tPlatformIdInformation2, platformAmp) == 276);
static_assert(offsetof(tPlatformIdInformation2, configurationByte) == 280);
static_assert(offsetof(tPlatformIdInformation2, componentVersions) == 281);

// A reader or writer of a module memory: moves `length` bytes between the buffer and the memory
// of `position` from byte `address`; a module result code.
typedef int (*tModuleIDAccess)(int position, BYTE* buffer, DWORD length, DWORD address);
