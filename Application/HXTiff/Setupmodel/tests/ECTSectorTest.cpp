// The eddy-current probe sector: its twenty-nine values and their items, its default tree (an
// element, two filters, three alarm zones, a group base with a ruler per axis type and a palette),
// its group base, and the exact bytes and sizes of a sector saved on its own.
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoProbeECTSector.h"

namespace leafclass_test {
namespace {

using S = IProbeECTSector;

SetupClass Sector() {
  // Fifteen of the twenty-nine values are doubles, which make the 120 bytes beside the table; the
  // other fourteen stay in their items. With the group's name the table has 30 items, 480 bytes.
  // Several samples sit at the edge of their type: 4000000000 is above the largest signed 32-bit
  // number, and RefID and SubID take the two ends of a SHORT.
  return {"ProbeECTSector",
          &CLSID_ProbeECTSector,
          &hxtiff::OperationsOf<IProbeECTSector>(),
          15868,
          u"ProbeECTSector_GROUP",
          {
              Row<&S::SetLowerFrequency, &S::GetLowerFrequency>("LowerFrequency", 0x3EFC, hxt_TYPE_DOUBLE, 0.0, 1e3),
              Row<&S::SetUpperFrequency, &S::GetUpperFrequency>("UpperFrequency", 0x3FFC, hxt_TYPE_DOUBLE, 6e6, 2e6),
              Row<&S::SetActive, &S::GetActive>("Active", 0x40FC, hxt_TYPE_ULONG, 1, 0),
              Row<&S::SetGain, &S::GetGain>("Gain", 0x41FC, hxt_TYPE_DOUBLE, 0.0, 42.5),
              Row<&S::SetRotation, &S::GetRotation>("Rotation", 0x42FC, hxt_TYPE_DOUBLE, 0.0, 359.5),
              Row<&S::SetInjection, &S::GetInjection>("Injection", 0x43FC, hxt_TYPE_DOUBLE, 2.0, 20.0),
              Row<&S::SetFrequency, &S::GetFrequency>("Frequency", 0x44FC, hxt_TYPE_DOUBLE, 8e5, 1e5),
              Row<&S::SetSectorID, &S::GetSectorID>("SectorID", 0x45FC, hxt_TYPE_ULONG, 1, 4000000000.0),
              Row<&S::SetMaxInjection, &S::GetMaxInjection>("MaxInjection", 0x46FC, hxt_TYPE_DOUBLE, 14.0, 7.0),
              Row<&S::SetReference, &S::GetReference>("Reference", 0x47FC, hxt_TYPE_UCHAR, 0, 255),
              Row<&S::SetCalibGain, &S::GetCalibGain>("CalibGain", 0x48FC, hxt_TYPE_DOUBLE, 0.0, 3.5),
              Row<&S::SetCalibAngle, &S::GetCalibAngle>("CalibAngle", 0x49FC, hxt_TYPE_DOUBLE, 0.0, 45.0),
              Row<&S::SetCalibrated, &S::GetCalibrated>("Calibrated", 0x4CFC, hxt_TYPE_ULONG, eCalibNone, 3),
              Row<&S::SetCalibReference, &S::GetCalibReference>("CalibReference", 0x5EFC, hxt_TYPE_ULONG,
                                                                eReference_All, 11),
              Row<&S::SetRefID, &S::GetRefID>("RefID", 0x4DFC, hxt_TYPE_SHORT, -1, 32767),
              Row<&S::SetSubID, &S::GetSubID>("SubID", 0x4EFC, hxt_TYPE_SHORT, -1, -32768),
              // No signal type 0 exists; it is stored all the same.
              Row<&S::SetTypeOfSignal, &S::GetTypeOfSignal>("TypeOfSignal", 0x4FFC, hxt_TYPE_ULONG,
                                                            ProbeECTSector_SIGNAL_RAW, 0),
              Row<&S::SetMixType, &S::GetMixType>("MixType", 0x50FC, hxt_TYPE_ULONG, eMixType_1, 2),
              Row<&S::SetCalibAmplitude, &S::GetCalibAmplitude>("CalibAmplitude", 0x51FC, hxt_TYPE_DOUBLE, 5.0, 2.5),
              Row<&S::SetOffsetReal, &S::GetOffsetReal>("OffsetReal", 0x52FC, hxt_TYPE_LONG, 0, -1000),
              Row<&S::SetOffsetImag, &S::GetOffsetImag>("OffsetImag", 0x53FC, hxt_TYPE_LONG, 0, 1000),
              Row<&S::SetDefaultGain, &S::GetDefaultGain>("DefaultGain", 0x54FC, hxt_TYPE_DOUBLE, 0.0, 30.0),
              Row<&S::SetSpreadRatio, &S::GetSpreadRatio>("SpreadRatio", 0x56FC, hxt_TYPE_LONG, 0, -3),
              Row<&S::SetDeglitch, &S::GetDeglitch>("Deglitch", 0x57FC, hxt_TYPE_ULONG, 0, 8),
              Row<&S::SetAreaWinLength, &S::GetAreaWinLength>("AreaWinLength", 0x58FC, hxt_TYPE_ULONG, 0, 16),
              Row<&S::SetNbDefectPoint, &S::GetNbDefectPoint>("NbDefectPoint", 0x59FC, hxt_TYPE_DOUBLE, 0.0, 5.0),
              Row<&S::SetMaxCloseLength, &S::GetMaxCloseLength>("MaxCloseLength", 0x5BFC, hxt_TYPE_DOUBLE, 0.0,
                                                                0.01),
              Row<&S::SetDefectThreshold, &S::GetDefectThreshold>("DefectThreshold", 0x5CFC, hxt_TYPE_DOUBLE, 0.0,
                                                                  0.75),
              Row<&S::SetBandwith, &S::GetBandwith>("Bandwith", 0x5D4E, hxt_TYPE_DOUBLE, 0.0, 1.5),
          },
          120,
          480};
}

// The default tree makes one ruler for each axis type, 0 to 6, with the ruler's index equal to its
// type.
constexpr ULONG kAxisTypes = 7;

class ECTSectors : public SetupObject {
 protected:
  // A member of the fixture, so each test has its own description and can copy and alter it
  // without touching another test.
  const SetupClass c = Sector();

  IProbeECTSectorPtr MakeSector() { return IProbeECTSectorPtr(Make(c)); }

  // A sector in memory with its values and no children, as a parent would hold one that has lost
  // them.
  IProbeECTSectorPtr Childless() {
    IProbeECTSectorPtr sector;
    EXPECT_EQ(sector.CreateInstance(CLSID_ProbeECTSector), S_OK);
    // In memory mode the sector has neither a file nor a node, so both are null; the parent is
    // still given, as it receives the notices of changes.
    EXPECT_EQ(IHXTGroupPtr(sector)->InitGroup(nullptr, nullptr, 0, &parent, E_HXTIFF_MODE_MEMORY,
                                              E_HXTIFF_FILE_TYPE_UT, _bstr_t(c.groupName)),
              S_OK);
    // This sets the defaults of the values and stops there. CreateDefaultTree is not called, so
    // the three lists stay empty and there is no group base.
    EXPECT_EQ(sector->InitWithFileOrDefault(), S_OK);
    return sector;
  }

  // Saves `source` into a new file's sector group that has no children yet, so that the file only
  // grows during the copy.
  ULONG SaveAlone(IProbeECTSector* source) {
    ULONG names = 0, values = 0, tables = 0;
    // The sizes come from the source before anything is written, so the caller compares a forecast
    // with the real length of the file.
    EXPECT_EQ(source->GetSize(&names, &values, &tables), S_OK);
    // The group is made empty in a new section, and the destination is then bound to it in save
    // mode, so the transfer below writes straight into the file.
    HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), c.groupTag, c.groupName);
    {
      // The inner block releases the destination before the file is closed, so no object still
      // refers to the group's node at that point.
      IProbeECTSectorPtr destination;
      EXPECT_EQ(destination.CreateInstance(CLSID_ProbeECTSector), S_OK);
      EXPECT_EQ(IHXTGroupPtr(destination)->InitGroup(file, node, 0, &parent, E_HXTIFF_MODE_FILE_SAVE,
                                                     E_HXTIFF_FILE_TYPE_UT, _bstr_t(c.groupName)),
                S_OK);
      EXPECT_EQ(source->Transfert(destination), S_OK) << platform::ToUtf8(LastDescription());
    }
    EXPECT_EQ(file->Close(1), S_OK);
    return names + values + tables;
  }

  // The quantity method is passed as a pointer to member, so one helper checks the status and the
  // count for all three lists.
  static ULONG Count(IProbeECTSector* sector, HRESULT (STDMETHODCALLTYPE S::*qty)(ULONG*)) {
    ULONG n = 0;
    EXPECT_EQ((sector->*qty)(&n), S_OK);
    return n;
  }
};

TEST_F(ECTSectors, ANewSectorHoldsItsDefaultsAndItsDefaultChildren) {
  IProbeECTSectorPtr sector = MakeSector();
  Expect(sector, c, Defaults(c));
  EXPECT_EQ(Count(sector, &S::GetProbeECTElementQty), 1u);
  EXPECT_EQ(Count(sector, &S::GetECTFilterQty), 2u);
  EXPECT_EQ(Count(sector, &S::GetECTAlarmZoneQty), 3u);

  IGroupBasePtr base = sector->GetGroupBaseGroupValue();
  // The base is dereferenced right after this, so a null one has to stop the test.
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(base->GetRulerInfoQtyValue(), kAxisTypes);
  for (ULONG i = 0; i < kAxisTypes; ++i) EXPECT_EQ(base->GetRulerInfoValue(i)->GetAxisTypeValue(), i);
  ASSERT_EQ(base->GetInfoPaletteQtyValue(), 1u);
  IInfoPalettePtr palette = base->GetInfoPaletteValue(0);
  EXPECT_EQ(palette->GetPaletteIndexValue(), 0);
  EXPECT_EQ(palette->GetPaletteStartValue(), -10.0);
  EXPECT_EQ(palette->GetPaletteEndValue(), 10.0);
}

TEST_F(ECTSectors, ValuesAreStoredUncheckedAndOnlyANewOneMarksTheDocument) {
  IProbeECTSectorPtr sector = MakeSector();
  parent.notices.clear();
  // Writing the held defaults again must cause no notice. The next fill then gives one per
  // property, 29 in all, which holds because every sample in the description differs from its
  // default. A new row whose sample equals its default would fail the count.
  Fill(sector, c, Defaults(c));
  EXPECT_TRUE(parent.notices.empty());
  Fill(sector, c, Samples(c));
  EXPECT_EQ(parent.notices.size(), c.properties.size());
  Expect(sector, c, Samples(c));
}

TEST_F(ECTSectors, ASecondDefaultTreeAddsToTheSameGroupBase) {
  IProbeECTSectorPtr sector = MakeSector();
  IGroupBasePtr base = sector->GetGroupBaseGroupValue();
  // Changed since the first tree: the second sets the first seven rulers and palette 0 again.
  for (ULONG i = 0; i < kAxisTypes; ++i) ASSERT_EQ(base->GetRulerInfoValue(i)->SetAxisType(40 + i), S_OK);
  ASSERT_EQ(base->GetInfoPaletteValue(0)->SetPaletteStart(-3.0), S_OK);
  // The second call appends another set of children and then writes the defaults by index from 0.
  // Rulers 0 to 6 therefore get their types back, while the new ones, 7 to 13, keep type 0. In the
  // same way palette 0 returns to -10 and the new palette 1 stays at 0.
  ASSERT_EQ(sector->CreateDefaultTree(), S_OK);
  // The group base is a single child, not a list, so it is reused where the elements, filters and
  // zones double.
  EXPECT_EQ(sector->GetGroupBaseGroupValue(), base);
  EXPECT_EQ(Count(sector, &S::GetProbeECTElementQty), 2u);
  EXPECT_EQ(Count(sector, &S::GetECTFilterQty), 4u);
  EXPECT_EQ(Count(sector, &S::GetECTAlarmZoneQty), 6u);
  ASSERT_EQ(base->GetRulerInfoQtyValue(), 2 * kAxisTypes);
  for (ULONG i = 0; i < 2 * kAxisTypes; ++i)
    EXPECT_EQ(base->GetRulerInfoValue(i)->GetAxisTypeValue(), i < kAxisTypes ? i : 0u) << "ruler " << i;
  ASSERT_EQ(base->GetInfoPaletteQtyValue(), 2u);
  EXPECT_EQ(base->GetInfoPaletteValue(0)->GetPaletteStartValue(), -10.0);
  EXPECT_EQ(base->GetInfoPaletteValue(1)->GetPaletteStartValue(), 0.0) << "the new palette keeps its default";
}

TEST_F(ECTSectors, TheGroupBaseExistsOnlyOnceCreated) {
  IProbeECTSectorPtr sector = Childless();
  // A pointer that is neither null nor usable shows that the method itself writes null when it
  // fails. It must not be dereferenced or released, hence the raw pointer.
  IGroupBase* base = reinterpret_cast<IGroupBase*>(1);
  EXPECT_EQ(sector->GetGroupBaseGroup(&base), E_FAIL);
  EXPECT_EQ(base, nullptr);
  IGroupBasePtr created = sector->CreateGroupBaseGroupValue();
  // Creating a second time hands back the existing group base, so a caller may create without
  // asking first.
  EXPECT_EQ(sector->CreateGroupBaseGroupValue(), created);
  EXPECT_EQ(sector->GetGroupBaseGroupValue(), created);

  HXTIFF_NODE_PTR node = Group(CreateWithSection(kPath), c.groupTag, c.groupName);
  IProbeECTSectorPtr saving;
  ASSERT_EQ(saving.CreateInstance(CLSID_ProbeECTSector), S_OK);
  ASSERT_EQ(IHXTGroupPtr(saving)->InitGroup(file, node, 0, &parent, E_HXTIFF_MODE_FILE_SAVE, E_HXTIFF_FILE_TYPE_UT,
                                            _bstr_t(c.groupName)),
            S_OK);
  base = reinterpret_cast<IGroupBase*>(1);
  // In save mode a missing group base is no failure: the status is S_OK with a null pointer, where
  // the sector in memory answers E_FAIL. Code that serves both modes has to test the pointer as
  // well as the status.
  EXPECT_EQ(saving->GetGroupBaseGroup(&base), S_OK);
  EXPECT_EQ(base, nullptr);
}

TEST_F(ECTSectors, ACopyMakesTheGroupBaseOnlyWhereTheSourceHasOne) {
  IProbeECTSectorPtr withBase = MakeSector();
  IProbeECTSectorPtr without = Childless();
  // The destination has no group base, so the transfer must create one and fill it with the
  // source's seven rulers; ruler 6 is checked as the last of them.
  ASSERT_EQ(withBase->Transfert(without), S_OK);
  IGroupBasePtr made = without->GetGroupBaseGroupValue();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetRulerInfoQtyValue(), kAxisTypes);
  EXPECT_EQ(made->GetRulerInfoValue(6)->GetAxisTypeValue(), 6u);

  IProbeECTSectorPtr target = MakeSector();
  IGroupBasePtr kept = target->GetGroupBaseGroupValue();
  // The source has neither a base nor list entries, so nothing of the target's may be removed or
  // replaced, and the pointer taken before the copy must still be its base.
  ASSERT_EQ(Childless()->Transfert(target), S_OK);
  EXPECT_EQ(target->GetGroupBaseGroupValue(), kept);
  EXPECT_EQ(Count(target, &S::GetECTAlarmZoneQty), 3u) << "an empty list leaves the destination's";
}

// The bandwidth is the one item of another class byte: files hold it under 0x5D4E.
TEST_F(ECTSectors, ASectorAloneIsItsValuesExactly) {
  for (const auto& values : {Defaults(c), Samples(c)}) {
    // Children would add their own groups to the file, so a sector without them is what lets the
    // file be compared with the values alone.
    IProbeECTSectorPtr sector = Childless();
    Fill(sector, c, values);
    ULONG names = 0, large = 0, tables = 0;
    ASSERT_EQ(sector->GetSize(&names, &large, &tables), S_OK);
    EXPECT_EQ(names, 42u);
    EXPECT_EQ(large, c.largeValuesSize);
    EXPECT_EQ(tables, c.closeGroupSize);
    // The announced sum is 42 + 120 + 480 = 642 for both sets of values: the numbers change, but
    // their types and so their widths do not.
    const ULONG announced = SaveAlone(sector);
    const std::string written = HostContent(kHostPath);
    EXPECT_EQ(written, FileOf(c, values).str());
    EXPECT_EQ(written.size(), kFileFrame + announced);
  }
}

TEST_F(ECTSectors, ABandwidthUnderTheSectorsOwnClassByteIsNotRead) {
  SetupClass misplaced = c;
  // The bandwidth is taken as the last property, so a row added after it in the description would
  // make this test move another tag. The rest of the file stays as a normal one.
  misplaced.properties.back().tag = 0x5DFC;
  WriteHost(kHostPath, FileOf(misplaced, Samples(c)).str());
  IUnknownPtr opened = OpenGroup(c);
  // The start value of -1 shows that the getter wrote the zero; a bandwidth that had been read
  // would be the sample, 1.5.
  double bandwidth = -1;
  EXPECT_EQ(c.properties.back().get(opened, &bandwidth), S_OK);
  EXPECT_EQ(bandwidth, 0.0);
}

TEST_F(ECTSectors, AnItemAbsentFromAFileReadsZeroAndLeavesTheCopysValue) {
  // Three different numbers tell the cases apart: the sample 2e6 if the item were read, 0 when it
  // is absent, and the default 6e6 that the copy must keep. A property whose default is zero could
  // not separate the last two.
  const size_t missing = 1;  // the upper frequency, whose default is not zero
  WriteHost(kHostPath, FileOf(c, Samples(c), {missing}).str());
  IUnknownPtr opened = OpenGroup(c);
  std::vector<double> read = Samples(c);
  read[missing] = 0.0;
  Expect(opened, c, read);
  IProbeECTSectorPtr copy = MakeSector();
  // The copy passes over an absent item instead of writing the zero that the getter reports for
  // it.
  ASSERT_EQ(Transfert(opened, copy, c), S_OK);
  std::vector<double> copied = Samples(c);
  copied[missing] = c.properties[missing].defaultValue;
  Expect(copy, c, copied);
}

TEST_F(ECTSectors, FindIsNotOffered) {
  // A sector with its default tree is needed, because the first call passes an element the sector
  // really holds.
  IProbeECTSectorPtr sector = MakeSector();
  LONG found = 7;
  EXPECT_EQ(sector->FindProbeECTElement(sector->GetProbeECTElementValue(0), &found), E_NOTIMPL);
  EXPECT_EQ(sector->FindECTFilter(nullptr, &found), E_NOTIMPL);
  EXPECT_EQ(sector->FindECTAlarmZone(nullptr, &found), E_NOTIMPL);
}

TEST_F(ECTSectors, TheInterfaceKeepsItsSlots) {
  struct Case {
    size_t slot;
    size_t expected;
  };
  // The group base takes slots 7 and 8, and the three lists six each: 9 to 14, 15 to 20 and 21 to
  // 26. The values follow in the order of the rows, the setter of row n at 27 + 2n: CalibReference
  // is row 13, hence 53, and the getter of Bandwith, row 28, is at 84.
  const Case cases[] = {
      {SlotOf(&S::CreateGroupBaseGroup), 7},
      {SlotOf(&S::GetGroupBaseGroup), 8},
      {SlotOf(&S::AddProbeECTElement), 9},
      {SlotOf(&S::RemoveProbeECTElement), 14},
      {SlotOf(&S::AddECTFilter), 15},
      {SlotOf(&S::AddECTAlarmZone), 21},
      {SlotOf(&S::RemoveECTAlarmZone), 26},
      {SlotOf(&S::SetLowerFrequency), 27},
      {SlotOf(&S::SetCalibReference), 53},
      {SlotOf(&S::GetRefID), 56},
      {SlotOf(&S::GetBandwith), 84},
      {SlotOf(&S::CreateDefaultTree), 85},
      {SlotOf(&S::Transfert), 88},
      {SlotOf(&S::GetSize), 89},
  };
  for (const Case& k : cases) EXPECT_EQ(k.slot, k.expected);
}

}  // namespace
}  // namespace leafclass_test
