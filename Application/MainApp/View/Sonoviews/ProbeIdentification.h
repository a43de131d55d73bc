// The identification record of a phased-array probe, read from the probe's 1-Wire memory and
// applied to a group of the setup.
//
// The memory holds the 512-byte record enciphered block by block (8-byte blocks, two
// little-endian words each) and, after it, the CRC-16 of the plain record (little-endian). The
// key is provisioned with the system image (kProbeIdKeyPath: one line "key = k0 k1 k2 k3" of
// hexadecimal words) and never appears in the code or in a message.
//
// Everything read from the probe is outside input: the check sum, then every field is bounded
// before it is used (text fields are 20 characters that end at the first NUL, printable, and
// free of the characters a file name cannot hold).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Kernel/WinTypes.h"

struct IGroupUT;

constexpr const char16_t* kProbeIdKeyPath = u"\\Windows\\ProbeId.prov";

#pragma pack(push, 1)
struct stUTProbeID {
  uint16_t wReserved0;
  uint16_t wRecordVersion;
  uint16_t wProbeType;
  uint16_t wReserved6;
  char szModel[20];
  char szSerialNumber[20];
  uint8_t byElementQty;
  uint8_t byReserved31;
  uint16_t wElementPitch;  // µm
  uint32_t dwReserved34;
  uint32_t dwReserved38;
  uint16_t wFrequency;           // kHz
  uint16_t wWedgeIncidentAngle;  // hundredths of a degree
  char szWedgeModel[20];
  int32_t lWedgePrimaryOffset;      // µm
  uint32_t dwWedgeSecondaryOffset;  // µm
  uint32_t dwWedgeHeightOffset;     // µm
  uint16_t wWedgeOrientation;
  uint16_t wReserved62;
  uint32_t dwReserved64;
  uint16_t wWedgeVelocity;  // m/s; 0 is taken as 1
  uint8_t abyReserved6A[2];
  uint8_t abyReserved6C[128];
  uint8_t abyReservedEC[128];
  uint16_t wYear;
  uint8_t byMonth;
  uint8_t byDay;
  uint32_t dwReferencePoint;  // µm
  uint8_t abyReserved174[140];
};
#pragma pack(pop)

static_assert(sizeof(stUTProbeID) == 512);
static_assert(offsetof(stUTProbeID, szModel) == 0x008 && offsetof(stUTProbeID, szSerialNumber) == 0x01C);
static_assert(offsetof(stUTProbeID, byElementQty) == 0x030 && offsetof(stUTProbeID, wElementPitch) == 0x032);
static_assert(offsetof(stUTProbeID, wFrequency) == 0x03C && offsetof(stUTProbeID, wWedgeIncidentAngle) == 0x03E);
static_assert(offsetof(stUTProbeID, szWedgeModel) == 0x040 && offsetof(stUTProbeID, lWedgePrimaryOffset) == 0x054);
static_assert(offsetof(stUTProbeID, dwWedgeSecondaryOffset) == 0x058 && offsetof(stUTProbeID, dwWedgeHeightOffset) == 0x05C);
static_assert(offsetof(stUTProbeID, wWedgeOrientation) == 0x060 && offsetof(stUTProbeID, wWedgeVelocity) == 0x068);
static_assert(offsetof(stUTProbeID, abyReserved6C) == 0x06C && offsetof(stUTProbeID, abyReservedEC) == 0x0EC);
static_assert(offsetof(stUTProbeID, wYear) == 0x16C && offsetof(stUTProbeID, byMonth) == 0x16E);
static_assert(offsetof(stUTProbeID, dwReferencePoint) == 0x170 && offsetof(stUTProbeID, abyReserved174) == 0x174);

// Where the record and its check sum lie in the probe's memory.
constexpr uint32_t kProbeIdRecordAddress = 0;
constexpr uint32_t kProbeIdCheckSumAddress = sizeof(stUTProbeID);
constexpr uint32_t kProbeIdMemoryBytes = sizeof(stUTProbeID) + 2;

enum EProbeIDStatus : long {
  eProbeIDRead = 0,
  eProbeIDNoProbe = 1,      // nothing answers on the probe's bus
  eProbeIDBusError = 2,     // the memory stopped answering within the record
  eProbeIDNoKey = 3,        // the image holds no usable key
  eProbeIDBadCheckSum = 4,  // a corrupt, truncated or foreign record
  eProbeIDBadRecord = 5,    // intact, but a field is out of its bounds
  eProbeIDBadInput = 6,     // no such probe input
  eProbeIDAnalysis = 7,     // nothing is read while stored data are analysed
};

// Reads the key of the image; false when the file is missing or not one key line.
bool ReadProbeIdKey(uint32_t key[4]);
// The memory image of a record (kProbeIdMemoryBytes): enciphered record, then its check sum.
void EncodeProbeID(const stUTProbeID& record, const uint32_t key[4], uint8_t* memory);
// Deciphers and checks a memory image; eProbeIDRead, eProbeIDBadCheckSum or eProbeIDBadRecord.
EProbeIDStatus DecodeProbeID(const uint8_t* memory, size_t size, const uint32_t key[4], stUTProbeID* record);
// A text field as far as its first NUL (all 20 characters when there is none).
size_t ProbeIDTextLength(const char (&field)[20]);

// Reads the record of the probe on input 0 (the only probe connector of the module). Returns 0
// when read, else the status that `status` also receives.
long ReadProbeID(unsigned char probeInput, stUTProbeID* record, long* status);

// 0 stays 0, 1 stays 1, anything else becomes 2 (invalid).
long ProbeIDOrientationToHXTIFFWedgeOrientation(uint16_t orientation);

// Writes a checked record into the group's probe and, when it has an integrated wedge (a wedge
// model), into the group's wedge. False when the setup refuses a value.
bool ApplyProbeID(const stUTProbeID& record, IGroupUT* group);

namespace sonoviews {

// What the views know of the connected probe: identified through its memory, and with an
// integrated wedge. Both flags clear when the probe is pulled out.
class ProbeIdentity {
 public:
  // Reads the probe on `connector` and applies it to the group; nothing in analysis mode.
  // The status of ReadProbeID (eProbeIDAnalysis in analysis mode).
  long ReadAndApply(unsigned char connector, IGroupUT* group, bool analysisMode);
  void OnDisconnected();

  BYTE m_byProbeIdentified = 0;
  BYTE m_byProbeWithWedgeIdentified = 0;
};

}  // namespace sonoviews
