#include <gtest/gtest.h>

#include "Platform/Com/tests/TestObjects.h"

namespace {

HMODULE FakeModule(uintptr_t value) { return reinterpret_cast<HMODULE>(value); }

constexpr HRESULT kGainTooHigh = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0301);
constexpr HRESULT kNoProbe = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0302);

const platform::MessageTableEntry kUltrasoundMessages[] = {
    {static_cast<DWORD>(kGainTooHigh), u"Gain %1!d! dB exceeds the limit of %2!d! dB."},
    {static_cast<DWORD>(kNoProbe), u"No probe on connector %1."},
};

}  // namespace

TEST(MessageTableTest, ObjectsReportErrorsFromTheirModulesTable) {
  const HMODULE module = FakeModule(0x3000);
  platform::MessageTableRegistration registration(module, kUltrasoundMessages, 2);
  platform::ThisModule().SetInstance(module);

  EXPECT_EQ(Counter::ErrorFromTable(kGainTooHigh, IID_ICounter, {90, 60}), kGainTooHigh);
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  _com_error error(kGainTooHigh, info);
  EXPECT_TRUE(error.Description() == u"Gain 90 dB exceeds the limit of 60 dB.");
  EXPECT_TRUE(error.Source() == u"Tessivor.Counter.1");
  EXPECT_TRUE(IsEqualGUID(error.GUID(), IID_ICounter));

  // Without a text of its own the system's text for the code describes it.
  EXPECT_EQ(Counter::ErrorFromTable(E_ACCESSDENIED), E_ACCESSDENIED);
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  _com_error fallback(E_ACCESSDENIED, info);
  EXPECT_TRUE(fallback.Description() == u"Access is denied.\r\n") << "the system's text as it is, line end too";
  platform::ThisModule().SetInstance(nullptr);
}
