// The firmware images that the board's FPGAs are configured from, and the checks they pass before
// any of their bytes reaches the hardware.
//
// Slave-serial bit file: a 68-byte header (TBitFileHeader) and a body that is clocked in as it
// is. Enciphered image (the DMA loader's): whole 8-byte blocks, each enciphered with TEA under a
// key that changes after every block (ImageCipher); deciphered, it is the configuration stream
// of the acquisition FPGA. The cipher's constants are provisioned with the image (file
// kProvisioningPath) and shared with the tool that enciphers the images; they are obfuscation, not
// a secret, so the images are checked for length and format before they are loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Kernel/WinTypes.h"

#pragma pack(push, 1)
struct TBitFileHeader {
  char magic[4];        // "TVBF"
  uint16_t headerSize;  // 68
  uint16_t formatVersion;
  char design[16];  // "GFRN352c", NUL padded
  char board[16];   // "KBRW614"
  uint32_t bodyLength;  // bytes after the header
  uint32_t version;     // version word of the design
  uint8_t reserved[20];
};
#pragma pack(pop)
static_assert(sizeof(TBitFileHeader) == 68);
static_assert(offsetof(TBitFileHeader, headerSize) == 4);
static_assert(offsetof(TBitFileHeader, design) == 8);
static_assert(offsetof(TBitFileHeader, board) == 24);
static_assert(offsetof(TBitFileHeader, bodyLength) == 40);
static_assert(offsetof(TBitFileHeader, version) == 44);

namespace firmware {

constexpr uint32_t kBitHeaderSize = 68;
constexpr uint32_t kMaxBitBody = 4u << 20;
constexpr uint32_t kBlockSize = 8;
constexpr uint32_t kMaxEncipheredImage = 8u << 20;
// The configuration stream inside both kinds of image starts with this word, its device id and
// its payload length, and ends with a 32-bit check word.
constexpr uint32_t kStreamSync = 0x5AC3E10F;
constexpr uint32_t kStreamOverhead = 20;
constexpr const char16_t* kProvisioningPath = u"\\Windows\\Firmware.prov";

enum ImageError {
  eImageOk = 0,
  eImageTooShort = 1,
  eImageTooLong = 2,
  eImageBadMagic = 3,
  eImageBadHeader = 4,
  eImageBadLength = 5,  // the header's or the stream's length disagrees with the file
  eImageNotBlocks = 6,  // not a whole number of 8-byte blocks
  eImageBadStream = 7,  // no configuration stream where it must start
};

// `data` holds the first `size` bytes of a file of `fileSize` bytes.
ImageError CheckBitFile(const uint8_t* data, size_t size, uint64_t fileSize, TBitFileHeader* header = nullptr);

struct CipherSettings {
  uint32_t key[4] = {};
  uint32_t mask = 0;
  uint32_t multiplier = 0;
  uint32_t addend = 0;
};

// "key = k0 k1 k2 k3", "mask = m", "multiplier = a", "addend = c" in hexadecimal, one a line, in
// any order, "#" comments; every item once. False for anything else.
bool ParseCipherSettings(const char* text, size_t size, CipherSettings* settings);
std::string FormatCipherSettings(const CipherSettings& settings);
// Reads the provisioning file of the system image; false when missing or malformed.
bool ReadCipherSettings(CipherSettings* settings);

// TEA on 8-byte blocks (two little-endian words, 32 cycles) under a key that is XORed with the
// mask after each block while the mask takes one linear congruential step. One object follows
// one image from its first block.
class ImageCipher {
 public:
  explicit ImageCipher(const CipherSettings& settings);
  void Encipher(uint8_t* data, size_t blocks);
  void Decipher(uint8_t* data, size_t blocks);

 private:
  void Advance();
  uint32_t m_key[4];
  uint32_t m_mask;
  uint32_t m_multiplier;
  uint32_t m_addend;
};

// `firstBlocks` holds the first 16 bytes of an enciphered image of `fileSize` bytes (fewer when
// the file is shorter; `size` says how many).
ImageError CheckEncipheredImage(const uint8_t* firstBlocks, size_t size, uint64_t fileSize,
                                const CipherSettings& settings);

}  // namespace firmware
