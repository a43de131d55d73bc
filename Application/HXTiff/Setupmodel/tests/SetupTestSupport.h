// What the tests of the setup objects share: the parent they hang their groups under, which
// records the modified notices its children send up; the description of the last error, for
// failure messages; and the three size totals of a group.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Hxtiff.h"
#include "Platform/Com.h"

namespace setup_test {

class RecordingParent : public platform::DispatchImpl<IHXTGroup> {
 public:
  virtual ~RecordingParent() = default;
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch) && !IsEqualIID(iid, IID_IHXTGroup)) {
      *result = nullptr;
      return E_NOINTERFACE;
    }
    *result = static_cast<IHXTGroup*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override { return --m_refs; }  // lives in the fixture
  STDMETHODIMP GetHXTIFFGroupMode(E_HXTIFF_MODE*) override { return E_NOTIMPL; }
  STDMETHODIMP GethGroup(HXTIFF_NODE_PTR*) override { return E_NOTIMPL; }
  STDMETHODIMP GetIFile(IFile**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIndex(USHORT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetParent(IHXTGroup**) override { return E_NOTIMPL; }
  STDMETHODIMP InitGroup(IUnknown*, HXTIFF_NODE_PTR, USHORT, IHXTGroup*, E_HXTIFF_MODE, E_HXTIFF_FILE_TYPE,
                         BSTR) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP SetModified(LONG modified) override {
    notices.push_back(modified);
    return answer;
  }
  STDMETHODIMP Refresh() override { return E_NOTIMPL; }
  STDMETHODIMP SetIndex(USHORT) override { return E_NOTIMPL; }

  std::vector<LONG> notices;
  HRESULT answer = S_OK;  // what SetModified answers

 private:
  ULONG m_refs = 1;
};

inline std::u16string LastDescription() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return u"";
  BSTR text = nullptr;
  info->GetDescription(&text);
  std::u16string description = text ? text : u"";
  SysFreeString(text);
  info->Release();
  return description;
}

// The process offers the list and identity classes in front of their servers for every test: a
// test may take one offer back for a while, the class then being served through the registry,
// and make it again.
void TakeBackProcessClass(REFCLSID clsid);
void OfferProcessClass(REFCLSID clsid);

// The three totals GetSize adds a group's share to.
struct Sizes {
  ULONG names = 0, values = 0, tables = 0;
  bool operator==(const Sizes&) const = default;
  Sizes operator+(const Sizes& o) const { return {names + o.names, values + o.values, tables + o.tables}; }
};
inline std::ostream& operator<<(std::ostream& out, const Sizes& s) {
  return out << "{" << s.names << ", " << s.values << ", " << s.tables << "}";
}

// The share of `group` alone, counted from zero.
template <class Ptr>
Sizes SizeOf(const Ptr& group) {
  Sizes s;
  EXPECT_EQ(group->GetSize(&s.names, &s.values, &s.tables), S_OK);
  return s;
}

}  // namespace setup_test
