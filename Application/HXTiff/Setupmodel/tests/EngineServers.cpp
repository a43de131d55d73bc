// The object containers (Objlist, with the identities of Objident) that the setup objects' child
// lists create through COM, for every test of this program. The servers are registered in the
// program's root; their class objects are then offered by the process itself, so that a test in
// a root of its own reaches them too.
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "OBJLISTLib.h"

namespace {

class ProcessClasses : public ::testing::Environment {
 public:
  explicit ProcessClasses(std::vector<const CLSID*> classes) : m_classes(std::move(classes)) {}

  void SetUp() override {
    for (const CLSID* clsid : m_classes) {
      IUnknown* factory = nullptr;
      ASSERT_EQ(CoGetClassObject(*clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown, reinterpret_cast<void**>(&factory)),
                S_OK);
      DWORD cookie = 0;
      const HRESULT hr = CoRegisterClassObject(*clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
      factory->Release();
      ASSERT_EQ(hr, S_OK);
      m_cookies.push_back(cookie);
    }
  }
  void TearDown() override {
    for (DWORD cookie : m_cookies) CoRevokeClassObject(cookie);
    m_cookies.clear();
  }

 private:
  std::vector<const CLSID*> m_classes;
  std::vector<DWORD> m_cookies;
};

[[maybe_unused]] ::testing::Environment* const kServers = ::testing::AddGlobalTestEnvironment(new ComServers({
    {u"Objident.dll", {&CLSID_ItemIdentity, &CLSID_IdentityProperty}},
    {u"Objlist.dll", {&CLSID_ObjectsList, &CLSID_IndexableObjectsList}},
}));

[[maybe_unused]] ::testing::Environment* const kClasses = ::testing::AddGlobalTestEnvironment(new ProcessClasses(
    {&CLSID_ItemIdentity, &CLSID_IdentityProperty, &CLSID_ObjectsList, &CLSID_IndexableObjectsList}));

}  // namespace
