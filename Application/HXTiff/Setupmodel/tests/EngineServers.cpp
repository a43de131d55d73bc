// The object containers (Objlist, with the identities of Objident) that the setup objects' child
// lists create through COM, for every test of this program. The servers are registered in the
// program's root; their class objects are then offered by the process itself, so that a test in
// a root of its own reaches them too.
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/SetupTestSupport.h"
#include "OBJLISTLib.h"

namespace {

class ProcessClasses : public ::testing::Environment {
 public:
  explicit ProcessClasses(std::vector<const CLSID*> classes) : m_classes(std::move(classes)) {}

  void SetUp() override {
    m_cookies.assign(m_classes.size(), 0);
    m_factories.assign(m_classes.size(), nullptr);
    for (size_t i = 0; i < m_classes.size(); ++i) {
      ASSERT_EQ(CoGetClassObject(*m_classes[i], CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown,
                                 reinterpret_cast<void**>(&m_factories[i])),
                S_OK);
      Offer(i);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < m_cookies.size(); ++i) TakeBack(i);
    for (IUnknown* factory : m_factories)
      if (factory) factory->Release();
    m_cookies.clear();
    m_factories.clear();
  }
  // The class object of the `i`th class, offered by the process in front of its server: always the
  // one found first, whose server stays loaded, whatever a test's own root serves meanwhile.
  void Offer(size_t i) {
    if (m_cookies[i] || !m_factories[i]) return;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(*m_classes[i], m_factories[i], CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    m_cookies[i] = cookie;
  }
  void TakeBack(size_t i) {
    if (m_cookies[i]) CoRevokeClassObject(m_cookies[i]);
    m_cookies[i] = 0;
  }
  // The same by class; a class the process does not offer is a test's mistake.
  template <typename Act>
  void ForClass(REFCLSID clsid, Act act) {
    for (size_t i = 0; i < m_classes.size(); ++i)
      if (IsEqualCLSID(*m_classes[i], clsid)) return (this->*act)(i);
    ADD_FAILURE() << "not a class the process offers";
  }

 private:
  std::vector<const CLSID*> m_classes;
  std::vector<DWORD> m_cookies;
  std::vector<IUnknown*> m_factories;  // held from SetUp to TearDown
};

[[maybe_unused]] ::testing::Environment* const kServers = ::testing::AddGlobalTestEnvironment(new ComServers({
    {u"Objident.dll", {&CLSID_ItemIdentity, &CLSID_IdentityProperty}},
    {u"Objlist.dll", {&CLSID_ObjectsList, &CLSID_IndexableObjectsList}},
}));

ProcessClasses* const kClasses = new ProcessClasses(
    {&CLSID_ItemIdentity, &CLSID_IdentityProperty, &CLSID_ObjectsList, &CLSID_IndexableObjectsList});
[[maybe_unused]] ::testing::Environment* const kClassesSet = ::testing::AddGlobalTestEnvironment(kClasses);

}  // namespace

namespace setup_test {

void TakeBackProcessClass(REFCLSID clsid) { kClasses->ForClass(clsid, &ProcessClasses::TakeBack); }

void OfferProcessClass(REFCLSID clsid) { kClasses->ForClass(clsid, &ProcessClasses::Offer); }

}  // namespace setup_test
