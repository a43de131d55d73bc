#include "Application/Foundation/Basekit/CCrypto.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>

#include "Application/Foundation/Basekit/Rc2Cipher.h"

namespace {

using basekit::Rc2Cipher;

// The base provider's session keys: 40 bits, completed by eleven zero bytes of salt, and RC2's
// effective key length of 40 bits.
constexpr size_t kKeyBytes = 5;
constexpr size_t kSaltBytes = 11;
constexpr unsigned kEffectiveBits = 40;
// Its key-exchange pairs.
constexpr int kExchangeBits = 512;

bool SetSessionKey(Rc2Cipher& cipher, const BYTE* keyBytes) {
  BYTE material[kKeyBytes + kSaltBytes] = {};
  std::memcpy(material, keyBytes, kKeyBytes);
  return cipher.SetKey(material, sizeof material, kEffectiveBits);
}

void PutDword(std::vector<BYTE>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

}  // namespace

CCrypto::CCrypto() : m_provider(false), m_sessionKey(nullptr) {}

CCrypto::~CCrypto() { End(); }

bool CCrypto::Init(const CString& containerName, const CString& password) {
  if (m_provider) return false;
  // No key set is kept: the container only names the context.
  m_provider = true;
  m_containerName = containerName;
  return !password.IsEmpty() && HashPassword(password);
}

void CCrypto::End() {
  m_publicKeyBlob.clear();
  delete m_sessionKey;
  m_sessionKey = nullptr;
  m_provider = false;
  m_containerName.Empty();
}

bool CCrypto::HashPassword(const CString& password) {
  if (!m_provider || m_sessionKey) return false;
  std::vector<BYTE> bytes;
  bytes.reserve(static_cast<size_t>(password.GetLength()) * 2);
  for (int i = 0; i < password.GetLength(); ++i) {
    bytes.push_back(static_cast<BYTE>(password[i] & 0xFF));
    bytes.push_back(static_cast<BYTE>(password[i] >> 8));
  }
  BYTE digest[16];
  auto* key = new Rc2Cipher;
  if (!basekit::Md5(bytes.data(), bytes.size(), digest) || !SetSessionKey(*key, digest)) {
    delete key;
    return false;
  }
  m_sessionKey = key;
  return true;
}

bool CCrypto::GenerateKeyPair() {
  if (!m_provider || m_sessionKey) return false;
  EVP_PKEY* pair = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(kExchangeBits));
  if (!pair) return false;
  BIGNUM* modulus = nullptr;
  BIGNUM* exponent = nullptr;
  std::vector<BYTE> blob;
  bool ok = EVP_PKEY_get_bn_param(pair, OSSL_PKEY_PARAM_RSA_N, &modulus) == 1 &&
            EVP_PKEY_get_bn_param(pair, OSSL_PKEY_PARAM_RSA_E, &exponent) == 1;
  if (ok) {
    // PUBLICKEYBLOB: blob header (public key, version 2, CALG_RSA_KEYX), "RSA1", bit length,
    // public exponent, then the modulus little-endian.
    blob = {0x06, 0x02, 0x00, 0x00};
    PutDword(blob, 0x0000A400);
    PutDword(blob, 0x31415352);
    PutDword(blob, kExchangeBits);
    PutDword(blob, static_cast<DWORD>(BN_get_word(exponent)));
    size_t at = blob.size();
    blob.resize(at + kExchangeBits / 8);
    ok = BN_bn2lebinpad(modulus, blob.data() + at, kExchangeBits / 8) == kExchangeBits / 8;
  }
  BN_free(modulus);
  BN_free(exponent);
  // The private half is never kept.
  EVP_PKEY_free(pair);
  BYTE random[kKeyBytes];
  auto* key = new Rc2Cipher;
  if (!ok || RAND_bytes(random, sizeof random) != 1 || !SetSessionKey(*key, random)) {
    delete key;
    return false;
  }
  m_sessionKey = key;
  m_publicKeyBlob = std::move(blob);
  return true;
}

bool CCrypto::GetEncryptedSize(DWORD plainSize, DWORD* encryptedSize, bool, bool finalBlock) {
  if (!m_sessionKey || !encryptedSize) return false;
  if (!finalBlock) {
    if (plainSize % Rc2Cipher::kBlockSize != 0) return false;
    *encryptedSize = plainSize;
    return true;
  }
  DWORD padded = (plainSize / Rc2Cipher::kBlockSize + 1) * Rc2Cipher::kBlockSize;
  if (padded < plainSize) return false;
  *encryptedSize = padded;
  return true;
}

bool CCrypto::Encrypt(BYTE* source, DWORD sourceSize, BYTE* destination, DWORD destinationSize, bool withHeader,
                      bool finalBlock) {
  if (!m_sessionKey || destinationSize < m_publicKeyBlob.size()) return false;
  DWORD needed = 0;
  if (!source || !destination || !GetEncryptedSize(sourceSize, &needed, withHeader, finalBlock) ||
      needed > destinationSize) {
    return false;
  }
  std::memmove(destination, source, sourceSize);
  if (finalBlock) {
    auto pad = static_cast<BYTE>(needed - sourceSize);
    std::memset(destination + sourceSize, pad, pad);
  }
  bool ok = m_sessionKey->Encrypt(destination, needed);
  // A final block ends the chain: the next data start afresh.
  if (finalBlock) m_sessionKey->Reset();
  return ok;
}

bool CCrypto::Decrypt(BYTE* source, DWORD sourceSize, BYTE* destination, DWORD* size, bool, bool finalBlock) {
  if (!m_sessionKey || !source || !destination || !size) return false;
  if (sourceSize % Rc2Cipher::kBlockSize != 0 || sourceSize > *size || (finalBlock && sourceSize == 0)) return false;
  std::memmove(destination, source, sourceSize);
  bool ok = m_sessionKey->Decrypt(destination, sourceSize);
  DWORD plain = sourceSize;
  if (ok && finalBlock) {
    BYTE pad = destination[sourceSize - 1];
    ok = pad >= 1 && pad <= Rc2Cipher::kBlockSize;
    for (DWORD i = 0; ok && i < pad; ++i) ok = destination[sourceSize - 1 - i] == pad;
    plain = sourceSize - pad;
  }
  if (finalBlock) m_sessionKey->Reset();
  if (!ok) return false;
  *size = plain;
  return true;
}
