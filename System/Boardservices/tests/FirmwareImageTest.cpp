#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "System/Boardservices/FirmwareImage.h"

namespace {

using namespace firmware;

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

CipherSettings Sample() {
  CipherSettings s;
  s.key[0] = 0x01234567;
  s.key[1] = 0x89ABCDEF;
  s.key[2] = 0xFEDCBA98;
  s.key[3] = 0x76543210;
  s.mask = 0x0F0F0F0F;
  s.multiplier = 0x41C64E6D;
  s.addend = 0x3039;
  return s;
}

TEST(ImageCipher, EachBlockTakesTheNextKey) {
  // The first block under the zero key is the cipher's published check value; the others were
  // worked out by hand from the key, mask and step below.
  CipherSettings zero;
  uint8_t block[8] = {};
  ImageCipher(zero).Encipher(block, 1);
  EXPECT_EQ(Le32(block), 0x41EA3A0Au);
  EXPECT_EQ(Le32(block + 4), 0x94BAA940u);

  std::vector<uint8_t> data(24, 0);
  for (int i = 0; i < 16; ++i) data[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> plain = data;
  ImageCipher(Sample()).Encipher(data.data(), 3);
  const uint32_t expected[6] = {0x66C0709F, 0xE7198A69, 0xEE733DA4, 0x17FE3D75, 0x8AFFDE03, 0xF11BEB24};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Le32(data.data() + 4 * i), expected[i]) << i;

  ImageCipher(Sample()).Decipher(data.data(), 3);
  EXPECT_EQ(data, plain);
}

TEST(CipherSettings, ParsesOnlyCompleteFiles) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"key = 01234567 89ABCDEF FEDCBA98 76543210\nmask = F0F0F0F\nmultiplier = 41c64e6d\naddend = 3039\n", true},
      {"# made by the build\r\naddend=3039\r\nmask=0F0F0F0F\r\nmultiplier=41C64E6D\r\nkey=1234567 89ABCDEF FEDCBA98 76543210", true},
      {"key = 01234567 89ABCDEF FEDCBA98\nmask = 0F0F0F0F\nmultiplier = 41C64E6D\naddend = 3039\n", false},
      {"key = 01234567 89ABCDEF FEDCBA98 76543210\nmask = 0F0F0F0F\nmultiplier = 41C64E6D\n", false},
      {"key = 01234567 89ABCDEF FEDCBA98 76543210\nmask = 0F0F0F0F\nmask = 1\nmultiplier = 1\naddend = 1\n", false},
      {"key = 01234567 89ABCDEF FEDCBA98 76543210\nmask = 10F0F0F0F\nmultiplier = 1\naddend = 1\n", false},
      {"key = 01234567 89ABCDEF FEDCBA98 76543210\nmask = 0F0F0F0G\nmultiplier = 1\naddend = 1\n", false},
      {"key = 01234567 89ABCDEF FEDCBA98 76543210\nseed = 1\nmask = 1\nmultiplier = 1\naddend = 1\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CipherSettings s;
    EXPECT_EQ(ParseCipherSettings(c.text, std::strlen(c.text), &s), c.ok);
    if (c.ok) {
      EXPECT_EQ(s.key[0], 0x01234567u);
      EXPECT_EQ(s.key[3], 0x76543210u);
      EXPECT_EQ(s.mask, 0x0F0F0F0Fu);
      EXPECT_EQ(s.multiplier, 0x41C64E6Du);
      EXPECT_EQ(s.addend, 0x3039u);
    }
  }
  std::string text = FormatCipherSettings(Sample());
  EXPECT_EQ(text, "key = 01234567 89ABCDEF FEDCBA98 76543210\nmask = 0F0F0F0F\nmultiplier = 41C64E6D\naddend = 00003039\n");
}

// A bit file header built byte by byte, and a stream of `payload` bytes after it.
std::vector<uint8_t> BitFile(uint32_t payload) {
  std::vector<uint8_t> file = {'T', 'V', 'B', 'F', 68, 0, 1, 0};
  const char design[16] = "GFRN352c";
  const char board[16] = "KBRW614";
  file.insert(file.end(), design, design + 16);
  file.insert(file.end(), board, board + 16);
  uint32_t body = payload + 20;
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(body >> (8 * i)));
  const uint8_t version[4] = {0x06, 0x01, 0x00, 0xE1};
  file.insert(file.end(), version, version + 4);
  file.resize(68, 0);
  const uint8_t sync[4] = {0x0F, 0xE1, 0xC3, 0x5A};
  file.insert(file.end(), sync, sync + 4);
  file.insert(file.end(), {0x01, 0x03, 0, 0});
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(payload >> (8 * i)));
  file.resize(68 + body, 0x5A);
  return file;
}

TEST(BitFile, HeaderAndLengthsAreChecked) {
  std::vector<uint8_t> good = BitFile(100);
  TBitFileHeader header;
  ASSERT_EQ(CheckBitFile(good.data(), good.size(), good.size(), &header), eImageOk);
  EXPECT_STREQ(header.design, "GFRN352c");
  EXPECT_STREQ(header.board, "KBRW614");
  EXPECT_EQ(header.bodyLength, 120u);
  EXPECT_EQ(header.version, 0xE1000106u);

  struct Case {
    const char* what;
    size_t offset;  // byte to change, or the size to cut to
    int value;      // -1: cut
    ImageError expected;
  } cases[] = {
      {"no body", 68, -1, eImageTooShort},
      {"half a header", 40, -1, eImageTooShort},
      {"cut body", 150, -1, eImageBadLength},
      {"magic", 0, 'X', eImageBadMagic},
      {"header size", 4, 64, eImageBadHeader},
      {"format version", 6, 2, eImageBadHeader},
      {"empty design", 8, 0, eImageBadHeader},
      {"control character in the board", 24, 7, eImageBadHeader},
      {"text after the padding", 35, 'A', eImageBadHeader},
      {"stream sync", 68, 0x0E, eImageBadStream},
      {"stream length", 76, 99, eImageBadLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = good;
    if (c.value < 0) {
      file.resize(c.offset);
    } else {
      file[c.offset] = static_cast<uint8_t>(c.value);
    }
    EXPECT_EQ(CheckBitFile(file.data(), file.size(), file.size()), c.expected);
  }
  // A file beyond what any FPGA of the board holds is refused on its size alone.
  EXPECT_EQ(CheckBitFile(good.data(), good.size(), 68 + kMaxBitBody + 1), eImageTooLong);
}

TEST(EncipheredImage, LengthBlocksAndStreamAreChecked) {
  // A stream of 28 payload bytes: 48 bytes with its check word, padded to whole blocks.
  std::vector<uint8_t> plain = {0x0F, 0xE1, 0xC3, 0x5A, 0xE8, 0x03, 0, 0, 28, 0, 0, 0, 0, 3, 2, 0xC1};
  plain.resize(48, 0x77);
  std::vector<uint8_t> image = plain;
  ImageCipher(Sample()).Encipher(image.data(), image.size() / 8);
  EXPECT_EQ(CheckEncipheredImage(image.data(), 16, image.size(), Sample()), eImageOk);

  CipherSettings other = Sample();
  other.mask ^= 1;  // the first block still deciphers; the second does not
  CipherSettings wrongKey = Sample();
  wrongKey.key[2] ^= 0x100;
  struct Case {
    const char* what;
    uint64_t size;
    CipherSettings settings;
    ImageError expected;
  } cases[] = {
      {"two blocks", 16, Sample(), eImageTooShort},
      {"odd length", 50, Sample(), eImageNotBlocks},
      {"a block more than the stream", 56, Sample(), eImageBadLength},
      {"a block less", 40, Sample(), eImageBadLength},
      {"too long", kMaxEncipheredImage + 8, Sample(), eImageTooLong},
      {"wrong key", 48, wrongKey, eImageBadStream},
      {"wrong mask", 48, other, eImageBadLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckEncipheredImage(image.data(), 16, c.size, c.settings), c.expected);
  }
  EXPECT_EQ(CheckEncipheredImage(image.data(), 15, image.size(), Sample()), eImageTooShort);
}

}  // namespace
