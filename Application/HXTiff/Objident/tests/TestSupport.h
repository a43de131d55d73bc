// Helpers of the tests of the setup model's COM servers.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Platform/Com.h"
#include "Platform/Kernel/Image.h"

_COM_SMARTPTR_TYPEDEF(IUnknown, __uuidof(IUnknown));

// The COM servers of the test image for the whole test program: a system root with the image
// staged into it, the servers loaded from it and their classes offered through the process's
// class table, as a program of the instrument reaches them.
class ComServers : public ::testing::Environment {
 public:
  struct Server {
    LPCWSTR module;  // platform name, "Objident.dll"
    std::vector<const CLSID*> classes;
  };

  explicit ComServers(std::vector<Server> servers) : m_servers(std::move(servers)) {}

  void SetUp() override {
    m_root = std::make_unique<platform::TemporaryRoot>();
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    for (const Server& server : m_servers) {
      HMODULE module = LoadLibrary(server.module);
      ASSERT_NE(module, nullptr) << "error " << GetLastError();
      s_modules.push_back(module);
      for (const CLSID* clsid : server.classes) {
        s_classes.push_back({*clsid, module, 0});
        Offer(*clsid);
      }
    }
  }

  // The modules stay loaded: the process may still hold objects of theirs.
  void TearDown() override {
    for (const Class& c : s_classes) Withdraw(c.clsid);
  }

  // Takes a class out of the process's class table, or offers it again.
  static void Withdraw(const CLSID& clsid) {
    for (Class& c : s_classes) {
      if (!IsEqualCLSID(c.clsid, clsid) || !c.cookie) continue;
      EXPECT_EQ(CoRevokeClassObject(c.cookie), S_OK);
      c.cookie = 0;
    }
  }
  static void Offer(const CLSID& clsid) {
    for (Class& c : s_classes) {
      if (!IsEqualCLSID(c.clsid, clsid) || c.cookie) continue;
      auto getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, LPVOID*)>(
          GetProcAddress(c.module, u"DllGetClassObject"));
      ASSERT_NE(getClassObject, nullptr);
      IUnknown* factory = nullptr;
      ASSERT_EQ(getClassObject(clsid, IID_IUnknown, reinterpret_cast<void**>(&factory)), S_OK);
      EXPECT_EQ(CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &c.cookie), S_OK);
      factory->Release();
    }
  }

  // DllCanUnloadNow of a loaded server.
  static HRESULT CanUnloadNow(size_t server) {
    auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(s_modules.at(server), u"DllCanUnloadNow"));
    return canUnload ? canUnload() : E_FAIL;
  }

 private:
  struct Class {
    CLSID clsid;
    HMODULE module;
    DWORD cookie;
  };

  std::vector<Server> m_servers;
  std::unique_ptr<platform::TemporaryRoot> m_root;
  static inline std::vector<HMODULE> s_modules;
  static inline std::vector<Class> s_classes;
};

inline std::string Narrow(LPCOLESTR text) {
  std::string narrow;
  for (; text && *text; ++text) narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
  return narrow;
}

inline std::string Narrow(const _bstr_t& text) { return Narrow(static_cast<const WCHAR*>(text)); }

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"
inline std::string GuidText(const GUID& guid) {
  OLECHAR text[40];
  StringFromGUID2(guid, text, 40);
  return Narrow(text).substr(1, 36);
}

// The vtable slot of a virtual method, read from its pointer to member: in the Itanium C++ ABI it
// holds 1 + the method's byte offset in the vtable.
template <typename Member>
size_t SlotOf(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(uintptr_t));
  uintptr_t words[2];
  std::memcpy(words, &member, sizeof words);
  EXPECT_EQ(words[0] & 1, 1u) << "not a virtual method";
  return (words[0] - 1) / sizeof(void*);
}

// Expects a failure text of an operation of `sourcePath` ("File:  <path> \nLine:  <n>").
inline void ExpectFailureText(const _bstr_t& description, const std::string& sourcePath) {
  EXPECT_TRUE(std::regex_match(Narrow(description), std::regex("File:  " + sourcePath + " \nLine:  [0-9]+")))
      << '"' << Narrow(description) << '"';
}

// An object whose query for anything but IUnknown answers `answer`.
class Refusing final : public IUnknown {
 public:
  static IUnknownPtr Create(HRESULT answer) { return IUnknownPtr(new Refusing(answer)); }

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!IsEqualIID(iid, IID_IUnknown)) {
      *result = nullptr;
      return m_answer;
    }
    AddRef();
    *result = static_cast<IUnknown*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG count = --m_refs;
    if (count == 0) delete this;
    return count;
  }

 private:
  explicit Refusing(HRESULT answer) : m_answer(answer) {}
  std::atomic<ULONG> m_refs{0};
  HRESULT m_answer;
};
