// Objlist's registration: what DllRegisterServer writes and DllUnregisterServer takes away.
#include <gtest/gtest.h>

#include "Application/HXTiff/Objlist/tests/ContainerTesting.h"

namespace {

constexpr size_t kObjlist = 1;

struct Key {
  std::u16string key;
  LPCWSTR value;
  std::string text;
};

std::vector<Key> RegisteredKeys() {
  const std::u16string list = u"CLSID\\" + Braced(CLSID_ObjectsList);
  const std::u16string indexable = u"CLSID\\" + Braced(CLSID_IndexableObjectsList);
  const std::u16string library = u"TypeLib\\" + Braced(LIBID_OBJLISTLib) + u"\\1.0";
  const std::string libid = platform::ToUtf8(Braced(LIBID_OBJLISTLib));
  std::vector<Key> keys = {
      {list, u"", "ObjectsList Class"},
      {list + u"\\InprocServer32", u"", "\\Windows\\Objlist.dll"},
      {list + u"\\InprocServer32", u"ThreadingModel", "Free"},
      {list + u"\\ProgID", u"", "HXT_Events.ObjectsList.1"},
      {list + u"\\VersionIndependentProgID", u"", "HXT_Events.ObjectsList"},
      {list + u"\\TypeLib", u"", libid},
      {u"HXT_Events.ObjectsList.1\\CLSID", u"", platform::ToUtf8(Braced(CLSID_ObjectsList))},
      {u"HXT_Events.ObjectsList\\CurVer", u"", "HXT_Events.ObjectsList.1"},
      {indexable, u"", "IndexableObjectsList Class"},
      {indexable + u"\\InprocServer32", u"", "\\Windows\\Objlist.dll"},
      {indexable + u"\\InprocServer32", u"ThreadingModel", "Free"},
      {indexable + u"\\ProgID", u"", "Objlist.IndexableObjectsList.1"},
      {indexable + u"\\VersionIndependentProgID", u"", "Objlist.IndexableObjectsList"},
      {indexable + u"\\TypeLib", u"", libid},
      {u"Objlist.IndexableObjectsList\\CurVer", u"", "Objlist.IndexableObjectsList.1"},
      {library, u"", "Objlist 1.0 Type Library"},
      {library + u"\\0\\win32", u"", "\\Windows\\Objlist.dll"},
  };
  for (const auto& [iid, name] : {std::pair{&IID_IContainerHandle, "IContainerHandle"},
                                  std::pair{&IID_IProcessObject, "IProcessObject"},
                                  std::pair{&IID_IObjectsContainer, "IObjectsContainer"}}) {
    const std::u16string key = u"Interface\\" + Braced(*iid);
    keys.push_back({key, u"", name});
    keys.push_back({key + u"\\TypeLib", u"", libid});
  }
  return keys;
}

TEST(ObjlistServer, RegistrationWritesBothContainersTheLibraryAndItsInterfaces) {
  for (const Key& k : RegisteredKeys())
    EXPECT_EQ(ReadClassesText(k.key, k.value), k.text) << platform::ToUtf8(k.key) << " " << platform::ToUtf8(k.value);
  EXPECT_FALSE(ClassesKeyExists(u"CLSID\\" + Braced(CLSID_ContainerHandle))) << "described, never registered";
  struct Case {
    LPCOLESTR progId;
    const CLSID& clsid;
  } cases[] = {
      {u"HXT_Events.ObjectsList", CLSID_ObjectsList},
      {u"HXT_Events.ObjectsList.1", CLSID_ObjectsList},
      {u"Objlist.IndexableObjectsList", CLSID_IndexableObjectsList},
  };
  for (const Case& c : cases) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), S_OK) << Narrow(c.progId);
    EXPECT_TRUE(IsEqualCLSID(clsid, c.clsid)) << Narrow(c.progId);
  }
}

TEST(ObjlistServer, UnregistrationTakesEverythingAwayAndRegistrationBringsItBack) {
  ASSERT_EQ(ComServers::Call(kObjlist, "DllUnregisterServer"), S_OK);
  for (const Key& k : RegisteredKeys()) EXPECT_FALSE(ClassesKeyExists(k.key)) << platform::ToUtf8(k.key);
  EXPECT_FALSE(ClassesKeyExists(u"TypeLib\\" + Braced(LIBID_OBJLISTLib)));
  EXPECT_TRUE(ClassesKeyExists(u"CLSID\\" + Braced(CLSID_ItemIdentity))) << "Objident's classes stay";
  ASSERT_EQ(ComServers::Call(kObjlist, "DllRegisterServer"), S_OK);
  for (const Key& k : RegisteredKeys()) EXPECT_EQ(ReadClassesText(k.key, k.value), k.text) << platform::ToUtf8(k.key);
  EXPECT_EQ(NewContainer(CLSID_IndexableObjectsList)->GetCountValue(), 0u);
}

}  // namespace
