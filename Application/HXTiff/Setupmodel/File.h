// CoFile, the class behind coclass File: IFile over the file object. Failures that the file
// object raises come back as their HRESULT with the setup model's failure text as error
// information, so that a caller's throwing smart pointer raises them with that text.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Hxtiff.h"
#include "Platform/Com/ComObject.h"

namespace hxtiff {
// Answered by CoFile alone, so that the setup engine can reach its file object directly.
extern const IID IID_EngineFile;
}  // namespace hxtiff

class CoFile : public platform::ComObjectRoot,
               public platform::ComCoClass<CoFile, &CLSID_File>,
               public platform::SupportErrorInfo<CoFile>,
               public platform::DispatchImpl<IFile> {
 public:
  DECLARE_TYPELIB_REGISTRATION(TYPELIB_Hxtiff)
  BEGIN_COM_MAP(CoFile)
    COM_INTERFACE_ENTRY(IFile)
    COM_INTERFACE_ENTRY2(IDispatch, IFile)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_IID(hxtiff::IID_EngineFile, IFile)
  END_COM_MAP()

  // The CoFile behind a file interface, or null when it is another implementation. No reference
  // is added.
  static CoFile* Of(IFile* file);
  // FileObject::FindItem with IFile's failures: *found is 1 when the group holds the tag.
  HRESULT FindItem(HXTIFF_NODE_PTR group, USHORT tag, LONG* found, USHORT* type, ULONG* count);
  // FileObject::ReadPassing with IFile's failures; *passing is 1 for a group to let go.
  HRESULT ReadPassing(HXTIFF_NODE_PTR parent, ULONG index, HXTIFF_NODE_PTR* group, LONG* passing);
  void LetGo(HXTIFF_NODE_PTR group) noexcept { m_file.LetGo(group); }
  // FileObject::GroupItems with IFile's failures.
  HRESULT GroupItems(HXTIFF_NODE_PTR group, std::vector<std::pair<ULONG, USHORT>>& items);
  // FileObject::GroupNodes with IFile's failures.
  HRESULT GroupNodes(HXTIFF_NODE_PTR group, std::vector<std::pair<HXTIFF_NODE_PTR, USHORT>>& groups);
  // FileObject::ReadScalar with IFile's failures.
  HRESULT ReadScalar(HXTIFF_NODE_PTR group, USHORT tag, USHORT itemType, ULONG typeSize, BYTE* value, LONG* found);
  // FileObject::ReadText with IFile's failures: *found is 1 when the group holds the text.
  HRESULT ReadText(HXTIFF_NODE_PTR group, USHORT tag, ULONG typeSize, std::u16string& text, LONG* found);
  // FileObject::ReadScalars with IFile's failures: a group's values in one call.
  HRESULT ReadScalars(HXTIFF_NODE_PTR group, hxtiff::ScalarRead* reads, size_t count);
  // FileObject::ReadChildScalars with IFile's failures: *done is 1 when the values were read.
  HRESULT ReadChildScalars(HXTIFF_NODE_PTR parent, ULONG index, hxtiff::ScalarRead* reads, size_t count, LONG* done);
  // FileObject::ReadChildrenScalars with IFile's failures: *done counts the groups read, also when
  // the answer is a failure.
  HRESULT ReadChildrenScalars(HXTIFF_NODE_PTR parent, const ULONG* indexes, size_t children,
                              const hxtiff::ScalarRead* reads, size_t count, size_t stride, size_t* done);
  void ReserveItems(HXTIFF_NODE_PTR group, size_t count) noexcept { m_file.ReserveItems(group, count); }
  void KeepGroupsNote(HXTIFF_NODE_PTR group, std::shared_ptr<void> note) {
    m_file.KeepGroupsNote(group, std::move(note));
  }
  std::shared_ptr<void> TakeGroupsNote(HXTIFF_NODE_PTR group) noexcept { return m_file.TakeGroupsNote(group); }
  // CreateGroup with room for `items` items in the new group, when the writer knows how many it
  // will hold, and the length of `name`, when known.
  HRESULT CreateSizedGroup(USHORT groupId, BSTR name, HXTIFF_NODE_PTR parent, HXTIFF_NODE_PTR* child, size_t items,
                           size_t nameLength = hxtiff::FileObject::kUnknownLength);
  // FileObject::PoolNames with IFile's failures.
  HRESULT PoolNames(std::shared_ptr<const hxtiff::FileObject::PooledNames>& names, const std::u16string* texts,
                    size_t count);
  // FileObject::CreateGroups with IFile's failures: a run of groups in one call.
  HRESULT CreateGroups(const hxtiff::FileObject::PooledNames& pooled, const hxtiff::FileObject::GroupMake* makes,
                       size_t count, std::vector<HXTIFF_NODE_PTR>& nodes);
  // FileObject::ReplaceItemValues with IFile's failures: a group's values in one call.
  HRESULT ReplaceItemValues(HXTIFF_NODE_PTR group, const hxtiff::ItemWrite* values, size_t count);
  // FileObject::AppendScalars with IFile's failures.
  HRESULT AppendScalars(HXTIFF_NODE_PTR group, const hxtiff::ScalarWrite* writes, const uint64_t* values, size_t count,
                        uint64_t outOfLine);
  // FileObject::AppendScalarsEach with IFile's failures.
  HRESULT AppendScalarsEach(const hxtiff::ScalarBatch* batches, size_t count);
  // FileObject::RecordChanges.
  void RecordChanges(std::vector<hxtiff::FileChange>* log) noexcept { m_file.RecordChanges(log); }

  STDMETHODIMP Allocate(HXTIFF_NODE_PTR _pParentNode, ULONG _kdwSize, ULONG* _pdwOffset) override;
  STDMETHODIMP Close(LONG _bSave) override;
  STDMETHODIMP CloseGroup(HXTIFF_NODE_PTR _pParentNode, LONG _bSave, ULONG* _pdwItemCount,
                          ULONG* _pdwOffset) override;
  STDMETHODIMP Create(BSTR _FileName, ULONG _dwDataSize, HXTIFF_NODE_PTR* _ppMainNode) override;
  STDMETHODIMP CreateGroup(USHORT _wGroupID, BSTR _pszNewGroupName, HXTIFF_NODE_PTR _pParentNode,
                           HXTIFF_NODE_PTR* _ppNewChildNode) override;
  STDMETHODIMP GetGroup(HXTIFF_NODE_PTR _pParentNode, ULONG _dwGroupOffset, HXTIFF_NODE_PTR* _ppGroupNode) override;
  STDMETHODIMP GetItemInfo(HXTIFF_NODE_PTR _hGroup, ULONG _dwIndex, USHORT* _pwItemTag, USHORT* _pwItemType,
                           ULONG* _pdwItemCount, ULONG* _pdwItemValue, HXTIFF_NODE_PTR* _pSubGroup,
                           WCHAR* _pcGroupName) override;
  STDMETHODIMP GetItemQty(HXTIFF_NODE_PTR _pParentNode, ULONG* _pdwItemQty) override;
  STDMETHODIMP IsValidFile(LONG* _pbValid) override;
  STDMETHODIMP Open(BSTR _FileName, HXTIFF_NODE_PTR* _ppMainNode) override;
  STDMETHODIMP HXTIFFSizeOf(USHORT _wType, ULONG* _pdwSize) override;
  STDMETHODIMP Read(HXTIFF_NODE_PTR _pParentNode, ULONG _dwFileOffset, USHORT _wItemType, ULONG _dwItemCount,
                    BYTE* _pcBuffer, LONG* _plProgress) override;
  STDMETHODIMP ReadTagStringValue(HXTIFF_NODE_PTR _pParentNode, LONG* _pbTagFound, USHORT _wItemtag,
                                  ULONG _dwTypeSize, BSTR* _pValue, ULONG* _pdwCount) override;
  STDMETHODIMP ReadTagValue(HXTIFF_NODE_PTR _pParentNode, LONG* _pbTagFound, USHORT _wItemtag, ULONG _dwTypeSize,
                            BYTE* _pcValue, ULONG* _pdwCount) override;
  STDMETHODIMP RemoveGroup(HXTIFF_NODE_PTR _pNode, HXTIFF_NODE_PTR _pParentNode) override;
  STDMETHODIMP SetPreviewOnly(LONG* _pbPreviewOnly) override;
  STDMETHODIMP SetIsANetworkSaving(LONG _bIsANetworkSaving) override;
  STDMETHODIMP SetFileVersion(ULONG _dwFileVersion) override;
  STDMETHODIMP GetFileVersion(ULONG* _pdwFileVersion) override;
  STDMETHODIMP ReplaceItemValue(HXTIFF_NODE_PTR _pParentNode, USHORT _wItemtag, USHORT _wItemType,
                                ULONG _dwTypeSize, ULONG _dwItemCount, BYTE* _pcValue) override;
  STDMETHODIMP Write(HXTIFF_NODE_PTR _pParentNode, ULONG _dwFileOffset, ULONG _dwLenght, BYTE* _pcBuffer,
                     LONG* _plProgress) override;
  STDMETHODIMP WriteItemValue(HXTIFF_NODE_PTR _pParentNode, USHORT _wItemtag, USHORT _wItemType,
                              ULONG _dwTypeSize, ULONG _dwItemCount, BYTE* _pcValue) override;
  STDMETHODIMP GetFileView(BYTE** _FileView) override;
  STDMETHODIMP GetFile(void** _ppFile) override;
  STDMETHODIMP SetCalculedSize(ULONG _dwCalculedGroupNameSize, ULONG _dwCalculedLargeValuesSize,
                               ULONG _dwCalculedCloseGroupSize) override;

 private:
  template <typename Operation>
  HRESULT Guard(Operation&& operation);

  hxtiff::FileObject m_file;
};
