/*
 * Gives the file object in m_file a COM face. Most calls go to it through Guard, which turns C++
 * exceptions into result codes with error information, so that they do not cross the interface.
 * Beside the interface's own methods stand plain C++ ones that take vectors, strings and batches;
 * code that holds only an IFile reaches them through CoFile::Of. The nodes handed out by Open,
 * Create and the group calls are what the later calls take as their group or parent.
 */
#include "Application/HXTiff/Setupmodel/File.h"

#include <exception>
#include <new>

#include "Platform/Kernel/DebugOutput.h"
#include "Platform/Kernel/Printf.h"

// Enters the class in ATL's object map, through which the module's class factory finds it by its
// CLSID.
OBJECT_ENTRY_AUTO(CLSID_File, CoFile);

// No class other than CoFile may answer to this identifier, because Of takes a positive answer as
// proof that the object can be cast.
const IID hxtiff::IID_EngineFile = platform::GuidFromText("1F2C1E1F-E0DE-40E0-A5BA-CBF5EC597789");

namespace {

// A failure that is not one of the file object's own: said on the debug channel, as the
// board's framework reported its exceptions, and answered E_UNEXPECTED.
HRESULT ReportUnexpected(const char* what) {
  // The format is wide and the exception's text narrow, hence the capital %S.
  OutputDebugString(platform::Format(u"Setupmodel File: %S\n", what).c_str());
  return E_UNEXPECTED;
}

}  // namespace

// Runs the operation and makes one HRESULT of its outcome, whether returned or thrown. bad_alloc
// has to be caught before std::exception, its base class, or running out of memory would be
// reported as E_UNEXPECTED.
template <typename Operation>
HRESULT CoFile::Guard(Operation&& operation) {
  try {
    const HRESULT hr = operation();
    // A failure that is returned, not raised, has no error information of its own: none that an
    // earlier call left may pass for it.
    if (FAILED(hr)) SetErrorInfo(0, nullptr);
    return hr;
  } catch (const hxtiff::FileFailure& failure) {
    // Error stores the text as the thread's error information under IID_IFile and returns the code
    // it was given, so the caller gets the failure's own HRESULT as well as its description.
    return Error(failure.Text().c_str(), IID_IFile, failure.hr);
  } catch (const std::bad_alloc&) {
    // No FileFailure was thrown in this case, so one is built just for its text; the message then
    // has the same form as the file object's own.
    return Error(hxtiff::FileFailure{hxtiff::kOutOfMemory, __LINE__}.Text().c_str(), IID_IFile, hxtiff::kOutOfMemory);
  } catch (const std::exception& exception) {
    return ReportUnexpected(exception.what());
  } catch (...) {
    return ReportUnexpected("unknown exception");
  }
}

// Finds the C++ object behind an interface pointer, or null for a null pointer or an object of
// another class. The result carries no reference of its own: it is good only while the caller
// keeps its IFile, and must not be released.
CoFile* CoFile::Of(IFile* file) {
  IFile* own = nullptr;
  if (!file || FAILED(file->QueryInterface(hxtiff::IID_EngineFile, reinterpret_cast<void**>(&own))) || !own)
    return nullptr;
  own->Release();  // the caller holds the object
  // The cast is valid only because CoFile answers IID_EngineFile with its IFile pointer; another
  // base returned there would need another adjustment.
  return static_cast<CoFile*>(own);
}

// A tag that is not there is no failure: the call returns S_OK with found at 0, so callers have to
// look at both. When the file object throws, found is not written at all. ReadScalar, ReadText and
// ReadChildScalars follow the same rule.
HRESULT CoFile::FindItem(HXTIFF_NODE_PTR group, USHORT tag, LONG* found, USHORT* type, ULONG* count) {
  return Guard([&] {
    if (!found) return E_POINTER;
    *found = m_file.FindItem(group, tag, type, count) ? 1 : 0;
    return S_OK;
  });
}

HRESULT CoFile::ReadPassing(HXTIFF_NODE_PTR parent, ULONG index, HXTIFF_NODE_PTR* group, LONG* passing) {
  return Guard([&] {
    if (!group || !passing) return E_POINTER;
    // Taken as a local bool because the interface speaks LONG; passing is written only once the
    // read has returned.
    bool passed = false;
    *group = m_file.ReadPassing(parent, index, &passed);
    *passing = passed ? 1 : 0;
    return S_OK;
  });
}

HRESULT CoFile::ReadScalar(HXTIFF_NODE_PTR group, USHORT tag, USHORT itemType, ULONG typeSize, BYTE* value,
                           LONG* found) {
  return Guard([&] {
    if (!found) return E_POINTER;
    *found = m_file.ReadScalar(group, tag, itemType, typeSize, value) ? 1 : 0;
    return S_OK;
  });
}

HRESULT CoFile::ReadText(HXTIFF_NODE_PTR group, USHORT tag, ULONG typeSize, std::u16string& text, LONG* found) {
  return Guard([&] {
    if (!found) return E_POINTER;
    *found = m_file.ReadText(group, tag, typeSize, text) ? 1 : 0;
    return S_OK;
  });
}

HRESULT CoFile::ReadScalars(HXTIFF_NODE_PTR group, hxtiff::ScalarRead* reads, size_t count) {
  return Guard([&] {
    // A null array is accepted as long as the count is 0, so an empty batch needs no special case
    // at the caller.
    if (!reads && count) return E_POINTER;
    m_file.ReadScalars(group, reads, count);
    return S_OK;
  });
}

HRESULT CoFile::ReadChildScalars(HXTIFF_NODE_PTR parent, ULONG index, hxtiff::ScalarRead* reads, size_t count,
                                 LONG* done) {
  return Guard([&] {
    if (!done || (!reads && count)) return E_POINTER;
    *done = m_file.ReadChildScalars(parent, index, reads, count) ? 1 : 0;
    return S_OK;
  });
}

HRESULT CoFile::ReadChildrenScalars(HXTIFF_NODE_PTR parent, const ULONG* indexes, size_t children,
                                    const hxtiff::ScalarRead* reads, size_t count, size_t stride, size_t* done) {
  // Kept outside the guarded call so that it outlives an exception. It is copied out on failure
  // too, and tells the caller how many children the file object had reported by then; after a
  // refused argument it is 0.
  size_t read = 0;
  const HRESULT hr = Guard([&] {
    if (!done || (!reads && count) || (!indexes && children)) return E_POINTER;
    m_file.ReadChildrenScalars(parent, indexes, children, reads, count, stride, read);
    return S_OK;
  });
  if (done) *done = read;
  return hr;
}

HRESULT CoFile::GroupItems(HXTIFF_NODE_PTR group, std::vector<std::pair<ULONG, USHORT>>& items) {
  return Guard([&] {
    m_file.GroupItems(group, items);
    return S_OK;
  });
}

HRESULT CoFile::GroupNodes(HXTIFF_NODE_PTR group, std::vector<std::pair<HXTIFF_NODE_PTR, USHORT>>& groups) {
  return Guard([&] {
    m_file.GroupNodes(group, groups);
    return S_OK;
  });
}

// Here the file object's own HRESULT is the answer, so a failure can arrive in two ways: returned,
// and then without error information, or thrown, and then with it.
HRESULT CoFile::ReplaceItemValues(HXTIFF_NODE_PTR group, const hxtiff::ItemWrite* values, size_t count) {
  return Guard([&] { return m_file.ReplaceItemValues(group, values, count); });
}

HRESULT CoFile::AppendScalars(HXTIFF_NODE_PTR group, const hxtiff::ScalarWrite* writes, const uint64_t* values,
                              size_t count, uint64_t outOfLine) {
  return Guard([&] { return m_file.AppendScalars(group, writes, values, count, outOfLine); });
}

HRESULT CoFile::AppendScalarsEach(const hxtiff::ScalarBatch* batches, size_t count) {
  return Guard([&] { return m_file.AppendScalarsEach(batches, count); });
}

STDMETHODIMP CoFile::Allocate(HXTIFF_NODE_PTR _pParentNode, ULONG _kdwSize, ULONG* _pdwOffset) {
  return Guard([&] { return m_file.Allocate(_pParentNode, _kdwSize, _pdwOffset); });
}

STDMETHODIMP CoFile::Close(LONG _bSave) {
  return Guard([&] { return m_file.Close(_bSave); });
}

STDMETHODIMP CoFile::CloseGroup(HXTIFF_NODE_PTR _pParentNode, LONG _bSave, ULONG* _pdwItemCount, ULONG* _pdwOffset) {
  return Guard([&] { return m_file.CloseGroup(_pParentNode, _bSave, _pdwItemCount, _pdwOffset); });
}

STDMETHODIMP CoFile::Create(BSTR _FileName, ULONG _dwDataSize, HXTIFF_NODE_PTR* _ppMainNode) {
  return Guard([&] { return m_file.Create(_FileName, _dwDataSize, _ppMainNode); });
}

STDMETHODIMP CoFile::CreateGroup(USHORT _wGroupID, BSTR _pszNewGroupName, HXTIFF_NODE_PTR _pParentNode,
                                 HXTIFF_NODE_PTR* _ppNewChildNode) {
  return Guard([&] { return m_file.CreateGroup(_wGroupID, _pszNewGroupName, _pParentNode, _ppNewChildNode); });
}

// The same operation as CreateGroup with two more facts the caller already knows, the number of
// items and the length of the name.
HRESULT CoFile::CreateSizedGroup(USHORT groupId, BSTR name, HXTIFF_NODE_PTR parent, HXTIFF_NODE_PTR* child,
                                 size_t items, size_t nameLength) {
  return Guard([&] { return m_file.CreateGroup(groupId, name, parent, child, items, nameLength); });
}

HRESULT CoFile::PoolNames(std::shared_ptr<const hxtiff::FileObject::PooledNames>& names, const std::u16string* texts,
                          size_t count) {
  return Guard([&] {
    // The caller's pool is moved into the call and replaced by the one returned. After a failure
    // the caller should not count on names still holding the old pool.
    names = m_file.PoolNames(std::move(names), texts, count);
    return S_OK;
  });
}

// Takes the pool that PoolNames built, so that call comes first, and the caller keeps the pool
// alive until this one returns.
HRESULT CoFile::CreateGroups(const hxtiff::FileObject::PooledNames& pooled, const hxtiff::FileObject::GroupMake* makes,
                             size_t count, std::vector<HXTIFF_NODE_PTR>& nodes) {
  return Guard([&] { return m_file.CreateGroups(pooled, makes, count, nodes); });
}

STDMETHODIMP CoFile::GetGroup(HXTIFF_NODE_PTR _pParentNode, ULONG _dwGroupOffset, HXTIFF_NODE_PTR* _ppGroupNode) {
  return Guard([&] { return m_file.GetGroup(_pParentNode, _dwGroupOffset, _ppGroupNode); });
}

STDMETHODIMP CoFile::GetItemInfo(HXTIFF_NODE_PTR _hGroup, ULONG _dwIndex, USHORT* _pwItemTag, USHORT* _pwItemType,
                                 ULONG* _pdwItemCount, ULONG* _pdwItemValue, HXTIFF_NODE_PTR* _pSubGroup,
                                 WCHAR* _pcGroupName) {
  // None of the out pointers is tested here; whether one may be null is left to the file object.
  return Guard([&] {
    return m_file.GetItemInfo(_hGroup, _dwIndex, _pwItemTag, _pwItemType, _pdwItemCount, _pdwItemValue, _pSubGroup,
                              _pcGroupName);
  });
}

STDMETHODIMP CoFile::GetItemQty(HXTIFF_NODE_PTR _pParentNode, ULONG* _pdwItemQty) {
  return Guard([&] { return m_file.GetItemQty(_pParentNode, _pdwItemQty); });
}

// Forwarded without Guard, like the other simple queries and settings below. The file object's
// function must therefore not throw, and a failure code comes back without older error information
// being cleared.
STDMETHODIMP CoFile::IsValidFile(LONG* _pbValid) { return m_file.IsValidFile(_pbValid); }

STDMETHODIMP CoFile::Open(BSTR _FileName, HXTIFF_NODE_PTR* _ppMainNode) {
  return Guard([&] { return m_file.Open(_FileName, _ppMainNode); });
}

STDMETHODIMP CoFile::HXTIFFSizeOf(USHORT _wType, ULONG* _pdwSize) { return m_file.HXTIFFSizeOf(_wType, _pdwSize); }

STDMETHODIMP CoFile::Read(HXTIFF_NODE_PTR _pParentNode, ULONG _dwFileOffset, USHORT _wItemType, ULONG _dwItemCount,
                          BYTE* _pcBuffer, LONG* _plProgress) {
  return Guard([&] {
    return m_file.Read(_pParentNode, _dwFileOffset, _wItemType, _dwItemCount, _pcBuffer, _plProgress);
  });
}

// Gives the same kind of answer as ReadText, but as a BSTR, which by COM's rules is the caller's
// to free.
STDMETHODIMP CoFile::ReadTagStringValue(HXTIFF_NODE_PTR _pParentNode, LONG* _pbTagFound, USHORT _wItemtag,
                                        ULONG _dwTypeSize, BSTR* _pValue, ULONG* _pdwCount) {
  return Guard([&] {
    return m_file.ReadTagStringValue(_pParentNode, _pbTagFound, _wItemtag, _dwTypeSize, _pValue, _pdwCount);
  });
}

STDMETHODIMP CoFile::ReadTagValue(HXTIFF_NODE_PTR _pParentNode, LONG* _pbTagFound, USHORT _wItemtag,
                                  ULONG _dwTypeSize, BYTE* _pcValue, ULONG* _pdwCount) {
  return Guard([&] {
    return m_file.ReadTagValue(_pParentNode, _pbTagFound, _wItemtag, _dwTypeSize, _pcValue, _pdwCount);
  });
}

STDMETHODIMP CoFile::RemoveGroup(HXTIFF_NODE_PTR _pNode, HXTIFF_NODE_PTR _pParentNode) {
  return Guard([&] { return m_file.RemoveGroup(_pNode, _pParentNode); });
}

STDMETHODIMP CoFile::SetPreviewOnly(LONG* _pbPreviewOnly) { return m_file.SetPreviewOnly(_pbPreviewOnly); }

STDMETHODIMP CoFile::SetIsANetworkSaving(LONG _bIsANetworkSaving) {
  return m_file.SetIsANetworkSaving(_bIsANetworkSaving);
}

STDMETHODIMP CoFile::SetFileVersion(ULONG _dwFileVersion) { return m_file.SetFileVersion(_dwFileVersion); }

STDMETHODIMP CoFile::GetFileVersion(ULONG* _pdwFileVersion) { return m_file.GetFileVersion(_pdwFileVersion); }

STDMETHODIMP CoFile::ReplaceItemValue(HXTIFF_NODE_PTR _pParentNode, USHORT _wItemtag, USHORT _wItemType,
                                      ULONG _dwTypeSize, ULONG _dwItemCount, BYTE* _pcValue) {
  return Guard([&] {
    return m_file.ReplaceItemValue(_pParentNode, _wItemtag, _wItemType, _dwTypeSize, _dwItemCount, _pcValue);
  });
}

STDMETHODIMP CoFile::Write(HXTIFF_NODE_PTR _pParentNode, ULONG _dwFileOffset, ULONG _dwLenght, BYTE* _pcBuffer,
                           LONG* _plProgress) {
  return Guard([&] { return m_file.Write(_pParentNode, _dwFileOffset, _dwLenght, _pcBuffer, _plProgress); });
}

STDMETHODIMP CoFile::WriteItemValue(HXTIFF_NODE_PTR _pParentNode, USHORT _wItemtag, USHORT _wItemType,
                                    ULONG _dwTypeSize, ULONG _dwItemCount, BYTE* _pcValue) {
  return Guard([&] {
    return m_file.WriteItemValue(_pParentNode, _wItemtag, _wItemType, _dwTypeSize, _dwItemCount, _pcValue);
  });
}

STDMETHODIMP CoFile::GetFileView(BYTE** _FileView) { return m_file.GetFileView(_FileView); }

STDMETHODIMP CoFile::GetFile(void** _ppFile) { return m_file.GetFile(_ppFile); }

// All three sizes are ULONG, so the compiler would not notice if two were swapped: names first,
// then large values, then the closing of groups.
STDMETHODIMP CoFile::SetCalculedSize(ULONG _dwCalculedGroupNameSize, ULONG _dwCalculedLargeValuesSize,
                                     ULONG _dwCalculedCloseGroupSize) {
  return m_file.SetCalculedSize(_dwCalculedGroupNameSize, _dwCalculedLargeValuesSize, _dwCalculedCloseGroupSize);
}
