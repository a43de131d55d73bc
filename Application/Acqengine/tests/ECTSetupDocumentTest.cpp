// What the eddy-current engine reads of a live setup document and writes back into it, and the
// document's data group as the engine's data file.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Application/Acqengine/ECTSetupDocument.h"
#include "Application/HXTiff/Setupmodel/tests/DocumentFixture.h"

namespace {

// Fixture for the tests below. SetupWith builds a document in memory with known probe values, and
// Probe and Patch walk to the same first eddy-current setup and first patch that the tests edit
// before calling the acq functions.
class ECTSetupReading : public document_test::Document {
 protected:
  // An eddy-current document whose probe holds one group per entry of `types`, three elements
  // each: element j with position id 2 - j, at index position 1.5 j and scan position -j.
  IHXTIFF50Ptr SetupWith(const std::vector<ProbeECTSector_enumTypeOfSignal>& types) {
    IHXTIFF50Ptr document = Memory(E_HXTIFF_FILE_TYPE_ECT);
    IProbeECTPtr probe = Probe(document);
    while (probe->GetProbeECTSectorQtyValue() > 0) EXPECT_EQ(probe->RemoveProbeECTSector(0), S_OK);
    // Groups are added in the order of `types`, so an entry's position in the vector is also the
    // group's index in the probe.
    for (ProbeECTSector_enumTypeOfSignal type : types) {
      IProbeECTSectorPtr group = probe->AddProbeECTSectorValue();
      // The quantity is read after the group was added, so the first group gets 1 + 10 = 11, the
      // next 12, then 13. An id can therefore not be mistaken for a group index.
      EXPECT_EQ(group->SetSectorID(probe->GetProbeECTSectorQtyValue() + 10), S_OK);
      EXPECT_EQ(group->SetTypeOfSignal(type), S_OK);
      // The number of elements a new group starts with is not relied on: it is trimmed from the
      // end or filled up until exactly three remain.
      while (group->GetProbeECTElementQtyValue() > 3)
        EXPECT_EQ(group->RemoveProbeECTElement(group->GetProbeECTElementQtyValue() - 1), S_OK);
      while (group->GetProbeECTElementQtyValue() < 3) group->AddProbeECTElementValue();
      // The three values differ within an element and run in different directions: element 2 has
      // position id 0, index position 3.0 and scan position -2.0. A reader that sorts by id or
      // swaps the two positions fails the comparison.
      for (ULONG j = 0; j < 3; ++j) {
        IProbeECTElementPtr element = group->GetProbeECTElementValue(j);
        EXPECT_EQ(element->SetGeoID(static_cast<USHORT>(2 - j)), S_OK);
        EXPECT_EQ(element->SetIndexPosition(1.5 * j), S_OK);
        EXPECT_EQ(element->SetScanPosition(-1.0 * j), S_OK);
      }
    }
    return document;
  }
  static IProbeECTPtr Probe(IHXTIFF50* document) {
    return document->GetSetupGroupValue()->GetSetupECTValue(0)->GetProbeECTGroupValue();
  }
  static IPatchPtr Patch(IHXTIFF50* document) {
    return document->GetSetupGroupValue()->GetMechanicalGroupValue()->GetPatchValue(0);
  }
};

TEST_F(ECTSetupReading, TheProbeGroupsAndElementsAreReadAsTheDocumentHoldsThem) {
  IHXTIFF50Ptr document = SetupWith({ProbeECTSector_SIGNAL_RAW, ProbeECTSector_SIGNAL_MIX, ProbeECTSector_SIGNAL_AREA});
  IProbeECTPtr probe = Probe(document);
  IProbeECTSectorPtr mix = probe->GetProbeECTSectorValue(1);
  // Switching the group off must not drop it or its elements: the mix is still expected as the
  // second of three groups, with its own flag false and its elements' flags true.
  ASSERT_EQ(mix->SetActive(0), S_OK);
  while (mix->GetECTFilterQtyValue() < 2) mix->AddECTFilterValue();
  // Only the second filter is given a type, so the expected pair {0, eECTFilter_FIR_LP} also shows
  // that each filter keeps its slot.
  ASSERT_EQ(mix->GetECTFilterValue(1)->SetFilterType(eECTFilter_FIR_LP), S_OK);
  ASSERT_EQ(probe->GetProbeECTSectorValue(2)->GetProbeECTElementValue(1)->SetActive(0), S_OK);

  EctSetupFigures figures;
  // A null result means success; on failure the function returns something non-null, as the test
  // without a document expects.
  ASSERT_EQ(acq::ReadEctSetupFigures(document, figures), nullptr);
  struct Group {
    bool active;
    int signal;
    unsigned long id;
    int filters[2];
    bool elementActive[3];
  };
  const Group groups[] = {
      {true, acq::eSignalRaw, 11, {0, 0}, {true, true, true}},
      {false, acq::eSignalMix, 12, {0, eECTFilter_FIR_LP}, {true, true, true}},
      {true, acq::eSignalArea, 13, {0, 0}, {true, false, true}},
  };
  // The count is asserted before the loop because the loop indexes `sectors` by the expected
  // groups; the element count is asserted inside for the same reason.
  ASSERT_EQ(figures.probe.sectors.size(), std::size(groups));
  for (size_t s = 0; s < std::size(groups); ++s) {
    const acq::EctSector& read = figures.probe.sectors[s];
    const Group& g = groups[s];
    EXPECT_EQ(read.active, g.active) << s;
    EXPECT_EQ(read.signalType, g.signal) << s;
    EXPECT_EQ(read.sectorId, g.id) << s;
    EXPECT_EQ(read.filterTypes[0], g.filters[0]) << s;
    EXPECT_EQ(read.filterTypes[1], g.filters[1]) << s;
    ASSERT_EQ(read.elements.size(), 3u) << s;
    for (size_t j = 0; j < 3; ++j) {
      // j is unsigned and never exceeds 2 here, so 2 - j cannot wrap.
      EXPECT_EQ(read.elements[j].geoId, 2 - j) << s << "/" << j;
      EXPECT_EQ(read.elements[j].active, g.elementActive[j]) << s << "/" << j;
      EXPECT_EQ(read.elements[j].indexPosition, 1.5 * j) << s << "/" << j;
      EXPECT_EQ(read.elements[j].scanPosition, -1.0 * j) << s << "/" << j;
    }
  }
}

TEST_F(ECTSetupReading, ThePatchAndItsAxesAreReadAndTheFittedIndexGoesBack) {
  IHXTIFF50Ptr document = SetupWith({ProbeECTSector_SIGNAL_RAW});
  IPatchPtr patch = Patch(document);
  // All six patch numbers differ, so two fields exchanged by the reader would show in the vector
  // comparison.
  ASSERT_EQ(patch->SetScanStart(2), S_OK);
  ASSERT_EQ(patch->SetScanEnd(40), S_OK);
  ASSERT_EQ(patch->SetScanIncrement(0.5), S_OK);
  ASSERT_EQ(patch->SetIndexStart(-3), S_OK);
  ASSERT_EQ(patch->SetIndexEnd(9), S_OK);
  ASSERT_EQ(patch->SetIndexIncrement(0.25), S_OK);
  // The axes are crossed on purpose: axis 0, the scan, uses encoder 2 and axis 1, the index, uses
  // encoder 1.
  ASSERT_EQ(patch->GetAxisValue(0)->SetPositioning(eAxisPositioning_Encoder2), S_OK);
  ASSERT_EQ(patch->GetAxisValue(0)->SetRatio(3), S_OK);
  ASSERT_EQ(patch->GetAxisValue(1)->SetPositioning(eAxisPositioning_Encoder1), S_OK);
  IMechanicalPtr mechanical = document->GetSetupGroupValue()->GetMechanicalGroupValue();
  ASSERT_GE(mechanical->GetEncoderQtyValue(), 2u);
  // Resolutions are expected by encoder and not by axis: 12.5 stays in encoderResolution[0]
  // although the scan axis runs on the second encoder.
  ASSERT_EQ(mechanical->GetEncoderValue(0)->SetResolution(12.5), S_OK);
  ASSERT_EQ(mechanical->GetEncoderValue(1)->SetResolution(40), S_OK);

  EctSetupFigures figures;
  ASSERT_EQ(acq::ReadEctSetupFigures(document, figures), nullptr);
  const acq::EctPatch& p = figures.patch;
  // Exact comparison of doubles holds here because each of these values is representable in
  // binary.
  EXPECT_EQ((std::vector<double>{p.scanStart, p.scanEnd, p.scanIncrement, p.indexStart, p.indexEnd, p.indexIncrement}),
            (std::vector<double>{2, 40, 0.5, -3, 9, 0.25}));
  EXPECT_EQ(figures.axes.scanPositioning, acq::eEncoder2);
  EXPECT_EQ(figures.axes.indexPositioning, acq::eEncoder1);
  EXPECT_EQ(figures.axes.scanRatio, 3.0);
  EXPECT_EQ(figures.axes.encoderResolution[0], 12.5);
  EXPECT_EQ(figures.axes.encoderResolution[1], 40.0);

  // Only the index end and increment go back: the rest of the patch is the user's.
  acq::EctPatch fitted = p;
  fitted.indexEnd = 5;
  fitted.indexIncrement = 1.25;
  // A changed scan end is passed along with the fitted index values to prove it is ignored: the
  // document must still say 40, not 99.
  fitted.scanEnd = 99;
  ASSERT_TRUE(acq::WriteEctPatch(document, fitted));
  // `patch` was fetched before the write, so these reads show that the live document itself was
  // changed.
  EXPECT_EQ(patch->GetIndexEndValue(), 5.0);
  EXPECT_EQ(patch->GetIndexIncrementValue(), 1.25);
  EXPECT_EQ(patch->GetScanEndValue(), 40.0);
}

TEST_F(ECTSetupReading, WithoutADocumentNothingIsReadNorWritten) {
  EctSetupFigures figures;
  // A marker value: the failed read must leave the caller's figures as they were, so 7 has to
  // survive.
  figures.patch.scanEnd = 7;
  EXPECT_NE(acq::ReadEctSetupFigures(nullptr, figures), nullptr);
  EXPECT_EQ(figures.patch.scanEnd, 7.0);
  EXPECT_FALSE(acq::WriteEctPatch(nullptr, figures.patch));

  // A data file without a document can still be built and asked: requests to allocate or replace
  // return false, pointers come back null and numbers come back 0.
  acq::EctDocumentDataFile file(nullptr);
  unsigned long position = 5;
  EXPECT_FALSE(file.Allocate(16, &position));
  // The output position is not touched when the allocation is refused.
  EXPECT_EQ(position, 5u);
  EXPECT_EQ(file.Stream(), nullptr);
  EXPECT_EQ(file.View(), nullptr);
  EXPECT_FALSE(file.ReplaceItemValue(acq::kTagEctPrimaryData, 64));
  EXPECT_EQ(file.ItemValue(acq::kTagEctPrimaryData), 0u);
  EXPECT_EQ(file.AcquisitionQuantity(), 0u);
  EXPECT_EQ(file.LastAcquiredPosition().x, 0);
}

// An opened data file: what its data group recorded is read, nothing is written into it, and the
// block is read from a stream of its own.
TEST_F(ECTSetupReading, AnOpenedDataFileServesWhatItsDataGroupRecorded) {
  IHXTIFF50Ptr live = SetupWith({ProbeECTSector_SIGNAL_RAW});
  IDataPtr data = live->GetDataGroupValue();
  // The figures are set before saving, so the checks below can find them only if they travelled
  // through the file into the reopened document.
  ASSERT_EQ(data->SetLastXACQPosition(12), S_OK);
  ASSERT_EQ(data->SetLastYACQPosition(3), S_OK);
  ASSERT_EQ(data->SetAcquisitionQty(345), S_OK);
  ASSERT_EQ(Save(live, document_test::kFirst, E_HXTIFF_FILE_TYPE_ECT), S_OK);
  IHXTIFF50Ptr opened = Reopen(document_test::kFirst, E_HXTIFF_FILE_TYPE_ECT);

  acq::EctDocumentDataFile file(opened, document_test::kFirst);
  EXPECT_EQ(file.LastAcquiredPosition().x, 12);
  EXPECT_EQ(file.LastAcquiredPosition().y, 3);
  EXPECT_EQ(file.AcquisitionQuantity(), 345u);
  EXPECT_EQ(file.ItemValue(acq::kTagEctPrimaryData), 0u);  // a setup saved without data
  EXPECT_EQ(file.ItemValue(0x3EDA), 0u);                    // not the engine's tag
  unsigned long position = 0;
  // An opened document gives no room for new data: allocation and tag replacement are refused and
  // there is no mapped view, which leaves the stream as the way to the bytes.
  EXPECT_FALSE(file.Allocate(16, &position));
  EXPECT_FALSE(file.ReplaceItemValue(acq::kTagEctPrimaryData, 64));
  EXPECT_EQ(file.View(), nullptr);
  FILE* stream = file.Stream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(file.Stream(), stream);  // opened once
  char first = 0;
  // Reading one byte proves that the stream is really open on a file with content.
  EXPECT_EQ(std::fread(&first, 1, 1, stream), 1u);

  // The same opened document with another file name yields no stream, so the stream depends on the
  // name given and not on the document.
  acq::EctDocumentDataFile missing(opened, u"\\User\\Missing.hxt");
  EXPECT_EQ(missing.Stream(), nullptr);
}

}  // namespace
