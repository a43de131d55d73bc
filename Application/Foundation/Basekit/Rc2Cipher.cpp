#include "Application/Foundation/Basekit/Rc2Cipher.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/provider.h>

#include <cstring>
#include <mutex>

namespace basekit {
namespace {

// A library context of our own with the providers that hold RC2 and MD5, so that nothing of
// the process's default OpenSSL set-up changes.
class Algorithms {
 public:
  static Algorithms& Get() {
    static Algorithms algorithms;
    return algorithms;
  }
  EVP_CIPHER* rc2() const { return m_rc2; }
  EVP_MD* md5() const { return m_md5; }

 private:
  Algorithms() {
    m_context = OSSL_LIB_CTX_new();
    if (!m_context) return;
    m_legacy = OSSL_PROVIDER_load(m_context, "legacy");
    m_default = OSSL_PROVIDER_load(m_context, "default");
    m_rc2 = EVP_CIPHER_fetch(m_context, "RC2-CBC", nullptr);
    m_md5 = EVP_MD_fetch(m_context, "MD5", nullptr);
  }
  ~Algorithms() {
    EVP_CIPHER_free(m_rc2);
    EVP_MD_free(m_md5);
    if (m_legacy) OSSL_PROVIDER_unload(m_legacy);
    if (m_default) OSSL_PROVIDER_unload(m_default);
    OSSL_LIB_CTX_free(m_context);
  }

  OSSL_LIB_CTX* m_context = nullptr;
  OSSL_PROVIDER* m_legacy = nullptr;
  OSSL_PROVIDER* m_default = nullptr;
  EVP_CIPHER* m_rc2 = nullptr;
  EVP_MD* m_md5 = nullptr;
};

}  // namespace

Rc2Cipher::Rc2Cipher() { std::memset(m_key, 0, sizeof m_key); }

Rc2Cipher::~Rc2Cipher() { Clear(); }

void Rc2Cipher::Clear() {
  OPENSSL_cleanse(m_key, sizeof m_key);
  m_keyLength = 0;
  m_effectiveBits = 0;
  Reset();
}

void Rc2Cipher::Reset() {
  std::memset(m_encryptChain, 0, sizeof m_encryptChain);
  std::memset(m_decryptChain, 0, sizeof m_decryptChain);
}

bool Rc2Cipher::SetKey(const BYTE* key, size_t length, unsigned effectiveBits) {
  Clear();
  if (!key || length == 0 || length > sizeof m_key || effectiveBits == 0 || effectiveBits > 1024) return false;
  if (!Algorithms::Get().rc2()) return false;
  std::memcpy(m_key, key, length);
  m_keyLength = length;
  m_effectiveBits = effectiveBits;
  return true;
}

bool Rc2Cipher::Run(BYTE* data, size_t length, bool encrypt) {
  if (!HasKey() || length % kBlockSize != 0 || length > 0x7FFFFFFF) return false;
  if (length == 0) return true;
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  if (!context) return false;
  BYTE* chain = encrypt ? m_encryptChain : m_decryptChain;
  BYTE nextChain[kBlockSize] = {};
  // Decryption chains on the last block as it came in.
  if (!encrypt) std::memcpy(nextChain, data + length - kBlockSize, kBlockSize);
  size_t bits = m_effectiveBits;
  OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_RC2_KEYBITS, &bits), OSSL_PARAM_construct_end()};
  int written = 0;
  // The key length and its effective bits must be known before the key is expanded.
  bool ok = EVP_CipherInit_ex2(context, Algorithms::Get().rc2(), nullptr, nullptr, encrypt ? 1 : 0, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(m_keyLength)) == 1 &&
            EVP_CIPHER_CTX_set_params(context, params) == 1 &&
            EVP_CipherInit_ex2(context, nullptr, m_key, chain, encrypt ? 1 : 0, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_padding(context, 0) == 1 &&
            EVP_CipherUpdate(context, data, &written, data, static_cast<int>(length)) == 1 &&
            static_cast<size_t>(written) == length;
  EVP_CIPHER_CTX_free(context);
  if (!ok) return false;
  if (encrypt) std::memcpy(nextChain, data + length - kBlockSize, kBlockSize);
  std::memcpy(chain, nextChain, kBlockSize);
  return true;
}

bool Rc2Cipher::Encrypt(BYTE* data, size_t length) { return Run(data, length, true); }

bool Rc2Cipher::Decrypt(BYTE* data, size_t length) { return Run(data, length, false); }

bool Md5(const BYTE* data, size_t length, BYTE (&digest)[16]) {
  EVP_MD* md5 = Algorithms::Get().md5();
  unsigned int size = 0;
  return md5 && EVP_Digest(data, length, digest, &size, md5, nullptr) == 1 && size == sizeof digest;
}

}  // namespace basekit
