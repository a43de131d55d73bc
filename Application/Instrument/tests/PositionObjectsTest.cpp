#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Instrument/PositionObjects.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Platform/Com/ErrorInfo.h"

namespace {

namespace iu = InstrumentUltrasound;
using instrument_test::Make;

// A destination that logs the setters called on it and refuses the one named.
class LoggingGate : public iu::IGateDataPositionUltrasound {
 public:
  explicit LoggingGate(std::string refused) : m_refused(std::move(refused)) {}
  STDMETHODIMP QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP get_GateType(iu::EGateType*) override { return E_NOTIMPL; }
  STDMETHODIMP put_GateType(iu::EGateType v) override { return Log("GateType", v); }
  STDMETHODIMP get_GateValue(iu::EGateValue*) override { return E_NOTIMPL; }
  STDMETHODIMP put_GateValue(iu::EGateValue v) override { return Log("GateValue", v); }
  STDMETHODIMP get_GateTypeToSubtract(iu::EGateType*) override { return E_NOTIMPL; }
  STDMETHODIMP put_GateTypeToSubtract(iu::EGateType v) override { return Log("GateTypeToSubtract", v); }
  STDMETHODIMP get_GateValueToSubtract(iu::EGateValue*) override { return E_NOTIMPL; }
  STDMETHODIMP put_GateValueToSubtract(iu::EGateValue v) override { return Log("GateValueToSubtract", v); }
  STDMETHODIMP CopyTo(iu::IGateDataPositionUltrasound*) override { return E_NOTIMPL; }

  std::vector<std::string> log;

 private:
  HRESULT Log(const char* name, int value) {
    log.push_back(std::string(name) + "=" + std::to_string(value));
    return m_refused == name ? DISP_E_OVERFLOW : S_OK;
  }
  std::string m_refused;
};

GUID ReportedInterface() {
  IErrorInfo* info = nullptr;
  GUID iid{};
  if (GetErrorInfo(0, &info) == S_OK && info) {
    info->GetGUID(&iid);
    info->Release();
  }
  return iid;
}

TEST(Zone, StartsAtZeroAndRefusesNegativeCellsButNotANegativeCurrentCell) {
  iu::IZonePtr zone = Make<CZoneObject, iu::IZone>();
  using Get = HRESULT (iu::IZone::*)(LONG*);
  using Put = HRESULT (iu::IZone::*)(LONG);
  struct Property {
    const char* name;
    Get get;
    Put put;
    bool counts;
  };
  const Property properties[] = {
      {"X", &iu::IZone::get_X, &iu::IZone::put_X, true},
      {"Y", &iu::IZone::get_Y, &iu::IZone::put_Y, true},
      {"XLength", &iu::IZone::get_XLength, &iu::IZone::put_XLength, true},
      {"YLength", &iu::IZone::get_YLength, &iu::IZone::put_YLength, true},
      {"CurrentX", &iu::IZone::get_CurrentX, &iu::IZone::put_CurrentX, false},
      {"CurrentY", &iu::IZone::get_CurrentY, &iu::IZone::put_CurrentY, false},
  };
  for (const Property& p : properties) {
    LONG value = 99;
    ASSERT_EQ((zone.GetInterfacePtr()->*p.get)(&value), S_OK) << p.name;
    EXPECT_EQ(value, 0) << p.name;
    SetErrorInfo(0, nullptr);
    EXPECT_EQ((zone.GetInterfacePtr()->*p.put)(-1), p.counts ? E_INVALIDARG : S_OK) << p.name;
    if (p.counts) {
      EXPECT_TRUE(IsEqualGUID(ReportedInterface(), iu::IID_IZone)) << p.name;
    }
    ASSERT_EQ((zone.GetInterfacePtr()->*p.get)(&value), S_OK);
    EXPECT_EQ(value, p.counts ? 0 : -1) << p.name;
    EXPECT_EQ((zone.GetInterfacePtr()->*p.put)(12), S_OK);
    ASSERT_EQ((zone.GetInterfacePtr()->*p.get)(&value), S_OK);
    EXPECT_EQ(value, 12) << p.name;
    EXPECT_EQ((zone.GetInterfacePtr()->*p.get)(nullptr), E_POINTER) << p.name;
  }
}

TEST(GateDataPosition, StoresAnyValueAndCopiesInOrderUntilASetterFails) {
  iu::IGateDataPositionUltrasoundPtr gate = Make<CGateDataPositionObject, iu::IGateDataPositionUltrasound>();
  ASSERT_EQ(gate->put_GateType(static_cast<iu::EGateType>(7)), S_OK);
  iu::EGateType type = iu::GateNone;
  ASSERT_EQ(gate->get_GateType(&type), S_OK);
  EXPECT_EQ(type, 7) << "values are checked when data is read, not here";
  ASSERT_EQ(gate->put_GateValue(iu::Peak), S_OK);
  ASSERT_EQ(gate->put_GateTypeToSubtract(iu::GateA), S_OK);
  ASSERT_EQ(gate->put_GateValueToSubtract(iu::Edge), S_OK);

  LoggingGate all("");
  EXPECT_EQ(gate->CopyTo(&all), S_OK);
  EXPECT_EQ(all.log, (std::vector<std::string>{"GateType=7", "GateValue=2", "GateTypeToSubtract=2",
                                               "GateValueToSubtract=1"}));
  LoggingGate refusing("GateValue");
  EXPECT_EQ(gate->CopyTo(&refusing), DISP_E_OVERFLOW);
  EXPECT_EQ(refusing.log, (std::vector<std::string>{"GateType=7", "GateValue=2"}));
  EXPECT_EQ(gate->CopyTo(nullptr), E_POINTER);
  EXPECT_EQ(gate->get_GateValueToSubtract(nullptr), E_POINTER);
}

TEST(Position, StartsInGroupOneWithNoGateAndCopiesGroupAndMeasurement) {
  iu::IPositionUltrasoundPtr position = Make<CPositionObject, iu::IPositionUltrasound>();
  LONG group = 0;
  ASSERT_EQ(position->get_Group(&group), S_OK);
  EXPECT_EQ(group, 1);
  LoggingGate initial("");
  ASSERT_EQ(position->GetGatePosition(&initial), S_OK);
  EXPECT_EQ(initial.log, (std::vector<std::string>{"GateType=0", "GateValue=0", "GateTypeToSubtract=0",
                                                   "GateValueToSubtract=0"}));
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(position->put_Group(0), E_INVALIDARG);
  EXPECT_TRUE(IsEqualGUID(ReportedInterface(), iu::IID_IPositionUltrasound));
  ASSERT_EQ(position->get_Group(&group), S_OK);
  EXPECT_EQ(group, 1);

  iu::IGateDataPositionUltrasoundPtr source = Make<CGateDataPositionObject, iu::IGateDataPositionUltrasound>();
  ASSERT_EQ(source->put_GateType(iu::GateB), S_OK);
  ASSERT_EQ(source->put_GateValue(iu::Edge), S_OK);
  ASSERT_EQ(position->SetGatePosition(source), S_OK);
  ASSERT_EQ(position->put_Group(3), S_OK);
  ASSERT_EQ(source->put_GateType(iu::GateI), S_OK);  // the position holds a copy

  iu::IPositionUltrasoundPtr copy = Make<CPositionObject, iu::IPositionUltrasound>();
  ASSERT_EQ(position->CopyTo(copy), S_OK);
  ASSERT_EQ(copy->get_Group(&group), S_OK);
  EXPECT_EQ(group, 3);
  LoggingGate copied("");
  ASSERT_EQ(copy->GetGatePosition(&copied), S_OK);
  EXPECT_EQ(copied.log, (std::vector<std::string>{"GateType=3", "GateValue=1", "GateTypeToSubtract=0",
                                                  "GateValueToSubtract=0"}));
  EXPECT_EQ(position->CopyTo(nullptr), E_POINTER);
  EXPECT_EQ(position->GetGatePosition(nullptr), E_POINTER);
  EXPECT_EQ(position->SetGatePosition(nullptr), E_POINTER);
}

TEST(Positions, ItemsCountFromOneAndRemovingPastTheEndLeavesTheList) {
  iu::IPositionsUltrasoundPtr positions = Make<CPositionsObject, iu::IPositionsUltrasound>();
  iu::IPositionUltrasoundPtr item;
  EXPECT_EQ(positions->get_Item(0, &item), E_FAIL) << "an empty list";
  EXPECT_EQ(positions->RemoveAt(0), E_UNEXPECTED) << "an empty list";
  iu::IPositionUltrasoundPtr first, second;
  ASSERT_EQ(positions->Add(&first), S_OK);
  EXPECT_EQ(positions->RemoveAt(2), E_UNEXPECTED);
  LONG count = 0;
  ASSERT_EQ(positions->get_Count(&count), S_OK);
  EXPECT_EQ(count, 1) << "the element stays";
  ASSERT_EQ(positions->Add(&second), S_OK);
  ASSERT_EQ(second->put_Group(2), S_OK);

  iu::IPositionUltrasoundPtr zero, one, two;
  ASSERT_EQ(positions->get_Item(0, &zero), S_OK);
  ASSERT_EQ(positions->get_Item(1, &one), S_OK);
  ASSERT_EQ(positions->get_Item(2, &two), S_OK);
  EXPECT_EQ(zero, first);
  EXPECT_EQ(one, first);
  EXPECT_EQ(two, second);
  EXPECT_EQ(positions->get_Item(3, &item), E_FAIL);
  EXPECT_EQ(positions->get_Item(1, nullptr), E_POINTER);
  EXPECT_EQ(positions->Add(nullptr), E_POINTER);

  ASSERT_EQ(positions->RemoveAt(-5), S_OK) << "0 or less is the first";
  ASSERT_EQ(positions->get_Item(1, &item), S_OK);
  EXPECT_EQ(item, second);
  ASSERT_EQ(positions->Clear(), S_OK);
  ASSERT_EQ(positions->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
}

}  // namespace
