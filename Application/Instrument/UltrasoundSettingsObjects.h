// The ultrasound settings that go with the C-scan data, as a remote client reads them: the
// groups, for each its gain, A-scan start and range, law configuration and contexts, for each
// context its gates, reference offset and refracted angle, and each group's probe skew. One
// object of each kind exists per settings tree: a selection re-targets it, so every reference a
// client holds follows the last selection. Nothing here writes the document.
#pragma once

#include "Application/Instrument/AutomationSupport.h"
#include "Hxtiff.h"
#include "InstrumentUltrasound.h"

// Serves a client's reads through a chain of COM objects: the settings object leads to one group
// object and one probe object, the group to one context object, and the context to one list of
// gates. Initialize hands the document down before any read, and Uninitialize drops it. Group and
// context keep the document plus indexes and look the node up through Resolve, while the probe is
// bound to its node directly. Gates are plain records in memory, filled when a context is
// selected, so they do not follow the document between selections.
class CGateObject : public platform::ComObjectRoot,
                    public platform::ComCoClass<CGateObject, &InstrumentUltrasound::CLSID_Gate>,
                    public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IGate>,
                    public InstrumentUltrasound::IGate {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CGateObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IGate)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Type(InstrumentUltrasound::EGateType* type) override { return Get(m_type, type); }
  // The setters of a gate change this record alone; Put has no path to the document.
  STDMETHODIMP put_Type(InstrumentUltrasound::EGateType type) override { return Put(m_type, type); }
  STDMETHODIMP get_Rectification(InstrumentUltrasound::ERectification* value) override {
    return Get(m_rectification, value);
  }
  STDMETHODIMP put_Rectification(InstrumentUltrasound::ERectification value) override {
    return Put(m_rectification, value);
  }
  STDMETHODIMP get_Start(double* value) override { return Get(m_start, value); }
  STDMETHODIMP put_Start(double value) override { return Put(m_start, value); }
  STDMETHODIMP get_Width(double* value) override { return Get(m_width, value); }
  STDMETHODIMP put_Width(double value) override { return Put(m_width, value); }
  STDMETHODIMP get_Level(double* value) override { return Get(m_level, value); }
  STDMETHODIMP put_Level(double value) override { return Put(m_level, value); }

 private:
  // Shared by the getters: a null out pointer gives E_POINTER with error information filed under
  // IGate, and otherwise the held value is copied out.
  template <typename T>
  HRESULT Get(const T& held, T* out) {
    if (!out) return instrument::ReportInstrumentError(GetObjectCLSID(), InstrumentUltrasound::IID_IGate, E_POINTER);
    *out = held;
    return S_OK;
  }
  // T is deduced from both the field and the value, so a setter whose parameter type differs from
  // its field's type does not compile instead of converting silently.
  template <typename T>
  HRESULT Put(T& held, T value) {
    held = value;
    return S_OK;
  }

  // A new gate has no type, no rectification and zero start, width and level until the setters
  // run.
  InstrumentUltrasound::EGateType m_type = InstrumentUltrasound::GateNone;
  InstrumentUltrasound::ERectification m_rectification = InstrumentUltrasound::NotRectified;
  double m_start = 0;
  double m_width = 0;
  double m_level = 0;
};

class CGatesObject : public platform::ComObjectRoot,
                     public platform::ComCoClass<CGatesObject, &InstrumentUltrasound::CLSID_Gates>,
                     public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IGates>,
                     public InstrumentUltrasound::IGates {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CGatesObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IGates)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Item(LONG index, InstrumentUltrasound::IGate** item) override;
  STDMETHODIMP get_Count(LONG* count) override;
  STDMETHODIMP Add(InstrumentUltrasound::IGate** item) override;
  STDMETHODIMP Clear() override {
    m_items.Clear();
    return S_OK;
  }

  // Size and At give C++ code direct access, without the HRESULT and out pointer of get_Count and
  // get_Item. Positions count from 1: CUserFields walks the same ItemList with At(k + 1) for k
  // from 0.
  LONG Size() const { return m_items.Size(); }
  InstrumentUltrasound::IGate* At(LONG index) const { return m_items.At(index); }

 private:
  instrument::ItemList<InstrumentUltrasound::IGate> m_items;
};

// Reports on one context of one group, chosen by Select. The offset and the angle have no field
// here and must come from the document, whereas the gates are held in a list of their own.
class CContextObject : public platform::ComObjectRoot,
                       public platform::ComCoClass<CContextObject, &InstrumentUltrasound::CLSID_Context>,
                       public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IContext>,
                       public InstrumentUltrasound::IContext {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CContextObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IContext)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct();
  // m_gates is a raw pointer, so its reference is not given back by itself when the object ends.
  void FinalRelease();

  // E_INVALIDARG without a document; an empty gate list gets the three gates I, A and B.
  void Initialize(IHXTIFF50Ptr document);
  // Lets go of the document only; the selected indexes and the gate list stay as they were.
  void Uninitialize() { m_document = nullptr; }
  // Targets the document context and takes a snapshot of its gates.
  void Select(LONG group, LONG context);

  STDMETHODIMP get_Gates(InstrumentUltrasound::IGates** gates) override;
  STDMETHODIMP get_ReferenceOffset(double* offset) override;
  STDMETHODIMP get_RefractedAngle(double* angle) override;

 private:
  // Finds the document's node anew from the document and the two indexes, since no field caches
  // it.
  IVqdUT_ContextPtr Resolve() const;
  // Fills the gate list from the given node; this is the snapshot that Select takes.
  void LoadGates(IVqdUT_Context* context);

  // Null before Initialize and again after Uninitialize.
  IHXTIFF50Ptr m_document;
  // Both indexes are zero until the first Select.
  LONG m_group = 0;
  LONG m_context = 0;
  platform::ComObject<CGatesObject>* m_gates = nullptr;
};

class CProbeObject : public platform::ComObjectRoot,
                     public platform::ComCoClass<CProbeObject, &InstrumentUltrasound::CLSID_Probe>,
                     public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IProbe>,
                     public InstrumentUltrasound::IProbe {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CProbeObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IProbe)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  void Bind(IGroupUTPtr group) { m_group = group; }

  STDMETHODIMP get_Skew(double* skew) override;

 private:
  // The node itself, not an index, so no document is needed here. The smart pointer keeps the node
  // alive until the next Bind replaces it; it is null before the first one.
  IGroupUTPtr m_group;
};

// Reports on the group whose index Select stored, and leads on to the context object. Its getters
// share one error path through Method.
class CGroupObject : public platform::ComObjectRoot,
                     public platform::ComCoClass<CGroupObject, &InstrumentUltrasound::CLSID_Group>,
                     public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IGroup>,
                     public InstrumentUltrasound::IGroup {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CGroupObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IGroup)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct();
  void FinalRelease();

  void Initialize(IHXTIFF50Ptr document);
  // The context object holds a document reference of its own, so clearing m_document alone would
  // leave the document in use below this object.
  void Uninitialize();
  // Records the index and nothing more: unlike the context's Select it reads nothing from the
  // document and does not re-target the context object.
  void Select(LONG group) { m_group = group; }

  STDMETHODIMP get_ContextQuantity(LONG* quantity) override;
  STDMETHODIMP get_Context(LONG context, InstrumentUltrasound::IContext** item) override;
  STDMETHODIMP get_Gain(double* gain) override;
  STDMETHODIMP get_Start(double* start) override;
  STDMETHODIMP get_Range(double* range) override;
  STDMETHODIMP get_LawConfiguration(InstrumentUltrasound::ELawConfiguration* configuration) override;
  STDMETHODIMP get_VolumetricDataCorrection(VARIANT_BOOL* correction) override;

 private:
  // Runs a getter's body inside InstrumentMethod, which turns an error raised in it into an
  // HRESULT filed under this class and IGroup. Exceptions must not cross the COM boundary, so code
  // that can raise belongs inside the body.
  template <typename Body>
  HRESULT Method(Body&& body) {
    return instrument::InstrumentMethod(GetObjectCLSID(), InstrumentUltrasound::IID_IGroup, body);
  }
  IGroupUTPtr Resolve() const;
  // Returns the value itself and has no HRESULT, so a failure can only leave it as an exception;
  // call it from a body run by Method.
  InstrumentUltrasound::ELawConfiguration LawConfiguration() const;

  IHXTIFF50Ptr m_document;
  LONG m_group = 0;
  // The single context object, re-targeted for each request rather than made anew.
  platform::ComObject<CContextObject>* m_context = nullptr;
};

// Root of the tree. A client that keeps the result of get_Group(1) and then calls get_Group(2)
// holds two pointers to the same object, and both now read group 2. Values of the first group have
// to be read before the second is asked for.
class CUltrasoundSettings
    : public platform::ComObjectRoot,
      public platform::ComCoClass<CUltrasoundSettings, &InstrumentUltrasound::CLSID_UltrasoundSettings>,
      public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IUltrasoundSettings>,
      public InstrumentUltrasound::IUltrasoundSettings {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CUltrasoundSettings)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IUltrasoundSettings)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct();
  void FinalRelease();

  // E_INVALIDARG without a document.
  void Initialize(IHXTIFF50Ptr document);
  void Uninitialize();

  STDMETHODIMP get_GroupQuantity(LONG* quantity) override;
  STDMETHODIMP get_Group(LONG group, InstrumentUltrasound::IGroup** item) override;
  STDMETHODIMP get_Probe(LONG group, InstrumentUltrasound::IProbe** probe) override;

 private:
  IHXTIFF50Ptr m_document;
  // Group and probe are targeted separately, the first by index through Select and the second by
  // node through Bind.
  platform::ComObject<CGroupObject>* m_group = nullptr;
  platform::ComObject<CProbeObject>* m_probe = nullptr;
};
