#include "System/Boardaccess/ModuleIdentification.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "System/Boardaccess/AccessBus.h"

namespace {

constexpr DWORD kMemorySize = 8192;
constexpr DWORD kModuleRecordSize = sizeof(SModuleInformations);
constexpr DWORD kBoardRecordSize = sizeof(SBoardInformations);
constexpr DWORD kPlatformRecordSize = sizeof(tPlatformIdInformation2);
constexpr DWORD kLegacyModuleSize = 480;
constexpr DWORD kLegacyPlatformSize = 214;
constexpr BYTE kPlatformAddress = 0xAE;
constexpr float kNoValue = -8.0f;

// Process-wide state: the bus is set up once per family of memories.
bool g_moduleBusReady = false;
bool g_platformBusReady = false;
WORD g_platformRevision = 0;

WORD Get16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD Get32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }
void Put16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
void Put32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

struct BoardTypeInfo {
  BYTE type;
  WORD version;
  DWORD length;
};
constexpr BoardTypeInfo kBoardTypes[] = {
    {1, 1, 280}, {2, 1, 12},  {4, 2, 108},  {6, 0, 0},    {8, 1, 174},  {9, 0, 0},   {10, 1, 280},
    {11, 1, 24}, {12, 1, 280}, {13, 1, 76}, {14, 1, 280}, {15, 1, 24}, {126, 1, 280}, {127, 1, 280},
};

BoardTypeInfo BoardRecordOf(BYTE type) {
  for (const BoardTypeInfo& info : kBoardTypes) {
    if (info.type == type) return info;
  }
  return {type, 0, 0};
}

// The memory bytes of one family, one byte per transaction.
int Transfer(BYTE device, bool& ready, BYTE* buffer, DWORD length, DWORD address, bool write) {
  if ((length & 1) && (address & 1)) return eModuleID_BadLength;
  if (address > kMemorySize || length > kMemorySize - address) return eModuleID_BadLength;
  int failed = write ? eModuleID_WriteFailed : eModuleID_ReadFailed;
  bool fresh = !ready;
  if (!ready && !InitAccessBus()) return failed;
  ready = true;
  for (DWORD i = 0; i < length; ++i) {
    WORD at = static_cast<WORD>(address + i);
    auto once = [&] {
      return write ? WriteWordAddress(device, at, buffer[i]) : ReadWordAddress(device, at, &buffer[i], 1);
    };
    if (once()) continue;
    // A bus set up long ago may have been reset under us (the board restarted) or left held by
    // a transfer cut short: set it up again and try the byte once more.
    if (!fresh && InitAccessBus()) {
      fresh = true;
      if (once()) continue;
    }
    ready = false;
    return failed;
  }
  return eModuleID_Success;
}

int StandardReader(int position, BYTE* buffer, DWORD length, DWORD address) {
  return Transfer(moduleID_GetModuleAccessBusAddress(position), g_moduleBusReady, buffer, length,
                  address, false);
}

int StandardWriter(int position, BYTE* buffer, DWORD length, DWORD address) {
  return Transfer(moduleID_GetModuleAccessBusAddress(position), g_moduleBusReady, buffer, length,
                  address, true);
}

int PlatformTransfer(BYTE* buffer, DWORD length, DWORD address, bool write) {
  return Transfer(kPlatformAddress, g_platformBusReady, buffer, length, address, write);
}

int PlatformReader(int, BYTE* buffer, DWORD length, DWORD address) {
  return PlatformTransfer(buffer, length, address, false);
}

bool IsLegacyModule(WORD version) { return version == 1 || version == 2; }

// Offsets of a legacy module image.
struct LegacyLayout {
  DWORD descriptorSize, wordA, wordB, blockA, blockB, trailing, type2Bytes, checksumFrom,
      checksumTo;
};
constexpr LegacyLayout kLegacy1 = {36, 156, 160, 164, 0, 292, 308, 2, 312};
constexpr LegacyLayout kLegacy2 = {44, 188, 192, 204, 332, 460, 476, 4, 480};
const LegacyLayout& LegacyOf(WORD version) { return version == 1 ? kLegacy1 : kLegacy2; }

void ConvertLegacyModule(const BYTE* image, SModuleInformations* info) {
  WORD version = Get16(image + 2);
  const LegacyLayout& layout = LegacyOf(version);
  std::memset(info, 0, sizeof *info);
  info->checksum = Get16(image);
  info->layoutVersion = version;
  info->length = kModuleRecordSize;
  info->moduleWordA = Get32(image + layout.wordA);
  info->moduleWordB = Get32(image + layout.wordB);
  info->boardCount = Get16(image + 4);
  for (int i = 0; i < 4; ++i) {
    const BYTE* d = image + 12 + layout.descriptorSize * i;
    SBoardDescriptor& board = info->boards[i];
    board.boardType = static_cast<BYTE>(Get16(d));
    board.boardRevision = Get16(d + 2);
    std::memcpy(board.boardSerialNumber, d + 4, 32);
    if (version == 2) {
      board.boardAmp = Get16(d + 36);
      std::memcpy(board.boardOptions, d + 38, 6);
    }
  }
  if (version == 2) std::memcpy(info->nextCalibrationDate, image + 196, 8);
}

void FillModuleDefaults(SModuleInformations* info) {
  WORD version = info->layoutVersion;
  if (version < 4) std::memcpy(info->moduleSerialNumber, "TSVR-", 5);
  if (version < 5) info->flagA = 0;
  if (version < 6) info->flagB = 0;
  if (version <= 7) {
    for (float& value : info->moduleValues) value = kNoValue;
  }
}

// The image of a legacy module record: 480 bytes with the first board's data.
std::vector<BYTE> BuildLegacyModule(const SModuleInformations& info, const BYTE* board0,
                                    const BYTE* board1) {
  const LegacyLayout& layout = LegacyOf(info.layoutVersion);
  std::vector<BYTE> image(kLegacyModuleSize, 0);
  Put16(&image[2], info.layoutVersion);
  Put16(&image[4], info.boardCount);
  for (int i = 0; i < 4; ++i) {
    BYTE* d = &image[12 + layout.descriptorSize * i];
    const SBoardDescriptor& board = info.boards[i];
    Put16(d, board.boardType);
    Put16(d + 2, board.boardRevision);
    std::memcpy(d + 4, board.boardSerialNumber, 32);
    if (info.layoutVersion == 2) {
      Put16(d + 36, board.boardAmp);
      std::memcpy(d + 38, board.boardOptions, 6);
    }
  }
  Put32(&image[layout.wordA], info.moduleWordA);
  Put32(&image[layout.wordB], info.moduleWordB);
  if (info.layoutVersion == 2) std::memcpy(&image[196], info.nextCalibrationDate, 8);
  if (board0) {
    std::memcpy(&image[layout.blockA], board0 + 8, 128);
    if (layout.blockB) std::memcpy(&image[layout.blockB], board0 + 136, 128);
    std::memcpy(&image[layout.trailing], board0 + 264, 16);
  }
  if (board1 && info.boards[1].boardType == eAcqBoard_UTBesidePA) {
    std::memcpy(&image[layout.type2Bytes], board1 + 8, 2);
  }
  Put16(&image[0], IdentificationChecksum(&image[layout.checksumFrom],
                                          layout.checksumTo - layout.checksumFrom));
  return image;
}

}  // namespace

WORD IdentificationChecksum(const BYTE* bytes, DWORD length) {
  DWORD reg = 1;
  for (DWORD i = 0; i < length; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      bool carry = (reg & 0x8000) != 0;
      reg = ((reg << 1) | ((bytes[i] >> bit) & 1)) & 0xFFFF;
      if (carry) reg ^= 0x1083;
    }
  }
  return static_cast<WORD>(reg);
}

BYTE moduleID_GetModuleAccessBusAddress(int position) { return position == 1 ? 0xA4 : 0xA0; }

int moduleID_GetModuleQuantity(int* count) {
  return moduleID_GetExternModuleQuantity(count, StandardReader);
}

int moduleID_GetExternModuleQuantity(int* count, tModuleIDAccess reader) {
  if (!count || !reader) return eModuleID_ReadFailed;
  *count = 0;
  int code = eModuleID_Success;
  for (int position = 0; position < 2; ++position) {
    BYTE header[2];
    code = reader(position, header, 2, 0);
    if (code != eModuleID_Success) break;
    ++*count;
  }
  if (code == eModuleID_ReadFailed && *count > 0) code = eModuleID_Success;
  return code;
}

int moduleID_ReadModuleInfo(SModuleInformations* info) {
  return moduleID_ReadExternModuleInfo(0, info, StandardReader);
}

int moduleID_ReadModuleInfo2(int position, SModuleInformations* info) {
  return moduleID_ReadExternModuleInfo(position, info, StandardReader);
}

int moduleID_ReadExternModuleInfo(int position, SModuleInformations* info, tModuleIDAccess reader) {
  if (!info || !reader) return eModuleID_ReadFailed;
  std::memset(info, 0, sizeof *info);
  BYTE header[8];
  int code = reader(position, header, 8, 0);
  if (code != eModuleID_Success) return code;
  WORD version = Get16(header + 2);
  DWORD length = IsLegacyModule(version) ? kLegacyModuleSize : Get32(header + 4);
  if (length < 8 || length > kMemorySize) return eModuleID_BadLength;
  std::vector<BYTE> image;
  try {
    image.resize(length);
  } catch (const std::bad_alloc&) {
    return eModuleID_OutOfMemory;
  }
  code = reader(position, image.data(), length, 0);
  if (code != eModuleID_Success) return code;
  WORD sum;
  if (IsLegacyModule(version)) {
    const LegacyLayout& layout = LegacyOf(version);
    sum = IdentificationChecksum(&image[layout.checksumFrom], layout.checksumTo - layout.checksumFrom);
    ConvertLegacyModule(image.data(), info);
  } else {
    sum = IdentificationChecksum(&image[2], length - 2);
    std::memcpy(info, image.data(), std::min(length, kModuleRecordSize));
  }
  code = sum == Get16(image.data()) ? eModuleID_Success : eModuleID_Checksum;
  FillModuleDefaults(info);
  return code;
}

int moduleID_ReadBoardInfo(int boardIndex, BYTE* boardInfo) {
  return moduleID_ReadExternBoardInfo(0, boardIndex, boardInfo, StandardReader);
}

int moduleID_ReadBoardInfo2(int position, int boardIndex, BYTE* boardInfo) {
  return moduleID_ReadExternBoardInfo(position, boardIndex, boardInfo, StandardReader);
}

int moduleID_ReadExternBoardInfo(int position, int boardIndex, BYTE* boardInfo,
                                 tModuleIDAccess reader) {
  if (!boardInfo || !reader) return eModuleID_ReadFailed;
  std::memset(boardInfo, 0, kBoardRecordSize);
  SModuleInformations info;
  int code = moduleID_ReadExternModuleInfo(position, &info, reader);
  if (code != eModuleID_Success) return code;
  if (boardIndex < 0 || boardIndex >= info.boardCount || boardIndex >= 4)
    return eModuleID_BadBoardIndex;
  const SBoardDescriptor& board = info.boards[boardIndex];

  if (IsLegacyModule(info.layoutVersion)) {
    std::vector<BYTE> image(kLegacyModuleSize);
    code = reader(position, image.data(), kLegacyModuleSize, 0);
    if (code != eModuleID_Success) return code;
    const LegacyLayout& layout = LegacyOf(info.layoutVersion);
    WORD type = Get16(&image[12 + layout.descriptorSize * boardIndex]);
    if (type == eAcqBoard_PA16_128) {
      if (info.layoutVersion == 1) Put32(boardInfo + 4, kBoardRecordSize);
      std::memcpy(boardInfo + 8, &image[layout.blockA], 128);
      if (layout.blockB) {
        std::memcpy(boardInfo + 136, &image[layout.blockB], 128);
      } else {
        std::memset(boardInfo + 136, 0xFF, 128);
      }
      std::memcpy(boardInfo + 264, &image[layout.trailing], 16);
    } else if (type == eAcqBoard_UTBesidePA) {
      if (info.layoutVersion == 1) Put32(boardInfo + 4, kBoardRecordSize);
      std::memcpy(boardInfo + 8, &image[layout.type2Bytes], 2);
    }
  } else {
    DWORD offset = board.boardInfoOffset;
    if (offset == 0) return eModuleID_NoBoardInfo;
    BYTE header[8];
    if (reader(position, header, 8, offset) != eModuleID_Success) return eModuleID_BadLength;
    DWORD length = Get32(header + 4);
    if (length < 8 || offset > kMemorySize || length > kMemorySize - offset) return eModuleID_BadLength;
    std::vector<BYTE> record;
    try {
      record.resize(length);
    } catch (const std::bad_alloc&) {
      return eModuleID_OutOfMemory;
    }
    code = reader(position, record.data(), length, offset);
    if (code != eModuleID_Success) return code;
    std::memcpy(boardInfo, record.data(), std::min(length, kBoardRecordSize));
    if (IdentificationChecksum(&record[2], length - 2) != Get16(record.data())) code = eModuleID_Checksum;
  }
  if (board.boardType == eAcqBoard_UT && Get16(boardInfo + 2) < 2) std::memset(boardInfo + 76, 0, 32);
  return code;
}

int moduleID_WriteInfo(SModuleInformations* info, BYTE* board0, BYTE* board1, BYTE* board2,
                       BYTE* board3) {
  return moduleID_WriteExternInfo(0, info, board0, board1, board2, board3, StandardWriter);
}

int moduleID_WriteBoardInfo(int boardIndex, const BYTE* boardInfo) {
  constexpr int kBoards = 4;
  SModuleInformations module{};
  const int read = moduleID_ReadModuleInfo(&module);
  if (read != 0) return read;
  // A board the module does not have would take nothing, yet the whole memory would be rewritten.
  if (!boardInfo || boardIndex < 0 || boardIndex >= module.boardCount || boardIndex >= kBoards)
    return eModuleID_BadBoardIndex;
  BYTE records[kBoards][sizeof(SBoardInformations)] = {};
  BYTE* boards[kBoards] = {};
  for (int i = 0; i < kBoards && i < module.boardCount; ++i) {
    if (i == boardIndex) {
      std::memcpy(records[i], boardInfo, sizeof records[i]);
    } else if (const int kept = moduleID_ReadBoardInfo(i, records[i]); kept != 0) {
      return kept;
    }
    boards[i] = records[i];
  }
  return moduleID_WriteInfo(&module, boards[0], boards[1], boards[2], boards[3]);
}

int moduleID_WriteInfo2(int position, SModuleInformations* info, BYTE* board0, BYTE* board1,
                        BYTE* board2, BYTE* board3) {
  return moduleID_WriteExternInfo(position, info, board0, board1, board2, board3, StandardWriter);
}

int moduleID_WriteExternInfo(int position, SModuleInformations* info, BYTE* board0, BYTE* board1,
                             BYTE* board2, BYTE* board3, tModuleIDAccess writer) {
  if (!info || !writer) return eModuleID_WriteFailed;
  if (IsLegacyModule(info->layoutVersion)) {
    // Only a module whose first board is a 16/128 phased-array board has a legacy image.
    if (info->boards[0].boardType != eAcqBoard_PA16_128) return eModuleID_BadLength;
    std::vector<BYTE> image = BuildLegacyModule(*info, board0, board1);
    return writer(position, image.data(), kLegacyModuleSize, 0);
  }
  BYTE* records[4] = {board0, board1, board2, board3};
  DWORD next = kModuleRecordSize;
  for (int i = 0; i < 4; ++i) {
    if (!records[i] || i >= info->boardCount) continue;
    BoardTypeInfo type = BoardRecordOf(info->boards[i].boardType);
    if (type.length == 0) {
      info->boards[i].boardInfoOffset = 0;
      continue;
    }
    if (next + type.length > kMemorySize) return eModuleID_BadLength;
    Put16(records[i] + 2, type.version);
    Put32(records[i] + 4, type.length);
    Put16(records[i], IdentificationChecksum(records[i] + 2, type.length - 2));
    int code = writer(position, records[i], type.length, next);
    if (code != eModuleID_Success) return code;
    info->boards[i].boardInfoOffset = static_cast<uint16_t>(next);
    next += type.length;
  }
  info->layoutVersion = 8;
  info->length = kModuleRecordSize;
  BYTE* bytes = reinterpret_cast<BYTE*>(info);
  info->checksum = IdentificationChecksum(bytes + 2, kModuleRecordSize - 2);
  return writer(position, bytes, kModuleRecordSize, 0);
}

namespace {

// Where each byte run of the legacy platform image lies in the current record.
struct PlatformRun {
  DWORD legacy, current, length;
};
constexpr PlatformRun kPlatformRuns[] = {
    {0, 0, 4}, {4, 192, 12}, {16, 204, 14}, {30, 16, 1}, {31, 17, 32},
    {65, 51, 7}, {72, 58, 128}, {200, 186, 6}, {206, 8, 8},
};

void FillPlatformDefaults(tPlatformIdInformation2* info, bool fromLegacyImage) {
  WORD version = info->layoutVersion;
  if (version < 3) info->configurationFlags = static_cast<uint8_t>((info->configurationFlags & ~0x10) | 0x0A);
  if (version < 4) std::memset(info->configurationDigits, '0', sizeof info->configurationDigits);
  if (version < 5) {
    std::memset(info->serialNumber, 0, sizeof info->serialNumber);
    std::memcpy(info->serialNumber, "TSVR-", 5);
  }
  // The legacy image already gave the amp its place; later layouts below 6 keep it at 49.
  if (version < 6 && !fromLegacyImage) info->platformAmp = info->oldPlatformAmp;
  if (version < 7) info->configurationByte = 0x60;
  if (version < 8) {
    // The versions lie unaligned in the packed record.
    BYTE* versions = reinterpret_cast<BYTE*>(info) + offsetof(tPlatformIdInformation2, componentVersions);
    for (int i = 0; i < 5; ++i) std::memcpy(versions + 4 * i, &kNoValue, 4);
  }
}

}  // namespace

uint64_t SdramSizeBytes(uint8_t code) {
  if (code < 'Q' || code > 'T') return 0;
  return (64ULL << 20) << (code - 'Q');
}

WORD ReadInfo(tPlatformIdInformation2* info) { return ReadPlatformRecord(info, PlatformReader); }

WORD ReadPlatformRecord(tPlatformIdInformation2* info, tModuleIDAccess reader) {
  if (!info || !reader) return ePlatformID_ReadFailed;
  BYTE header[4];
  int code = reader(0, header, 4, 0);
  if (code != eModuleID_Success) return static_cast<WORD>(code == eModuleID_BadLength ? ePlatformID_ReadFailed : code);
  WORD version = Get16(header + 2);
  if (version == 1) {
    BYTE image[kLegacyPlatformSize];
    code = reader(0, image, kLegacyPlatformSize, 0);
    if (code != eModuleID_Success) return static_cast<WORD>(code);
    if (IdentificationChecksum(image + 4, kLegacyPlatformSize - 4) != Get16(image))
      return ePlatformID_Checksum;
    std::memset(info, 0, sizeof *info);
    BYTE* bytes = reinterpret_cast<BYTE*>(info);
    for (const PlatformRun& run : kPlatformRuns) std::memcpy(bytes + run.current, image + run.legacy, run.length);
    info->platformAmp = Get16(image + 63);
    FillPlatformDefaults(info, true);
    return ePlatformID_Success;
  }
  BYTE* bytes = reinterpret_cast<BYTE*>(info);
  code = reader(0, bytes, kPlatformRecordSize, 0);
  if (code != eModuleID_Success) return static_cast<WORD>(code);
  DWORD length = info->length;
  if (length < 8 || length > kMemorySize) return ePlatformID_BadLength;
  WORD sum;
  if (length <= kPlatformRecordSize) {
    sum = IdentificationChecksum(bytes + 2, length - 2);
  } else {
    std::vector<BYTE> rest(length - 2);
    code = reader(0, rest.data(), length - 2, 2);
    if (code != eModuleID_Success) return static_cast<WORD>(code);
    sum = IdentificationChecksum(rest.data(), length - 2);
  }
  if (sum != info->checksum) return ePlatformID_Checksum;
  FillPlatformDefaults(info, false);
  return ePlatformID_Success;
}

WORD WriteInfo(tPlatformIdInformation2* info) {
  if (!info) return ePlatformID_WriteFailed;
  BYTE* bytes = reinterpret_cast<BYTE*>(info);
  if (info->layoutVersion == 1) {
    BYTE image[kLegacyPlatformSize] = {};
    for (const PlatformRun& run : kPlatformRuns) std::memcpy(image + run.legacy, bytes + run.current, run.length);
    Put16(image + 63, static_cast<WORD>(info->platformAmp));
    Put16(image, IdentificationChecksum(image + 4, kLegacyPlatformSize - 4));
    return static_cast<WORD>(PlatformTransfer(image, kLegacyPlatformSize, 0, true));
  }
  info->layoutVersion = 8;
  info->length = kPlatformRecordSize;
  info->checksum = IdentificationChecksum(bytes + 2, kPlatformRecordSize - 2);
  return static_cast<WORD>(PlatformTransfer(bytes, kPlatformRecordSize, 0, true));
}

WORD GetPlatformRevision(WORD* revision) {
  if (g_platformRevision == 0) {
    tPlatformIdInformation2 info;
    WORD code = ReadInfo(&info);
    if (code == ePlatformID_Success) {
      g_platformRevision = info.platformRevision;
    } else if (code == ePlatformID_ReadFailed) {
      g_platformRevision = 1;  // a board without a readable platform memory is revision B
    }
  }
  if (revision) *revision = g_platformRevision;
  return 0;
}

std::vector<WORD> PaPulserVoltages(WORD boardRevision) {
  if (boardRevision < kPaTwoVoltageRevision) return {kPaHighPulserVoltage};
  return {kPaLowPulserVoltage, kPaHighPulserVoltage};
}

bool IsPa16Board(uint8_t boardType) {
  return boardType == eAcqBoard_PA16_128 || boardType == eAcqBoard_PA16_16 || boardType == eAcqBoard_PA16_16M ||
         boardType == eAcqBoard_PA16_64M;
}

WORD CModuleIDHelper::GetMainBoardType() {
  SModuleInformations info;
  if (moduleID_ReadModuleInfo(&info) != eModuleID_Success) return 0;
  return info.boards[0].boardType;
}

bool CModuleIDHelper::GetInfoOnPA16_128(WORD* layoutVersion, WORD* board0Revision,
                                        WORD* hasType2Board, WORD* hasOption) {
  SModuleInformations info;
  if (moduleID_ReadModuleInfo(&info) != eModuleID_Success) return false;
  if (layoutVersion) *layoutVersion = info.layoutVersion;
  if (board0Revision) *board0Revision = info.boards[0].boardRevision;
  for (const SBoardDescriptor& board : info.boards) {
    if (board.boardType == eAcqBoard_UTBesidePA && hasType2Board) *hasType2Board = 1;
    if (board.boardType == eAcqBoard_PA16_128 && hasOption &&
        std::find(std::begin(board.boardOptions), std::end(board.boardOptions), 1) !=
            std::end(board.boardOptions))
      *hasOption = 1;
  }
  return true;
}
