// Tests' access to a volume's disk image straight through its host file, and master boot records
// laid byte by byte, to hold what the storage manager writes against.
#pragma once

#include <fstream>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "Platform/Devices/StorageManager.h"
#include "Platform/Kernel/WinTypes.h"

namespace disk_image {

using Sector = std::vector<BYTE>;

inline Sector Read(std::u16string_view volume, DWORD number) {
  Sector sector(512);
  std::ifstream file(platform::DiskImagePath(volume), std::ios::binary);
  file.seekg(std::streamoff{number} * 512);
  file.read(reinterpret_cast<char*>(sector.data()), 512);
  return sector;
}

inline void Write(std::u16string_view volume, DWORD number, const Sector& sector) {
  std::fstream file(platform::DiskImagePath(volume), std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(std::streamoff{number} * 512);
  file.write(reinterpret_cast<const char*>(sector.data()), 512);
}

// An entry of the record's table: its index, type, first sector and sector count.
struct Entry {
  int index;
  BYTE type;
  DWORD start, count;
};

// The 0x55 0xAA signature and the entries at 0x1BE, 16 bytes each: the type at +4, then the
// first sector and the count little-endian at +8 and +12; all else zero.
inline Sector BootRecord(std::initializer_list<Entry> entries) {
  Sector sector(512, 0);
  for (const Entry& e : entries) {
    BYTE* p = sector.data() + 0x1BE + 16 * e.index;
    p[4] = e.type;
    for (int i = 0; i < 4; ++i) {
      p[8 + i] = static_cast<BYTE>(e.start >> (8 * i));
      p[12 + i] = static_cast<BYTE>(e.count >> (8 * i));
    }
  }
  sector[510] = 0x55;
  sector[511] = 0xAA;
  return sector;
}

}  // namespace disk_image
