// The TCG curve of a context and its points: the point's table, the curve's default sixteen
// points, copying between curves of other lengths, saving, and rebuilding the points from a file.
#include <cmath>
#include <functional>
#include <vector>

#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoVqdUT_TCG.h"
#include "CoVqdUT_TCGPoint.h"

namespace leafclass_test {
namespace {

using T = IVqdUT_TCG;
using P = IVqdUT_TCGPoint;

SetupClass Point() {
  return {"VqdUT_TCGPoint",
          &CLSID_VqdUT_TCGPoint,
          &hxtiff::OperationsOf<IVqdUT_TCGPoint>(),
          15805,
          u"VqdUT_TCGPoint_GROUP",
          {
              Row<&P::SetTime, &P::GetTime>("Time", 0x3EBD, hxt_TYPE_DOUBLE, 0.0, 7.5e-6),
              Row<&P::SetGain, &P::GetGain>("Gain", 0x3FBD, hxt_TYPE_DOUBLE, 0.0, -12.5),
          },
          16,
          48};
}

SetupClass Curve() {
  return {"VqdUT_TCG",
          &CLSID_VqdUT_TCG,
          &hxtiff::OperationsOf<IVqdUT_TCG>(),
          15804,
          u"VqdUT_TCG_GROUP",
          {
              Row<&T::SetReference_OBSOLETE, &T::GetReference_OBSOLETE>("Reference_OBSOLETE", 0x3FBC, hxt_TYPE_ULONG,
                                                                        0, 1),
              Row<&T::SetActivePointQty, &T::GetActivePointQty>("ActivePointQty", 0x41BC, hxt_TYPE_UCHAR, 1, 255),
              Row<&T::SetCurveMode, &T::GetCurveMode>("CurveMode", 0x42BC, hxt_TYPE_ULONG, 0, 4),
              Row<&T::SetTCGEnable_OBSOLETE, &T::GetTCGEnable_OBSOLETE>("TCGEnable_OBSOLETE", 0x43BC, hxt_TYPE_ULONG,
                                                                        0, 1),
          },
          0,
          0};
}

INSTANTIATE_TEST_SUITE_P(TCG, SetupClassTest, ::testing::Values(Point()),
                         [](const auto& info) { return std::string(info.param.name); });

class TCG : public SetupObject {
 protected:
  IVqdUT_TCGPtr NewCurve() { return IVqdUT_TCGPtr(Make(Curve())); }

  // Gives the curve `count` points, point n at time n µs and gain `gain` + n.
  static void Shape(IVqdUT_TCG* curve, ULONG count, double gain) {
    while (curve->GetTCGPointQtyValue() > count) curve->RemoveTCGPoint(curve->GetTCGPointQtyValue() - 1);
    while (curve->GetTCGPointQtyValue() < count) curve->AddTCGPointValue();
    for (ULONG n = 0; n < count; ++n) {
      IVqdUT_TCGPointPtr point = curve->GetTCGPointValue(n);
      point->SetTime(n * 1e-6);
      point->SetGain(gain + n);
    }
  }
  static void ExpectShape(IVqdUT_TCG* curve, ULONG count, double gain) {
    ASSERT_EQ(curve->GetTCGPointQtyValue(), count);
    for (ULONG n = 0; n < count; ++n) {
      IVqdUT_TCGPointPtr point = curve->GetTCGPointValue(n);
      EXPECT_EQ(point->GetTimeValue(), n * 1e-6) << n;
      EXPECT_EQ(point->GetGainValue(), gain + n) << n;
    }
  }
  static IUnknownPtr Request(enum_HXTIFFProcess request) {
    IHXTIFFProcessPtr parameter;
    EXPECT_EQ(parameter.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    EXPECT_EQ(parameter->put_eProcessToDo(request), S_OK);
    return parameter;
  }
};

TEST_F(TCG, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&T::AddTCGPoint), 7},        {SlotOf(&T::RemoveTCGPoint), 12},   {SlotOf(&T::SetActivePointQty), 13},
      {SlotOf(&T::GetTCGEnable_OBSOLETE), 20}, {SlotOf(&T::CreateDefaultTree), 21}, {SlotOf(&T::GetSize), 25},
      {SlotOf(&P::SetGain), 7},            {SlotOf(&P::GetTime), 10},          {SlotOf(&P::GetSize), 15},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

// A document holds sixteen points per context: the point's object is the engine group's two table
// pointers (its group and process interfaces), where its state lies and the count (four bytes
// each), then the class interface's table pointer.
TEST_F(TCG, APointsObjectIsItsTablePointersItsStatesPlaceAndItsCount) {
  EXPECT_EQ(sizeof(platform::ComObject<CoVqdUT_TCGPoint>), 8u + 8u + 4u + 4u + 8u);
  // Each point finds its own state and values: none reaches another's.
  IVqdUT_TCGPtr curve = NewCurve();
  ASSERT_EQ(curve->GetTCGPointQtyValue(), 16u);
  for (ULONG n = 0; n < 16; ++n) {
    IVqdUT_TCGPointPtr point = curve->GetTCGPointValue(n);
    ASSERT_EQ(point->SetTime(1e-6 * (n + 1)), S_OK);
    ASSERT_EQ(point->SetGain(-0.5 * n), S_OK);
  }
  for (ULONG n = 0; n < 16; ++n) {
    IVqdUT_TCGPointPtr point = curve->GetTCGPointValue(n);
    EXPECT_EQ(point->GetTimeValue(), 1e-6 * (n + 1));
    EXPECT_EQ(point->GetGainValue(), -0.5 * n);
    IHXTGroupPtr group(point);
    EXPECT_EQ(group->GetIndexValue(), n);
    EXPECT_EQ(IUnknownPtr(group->GetParentValue()), IUnknownPtr(curve));
  }
}

TEST_F(TCG, ANewCurveHasSixteenPointsAtZeroAndOneActivePoint) {
  IVqdUT_TCGPtr curve = NewCurve();
  Expect(curve, Curve(), Defaults(Curve()));
  ASSERT_EQ(curve->GetTCGPointQtyValue(), 16u);
  for (ULONG n = 0; n < 16; ++n) {
    IVqdUT_TCGPointPtr point = curve->GetTCGPointValue(n);
    EXPECT_EQ(point->GetTimeValue(), 0.0);
    EXPECT_EQ(point->GetGainValue(), 0.0);
    EXPECT_EQ(IHXTGroupPtr(point)->GetIndexValue(), n);
  }
  LONG found = 3;
  EXPECT_EQ(curve->FindTCGPoint(curve->GetTCGPointValue(0), &found), E_NOTIMPL);
  ASSERT_EQ(curve->SetActivePointQty(3), S_OK);
  EXPECT_EQ(curve->GetTCGPointQtyValue(), 16u) << "the active quantity does not touch the points";
}

TEST_F(TCG, TransfertGivesTheDestinationAsManyPointsUnlessTheSourceHasNone) {
  struct Case {
    ULONG source, destination, expected;
  };
  const Case cases[] = {{16, 3, 16}, {3, 16, 3}, {0, 16, 16}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.source << " into " << c.destination);
    IVqdUT_TCGPtr source = NewCurve();
    IVqdUT_TCGPtr destination = NewCurve();
    Shape(source, c.source, 10.0);
    Shape(destination, c.destination, -40.0);
    source->SetCurveMode(eSizingCurve_DAC);
    ASSERT_EQ(source->Transfert(destination), S_OK);
    EXPECT_EQ(destination->GetCurveModeValue(), eSizingCurve_DAC);
    if (c.source > 0) {
      ExpectShape(destination, c.expected, 10.0);
    } else {
      ExpectShape(destination, c.expected, -40.0);
    }
  }
}

TEST_F(TCG, ASavedCurveIsReadBackWithItsPointsInOrder) {
  IVqdUT_TCGPtr curve = NewCurve();
  Fill(curve, Curve(), Samples(Curve()));
  Shape(curve, 16, 2.0);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(curve->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(names, 32u + 16 * 42);
  EXPECT_EQ(values, 16u * 16);
  EXPECT_EQ(tables, 64u + 16 * 16 + 16 + 16 * 48);
  const ULONG announced = Save(curve, Curve());
  EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);

  IVqdUT_TCGPtr opened(OpenGroup(Curve()));
  ASSERT_EQ(IProcessObjectPtr(opened)->Process(Request(eProcessRefresh)), S_OK);
  Expect(opened, Curve(), Samples(Curve()));
  ExpectShape(opened, 16, 2.0);
  IVqdUT_TCGPtr copy = NewCurve();
  Shape(copy, 2, 0.0);
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  Expect(copy, Curve(), Samples(Curve()));
  ExpectShape(copy, 16, 2.0);
}

// A TCG group holding, among its own items, two point groups: the names at 40, 76, 108 and 166,
// each point's doubles after its name, the points' tables at 224 and 272, the curve's at 320, the
// section's at 400.
vectors::Bytes CurveWithTwoPoints() {
  vectors::Bytes b;
  b.Header(vectors::kVersion, 2, 400, 432);
  b.Text(u"FileContent_GROUP").Text(u"VqdUT_TCG_GROUP");
  b.Text(u"VqdUT_TCGPoint_GROUP").F64(1e-6).F64(-3.0);
  b.Text(u"VqdUT_TCGPoint_GROUP").F64(2e-6).F64(6.0);
  b.Item(vectors::kName, hxt_TYPE_STRING, 42, 108).Item(0x3EBD, hxt_TYPE_DOUBLE, 1, 150).Item(0x3FBD, hxt_TYPE_DOUBLE, 1, 158);
  b.Item(vectors::kName, hxt_TYPE_STRING, 42, 166).Item(0x3EBD, hxt_TYPE_DOUBLE, 1, 208).Item(0x3FBD, hxt_TYPE_DOUBLE, 1, 216);
  b.Item(vectors::kName, hxt_TYPE_STRING, 32, 76)
      .Item(0x41BC, hxt_TYPE_UCHAR, 1, 2)
      .Item(0x3DBD, hxt_TYPE_GROUP, 3, 224)
      .Item(0x3DBD, hxt_TYPE_GROUP, 3, 272)
      .Item(0x42BC, hxt_TYPE_ULONG, 1, 2);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DBC, hxt_TYPE_GROUP, 5, 320);
  return b;
}

TEST_F(TCG, RefreshMakesAPointOfEachPointGroupInFileOrder) {
  WriteHost(kHostPath, CurveWithTwoPoints().str());
  IVqdUT_TCGPtr opened(OpenGroup(Curve()));
  EXPECT_EQ(opened->GetTCGPointQtyValue(), 0u) << "nothing is read before the refresh";
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(opened->Refresh(), S_OK);
    ASSERT_EQ(opened->GetTCGPointQtyValue(), 2u) << "a second refresh does not add the points again";
    IVqdUT_TCGPointPtr first = opened->GetTCGPointValue(0);
    IVqdUT_TCGPointPtr second = opened->GetTCGPointValue(1);
    EXPECT_EQ(first->GetTimeValue(), 1e-6);
    EXPECT_EQ(first->GetGainValue(), -3.0);
    EXPECT_EQ(second->GetTimeValue(), 2e-6);
    EXPECT_EQ(second->GetGainValue(), 6.0);
    EXPECT_EQ(IHXTGroupPtr(second)->GetIndexValue(), 1);
  }
  EXPECT_EQ(opened->GetActivePointQtyValue(), 2);
  EXPECT_EQ(opened->GetCurveModeValue(), eSizingCurve_TCG);
  EXPECT_EQ(opened->GetReference_OBSOLETEValue(), VqdUT_REFERENCE_INITIAL_PULSE_OBSOLETE);
}

// A curve of three points whose tables and doubles all lie at odd offsets: point 0 at time 1 µs,
// gain -3 in the class's order; point 1 gain -0, time 0 the other way round; point 2 a gain of 4
// alone. The curve: three active points in TCG mode. Names at 40, 76, 109, 167 and 225, the
// points' tables at 275, 323 and 371, the curve's at 403, the section's at 499.
vectors::Bytes CurveAtOddOffsets() {
  vectors::Bytes b;
  b.Header(vectors::kVersion, 2, 499, 531);
  b.Text(u"FileContent_GROUP").Text(u"VqdUT_TCG_GROUP").Raw("\x5A");
  b.Text(u"VqdUT_TCGPoint_GROUP").F64(1e-6).F64(-3.0);
  b.Text(u"VqdUT_TCGPoint_GROUP").F64(-0.0).F64(0.0);
  b.Text(u"VqdUT_TCGPoint_GROUP").F64(4.0);
  b.Item(vectors::kName, hxt_TYPE_STRING, 42, 109).Item(0x3EBD, hxt_TYPE_DOUBLE, 1, 151).Item(0x3FBD, hxt_TYPE_DOUBLE, 1, 159);
  b.Item(vectors::kName, hxt_TYPE_STRING, 42, 167).Item(0x3FBD, hxt_TYPE_DOUBLE, 1, 209).Item(0x3EBD, hxt_TYPE_DOUBLE, 1, 217);
  b.Item(vectors::kName, hxt_TYPE_STRING, 42, 225).Item(0x3FBD, hxt_TYPE_DOUBLE, 1, 267);
  b.Item(vectors::kName, hxt_TYPE_STRING, 32, 76)
      .Item(0x41BC, hxt_TYPE_UCHAR, 1, 3)
      .Item(0x3DBD, hxt_TYPE_GROUP, 3, 275)
      .Item(0x3DBD, hxt_TYPE_GROUP, 3, 323)
      .Item(0x3DBD, hxt_TYPE_GROUP, 2, 371)
      .Item(0x42BC, hxt_TYPE_ULONG, 1, 2);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DBC, hxt_TYPE_GROUP, 6, 403);
  return b;
}

// Points copied from their records into a curve of as many points: each value the file holds
// replaces the point's, a value it lacks stays, and only a value that differs as a number marks
// the document (-0 is 0), each as its setter would. A mark that fails stops the copy before the
// value it was for.
TEST_F(TCG, PointsCopiedFromTheirRecordsMarkOnlyTheValuesThatChange) {
  const vectors::Bytes bytes = CurveAtOddOffsets();
  ASSERT_EQ(bytes.size(), 531u);
  WriteHost(kHostPath, bytes.str());
  auto destination = [&] {
    IVqdUT_TCGPtr curve = NewCurve();
    Shape(curve, 3, 0.0);
    IVqdUT_TCGPointPtr second = curve->GetTCGPointValue(1);
    EXPECT_EQ(second->SetTime(0.0), S_OK);
    EXPECT_EQ(second->SetGain(0.0), S_OK);
    EXPECT_EQ(curve->GetTCGPointValue(2)->SetGain(4.0), S_OK);
    EXPECT_EQ(curve->SetActivePointQty(3), S_OK);
    EXPECT_EQ(curve->SetCurveMode(eSizingCurve_TCG), S_OK);
    return curve;
  };

  IVqdUT_TCGPtr opened(OpenGroup(Curve()));
  // Read again when needed: a copy reads the points from the file.
  ASSERT_EQ(IProcessObjectPtr(opened)->Process(Request(eProcessRefresh)), S_OK);
  IVqdUT_TCGPtr copy = destination();
  parent.notices.clear();
  ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(LastDescription());
  EXPECT_EQ(parent.notices, (std::vector<LONG>{1, 1})) << "point 0's time and gain";
  ASSERT_EQ(copy->GetTCGPointQtyValue(), 3u);
  EXPECT_EQ(copy->GetTCGPointValue(0)->GetTimeValue(), 1e-6);
  EXPECT_EQ(copy->GetTCGPointValue(0)->GetGainValue(), -3.0);
  EXPECT_EQ(copy->GetTCGPointValue(1)->GetTimeValue(), 0.0);
  const double negativeZero = copy->GetTCGPointValue(1)->GetGainValue();
  EXPECT_TRUE(negativeZero == 0.0 && std::signbit(negativeZero)) << "the file's bytes, though no change";
  EXPECT_EQ(copy->GetTCGPointValue(2)->GetTimeValue(), 2e-6) << "a time the file lacks stays";
  EXPECT_EQ(copy->GetTCGPointValue(2)->GetGainValue(), 4.0);
  EXPECT_EQ(copy->GetActivePointQtyValue(), 3);

  IVqdUT_TCGPtr refused = destination();
  parent.notices.clear();
  parent.answer = E_ACCESSDENIED;
  EXPECT_EQ(opened->Transfert(refused), E_ACCESSDENIED);
  parent.answer = S_OK;
  EXPECT_EQ(parent.notices, (std::vector<LONG>{1}));
  EXPECT_EQ(refused->GetTCGPointValue(0)->GetTimeValue(), 0.0) << "the value whose mark failed";
  EXPECT_EQ(refused->GetTCGPointValue(0)->GetGainValue(), 0.0);
}

TEST_F(TCG, AMemoryCurveHasNoFileToRefreshFrom) {
  IVqdUT_TCGPtr curve = NewCurve();
  EXPECT_EQ(curve->Refresh(), E_POINTER);
  EXPECT_EQ(curve->GetTCGPointQtyValue(), 16u);
}

}  // namespace
}  // namespace leafclass_test
