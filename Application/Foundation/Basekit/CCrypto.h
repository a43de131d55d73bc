// Symmetric enciphering of memory blocks with a session key derived from a password (or a
// random one, made together with a key-exchange pair of which only the public part is kept),
// with the algorithm the board's base provider used, so that data enciphered there are read
// back here: an MD5 digest of the password's UTF-16 bytes, of which 40 bits key RC2 (with the
// provider's eleven zero bytes of salt) in CBC mode with PKCS#5 padding on the final block.
#pragma once

#include <vector>

#include "Platform/Kernel/CString.h"

namespace basekit {
class Rc2Cipher;
}

class CCrypto {
 public:
  CCrypto();
  virtual ~CCrypto();
  CCrypto(const CCrypto&) = delete;
  CCrypto& operator=(const CCrypto&) = delete;

  // Fails when a context is held already. An empty password gives false and keeps the context.
  bool Init(const CString& containerName, const CString& password);
  void End();
  // The size that Encrypt makes of plainSize bytes (padded when final).
  bool GetEncryptedSize(DWORD plainSize, DWORD* encryptedSize, bool withHeader, bool finalBlock);
  // Copies the source into the destination and enciphers it there; the destination must hold
  // the encrypted size. Only the final block may have a length that is not a multiple of 8.
  bool Encrypt(BYTE* source, DWORD sourceSize, BYTE* destination, DWORD destinationSize, bool withHeader,
               bool finalBlock);
  // *size: in, what the destination holds; out, the deciphered size (its padding removed when
  // final).
  bool Decrypt(BYTE* source, DWORD sourceSize, BYTE* destination, DWORD* size, bool withHeader, bool finalBlock);

 protected:
  bool HashPassword(const CString& password);
  bool GenerateKeyPair();

 private:
  bool m_provider;
  CString m_containerName;
  basekit::Rc2Cipher* m_sessionKey;
  std::vector<BYTE> m_publicKeyBlob;
};
