#include <gtest/gtest.h>

#include <thread>

#include "Platform/Com/tests/TestObjects.h"

namespace {

IErrorInfo* MakeErrorInfo(const char16_t* description) {
  ICreateErrorInfo* create = nullptr;
  EXPECT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetDescription(const_cast<LPOLESTR>(description));
  IErrorInfo* info = nullptr;
  EXPECT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  create->Release();
  return info;
}

// Leaves error information on the calling thread.
void SetThreadError(const char16_t* description) {
  IErrorInfo* info = MakeErrorInfo(description);
  SetErrorInfo(0, info);
  info->Release();
}

ICounterPtr NewCounter() {
  ICounter* counter = nullptr;
  EXPECT_EQ(platform::ComCreator<Counter>::CreateInstance(nullptr, IID_ICounter,
                                                          reinterpret_cast<void**>(&counter)),
            S_OK);
  return ICounterPtr(counter, false);
}

}  // namespace

TEST(ComErrorTest, ErrorInfoBelongsToTheThreadAndIsTakenOnce) {
  ICreateErrorInfo* create = nullptr;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  EXPECT_EQ(create->SetGUID(IID_ICounter), S_OK);
  EXPECT_EQ(create->SetSource(const_cast<LPOLESTR>(u"Tessivor.Counter.1")), S_OK);
  EXPECT_EQ(create->SetDescription(const_cast<LPOLESTR>(u"Gain out of range")), S_OK);
  EXPECT_EQ(create->SetHelpContext(17), S_OK);
  IErrorInfo* info = nullptr;
  ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  create->Release();

  ASSERT_EQ(SetErrorInfo(0, info), S_OK);
  info->Release();  // the thread holds its own reference

  std::thread other([] {
    IErrorInfo* none = reinterpret_cast<IErrorInfo*>(1);
    EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE) << "another thread has its own slot";
    EXPECT_EQ(none, nullptr);
    SetThreadError(u"left behind when the thread ends");  // released at thread exit
  });
  other.join();

  IErrorInfo* taken = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
  BSTR text = nullptr;
  EXPECT_EQ(taken->GetDescription(&text), S_OK);
  EXPECT_EQ(std::u16string(text), u"Gain out of range");
  SysFreeString(text);
  EXPECT_EQ(taken->GetSource(&text), S_OK);
  EXPECT_EQ(std::u16string(text), u"Tessivor.Counter.1");
  SysFreeString(text);
  EXPECT_EQ(taken->GetHelpFile(&text), S_OK);
  EXPECT_EQ(text, nullptr);
  GUID guid{};
  EXPECT_EQ(taken->GetGUID(&guid), S_OK);
  EXPECT_TRUE(IsEqualGUID(guid, IID_ICounter));
  DWORD context = 0;
  EXPECT_EQ(taken->GetHelpContext(&context), S_OK);
  EXPECT_EQ(context, 17u);
  taken->Release();

  EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE) << "taking clears it";
  EXPECT_EQ(taken, nullptr);
  EXPECT_EQ(GetErrorInfo(0, nullptr), E_INVALIDARG);

  SetThreadError(u"replaced");
  IErrorInfo* second = MakeErrorInfo(u"second");
  SetErrorInfo(0, second);  // the first is released
  second->Release();
  SetErrorInfo(0, nullptr);  // and so is the second
  EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE);
}

TEST(ComErrorTest, ThrowingFormCarriesTheCalleesDescription) {
  ICounterPtr counter = NewCounter();
  counter->PutCount(3);
  EXPECT_EQ(counter->GetCount(), 3);
  try {
    counter->PutCount(-1);
    ADD_FAILURE() << "nothing raised";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_INVALIDARG);
    EXPECT_TRUE(e.Description() == u"Count must not be negative");
    EXPECT_TRUE(e.Source() == u"Tessivor.Counter.1");
    EXPECT_TRUE(IsEqualGUID(e.GUID(), IID_ICounter));
    EXPECT_EQ(std::u16string(e.ErrorMessage()), u"The parameter is incorrect.");
    IErrorInfo* info = e.ErrorInfo();
    ASSERT_NE(info, nullptr);
    info->Release();
  }
  IErrorInfo* left = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE) << "the error information went into the exception";
}

TEST(ComErrorTest, ErrorInfoIsTakenOnlyWhereTheCalleeSupportsIt) {
  ICounterPtr counter = NewCounter();
  SetThreadError(u"stale");
  try {
    _com_issue_errorex(E_FAIL, counter, IID_IExtra);  // not an interface of the counter
  } catch (const _com_error& e) {
    EXPECT_EQ(e.ErrorInfo(), nullptr);
    EXPECT_TRUE(!e.Description());
  }
  IErrorInfo* stale = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &stale), S_OK) << "left where it was";
  stale->Release();

  // An object without ISupportErrorInfo.
  IInner* inner = nullptr;
  ASSERT_EQ(
      platform::ComCreator<Inner>::CreateInstance(nullptr, IID_IInner, reinterpret_cast<void**>(&inner)),
      S_OK);
  SetThreadError(u"stale");
  EXPECT_THROW(_com_issue_errorex(E_FAIL, inner, IID_IInner), _com_error);
  ASSERT_EQ(GetErrorInfo(0, &stale), S_OK);
  stale->Release();
  inner->Release();

  try {
    _com_issue_errorex(E_FAIL, nullptr, IID_IInner);
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_FAIL);
  }
}

TEST(ComErrorTest, NullSmartPointerRaisesEPointer) {
  ICounterPtr none;
  try {
    none->Increment();
    ADD_FAILURE() << "nothing raised";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_POINTER);
    EXPECT_EQ(std::u16string(e.ErrorMessage()), u"Invalid pointer");
  }
  EXPECT_THROW(*none, _com_error);
  EXPECT_THROW(none.Release(), _com_error);
  EXPECT_THROW(none.AddRef(), _com_error);
}

TEST(ComErrorTest, ErrorMessagesFollowThePlatform) {
  struct Case {
    HRESULT hr;
    const char16_t* text;
  } cases[] = {
      {E_FAIL, u"Unspecified error"},
      {E_NOINTERFACE, u"No such interface supported"},
      {E_OUTOFMEMORY, u"Not enough storage is available to complete this operation."},
      {REGDB_E_CLASSNOTREG, u"Class not registered"},
      {CLASS_E_CLASSNOTAVAILABLE, u"ClassFactory cannot supply requested class"},
      {DISP_E_TYPEMISMATCH, u"Type mismatch."},
      {DISP_E_BADINDEX, u"Invalid index."},
      {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), u"The system cannot find the file specified."},
      {CONNECT_E_CANNOTCONNECT, u"IDispatch error #2"},  // automation exception codes
      {static_cast<HRESULT>(0x80041234L), u"IDispatch error #4148"},
      {static_cast<HRESULT>(0x8000ABCDL), u"Unknown error 0x8000ABCD"},
      {static_cast<HRESULT>(0x1234L), u"Unknown error 0x1234"},
  };
  for (const Case& c : cases) {
    _com_error e(c.hr);
    EXPECT_EQ(std::u16string(e.ErrorMessage()), c.text) << std::hex << c.hr;
    EXPECT_EQ(e.ErrorMessage(), e.ErrorMessage()) << "kept by the object";
  }
  EXPECT_EQ(_com_error::HRESULTToWCode(static_cast<HRESULT>(0x80040205L)), 5);
  EXPECT_EQ(_com_error::HRESULTToWCode(E_FAIL), 0);
  EXPECT_EQ(_com_error::WCodeToHRESULT(5), static_cast<HRESULT>(0x80040205L));
  EXPECT_EQ(_com_error::WCodeToHRESULT(0xFFFF), static_cast<HRESULT>(0x8004FFFFL));
}

TEST(ComErrorTest, CopiesShareTheErrorInfo) {
  IErrorInfo* info = MakeErrorInfo(u"shared");
  info->AddRef();
  _com_error original(E_FAIL, info);  // takes the creation reference
  ASSERT_EQ(info->Release(), 1u);
  info->AddRef();
  {
    _com_error copy(original);
    EXPECT_TRUE(copy.Description() == u"shared");
    EXPECT_EQ(info->Release(), 2u);
    info->AddRef();
    _com_error assigned(E_UNEXPECTED);
    assigned = copy;
    EXPECT_EQ(assigned.Error(), E_FAIL);
    EXPECT_TRUE(assigned.Description() == u"shared");
  }
  EXPECT_EQ(info->Release(), 1u);
  _com_error added(E_FAIL, info, true);  // adds a reference of its own
  info->AddRef();
  EXPECT_EQ(info->Release(), 2u);
}
