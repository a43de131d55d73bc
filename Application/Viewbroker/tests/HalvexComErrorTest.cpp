// How the gateway's operations report failures: the text of a code, the class named as the
// source, and information raised elsewhere passed on.
#include <gtest/gtest.h>

#include "Application/Viewbroker/HalvexComError.h"
#include "Application/Viewbroker/tests/GatewayFixture.h"
#include "Platform/Registry/Registry.h"

namespace viewbroker_test {
namespace {

constexpr CLSID kClass = iu::CLSID_ViewGateWay;

TEST(HalvexComErrorTest, ACodeIsDescribedByTheSystemOrByTheGenericText) {
  // No ProgID is registered for the class in this test, so the source falls back to the text of
  // the class identifier.
  platform::TemporaryRoot root;
  const HalvexComError errors(kClass);
  // The first two codes have a system text. The other two have none and get the generic one, with
  // the code as eight lowercase hexadecimal digits: 0xC004ABCD becomes c004abcd.
  struct Case {
    HRESULT hr;
    const char16_t* description;
  } cases[] = {
      {E_POINTER, u"Invalid pointer"},
      {E_UNEXPECTED, u"Catastrophic failure"},
      {static_cast<HRESULT>(0x80041234), u"Application error.  Code: 80041234"},
      {static_cast<HRESULT>(0xC004ABCD), u"Application error.  Code: c004abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hr);
    // The code comes back unchanged, so an operation can report and return in one statement.
    EXPECT_EQ(errors.ReportError(iu::IID_IViewGateWay, c.hr), c.hr);
    const LeftError error = TakeError();
    ASSERT_TRUE(error.present);
    EXPECT_EQ(error.description, c.description);
    EXPECT_EQ(error.source, ClsidText(kClass));
    EXPECT_TRUE(IsEqualGUID(error.iid, iu::IID_IViewGateWay));

    // Raised, the same text travels with the exception and is reported as it is.
    try {
      HalvexComError::RaiseError(c.hr);
    } catch (const _com_error& raised) {
      EXPECT_EQ(raised.Error(), c.hr);
      EXPECT_EQ(std::u16string(static_cast<const char16_t*>(raised.Description())), c.description);
      EXPECT_EQ(errors.ReportError(iu::IID_IViewGateWay, raised), c.hr);
      // The raised error names no source of its own, so the reporting class is filled in.
      EXPECT_EQ(TakeError().source, ClsidText(kClass));
    }
  }
}

TEST(HalvexComErrorTest, TheSourceIsTheRegisteredProgIdAndForeignInformationGoesOnUnchanged) {
  platform::TemporaryRoot root;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, (u"CLSID\\" + ClsidText(kClass) + u"\\ProgID").c_str(), 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string progId = u"Viewbroker.ViewGateWay.1";
  // The null name is the key's default value. The size counts bytes with the terminator: 24
  // characters give 25 * 2 = 50.
  RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(progId.c_str()),
                static_cast<DWORD>((progId.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  const HalvexComError errors(kClass);
  EXPECT_EQ(errors.ReportError(iu::IID_IViewGateWay, E_FAIL), E_FAIL);
  EXPECT_EQ(TakeError().source, progId);

  // Information from another server (it names its source) keeps its own words.
  ICreateErrorInfo* create = nullptr;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetDescription(const_cast<LPOLESTR>(u"The probe file is damaged."));
  create->SetSource(const_cast<LPOLESTR>(u"Setupmodel.Probe.1"));
  IErrorInfo* info = nullptr;
  // The same object is written through one interface and read through the other. This second
  // reference keeps it alive when the first is released.
  create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
  create->Release();
  // By default _com_error takes over the reference it is given, so info is not released here.
  // Method turns the exception into its code, and the registered ProgID does not replace the
  // foreign source.
  EXPECT_EQ(errors.Method(iu::IID_IViewGateWay, [&] { throw _com_error(E_FAIL, info); }), E_FAIL);
  const LeftError error = TakeError();
  EXPECT_EQ(error.description, u"The probe file is damaged.");
  EXPECT_EQ(error.source, u"Setupmodel.Probe.1");

  // An int is no _com_error and carries no code, so a general one is returned; a C++ exception
  // must not cross a COM boundary.
  EXPECT_EQ(errors.Method(iu::IID_IViewGateWay, [] { throw 7; }), E_UNEXPECTED) << "nothing escapes";
}

}  // namespace
}  // namespace viewbroker_test
