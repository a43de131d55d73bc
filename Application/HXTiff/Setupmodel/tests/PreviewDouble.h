// Stand-ins for the top of an eddy-current document: a document root whose preview holds an
// eddy-current group that records what is mirrored into it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Application/HXTiff/Setupmodel/PreviewMirror.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"

namespace objecttree_test {

// The eddy-current group of a preview: every setter call is recorded as (name, value).
class PreviewECTDouble final : public platform::DispatchImpl<IPreviewECT> {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch) && !IsEqualIID(iid, IID_IPreviewECT)) {
      *result = nullptr;
      return E_NOINTERFACE;
    }
    *result = static_cast<IPreviewECT*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override { return --m_refs; }  // lives in the fixture

  STDMETHODIMP SetIndexIncrement(DOUBLE value) override { return Record("IndexIncrement", value); }
  STDMETHODIMP GetIndexIncrement(DOUBLE*) override { return E_NOTIMPL; }
  STDMETHODIMP SetScanIncrement(DOUBLE value) override { return Record("ScanIncrement", value); }
  STDMETHODIMP GetScanIncrement(DOUBLE*) override { return E_NOTIMPL; }
  STDMETHODIMP SetIndexStart(DOUBLE value) override { return Record("IndexStart", value); }
  STDMETHODIMP GetIndexStart(DOUBLE*) override { return E_NOTIMPL; }
  STDMETHODIMP SetScanStart(DOUBLE value) override { return Record("ScanStart", value); }
  STDMETHODIMP GetScanStart(DOUBLE*) override { return E_NOTIMPL; }
  STDMETHODIMP SetIndexEnd(DOUBLE value) override { return Record("IndexEnd", value); }
  STDMETHODIMP GetIndexEnd(DOUBLE*) override { return E_NOTIMPL; }
  STDMETHODIMP SetScanEnd(DOUBLE value) override { return Record("ScanEnd", value); }
  STDMETHODIMP GetScanEnd(DOUBLE*) override { return E_NOTIMPL; }
  STDMETHODIMP SetSynchro_UseOnlyToConvert(Mechanical_enumSynchro_UseOnlyToConvert value) override {
    return Record("Synchro", value);
  }
  STDMETHODIMP GetSynchro_UseOnlyToConvert(Mechanical_enumSynchro_UseOnlyToConvert*) override { return E_NOTIMPL; }
  STDMETHODIMP SetFreqAcqClock(DOUBLE value) override { return Record("FreqAcqClock", value); }
  STDMETHODIMP GetFreqAcqClock(DOUBLE*) override { return E_NOTIMPL; }
  STDMETHODIMP CreateDefaultTree() override { return E_NOTIMPL; }
  STDMETHODIMP InitWithFileOrDefault() override { return E_NOTIMPL; }
  STDMETHODIMP Refresh() override { return E_NOTIMPL; }
  STDMETHODIMP Transfert(IPreviewECT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetSize(ULONG*, ULONG*, ULONG*) override { return E_NOTIMPL; }

  std::vector<std::pair<std::string, double>> calls;
  HRESULT answer = S_OK;  // what every setter answers

 private:
  HRESULT Record(const char* name, double value) {
    calls.emplace_back(name, value);
    return answer;
  }
  ULONG m_refs = 1;
};

// A document root: the top of the parent chain, giving its preview's eddy-current group.
class RootDouble final : public Parent, public hxtiff::IEddyCurrentPreviewSource {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (IsEqualIID(iid, hxtiff::IID_IEddyCurrentPreviewSource)) {
      *result = static_cast<hxtiff::IEddyCurrentPreviewSource*>(this);
      AddRef();
      return S_OK;
    }
    return Parent::QueryInterface(iid, result);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return Parent::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return Parent::Release(); }
  STDMETHODIMP GetPreviewECTGroup(IPreviewECT** preview) override {
    *preview = FAILED(answer) ? nullptr : held;
    if (*preview) (*preview)->AddRef();
    return answer;
  }

  PreviewECTDouble preview;
  IPreviewECT* held = &preview;  // null: a preview without an eddy-current group
  HRESULT answer = S_OK;         // a failure: a root without a preview group
};

}  // namespace objecttree_test
