// The ultrasound package's settings and the report print setup: defaults, saved bytes, reopening,
// copies and sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using vectors::Bytes;

// One setting of the package: its item, its default and a sample that differs from it. A number
// travels as a double, a text as UTF-16.
struct Setting {
  // Used only in failure messages, to tell which row of the table went wrong.
  const char* name;
  USHORT tag;
  // The type of the item in the file, which decides where a value is stored and how it is masked.
  // It can differ from the C++ type of the accessors: a LONG flag such as CursorEnable is saved as
  // hxt_TYPE_ULONG.
  USHORT type;
  double byDefault;
  // Null in the rows for numbers, as is textSample. IsText has to be asked before either is made
  // into a string.
  const char16_t* textByDefault;
  double sample;
  const char16_t* textSample;
  // Both calls take a number and a text so that all rows share one signature. Each row uses the
  // one that fits its type and ignores the other.
  std::function<HRESULT(IUTPackage*, double, BSTR)> set;
  std::function<HRESULT(IUTPackage*, double*, BSTR*)> get;
};

// The value passes through int64_t on its way to T, so a negative sample such as -7 becomes a
// whole number before it is narrowed. The getter's result is returned, and the caller's double is
// written even if the getter fails.
#define NUMBER(P, T)                                                                                \
  [](IUTPackage* p, double v, BSTR) { return p->Set##P(static_cast<T>(static_cast<int64_t>(v))); }, \
      [](IUTPackage* p, double* v, BSTR*) {                                                         \
        T x{};                                                                                      \
        const HRESULT hr = p->Get##P(&x);                                                           \
        *v = static_cast<double>(x);                                                                \
        return hr;                                                                                  \
      }
#define REAL(P)                                               \
  [](IUTPackage* p, double v, BSTR) { return p->Set##P(v); }, \
      [](IUTPackage* p, double* v, BSTR*) { return p->Get##P(v); }
// The text handed out by the getter belongs to the caller, who has to free it with SysFreeString,
// as Expect does.
#define WORDS(P)                                              \
  [](IUTPackage* p, double, BSTR t) { return p->Set##P(t); }, \
      [](IUTPackage* p, double*, BSTR* t) { return p->Get##P(t); }

// In copying order.
const std::vector<Setting>& Settings() {
  // SavedSamples walks these rows to lay out both the large values and the items, so their order
  // is part of the expected bytes and a new setting belongs at its place in it. The text samples
  // cover the storage cases: an empty one, one of a single character and several longer ones.
  static const std::vector<Setting> settings = {
      {"AcquisitionRate", UTPackage_ACQ_RATE, hxt_TYPE_SHORT, 60, nullptr, 1000, nullptr,
       NUMBER(AcquisitionRate, USHORT)},
      {"AcquisitionRateMode", UTPackage_ACQ_RATE_MODE, hxt_TYPE_ULONG, 2, nullptr, 3, nullptr,
       NUMBER(AcquisitionRateMode, VqdUT_enumAcqRateMode)},
      {"AScanDivider", UTPackage_GLOBAL_ASCAN_DIVIDER, hxt_TYPE_DOUBLE, 0, nullptr, 2.5, nullptr, REAL(AScanDivider)},
      {"RejectLevel", UTPackage_REJECT_LEVEL, hxt_TYPE_SHORT, 0, nullptr, 20, nullptr, NUMBER(RejectLevel, USHORT)},
      {"CurrentLayout", UTPackage_CURRENT_LAYOUT, hxt_TYPE_ULONG, 0, nullptr, 29, nullptr,
       NUMBER(CurrentLayout, eLayoutID)},
      {"CursorEnable", UTPackage_CURSOR_ENABLE, hxt_TYPE_ULONG, 0, nullptr, 1, nullptr, NUMBER(CursorEnable, LONG)},
      {"GateEnable", UTPackage_GATE_ENABLE, hxt_TYPE_ULONG, 1, nullptr, 0, nullptr, NUMBER(GateEnable, LONG)},
      {"GridColor", UTPackage_GRID_COLOR, hxt_TYPE_LONG, -1, nullptr, 0x00FF00, nullptr, NUMBER(GridColor, LONG)},
      {"GridSize", UTPackage_GRID_SIZE, hxt_TYPE_ULONG, 0, nullptr, 4, nullptr,
       NUMBER(GridSize, UTPackage_enumGridSize)},
      {"SaveMode", UTPackage_DATA_TO_SAVE, hxt_TYPE_ULONG, 8, nullptr, 42, nullptr,
       NUMBER(SaveMode, EUltrasoundSaveMode)},
      {"InspectionData", UTPackage_INSPECTION_DATA, hxt_TYPE_ULONG, 0, nullptr, 2, nullptr,
       NUMBER(InspectionData, EUltrasoundInspectionData)},
      {"ReadingsSelector_UseOnlyToConvert", UTPackage_READINGS_SELECTOR, hxt_TYPE_ULONG, 0, nullptr, 1, nullptr,
       NUMBER(ReadingsSelector_UseOnlyToConvert, EReadingsList)},
      {"Reading1ID_UseOnlyToConvert", UTPackage_READING_RESULT_1, hxt_TYPE_UCHAR, 0, nullptr, 11, nullptr,
       NUMBER(Reading1ID_UseOnlyToConvert, BYTE)},
      {"Reading2ID_UseOnlyToConvert", UTPackage_READING_RESULT_2, hxt_TYPE_UCHAR, 6, nullptr, 12, nullptr,
       NUMBER(Reading2ID_UseOnlyToConvert, BYTE)},
      {"Reading3ID_UseOnlyToConvert", UTPackage_READING_RESULT_3, hxt_TYPE_UCHAR, 3, nullptr, 13, nullptr,
       NUMBER(Reading3ID_UseOnlyToConvert, BYTE)},
      {"Reading4ID_UseOnlyToConvert", UTPackage_READING_RESULT_4, hxt_TYPE_UCHAR, 8, nullptr, 255, nullptr,
       NUMBER(Reading4ID_UseOnlyToConvert, BYTE)},
      {"DisplayDefectTable", UTPackage_DISPLAY_DEFECT_TABLE, hxt_TYPE_ULONG, 0, nullptr, 1, nullptr,
       NUMBER(DisplayDefectTable, LONG)},
      {"SelectedDefect", UTPackage_SELECTED_DEFECT, hxt_TYPE_LONG, 0, nullptr, -7, nullptr,
       NUMBER(SelectedDefect, LONG)},
      {"DefectUTImage", UTPackage_DEFECT_UT_IMAGE, hxt_TYPE_ULONG, 0, nullptr, 1, nullptr, NUMBER(DefectUTImage, LONG)},
      {"DisplaySizingCurves", UTPackage_TCG_CURVE_ENABLE, hxt_TYPE_ULONG, 1, nullptr, 0, nullptr,
       NUMBER(DisplaySizingCurves, LONG)},
      {"AutoProgram", UTPackage_AUTO_PROGRAM, hxt_TYPE_ULONG, 1, nullptr, 0, nullptr, NUMBER(AutoProgram, LONG)},
      {"DacCurveStep", UTPackage_DAC_CURVE_STEP, hxt_TYPE_DOUBLE, 3.0, nullptr, 6.0, nullptr, REAL(DacCurveStep)},
      {"DacReferenceAmplitudeOffset", UTPackage_DAC_REFERENCE_AMPLITUDE_OFFSET, hxt_TYPE_DOUBLE, 0, nullptr, -1.5,
       nullptr, REAL(DacReferenceAmplitudeOffset)},
      {"DepthMinThickness", UTPackage_DEPTH_MIN_THICKNESS, hxt_TYPE_DOUBLE, 0.00005, nullptr, 0.001, nullptr,
       REAL(DepthMinThickness)},
      {"DepthMaxThickness", UTPackage_DEPTH_MAX_THICKNESS, hxt_TYPE_DOUBLE, 0.05, nullptr, 0.1, nullptr,
       REAL(DepthMaxThickness)},
      {"EchoQty", UTPackage_ECHO_QTY, hxt_TYPE_ULONG, 1, nullptr, 4, nullptr, NUMBER(EchoQty, ULONG)},
      {"CurrentLayout_UseOnlyToConvert", UTPackage_CURRENT_LAYOUT_OLD_USED_FOR_BACKWARD_COMPATIBILITY_ONLY,
       hxt_TYPE_UCHAR, 0, nullptr, 9, nullptr, NUMBER(CurrentLayout_UseOnlyToConvert, BYTE)},
      {"CurrentLayout_UseOnlyToConvert10To11",
       UTPackage_CURRENT_LAYOUT_OLD_USED_FOR_BACKWARD_COMPATIBILITY_10_TO_11_ONLY, hxt_TYPE_ULONG, 0, nullptr, 17,
       nullptr, NUMBER(CurrentLayout_UseOnlyToConvert10To11, eLayoutID)},
      {"CurrentPath_UseOnlyToConvert", UTPackage_CURRENT_PATH_OLD_USED_FOR_BACKWARD_COMPATIBILITY_ONLY, hxt_TYPE_ULONG,
       0, nullptr, 2, nullptr, NUMBER(CurrentPath_UseOnlyToConvert, ePathID)},
      {"InspectionDataFilenameTemplate", UTPackage_INSPECTION_DATA_FILENAME_TEMPLATE, hxt_TYPE_STRING, 0, u"Data####",
       0, u"Weld##", WORDS(InspectionDataFilenameTemplate)},
      {"AScanFilenameTemplate_OBSOLETE", UTPackage_A_SCAN_FILENAME_TEMPLATE, hxt_TYPE_STRING, 0, u"Data####", 0, u"A#",
       WORDS(AScanFilenameTemplate_OBSOLETE)},
      {"CScanFilenameTemplate_OBSOLETE", UTPackage_C_SCAN_FILENAME_TEMPLATE, hxt_TYPE_STRING, 0, u"Data####", 0, u"",
       WORDS(CScanFilenameTemplate_OBSOLETE)},
      {"SScanFilenameTemplate_OBSOLETE", UTPackage_S_SCAN_FILENAME_TEMPLATE, hxt_TYPE_STRING, 0, u"Data####", 0, u"S",
       WORDS(SScanFilenameTemplate_OBSOLETE)},
      {"ReportFilenameTemplate", UTPackage_REPORT_FILENAME_TEMPLATE, hxt_TYPE_STRING, 0, u"Report####", 0,
       u"..\\Report#", WORDS(ReportFilenameTemplate)},
      {"ScreenFilenameTemplate", UTPackage_SCREEN_FILENAME_TEMPLATE, hxt_TYPE_STRING, 0, u"Screen####", 0, u"Shot",
       WORDS(ScreenFilenameTemplate)},
      {"LoadedLawFilename", UTPackage_LOADED_LAW_FILENAME, hxt_TYPE_STRING, 0, u"&#&NO_LAW_FILE_LOAD&#&", 0,
       u"\\Storage Card\\Laws\\Sector.law", WORDS(LoadedLawFilename)},
      {"ReportTemplateName", UTPackage_REPORT_TEMPLATE_NAME, hxt_TYPE_STRING, 0, u"Complete", 0, u"Short",
       WORDS(ReportTemplateName)},
  };
  return settings;
}

#undef NUMBER
#undef REAL
#undef WORDS

bool IsText(const Setting& s) { return s.type == hxt_TYPE_STRING; }

// A failing ASSERT ends only this function, so the calling test goes on with the remaining
// settings unset. For a number the empty text is passed but ignored.
void SetSamples(IUTPackage* package) {
  for (const Setting& s : Settings())
    ASSERT_EQ(s.set(package, s.sample, _bstr_t(s.textSample ? s.textSample : u"")), S_OK) << s.name;
}

// Every setting holds either its sample or its default.
void Expect(IUTPackage* package, bool samples) {
  for (const Setting& s : Settings()) {
    // No row has this number as its default or its sample, so a getter that succeeds without
    // writing is caught.
    double number = -12345;
    BSTR text = nullptr;
    EXPECT_EQ(s.get(package, &number, &text), S_OK) << s.name;
    if (IsText(s)) {
      // A null BSTR stands for an empty text, so it is turned into one before the comparison.
      EXPECT_EQ(std::u16string(text ? text : u""), samples ? s.textSample : s.textByDefault) << s.name;
      SysFreeString(text);
    } else {
      // The doubles are compared exactly, without a tolerance, because a setting is stored and
      // read back but not computed with.
      EXPECT_EQ(number, samples ? s.sample : s.byDefault) << s.name;
    }
  }
}

class Packages : public objecttree_test::ObjectTree {
 protected:
  IUTPackagePtr NewPackage() { return Make<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP"); }
  ULONG SavePackage(IUTPackage* package) {
    return Save(IUTPackagePtr(package), CLSID_UTPackage, UTPackage_GROUP, u"UTPackage_GROUP");
  }
  IUTPackagePtr ReopenPackage() { return Reopen<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP"); }
  // A package with its values and without children, and its save into a package without any.
  IUTPackagePtr NewChildlessPackage() {
    // Bare leaves out the default children, and InitWithFileOrDefault then supplies the values.
    // The sizes and bytes of such a package are its own alone.
    IUTPackagePtr package = Bare<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP");
    EXPECT_EQ(package->InitWithFileOrDefault(), S_OK);
    return package;
  }
  ULONG SaveChildless(IUTPackage* package) {
    ULONG names = 0, values = 0, tables = 0;
    // The size is taken from the source before anything is copied, so that a test can compare the
    // announced size with the file that results.
    EXPECT_EQ(package->GetSize(&names, &values, &tables), S_OK);
    const HXTIFF_NODE_PTR group = Group(CreateWithSection(objecttree_test::kPath), UTPackage_GROUP, u"UTPackage_GROUP");
    {
      // The destination must be without children too, since a default tree would add groups to the
      // file. Its block ends before the file is closed.
      IUTPackagePtr destination =
          Bare<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP", E_HXTIFF_MODE_FILE_SAVE, group);
      EXPECT_EQ(package->Transfert(destination), S_OK);
    }
    EXPECT_EQ(file->Close(1), S_OK);
    return names + values + tables;
  }
};

TEST_F(Packages, ANewPackageHoldsItsDefaultsAndIsNoChange) {
  IUTPackagePtr package = NewPackage();
  Expect(package, false);
  // Filling in the defaults must not reach the parent as a change, or a document would count as
  // modified as soon as it is created.
  EXPECT_TRUE(parent.notices.empty());
}

TEST_F(Packages, SettingAValueMarksTheDocumentOnlyWhenItChanges) {
  struct Case {
    const char* what;
    std::function<HRESULT(IUTPackage*)> set;
    size_t notices;
  };
  const Case cases[] = {
      {"the grid colour it has", [](IUTPackage* p) { return p->SetGridColor(-1); }, 0},
      {"another grid colour", [](IUTPackage* p) { return p->SetGridColor(0); }, 1},
      {"the report template it has", [](IUTPackage* p) { return p->SetReportTemplateName(_bstr_t(u"Complete")); }, 0},
      {"another law file", [](IUTPackage* p) { return p->SetLoadedLawFilename(_bstr_t(u"x.law")); }, 1},
      {"a save mode outside the list",
       [](IUTPackage* p) { return p->SetSaveMode(static_cast<EUltrasoundSaveMode>(42)); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The notices are cleared before the package is made, so a notice sent during creation would
    // be counted as well. Each case takes a fresh package so that it compares against the
    // defaults.
    parent.notices.clear();
    IUTPackagePtr package = NewPackage();
    EXPECT_EQ(c.set(package), S_OK);
    EXPECT_EQ(parent.notices.size(), c.notices);
  }
  IUTPackagePtr package = NewPackage();
  ASSERT_EQ(package->SetSaveMode(static_cast<EUltrasoundSaveMode>(42)), S_OK);
  // The number is kept as given: it is neither refused nor brought back into the range of the
  // enumeration.
  EXPECT_EQ(package->GetSaveModeValue(), 42);
}

TEST_F(Packages, GetSizeCountsEveryItemDoublesAndLongTexts) {
  IUTPackagePtr package = NewChildlessPackage();
  // The totals start at 1, 2 and 3 rather than zero to show that GetSize adds to them and does not
  // overwrite them.
  ULONG names = 1, values = 2, tables = 3;
  ASSERT_EQ(package->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(names, 1u + 32);
  // Five doubles of 8 bytes make 40. A text takes two bytes per character and its terminating
  // zero: "Data####" is 2 * 9 = 18, four times, the report and screen templates 22 each, the law
  // file text 46 and "Complete" 18.
  EXPECT_EQ(values, 2u + 40 + 4 * 18 + 22 + 22 + 46 + 18);
  EXPECT_EQ(tables, 3u + 608);
}

// The saved package: its name, the large values in copying order, its table, the section's.
Bytes SavedSamples() {
  Bytes large;
  std::vector<uint32_t> values;  // what each item holds: the value itself or its offset
  // The header takes 40 bytes, the section's name 2 * 18 = 36 and the package's name 2 * 16 = 32,
  // so the first large value lies at 108.
  constexpr uint32_t kLargeStart = 40 + 36 + 32;
  for (const Setting& s : Settings()) {
    // The offset is taken before the value is appended. With the samples, AScanDivider lies at
    // 108, DacCurveStep at 116 and the first text, after five doubles, at 148.
    const uint32_t at = kLargeStart + static_cast<uint32_t>(large.size());
    if (s.type == hxt_TYPE_DOUBLE) {
      large.F64(s.sample);
      values.push_back(at);
    } else if (IsText(s)) {
      const std::u16string text = s.textSample;
      // An item has four bytes for its value, and the terminating zero counts too. "S" needs 4 and
      // stays in the item, while "A#" needs 6 and moves out.
      if (2 * (text.size() + 1) > 4) {
        large.Text(text);
        values.push_back(at);
      } else {
        // An empty text is stored as 0, and "S" as its character code 83.
        values.push_back(text.empty() ? 0 : text[0]);
      }
    } else {
      const int64_t number = static_cast<int64_t>(s.sample);
      const uint32_t bits = static_cast<uint32_t>(number);
      // Short types keep only their own bits, so the rest of the field is zero. A LONG keeps all
      // 32: the sample -7 is stored as 0xFFFFFFF9.
      values.push_back(s.type == hxt_TYPE_SHORT ? bits & 0xFFFF : s.type == hxt_TYPE_UCHAR ? bits & 0xFF : bits);
    }
  }
  const uint32_t table = kLargeStart + static_cast<uint32_t>(large.size());
  // The name is an item too, which gives 1 + 37 = 38 items and a table of 608 bytes.
  const uint32_t items = 1 + static_cast<uint32_t>(Settings().size());
  const uint32_t section = table + 16 * items;
  Bytes b;
  // The section's table comes last and holds two items, so the last argument, 32 bytes on, is also
  // the length of the file.
  b.Header(vectors::kVersion, 2, section, section + 32);
  b.Text(u"FileContent_GROUP").Text(u"UTPackage_GROUP");
  b.Raw(large.str());
  // The name's item gives its length in bytes, 32, whereas the text settings below count
  // characters.
  b.Item(vectors::kName, hxt_TYPE_STRING, 32, 76);
  for (size_t i = 0; i < Settings().size(); ++i) {
    const Setting& s = Settings()[i];
    // The terminating zero is included, so "A#" counts 3 and an empty text 1.
    const uint32_t count = IsText(s) ? static_cast<uint32_t>(std::u16string(s.textSample).size() + 1) : 1;
    b.Item(s.tag, s.type, count, values[i]);
  }
  // The item that points to the package carries the number of items in its table, not a size in
  // bytes.
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(UTPackage_GROUP, hxt_TYPE_GROUP, items, table);
  return b;
}

TEST_F(Packages, ASavedPackageIsEveryItemWithItsTagAndType) {
  IUTPackagePtr package = NewChildlessPackage();
  SetSamples(package);
  const ULONG announced = SaveChildless(package);
  const Bytes expected = SavedSamples();
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  // Besides what GetSize announces, the file holds the header (40), the section's name (36) and
  // the section's two items (32), so the frame has to come to 108.
  EXPECT_EQ(kFileFrame + announced, expected.size());
}

TEST_F(Packages, AReopenedPackageReadsItsFileAndCopiesBack) {
  // This package has its default children, so the round trip shows that the settings also survive
  // with child groups saved beside them.
  IUTPackagePtr package = NewPackage();
  SetSamples(package);
  const ULONG announced = SavePackage(package);

  IUTPackagePtr opened = ReopenPackage();
  Expect(opened, true);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  // The opened package must announce the size the first one did. An item lost or added on the way
  // through the file would show up here even if the settings agree.
  EXPECT_EQ(names + values + tables, announced);

  IUTPackagePtr copy = NewPackage();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  Expect(copy, true);
}

TEST_F(Packages, AnOpenedPackageWithoutItemsGivesZerosAndCopiesNothing) {
  // A package group with its name only.
  Bytes fixed;
  // The package's name ends at 76 + 32 = 108, where its table of one item starts. The section's
  // table follows at 124 and ends at 156.
  fixed.Header(vectors::kVersion, 2, 124, 156);
  fixed.Text(u"FileContent_GROUP").Text(u"UTPackage_GROUP");
  fixed.Item(vectors::kName, hxt_TYPE_STRING, 32, 76);
  fixed.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(UTPackage_GROUP, hxt_TYPE_GROUP, 1, 108);
  WriteHost(kHostPath, fixed.str());

  IUTPackagePtr opened = ReopenPackage();
  // The marker shows that the getter writes the pointer even when the item is missing. If it
  // stayed, the code below would read and free an invalid address.
  BSTR name = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(opened->GetReportTemplateName(&name), S_OK);
  EXPECT_EQ(std::u16string(name ? name : u""), u"") << "not the default";
  SysFreeString(name);
  // The default would be 60. An opened package reports what its file holds, and a missing number
  // reads as zero.
  EXPECT_EQ(opened->GetAcquisitionRateValue(), 0);

  IUTPackagePtr copy = NewPackage();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  // The zeros read above are not carried over. A missing item is skipped in the copy, so the
  // destination keeps its own defaults.
  Expect(copy, false);
}

// ---- Report print setup ------------------------------------------------------------------------

class ReportPrintSetups : public objecttree_test::ObjectTree {
 protected:
  IReportPrintSetupPtr NewSetup() {
    return Make<IReportPrintSetupPtr>(CLSID_ReportPrintSetup, u"ReportPrintSetup_GROUP");
  }
};

TEST_F(ReportPrintSetups, TheInterfaceKeepsItsSlots) {
  // The ten accessors of the five values fill slots 7 to 16, from the view's setter to the user
  // field's getter, and CreateDefaultTree comes right after them.
  EXPECT_EQ(SlotOf(&IReportPrintSetup::SetIncludeView), 7u);
  EXPECT_EQ(SlotOf(&IReportPrintSetup::GetIncludeUserField), 16u);
  EXPECT_EQ(SlotOf(&IReportPrintSetup::CreateDefaultTree), 17u);
  EXPECT_EQ(SlotOf(&IReportPrintSetup::GetSize), 21u);
}

TEST_F(ReportPrintSetups, DefaultsValuesAndNotices) {
  IReportPrintSetupPtr setup = NewSetup();
  EXPECT_EQ(setup->GetIncludeUserFieldValue(), 0);
  EXPECT_EQ(setup->GetIncludeProbeValue(), 0);
  EXPECT_EQ(setup->GetIncludeSetupValue(), 1);
  EXPECT_EQ(setup->GetIncludeNoteValue(), 0);
  EXPECT_EQ(setup->GetIncludeViewValue(), E_INCLUDE_VIEW_CURRENT_LAYOUT);

  // Setup is already 1 by default, so setting it again sends no notice; only the change to 0 below
  // does.
  ASSERT_EQ(setup->SetIncludeSetup(1), S_OK);
  EXPECT_TRUE(parent.notices.empty());
  ASSERT_EQ(setup->SetIncludeSetup(0), S_OK);
  EXPECT_EQ(parent.notices.size(), 1u);
  // E_INCLUDE_VIEW_QTY has the value 3 and is stored like any other number, without a check
  // against the list.
  ASSERT_EQ(setup->SetIncludeView(E_INCLUDE_VIEW_QTY), S_OK);
  EXPECT_EQ(setup->GetIncludeViewValue(), 3);

  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(setup->GetSize(&names, &values, &tables), S_OK);
  // The name has 22 characters and a terminating zero, 2 * 23 = 46 bytes. No value is too large
  // for its item, so the second total is 0, and the name and five values make 6 * 16 = 96.
  EXPECT_EQ(names, 46u);
  EXPECT_EQ(values, 0u);
  EXPECT_EQ(tables, 96u);
}

TEST_F(ReportPrintSetups, SavedReopenedAndCopied) {
  IReportPrintSetupPtr setup = NewSetup();
  ASSERT_EQ(setup->SetIncludeUserField(1), S_OK);
  // 0xFF, and the 2 given to the note below, show that these flags travel as whole bytes and are
  // not reduced to 0 or 1. The setup flag is left unset on purpose, so its default of 1 must reach
  // the file too.
  ASSERT_EQ(setup->SetIncludeProbe(0xFF), S_OK);
  ASSERT_EQ(setup->SetIncludeNote(2), S_OK);
  ASSERT_EQ(setup->SetIncludeView(E_INCLUDE_VIEW_OFF), S_OK);
  const ULONG announced = Save(setup, CLSID_ReportPrintSetup, ReportPrintSetup_GROUP, u"ReportPrintSetup_GROUP");

  // Every value lies in its item, in copying order; the name has 22 characters.
  Bytes expected;
  // The name runs from 76 to 122, where the table of six items starts. That ends at 122 + 96 = 218
  // with the section's table, and the file ends at 250.
  expected.Header(vectors::kVersion, 2, 218, 250);
  expected.Text(u"FileContent_GROUP").Text(u"ReportPrintSetup_GROUP");
  expected.Item(vectors::kName, hxt_TYPE_STRING, 46, 76)
      .Item(ReportPrintSetup_INCLUDE_USER_FIELD, hxt_TYPE_UCHAR, 1, 1)
      .Item(ReportPrintSetup_INCLUDE_PROBE, hxt_TYPE_UCHAR, 1, 0xFF)
      .Item(ReportPrintSetup_INCLUDE_SETUP, hxt_TYPE_UCHAR, 1, 1)
      .Item(ReportPrintSetup_INCLUDE_NOTE, hxt_TYPE_UCHAR, 1, 2)
      .Item(ReportPrintSetup_INCLUDE_VIEW, hxt_TYPE_ULONG, 1, E_INCLUDE_VIEW_OFF);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(ReportPrintSetup_GROUP, hxt_TYPE_GROUP, 6, 122);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  // The announced size is 46 + 96 = 142, which together with the frame of 108 gives the 250 bytes
  // of the file.
  EXPECT_EQ(kFileFrame + announced, expected.size());

  IReportPrintSetupPtr opened = Reopen<IReportPrintSetupPtr>(CLSID_ReportPrintSetup, u"ReportPrintSetup_GROUP");
  IReportPrintSetupPtr copy = NewSetup();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  // The loop borrows plain pointers while the two smart pointers keep the objects alive. Checking
  // both tells a fault in reading from one in copying.
  for (IReportPrintSetup* s : {opened.GetInterfacePtr(), copy.GetInterfacePtr()}) {
    EXPECT_EQ(s->GetIncludeUserFieldValue(), 1);
    EXPECT_EQ(s->GetIncludeProbeValue(), 0xFF);
    EXPECT_EQ(s->GetIncludeSetupValue(), 1);
    EXPECT_EQ(s->GetIncludeNoteValue(), 2);
    EXPECT_EQ(s->GetIncludeViewValue(), E_INCLUDE_VIEW_OFF);
  }
}

}  // namespace
