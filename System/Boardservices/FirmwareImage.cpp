#include "System/Boardservices/FirmwareImage.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"

namespace firmware {
namespace {

constexpr uint32_t kDelta = 0x9E3779B9;

uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool TextField(const char* field, size_t size) {
  // Printable text, NUL padded, at least one character.
  size_t length = strnlen(field, size);
  if (length == 0) return false;
  for (size_t i = 0; i < length; ++i) {
    if (field[i] < 0x20 || field[i] > 0x7E) return false;
  }
  for (size_t i = length; i < size; ++i) {
    if (field[i] != 0) return false;
  }
  return true;
}

bool ParseHex(const char*& p, const char* end, uint32_t& value) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  int digits = 0;
  value = 0;
  while (p < end && digits < 9) {
    char c = *p;
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) break;
    value = (value << 4) | static_cast<uint32_t>(d);
    ++digits;
    ++p;
  }
  return digits >= 1 && digits <= 8;
}

}  // namespace

ImageError CheckBitFile(const uint8_t* data, size_t size, uint64_t fileSize, TBitFileHeader* out) {
  if (size < kBitHeaderSize || fileSize <= kBitHeaderSize) return eImageTooShort;
  if (fileSize > kBitHeaderSize + static_cast<uint64_t>(kMaxBitBody)) return eImageTooLong;
  TBitFileHeader header;
  std::memcpy(&header, data, sizeof header);
  if (std::memcmp(header.magic, "TVBF", 4) != 0) return eImageBadMagic;
  if (header.headerSize != kBitHeaderSize || header.formatVersion != 1 ||
      !TextField(header.design, sizeof header.design) || !TextField(header.board, sizeof header.board)) {
    return eImageBadHeader;
  }
  if (header.bodyLength != fileSize - kBitHeaderSize) return eImageBadLength;
  // The body is the stream itself: its length must match what the header promises.
  const uint8_t* body = data + kBitHeaderSize;
  if (size >= kBitHeaderSize + 12) {
    if (Le32(body) != kStreamSync) return eImageBadStream;
    if (static_cast<uint64_t>(Le32(body + 8)) + kStreamOverhead != header.bodyLength) return eImageBadLength;
  }
  if (out) *out = header;
  return eImageOk;
}

bool ParseCipherSettings(const char* text, size_t size, CipherSettings* settings) {
  CipherSettings parsed;
  unsigned seen = 0;
  const char* p = text;
  const char* end = text + size;
  while (p < end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!lineEnd) lineEnd = end;
    const char* q = p;
    p = lineEnd < end ? lineEnd + 1 : end;
    const char* stop = lineEnd;
    if (stop > q && stop[-1] == '\r') --stop;
    while (q < stop && (*q == ' ' || *q == '\t')) ++q;
    if (q == stop || *q == '#') continue;
    const char* nameEnd = q;
    while (nameEnd < stop && *nameEnd != ' ' && *nameEnd != '=' && *nameEnd != '\t') ++nameEnd;
    std::string name(q, nameEnd);
    q = nameEnd;
    while (q < stop && (*q == ' ' || *q == '\t')) ++q;
    if (q == stop || *q != '=') return false;
    ++q;
    uint32_t* targets[4] = {};
    unsigned count = 1, bit = 0;
    if (name == "key") {
      for (unsigned i = 0; i < 4; ++i) targets[i] = &parsed.key[i];
      count = 4;
      bit = 1;
    } else if (name == "mask") {
      targets[0] = &parsed.mask;
      bit = 2;
    } else if (name == "multiplier") {
      targets[0] = &parsed.multiplier;
      bit = 4;
    } else if (name == "addend") {
      targets[0] = &parsed.addend;
      bit = 8;
    } else {
      return false;
    }
    if (seen & bit) return false;
    seen |= bit;
    for (unsigned i = 0; i < count; ++i) {
      if (!ParseHex(q, stop, *targets[i])) return false;
    }
    while (q < stop && (*q == ' ' || *q == '\t')) ++q;
    if (q != stop) return false;
  }
  if (seen != 15) return false;
  if (settings) *settings = parsed;
  return true;
}

std::string FormatCipherSettings(const CipherSettings& s) {
  char text[160];
  std::snprintf(text, sizeof text, "key = %08X %08X %08X %08X\nmask = %08X\nmultiplier = %08X\naddend = %08X\n",
                s.key[0], s.key[1], s.key[2], s.key[3], s.mask, s.multiplier, s.addend);
  return text;
}

bool ReadCipherSettings(CipherSettings* settings) {
  HANDLE file = CreateFileW(kProvisioningPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char text[1024];
  DWORD read = 0;
  BOOL ok = ReadFile(file, text, sizeof text, &read, nullptr);
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  CloseHandle(file);
  // A file that does not fit the buffer is not ours.
  if (!ok || high != 0 || size != read || read == sizeof text) return false;
  return ParseCipherSettings(text, read, settings);
}

ImageCipher::ImageCipher(const CipherSettings& settings)
    : m_key{settings.key[0], settings.key[1], settings.key[2], settings.key[3]},
      m_mask(settings.mask),
      m_multiplier(settings.multiplier),
      m_addend(settings.addend) {}

void ImageCipher::Advance() {
  for (uint32_t& word : m_key) word ^= m_mask;
  m_mask = m_mask * m_multiplier + m_addend;
}

void ImageCipher::Encipher(uint8_t* data, size_t blocks) {
  for (size_t b = 0; b < blocks; ++b, data += kBlockSize) {
    uint32_t v0 = Le32(data), v1 = Le32(data + 4), sum = 0;
    for (int i = 0; i < 32; ++i) {
      sum += kDelta;
      v0 += ((v1 << 4) + m_key[0]) ^ (v1 + sum) ^ ((v1 >> 5) + m_key[1]);
      v1 += ((v0 << 4) + m_key[2]) ^ (v0 + sum) ^ ((v0 >> 5) + m_key[3]);
    }
    Put32(data, v0);
    Put32(data + 4, v1);
    Advance();
  }
}

void ImageCipher::Decipher(uint8_t* data, size_t blocks) {
  for (size_t b = 0; b < blocks; ++b, data += kBlockSize) {
    uint32_t v0 = Le32(data), v1 = Le32(data + 4), sum = kDelta * 32;
    for (int i = 0; i < 32; ++i) {
      v1 -= ((v0 << 4) + m_key[2]) ^ (v0 + sum) ^ ((v0 >> 5) + m_key[3]);
      v0 -= ((v1 << 4) + m_key[0]) ^ (v1 + sum) ^ ((v1 >> 5) + m_key[1]);
      sum -= kDelta;
    }
    Put32(data, v0);
    Put32(data + 4, v1);
    Advance();
  }
}

ImageError CheckEncipheredImage(const uint8_t* firstBlocks, size_t size, uint64_t fileSize,
                                const CipherSettings& settings) {
  if (fileSize < 3 * kBlockSize || size < 2 * kBlockSize) return eImageTooShort;
  if (fileSize > kMaxEncipheredImage) return eImageTooLong;
  if (fileSize % kBlockSize) return eImageNotBlocks;
  uint8_t head[2 * kBlockSize];
  std::memcpy(head, firstBlocks, sizeof head);
  ImageCipher cipher(settings);
  cipher.Decipher(head, 2);
  if (Le32(head) != kStreamSync) return eImageBadStream;
  // The stream fills the file up to its last block.
  uint64_t stream = static_cast<uint64_t>(Le32(head + 8)) + kStreamOverhead;
  if ((stream + kBlockSize - 1) / kBlockSize * kBlockSize != fileSize) return eImageBadLength;
  return eImageOk;
}

}  // namespace firmware
