// Objident's registration: what DllRegisterServer writes and DllUnregisterServer takes away.
#include <gtest/gtest.h>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "OBJIDENTLib.h"

namespace {

struct Key {
  std::u16string key;
  LPCWSTR value;
  std::string text;
};

std::vector<Key> RegisteredKeys() {
  const std::u16string item = u"CLSID\\" + Braced(CLSID_ItemIdentity);
  const std::u16string holder = u"CLSID\\" + Braced(CLSID_IdentityProperty);
  const std::u16string library = u"TypeLib\\" + Braced(LIBID_OBJIDENTLib) + u"\\1.0";
  const std::string libid = platform::ToUtf8(Braced(LIBID_OBJIDENTLib));
  std::vector<Key> keys = {
      {item, u"", "ItemIdentity Class"},
      {item + u"\\InprocServer32", u"", "\\Windows\\Objident.dll"},
      {item + u"\\InprocServer32", u"ThreadingModel", "Free"},
      {item + u"\\ProgID", u"", "Objident.ItemIdentity.1"},
      {item + u"\\VersionIndependentProgID", u"", "Objident.ItemIdentity"},
      {item + u"\\TypeLib", u"", libid},
      {u"Objident.ItemIdentity.1\\CLSID", u"", platform::ToUtf8(Braced(CLSID_ItemIdentity))},
      {u"Objident.ItemIdentity\\CurVer", u"", "Objident.ItemIdentity.1"},
      {holder, u"", "IdentityProperty Class"},
      {holder + u"\\InprocServer32", u"ThreadingModel", "Free"},
      {holder + u"\\ProgID", u"", "Objident.IdentityProperty.1"},
      {u"Objident.IdentityProperty\\CurVer", u"", "Objident.IdentityProperty.1"},
      {library, u"", "Objident 1.0 Type Library"},
      {library + u"\\0\\win32", u"", "\\Windows\\Objident.dll"},
      {library + u"\\FLAGS", u"", "0"},
      {library + u"\\HELPDIR", u"", "\\Windows"},
  };
  for (const auto& [iid, name] : {std::pair{&IID_IEqualityObject, "IEqualityObject"},
                                  std::pair{&IID_IItemIdentity, "IItemIdentity"},
                                  std::pair{&IID_IIdentityProperty, "IIdentityProperty"}}) {
    const std::u16string key = u"Interface\\" + Braced(*iid);
    keys.push_back({key, u"", name});
    keys.push_back({key + u"\\TypeLib", u"", libid});
    keys.push_back({key + u"\\TypeLib", u"Version", "1.0"});
  }
  return keys;
}

TEST(ObjidentServer, RegistrationWritesTheClassesTheLibraryAndItsInterfaces) {
  for (const Key& k : RegisteredKeys())
    EXPECT_EQ(ReadClassesText(k.key, k.value), k.text) << platform::ToUtf8(k.key) << " " << platform::ToUtf8(k.value);
  EXPECT_TRUE(ClassesKeyExists(u"CLSID\\" + Braced(CLSID_ItemIdentity) + u"\\Programmable"));
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"Objident.ItemIdentity", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_ItemIdentity));
}

TEST(ObjidentServer, UnregistrationTakesEverythingAwayAndRegistrationBringsItBack) {
  ASSERT_EQ(ComServers::Call(0, "DllUnregisterServer"), S_OK);
  for (const Key& k : RegisteredKeys()) EXPECT_FALSE(ClassesKeyExists(k.key)) << platform::ToUtf8(k.key);
  EXPECT_FALSE(ClassesKeyExists(u"TypeLib\\" + Braced(LIBID_OBJIDENTLib)));
  EXPECT_TRUE(ClassesKeyExists(u"CLSID")) << "the keys above stay";
  IUnknown* object = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_ItemIdentity, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);

  ASSERT_EQ(ComServers::Call(0, "DllRegisterServer"), S_OK);
  for (const Key& k : RegisteredKeys()) EXPECT_EQ(ReadClassesText(k.key, k.value), k.text) << platform::ToUtf8(k.key);
  EXPECT_EQ(IItemIdentityPtr(CLSID_ItemIdentity)->GetId(), -1);
}

void WriteClassesText(const std::u16string& keyPath, const std::u16string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(key, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST(ObjidentServer, UnregistrationLeavesWhatAnotherBinaryRegisteredSince) {
  const std::u16string library = u"TypeLib\\" + Braced(LIBID_OBJIDENTLib) + u"\\1.0";
  const std::u16string equality = u"Interface\\" + Braced(IID_IEqualityObject) + u"\\TypeLib";
  WriteClassesText(library + u"\\0\\win32", u"\\Windows\\Other.dll");
  ASSERT_EQ(ComServers::Call(0, "DllUnregisterServer"), S_OK);
  EXPECT_EQ(ReadClassesText(library + u"\\0\\win32"), "\\Windows\\Other.dll");
  EXPECT_TRUE(ClassesKeyExists(equality)) << "the library's interfaces stay with it";
  EXPECT_FALSE(ClassesKeyExists(u"CLSID\\" + Braced(CLSID_ItemIdentity)));

  ASSERT_EQ(ComServers::Call(0, "DllRegisterServer"), S_OK);
  EXPECT_EQ(ReadClassesText(library + u"\\0\\win32"), "\\Windows\\Objident.dll");
  // An interface key that another library took over is not this library's to remove.
  WriteClassesText(equality, u"{00000000-0000-0000-0000-000000000001}");
  ASSERT_EQ(ComServers::Call(0, "DllUnregisterServer"), S_OK);
  EXPECT_TRUE(ClassesKeyExists(equality));
  EXPECT_FALSE(ClassesKeyExists(u"TypeLib\\" + Braced(LIBID_OBJIDENTLib)));
  ASSERT_EQ(ComServers::Call(0, "DllRegisterServer"), S_OK);
}

}  // namespace
