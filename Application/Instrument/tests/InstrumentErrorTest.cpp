#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Application/Instrument/InstrumentError.h"
#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "InstrumentUltrasound.h"
#include "Platform/Com/ComError.h"
#include "Platform/Com/ErrorInfo.h"
#include "Platform/Kernel/FormatMessage.h"
#include "Platform/Kernel/MessageTable.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"

namespace {

namespace iu = InstrumentUltrasound;

struct Reported {
  bool present = false;
  std::u16string description, source;
  GUID iid{};
};

// Takes the thread's error information.
Reported TakeErrorInfo() {
  Reported reported;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return reported;
  reported.present = true;
  BSTR text = nullptr;
  info->GetDescription(&text);
  reported.description = text ? text : u"";
  SysFreeString(text);
  info->GetSource(&text);
  reported.source = text ? text : u"";
  SysFreeString(text);
  info->GetGUID(&reported.iid);
  info->Release();
  return reported;
}

std::u16string SystemText(HRESULT hr) {
  std::u16string text;
  platform::FormatMessageText(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(hr), platform::InsertArgs::None(),
                              text);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  return text;
}

class InstrumentError : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::SetMessageTableResolver(nullptr);
    SetErrorInfo(0, nullptr);
  }
  platform::TemporaryRoot root;
};

TEST_F(InstrumentError, TextsOfTheMessageTable) {
  struct Case {
    HRESULT hr;
    std::vector<DWORD_PTR> inserts;
    const char16_t* text;
  };
  const Case cases[] = {
      {static_cast<HRESULT>(0xC0044003), {}, u"Invalid condition index."},
      {static_cast<HRESULT>(0xC0044023), {0x1F}, u"Unable to control the digital out (DOUT) states (Driver Code: 0x1F)."},
      {static_cast<HRESULT>(0x80044000), {7},
       u"An unknown interrupt was caught.\r\nInterrupt ID: 7\r\n\r\nYou can continue to use the application but some "
       u"features may not work properly."},
      // No %0: one line feed and one carriage return go.
      {static_cast<HRESULT>(0xC0044028), {},
       u"The digital output (DOUT) ready to produce alarms is not supported by this platform."},
  };
  for (const Case& c : cases) {
    std::u16string text;
    ASSERT_TRUE(instrument::ErrorText(c.hr, c.inserts.data(), c.inserts.size(), text)) << std::hex << c.hr;
    EXPECT_EQ(text, c.text);
  }
  std::u16string text;
  EXPECT_FALSE(instrument::ErrorText(static_cast<HRESULT>(0xC0044023), nullptr, 0, text)) << "a missing argument";
  EXPECT_FALSE(instrument::ErrorText(static_cast<HRESULT>(0xC00440FF), nullptr, 0, text)) << "in no table";
  ASSERT_TRUE(instrument::ErrorText(E_POINTER, nullptr, 0, text));
  EXPECT_EQ(text, SystemText(E_POINTER)) << "the system's table after the library's";
}

// A library without a table of its own falls back on the system's table, then a generic text.
TEST_F(InstrumentError, WithoutAModuleTableTheGenericTextStands) {
  platform::SetMessageTableResolver([](DWORD flags, LPCVOID, DWORD, DWORD, std::u16string&) -> DWORD {
    return (flags & FORMAT_MESSAGE_FROM_HMODULE) ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_MR_MID_NOT_FOUND;
  });
  std::u16string text;
  ASSERT_TRUE(instrument::ErrorText(static_cast<HRESULT>(0xC00440FF), nullptr, 0, text));
  EXPECT_EQ(text, u"Application error.  Code: c00440ff");
}

TEST_F(InstrumentError, ARaisedCodeReachesTheClientWithItsTextClassAndInterface) {
  const HRESULT hr = instrument::InstrumentMethod(iu::CLSID_Alarms, iu::IID_IAlarms,
                                                  [] { RaiseInstrumentError(static_cast<HRESULT>(0xC0044003)); });
  EXPECT_EQ(hr, static_cast<HRESULT>(0xC0044003));
  Reported reported = TakeErrorInfo();
  ASSERT_TRUE(reported.present);
  EXPECT_EQ(reported.description, u"Invalid condition index.");
  EXPECT_EQ(reported.source, Braced(iu::CLSID_Alarms)) << "no ProgID registered";
  EXPECT_TRUE(IsEqualGUID(reported.iid, iu::IID_IAlarms));

  // Registered, the class is named by its version-dependent ProgID.
  HKEY key = nullptr;
  const std::u16string path = u"CLSID\\" + Braced(iu::CLSID_Alarms) + u"\\ProgID";
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string progId = u"InstrumentUltrasound.Alarms.1";
  RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(progId.c_str()),
                static_cast<DWORD>((progId.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  instrument::InstrumentMethod(iu::CLSID_Alarms, iu::IID_IAlarms, [] { RaiseInstrumentError(E_POINTER); });
  reported = TakeErrorInfo();
  EXPECT_EQ(reported.source, progId);
  EXPECT_EQ(reported.description, SystemText(E_POINTER));
}

TEST_F(InstrumentError, ErrorInformationWithASourceGoesOnUnchanged) {
  ICreateErrorInfo* create = nullptr;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetSource(const_cast<LPOLESTR>(u"Setupmodel.Alarm.1"));
  create->SetDescription(const_cast<LPOLESTR>(u"The document refused it."));
  create->SetGUID(IID_IUnknown);
  IErrorInfo* info = nullptr;
  create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
  create->Release();
  const HRESULT hr = instrument::InstrumentMethod(iu::CLSID_Outputs, iu::IID_IOutputs,
                                                  [&] { throw _com_error(E_ACCESSDENIED, info); });
  EXPECT_EQ(hr, E_ACCESSDENIED);
  const Reported reported = TakeErrorInfo();
  EXPECT_EQ(reported.source, u"Setupmodel.Alarm.1");
  EXPECT_EQ(reported.description, u"The document refused it.");
  EXPECT_TRUE(IsEqualGUID(reported.iid, IID_IUnknown));
}

TEST_F(InstrumentError, BareCodesAndOtherExceptionsAreDescribedToo) {
  EXPECT_EQ(instrument::InstrumentMethod(iu::CLSID_Output, iu::IID_IOutput, [] { throw _com_error(E_INVALIDARG); }),
            E_INVALIDARG);
  Reported reported = TakeErrorInfo();
  EXPECT_EQ(reported.description, SystemText(E_INVALIDARG));
  EXPECT_EQ(reported.source, Braced(iu::CLSID_Output));
  EXPECT_TRUE(IsEqualGUID(reported.iid, iu::IID_IOutput));

  EXPECT_EQ(instrument::InstrumentMethod(iu::CLSID_Output, iu::IID_IOutput, [] { throw std::runtime_error("x"); }),
            E_UNEXPECTED);
  reported = TakeErrorInfo();
  EXPECT_EQ(reported.description, SystemText(E_UNEXPECTED));

  // A reported code that no table holds: the code alone.
  EXPECT_EQ(instrument::ReportInstrumentError(iu::CLSID_Output, iu::IID_IOutput, static_cast<HRESULT>(0xC00440FF)),
            static_cast<HRESULT>(0xC00440FF));
  EXPECT_FALSE(TakeErrorInfo().present);
  // A raised one without text travels alone as well.
  try {
    RaiseInstrumentError(static_cast<HRESULT>(0xC00440FF));
    FAIL() << "nothing raised";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), static_cast<HRESULT>(0xC00440FF));
    EXPECT_EQ(error.ErrorInfo(), nullptr);
  }
}

}  // namespace
