// Helpers of the tests of the setup model's COM servers.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Com.h"
#include "Platform/Kernel/Image.h"

_COM_SMARTPTR_TYPEDEF(IUnknown, __uuidof(IUnknown));

// The COM servers of the test image for the whole test program: a system root with the image
// staged into it and the servers registered in its registry (DllRegisterServer), so that their
// classes are reached by CLSID and ProgID as a program of the instrument reaches them.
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
      // Held for the whole program: the process may hold objects of the server until its end.
      HMODULE module = LoadLibrary(server.module);
      ASSERT_NE(module, nullptr) << "error " << GetLastError();
      s_modules.push_back(module);
      for (const CLSID* clsid : server.classes) s_classes.push_back({*clsid, module});
      ASSERT_EQ(CallExport(module, "DllRegisterServer"), S_OK);
    }
  }

  // An export of a loaded server (0 for the first): DllRegisterServer, DllCanUnloadNow ...
  static HRESULT Call(size_t server, const char* name) { return CallExport(s_modules.at(server), name); }

  // Takes a class's registration away, as if its server had never registered it, or gives it back.
  static void Withdraw(const CLSID& clsid) {
    OLECHAR text[39];
    StringFromGUID2(clsid, text, 39);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, (std::u16string(u"CLSID\\") + text).c_str()), ERROR_SUCCESS);
  }
  static void Offer(const CLSID& clsid) {
    for (const Class& c : s_classes) {
      if (IsEqualCLSID(c.clsid, clsid)) {
        EXPECT_EQ(CallExport(c.module, "DllRegisterServer"), S_OK);
      }
    }
  }

 private:
  struct Class {
    CLSID clsid;
    HMODULE module;
  };

  static HRESULT CallExport(HMODULE module, const char* name) {
    auto call = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, name));
    return call ? call() : E_FAIL;
  }

  std::vector<Server> m_servers;
  std::unique_ptr<platform::TemporaryRoot> m_root;
  static inline std::vector<HMODULE> s_modules;
  static inline std::vector<Class> s_classes;
};

// The text of a value below HKEY_CLASSES_ROOT, or "<error N>" when it cannot be read.
inline std::string ReadClassesText(const std::u16string& keyPath, LPCWSTR valueName = u"") {
  HKEY key = nullptr;
  LONG error = RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &key);
  if (error == ERROR_SUCCESS) {
    WCHAR text[300] = {};
    DWORD size = sizeof text - sizeof(WCHAR);
    DWORD type = 0;
    error = RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (error == ERROR_SUCCESS) return type == REG_SZ ? platform::ToUtf8(text) : "<not a text>";
  }
  return "<error " + std::to_string(error) + ">";
}

inline bool ClassesKeyExists(const std::u16string& keyPath) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

inline std::string Narrow(LPCOLESTR text) {
  std::string narrow;
  for (; text && *text; ++text) narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
  return narrow;
}

inline std::string Narrow(const _bstr_t& text) { return Narrow(static_cast<const WCHAR*>(text)); }

inline std::u16string Braced(const GUID& guid) {
  OLECHAR text[39];
  StringFromGUID2(guid, text, 39);
  return text;
}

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
  const std::string text = Narrow(description);
  const std::string head = "File:  " + sourcePath + " \nLine:  ";
  const std::string line = text.size() > head.size() ? text.substr(head.size()) : std::string();
  EXPECT_TRUE(text.compare(0, head.size(), head) == 0 && !line.empty() &&
              line.find_first_not_of("0123456789") == std::string::npos)
      << '"' << text << '"';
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
