// RC2 in CBC mode on whole 8-byte blocks, through OpenSSL's libcrypto (whose legacy provider
// holds RC2), and the MD5 digest: what the crypto wrapper needs to read back data enciphered the
// way the board's base provider enciphered it.
#pragma once

#include <cstddef>

#include "Platform/Kernel/WinTypes.h"

namespace basekit {

class Rc2Cipher {
 public:
  static constexpr size_t kBlockSize = 8;

  Rc2Cipher();
  ~Rc2Cipher();
  Rc2Cipher(const Rc2Cipher&) = delete;
  Rc2Cipher& operator=(const Rc2Cipher&) = delete;

  // A key of 1..128 bytes with its effective length in bits; false when RC2 is not available.
  bool SetKey(const BYTE* key, size_t length, unsigned effectiveBits);
  bool HasKey() const { return m_keyLength > 0; }
  // Whole blocks in place, each call chaining on from the previous one in its direction.
  bool Encrypt(BYTE* data, size_t length);
  bool Decrypt(BYTE* data, size_t length);
  // Both directions start again from a zero chaining block.
  void Reset();
  void Clear();

 private:
  bool Run(BYTE* data, size_t length, bool encrypt);

  BYTE m_key[128];
  size_t m_keyLength = 0;
  unsigned m_effectiveBits = 0;
  BYTE m_encryptChain[kBlockSize] = {};
  BYTE m_decryptChain[kBlockSize] = {};
};

// MD5 of the bytes; false when the digest is not available.
bool Md5(const BYTE* data, size_t length, BYTE (&digest)[16]);

}  // namespace basekit
