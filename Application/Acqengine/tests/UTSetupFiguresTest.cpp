// What the ultrasound engine reads of a live setup document: a default setup, edited setups, and
// the setups it refuses because it would divide by one of their values or cannot hold them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Application/Acqengine/UTFileIO.h"
#include "Application/Acqengine/UTSetupFigures.h"
#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/DocumentFixture.h"

namespace {

// Builds setup documents in memory and edits them through their own interfaces. The helpers that
// use ASSERT return void, as gtest requires; a failure there leaves only the helper, and the test
// goes on after the call.
class UTSetupReading : public document_test::Document {
 protected:
  // A default ultrasound document whose groups hold the given numbers of contexts.
  IHXTIFF50Ptr SetupWith(const std::vector<ULONG>& contexts) {
    // Starts from the default document and adds or removes groups and contexts until the counts
    // match, so it does not depend on how many the default holds. Removal takes the last one,
    // which leaves the indices of the others as they are.
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
    ISetupPtr setup = document->GetSetupGroupValue();
    while (setup->GetGroupUTQtyValue() > contexts.size()) EXPECT_EQ(setup->RemoveGroupUT(setup->GetGroupUTQtyValue() - 1), S_OK);
    while (setup->GetGroupUTQtyValue() < contexts.size()) setup->AddGroupUTValue();
    for (ULONG g = 0; g < contexts.size(); ++g) {
      IGroupUTPtr group = setup->GetGroupUTValue(g);
      while (group->GetContextQtyValue() > contexts[g]) EXPECT_EQ(group->RemoveContext(group->GetContextQtyValue() - 1), S_OK);
      while (group->GetContextQtyValue() < contexts[g]) group->AddContextValue();
    }
    // The counts have just changed, so the first and last context index of each group are brought
    // up to date. Groups whose contexts do not follow each other are refused by the reader.
    EXPECT_EQ(document->UpdateFirstAndLastContextIndexOfAllGroups(document), S_OK);
    return document;
  }
  static IGroupUTPtr Group(IHXTIFF50* document, ULONG g) { return document->GetSetupGroupValue()->GetGroupUTValue(g); }
  static IVqdUT_ContextPtr Context(IHXTIFF50* document, ULONG g, ULONG c) { return Group(document, g)->GetContextValue(c); }
  static IPatchPtr Patch(IHXTIFF50* document) {
    return document->GetSetupGroupValue()->GetMechanicalGroupValue()->GetPatchValue(0);
  }
  // Axis 0 of the patch is the scan axis and axis 1 the index axis.
  static void Axes(IHXTIFF50* document, EAxisPositioning scan, EAxisPositioning index) {
    ASSERT_EQ(Patch(document)->GetAxisValue(0)->SetPositioning(scan), S_OK);
    ASSERT_EQ(Patch(document)->GetAxisValue(1)->SetPositioning(index), S_OK);
  }
  // One linear group of 16 beams 0.6 apart on a time patch whose index runs 2 to 22 by 10.
  IHXTIFF50Ptr LinearGroupOfSixteenBeams() {
    IHXTIFF50Ptr document = SetupWith({16});
    EXPECT_EQ(Group(document, 0)->SetLawConfiguration(eLawConfiguration_Linear), S_OK);
    // The document's default skew is 90 degrees, whose cosine is 0; left so, the beams would have
    // no spacing along the index axis.
    EXPECT_EQ(Group(document, 0)->SetInterfaceSkewAngle(0), S_OK);
    // Centred offsets run from 0 to 9.0, and the row they make is 16 x 0.6 = 9.6 wide, one beam
    // step more than the distance between the outer beams.
    for (ULONG k = 0; k < 16; ++k) Beam(document, 0, k, 0, 0.6 * k);
    Axes(document, eAxisPositioning_Time, eAxisPositioning_Time);
    IPatchPtr patch = Patch(document);
    // From 2 to 22 by 10 makes two rows. Fitted to 9.6, the span of 20 still holds two whole rows,
    // so only the increment and the end have to move.
    EXPECT_EQ(patch->SetIndexStart(2), S_OK);
    EXPECT_EQ(patch->SetIndexEnd(22), S_OK);
    EXPECT_EQ(patch->SetIndexIncrement(10), S_OK);
    return document;
  }
  // The length is given in points; the data size decides whether each takes one byte or two.
  static void AScan(IHXTIFF50* document, ULONG g, ULONG c, ULONG points, VqdUT_enumDataSize size) {
    IVqdUT_AscanPtr aScan = Context(document, g, c)->GetAscanGroupValue();
    ASSERT_EQ(aScan->SetPointQty(points), S_OK);
    ASSERT_EQ(aScan->SetDataSize(size), S_OK);
  }
  static void Beam(IHXTIFF50* document, ULONG g, ULONG c, double primary, double secondary) {
    IVqdUT_BeamPtr beam = Context(document, g, c)->GetBeamGroupValue();
    ASSERT_EQ(beam->SetPrimaryOffset(primary), S_OK);
    ASSERT_EQ(beam->SetSecondaryOffsetCentered(secondary), S_OK);
  }
};

TEST_F(UTSetupReading, ADefaultSetupGivesTheEngineOneGroupOnATimePatch) {
  IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_UT);
  UTSettings settings;
  // A null result means the setup was accepted; otherwise the result is the text of the reason.
  ASSERT_EQ(acq::ReadUTSetupFigures(document, settings), nullptr);
  ISetupPtr setup = document->GetSetupGroupValue();
  IPatchPtr patch = Patch(document);
  EXPECT_EQ(settings.groupCount, setup->GetGroupUTQtyValue());
  EXPECT_EQ(settings.contextCount, setup->GetContextQtyValue());
  EXPECT_GT(settings.contexts[0].pointQty, 0u);
  EXPECT_EQ(settings.patch.scanStart, patch->GetScanStartValue());
  EXPECT_EQ(settings.patch.scanEnd, patch->GetScanEndValue());
  EXPECT_EQ(settings.patch.indexIncrement, patch->GetIndexIncrementValue());
  EXPECT_EQ(settings.patch.scanIncrement, patch->GetScanIncrementValue());
  EXPECT_EQ(settings.axes.scanPositioning, patch->GetAxisValue(0)->GetPositioningValue());
  EXPECT_NE(acq::ScanModeFor(settings.axes.scanPositioning, settings.axes.indexPositioning), 0u);
  // What the engine takes, it takes as read.
  acq_test::DriverlessEngine engine(nullptr, nullptr);
  // The link and the records are null because this test only reads figures and never starts an
  // acquisition.
  ASSERT_TRUE(engine.SetSetupDocument(document));
  EXPECT_EQ(engine.GetUTSettings().contextCount, settings.contextCount);
  EXPECT_EQ(engine.GetAScanContextByteQty(0), settings.contexts[0].pointQty * (settings.contexts[0].sixteenBit ? 2 : 1));
}

// Three groups of 1, 4 and 2 contexts with mixed A-scans, on two encoders, their gates, compression
// and synchronisation flags.
TEST_F(UTSetupReading, GroupsContextsAndAScansFollowTheSetup) {
  IHXTIFF50Ptr document = SetupWith({1, 4, 2});
  // Rows shorter than four are filled up with zeros, which are never used: the loop below stops at
  // the group's own count.
  const ULONG points[3][4] = {{100}, {64, 64, 128, 10}, {256, 300}};
  const VqdUT_enumDataSize sizes[3] = {VqdUT_DATA_SIZE_8, VqdUT_DATA_SIZE_16, VqdUT_DATA_SIZE_8};
  const ULONG counts[3] = {1, 4, 2};
  for (ULONG g = 0; g < 3; ++g)
    for (ULONG c = 0; c < counts[g]; ++c) AScan(document, g, c, points[g][c], sizes[g]);
  Axes(document, eAxisPositioning_Encoder1, eAxisPositioning_Encoder2);
  IMechanicalPtr mechanical = document->GetSetupGroupValue()->GetMechanicalGroupValue();
  while (mechanical->GetEncoderQtyValue() < 2) mechanical->AddEncoderValue();
  ASSERT_EQ(mechanical->GetEncoderValue(0)->SetResolution(12.5), S_OK);
  ASSERT_EQ(mechanical->GetEncoderValue(1)->SetResolution(40), S_OK);
  ASSERT_EQ(Group(document, 2)->SetDataCompressionType(eDataCompressionTypeMinimumThickness), S_OK);
  ASSERT_EQ(Group(document, 2)->SetThicknessGate1(eGate_A), S_OK);
  ASSERT_EQ(Group(document, 2)->SetThicknessGate2(eGate_B), S_OK);
  ASSERT_EQ(Group(document, 1)->SetIsAScansResynchronized(1), S_OK);
  // Context 2 of group 1 is context 3 of the whole setup, since group 0 holds one context before
  // it. That is why its gates are looked up in contexts[3] further down.
  IVqdUT_GatePtr gateB = Context(document, 1, 2)->GetGateValue(2);
  ASSERT_EQ(gateB->SetSynchronisation(eGate_A), S_OK);
  ASSERT_EQ(Context(document, 1, 2)->GetGateValue(1)->SetMeasurementMode(eGateMeasurementMode_Edge), S_OK);

  UTSettings settings;
  ASSERT_EQ(acq::ReadUTSetupFigures(document, settings), nullptr);
  EXPECT_EQ(settings.groupCount, 3u);
  EXPECT_EQ(settings.contextCount, 7u);
  // The settings keep one flat list of contexts, group after group: 0 is group 0, 1 to 4 are group
  // 1, 5 and 6 are group 2. The data size was set alike for all contexts of a group, so the 16-bit
  // flags change only at the group borders.
  const unsigned long hardwarePoints[7] = {100, 64, 64, 128, 10, 256, 300};
  const bool sixteen[7] = {false, true, true, true, true, false, false};
  for (ULONG c = 0; c < 7; ++c) {
    EXPECT_EQ(settings.contexts[c].pointQty, hardwarePoints[c]) << c;
    EXPECT_EQ(settings.contexts[c].sixteenBit, sixteen[c]) << c;
  }
  for (ULONG g = 0; g < 3; ++g) EXPECT_EQ(settings.groups[g].contextCount, counts[g]) << g;
  EXPECT_EQ(settings.groups[2].compressionType, acq::eCompressionMinThickness);
  // Gates A and B come out as 1 and 2, the same indices under which a context returns its gates.
  EXPECT_EQ(settings.groups[2].thicknessGate1, 1u);
  EXPECT_EQ(settings.groups[2].thicknessGate2, 2u);
  EXPECT_FALSE(settings.groups[0].aScansResynchronized);
  EXPECT_TRUE(settings.groups[1].aScansResynchronized);
  EXPECT_EQ(settings.contexts[3].gateSynchronisation[2], 1);
  EXPECT_EQ(settings.contexts[3].gateMeasurementMode[1], 1);
  EXPECT_EQ(settings.axes.scanPositioning, acq::eEncoder1);
  EXPECT_EQ(settings.axes.indexPositioning, acq::eEncoder2);
  EXPECT_EQ(settings.axes.encoderResolution[0], 12.5);
  EXPECT_EQ(settings.axes.encoderResolution[1], 40);

  // The engine sums the A-scan bytes of a cycle from the same figures.
  acq_test::DriverlessEngine engine(nullptr, nullptr);
  ASSERT_TRUE(engine.SetSetupDocument(document));
  // Group 0 has 100 points of one byte. Group 1 has 64 + 64 + 128 + 10 = 266 points of two bytes,
  // 532 in all. Group 2 has 256 + 300 = 556 points of one byte.
  EXPECT_EQ(engine.GetAScanCycleByteQty(), 100u + 532u + 556u);
  // Context 5 is the first of group 2, so its A-scan starts after the bytes of the two groups
  // before it, at 632.
  EXPECT_EQ(engine.GetAScanDataOffset(5), 100u + 532u);
}

TEST_F(UTSetupReading, TheWidestLinearGroupSetsTheRowOfThePatch) {
  struct Case {
    const char* name;
    std::vector<ULONG> contexts;
    std::vector<eLawConfiguration> laws;
    double beamStep;  // along the probe's secondary axis
    double skew;
    unsigned long widestScanMode;
    unsigned long widest;
    double indexStep;
  };
  // The index step is the beam step times the cosine of the skew. A step of 0 comes out as 0.0001,
  // both for beams at one place and for a skew of 90 degrees, so it can still be divided by. Of
  // the two linear groups, 8 beams of 0.5 span more than 4, so group 1 wins; with no linear group
  // at all the answer stays group 0.
  const Case cases[] = {
      {"sectorial only", {4}, {eLawConfiguration_Sectorial}, 0.6, 0, acq::eUTScanModeSectorial, 0, 0.6},
      {"one linear group of 16 beams", {16}, {eLawConfiguration_Linear}, 0.6, 0, acq::eUTScanModeLinear, 0, 0.6},
      {"the wider of two linear groups", {4, 8}, {eLawConfiguration_Linear, eLawConfiguration_Linear0Degree}, 0.5, 0,
       acq::eUTScanModeLinearZeroDegree, 1, 0.5},
      {"beams at one place", {2}, {eLawConfiguration_Linear}, 0, 0, acq::eUTScanModeLinear, 0, 0.0001},
      // The setup's skew is in degrees: cos 60 = 0.5, cos 45.5 = 0.70090926...
      {"skewed by 60 degrees", {2}, {eLawConfiguration_Linear}, 1.0, 60, acq::eUTScanModeLinear, 0, 0.5},
      {"skewed by 45.5 degrees", {2}, {eLawConfiguration_Linear}, 1.0, 45.5, acq::eUTScanModeLinear, 0,
       0.7009092642998509},
      {"the document's default of 90 degrees", {2}, {eLawConfiguration_Linear}, 1.0, 90, acq::eUTScanModeLinear, 0,
       0.0001},
  };
  for (const Case& c : cases) {
    IHXTIFF50Ptr document = SetupWith(c.contexts);
    for (ULONG g = 0; g < c.contexts.size(); ++g) {
      ASSERT_EQ(Group(document, g)->SetLawConfiguration(c.laws[g]), S_OK) << c.name;
      ASSERT_EQ(Group(document, g)->SetInterfaceSkewAngle(c.skew), S_OK) << c.name;
      // Only the secondary offset grows with the beam, since the index step is taken along that
      // axis.
      for (ULONG k = 0; k < c.contexts[g]; ++k) Beam(document, g, k, 0, k * c.beamStep);
    }
    acq_test::DriverlessEngine engine(nullptr, nullptr);
    ASSERT_TRUE(engine.SetSetupDocument(document)) << c.name;
    // Works out the group figures without InitACQMgr, so the patch is not fitted and its values
    // play no part in what is checked here.
    engine.GetHXTIFFValues();
    EXPECT_EQ(engine.GetWidestLinearGroup(), c.widest) << c.name;
    EXPECT_EQ(engine.GetGroupScanMode(c.widest), c.widestScanMode) << c.name;
    EXPECT_NEAR(engine.GetGroupIndexStep(c.widest), c.indexStep, 1e-12) << c.name;
  }
}

// Scan 0 to 100.4 by 1 fits 100 columns; a linear group of 16 beams 0.6 apart makes a row 9.6
// wide. The document is given the patch the engine acquires.
TEST_F(UTSetupReading, TheFittedPatchIsWrittenBackToTheDocument) {
  IHXTIFF50Ptr document = LinearGroupOfSixteenBeams();
  IPatchPtr patch = Patch(document);
  ASSERT_EQ(patch->SetScanStart(0), S_OK);
  // The part column of 0.4 at the end is dropped: 100 whole columns of 1 remain and the scan end
  // comes back as 100.
  ASSERT_EQ(patch->SetScanEnd(100.4), S_OK);
  ASSERT_EQ(patch->SetScanIncrement(1), S_OK);
  // Set to something other than 0, so that the 0 read at the end proves that the engine wrote it.
  ASSERT_EQ(patch->SetPatchIndexEncoderError(0.3), S_OK);
  acq_test::DriverlessEngine engine(nullptr, nullptr);
  ASSERT_TRUE(engine.SetSetupDocument(document));
  // The fitted patch reaches the document in this call; attaching the document does not change it
  // yet.
  engine.InitACQMgr(nullptr, u"\\Temp", nullptr);
  EXPECT_EQ(engine.GetColumnQty(), 100u);
  EXPECT_EQ(engine.GetRowQty(), 2u);
  EXPECT_DOUBLE_EQ(patch->GetScanEndValue(), 100);
  EXPECT_DOUBLE_EQ(patch->GetScanIncrementValue(), 1);
  EXPECT_NEAR(patch->GetIndexIncrementValue(), 9.6, 1e-9);
  // The start stays at 2 and the end follows the rows: 2 + 2 x 9.6 = 21.2 instead of 22.
  EXPECT_NEAR(patch->GetIndexEndValue(), 2 + 2 * 9.6, 1e-9);
  EXPECT_EQ(patch->GetPatchIndexEncoderErrorValue(), 0) << "no tolerance without two encoders";
}

// Detached (as at the application's shutdown), the engine lets its reference to the document go
// and no longer writes the fitted patch into it; the settings it read stay. A 16-element linear
// scan of 0.6 mm pitch fits an index increment of 10 mm to 9.6 mm (16 x 0.6).
TEST_F(UTSetupReading, ADetachedDocumentIsReleasedAndNoLongerWritten) {
  IHXTIFF50Ptr document = LinearGroupOfSixteenBeams();
  IPatchPtr patch = Patch(document);
  // Release returns the count that is left, so adding a reference and releasing it reads the count
  // without changing it. The references held by the test's own pointers are in the count too, so
  // only differences from the first reading mean anything.
  auto references = [&] {
    document->AddRef();
    return document->Release();
  };
  const ULONG alone = references();
  acq_test::DriverlessEngine engine(nullptr, nullptr);
  CAcquisition& acquisition = engine;
  ASSERT_TRUE(acquisition.SetInspectionFile(document));
  // The engine holds exactly one reference while attached; a second one would keep the document
  // alive after detaching.
  EXPECT_EQ(references(), alone + 1);
  ASSERT_TRUE(acquisition.SetInspectionFile(nullptr));
  EXPECT_EQ(references(), alone);
  EXPECT_EQ(engine.GetUTSettings().contextCount, 16u);
  // With no document attached the fit still runs on the settings kept from before, which is why
  // two rows come out although nothing is written.
  engine.InitACQMgr(nullptr, u"\\Temp", nullptr);
  EXPECT_EQ(engine.GetRowQty(), 2u);
  EXPECT_DOUBLE_EQ(patch->GetIndexIncrementValue(), 10) << "the detached document keeps its own patch";
  EXPECT_TRUE(acquisition.SetInspectionFile(nullptr)) << "detaching twice";

  // Attached again, it is read and written as before.
  ASSERT_TRUE(acquisition.SetInspectionFile(document));
  // The document still holds its increment of 10, so reading 9.6 now shows that attaching it again
  // restored the writing.
  engine.InitACQMgr(nullptr, u"\\Temp", nullptr);
  EXPECT_NEAR(patch->GetIndexIncrementValue(), 9.6, 1e-9);
}

// Every stored A-scan of a 4 by 3 patch moved one byte later; the resets clear the offsets of
// the group's current context (1) only: over a zone of cells, wrapping through the end of the
// patch, then over the whole patch, after which the group is no longer resynchronised.
TEST_F(UTSetupReading, SynchronisationOffsetsAreResetForTheGroupsCurrentContext) {
  IHXTIFF50Ptr document = SetupWith({2});
  // Four points of one byte make A-scans of four bytes, the size of the buffer they are read into
  // below.
  for (ULONG k = 0; k < 2; ++k) AScan(document, 0, k, 4, VqdUT_DATA_SIZE_8);
  Axes(document, eAxisPositioning_Time, eAxisPositioning_Time);
  IPatchPtr patch = Patch(document);
  ASSERT_EQ(patch->SetScanStart(0), S_OK);
  ASSERT_EQ(patch->SetScanEnd(4), S_OK);
  ASSERT_EQ(patch->SetScanIncrement(1), S_OK);
  ASSERT_EQ(patch->SetIndexStart(0), S_OK);
  ASSERT_EQ(patch->SetIndexEnd(3), S_OK);
  ASSERT_EQ(patch->SetIndexIncrement(1), S_OK);
  // Context 1 rather than 0, so that a reset that ignored the current context and took the first
  // one would be noticed.
  ASSERT_EQ(Group(document, 0)->SetCurrentContext(1), S_OK);
  // Declared before the engine and so destroyed after it: the engine holds pointers to both, and
  // its threads end only in its destructor.
  acq_test::RecordingLink link;
  acq_test::ScriptedRecords records;
  acq_test::FakeDspEngine engine(&link, &records);
  ASSERT_TRUE(engine.SetSetupDocument(document));
  engine.InitACQMgr(nullptr, u"\\Temp", nullptr);
  ASSERT_EQ(engine.GetColumnQty(), 4u);
  ASSERT_EQ(engine.GetRowQty(), 3u);
  ASSERT_EQ(engine.Start(true), 1);
  // One transfer of 12 cycles fills the whole patch, one cycle for each cell. The 7 is the tag, so
  // every byte of every A-scan is 7.
  engine.Transfer(std::vector<std::vector<acq_test::ContextData>>(12, std::vector<acq_test::ContextData>(2, {50, 3, 0, 7})));
  // The engine takes the data on its own time, so the test waits until 12 cycles are counted and
  // both halves are empty. Going on sooner could read cells that are not stored yet.
  ASSERT_TRUE(engine.Taken(12));
  // Cells are numbered along the scan: cell 6 is column 2 of row 1. Each context of each cell gets
  // an offset of 1.
  for (unsigned long cell = 0; cell < 12; ++cell)
    for (unsigned long k = 0; k < 2; ++k) engine.AddAScanSynchronizationData(0, k, cell % 4, cell / 4, 1);
  // Which cells of a context hold their A-scan unshifted.
  auto unshifted = [&](unsigned long k) {
    std::vector<unsigned long> cells;
    for (unsigned long cell = 0; cell < 12; ++cell) {
      // A shift of one byte puts a filling 0 in front of the sevens, so the first byte alone tells
      // a shifted A-scan from an unshifted one.
      BYTE out[4] = {};
      EXPECT_TRUE(engine.GetAScanData(k, cell % 4, cell / 4, out));
      if (out[0] == 7) cells.push_back(cell);
    }
    return cells;
  };
  ASSERT_EQ(unshifted(1), std::vector<unsigned long>{});
  // The zone runs from column 2 of row 2, cell 2 x 4 + 2 = 10, to column 1 of row 0, cell 1. Its
  // start lies after its end, so it covers 10 and 11 and then 0 and 1.
  engine.ResetSpecificAScanSynchronizationOffsetZone(0, 2, 2, 1, 0);
  EXPECT_EQ(unshifted(1), (std::vector<unsigned long>{0, 1, 10, 11}));
  EXPECT_EQ(unshifted(0), std::vector<unsigned long>{}) << "not the group's current context";

  // Raised first, so that the FALSE read at the end shows that the reset lowered it in the
  // document itself.
  ASSERT_EQ(Group(document, 0)->SetIsAScansResynchronized(TRUE), S_OK);
  engine.ResetGroupAScanSynchronizationOffset(0);
  EXPECT_EQ(unshifted(1).size(), 12u);
  EXPECT_EQ(unshifted(0), std::vector<unsigned long>{});
  EXPECT_EQ(Group(document, 0)->GetIsAScansResynchronizedValue(), FALSE);
}

TEST_F(UTSetupReading, TheFirstBeamIsTheBeamOfContextZero) {
  IHXTIFF50Ptr document = SetupWith({3, 1});
  for (ULONG g = 0; g < 2; ++g) {
    // The false makes the smart pointer take over the reference that comes with the returned beam
    // instead of adding another, which would never be released.
    IVqdUT_BeamPtr first(CUTAcquisition::GetFirstBeamPointer(Group(document, g)), false);
    ASSERT_NE(first, nullptr) << g;
    EXPECT_EQ(first, Context(document, g, 0)->GetBeamGroupValue()) << g;
  }
  EXPECT_EQ(CUTAcquisition::GetFirstBeamPointer(nullptr), nullptr);
  IGroupUTPtr empty = Group(document, 1);
  // Group 1 was built with a single context, so removing it leaves the group empty, and the answer
  // is null as for a null group.
  ASSERT_EQ(empty->RemoveContext(0), S_OK);
  EXPECT_EQ(CUTAcquisition::GetFirstBeamPointer(empty), nullptr) << "a group without context 0";
}

TEST_F(UTSetupReading, ALinearGroupAtZeroDegreeOffsetsEachBeamOnThePatch) {
  IHXTIFF50Ptr document = SetupWith({3});
  ASSERT_EQ(Group(document, 0)->SetLawConfiguration(eLawConfiguration_Linear0Degree), S_OK);
  ASSERT_EQ(Group(document, 0)->SetInterfaceSkewAngle(0), S_OK);
  // The two offsets grow at different rates, so a mix-up of primary and secondary would show in
  // the results.
  for (ULONG k = 0; k < 3; ++k) Beam(document, 0, k, 2.0 * k, 0.5 * k);
  // The encoders are crossed on purpose, the scan on the second and the index on the first; the
  // offsets must follow the axes of the patch and not the encoder numbers.
  Axes(document, eAxisPositioning_Encoder2, eAxisPositioning_Encoder1);
  IMechanicalPtr mechanical = document->GetSetupGroupValue()->GetMechanicalGroupValue();
  while (mechanical->GetEncoderQtyValue() < 2) mechanical->AddEncoderValue();
  ASSERT_EQ(Patch(document)->SetScanIncrement(0.5), S_OK);
  ASSERT_EQ(Patch(document)->SetIndexIncrement(0.25), S_OK);
  acq_test::DriverlessEngine engine(nullptr, nullptr);
  ASSERT_TRUE(engine.SetSetupDocument(document));
  engine.InitACQMgr(nullptr, u"\\Temp", nullptr);
  for (ULONG k = 0; k < 3; ++k) {
    // Offsets are counted in cells of the patch: for beam 2 the primary 4.0 over a scan increment
    // of 0.5 gives 8, and the secondary 1.0 over an index increment of 0.25 gives 4.
    EXPECT_DOUBLE_EQ(engine.GetContextScanOffset(k), 4.0 * k) << k;
    EXPECT_DOUBLE_EQ(engine.GetContextIndexOffset(k), 2.0 * k) << k;
  }
}

// Every value the engine divides by, and the limits of its tables, refused with a reason; what the
// caller held stays as it was.
TEST_F(UTSetupReading, SetupsTheEngineCannotAcquireAreRefusedWithAReason) {
  using Edit = std::function<void(IHXTIFF50*)>;
  // Adds encoders until there are two, so that both resolutions can be set whatever the default
  // setup holds.
  auto encoders = [](IHXTIFF50* d, double first, double second) {
    IMechanicalPtr mechanical = d->GetSetupGroupValue()->GetMechanicalGroupValue();
    while (mechanical->GetEncoderQtyValue() < 2) mechanical->AddEncoderValue();
    ASSERT_EQ(mechanical->GetEncoderValue(0)->SetResolution(first), S_OK);
    ASSERT_EQ(mechanical->GetEncoderValue(1)->SetResolution(second), S_OK);
  };
  struct Case {
    const char* name;
    std::vector<ULONG> contexts;
    Edit edit;
    const char16_t* reason;
  };
  // Each row spoils one thing in a setup that is otherwise accepted, so the reason can only come
  // from that edit. Several rows spoil a later context or the second encoder, which a check of the
  // first one alone would let through. The last two rows lie just past the limits: nine groups
  // against 8, and 200 + 57 = 257 contexts against 256.
  const Case cases[] = {
      {"scan increment 0", {1}, [](IHXTIFF50* d) { ASSERT_EQ(Patch(d)->SetScanIncrement(0), S_OK); },
       u"The scan increment must be above 0."},
      {"index increment 0", {1}, [](IHXTIFF50* d) { ASSERT_EQ(Patch(d)->SetIndexIncrement(0), S_OK); },
       u"The index increment must be above 0."},
      {"scan encoder resolution 0", {1},
       [&](IHXTIFF50* d) {
         // The index axis is off here, so the 0 that is refused is the one on the scan encoder.
         Axes(d, eAxisPositioning_Encoder1, eAxisPositioning_Off);
         encoders(d, 0, 10);
       },
       u"The encoder resolution must not be 0."},
      {"index encoder resolution 0", {1},
       [&](IHXTIFF50* d) {
         Axes(d, eAxisPositioning_Encoder1, eAxisPositioning_Encoder2);
         encoders(d, 10, 0);
       },
       u"The encoder resolution must not be 0."},
      {"axis ratio 0", {1},
       [](IHXTIFF50* d) {
         Axes(d, eAxisPositioning_Time, eAxisPositioning_Time);
         ASSERT_EQ(Patch(d)->GetAxisValue(0)->SetRatio(0), S_OK);
       },
       u"The scan axis ratio must be above 0."},
      {"scale factor 0", {1, 2}, [](IHXTIFF50* d) { ASSERT_EQ(Context(d, 1, 1)->SetScaleFactor(0), S_OK); },
       u"The scale factor of a context must not be 0."},
      {"true depth at 90 degrees", {2},
       [](IHXTIFF50* d) {
         // True depth involves the cosine of the refracted angle, which is 0 at 90 degrees.
         // Context 0 keeps its own angle; only context 1 is at fault.
         ASSERT_EQ(Group(d, 0)->SetSoundPath(eTrueDepth), S_OK);
         ASSERT_EQ(Context(d, 0, 1)->GetBeamGroupValue()->SetRefractedAngle(90), S_OK);
       },
       u"A beam measured in true depth must not be refracted at 90 degrees."},
      {"groups sharing contexts", {2, 2}, [](IHXTIFF50* d) { ASSERT_EQ(Group(d, 1)->SetFirstContext(1), S_OK); },
       u"The contexts of the groups do not follow each other within the setup's contexts."},
      {"nine groups", {1, 1, 1, 1, 1, 1, 1, 1, 1}, [](IHXTIFF50*) {}, u"A setup holds at most 8 groups."},
      {"257 contexts", {200, 57}, [](IHXTIFF50*) {}, u"A setup holds 1 to 256 contexts."},
  };
  for (const Case& c : cases) {
    IHXTIFF50Ptr document = SetupWith(c.contexts);
    // The edit comes after SetupWith has brought the context indices up to date, so a first
    // context moved by hand, as in the row of groups sharing contexts, stays wrong until it is
    // read.
    c.edit(document);
    UTSettings settings;
    // A mark no setup here would produce: if it is still there after the refusal, the reader did
    // not touch the caller's settings.
    settings.contexts[0].pointQty = 12345;
    const char16_t* reason = acq::ReadUTSetupFigures(document, settings);
    ASSERT_NE(reason, nullptr) << c.name;
    EXPECT_EQ(std::u16string(reason), std::u16string(c.reason)) << c.name;
    EXPECT_EQ(settings.contexts[0].pointQty, 12345u) << c.name;
    EXPECT_EQ(settings.groupCount, 0u) << c.name;
    // The engine refuses it with the same reason and keeps what it held.
    acq_test::DriverlessEngine engine(nullptr, nullptr);
    // A new engine holds no contexts, so the count of 0 below means that nothing of the refused
    // setup was taken over.
    EXPECT_FALSE(engine.SetSetupDocument(document)) << c.name;
    ASSERT_NE(engine.SetupError(), nullptr) << c.name;
    EXPECT_EQ(std::u16string(engine.SetupError()), std::u16string(c.reason)) << c.name;
    EXPECT_EQ(engine.GetUTSettings().contextCount, 0u) << c.name;
  }
  // At 90 degrees a beam measured along its path is fine.
  IHXTIFF50Ptr document = SetupWith({1});
  // The same angle as in the refused row, but with the path measured along the beam, so the angle
  // is no obstacle.
  ASSERT_EQ(Group(document, 0)->SetSoundPath(eHalfPath), S_OK);
  ASSERT_EQ(Context(document, 0, 0)->GetBeamGroupValue()->SetRefractedAngle(90), S_OK);
  UTSettings settings;
  EXPECT_EQ(acq::ReadUTSetupFigures(document, settings), nullptr);
  // A null document is answered with a reason like any other refusal.
  EXPECT_NE(acq::ReadUTSetupFigures(nullptr, settings), nullptr);
}

}  // namespace
