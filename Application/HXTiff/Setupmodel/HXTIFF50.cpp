/*
 * Implements the root of a document as a COM object over one file object, m_file: its top groups
 * live in the CHXTGroupBase engine and are described by kTopGroups, which the Top enumerators
 * index. InitHXTIFF comes first and fixes the mode, file type and version; then CreateFile or
 * OpenFile ties the root to a section of a file, while a memory document goes on without one.
 * Transfert copies the tree into another root and converts older content, and CloseFile hands the
 * calculated sizes to the file before closing it. The shortcut methods walk from a top group down
 * to one nested group and give the caller a reference. Work that may raise runs under ROOT_GUARDED
 * or ROOT_ANSWER, which turn an exception into an HRESULT.
 */
#include "Application/HXTiff/Setupmodel/HXTIFF50.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "Application/HXTiff/Common/FailureText.h"
#include "Application/HXTiff/Setupmodel/HXTIFFProcess.h"
#include "Application/HXTiff/Setupmodel/VersionConversion.h"
#include "Platform/Com/ComError.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Com/Variant.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Window/WindowManager.h"

OBJECT_ENTRY_AUTO(CLSID_HXTIFF50, CoHXTIFF50Base);

namespace {

// Goes to RunGuarded with the line of the guarded call, to place a failure in the source.
constexpr char16_t kSourcePath[] = u"Application\\HXTiff\\Setupmodel\\HXTIFF50";
// The same name goes to the file's section group in CreateFile and to InitGroup in the three
// places the root is initialised, so a change here reaches both sides together.
constexpr char16_t kSectionName[] = u"FileContent_GROUP";
// What the section adds to the group tables besides its items: its header.
constexpr ULONG kSectionHeaderBytes = 40;

// A single top group as the engine reaches it on another root.
template <class Interface, HRESULT (STDMETHODCALLTYPE IHXTIFF50::*Create)(Interface**)>
HRESULT CreateOn(void* root, void** group) {
  // `root` arrives untyped, so the cast holds only if the pointer was an IHXTIFF50* when it became
  // void*; a pointer to another base of the object would call through the wrong table.
  return (static_cast<IHXTIFF50*>(root)->*Create)(reinterpret_cast<Interface**>(group));
}

// Taking the creating method as a template argument gives each top group its own CreateOn with one
// common plain signature, which is what a table entry can store.
template <class Interface, HRESULT (STDMETHODCALLTYPE IHXTIFF50::*Create)(Interface**)>
hxtiff::ChildSchema Top(const char16_t* name, USHORT tag, const CLSID* clsid) {
  return {hxtiff::ChildKind::Single, name, tag, clsid, &hxtiff::OperationsOf<Interface>(), 1,
          &CreateOn<Interface, Create>, nullptr, nullptr, nullptr, false};
}

// The top groups in the order the root creates, copies, processes and sizes them.
const hxtiff::ChildSchema kTopGroups[] = {
    Top<IPreview, &IHXTIFF50::CreatePreviewGroup>(u"Preview_GROUP", Preview_GROUP, &CLSID_Preview),
    Top<ISetup, &IHXTIFF50::CreateSetupGroup>(u"Setup_GROUP", Setup_GROUP, &CLSID_Setup),
    Top<IApplication, &IHXTIFF50::CreateApplicationGroup>(u"Application_GROUP", Application_GROUP,
                                                          &CLSID_Application),
    Top<IGeneralInformation, &IHXTIFF50::CreateGeneralInformationGroup>(
        u"GeneralInformation_GROUP", GeneralInformation_GROUP, &CLSID_GeneralInformation),
    Top<IData, &IHXTIFF50::CreateDataGroup>(u"Data_GROUP", Data_GROUP, &CLSID_Data),
    Top<IDisplay, &IHXTIFF50::CreateDisplayGroup>(u"Display_GROUP", Display_GROUP, &CLSID_Display),
};

// Now, as an automation date in local time.
double CurrentDate() {
  // An automation date counts days from 30 December 1899, with the time of day as the fraction:
  // noon on 1 January 1900 is 2.5.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  double date = 0.0;
  SystemTimeToVariantTime(&now, &date);
  return date;
}

// Raises when `hr` is a failure, so it belongs in code that runs under ROOT_GUARDED or
// ROOT_ANSWER; AlignEddyCurrentPreview, which has no guard inside, is called under one.
void Check(HRESULT hr, IUnknown* callee, REFIID iid) { platform::CheckResult(hr, callee, iid); }

// Hands a found group to the caller; E_FAIL when the walk found nothing.
template <class Ptr, class Interface>
HRESULT Give(Ptr& found, Interface** result) {
  // On failure *result is left as it is, which is why the shortcuts null it before they start. On
  // success Detach passes the walk's own reference to the caller, who must release it; no AddRef
  // is needed.
  if (!found) return E_FAIL;
  *result = found.Detach();
  return S_OK;
}

// A step of a walk that may come back empty: E_FAIL in memory mode, null in the file modes.
bool Missing(HRESULT hr) { return hr == E_FAIL; }

}  // namespace

// These values are positions in kTopGroups, from kPreview = 0 to kDisplay = 5. A group added or
// moved in one must be added or moved in the other, or GetSingle and CreateSingle would hand out a
// different group than the interface type claims.
enum CoHXTIFF50Base::Top : unsigned { kPreview, kSetup, kApplication, kGeneralInformation, kData, kDisplay };

// The engine learns of the top groups from this schema. std::size keeps the count in step with the
// table when an entry is added.
const hxtiff::GroupSchema CoHXTIFF50Base::kSchema = {
    u"HXTIFF50", &IID_IHXTIFF50, FileContent_GROUP, kSectionName, nullptr, 0, kTopGroups, std::size(kTopGroups),
    false, true, false, true, true};

// The root's guard: a failure raised inside leaves with the root's failure text.
#define ROOT_GUARDED(...) \
  hxtiff::RunGuarded(GetRegistration().progId, IID_IHXTIFF50, kSourcePath, __LINE__, [&] { __VA_ARGS__ })

namespace {

// Runs `operation`, which answers an HRESULT of its own, under the root's guard.
template <typename Operation>
HRESULT Answer(LPCOLESTR progId, int line, Operation&& operation) noexcept {
  // Two results are kept apart: `hr` tells whether something was raised, `answer` is what the
  // operation returned. An operation returning S_FALSE gives S_FALSE; one that raises leaves
  // `answer` at S_OK, so the guard's failure must win.
  HRESULT answer = S_OK;
  const HRESULT hr = hxtiff::RunGuarded(progId, IID_IHXTIFF50, kSourcePath, line, [&] { answer = operation(); });
  return FAILED(hr) ? hr : answer;
}

}  // namespace

// Being variadic lets the body contain commas outside parentheses. A `return` in the body leaves
// the lambda, not the method, and __LINE__ is the line where the macro is used. The stated return
// type lets the body mix HRESULT variables and constants.
#define ROOT_ANSWER(...) Answer(GetRegistration().progId, __LINE__, [&]() -> HRESULT { __VA_ARGS__ })

// Heap compaction is asked for from the start; InitHXTIFF decides again once the mode is known.
CoHXTIFF50Base::CoHXTIFF50Base() : CHXTGroupBase(kSchema) { CompactHeapsWhenGone(); }

CoHXTIFF50Base::~CoHXTIFF50Base() = default;

// The file object gets the address of m_previewOnly, not its value, because InitHXTIFF sets the
// flag later. The member therefore has to stay in place for as long as the file object may look at
// it.
HRESULT CoHXTIFF50Base::FinalConstruct() {
  HRESULT hr = m_file.CreateInstance(CLSID_File);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = m_file->SetPreviewOnly(&m_previewOnly))) return hr;
  return ConstructGroup(GetRegistration().progId);
}

// The groups are let go before the root gives up the file object they were read from or written
// to.
void CoHXTIFF50Base::FinalRelease() {
  ReleaseGroup();
  DropChildren();
  m_file = nullptr;  // a file still open is closed without saving
}

// ---- Top groups ---------------------------------------------------------------------------------

STDMETHODIMP CoHXTIFF50Base::GetApplicationGroup(IApplication** _ppIApplication) {
  // GetSingle knows the group by its position alone, and the cast hides the interface type from
  // the compiler: the enumerator and the parameter type must name the same group here and in the
  // accessors below.
  return GetSingle(kApplication, reinterpret_cast<void**>(_ppIApplication));
}
STDMETHODIMP CoHXTIFF50Base::CreateApplicationGroup(IApplication** _ppCreatedIApplication) {
  // kTopGroups stores this method as the creator of its entry, so the engine's call through
  // CreateOn and a client's call through the interface both end in this CreateSingle. The same
  // goes for the other Create methods of the top groups.
  return CreateSingle(kApplication, reinterpret_cast<void**>(_ppCreatedIApplication));
}
STDMETHODIMP CoHXTIFF50Base::GetDataGroup(IData** _ppIData) {
  return GetSingle(kData, reinterpret_cast<void**>(_ppIData));
}
STDMETHODIMP CoHXTIFF50Base::CreateDataGroup(IData** _ppCreatedIData) {
  return CreateSingle(kData, reinterpret_cast<void**>(_ppCreatedIData));
}
STDMETHODIMP CoHXTIFF50Base::GetGeneralInformationGroup(IGeneralInformation** _ppIGeneralInformation) {
  return GetSingle(kGeneralInformation, reinterpret_cast<void**>(_ppIGeneralInformation));
}
STDMETHODIMP CoHXTIFF50Base::CreateGeneralInformationGroup(IGeneralInformation** _ppCreatedIGeneralInformation) {
  return CreateSingle(kGeneralInformation, reinterpret_cast<void**>(_ppCreatedIGeneralInformation));
}
STDMETHODIMP CoHXTIFF50Base::GetDisplayGroup(IDisplay** _ppIDisplay) {
  return GetSingle(kDisplay, reinterpret_cast<void**>(_ppIDisplay));
}
STDMETHODIMP CoHXTIFF50Base::CreateDisplayGroup(IDisplay** _ppCreatedIDisplay) {
  return CreateSingle(kDisplay, reinterpret_cast<void**>(_ppCreatedIDisplay));
}
STDMETHODIMP CoHXTIFF50Base::GetSetupGroup(ISetup** _ppISetup) {
  return GetSingle(kSetup, reinterpret_cast<void**>(_ppISetup));
}
STDMETHODIMP CoHXTIFF50Base::CreateSetupGroup(ISetup** _ppCreatedISetup) {
  return CreateSingle(kSetup, reinterpret_cast<void**>(_ppCreatedISetup));
}
STDMETHODIMP CoHXTIFF50Base::GetPreviewGroup(IPreview** _ppIPreview) {
  return GetSingle(kPreview, reinterpret_cast<void**>(_ppIPreview));
}
STDMETHODIMP CoHXTIFF50Base::CreatePreviewGroup(IPreview** _ppCreatedIPreview) {
  return CreateSingle(kPreview, reinterpret_cast<void**>(_ppCreatedIPreview));
}

// ---- The document -------------------------------------------------------------------------------

STDMETHODIMP CoHXTIFF50Base::InitHXTIFF(ULONG _dwFileVersion, E_HXTIFF_MODE _eHXTIFFMode,
                                        E_HXTIFF_FILE_TYPE _eHXTIFFFileType,
                                        E_HXTIFF_NOTIFY_ON_MODIFICATION _eNotifyOnModification, LONG _bPreviewOnly,
                                        LONG _bIsANetworkSaving) {
  // The settings can be given only while the initialisation is open. CreateFile, OpenFile,
  // CloseFile and CreateStandardTree close it, since groups made after that depend on the mode and
  // type; a later call answers S_FALSE and changes nothing.
  if (!m_initialisationOpen) return S_FALSE;
  // The mode, file type, notification choice and preview flag are stored before the version is
  // looked at. A version of 0 answers E_UNEXPECTED and is not passed on to the file object.
  return ROOT_ANSWER({
    m_mode = _eHXTIFFMode;
    m_fileType = _eHXTIFFFileType;
    m_notify = _eNotifyOnModification;
    // A save's working tree is dropped after every save and made again by the next one: its pages
    // stay in the heap for it. The live document and a file that was read give theirs back.
    CompactHeapsWhenGone(m_mode != E_HXTIFF_MODE_FILE_SAVE);
    m_previewOnly = _bPreviewOnly;
    if (m_mode == E_HXTIFF_MODE_MEMORY) {
      // A memory document has no section: its groups take the mode and file type from here.
      Check(InitGroup(m_file, nullptr, 0, nullptr, m_mode, m_fileType, _bstr_t(kSectionName)),
            static_cast<IHXTGroup*>(this), IID_IHXTGroup);
    }
    if (_bPreviewOnly != 1) Check(m_file->SetIsANetworkSaving(_bIsANetworkSaving), m_file, IID_IFile);
    if (_dwFileVersion == 0) return E_UNEXPECTED;
    Check(m_file->SetFileVersion(_dwFileVersion), m_file, IID_IFile);
    return S_OK;
  });
}

// The pointer must have been a CWnd* before it became void*. The root does not own the window, so
// the window has to outlive this use or be replaced by null, which also switches modification
// tracking off in SetModified.
STDMETHODIMP CoHXTIFF50Base::SetMainWnd(void* _pMainWnd) {
  m_mainWnd = static_cast<CWnd*>(_pMainWnd);
  return S_OK;
}

// Starts over on a new file: the old groups are dropped, a file still open is closed without
// saving, and the new file gets its section group. InitGroup comes last because it binds the root
// to that section's node, and the top groups can be created in the file only after that.
STDMETHODIMP CoHXTIFF50Base::CreateFile(BSTR _FileName, ULONG _dwDataSize) {
  return ROOT_GUARDED({
    CloseInitialisation();
    DropChildren();
    LONG open = 0;
    Check(m_file->IsValidFile(&open), m_file, IID_IFile);
    if (open) Check(m_file->Close(0), m_file, IID_IFile);
    Check(m_file->Create(_FileName, _dwDataSize, &m_fileNode), m_file, IID_IFile);
    HXTIFF_NODE_PTR section = nullptr;
    Check(m_file->CreateGroup(FileContent_GROUP, _bstr_t(kSectionName), m_fileNode, &section), m_file, IID_IFile);
    Check(InitGroup(m_file, section, 0, nullptr, m_mode, m_fileType, _bstr_t(kSectionName)),
          static_cast<IHXTGroup*>(this), IID_IHXTGroup);
  });
}

// Answers S_FALSE, a success code, for a null or empty name and for a file the file object
// refuses, so callers must compare with S_OK. Failures after the file was accepted come back as
// failure codes. The initialisation is closed even when the name is empty.
STDMETHODIMP CoHXTIFF50Base::OpenFile(BSTR _FileName) {
  CloseInitialisation();
  if (!_FileName || !*_FileName) return S_FALSE;
  return ROOT_ANSWER({
    // Any refusal of the file object, a failure code too, means the file is no document: a file
    // that cannot be read is refused by the one open that reads it. A file already open stays.
    HXTIFF_NODE_PTR node = nullptr;
    if (m_file->Open(_FileName, &node) != S_OK) return S_FALSE;
    m_fileNode = node;
    // The section is the group of the file node's last section item.
    ULONG items = 0;
    Check(m_file->GetItemQty(m_fileNode, &items), m_file, IID_IFile);
    HXTIFF_NODE_PTR section = nullptr;
    for (ULONG i = 0; i < items; ++i) {
      USHORT tag = 0;
      HXTIFF_NODE_PTR group = nullptr;
      Check(m_file->GetItemInfo(m_fileNode, i, &tag, nullptr, nullptr, nullptr, &group, nullptr), m_file, IID_IFile);
      // The loop runs on after a match so that the last one wins: items tagged 0, 7, 0 give the
      // third item's group. With no item tagged 0 the section stays null.
      if (tag == 0) section = group;
    }
    Check(InitGroup(m_file, section, 0, nullptr, m_mode, m_fileType, _bstr_t(kSectionName)),
          static_cast<IHXTGroup*>(this), IID_IHXTGroup);
    Check(InitWithFileOrDefault(), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    // The refresh's request is an object of this server's own: made here, without a class look-up.
    platform::ComObject<CoHXTIFFProcess>* request = nullptr;
    Check(platform::CreateComObject(&request), nullptr, IID_IHXTIFFProcess);
    IHXTIFFProcessPtr refresh;
    refresh.Attach(request);
    Check(refresh->put_eProcessToDo(eProcessRefresh), refresh, IID_IHXTIFFProcess);
    Check(Process(refresh), static_cast<IProcessObject*>(this), IID_IProcessObject);
    // The top groups are made now, so that a file they cannot be read from is refused here; the
    // groups below them wait until they are needed.
    ReadChildren();
    return S_OK;
  });
}

// The sizes go to the file object before Close, which is the last chance to use them. If Close
// fails, the raise skips the two steps after it and the groups and file node stay as they were; a
// success code from Close is handed back as it is.
STDMETHODIMP CoHXTIFF50Base::CloseFile(LONG _bSave) {
  CloseInitialisation();
  return ROOT_ANSWER({
    Check(m_file->SetCalculedSize(m_groupNameSize, m_largeValuesSize, m_closeGroupSize), m_file, IID_IFile);
    const HRESULT closed = m_file->Close(_bSave);
    Check(closed, m_file, IID_IFile);
    m_fileNode = nullptr;
    DropChildren();
    return closed;
  });
}

// The version lives in the file object for memory documents too: InitHXTIFF puts it there in
// whatever mode. Transfert and IsADataFile rely on it to choose how content is treated.
STDMETHODIMP CoHXTIFF50Base::GetFileVersion(ULONG* _pdwFileVersion) { return m_file->GetFileVersion(_pdwFileVersion); }

// A null argument answers S_FALSE here, which FAILED does not catch; GetHXTIFFGroupMode answers
// E_INVALIDARG for the same case.
STDMETHODIMP CoHXTIFF50Base::GetHXTIFFType(E_HXTIFF_FILE_TYPE* _peHXTIFFFileType) {
  if (!_peHXTIFFFileType) return S_FALSE;
  *_peHXTIFFFileType = m_fileType;
  return S_OK;
}

STDMETHODIMP CoHXTIFF50Base::GetHXTIFFGroupMode(E_HXTIFF_MODE* _peMode) {
  if (!_peMode) return E_INVALIDARG;
  *_peMode = m_mode;
  return S_OK;
}

// The caller gets a reference of its own and must release it; the root keeps its own until
// FinalRelease.
STDMETHODIMP CoHXTIFF50Base::GetIFile(IFile** _ppIFile) {
  if (!_ppIFile) return E_POINTER;
  *_ppIFile = m_file;
  (*_ppIFile)->AddRef();
  return S_OK;
}

// ---- Trees --------------------------------------------------------------------------------------

// The eddy-current preview repeats the patch's limits, the mechanical synchronisation and the
// acquisition clock as they change; a new document starts with them too, or its first copy
// would tell another story.
void CoHXTIFF50Base::AlignEddyCurrentPreview() {
  // The smart pointers release what was found on each way out, the early return and a raise
  // included.
  IPreviewECTPtr preview;
  IPatchPtr patch;
  IMechanicalPtr mechanical;
  // A document whose preview has no eddy-current group has nothing to align.
  const HRESULT previewFound = GetPreviewECTGroup(&preview);
  // E_FAIL just means the group is not there, and the test below ends the method quietly; another
  // failure is a real one and is raised.
  if (FAILED(previewFound) && !Missing(previewFound)) Check(previewFound, static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
  const HRESULT found = GetPatchPointer(&patch);
  if (!preview || !patch) {
    // The missing patch is judged like the missing preview group: E_FAIL passes, another failure
    // is raised. A patch that was found while the preview group is absent needs no check.
    if (!patch && !Missing(found)) Check(found, static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    return;
  }
  using Getter = HRESULT (STDMETHODCALLTYPE IPatch::*)(double*);
  using Setter = HRESULT (STDMETHODCALLTYPE IPreviewECT::*)(double);
  // Each pair reads and writes the same quantity on the two interfaces; a pair mixed up would
  // still compile, since the six getters share one type and so do the six setters.
  static constexpr std::pair<Getter, Setter> kLimits[] = {
      {&IPatch::GetScanStart, &IPreviewECT::SetScanStart},       {&IPatch::GetScanEnd, &IPreviewECT::SetScanEnd},
      {&IPatch::GetScanIncrement, &IPreviewECT::SetScanIncrement}, {&IPatch::GetIndexStart, &IPreviewECT::SetIndexStart},
      {&IPatch::GetIndexEnd, &IPreviewECT::SetIndexEnd},         {&IPatch::GetIndexIncrement, &IPreviewECT::SetIndexIncrement}};
  // The smart pointers are dereferenced first because a member pointer has to be applied to the
  // interface itself.
  for (const auto& [get, set] : kLimits) {
    double value = 0.0;
    Check(((*patch).*get)(&value), patch, IID_IPatch);
    Check(((*preview).*set)(value), preview, IID_IPreviewECT);
  }
  // No null test is needed after this Check: GetMechanicalPointer succeeds only with a group in
  // hand, through Give.
  Check(GetMechanicalPointer(&mechanical), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
  Check(preview->SetSynchro_UseOnlyToConvert(mechanical->GetSynchro_UseOnlyToConvertValue()), preview,
        IID_IPreviewECT);
  // The patch above was reached through the setup, so the setup is known to be there.
  ISetupPtr setup;
  Check(GetSetupGroup(&setup), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
  ISetupECTPtr eddyCurrent;
  // The quantity is asked before element 0 is fetched: a setup without an eddy-current part leaves
  // the preview's clock at the value it has. The assignment inside the condition also tests the
  // fetched pointer for null.
  if (setup->GetSetupECTQtyValue() > 0 && (eddyCurrent = setup->GetSetupECTValue(0)))
    Check(preview->SetFreqAcqClock(eddyCurrent->GetFreqAcqClockValue()), preview, IID_IPreviewECT);
}

STDMETHODIMP CoHXTIFF50Base::CreateDefaultTree() {
  // A file being written gets its standard tree as file groups: the copy that fills it needs no
  // object for them, and a save's memory stays near the size of its file.
  HRESULT hr = m_mode == E_HXTIFF_MODE_FILE_SAVE ? DefaultTreeInFile() : S_FALSE;
  // S_FALSE stands for "not built yet": it is the starting value in the other modes, and
  // DefaultTreeInFile can answer it to leave the work to DefaultTree. Thus the tree is built as
  // objects in both cases.
  if (hr == S_FALSE) hr = DefaultTree();
  if (FAILED(hr)) return hr;
  // Runs after the whole tree exists, because it reads from the setup's side and writes to the
  // preview's, and before the modified flag is reset below, because those writes may mark the
  // document.
  if (m_mode == E_HXTIFF_MODE_MEMORY && m_fileType == E_HXTIFF_FILE_TYPE_ECT &&
      FAILED(hr = ROOT_GUARDED(AlignEddyCurrentPreview();)))
    return hr;
  // Groups mark the document while they give their defaults; a new document is not modified.
  if (m_mode == E_HXTIFF_MODE_MEMORY && m_modified) ResetModifiedFlag();
  return S_OK;
}

// Builds the preview alone, for a tree that needs no other top group. The returned reference is
// given back at once, as the root holds the child itself.
STDMETHODIMP CoHXTIFF50Base::CreateDefaultTreePreview() {
  IPreview* preview = nullptr;
  const HRESULT hr = CreatePreviewGroup(&preview);
  if (preview) preview->Release();
  return hr;
}

// Differs from CreateDefaultTree in that it also ends the initialisation, so the mode and file
// type can no longer change under the tree it builds.
STDMETHODIMP CoHXTIFF50Base::CreateStandardTree() {
  CloseInitialisation();
  return CreateDefaultTree();
}

// The root has nothing of its own to load; OpenFile still calls it, between InitGroup and the
// refresh.
STDMETHODIMP CoHXTIFF50Base::InitWithFileOrDefault() { return S_OK; }

// A nonzero preview flag limits the refresh to the preview, so that the other top groups are not
// looked for.
STDMETHODIMP CoHXTIFF50Base::Refresh() { return m_previewOnly ? RefreshPreview() : RefreshChildren(); }

HRESULT CoHXTIFF50Base::RefreshPreview() {
  // A reader of the preview alone finds it among the section's first two items.
  constexpr ULONG kPreviewItems = 2;
  return RefreshChildren(kPreviewItems, kPreview);
}

// ---- Copy and sizes -----------------------------------------------------------------------------

STDMETHODIMP CoHXTIFF50Base::Transfert(IHXTIFF50* _pIDestGroup, ULONG _dwUpdateOnlyToVersion) {
  // The order matters: the source is stamped first so that the copy carries the stamp, the copy
  // comes next, then the sizes, and conversion last because it works on the filled destination.
  // The source's version is what tells the conversion how old the content is. A null destination
  // is raised as E_POINTER before anything is stamped.
  return ROOT_GUARDED({
    ULONG sourceVersion = 0;
    Check(m_file->GetFileVersion(&sourceVersion), m_file, IID_IFile);
    IHXTIFF50Ptr destination(_pIDestGroup);
    if (!destination) _com_issue_error(E_POINTER);
    if (m_mode == E_HXTIFF_MODE_MEMORY) {
      // The preview tells when the document was saved and, for ultrasound, its channel count.
      IPreviewPtr preview;
      // Reached in memory mode alone: copying out of a file keeps the save date that the file
      // holds.
      const HRESULT found = GetPreviewGroup(&preview);
      if (preview) {
        Check(preview->SetSaveDateTime(CurrentDate()), preview, IID_IPreview);
        IPreviewUTPtr ultrasound;
        ISetupPtr setup;
        // The channel count is a courtesy of the preview: when the ultrasound preview or the setup
        // cannot be had, the condition is false and the copy goes on without it. The value is the
        // setup's number of contexts.
        if (m_fileType == E_HXTIFF_FILE_TYPE_UT && SUCCEEDED(preview->GetPreviewUTGroup(&ultrasound)) && ultrasound &&
            SUCCEEDED(GetSetupGroup(&setup)) && setup)
          Check(ultrasound->SetChannelQty(setup->GetContextQtyValue()), ultrasound, IID_IPreviewUT);
      } else if (!Missing(found)) {
        // A document without a preview is still copied; this is for failures other than E_FAIL. A
        // success code with a null preview passes the check as well.
        Check(found, static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
      }
    }
    // A preview-only reader holds the preview alone: the destination keeps its other groups.
    Check(TransfertTo(destination, m_previewOnly == 0), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    Check(destination->SetGroupNameSize(m_groupNameSize), destination, IID_IHXTIFF50);
    Check(destination->SetLargeValuesSize(m_largeValuesSize), destination, IID_IHXTIFF50);
    Check(destination->SetCloseGroupSize(m_closeGroupSize), destination, IID_IHXTIFF50);
    // An older document is brought up to date in the copy; its failures leave as they are.
    hxtiff::conversion::Convert({static_cast<IHXTIFF50*>(this), destination, m_fileType, m_mode}, sourceVersion,
                                _dwUpdateOnlyToVersion, m_previewOnly != 0);
  });
}

STDMETHODIMP CoHXTIFF50Base::GetSize(ULONG* _pdwGroupNameSize, ULONG* _pdwLargeValuesSize,
                                     ULONG* _pdwCloseGroupSize, LONG _bCalculSize) {
  // All three pointers are required. Without _bCalculSize the answer is what is held already, from
  // an earlier calculation or from the Set...Size methods, and the tree is not walked.
  return ROOT_GUARDED({
    if (!_pdwGroupNameSize || !_pdwLargeValuesSize || !_pdwCloseGroupSize) _com_issue_error(E_POINTER);
    if (_bCalculSize) {
      // AddSize adds to what it is given, so the counters start at 0. They are locals so that a
      // failure halfway through the tree leaves the sizes held before untouched.
      ULONG names = 0, values = 0, tables = 0;
      Check(AddSize(&names, &values, &tables), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
      m_groupNameSize = names;
      m_largeValuesSize = values;
      // The section header is counted once, here at the root: tables of 1000 bytes give a size of
      // 1040.
      m_closeGroupSize = tables + kSectionHeaderBytes;
    }
    *_pdwGroupNameSize = m_groupNameSize;
    *_pdwLargeValuesSize = m_largeValuesSize;
    *_pdwCloseGroupSize = m_closeGroupSize;
  });
}

// Transfert calls this and the next two on its destination, so that the root that writes the file
// has the source's sizes when its CloseFile passes them on.
STDMETHODIMP CoHXTIFF50Base::SetGroupNameSize(ULONG _dwGroupNameSize) {
  m_groupNameSize = _dwGroupNameSize;
  return S_OK;
}
STDMETHODIMP CoHXTIFF50Base::SetLargeValuesSize(ULONG _dwLargeValuesSize) {
  m_largeValuesSize = _dwLargeValuesSize;
  return S_OK;
}
STDMETHODIMP CoHXTIFF50Base::SetCloseGroupSize(ULONG _dwCloseGroupSize) {
  m_closeGroupSize = _dwCloseGroupSize;
  return S_OK;
}

// Works on the document passed in, not on this one, which serves just as the place to call it
// from.
STDMETHODIMP CoHXTIFF50Base::UpdateFirstAndLastContextIndexOfAllGroups(IHXTIFF50* _pIDestGroup) {
  return hxtiff::conversion::UpdateFirstAndLastContextIndexOfAllGroups(_pIDestGroup);
}

// ---- Modification notice ------------------------------------------------------------------------

void CoHXTIFF50Base::Notify() {
  CWnd* window = m_mainWnd;
  // GetSafeHwnd gives null for a CWnd with no window attached, so a notice raised before the
  // window is created or after it is destroyed is dropped, not kept for later.
  const HWND handle = window ? window->GetSafeHwnd() : nullptr;
  if (!handle) return;
  // A worker that changes a value while the window's thread waits for it must not wait in turn.
  if (GetWindowThreadProcessId(handle, nullptr) == GetCurrentThreadId())
    SendMessage(handle, kDocumentModifiedMessage, 0, 0);
  else
    SendNotifyMessage(handle, kDocumentModifiedMessage, 0, 0);
}

STDMETHODIMP CoHXTIFF50Base::SetModified(LONG _bModified) {
  // Without a window the flag itself is not touched either, so IsModified goes on answering the
  // old value.
  if (!m_mainWnd) return S_OK;
  // The exchange sets the flag and learns its old value in one step, so when several threads mark
  // the document at once, one of them sees 0 and sends the notice. The values 1, 1, 0, 1 in turn
  // give a notice at the first and the last; clearing with 0 is silent.
  const LONG previous = m_modified.exchange(_bModified);
  if (m_notify == E_NOTIFY_ON_MODIFICATION && previous == 0 && _bModified == 1) Notify();
  return S_OK;
}

// Sends the notice whatever m_notify says and whether or not the flag was set. The flag is cleared
// first: the message carries no state, so a handler that asks IsModified while handling it must
// already find the new value.
STDMETHODIMP CoHXTIFF50Base::ResetModifiedFlag() {
  m_modified = 0;
  Notify();
  return S_OK;
}

STDMETHODIMP CoHXTIFF50Base::IsModified(LONG* _pbModified) {
  if (!_pbModified) return E_POINTER;
  *_pbModified = m_modified;
  return S_OK;
}

// ---- The preview mirror -------------------------------------------------------------------------

STDMETHODIMP CoHXTIFF50Base::GetPreviewECTGroup(IPreviewECT** _ppIPreviewECT) {
  if (!_ppIPreviewECT) return E_POINTER;
  *_ppIPreviewECT = nullptr;
  IPreviewPtr preview;
  const HRESULT hr = GetPreviewGroup(&preview);
  if (FAILED(hr)) return hr;
  // In the file modes a missing preview can come back as success with null. It is turned into a
  // failure here, so that a caller may trust a success code to come from the preview itself.
  if (!preview) return E_POINTER;
  // The preview's own answer: a memory-mode preview without an eddy-current group fails, and a
  // mirror must learn that.
  return preview->GetPreviewECTGroup(_ppIPreviewECT);
}

// ---- Shortcuts ----------------------------------------------------------------------------------

STDMETHODIMP CoHXTIFF50Base::GetMechanicalPointer(IMechanical** _ppIMechanical) {
  if (!_ppIMechanical) return E_POINTER;
  *_ppIMechanical = nullptr;
  return ROOT_ANSWER({
    ISetupPtr setup;
    Check(GetSetupGroup(&setup), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    if (!setup) return E_FAIL;
    IMechanicalPtr mechanical = setup->GetMechanicalGroupValue();
    return Give(mechanical, _ppIMechanical);
  });
}

// Takes patch 0. The mechanical group needs no null test, unlike the setup above: the shortcuts
// never succeed with null, so a walk built on one can use the result right after Check.
STDMETHODIMP CoHXTIFF50Base::GetPatchPointer(IPatch** _ppIPatch) {
  if (!_ppIPatch) return E_POINTER;
  *_ppIPatch = nullptr;
  return ROOT_ANSWER({
    IMechanicalPtr mechanical;
    Check(GetMechanicalPointer(&mechanical), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    IPatchPtr patch = mechanical->GetPatchValue(0);
    return Give(patch, _ppIPatch);
  });
}

// Specimen 0 stands for the document's specimen; the dimension and information shortcuts below
// start from this one.
STDMETHODIMP CoHXTIFF50Base::GetSpecimenPointer(ISpecimen** _ppISpecimen) {
  if (!_ppISpecimen) return E_POINTER;
  *_ppISpecimen = nullptr;
  return ROOT_ANSWER({
    ISetupPtr setup;
    Check(GetSetupGroup(&setup), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    if (!setup) return E_FAIL;
    ISpecimenPtr specimen = setup->GetSpecimenValue(0);
    return Give(specimen, _ppISpecimen);
  });
}

STDMETHODIMP CoHXTIFF50Base::GetSpecimenDimensionPointer(ISpecimenDimension** _ppISpecimenDimension) {
  if (!_ppISpecimenDimension) return E_POINTER;
  *_ppISpecimenDimension = nullptr;
  return ROOT_ANSWER({
    ISpecimenPtr specimen;
    Check(GetSpecimenPointer(&specimen), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    ISpecimenDimensionPtr dimension = specimen->GetSpecimenDimensionGroupValue();
    return Give(dimension, _ppISpecimenDimension);
  });
}

STDMETHODIMP CoHXTIFF50Base::GetSpecimenInformationPointer(ISpecimenInformation** _ppISpecimenInformation) {
  if (!_ppISpecimenInformation) return E_POINTER;
  *_ppISpecimenInformation = nullptr;
  return ROOT_ANSWER({
    ISpecimenPtr specimen;
    Check(GetSpecimenPointer(&specimen), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    ISpecimenInformationPtr information = specimen->GetSpecimenInformationGroupValue();
    return Give(information, _ppISpecimenInformation);
  });
}

// The application is a top group and may be null with a success code, hence the extra test; the
// two package shortcuts build on this walk and can leave it out.
STDMETHODIMP CoHXTIFF50Base::GetTessivorPointer(ITessivor** _ppITessivor) {
  if (!_ppITessivor) return E_POINTER;
  *_ppITessivor = nullptr;
  return ROOT_ANSWER({
    IApplicationPtr application;
    Check(GetApplicationGroup(&application), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    if (!application) return E_FAIL;
    ITessivorPtr node = application->GetTessivorGroupValue();
    return Give(node, _ppITessivor);
  });
}

STDMETHODIMP CoHXTIFF50Base::GetUTPackagePointer(IUTPackage** _ppIUTPackage) {
  if (!_ppIUTPackage) return E_POINTER;
  *_ppIUTPackage = nullptr;
  return ROOT_ANSWER({
    ITessivorPtr node;
    Check(GetTessivorPointer(&node), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    IUTPackagePtr package = node->GetUTPackageGroupValue();
    return Give(package, _ppIUTPackage);
  });
}

// Starts from the application passed in, which need not belong to this document. Since it does not
// go through GetTessivorPointer, it has to test both the application and the node for null itself.
STDMETHODIMP CoHXTIFF50Base::GetUTPackagePointerFromApplication(IApplication* _pIApplication,
                                                                IUTPackage** _ppIUTPackage) {
  if (!_ppIUTPackage) return E_POINTER;
  *_ppIUTPackage = nullptr;
  return ROOT_ANSWER({
    if (!_pIApplication) return E_FAIL;
    ITessivorPtr node = _pIApplication->GetTessivorGroupValue();
    if (!node) return E_FAIL;
    IUTPackagePtr package = node->GetUTPackageGroupValue();
    return Give(package, _ppIUTPackage);
  });
}

STDMETHODIMP CoHXTIFF50Base::GetECTPackagePointer(IECTPackage** _ppIECTPackage) {
  if (!_ppIECTPackage) return E_POINTER;
  *_ppIECTPackage = nullptr;
  return ROOT_ANSWER({
    ITessivorPtr node;
    Check(GetTessivorPointer(&node), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    IECTPackagePtr package = node->GetECTPackageGroupValue();
    return Give(package, _ppIECTPackage);
  });
}

// The index is not compared with the group count: what GetGroupUTValue gives for it decides, and a
// null becomes E_FAIL in Give.
STDMETHODIMP CoHXTIFF50Base::GetGroupUTPointer(ULONG _dwGroupIndex, IGroupUT** _ppIGroupUT) {
  if (!_ppIGroupUT) return E_POINTER;
  *_ppIGroupUT = nullptr;
  return ROOT_ANSWER({
    ISetupPtr setup;
    Check(GetSetupGroup(&setup), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    if (!setup) return E_FAIL;
    ULONG groups = 0;
    Check(setup->GetGroupQty(&groups), setup, IID_ISetup);  // asked, as the callers always did
    IGroupUTPtr group = setup->GetGroupUTValue(_dwGroupIndex);
    return Give(group, _ppIGroupUT);
  });
}

// _dwGroupIndex counts ultrasound groups in a UT document and probe sectors in an ECT one. For
// another file type `base` stays null and the answer is E_FAIL.
STDMETHODIMP CoHXTIFF50Base::GetGroupBasePointer(ULONG _dwGroupIndex, IGroupBase** _ppIGroupBase) {
  if (!_ppIGroupBase) return E_POINTER;
  *_ppIGroupBase = nullptr;
  return ROOT_ANSWER({
    IGroupBasePtr base;
    if (m_fileType == E_HXTIFF_FILE_TYPE_UT) {
      IGroupUTPtr group;
      Check(GetGroupUTPointer(_dwGroupIndex, &group), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
      base = group->GetGroupBaseGroupValue();
    } else if (m_fileType == E_HXTIFF_FILE_TYPE_ECT) {
      // An eddy-current document's groups are the sectors of its probe.
      ISetupPtr setup;
      Check(GetSetupGroup(&setup), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
      if (!setup) return E_FAIL;
      ULONG groups = 0;
      Check(setup->GetGroupQty(&groups), setup, IID_ISetup);
      // A null at one link makes the next ones null too, so a setup without a probe, or an index
      // without a sector, ends as E_FAIL in Give instead of a call through a null pointer.
      ISetupECTPtr eddyCurrent = setup->GetSetupECTValue(0);
      IProbeECTPtr probe = eddyCurrent ? eddyCurrent->GetProbeECTGroupValue() : nullptr;
      IProbeECTSectorPtr sector = probe ? probe->GetProbeECTSectorValue(_dwGroupIndex) : nullptr;
      if (sector) base = sector->GetGroupBaseGroupValue();
    }
    return Give(base, _ppIGroupBase);
  });
}

// _dwContextIndex is the position within the group, not the number across the groups that
// NumberContexts gives out.
STDMETHODIMP CoHXTIFF50Base::GetUTContextPointer(ULONG _dwGroupIndex, ULONG _dwContextIndex,
                                                 IVqdUT_Context** _ppIVqdUT_Context) {
  if (!_ppIVqdUT_Context) return E_POINTER;
  *_ppIVqdUT_Context = nullptr;
  return ROOT_ANSWER({
    IGroupUTPtr group;
    Check(GetGroupUTPointer(_dwGroupIndex, &group), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    IVqdUT_ContextPtr context = group->GetContextValue(_dwContextIndex);
    return Give(context, _ppIVqdUT_Context);
  });
}

// Finds the group and leaves the rest to GetAScanPointerFromGroupUT, whose result is returned
// directly, so a missing group and a missing A-scan both come back as failures with the result
// null.
STDMETHODIMP CoHXTIFF50Base::GetAScanPointer(ULONG _dwGroupIndex, ULONG _dwContextIndex,
                                             IVqdUT_Ascan** _ppIVqdUT_Ascan) {
  if (!_ppIVqdUT_Ascan) return E_POINTER;
  *_ppIVqdUT_Ascan = nullptr;
  return ROOT_ANSWER({
    IGroupUTPtr group;
    Check(GetGroupUTPointer(_dwGroupIndex, &group), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    return GetAScanPointerFromGroupUT(group, _dwContextIndex, _ppIVqdUT_Ascan);
  });
}

// For callers that hold the group already, which saves the walk from the setup for each context.
// The group is borrowed: no reference to it is kept.
STDMETHODIMP CoHXTIFF50Base::GetAScanPointerFromGroupUT(IGroupUT* _pIGroupUT, ULONG _dwContextIndex,
                                                        IVqdUT_Ascan** _ppIVqdUT_Ascan) {
  if (!_ppIVqdUT_Ascan) return E_POINTER;
  *_ppIVqdUT_Ascan = nullptr;
  return ROOT_ANSWER({
    if (!_pIGroupUT) return E_FAIL;
    IVqdUT_ContextPtr context = _pIGroupUT->GetContextValue(_dwContextIndex);
    if (!context) return E_FAIL;
    IVqdUT_AscanPtr ascan = context->GetAscanGroupValue();
    return Give(ascan, _ppIVqdUT_Ascan);
  });
}

STDMETHODIMP CoHXTIFF50Base::GetUTBeamPointer(ULONG _dwGroupIndex, ULONG _dwContextIndex,
                                              IVqdUT_Beam** _ppIVqdUT_Beam) {
  if (!_ppIVqdUT_Beam) return E_POINTER;
  *_ppIVqdUT_Beam = nullptr;
  return ROOT_ANSWER({
    IGroupUTPtr group;
    Check(GetGroupUTPointer(_dwGroupIndex, &group), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    return GetUTBeamPointerFromGroupUT(group, _dwContextIndex, _ppIVqdUT_Beam);
  });
}

// A context need not have a beam, as CoGroupUT::SetPulseWidth shows by skipping those without one;
// such a context gives E_FAIL here.
STDMETHODIMP CoHXTIFF50Base::GetUTBeamPointerFromGroupUT(IGroupUT* _pIGroupUT, ULONG _dwContextIndex,
                                                         IVqdUT_Beam** _ppIVqdUT_Beam) {
  if (!_ppIVqdUT_Beam) return E_POINTER;
  *_ppIVqdUT_Beam = nullptr;
  return ROOT_ANSWER({
    if (!_pIGroupUT) return E_FAIL;
    IVqdUT_ContextPtr context = _pIGroupUT->GetContextValue(_dwContextIndex);
    if (!context) return E_FAIL;
    IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
    return Give(beam, _ppIVqdUT_Beam);
  });
}

STDMETHODIMP CoHXTIFF50Base::GetUTViewPointer(ULONG _dwGroupIndex, IUTView** _ppIUTView) {
  if (!_ppIUTView) return E_POINTER;
  *_ppIUTView = nullptr;
  return ROOT_ANSWER({
    IGroupUTPtr group;
    Check(GetGroupUTPointer(_dwGroupIndex, &group), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    IUTViewPtr view = group->GetUTViewGroupValue();
    return Give(view, _ppIUTView);
  });
}

STDMETHODIMP CoHXTIFF50Base::GetAScanViewPointer(ULONG _dwGroupIndex, IAScanView** _ppIAScanView) {
  if (!_ppIAScanView) return E_POINTER;
  *_ppIAScanView = nullptr;
  return ROOT_ANSWER({
    IGroupUTPtr group;
    Check(GetGroupUTPointer(_dwGroupIndex, &group), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    return GetAScanViewPointerFromGroupUT(group, _ppIAScanView);
  });
}

// View 0 of the group's views is meant; a group with no views at all and one without an A-scan
// view both answer E_FAIL.
STDMETHODIMP CoHXTIFF50Base::GetAScanViewPointerFromGroupUT(IGroupUT* _pIGroupUT, IAScanView** _ppIAScanView) {
  if (!_ppIAScanView) return E_POINTER;
  *_ppIAScanView = nullptr;
  return ROOT_ANSWER({
    if (!_pIGroupUT) return E_FAIL;
    IUTViewPtr views = _pIGroupUT->GetUTViewGroupValue();
    if (!views) return E_FAIL;
    IAScanViewPtr view = views->GetAScanViewValue(0);
    return Give(view, _ppIAScanView);
  });
}

STDMETHODIMP CoHXTIFF50Base::GetSScanViewPointer(ULONG _dwGroupIndex, ISScanView** _ppISScanView) {
  if (!_ppISScanView) return E_POINTER;
  *_ppISScanView = nullptr;
  return ROOT_ANSWER({
    IGroupUTPtr group;
    Check(GetGroupUTPointer(_dwGroupIndex, &group), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    return GetSScanViewPointerFromGroupUT(group, _ppISScanView);
  });
}

// The counterpart of GetAScanViewPointerFromGroupUT: same walk, same failures, ending at S-scan
// view 0.
STDMETHODIMP CoHXTIFF50Base::GetSScanViewPointerFromGroupUT(IGroupUT* _pIGroupUT, ISScanView** _ppISScanView) {
  if (!_ppISScanView) return E_POINTER;
  *_ppISScanView = nullptr;
  return ROOT_ANSWER({
    if (!_pIGroupUT) return E_FAIL;
    IUTViewPtr views = _pIGroupUT->GetUTViewGroupValue();
    if (!views) return E_FAIL;
    ISScanViewPtr view = views->GetSScanViewValue(0);
    return Give(view, _ppISScanView);
  });
}

// ---- Acquired data ------------------------------------------------------------------------------

namespace {

// A data region must fit the format's 32-bit offsets.
constexpr uint64_t kLargestRegion = 0xFFFFFFFF;

// Raises, so the helpers below may be used only under a guard. Marked as not returning, so that
// the code after a call can count on the value being in range.
[[noreturn]] void TooLarge() { _com_issue_error(HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW)); }

// The check has to come with each multiplication, because a wrapped product could look small
// enough at the end: 2^40 positions of 2^24 bytes would wrap to 0 and pass the comparison with
// kLargestRegion.
uint64_t Times(uint64_t a, uint64_t b) {
  uint64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) TooLarge();
  return product;
}

uint64_t Plus(uint64_t a, uint64_t b) {
  uint64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) TooLarge();
  return sum;
}

// Points along one axis of the patch: (end - start) / increment, rounded. A patch that runs
// backwards, or steps by nothing, cannot be acquired.
uint64_t AxisPoints(double start, double end, double increment) {
  // The tests are written as negations so that NaN, for which comparisons are false, is refused
  // too. An end equal to the start is accepted and gives 0 points; an infinite length is refused.
  if (!(increment > 0.0) || !(end >= start) || !std::isfinite(end - start)) _com_issue_error(E_INVALIDARG);
  // Rounding absorbs binary fractions: 0.3 / 0.1 comes out just under 3, and cutting it off would
  // lose a point. The result counts steps, so 0 to 0.3 by 0.1 gives 3, not 4.
  const double points = std::floor((end - start) / increment + 0.5);
  // Compared before the conversion, because converting a double outside the integer's range is
  // undefined. An infinite quotient from a tiny increment is caught here as well.
  if (!(points <= static_cast<double>(kLargestRegion))) TooLarge();
  return static_cast<uint64_t>(points);
}

// What one position of an ultrasound acquisition stores.
uint64_t UltrasoundBytesPerPosition(IHXTIFF50& root, ISetup& setup, IUTPackage& package) {
  // Contexts are counted over the whole setup for the fixed parts, and group by group for the
  // A-scans. One group of 10 contexts with 500 points of 16 bits stores 360 + 20 + 10000 = 10380
  // bytes per position; without A-scans it stores 360.
  const uint64_t contexts = setup.GetContextQtyValue();
  uint64_t bytes = Times(36, contexts);
  const EUltrasoundInspectionData inspection = package.GetInspectionDataValue();
  if (inspection != eUltrasoundInspectionData_All_A_C_Scan && inspection != eUltrasoundInspectionData_Last_A_C_Scan)
    return bytes;
  bytes = Plus(bytes, Times(2, contexts));
  const ULONG groups = setup.GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = setup.GetGroupUTValue(g);
    // The A-scan of context 0 speaks for its whole group: its point count and sample size are
    // applied to each context of the group.
    IVqdUT_AscanPtr ascan = root.GetAScanPointerValue(g, 0);
    if (!group || !ascan) _com_issue_error(E_POINTER);
    // A data size other than 16 bits is counted as one byte per point.
    const uint64_t sample = ascan->GetDataSizeValue() == VqdUT_DATA_SIZE_16 ? 2 : 1;
    bytes = Plus(bytes, Times(Times(group->GetContextQtyValue(), ascan->GetPointQtyValue()), sample));
  }
  return bytes;
}

}  // namespace

STDMETHODIMP CoHXTIFF50Base::GetDataArraySize(ULONG* _pdwDataArraySize) {
  // The result is written at the end, so a failure or overflow on the way leaves 0.
  if (!_pdwDataArraySize) return S_FALSE;
  *_pdwDataArraySize = 0;
  // The file types that are neither UT nor ECT answer S_FALSE with a size of 0.
  if (m_fileType != E_HXTIFF_FILE_TYPE_UT && m_fileType != E_HXTIFF_FILE_TYPE_ECT) return S_FALSE;
  // An ECT region's size is the number of positions; a UT one multiplies it by the bytes per
  // position. A scan of 0 to 1 by 0.001 and an index of 0 to 0.1 by 0.01 make 1000 x 10 = 10000
  // positions, at 10380 bytes each 103800000. With no positions the groups are not read and the
  // size is 0.
  return ROOT_ANSWER({
    // A document without a setup, a patch or its package has no region to size.
    ISetupPtr setup;
    IPatchPtr patch;
    const HRESULT foundSetup = GetSetupGroup(&setup);
    if (!setup) return Missing(foundSetup) || SUCCEEDED(foundSetup) ? S_OK : foundSetup;
    const HRESULT foundPatch = GetPatchPointer(&patch);
    if (!patch) return Missing(foundPatch) ? S_OK : foundPatch;
    IUTPackagePtr ultrasound;
    IECTPackagePtr eddyCurrent;
    const HRESULT found = m_fileType == E_HXTIFF_FILE_TYPE_UT ? GetUTPackagePointer(&ultrasound)
                                                              : GetECTPackagePointer(&eddyCurrent);
    if (!ultrasound && !eddyCurrent) return Missing(found) ? S_OK : found;
    const uint64_t positions =
        Times(AxisPoints(patch->GetScanStartValue(), patch->GetScanEndValue(), patch->GetScanIncrementValue()),
              AxisPoints(patch->GetIndexStartValue(), patch->GetIndexEndValue(), patch->GetIndexIncrementValue()));
    uint64_t size = positions;
    if (ultrasound && positions) size = Times(positions, UltrasoundBytesPerPosition(*this, *setup, *ultrasound));
    if (size > kLargestRegion) TooLarge();
    *_pdwDataArraySize = static_cast<ULONG>(size);
    return S_OK;
  });
}

namespace {

// From this version on, a data file tells its acquired data by the offsets of their blocks.
constexpr ULONG kPrimaryDataVersion = 0x01040009;

}  // namespace

STDMETHODIMP CoHXTIFF50Base::IsADataFile(LONG* _pbIsADataFile) {
  if (!_pbIsADataFile) return S_FALSE;
  *_pbIsADataFile = 0;
  // A missing data group means "no", not a failure. Version 0x01040008 is judged by whether there
  // are data information entries, 0x01040009 by whether a block offset of its file type is
  // nonzero; from that version on, a file type other than UT or ECT answers 0.
  return ROOT_ANSWER({
    IDataPtr data;
    const HRESULT found = GetDataGroup(&data);
    if (!data) return Missing(found) || SUCCEEDED(found) ? S_OK : found;
    ULONG version = 0;
    Check(GetFileVersion(&version), static_cast<IHXTIFF50*>(this), IID_IHXTIFF50);
    bool acquired = false;
    if (version < kPrimaryDataVersion)
      acquired = data->GetDataInformationQtyValue() != 0;
    else if (m_fileType == E_HXTIFF_FILE_TYPE_UT)
      acquired = data->GetAScanPrimaryDataValue() != 0 || data->GetCScanPrimaryDataValue() != 0;
    else if (m_fileType == E_HXTIFF_FILE_TYPE_ECT)
      acquired = data->GetECTPrimaryDataValue() != 0 || data->GetCScanPrimaryDataValue() != 0;
    *_pbIsADataFile = acquired ? 1 : 0;
    return S_OK;
  });
}

// ---- The bare group -----------------------------------------------------------------------------

namespace {

// A schema with no children, an empty name and tag 0: the class below adds nothing to what the
// engine's base does. The flags left out take their defaults.
const hxtiff::GroupSchema kBareGroup = {u"HXTGroup", &IID_IHXTGroup, 0, u"", nullptr, 0, nullptr, 0};

}  // namespace

// Makes the engine's base group available as a COM object of its own, reached through IHXTGroup
// alone and without a specialised interface.
class CoHXTGroup : public platform::ComObjectRoot,
                   public platform::ComCoClass<CoHXTGroup, &CLSID_HXTGroup>,
                   public hxtiff::CHXTGroupBase {
 public:
  // IDispatch and the engine's own IID are both answered with the IHXTGroup pointer, so code that
  // asks for IID_EngineGroup must use the result as an IHXTGroup*.
  DECLARE_TYPELIB_REGISTRATION(TYPELIB_Hxtiff)
  BEGIN_COM_MAP(CoHXTGroup)
    COM_INTERFACE_ENTRY(IHXTGroup)
    COM_INTERFACE_ENTRY2(IDispatch, IHXTGroup)
    COM_INTERFACE_ENTRY_ERROR_INFO_TEAR_OFF()
    COM_INTERFACE_ENTRY_IID(hxtiff::IID_EngineGroup, IHXTGroup)
  END_COM_MAP()
  HRESULT FinalConstruct() { return ConstructGroup(GetRegistration().progId); }
  // There is no file object to let go here, in contrast to the root, which owns one.
  void FinalRelease() { ReleaseGroup(); }

 protected:
  CoHXTGroup() : CHXTGroupBase(kBareGroup) {}
};

OBJECT_ENTRY_AUTO(CLSID_HXTGroup, CoHXTGroup);
