// CoHXTIFF50Base, the class behind coclass HXTIFF50: the root of a setup or data document. It
// owns the document's file object, creates, opens, saves and closes the file, holds the six top
// groups, copies a whole document into another, computes the sizes a saved file needs, records
// whether the document was modified and tells the application's main window, and walks the tree
// for the groups its users reach most.
#pragma once

#include <atomic>

#include "Application/HXTiff/Setupmodel/PreviewMirror.h"
#include "Application/HXTiff/Setupmodel/SetupGroup.h"

class CWnd;

// The message the main window receives when the document's modified state changes; it asks
// IsModified for the state.
inline constexpr UINT kDocumentModifiedMessage = 0x0400 + 300;

class CoHXTIFF50Base : public platform::ComObjectRoot,
                       public platform::ComCoClass<CoHXTIFF50Base, &CLSID_HXTIFF50>,
                       public hxtiff::CHXTGroupBase,
                       public platform::DispatchImpl<IHXTIFF50>,
                       public hxtiff::IEddyCurrentPreviewSource,
                       public hxtiff::IDocumentPreviewSource {
 public:
  DECLARE_TYPELIB_REGISTRATION(TYPELIB_Hxtiff)
  BEGIN_COM_MAP(CoHXTIFF50Base)
    COM_INTERFACE_ENTRY(IHXTIFF50)
    COM_INTERFACE_ENTRY_IID(hxtiff::IID_EngineGroup, IHXTGroup)
    COM_INTERFACE_ENTRY2(IDispatch, IHXTIFF50)
    COM_INTERFACE_ENTRY(IProcessObject)
    COM_INTERFACE_ENTRY(IHXTGroup)
    COM_INTERFACE_ENTRY_ERROR_INFO_TEAR_OFF()
    COM_INTERFACE_ENTRY_IID(hxtiff::IID_IEddyCurrentPreviewSource, hxtiff::IEddyCurrentPreviewSource)
    COM_INTERFACE_ENTRY_IID(hxtiff::IID_IDocumentPreviewSource, hxtiff::IDocumentPreviewSource)
  END_COM_MAP()

  static const hxtiff::GroupSchema kSchema;

  HRESULT FinalConstruct();
  void FinalRelease();

  // IHXTIFF50: the top groups
  STDMETHODIMP GetApplicationGroup(IApplication** _ppIApplication) override;
  STDMETHODIMP CreateApplicationGroup(IApplication** _ppCreatedIApplication) override;
  STDMETHODIMP GetDataGroup(IData** _ppIData) override;
  STDMETHODIMP CreateDataGroup(IData** _ppCreatedIData) override;
  STDMETHODIMP GetDisplayGroup(IDisplay** _ppIDisplay) override;
  STDMETHODIMP CreateDisplayGroup(IDisplay** _ppCreatedIDisplay) override;
  STDMETHODIMP GetGeneralInformationGroup(IGeneralInformation** _ppIGeneralInformation) override;
  STDMETHODIMP CreateGeneralInformationGroup(IGeneralInformation** _ppCreatedIGeneralInformation) override;
  STDMETHODIMP GetSetupGroup(ISetup** _ppISetup) override;
  STDMETHODIMP CreateSetupGroup(ISetup** _ppCreatedISetup) override;
  STDMETHODIMP GetPreviewGroup(IPreview** _ppIPreview) override;  // and for the groups that mirror into it
  STDMETHODIMP CreatePreviewGroup(IPreview** _ppCreatedIPreview) override;

  // IHXTIFF50: the document
  STDMETHODIMP CloseFile(LONG _bSave) override;
  STDMETHODIMP CreateFile(BSTR _FileName, ULONG _dwDataSize) override;
  STDMETHODIMP InitHXTIFF(ULONG _dwFileVersion, E_HXTIFF_MODE _eHXTIFFMode, E_HXTIFF_FILE_TYPE _eHXTIFFFileType,
                          E_HXTIFF_NOTIFY_ON_MODIFICATION _eNotifyOnModification, LONG _bPreviewOnly,
                          LONG _bIsANetworkSaving) override;
  STDMETHODIMP SetMainWnd(void* _pMainWnd) override;
  STDMETHODIMP OpenFile(BSTR _FileName) override;
  STDMETHODIMP IsModified(LONG* _pbModified) override;
  STDMETHODIMP ResetModifiedFlag() override;
  STDMETHODIMP GetFileVersion(ULONG* _pdwFileVersion) override;
  STDMETHODIMP CreateDefaultTree() override;
  STDMETHODIMP CreateDefaultTreePreview() override;
  STDMETHODIMP CreateStandardTree() override;
  STDMETHODIMP InitWithFileOrDefault() override;
  STDMETHODIMP Refresh() override;  // IHXTIFF50 and IHXTGroup alike
  STDMETHODIMP Transfert(IHXTIFF50* _pIDestGroup, ULONG _dwUpdateOnlyToVersion) override;
  STDMETHODIMP GetSize(ULONG* _pdwGroupNameSize, ULONG* _pdwLargeValuesSize, ULONG* _pdwCloseGroupSize,
                       LONG _bCalculSize) override;
  STDMETHODIMP SetGroupNameSize(ULONG _dwGroupNameSize) override;
  STDMETHODIMP SetLargeValuesSize(ULONG _dwLargeValuesSize) override;
  STDMETHODIMP SetCloseGroupSize(ULONG _dwCloseGroupSize) override;
  STDMETHODIMP UpdateFirstAndLastContextIndexOfAllGroups(IHXTIFF50* _pIDestGroup) override;
  STDMETHODIMP GetHXTIFFType(E_HXTIFF_FILE_TYPE* _peHXTIFFFileType) override;
  STDMETHODIMP GetDataArraySize(ULONG* _pdwDataArraySize) override;
  STDMETHODIMP IsADataFile(LONG* _pbIsADataFile) override;

  // IHXTIFF50: shortcuts to deep groups
  STDMETHODIMP GetTessivorPointer(ITessivor** _ppITessivor) override;
  STDMETHODIMP GetUTPackagePointer(IUTPackage** _ppIUTPackage) override;
  STDMETHODIMP GetUTPackagePointerFromApplication(IApplication* _pIApplication, IUTPackage** _ppIUTPackage) override;
  STDMETHODIMP GetGroupBasePointer(ULONG _dwGroupIndex, IGroupBase** _ppIGroupBase) override;
  STDMETHODIMP GetGroupUTPointer(ULONG _dwGroupIndex, IGroupUT** _ppIGroupUT) override;
  STDMETHODIMP GetUTContextPointer(ULONG _dwGroupIndex, ULONG _dwContextIndex, IVqdUT_Context** _ppIVqdUT_Context) override;
  STDMETHODIMP GetAScanPointer(ULONG _dwGroupIndex, ULONG _dwContextIndex, IVqdUT_Ascan** _ppIVqdUT_Ascan) override;
  STDMETHODIMP GetAScanPointerFromGroupUT(IGroupUT* _pIGroupUT, ULONG _dwContextIndex,
                                          IVqdUT_Ascan** _ppIVqdUT_Ascan) override;
  STDMETHODIMP GetUTBeamPointer(ULONG _dwGroupIndex, ULONG _dwContextIndex, IVqdUT_Beam** _ppIVqdUT_Beam) override;
  STDMETHODIMP GetUTBeamPointerFromGroupUT(IGroupUT* _pIGroupUT, ULONG _dwContextIndex,
                                           IVqdUT_Beam** _ppIVqdUT_Beam) override;
  STDMETHODIMP GetUTViewPointer(ULONG _dwGroupIndex, IUTView** _ppIUTView) override;
  STDMETHODIMP GetAScanViewPointer(ULONG _dwGroupIndex, IAScanView** _ppIAScanView) override;
  STDMETHODIMP GetAScanViewPointerFromGroupUT(IGroupUT* _pIGroupUT, IAScanView** _ppIAScanView) override;
  STDMETHODIMP GetMechanicalPointer(IMechanical** _ppIMechanical) override;
  STDMETHODIMP GetPatchPointer(IPatch** _ppIPatch) override;
  STDMETHODIMP GetSpecimenPointer(ISpecimen** _ppISpecimen) override;
  STDMETHODIMP GetSpecimenDimensionPointer(ISpecimenDimension** _ppISpecimenDimension) override;
  STDMETHODIMP GetSpecimenInformationPointer(ISpecimenInformation** _ppISpecimenInformation) override;
  STDMETHODIMP GetECTPackagePointer(IECTPackage** _ppIECTPackage) override;
  STDMETHODIMP GetSScanViewPointer(ULONG _dwGroupIndex, ISScanView** _ppISScanView) override;
  STDMETHODIMP GetSScanViewPointerFromGroupUT(IGroupUT* _pIGroupUT, ISScanView** _ppISScanView) override;

  // IHXTGroup: the root has no parent to tell; it records the state itself.
  STDMETHODIMP GetHXTIFFGroupMode(E_HXTIFF_MODE* _peMode) override;
  STDMETHODIMP GetIFile(IFile** _ppIFile) override;  // its own, from construction on
  STDMETHODIMP SetModified(LONG _bModified) override;

  // The preview's eddy-current group, for the groups that mirror values into it.
  STDMETHODIMP GetPreviewECTGroup(IPreviewECT** _ppIPreviewECT) override;

  // The root's state lies in its own piece, as a generated class's does: every call of the
  // document's users starts at the root, and a state kept apart is found in a locked table.
  static void* operator new(size_t size) { return NewGroupPiece(size, kSchema); }
  static void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
      return NewGroupPiece(size, kSchema);
    } catch (...) {
      return nullptr;
    }
  }
  static void operator delete(void* piece) noexcept { DeleteGroupPiece(piece); }
  static void operator delete(void* piece, const std::nothrow_t&) noexcept { DeleteGroupPiece(piece); }

 protected:
  CoHXTIFF50Base();
  ~CoHXTIFF50Base();

 private:
  enum Top : unsigned;
  HRESULT RefreshPreview();
  void AlignEddyCurrentPreview();
  void Notify();
  void CloseInitialisation() { m_initialisationOpen = false; }

  IFilePtr m_file;
  HXTIFF_NODE_PTR m_fileNode = nullptr;
  ULONG m_groupNameSize = 0;
  ULONG m_largeValuesSize = 0;
  ULONG m_closeGroupSize = 0;
  bool m_initialisationOpen = true;
  std::atomic<LONG> m_modified{0};
  E_HXTIFF_NOTIFY_ON_MODIFICATION m_notify = E_NOTIFY_ON_MODIFICATION;
  std::atomic<CWnd*> m_mainWnd{nullptr};
  LONG m_previewOnly = 0;
  E_HXTIFF_MODE m_mode = E_HXTIFF_MODE_MEMORY;
  E_HXTIFF_FILE_TYPE m_fileType = E_HXTIFF_FILE_TYPE_UT;
};
