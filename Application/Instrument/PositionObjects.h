// The argument objects of the data access: a rectangle of patch cells, one gate measurement
// (optionally minus another, a thickness), a measurement bound to a group, and the list of such
// positions. They hold values only; the data access checks them when it reads data.
#pragma once

#include "Application/Instrument/AutomationSupport.h"
#include "InstrumentUltrasound.h"

// A start cell and a length in each direction, plus a current cell. Each setter sees one value
// only, so nothing here compares the start, the lengths and the current cell with one another.
class CZoneObject : public platform::ComObjectRoot,
                    public platform::ComCoClass<CZoneObject, &InstrumentUltrasound::CLSID_Zone>,
                    public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IZone>,
                    public InstrumentUltrasound::IZone {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CZoneObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IZone)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_X(LONG* value) override { return Get(m_x, value); }
  // The setters of the start and the lengths hand their member to PutCount by reference, so they
  // share one test and one error.
  STDMETHODIMP put_X(LONG value) override { return PutCount(m_x, value); }
  STDMETHODIMP get_Y(LONG* value) override { return Get(m_y, value); }
  STDMETHODIMP put_Y(LONG value) override { return PutCount(m_y, value); }
  STDMETHODIMP get_XLength(LONG* value) override { return Get(m_xLength, value); }
  STDMETHODIMP put_XLength(LONG value) override { return PutCount(m_xLength, value); }
  STDMETHODIMP get_YLength(LONG* value) override { return Get(m_yLength, value); }
  STDMETHODIMP put_YLength(LONG value) override { return PutCount(m_yLength, value); }
  STDMETHODIMP get_CurrentX(LONG* value) override { return Get(m_currentX, value); }
  // Stored without the test in PutCount: -1 passes here, while put_X refuses it.
  STDMETHODIMP put_CurrentX(LONG value) override {
    m_currentX = value;
    return S_OK;
  }
  STDMETHODIMP get_CurrentY(LONG* value) override { return Get(m_currentY, value); }
  STDMETHODIMP put_CurrentY(LONG value) override {
    m_currentY = value;
    return S_OK;
  }

 private:
  // Takes the member by value, since a getter leaves it alone, and fails only on a null pointer.
  HRESULT Get(LONG held, LONG* value);
  // Cells and cell counts are never negative.
  HRESULT PutCount(LONG& held, LONG value);

  LONG m_x = 0;
  LONG m_y = 0;
  // With both lengths at 0, a new zone spans no cells until the client sets them.
  LONG m_xLength = 0;
  LONG m_yLength = 0;
  LONG m_currentX = 0;
  LONG m_currentY = 0;
};

// Names a measurement as a gate and a value taken at that gate, with a second such pair to
// subtract. The four fields are independent: no setter checks one against another.
class CGateDataPositionObject
    : public platform::ComObjectRoot,
      public platform::ComCoClass<CGateDataPositionObject, &InstrumentUltrasound::CLSID_GateDataPositionUltrasound>,
      public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IGateDataPositionUltrasound>,
      public InstrumentUltrasound::IGateDataPositionUltrasound {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CGateDataPositionObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IGateDataPositionUltrasound)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_GateType(InstrumentUltrasound::EGateType* value) override;
  STDMETHODIMP put_GateType(InstrumentUltrasound::EGateType value) override;
  STDMETHODIMP get_GateValue(InstrumentUltrasound::EGateValue* value) override;
  STDMETHODIMP put_GateValue(InstrumentUltrasound::EGateValue value) override;
  STDMETHODIMP get_GateTypeToSubtract(InstrumentUltrasound::EGateType* value) override;
  STDMETHODIMP put_GateTypeToSubtract(InstrumentUltrasound::EGateType value) override;
  STDMETHODIMP get_GateValueToSubtract(InstrumentUltrasound::EGateValue* value) override;
  STDMETHODIMP put_GateValueToSubtract(InstrumentUltrasound::EGateValue value) override;
  // Overwrites the pair to subtract along with the first pair, even when it is GateNone, so
  // nothing of the destination's former measurement remains after a full copy.
  STDMETHODIMP CopyTo(InstrumentUltrasound::IGateDataPositionUltrasound* destination) override;

 private:
  // Reports E_POINTER under this object's interface, the one failure its getters can give.
  HRESULT NoPointer();

  // GateNone marks a measurement for which no gate has been chosen yet.
  InstrumentUltrasound::EGateType m_type = InstrumentUltrasound::GateNone;
  InstrumentUltrasound::EGateValue m_value = InstrumentUltrasound::Amplitude;
  // Left at GateNone, the measurement names no second gate, so a client that wants a plain value
  // need not touch this pair.
  InstrumentUltrasound::EGateType m_typeToSubtract = InstrumentUltrasound::GateNone;
  InstrumentUltrasound::EGateValue m_valueToSubtract = InstrumentUltrasound::Amplitude;
};

// Binds a gate measurement to a group number. The gate is a separate COM object made along with
// the position, and clients exchange its values through GetGatePosition and SetGatePosition.
class CPositionObject : public platform::ComObjectRoot,
                        public platform::ComCoClass<CPositionObject, &InstrumentUltrasound::CLSID_PositionUltrasound>,
                        public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IPositionUltrasound>,
                        public InstrumentUltrasound::IPositionUltrasound {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CPositionObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IPositionUltrasound)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // The owned gate measurement, made with the position.
  HRESULT FinalConstruct();
  // The counterpart of FinalConstruct. It clears m_gate as well, so that a second run would not
  // release the gate again.
  void FinalRelease();

  STDMETHODIMP get_Group(LONG* group) override;
  STDMETHODIMP put_Group(LONG group) override;
  // Fills an object the client supplies. Changing that object afterwards leaves the position as it
  // was.
  STDMETHODIMP GetGatePosition(InstrumentUltrasound::IGateDataPositionUltrasound* destination) override;
  STDMETHODIMP SetGatePosition(InstrumentUltrasound::IGateDataPositionUltrasound* source) override;
  // Copies the group first and the gate measurement second, and stops if the group is refused.
  STDMETHODIMP CopyTo(InstrumentUltrasound::IPositionUltrasound* destination) override;

 private:
  // Adds error information for failures found by the position itself. A failure inside the gate
  // copy is returned as it came and does not pass through here.
  HRESULT Report(HRESULT hr);

  // Numbered from 1, as put_Group enforces, so the default is already a valid number.
  LONG m_group = 1;
  // A raw pointer that holds a reference, so it needs the explicit Release in FinalRelease. It is
  // null until FinalConstruct has succeeded.
  InstrumentUltrasound::IGateDataPositionUltrasound* m_gate = nullptr;
};

// A list that makes its elements itself: Add has no position as input, it only returns the new
// one.
class CPositionsObject : public platform::ComObjectRoot,
                         public platform::ComCoClass<CPositionsObject, &InstrumentUltrasound::CLSID_PositionsUltrasound>,
                         public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IPositionsUltrasound>,
                         public InstrumentUltrasound::IPositionsUltrasound {
 public:
  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CPositionsObject)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IPositionsUltrasound)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Item(LONG index, InstrumentUltrasound::IPositionUltrasound** item) override;
  STDMETHODIMP get_Count(LONG* count) override;
  // To store a copy of an existing position, call this first and then CopyTo on the existing one
  // with the result as destination.
  STDMETHODIMP Add(InstrumentUltrasound::IPositionUltrasound** item) override;
  STDMETHODIMP RemoveAt(LONG index) override;
  // Reports success whatever the list held, so clearing an empty list is no error for the client.
  STDMETHODIMP Clear() override {
    m_items.Clear();
    return S_OK;
  }

 private:
  HRESULT Report(HRESULT hr);

  instrument::ItemList<InstrumentUltrasound::IPositionUltrasound> m_items;
};
