#include "Application/Filedesk/CSetupCode.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <mutex>
#include <string>
#include <vector>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Text.h"

namespace {

constexpr char16_t kPrefix[] = u"PBKDF2-SHA256$";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

struct Attempts {
  std::mutex lock;
  uint32_t wrong = 0;
  DWORD since = 0;
};
Attempts& TheAttempts() {
  static Attempts attempts;
  return attempts;
}

std::string Hex(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : bytes) {
    text.push_back(digits[b >> 4]);
    text.push_back(digits[b & 15]);
  }
  return text;
}

bool Unhex(const CString& text, std::vector<unsigned char>* bytes) {
  if (text.GetLength() % 2) return false;
  bytes->clear();
  for (int i = 0; i < text.GetLength(); i += 2) {
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      const char16_t c = text[i + k];
      int digit = c >= u'0' && c <= u'9' ? c - u'0' : (c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1);
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    bytes->push_back(static_cast<unsigned char>(value));
  }
  return true;
}

// The code in one letter case, as UTF-8: codes were always compared ignoring case.
std::string Normalised(const CString& code) {
  CString upper = code;
  upper.MakeUpper();
  return std::string(CStringA(upper).GetString());
}

std::vector<unsigned char> Derive(const CString& code, const std::vector<unsigned char>& salt, uint32_t iterations) {
  const std::string secret = Normalised(code);
  std::vector<unsigned char> hash(kHashBytes);
  if (!PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(), static_cast<int>(salt.size()),
                         static_cast<int>(iterations), EVP_sha256(), static_cast<int>(hash.size()), hash.data())) {
    hash.clear();
  }
  return hash;
}

CString Stored() {
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  return registry.Read(HKEY_LOCAL_MACHINE, CSetupCode::Key(), CSetupCode::ValueName(), CString());
}

// "PBKDF2-SHA256$iterations$salt$hash" taken apart; false for anything else.
bool Parse(const CString& stored, uint32_t* iterations, std::vector<unsigned char>* salt,
           std::vector<unsigned char>* hash) {
  const CString prefix(kPrefix);
  if (stored.Left(prefix.GetLength()) != prefix) return false;
  const CString rest = stored.Mid(prefix.GetLength());
  const int first = rest.Find(u'$');
  const int second = first < 0 ? -1 : rest.Find(u'$', first + 1);
  if (first <= 0 || second < 0) return false;
  const long count = wcstol(rest.Left(first).GetString(), nullptr, 10);
  if (count <= 0 || count > 10000000) return false;
  *iterations = static_cast<uint32_t>(count);
  return Unhex(rest.Mid(first + 1, second - first - 1), salt) && Unhex(rest.Mid(second + 1), hash) &&
         salt->size() == kSaltBytes && hash->size() == kHashBytes;
}

uint32_t DelayAfter(uint32_t wrong) {
  if (wrong == 0) return 0;
  uint64_t delay = CSetupCode::kFirstDelayMs;
  for (uint32_t i = 1; i < wrong && delay < CSetupCode::kLongestDelayMs; ++i) delay *= 2;
  return static_cast<uint32_t>(delay < CSetupCode::kLongestDelayMs ? delay : CSetupCode::kLongestDelayMs);
}

}  // namespace

bool CSetupCode::IsCodeSet() { return !Stored().IsEmpty(); }

bool CSetupCode::SetCode(const CString& code) {
  if (code.IsEmpty()) return ClearCode();
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return false;
  const std::vector<unsigned char> hash = Derive(code, salt, kIterations);
  if (hash.empty()) return false;
  CString stored;
  stored.Format(u"%s%u$%S$%S", kPrefix, kIterations, Hex(salt).c_str(), Hex(hash).c_str());
  CWindowsRegistry registry;
  return registry.Write(HKEY_LOCAL_MACHINE, Key(), ValueName(), stored) != FALSE;
}

bool CSetupCode::ClearCode() {
  if (!IsCodeSet()) return true;
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  return registry.DeleteEntry(HKEY_LOCAL_MACHINE, Key(), ValueName()) != FALSE;
}

void CSetupCode::ResetAttempts() {
  Attempts& attempts = TheAttempts();
  std::lock_guard<std::mutex> guard(attempts.lock);
  attempts.wrong = 0;
}

CSetupCode::ECheck CSetupCode::Check(const CString& code, uint32_t* waitMs) {
  Attempts& attempts = TheAttempts();
  std::lock_guard<std::mutex> guard(attempts.lock);
  const DWORD now = GetTickCount();
  const uint32_t delay = DelayAfter(attempts.wrong);
  const DWORD waited = now - attempts.since;
  if (attempts.wrong && waited < delay) {
    if (waitMs) *waitMs = delay - waited;
    return eWaitFirst;
  }
  const CString stored = Stored();
  if (stored.IsEmpty()) return eAccepted;
  bool accepted = false;
  uint32_t iterations = 0;
  std::vector<unsigned char> salt, hash;
  if (Parse(stored, &iterations, &salt, &hash)) {
    const std::vector<unsigned char> derived = Derive(code, salt, iterations);
    accepted = derived.size() == hash.size() && CRYPTO_memcmp(derived.data(), hash.data(), hash.size()) == 0;
  } else {
    // A code an older version kept in the clear: it still unlocks, and is hashed from now on.
    accepted = stored.CompareNoCase(code) == 0;
    if (accepted) SetCode(stored);
  }
  if (accepted) {
    attempts.wrong = 0;
    return eAccepted;
  }
  ++attempts.wrong;
  attempts.since = now;
  if (waitMs) *waitMs = DelayAfter(attempts.wrong);
  return eRefused;
}
