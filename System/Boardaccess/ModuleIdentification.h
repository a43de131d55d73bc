// The identification records of the acquisition modules (positions 0 and 1) and of the platform,
// read from and written to their memories with the layout conversions and the checksum.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Kernel/WinTypes.h"
#include "System/Boardaccess/IdentificationRecords.h"

// The 16-bit cyclic checksum of the records.
WORD IdentificationChecksum(const BYTE* bytes, DWORD length);

BYTE moduleID_GetModuleAccessBusAddress(int position);
int moduleID_GetModuleQuantity(int* count);
int moduleID_GetExternModuleQuantity(int* count, tModuleIDAccess reader);
int moduleID_ReadModuleInfo(SModuleInformations* info);
int moduleID_ReadModuleInfo2(int position, SModuleInformations* info);
int moduleID_ReadExternModuleInfo(int position, SModuleInformations* info, tModuleIDAccess reader);
int moduleID_ReadBoardInfo(int boardIndex, BYTE* boardInfo);
int moduleID_ReadBoardInfo2(int position, int boardIndex, BYTE* boardInfo);
int moduleID_ReadExternBoardInfo(int position, int boardIndex, BYTE* boardInfo,
                                 tModuleIDAccess reader);
int moduleID_WriteInfo(SModuleInformations* info, BYTE* board0, BYTE* board1, BYTE* board2,
                       BYTE* board3);
// Writes one board's 280-byte record into the memory of the module at position 0; the module's
// record and its other boards' records are read first and written back as they were. A board the
// module does not have gives eModuleID_BadBoardIndex, and nothing is written.
int moduleID_WriteBoardInfo(int boardIndex, const BYTE* boardInfo);
int moduleID_WriteInfo2(int position, SModuleInformations* info, BYTE* board0, BYTE* board1,
                        BYTE* board2, BYTE* board3);
int moduleID_WriteExternInfo(int position, SModuleInformations* info, BYTE* board0, BYTE* board1,
                             BYTE* board2, BYTE* board3, tModuleIDAccess writer);

WORD ReadInfo(tPlatformIdInformation2* info);
// ReadInfo through another reader of the platform memory (its position argument is 0).
WORD ReadPlatformRecord(tPlatformIdInformation2* info, tModuleIDAccess reader);
WORD WriteInfo(tPlatformIdInformation2* info);
WORD GetPlatformRevision(WORD* revision);
// The RAM that the platform record's SDRAM size code stands for: 'Q' 64 MB, 'R' 128 MB, 'S' 256 MB,
// 'T' 512 MB; 0 for any other code.
uint64_t SdramSizeBytes(uint8_t code);

// The pulsers of the 16-element phased-array boards: from revision C on they have a low voltage
// beside the high one.
inline constexpr WORD kPaTwoVoltageRevision = 'C';
inline constexpr WORD kPaLowPulserVoltage = 40;
inline constexpr WORD kPaHighPulserVoltage = 80;
// Their pulser voltages in volts, lowest first, for a board of that revision.
std::vector<WORD> PaPulserVoltages(WORD boardRevision);
// True for the boards that make a 16-element phased-array module (types 1, 12, 126, 127).
bool IsPa16Board(uint8_t boardType);

class CModuleIDHelper {
 public:
  WORD GetMainBoardType();
  bool GetInfoOnPA16_128(WORD* layoutVersion, WORD* board0Revision, WORD* hasType2Board,
                         WORD* hasOption);
};
