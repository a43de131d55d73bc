/*
 * Checks the ultrasound specimen manager's ray geometry and dimensions against hand-derived
 * numbers. The fixture binds one manager to a document, and each case then writes type, radius and
 * thickness into specimen 0 of that same document. The manager is not initialised again after a
 * change, so the cases also rely on its readings following the document. Angles are in degrees,
 * and lengths share one unit throughout.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "Application/Instrument/CSpecimenManagerUltrasound.h"
#include "Application/Instrument/tests/InstrumentFixture.h"

namespace {

using instrument_test::RaisedBy;

// Specimen 0 of a setup document, shaped by each case.
class Specimen : public instrument_test::DocumentTest {
 protected:
  // The base fixture has to make the document first, since the manager is bound to it here.
  void SetUp() override {
    DocumentTest::SetUp();
    specimen.Initialize(document);
  }
  // Reverse order of SetUp: the manager lets go of the document before the base fixture takes it
  // down. One test has already called Uninitialize by then, so a second call must do no harm.
  void TearDown() override {
    specimen.Uninitialize();
    DocumentTest::TearDown();
  }
  // A failed ASSERT leaves only this helper, not the calling test, which would go on with a
  // half-shaped specimen. The failure is still reported.
  void Shape(Specimen_enumType type, double outerRadius, double thickness) {
    ISpecimenPtr part = document->GetSetupGroupValue()->GetSpecimenValue(0);
    ASSERT_EQ(part->GetSpecimenInformationGroupValue()->SetType(type), S_OK);
    ASSERT_EQ(part->GetSpecimenDimensionGroupValue()->SetExternalRadius(outerRadius), S_OK);
    ASSERT_EQ(part->GetSpecimenDimensionGroupValue()->SetZ2(thickness), S_OK);
  }

  CSpecimenManagerUltrasound specimen;
};

// The expected values come from the geometry, not from the formulas: a plate by trigonometry of
// the zig-zag, the tubes by tracing the ray in the plane (line-circle intersections and mirror
// reflections at the walls), the depth being the distance to the entry wall and the surface
// distance the entry wall's radius times the point's polar angle from the entry point.
TEST_F(Specimen, RayGeometryTable) {
  // The sound path is the whole distance travelled since entry, across all legs. Legs count from
  // 1, and 0 means that there is no leg to count. On a plate of 10 at 45 degrees a leg is 10 / cos
  // 45 = 14.142, so a path of 20 lies in leg 2 at depth 2 * 10 - 20 * cos 45 = 5.858.
  struct Case {
    const char* name;
    Specimen_enumType type;
    double outerRadius, thickness, theta, soundPath;
    double leg;
    uint32_t legIndex;
    double depth, surface;
  };
  // With radii 50 and 40 the critical angle is asin(40 / 50) = 53.13 degrees, so the rows at 53
  // and 53.2 lie on either side of it. Below it the leg runs to the bore: at 30 degrees 50 * cos
  // 30 - sqrt(40^2 - 25^2) = 12.076. Above it the leg is a chord from outer wall to outer wall: at
  // 60 degrees 2 * 50 * cos 60 = 50. Without a wall the leg is 0, yet depth and surface are still
  // those of the straight ray.
  const std::vector<Case> cases = {
      {"plate 45, leg 2", Specimen_INFO_PLATE, 50, 10, 45, 20, 14.1421356, 2, 5.8578644, 14.1421356},
      {"plate 45, leg 1", Specimen_INFO_PLATE, 50, 10, 45, 7.0710678, 14.1421356, 1, 5.0, 5.0},
      {"plate 0, leg 1", Specimen_INFO_PLATE, 50, 10, 0, 4, 10, 1, 4, 0},
      {"plate 0, leg 2", Specimen_INFO_PLATE, 50, 10, 0, 13, 10, 2, 7, 0},
      {"OD 30 toward the bore, leg 1", Specimen_INFO_OD, 50, 10, 30, 5, 12.0762802, 1, 4.2617523, 2.7343051},
      {"OD 30 after two reflections, leg 3", Specimen_INFO_OD, 50, 10, 30, 25, 12.0762802, 3, 0.7320821, 15.5832970},
      {"OD 53 just below the critical angle", Specimen_INFO_OD, 50, 10, 53.0, 1, 27.7555199, 1, 0.5953596, 0.8082948},
      {"OD 53.2 just above it: a chord", Specimen_INFO_OD, 50, 10, 53.2, 1, 59.9023599, 1, 0.5925346, 0.8103699},
      {"OD 60 chord, leg 1", Specimen_INFO_OD, 50, 10, 60, 20, 50, 1, 6.4110106, 20.4318928},
      {"OD 60 chord, leg 2", Specimen_INFO_OD, 50, 10, 60, 70, 50, 2, 6.4110106, 72.7917703},
      {"ID 30, leg 1", Specimen_INFO_ID, 50, 10, 30, 5, 11.1847408, 1, 4.4005649, 2.2534153},
      {"ID 30, leg 2", Specimen_INFO_ID, 50, 10, 30, 15, 11.1847408, 2, 6.5282916, 5.7954917},
      {"OD without wall: zero leg", Specimen_INFO_OD, 50, 0, 30, 10, 0, 0, 8.3589794, 6.0182163},
      {"plate without thickness: zero leg", Specimen_INFO_PLATE, 50, 0, 30, 20, 0, 0, 17.3205081, 10},
      {"pipe has no ray geometry", Specimen_INFO_PIPE, 50, 10, 30, 20, 0, 0, 0, 0},
      {"blade has no ray geometry", Specimen_INFO_BLADE, 50, 10, 30, 20, 0, 0, 0, 0},
  };
  // The tolerance of 1e-6 matches the seven decimals of the table, and the row's name tells which
  // case failed.
  for (const Case& c : cases) {
    Shape(c.type, c.outerRadius, c.thickness);
    EXPECT_NEAR(specimen.GetLegLength(c.theta), c.leg, 1e-6) << c.name;
    EXPECT_EQ(specimen.GetLegIndex(c.soundPath, c.theta), c.legIndex) << c.name;
    EXPECT_NEAR(specimen.GetDepth(c.soundPath, c.theta), c.depth, 1e-6) << c.name;
    EXPECT_NEAR(specimen.GetSurfaceLength(c.soundPath, c.theta), c.surface, 1e-6) << c.name;
  }
}

TEST_F(Specimen, ReflectionAngles) {
  // A plate answers with the complement of the beam angle, 90 - 30 = 60, while the tubes below
  // answer with the angle to the normal of the wall that is hit.
  Shape(Specimen_INFO_PLATE, 50, 10);
  EXPECT_DOUBLE_EQ(specimen.GetReflectionAngle(30), 60);
  Shape(Specimen_INFO_OD, 50, 10);
  // asin(sin 30 * 100 / 80): the incidence on the bore.
  EXPECT_NEAR(specimen.GetReflectionAngle(30), 38.6821875, 1e-6);
  EXPECT_EQ(specimen.GetReflectionAngle(60), 0) << "past the critical angle the beam misses the bore";
  Shape(Specimen_INFO_OD, 50, 50);
  EXPECT_EQ(specimen.GetReflectionAngle(30), 0) << "a solid bar has no inner diameter";
  Shape(Specimen_INFO_ID, 50, 10);
  EXPECT_NEAR(specimen.GetReflectionAngle(30), 23.5781785, 1e-6);  // asin(sin 30 * 80 / 100)
}

TEST_F(Specimen, ABeamThroughTheAxisOfASolidBarHasNoSurfacePosition) {
  // With a thickness equal to the radius the inner radius is 0. A path of 50 at 0 degrees ends
  // exactly on the axis, where the polar angle is undefined, so DBL_MAX stands for no position.
  Shape(Specimen_INFO_OD, 50, 50);
  EXPECT_EQ(specimen.GetSurfaceLength(50, 0), DBL_MAX);
  EXPECT_EQ(specimen.GetSurfaceLength(-1, 30), 0) << "a path before the entry point";
}

TEST_F(Specimen, DimensionsAndInspectionRadius) {
  Shape(Specimen_INFO_OD, 50, 10);
  EXPECT_DOUBLE_EQ(specimen.GetThickness(), 10);
  EXPECT_DOUBLE_EQ(specimen.GetOuterRadius(), 50);
  EXPECT_DOUBLE_EQ(specimen.GetOuterDiameter(), 100);
  EXPECT_NEAR(specimen.GetOuterCircumference(), 314.1592654, 1e-6);
  EXPECT_DOUBLE_EQ(specimen.GetInnerRadius(), 40);
  EXPECT_DOUBLE_EQ(specimen.GetInnerDiameter(), 80);
  EXPECT_NEAR(specimen.GetInnerCircumference(), 251.3274123, 1e-6);
  EXPECT_EQ(specimen.GetType(), Specimen_INFO_OD);

  // Plate and OD are inspected at the outer radius, ID at the inner one, 50 - 10 = 40. Other
  // types, even a value outside the enumeration, get the small stand-by radius 0.01, so the result
  // is never 0 in this table.
  struct Case {
    Specimen_enumType type;
    double outerRadius, thickness, radius;
  };
  const std::vector<Case> cases = {
      {Specimen_INFO_PLATE, 50, 10, 50}, {Specimen_INFO_OD, 50, 10, 50},   {Specimen_INFO_ID, 50, 10, 40},
      {Specimen_INFO_PIPE, 50, 10, 0.01}, {Specimen_INFO_SHAFT, 50, 10, 0.01}, {Specimen_INFO_CUSTOM, 50, 10, 0.01},
      {Specimen_INFO_ID, 50, 50, 0.01},  // a radius of 0 would divide by zero in the callers
      {static_cast<Specimen_enumType>(-1), 50, 10, 0.01},
  };
  for (const Case& c : cases) {
    Shape(c.type, c.outerRadius, c.thickness);
    EXPECT_DOUBLE_EQ(specimen.GetInspectionRadius(), c.radius) << c.type;
    EXPECT_DOUBLE_EQ(specimen.GetInspectionDiameter(), 2 * c.radius) << c.type;
    EXPECT_NEAR(specimen.GetInspectionCircumference(), 6.283185307179586 * c.radius, 1e-9) << c.type;
  }
}

TEST_F(Specimen, WithoutADocumentEveryReadingIsAPointerError) {
  // A manager that was never initialised and one that was uninitialised must fail alike, by
  // raising the error instead of returning a number.
  CSpecimenManagerUltrasound empty;
  EXPECT_EQ(RaisedBy([&] { empty.GetThickness(); }), E_POINTER);
  EXPECT_EQ(RaisedBy([&] { empty.GetType(); }), E_POINTER);
  EXPECT_EQ(RaisedBy([&] { empty.GetLegLength(30); }), E_POINTER);
  EXPECT_EQ(RaisedBy([&] { empty.GetInspectionRadius(); }), E_POINTER);
  specimen.Uninitialize();
  EXPECT_EQ(RaisedBy([&] { specimen.GetDepth(1, 0); }), E_POINTER);
}

}  // namespace
