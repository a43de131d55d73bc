#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Platform/Kernel/Image.h"
#include "Platform/Mfc.h"

HINSTANCE LinkedStringsInstance();
CString LinkedOwnString(UINT id);

namespace {

constexpr UINT kGain = 100;
constexpr UINT kOnlyInA = 200;
constexpr UINT kDateFormat = 300;
constexpr UINT kProbeFormat = 301;

// This program's own texts.
const platform::StringTableEntry kStrings[] = {
    {kGain, u"Gain of the program"},
    {kDateFormat, u"%Y-%m-%d"},
    {kProbeFormat, u"Probe %s on connector %d"},
};
const platform::ModuleStringTable g_strings(kStrings);

using StringsInstanceFunction = HINSTANCE (*)();
using LoadStringFunction = int (*)(UINT, LPWSTR, int);

// Two modules of the image, loaded for each test, and the program's state put back after it.
class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    a = LoadLibrary(u"TestStringsA.dll");
    b = LoadLibrary(u"TestStringsB.dll");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
  }
  void TearDown() override {
    AfxSetResourceHandle(AfxGetInstanceHandle());
    if (a) FreeLibrary(a);
    if (b) FreeLibrary(b);
  }

  template <class F>
  F Export(HMODULE module, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
  }
  static std::u16string Current(UINT id) {
    CString text;
    return text.LoadString(id) ? std::u16string(text.GetString()) : u"<none>";
  }
  std::u16string Call(HMODULE module, const char* function, UINT id) {
    auto load = Export<LoadStringFunction>(module, function);
    if (!load) return u"<no export>";
    WCHAR buffer[64];
    return load(id, buffer, 64) >= 0 ? std::u16string(buffer) : u"<none>";
  }

  platform::TemporaryRoot root;
  HMODULE a = nullptr;
  HMODULE b = nullptr;
};

}  // namespace

TEST_F(ResourceTest, TheSameIdGivesTheTextOfTheCurrentResourceModule) {
  EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandle(nullptr)) << "the program's own resources first";
  EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandle(nullptr));
  struct Case {
    HINSTANCE resources;
    const char16_t* gain;
    const char16_t* onlyInA;
  } cases[] = {
      {a, u"Gain of module A", u"Only in module A"},
      {b, u"Gain of module B", u"<none>"},
      {GetModuleHandle(nullptr), u"Gain of the program", u"<none>"},
      {LinkedStringsInstance(), u"Gain of the linked library", u"<none>"},
  };
  for (const Case& c : cases) {
    AfxSetResourceHandle(c.resources);
    EXPECT_EQ(AfxGetResourceHandle(), c.resources);
    EXPECT_EQ(Current(kGain), c.gain);
    EXPECT_EQ(Current(kOnlyInA), c.onlyInA);
    EXPECT_EQ(std::u16string(CString(reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(kGain))).GetString()), c.gain) << "a string id as text";
    EXPECT_EQ(Call(a, "LoadCurrentString", kGain), c.gain) << "code of a module loads from the caller's module";
  }
}

TEST_F(ResourceTest, ManagedStateSwitchesToTheCallersOwnModuleAndBack) {
  auto instanceOfA = Export<StringsInstanceFunction>(a, "StringsInstance");
  ASSERT_NE(instanceOfA, nullptr);
  EXPECT_EQ(instanceOfA(), a) << "a module's own state knows its module";
  EXPECT_EQ(Export<StringsInstanceFunction>(b, "StringsInstance")(), b);
  EXPECT_EQ(AfxGetStaticModuleState(), AfxGetAppModuleState()) << "the program's own state is the program's";
  EXPECT_NE(LinkedStringsInstance(), nullptr);
  EXPECT_NE(LinkedStringsInstance(), GetModuleHandle(nullptr));

  AfxSetResourceHandle(b);
  EXPECT_EQ(Call(a, "LoadOwnString", kGain), u"Gain of module A");
  EXPECT_EQ(Call(a, "LoadOwnString", kOnlyInA), u"Only in module A");
  EXPECT_EQ(Call(b, "LoadOwnString", kOnlyInA), u"<none>");
  EXPECT_EQ(LinkedOwnString(kGain), u"Gain of the linked library");
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState()) << "the state is given back";
  EXPECT_EQ(AfxGetResourceHandle(), b) << "and the program's resource module left as it was";
  EXPECT_EQ(Current(kGain), u"Gain of module B");

  {
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    AfxSetResourceHandle(a);
    std::u16string otherThread;
    std::thread([&] { otherThread = Current(kGain); }).join();
    EXPECT_EQ(otherThread, u"Gain of module A") << "the program's state is shared by its threads";
  }
}

TEST_F(ResourceTest, StatesBelongToThreads) {
  AFX_MODULE_STATE own{GetModuleHandle(nullptr), a, nullptr, nullptr};
  AFX_MODULE_STATE* previous = AfxSetModuleState(&own);
  EXPECT_EQ(previous, AfxGetAppModuleState());
  EXPECT_EQ(Current(kGain), u"Gain of module A");
  std::u16string otherThread;
  std::thread([&] { otherThread = Current(kGain); }).join();
  EXPECT_EQ(otherThread, u"Gain of the program") << "another thread is still in the program's state";
  EXPECT_EQ(AfxSetModuleState(nullptr), &own);
  EXPECT_EQ(Current(kGain), u"Gain of the program");
}

TEST_F(ResourceTest, LoadStringCopiesCutsOrPointsAtTheText) {
  WCHAR buffer[32];
  EXPECT_EQ(LoadString(a, kGain, buffer, 32), 16);
  EXPECT_EQ(std::u16string(buffer), u"Gain of module A");
  EXPECT_EQ(LoadString(nullptr, kGain, buffer, 32), 19) << "a null instance is the program";
  EXPECT_EQ(LoadString(a, kGain, buffer, 5), 4);
  EXPECT_EQ(std::u16string(buffer), u"Gain");

  LPCWSTR text = nullptr;
  EXPECT_EQ(LoadString(b, kGain, reinterpret_cast<LPWSTR>(&text), 0), 16);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"Gain of module B");

  SetLastError(0);
  buffer[0] = u'x';
  EXPECT_EQ(LoadString(b, kOnlyInA, buffer, 32), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(LoadString(a, kGain, nullptr, 32), 0);
}

TEST_F(ResourceTest, FormatsComeFromTheStringTable) {
  CString text;
  text.Format(kProbeFormat, u"5L64", 2);
  EXPECT_EQ(text, u"Probe 5L64 on connector 2");
  EXPECT_EQ(COleDateTime(2024, 3, 5, 7, 8, 9).Format(kDateFormat), u"2024-03-05");
  EXPECT_EQ(CTime(2024, 3, 5, 7, 8, 9).Format(kDateFormat), u"2024-03-05");
  EXPECT_EQ(COleDateTime(2024, 3, 5, 7, 8, 9).Format(VAR_DATEVALUEONLY), u"03/05/2024") << "flags stay flags";
}

TEST_F(ResourceTest, AFreedModuleTakesItsTextsAlong) {
  AfxSetResourceHandle(a);
  ASSERT_EQ(Current(kGain), u"Gain of module A");
  FreeLibrary(a);
  a = nullptr;
  EXPECT_EQ(Current(kGain), u"<none>");
}
