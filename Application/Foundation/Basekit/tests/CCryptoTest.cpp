#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Application/Foundation/Basekit/CCrypto.h"
#include "Application/Foundation/Basekit/Rc2Cipher.h"

namespace {

std::string Hex(const BYTE* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

// Exposes the key-pair generation, which callers reach through their own classes.
class KeyPairCrypto : public CCrypto {
 public:
  using CCrypto::GenerateKeyPair;
};

}  // namespace

TEST(Rc2CipherTest, MatchesThePublishedVectorsOfTheAlgorithm) {
  struct Case {
    std::vector<BYTE> key;
    unsigned effectiveBits;
    std::vector<BYTE> plain;
    const char* cipher;
  } cases[] = {
      {std::vector<BYTE>(8, 0x00), 63, std::vector<BYTE>(8, 0x00), "ebb773f993278eff"},
      {std::vector<BYTE>(8, 0xFF), 64, std::vector<BYTE>(8, 0xFF), "278b27e42e2f0d49"},
      {{0x30, 0, 0, 0, 0, 0, 0, 0}, 64, {0x10, 0, 0, 0, 0, 0, 0, 0x01}, "30649edf9be7d2c2"},
  };
  for (const Case& c : cases) {
    basekit::Rc2Cipher cipher;
    ASSERT_TRUE(cipher.SetKey(c.key.data(), c.key.size(), c.effectiveBits));
    std::vector<BYTE> data = c.plain;
    ASSERT_TRUE(cipher.Encrypt(data.data(), data.size()));
    EXPECT_EQ(Hex(data.data(), data.size()), c.cipher);
    ASSERT_TRUE(cipher.Decrypt(data.data(), data.size()));
    EXPECT_EQ(data, c.plain);
  }
  BYTE digest[16];
  ASSERT_TRUE(basekit::Md5(reinterpret_cast<const BYTE*>("abc"), 3, digest));
  EXPECT_EQ(Hex(digest, 16), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(CCryptoTest, TheSamePasswordReadsBackWhatAnotherRunEnciphered) {
  const std::string message = "Probe 5L64-A2, serial 0042";
  BYTE buffer[64] = {};
  DWORD encryptedSize = 0;
  {
    CCrypto writer;
    ASSERT_TRUE(writer.Init(u"Tessivor", u"secret"));
    ASSERT_TRUE(writer.GetEncryptedSize(static_cast<DWORD>(message.size()), &encryptedSize, false, true));
    EXPECT_EQ(encryptedSize, 32u) << "padded to the next whole block";
    std::vector<BYTE> plain(message.begin(), message.end());
    ASSERT_TRUE(writer.Encrypt(plain.data(), static_cast<DWORD>(plain.size()), buffer, sizeof buffer, false, true));
    EXPECT_NE(std::memcmp(buffer, message.data(), message.size()), 0);
  }
  // The key derivation is fixed: a change of it would lose every file enciphered before.
  EXPECT_EQ(Hex(buffer, encryptedSize), "93fe88e72a287b2499b396e74ecafc0680a55f48c61f9b432081f5c61786e4e4");

  CCrypto reader;
  ASSERT_TRUE(reader.Init(u"Other container", u"secret"));
  BYTE out[64] = {};
  DWORD size = sizeof out;
  ASSERT_TRUE(reader.Decrypt(buffer, encryptedSize, out, &size, false, true));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), message);

  CCrypto wrong;
  ASSERT_TRUE(wrong.Init(u"Tessivor", u"Secret"));
  size = sizeof out;
  bool read = wrong.Decrypt(buffer, encryptedSize, out, &size, false, true);
  EXPECT_FALSE(read && std::string(reinterpret_cast<char*>(out), size) == message);
}

TEST(CCryptoTest, BlocksChainUntilTheFinalOne) {
  CCrypto crypto;
  ASSERT_TRUE(crypto.Init(u"c", u"pw"));
  BYTE part1[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  BYTE part2[3] = {'i', 'j', 'k'};
  BYTE out1[8], out2[8];
  DWORD size = 0;
  EXPECT_FALSE(crypto.GetEncryptedSize(3, &size, false, false)) << "only a final block may be partial";
  ASSERT_TRUE(crypto.GetEncryptedSize(8, &size, false, false));
  EXPECT_EQ(size, 8u);
  ASSERT_TRUE(crypto.Encrypt(part1, 8, out1, 8, false, false));
  ASSERT_TRUE(crypto.Encrypt(part2, 3, out2, 8, false, true));
  EXPECT_FALSE(crypto.Encrypt(part2, 3, out2, 7, false, true)) << "the padded block does not fit";

  BYTE whole[11] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k'};
  BYTE oneGo[16];
  ASSERT_TRUE(crypto.Encrypt(whole, 11, oneGo, 16, false, true));
  EXPECT_EQ(Hex(oneGo, 8), Hex(out1, 8));
  EXPECT_EQ(Hex(oneGo + 8, 8), Hex(out2, 8)) << "the second block chained on the first";

  BYTE plain[16];
  DWORD got = 8;
  ASSERT_TRUE(crypto.Decrypt(oneGo, 8, plain, &got, false, false));
  EXPECT_EQ(got, 8u);
  got = 8;
  ASSERT_TRUE(crypto.Decrypt(oneGo + 8, 8, plain + 8, &got, false, true));
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(std::memcmp(plain, whole, 11), 0);
  got = 4;
  EXPECT_FALSE(crypto.Decrypt(oneGo, 16, plain, &got, false, true)) << "the destination is too small";
}

TEST(CCryptoTest, ContextAndKeyStates) {
  CCrypto crypto;
  BYTE data[8] = {};
  DWORD size = 0;
  EXPECT_FALSE(crypto.Encrypt(data, 8, data, 8, false, false)) << "no key yet";
  EXPECT_FALSE(crypto.GetEncryptedSize(8, &size, false, true));
  EXPECT_FALSE(crypto.Init(u"c", u"")) << "an empty password gives no key";
  EXPECT_FALSE(crypto.GetEncryptedSize(8, &size, false, true));
  EXPECT_FALSE(crypto.Init(u"c", u"pw")) << "the context is held already";
  crypto.End();
  EXPECT_TRUE(crypto.Init(u"c", u"pw"));

  KeyPairCrypto pair;
  EXPECT_FALSE(pair.GenerateKeyPair()) << "no context";
  EXPECT_FALSE(pair.Init(u"c", u""));
  ASSERT_TRUE(pair.GenerateKeyPair());
  EXPECT_FALSE(pair.GenerateKeyPair()) << "a session key is there already";
  BYTE small[64] = {};
  EXPECT_FALSE(pair.Encrypt(small, 8, small, sizeof small, false, false))
      << "a destination smaller than the 84-byte public key blob is refused";
  BYTE large[96] = {};
  EXPECT_TRUE(pair.Encrypt(large, 8, large, sizeof large, false, false));
}
