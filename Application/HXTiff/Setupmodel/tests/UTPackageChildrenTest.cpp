// The children of the ultrasound package: the default tree of each mode, the old lists that an
// opened file is read with but that no copy or size carries, how copies fit the lists, and the
// indication table a file holds twice.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"

namespace {

using objecttree_test::kPath;

// The number of children of each list, in the package's child order.
struct Lists {
  // CountsOf, the stream operator and the Lists literals below fill or read these fields by
  // position. They share one type, so a field moved here without moving it there still compiles
  // and silently compares the wrong lists.
  ULONG layouts, userMenus, attenuations, modes, alarms, aScans, bScans, cScans, sScans, calculators, readingsLists;
  bool operator==(const Lists&) const = default;
};

// Braced initialisation runs the getters in the order of the fields, so this sequence has to match
// the declaration in Lists line by line.
Lists CountsOf(IUTPackage* p) {
  return {p->GetLayoutQtyValue(),
          p->GetPAUserMenu_UseOnlyToConvertQtyValue(),
          p->GetAttenuationQtyValue(),
          p->GetReadingsModeQtyValue(),
          p->GetAlarm_UseOnlyToConvertQtyValue(),
          p->GetAScanView_UseOnlyToConvertQtyValue(),
          p->GetBScanView_UseOnlyToConvertQtyValue(),
          p->GetCScanView_UseOnlyToConvertQtyValue(),
          p->GetSScanView_UseOnlyToConvertQtyValue(),
          p->GetCalculator_UseOnlyToConvertQtyValue(),
          p->GetReadingsList_UseOnlyToConvertQtyValue()};
}

// GoogleTest picks this up to print both sides of a failed EXPECT_EQ. Without it a mismatch would
// show up as raw bytes instead of eleven counts in child order.
std::ostream& operator<<(std::ostream& out, const Lists& l) {
  return out << l.layouts << ' ' << l.userMenus << ' ' << l.attenuations << ' ' << l.modes << ' ' << l.alarms << ' '
             << l.aScans << ' ' << l.bScans << ' ' << l.cScans << ' ' << l.sScans << ' ' << l.calculators << ' '
             << l.readingsLists;
}

// A package in memory or being saved starts with one layout, eight attenuations and two readings
// modes, and with no entry in the lists kept for conversion.
constexpr Lists kNewPackage{1, 0, 8, 2, 0, 0, 0, 0, 0, 0, 0};
// A package being opened has the same layouts, attenuations and modes, plus five user menus, three
// alarms, one A-scan, one B-scan, two C-scans, one S-scan and one calculator. Its readings lists
// still start empty.
constexpr Lists kOpeningPackage{1, 5, 8, 2, 3, 1, 1, 2, 1, 1, 0};

bool HoldsTable(IUTPackage* package) {
  // Starting from null means that a getter which fails without writing counts as no table.
  IDefectTableUT* table = nullptr;
  package->GetDefectTableUTGroup(&table);
  // The getter hands out a reference that the caller owns, so it is given back here. The line
  // after only compares the pointer with null and does not use the object.
  if (table) table->Release();
  return table != nullptr;
}

std::vector<BYTE> LayoutTypes(IUTPackage* package) {
  std::vector<BYTE> types;
  for (ULONG i = 0; i < package->GetLayoutQtyValue(); ++i) types.push_back(package->GetLayoutValue(i)->GetTypeValue());
  return types;
}

// Gives a package `count` layouts whose types count up from `first`.
void SetLayouts(IUTPackage* package, ULONG count, BYTE first) {
  while (package->GetLayoutQtyValue() > count) package->RemoveLayout(package->GetLayoutQtyValue() - 1);
  while (package->GetLayoutQtyValue() < count) package->AddLayoutValue();
  // At most one of the two loops above does any work, trimming from the end or appending. The
  // types are then rewritten for kept and new layouts alike: a count of 3 from 10 gives 10, 11,
  // 12, and a count of 0 leaves no layout.
  for (ULONG i = 0; i < count; ++i) package->GetLayoutValue(i)->SetType(static_cast<BYTE>(first + i));
}

struct Totals {
  ULONG names = 0, values = 0, tables = 0;
};

template <class Ptr>
Totals SizeOf(const Ptr& group) {
  // GetSize adds to the totals it is handed, so they have to start at zero for the result to be
  // the size of this one group.
  Totals t;
  // An ASSERT would not compile here, since it returns without a value and this function returns
  // Totals. A failing call is recorded and the totals are returned as they stand.
  EXPECT_EQ(group->GetSize(&t.names, &t.values, &t.tables), S_OK);
  return t;
}

class PackageChildren : public objecttree_test::ObjectTree {
 protected:
  IUTPackagePtr NewPackage() { return Make<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP"); }
  IUTPackagePtr ReopenPackage() { return Reopen<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP"); }
};

// Compiled callers reach a COM method by its position in the table, so a method inserted or moved
// in the interface breaks them without any compile error. The cases pin the ends of runs: the
// layout methods take 7 to 12, so the user menus start at 13, and the calculators take 126 to 131,
// so the current path follows at 132.
TEST_F(PackageChildren, TheInterfaceKeepsItsSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&IUTPackage::AddLayout), 7},
      {SlotOf(&IUTPackage::RemoveLayout), 12},
      {SlotOf(&IUTPackage::AddPAUserMenu_UseOnlyToConvert), 13},
      {SlotOf(&IUTPackage::AddAttenuation), 19},
      {SlotOf(&IUTPackage::AddReadingsList_UseOnlyToConvert), 25},
      {SlotOf(&IUTPackage::GetDefectTableUTGroup), 31},
      {SlotOf(&IUTPackage::CreateDefectTableUTGroup), 32},
      {SlotOf(&IUTPackage::SetAcquisitionRate), 33},
      {SlotOf(&IUTPackage::GetSize), 99},
      {SlotOf(&IUTPackage::SetCurrentLayout_UseOnlyToConvert), 100},
      {SlotOf(&IUTPackage::AddAScanView_UseOnlyToConvert), 102},
      {SlotOf(&IUTPackage::AddCalculator_UseOnlyToConvert), 126},
      {SlotOf(&IUTPackage::RemoveCalculator_UseOnlyToConvert), 131},
      {SlotOf(&IUTPackage::SetCurrentPath_UseOnlyToConvert), 132},
      {SlotOf(&IUTPackage::AddAlarm_UseOnlyToConvert), 134},
      {SlotOf(&IUTPackage::SetCurrentLayout_UseOnlyToConvert10To11), 140},
      {SlotOf(&IUTPackage::AddReadingsMode), 142},
      {SlotOf(&IUTPackage::RemoveReadingsMode), 147},
      {SlotOf(&IUTPackage::SetSScanFilenameTemplate_OBSOLETE), 148},
      {SlotOf(&IUTPackage::GetInspectionDataFilenameTemplate), 153},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(PackageChildren, TheDefaultTreeOfEachMode) {
  struct Case {
    const char* what;
    E_HXTIFF_MODE mode;
    Lists expected;
  };
  const Case cases[] = {
      {"in memory", E_HXTIFF_MODE_MEMORY, kNewPackage},
      {"while a file is opened", E_HXTIFF_MODE_FILE_OPEN, kOpeningPackage},
      {"while a file is saved", E_HXTIFF_MODE_FILE_SAVE, kNewPackage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HXTIFF_NODE_PTR group = nullptr;
    // The two file modes need a group inside a file to work on, while the memory case passes a
    // null group.
    if (c.mode != E_HXTIFF_MODE_MEMORY) group = Group(CreateWithSection(kPath), UTPackage_GROUP, u"UTPackage_GROUP");
    IUTPackagePtr package = Make<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP", c.mode, group);
    EXPECT_TRUE(HoldsTable(package));
    EXPECT_EQ(CountsOf(package), c.expected);
    if (c.mode != E_HXTIFF_MODE_MEMORY) {
      // The file is closed before the next turn creates one at the same path. Its content is not
      // read again here, unlike in the tests that close with 1 and then reopen.
      EXPECT_EQ(file->Close(0), S_OK);
    }
  }
}

TEST_F(PackageChildren, WithoutATableTheGetterAnswersByMode) {
  // Bare makes the package without its default tree, which is the way to get one that holds no
  // table.
  IUTPackagePtr bare = Bare<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP");
  // The value 1 is only a marker that is not null. It shows that the getter writes null itself,
  // even on the path where it returns E_FAIL.
  IDefectTableUT* table = reinterpret_cast<IDefectTableUT*>(1);
  EXPECT_EQ(bare->GetDefectTableUTGroup(&table), E_FAIL);
  EXPECT_EQ(table, nullptr);
  const HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), UTPackage_GROUP, u"UTPackage_GROUP");
  IUTPackagePtr saving = Bare<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP", E_HXTIFF_MODE_FILE_SAVE, group);
  // The first call has cleared the pointer, so the marker is set again. Otherwise the null check
  // after the next call would pass even if nothing were written.
  table = reinterpret_cast<IDefectTableUT*>(1);
  // While saving, a missing table is no error: the call succeeds with a null pointer. Callers in
  // this mode must test the pointer and not just the result.
  EXPECT_EQ(saving->GetDefectTableUTGroup(&table), S_OK);
  EXPECT_EQ(table, nullptr);

  LONG found = 0;
  const std::function<HRESULT(IUTPackage*)> finds[] = {
      [&](IUTPackage* p) { return p->FindLayout(nullptr, &found); },
      [&](IUTPackage* p) { return p->FindPAUserMenu_UseOnlyToConvert(nullptr, &found); },
      [&](IUTPackage* p) { return p->FindReadingsMode(nullptr, &found); },
      [&](IUTPackage* p) { return p->FindCalculator_UseOnlyToConvert(nullptr, &found); },
      [&](IUTPackage* p) { return p->FindReadingsList_UseOnlyToConvert(nullptr, &found); },
  };
  // The five searches are answered with E_NOTIMPL, and the index they were handed is not looked
  // at.
  for (const auto& find : finds) EXPECT_EQ(find(bare), E_NOTIMPL);
}

TEST_F(PackageChildren, AnOpenedFileKeepsItsOldListsWhichNoCopyCarries) {
  const HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), UTPackage_GROUP, u"UTPackage_GROUP");
  {
    // The block ends the package's life before the file is closed below, so no object still refers
    // to the group at that point.
    IUTPackagePtr opening = Make<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP", E_HXTIFF_MODE_FILE_OPEN, group);
    // The opening tree has no readings list, so one is added by hand. The angle set next marks the
    // calculator, which shows that values inside an old list reach the file and not just the
    // number of its entries.
    opening->AddReadingsList_UseOnlyToConvertValue();
    opening->GetCalculator_UseOnlyToConvertValue(0)->SetAngleStop(45.0);
  }
  ASSERT_EQ(file->Close(1), S_OK);

  IUTPackagePtr opened = ReopenPackage();
  Lists withReadings = kOpeningPackage;
  withReadings.readingsLists = 1;
  EXPECT_EQ(CountsOf(opened), withReadings);
  EXPECT_EQ(opened->GetCalculator_UseOnlyToConvertValue(0)->GetAngleStopValue(), 45.0);
  // A readings list has children of its own. Finding four readings shows that reopening descends a
  // further level below the package.
  EXPECT_EQ(opened->GetReadingsList_UseOnlyToConvertValue(0)->GetReadingQtyValue(), 4u) << "read in its turn";

  IUTPackagePtr copy = NewPackage();
  // Transfert copies from the object it is called on into its argument. The source holds five user
  // menus and three alarms here, yet the copy ends with none of either; only the one readings list
  // comes across.
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  Lists expected = kNewPackage;
  expected.readingsLists = 1;
  EXPECT_EQ(CountsOf(copy), expected);
}

TEST_F(PackageChildren, ACopyFitsTheListsToTheSourceUnlessItHasNone) {
  struct Case {
    ULONG source, destination;
    std::vector<BYTE> expected;
  };
  // An empty source leaves the destination's five layouts and their values alone. Otherwise the
  // destination is trimmed (5 to 3) or extended (1 to 4) and takes the source's values.
  const Case cases[] = {
      {0, 5, {100, 101, 102, 103, 104}},
      {3, 5, {10, 11, 12}},
      {4, 1, {10, 11, 12, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    IUTPackagePtr source = NewPackage(), destination = NewPackage();
    // The two ranges of types, from 10 and from 100, do not overlap, so the result tells whose
    // layouts survived and not merely how many there are.
    SetLayouts(source, c.source, 10);
    SetLayouts(destination, c.destination, 100);
    ASSERT_EQ(source->Transfert(destination), S_OK);
    EXPECT_EQ(LayoutTypes(destination), c.expected);
  }
}

TEST_F(PackageChildren, ACopyCarriesTheReadingsListsButNoneOfTheOtherOldLists) {
  IUTPackagePtr source = NewPackage();
  source->AddAlarm_UseOnlyToConvertValue();
  source->AddCScanView_UseOnlyToConvertValue();
  source->AddPAUserMenu_UseOnlyToConvertValue();
  source->AddReadingsList_UseOnlyToConvertValue();
  // The value goes into the second list, so finding it at index 1 afterwards shows that the lists
  // keep their order.
  source->AddReadingsList_UseOnlyToConvertValue()->GetReadingValue(0)->SetValue(7.5);

  IUTPackagePtr destination = NewPackage();
  destination->AddCalculator_UseOnlyToConvertValue();
  for (int i = 0; i < 3; ++i) destination->AddReadingsList_UseOnlyToConvertValue();
  ASSERT_EQ(source->Transfert(destination), S_OK);
  // The destination's three readings lists are cut to the source's two. Its single calculator
  // stays, so the other old lists are neither copied nor cleared.
  EXPECT_EQ(CountsOf(destination), (Lists{1, 0, 8, 2, 0, 0, 0, 0, 0, 1, 2}));
  EXPECT_EQ(destination->GetReadingsList_UseOnlyToConvertValue(1)->GetReadingValue(0)->GetValueValue(), 7.5);

  // A source without readings lists leaves the destination's.
  ASSERT_EQ(NewPackage()->Transfert(destination), S_OK);
  EXPECT_EQ(destination->GetReadingsList_UseOnlyToConvertQtyValue(), 2u);
}

TEST_F(PackageChildren, GetSizeCountsOneItemPerChildItCopies) {
  IUTPackagePtr package = NewPackage();
  // The children's own totals, then the package's: its own 608 and one item each for the table,
  // the layout, the eight attenuations and the two readings modes.
  Totals children;
  auto add = [&](IUnknown* child, auto typed) {
    // The totals pile up in `children` over the calls. The untyped pointer serves only the failure
    // message, and a failing ASSERT leaves just this lambda, not the test.
    ASSERT_EQ(typed->GetSize(&children.names, &children.values, &children.tables), S_OK) << child;
  };
  IDefectTableUTPtr table = package->GetDefectTableUTGroupValue();
  add(table, table);
  ILayoutPtr layout = package->GetLayoutValue(0);
  add(layout, layout);
  for (ULONG i = 0; i < 8; ++i) {
    IVqdUT_AttenuationPtr attenuation = package->GetAttenuationValue(i);
    add(attenuation, attenuation);
  }
  for (ULONG i = 0; i < 2; ++i) {
    IReadingsModePtr mode = package->GetReadingsModeValue(i);
    add(mode, mode);
  }
  const Totals whole = SizeOf(package);
  // The difference is 608 + 16 * 12 = 800. The 608 are 38 items of 16 bytes: the name and 37
  // settings.
  EXPECT_EQ(whole.tables - children.tables, 608u + 16 * (1 + 1 + 8 + 2));
  EXPECT_EQ(whole.names - children.names, 32u);
  // Five doubles take 40 bytes and the default texts the other 180: four of 18, two of 22, one of
  // 46 and one of 18.
  EXPECT_EQ(whole.values - children.values, 220u);

  // The old lists other than the readings lists add nothing.
  package->AddAlarm_UseOnlyToConvertValue();
  package->AddSScanView_UseOnlyToConvertValue();
  const Totals withOld = SizeOf(package);
  EXPECT_EQ(withOld.tables, whole.tables);
  IReadingsListPtr readings = package->AddReadingsList_UseOnlyToConvertValue();
  const Totals list = SizeOf(readings), withReadings = SizeOf(package);
  // A readings list costs the package one 16-byte item in its own table, besides the table of the
  // list itself.
  EXPECT_EQ(withReadings.tables, whole.tables + 16 + list.tables);
  EXPECT_EQ(withReadings.names, whole.names + list.names);
}

TEST_F(PackageChildren, OfTwoTablesInAFileTheSecondIsKept) {
  const HXTIFF_NODE_PTR package = Group(CreateWithSection(kPath), UTPackage_GROUP, u"UTPackage_GROUP");
  Group(package, DefectTableUT_GROUP, u"DefectTableUT_GROUP");
  // Only the second table receives a defect, so the count of 1 below tells which of the two the
  // package has kept.
  const HXTIFF_NODE_PTR second = Group(package, DefectTableUT_GROUP, u"DefectTableUT_GROUP");
  Group(second, DefectUT_GROUP, u"DefectUT_GROUP");
  ASSERT_EQ(file->Close(1), S_OK);

  IUTPackagePtr opened = ReopenPackage();
  EXPECT_EQ(opened->GetDefectTableUTGroupValue()->GetDefectUTQtyValue(), 1u);
  // The file holds no layouts, attenuations or modes, and none are made up: default children do
  // not stand in for ones missing from an opened file.
  EXPECT_EQ(CountsOf(opened), (Lists{}));
}

}  // namespace
