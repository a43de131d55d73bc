// The eddy-current application package: its twenty-seven values and their items (one of another
// class byte), its three views and four lists, the exact bytes of a save, a whole tree saved,
// reopened, copied and compared, the sizes it announces, and hostile items refused.
#include <string>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/ECTViewTables.h"
#include "Application/HXTiff/Setupmodel/tests/TreeFile.h"
#include "CoECTPackage.h"

namespace leafclass_test {
namespace {

using P = IECTPackage;
using treefile_test::GroupImage;

// In hex the tag is 0x3DC8. Its low byte, 0xC8, is the class byte that the package's own items
// share, so ChannelQty is 0x3EC8 and CurrentLayout is 0x3FC8. The one exception below is
// Source1Group at 0x5E1A, whose low byte is 0x1A.
constexpr USHORT kPackageTag = 15816;
constexpr char16_t kPackageName[] = u"ECTPackage_GROUP";

// The numbers; enumerations are stored unchecked, so some samples lie outside their tables.
SetupClass Package() {
  // The rows stand in copying order, which is not tag order: SelCursorShowMode (20168) comes
  // before XSpot (16840). The exact-bytes test depends on this order, and other tests pick rows by
  // position, such as 19 for Source1Group and 22 for SaturationNotification. A row inserted in the
  // middle shifts those indices. Each row ends with its default and then its sample, and the two
  // must differ for the notice count to hold.
  return {"ECTPackage",
          &CLSID_ECTPackage,
          &hxtiff::OperationsOf<IECTPackage>(),
          kPackageTag,
          kPackageName,
          {
              Row<&P::SetChannelQty, &P::GetChannelQty>("ChannelQty", 16072, hxt_TYPE_UCHAR, 0, 8),
              Row<&P::SetCurrentLayout, &P::GetCurrentLayout>("CurrentLayout", 16328, hxt_TYPE_UCHAR, 0, 4),
              Row<&P::SetCurrentCScan, &P::GetCurrentCScan>("CurrentCScan", 16584, hxt_TYPE_UCHAR, 0, 255),
              Row<&P::SetSelCursorShowMode, &P::GetSelCursorShowMode>(
                  "SelCursorShowMode", 20168, hxt_TYPE_ULONG, eDisplayRulerCursorPartCursorWithText, 7),
              Row<&P::SetManCursorShowMode, &P::GetManCursorShowMode>("ManCursorShowMode", 20424, hxt_TYPE_ULONG,
                                                                      eDisplayRulerCursorPartAllOff, 1),
              Row<&P::SetXSpot, &P::GetXSpot>("XSpot", 16840, hxt_TYPE_LONG, 0, -120),
              Row<&P::SetYSpot, &P::GetYSpot>("YSpot", 17096, hxt_TYPE_LONG, 0, 640),
              Row<&P::SetReadingResult1, &P::GetReadingResult1>("ReadingResult1", 17352, hxt_TYPE_UCHAR, 0, 11),
              Row<&P::SetReadingResult2, &P::GetReadingResult2>("ReadingResult2", 17608, hxt_TYPE_UCHAR, 1, 12),
              Row<&P::SetReadingResult3, &P::GetReadingResult3>("ReadingResult3", 17864, hxt_TYPE_UCHAR, 2, 13),
              Row<&P::SetReadingResult4, &P::GetReadingResult4>("ReadingResult4", 18120, hxt_TYPE_UCHAR, 3, 14),
              Row<&P::SetReadingResult5, &P::GetReadingResult5>("ReadingResult5", 18376, hxt_TYPE_UCHAR, 0, 15),
              Row<&P::SetReadingResult6, &P::GetReadingResult6>("ReadingResult6", 18632, hxt_TYPE_UCHAR, 1, 16),
              Row<&P::SetReadingResult7, &P::GetReadingResult7>("ReadingResult7", 18888, hxt_TYPE_UCHAR, 2, 17),
              Row<&P::SetReadingResult8, &P::GetReadingResult8>("ReadingResult8", 19144, hxt_TYPE_UCHAR, 3, 18),
              Row<&P::SetCurrentGroup, &P::GetCurrentGroup>("CurrentGroup", 19400, hxt_TYPE_UCHAR, 0, 3),
              Row<&P::SetSaveMode, &P::GetSaveMode>("SaveMode", 20680, hxt_TYPE_ULONG, eEddyCurrentSaveMode_Data, 1),
              Row<&P::SetAngleUnit, &P::GetAngleUnit>("AngleUnit", 20936, hxt_TYPE_ULONG, eAngleASME, 2),
              Row<&P::SetAmplitudeUnit, &P::GetAmplitudeUnit>("AmplitudeUnit", 22728, hxt_TYPE_ULONG,
                                                              eAmplitudeUnitVoltage, 1),
              Row<&P::SetSource1Group, &P::GetSource1Group>("Source1Group", 24090, hxt_TYPE_UCHAR, 0, 5),
              Row<&P::SetSource2Group, &P::GetSource2Group>("Source2Group", 24776, hxt_TYPE_UCHAR, 0, 6),
              Row<&P::SetSource3Group, &P::GetSource3Group>("Source3Group", 25032, hxt_TYPE_UCHAR, 0, 7),
              Row<&P::SetSaturationNotification, &P::GetSaturationNotification>("SaturationNotification", 25288,
                                                                                hxt_TYPE_ULONG, 1, 0),
          },
          0,
          0};
}

// The texts, after the numbers in copying order.
struct Text {
  const char* name;
  USHORT tag;
  const char16_t* defaultText;
  const char16_t* sample;
  // Setter and getter are held as member pointers so that one loop can drive all the texts. The
  // numbers get the same through Row, but a BSTR needs its own signature and its own release.
  HRESULT (STDMETHODCALLTYPE P::*set)(BSTR);
  HRESULT (STDMETHODCALLTYPE P::*get)(BSTR*);
};
// The order matters: the vectors of texts passed around below are matched to these rows by
// position, and a save writes the items in this order. One sample is empty, so setting, saving and
// copying an empty text over a non-empty default is covered too.
const Text kTexts[] = {
    {"ReportFilenameTemplate", 19656, u"Report####", u"Weld####", &P::SetReportFilenameTemplate,
     &P::GetReportFilenameTemplate},
    {"DataFilenameTemplate", 19912, u"Data####", u"D", &P::SetDataFilenameTemplate, &P::GetDataFilenameTemplate},
    {"ScreenFilenameTemplate", 24008, u"Screen####", u"", &P::SetScreenFilenameTemplate,
     &P::GetScreenFilenameTemplate},
    {"ReportTemplateName", 24520, u"Complete", u"Summary", &P::SetReportTemplateName, &P::GetReportTemplateName},
};

// A null BSTR counts as an empty string, so callers cannot tell the two apart. Taking the length
// from SysStringLen keeps any embedded zero character, which a scan for the terminator would cut
// off.
std::u16string TextOf(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }

// The getter hands over a string that the caller must free. Because the pointer starts as null, a
// getter that fails without writing it yields an empty text here, and SysFreeString accepts null.
// The failed expectation then names the text, and the loop goes on to the next one.
std::vector<std::u16string> TextsOf(IECTPackage* package) {
  std::vector<std::u16string> texts;
  for (const Text& t : kTexts) {
    BSTR text = nullptr;
    EXPECT_EQ((package->*t.get)(&text), S_OK) << t.name;
    texts.push_back(TextOf(text));
    SysFreeString(text);
  }
  return texts;
}

// These are the texts a new package must hold before anything is set.
std::vector<std::u16string> DefaultTexts() {
  std::vector<std::u16string> texts;
  for (const Text& t : kTexts) texts.push_back(t.defaultText);
  return texts;
}

std::vector<std::u16string> SampleTexts() {
  std::vector<std::u16string> texts;
  for (const Text& t : kTexts) texts.push_back(t.sample);
  return texts;
}

// Texts are matched to kTexts by position, so the vector may be shorter than the table but must
// not be longer. The temporary _bstr_t lives until the end of the statement, which covers the
// whole setter call.
void SetTexts(IECTPackage* package, const std::vector<std::u16string>& texts) {
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ((package->*kTexts[i].set)(_bstr_t(texts[i].c_str())), S_OK) << kTexts[i].name;
}

// The items of a package's values, as a file holds them.
std::vector<treefile_test::Value> Items(const SetupClass& c, const std::vector<double>& numbers,
                                        const std::vector<std::u16string>& texts) {
  // Numbers come first, then texts, as in a save. There must be at least as many numbers as the
  // class has rows, because they are read by index without a check. A text item carries 0 in its
  // number field and its characters in the last one.
  std::vector<treefile_test::Value> items;
  for (size_t i = 0; i < c.properties.size(); ++i)
    items.push_back({c.properties[i].tag, c.properties[i].type, numbers[i]});
  for (size_t i = 0; i < texts.size(); ++i) items.push_back({kTexts[i].tag, hxt_TYPE_STRING, 0, texts[i]});
  return items;
}

// Handles numeric items only, which is enough for the impedance and strip views. The package
// itself also has texts and goes through Items instead. The values must cover every property of
// the class.
GroupImage ImageOf(const SetupClass& c, const std::vector<double>& values) {
  GroupImage image{c.groupTag, c.groupName, {}};
  for (size_t i = 0; i < c.properties.size(); ++i)
    image.values.push_back({c.properties[i].tag, c.properties[i].type, values[i]});
  return image;
}

// A new C-scan view's items, in copying order.
GroupImage DefaultCScanView() {
  // Twelve items, which with the name item make 13 * 16 = 208 bytes of table. The three doubles
  // are the 24 bytes the view adds to the values total. Tag 0x43D3 comes last although its number
  // would put it fourth, so this list must not be sorted.
  return {15827,
          u"CScanView_GROUP",
          {{0x40D3, hxt_TYPE_ULONG, 0},
           {0x41D3, hxt_TYPE_UCHAR, 0},
           {0x42D3, hxt_TYPE_DOUBLE, 0.4},
           {0x44D3, hxt_TYPE_ULONG, 1},
           {0x45D3, hxt_TYPE_ULONG, 1},
           {0x46D3, hxt_TYPE_DOUBLE, 1.0},
           {0x47D3, hxt_TYPE_ULONG, 1},
           {0x48D3, hxt_TYPE_DOUBLE, 0.001},
           {0x49D3, hxt_TYPE_ULONG, 1},
           {0x4AD3, hxt_TYPE_ULONG, 1},
           {0x4BD3, hxt_TYPE_ULONG, 0},
           {0x43D3, hxt_TYPE_ULONG, 0}}};
}

// The fixture's usual path is to build a package in memory, copy it with Transfert into a package
// attached to a new file, release that package, close the file, and then compare bytes or reopen
// it. The file, the parent that collects change notices and the paths come from the base class.
// Googletest builds a fresh fixture for each test, so notices and files held here do not carry
// over.
class ECTPackages : public SetupObject {
 protected:
  const SetupClass c = Package();

  // Unlike Bare, this gives a package that already has its default values and its three views, in
  // memory or in a file.
  IECTPackagePtr MakePackage(E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY, HXTIFF_NODE_PTR node = nullptr) {
    return IECTPackagePtr(Make(c, mode, node));
  }

  // A package initialised by its parent, without its default tree or values.
  IECTPackagePtr Bare(E_HXTIFF_MODE mode, HXTIFF_NODE_PTR node = nullptr) {
    // Only creation and InitGroup run here, so the views are absent and can be tested as such. A
    // memory package gets a null file; in the other modes the file must be open already. Passing
    // Group(CreateWithSection(...)) as the node ensures that, since arguments are evaluated before
    // this body starts.
    IECTPackagePtr package;
    EXPECT_EQ(package.CreateInstance(CLSID_ECTPackage), S_OK);
    EXPECT_EQ(IHXTGroupPtr(package)->InitGroup(mode == E_HXTIFF_MODE_MEMORY ? nullptr : file.GetInterfacePtr(), node,
                                               0, &parent, mode, E_HXTIFF_FILE_TYPE_ECT, _bstr_t(kPackageName)),
              S_OK);
    return package;
  }

  // Saves `source` into a new file's package that has no children yet, so that the file only grows
  // during the copy. Returns the sizes the source announced.
  ULONG SaveGrowing(IECTPackage* source) {
    // The size is asked for before the copy starts, so the caller can compare a forecast with the
    // bytes that are really written. EXPECT is used because googletest's ASSERT macros need a
    // function that returns void.
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(source->GetSize(&names, &values, &tables), S_OK);
    {
      // The inner scope releases the destination package before the file it writes to is closed.
      IECTPackagePtr destination = Bare(E_HXTIFF_MODE_FILE_SAVE, Group(CreateWithSection(kPath), kPackageTag,
                                                                          kPackageName));
      EXPECT_EQ(source->Transfert(destination), S_OK) << platform::ToUtf8(LastDescription());
    }
    EXPECT_EQ(file->Close(1), S_OK);
    return names + values + tables;
  }

  // The package of the file at kPath, opened and rebuilt as the document root rebuilds its tree.
  IECTPackagePtr Reopened() {
    // Opening gives the package's own items; the refresh process then brings in its children.
    // Tests that look only at the package's own values call OpenGroup directly and skip this step.
    IECTPackagePtr opened(OpenGroup(c));
    IHXTIFFProcessPtr refresh;
    EXPECT_EQ(refresh.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    EXPECT_EQ(refresh->put_eProcessToDo(eProcessRefresh), S_OK);
    EXPECT_EQ(IProcessObjectPtr(opened)->Process(refresh), S_OK);
    return opened;
  }

  // GetSize adds to what it is given, so the three counters must start at zero for the sum to be
  // this package's own size.
  static ULONG Total(IECTPackage* package) {
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(package->GetSize(&names, &values, &tables), S_OK);
    return names + values + tables;
  }

  // A package with something in every child: values everywhere, two layouts, two channel views,
  // a scan view, two channels on the strip view and two C-scan configurations, one showing a
  // channel.
  IECTPackagePtr Populated() {
    // Work happens in memory, so no file is needed until the tree is saved. Values are chosen to
    // differ from one child to the next, so that a copy which swaps or drops a child shows up in
    // ExpectSameTree.
    IECTPackagePtr package = MakePackage();
    Fill(package, c, Samples(c));
    SetTexts(package, SampleTexts());
    EXPECT_EQ(package->GetCScanViewGroupValue()->SetZoomArea(0.8), S_OK);
    const SetupClass impedance = ImpedanceViewClass();
    Fill(package->GetImpedanceViewGroupValue(), impedance, Samples(impedance));
    const SetupClass strip = ImpedanceStripViewClass();
    IImpedanceStripViewPtr stripView = package->GetImpedanceStripViewGroupValue();
    Fill(stripView, strip, Samples(strip));
    // The two channel IDs differ, so an exchange of the two entries would be noticed.
    EXPECT_EQ(stripView->AddActiveChannelValue()->SetChannelID(4), S_OK);
    EXPECT_EQ(stripView->AddActiveChannelValue()->SetChannelID(9), S_OK);
    EXPECT_EQ(package->AddLayoutValue()->SetType(3), S_OK);
    EXPECT_EQ(package->AddLayoutValue()->SetType(5), S_OK);
    const SetupClass channel = ViewECTChannelClass();
    Fill(package->AddViewECTChannelValue(), channel, Samples(channel));
    // The second channel view has only its angle set and keeps its defaults elsewhere, next to a
    // first one filled with samples.
    EXPECT_EQ(package->AddViewECTChannelValue()->SetAngle(45), S_OK);
    const SetupClass scan = ViewECTScanClass();
    Fill(package->AddViewECTScanValue(), scan, Samples(scan));
    // The first configuration owns a channel and the second, added at the end, is left as created.
    // A copy therefore has to handle both a filled and an empty inner list.
    IECTCScanConfigPtr config = package->AddECTCScanConfigValue();
    EXPECT_EQ(config->SetViewMode(2), S_OK);
    IECTCScanConfigChannelPtr shown = config->AddECTCScanConfigChannelValue();
    EXPECT_EQ(shown->SetShown(1), S_OK);
    EXPECT_EQ(shown->SetXOffset(0.25), S_OK);
    package->AddECTCScanConfigValue();
    return package;
  }

  // Everything the package and its children hold, compared value by value.
  void ExpectSameTree(IECTPackage* expected, IECTPackage* actual) {
    // A value added to a child needs a line here unless its class table already covers it. Layouts
    // are compared by their type and the C-scan view by its zoom area, which are the values
    // Populated sets on them.
    EXPECT_EQ(Read(actual, c), Read(expected, c));
    EXPECT_EQ(TextsOf(actual), TextsOf(expected));
    EXPECT_EQ(actual->GetCScanViewGroupValue()->GetZoomAreaValue(),
              expected->GetCScanViewGroupValue()->GetZoomAreaValue());
    const SetupClass impedance = ImpedanceViewClass();
    EXPECT_EQ(Read(actual->GetImpedanceViewGroupValue(), impedance),
              Read(expected->GetImpedanceViewGroupValue(), impedance));
    const SetupClass strip = ImpedanceStripViewClass();
    IImpedanceStripViewPtr a = actual->GetImpedanceStripViewGroupValue();
    IImpedanceStripViewPtr e = expected->GetImpedanceStripViewGroupValue();
    EXPECT_EQ(Read(a, strip), Read(e, strip));
    // Lengths are asserted before each loop so that the indices used on the actual tree are valid.
    // In a helper, ASSERT leaves only the helper: the calling test continues after the failure.
    ASSERT_EQ(a->GetActiveChannelQtyValue(), e->GetActiveChannelQtyValue());
    for (ULONG i = 0; i < e->GetActiveChannelQtyValue(); ++i)
      EXPECT_EQ(a->GetActiveChannelValue(i)->GetChannelIDValue(), e->GetActiveChannelValue(i)->GetChannelIDValue());
    ASSERT_EQ(actual->GetLayoutQtyValue(), expected->GetLayoutQtyValue());
    for (ULONG i = 0; i < expected->GetLayoutQtyValue(); ++i)
      EXPECT_EQ(actual->GetLayoutValue(i)->GetTypeValue(), expected->GetLayoutValue(i)->GetTypeValue());
    const SetupClass channel = ViewECTChannelClass();
    ASSERT_EQ(actual->GetViewECTChannelQtyValue(), expected->GetViewECTChannelQtyValue());
    for (ULONG i = 0; i < expected->GetViewECTChannelQtyValue(); ++i)
      EXPECT_EQ(Read(actual->GetViewECTChannelValue(i), channel), Read(expected->GetViewECTChannelValue(i), channel));
    ASSERT_EQ(actual->GetECTCScanConfigQtyValue(), expected->GetECTCScanConfigQtyValue());
    for (ULONG i = 0; i < expected->GetECTCScanConfigQtyValue(); ++i) {
      // Inside this loop a and e are the two configurations and hide the strip views of the same
      // names above.
      IECTCScanConfigPtr a = actual->GetECTCScanConfigValue(i), e = expected->GetECTCScanConfigValue(i);
      EXPECT_EQ(a->GetViewModeValue(), e->GetViewModeValue());
      ASSERT_EQ(a->GetECTCScanConfigChannelQtyValue(), e->GetECTCScanConfigChannelQtyValue());
      for (ULONG n = 0; n < e->GetECTCScanConfigChannelQtyValue(); ++n) {
        IECTCScanConfigChannelPtr ac = a->GetECTCScanConfigChannelValue(n), ec = e->GetECTCScanConfigChannelValue(n);
        EXPECT_EQ(ac->GetShownValue(), ec->GetShownValue());
        EXPECT_EQ(ac->GetXOffsetValue(), ec->GetXOffsetValue());
        EXPECT_EQ(ac->GetYOffsetValue(), ec->GetYOffsetValue());
      }
    }
    const SetupClass scan = ViewECTScanClass();
    ASSERT_EQ(actual->GetViewECTScanQtyValue(), expected->GetViewECTScanQtyValue());
    for (ULONG i = 0; i < expected->GetViewECTScanQtyValue(); ++i)
      EXPECT_EQ(Read(actual->GetViewECTScanValue(i), scan), Read(expected->GetViewECTScanValue(i), scan));
  }
};

TEST_F(ECTPackages, ANewPackageHoldsItsDefaultsItsThreeViewsAndEmptyLists) {
  IECTPackagePtr package = MakePackage();
  // Nothing has been set yet, so these values come from the creation of the default tree itself.
  Expect(package, c, Defaults(c));
  EXPECT_EQ(TextsOf(package), DefaultTexts());
  EXPECT_NE(package->GetCScanViewGroupValue(), nullptr);
  EXPECT_NE(package->GetImpedanceViewGroupValue(), nullptr);
  EXPECT_NE(package->GetImpedanceStripViewGroupValue(), nullptr);
  EXPECT_EQ(package->GetLayoutQtyValue(), 0u);
  EXPECT_EQ(package->GetViewECTChannelQtyValue(), 0u);
  EXPECT_EQ(package->GetECTCScanConfigQtyValue(), 0u);
  EXPECT_EQ(package->GetViewECTScanQtyValue(), 0u);
  EXPECT_TRUE(parent.notices.empty()) << "a default tree is no change of the document";
}

TEST_F(ECTPackages, ValuesAreStoredUncheckedAndOnlyANewOneMarksTheDocument) {
  IECTPackagePtr package = MakePackage();
  // Writing a value equal to the one already held must not raise a notice, which is why the
  // defaults are written over themselves first.
  Fill(package, c, Defaults(c));
  SetTexts(package, DefaultTexts());
  EXPECT_TRUE(parent.notices.empty());
  Fill(package, c, Samples(c));
  SetTexts(package, SampleTexts());
  // One notice for each changed value: 23 numbers and 4 texts make 27. This holds only while every
  // sample differs from its default.
  EXPECT_EQ(parent.notices.size(), c.properties.size() + std::size(kTexts));
  Fill(package, c, Samples(c));
  SetTexts(package, SampleTexts());
  EXPECT_EQ(parent.notices.size(), c.properties.size() + std::size(kTexts)) << "the same values again";
  Expect(package, c, Samples(c));
  EXPECT_EQ(TextsOf(package), SampleTexts());
}

TEST_F(ECTPackages, AnAbsentViewIsAFailureInMemoryOnly) {
  struct Case {
    E_HXTIFF_MODE mode;
    HRESULT expected;
  };
  for (const Case& k : {Case{E_HXTIFF_MODE_MEMORY, E_FAIL}, Case{E_HXTIFF_MODE_FILE_SAVE, S_OK}}) {
    // Bare leaves the views out in both modes. In memory their absence is an error, while for a
    // file it is a normal state, since a file may simply not contain the view.
    IECTPackagePtr package =
        k.mode == E_HXTIFF_MODE_MEMORY ? Bare(k.mode) : Bare(k.mode, Group(CreateWithSection(kPath), kPackageTag,
                                                                            kPackageName));
    // The pointers start at a non-null dummy, so finding null afterwards proves that the getter
    // wrote the output, even on the path that returns E_FAIL. They are raw pointers because a
    // smart pointer would try to release the dummy.
    ICScanView* cscan = reinterpret_cast<ICScanView*>(1);
    IImpedanceView* impedance = reinterpret_cast<IImpedanceView*>(1);
    IImpedanceStripView* strip = reinterpret_cast<IImpedanceStripView*>(1);
    EXPECT_EQ(package->GetCScanViewGroup(&cscan), k.expected);
    EXPECT_EQ(package->GetImpedanceViewGroup(&impedance), k.expected);
    EXPECT_EQ(package->GetImpedanceStripViewGroup(&strip), k.expected);
    EXPECT_EQ(cscan, nullptr);
    EXPECT_EQ(impedance, nullptr);
    EXPECT_EQ(strip, nullptr);
    // Creating twice must give the same object: the second call finds the existing view instead of
    // replacing it, and the getter then returns it as well.
    IImpedanceViewPtr created = package->CreateImpedanceViewGroupValue();
    EXPECT_EQ(package->CreateImpedanceViewGroupValue(), created);
    EXPECT_EQ(package->GetImpedanceViewGroupValue(), created);
    package = nullptr;
    if (k.mode != E_HXTIFF_MODE_MEMORY) {
      EXPECT_EQ(file->Close(0), S_OK);
    }
  }
}

// The views' items follow the package's; the names of the package and its three views come first.
TEST_F(ECTPackages, ASaveIsThePackagesItemsAndItsViewsExactly) {
  // Only the package's own values change between the two rounds; the views keep their defaults in
  // both. The samples round also writes an empty text.
  for (bool samples : {false, true}) {
    SCOPED_TRACE(samples ? "samples" : "defaults");
    IECTPackagePtr package = MakePackage();
    const std::vector<double> numbers = samples ? Samples(c) : Defaults(c);
    const std::vector<std::u16string> texts = samples ? SampleTexts() : DefaultTexts();
    Fill(package, c, numbers);
    SetTexts(package, texts);
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(package->GetSize(&names, &values, &tables), S_OK);
    {
      // This destination already has its default tree, so the copy writes over existing views.
      // SaveGrowing covers the other case, where the children are created during the copy.
      IECTPackagePtr destination =
          MakePackage(E_HXTIFF_MODE_FILE_SAVE, Group(CreateWithSection(kPath), kPackageTag, kPackageName));
      ASSERT_EQ(package->Transfert(destination), S_OK) << platform::ToUtf8(LastDescription());
    }
    ASSERT_EQ(file->Close(1), S_OK);

    const SetupClass strip = ImpedanceStripViewClass();
    const SetupClass impedance = ImpedanceViewClass();
    // The expected bytes are built from the same numbers and texts that were set, independently of
    // the package's own writing code. The views follow in the order C-scan, strip, impedance, and
    // changing that order changes the file.
    const GroupImage top{kPackageTag, kPackageName, Items(c, numbers, texts)};
    const std::string expected =
        treefile_test::FileOfTree(
            top, {DefaultCScanView(), ImageOf(strip, Defaults(strip)), ImageOf(impedance, Defaults(impedance))}, false)
            .str();
    const std::string written = HostContent(kHostPath);
    EXPECT_EQ(written, expected);
    // Checks the forecast against the real file: a fixed frame plus the three totals must give the
    // exact length.
    EXPECT_EQ(written.size(), kFileFrame + names + values + tables);
  }
}

TEST_F(ECTPackages, ADefaultPackageAddsItsItemsItsTextsAndItsThreeViewsToTheTotals) {
  IECTPackagePtr package = MakePackage();
  // Non-zero starting totals show that GetSize adds to its arguments and does not reset them,
  // which lets a parent sum up several children.
  ULONG names = 10, values = 20, tables = 30;
  ASSERT_EQ(package->GetSize(&names, &values, &tables), S_OK);
  const ULONG views = 208 + 112 + 112;  // C-scan, strip and impedance views, each with its name item
  // Each item takes 16 bytes of table: 23 numbers give 368, the texts 64, the three entries for
  // the views 48 and the package's own name item 16. With the views' own tables of 432 that makes
  // 928, on top of the starting 30.
  EXPECT_EQ(tables, 30 + 368 + 4 * 16 + 3 * 16 + 16 + views);
  // A text takes two bytes a character plus a terminator, so "Report####" is (10 + 1) * 2 = 22 and
  // "Complete" is (8 + 1) * 2 = 18. The last three terms are the doubles of the views, at 8 bytes
  // each.
  EXPECT_EQ(values, 20 + (22 + 18 + 22 + 18) + (24 + 8 + 8));
  // Names are counted like texts: ECTPackage_GROUP has 16 characters, hence 17 * 2 = 34. The
  // C-scan, strip and impedance views add 32, 50 and 40.
  EXPECT_EQ(names, 10 + 34 + 32 + 50 + 40);
}

TEST_F(ECTPackages, ATextCountsBesideTheTableOnceItOutgrowsItsItem) {
  struct Case {
    const char16_t* text;
    ULONG large;
  };
  // The terminator counts too. "X" takes 4 bytes and stays inside its item, so it adds nothing;
  // "XY" takes 6 and is stored outside in full. These two cases stand on either side of the limit.
  const Case cases[] = {{u"ABCDEFGHIJ", 22}, {u"X", 0}, {u"", 0}, {u"XY", 6}};
  for (const Case& k : cases) {
    IECTPackagePtr package = MakePackage();
    SetTexts(package, {k.text, u"", u"", u""});
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(package->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(values, k.large + 24 + 8 + 8) << platform::ToUtf8(k.text);
    // The table total is the same for all the texts, because an item keeps its 16 bytes whether
    // its text is held inside or beside it.
    EXPECT_EQ(tables, 368u + 4 * 16 + 3 * 16 + 16 + 432);
  }
}

TEST_F(ECTPackages, AWholeTreeIsSavedReopenedAndCopiedWithoutLoss) {
  IECTPackagePtr source = Populated();
  // The destination starts without children, so this run also proves that the copy creates each
  // view and list entry it needs in a file that is still growing.
  const ULONG announced = SaveGrowing(source);
  EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced) << "GetSize is what the save writes";

  IECTPackagePtr opened = Reopened();
  ExpectSameTree(source, opened);
  EXPECT_EQ(Total(opened), announced);
  // Reopened list entries must get their position back as their index. Starting from 99 makes an
  // index that was never written fail for both entries.
  for (ULONG i = 0; i < 2; ++i) {
    USHORT index = 99;
    EXPECT_EQ(IHXTGroupPtr(opened->GetLayoutValue(i))->GetIndex(&index), S_OK);
    EXPECT_EQ(index, i);
  }

  IECTPackagePtr copy = MakePackage();
  // Notices are cleared just before the copy, so the check at the end sees only those the copy
  // raises.
  parent.notices.clear();
  ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(LastDescription());
  ExpectSameTree(source, copy);
  EXPECT_EQ(Total(copy), announced);
  EXPECT_FALSE(parent.notices.empty());
}

// A file holding two impedance views gives the package the later one.
TEST_F(ECTPackages, OfTwoViewsOfOneKindInAFileTheLaterIsKept) {
  const SetupClass impedance = ImpedanceViewClass();
  std::vector<double> first = Defaults(impedance), second = Defaults(impedance);
  // Entry 5 of the impedance view is the value read back below as TopTourQty. The two views differ
  // only there, so 8 can only have come from the second one.
  first[5] = 3;
  second[5] = 8;
  WriteHost(kHostPath, treefile_test::FileOfTree({kPackageTag, kPackageName, Items(c, Samples(c), SampleTexts())},
                                                 {ImageOf(impedance, first), ImageOf(impedance, second)}, false)
                           .str());
  IECTPackagePtr opened = Reopened();
  EXPECT_EQ(opened->GetImpedanceViewGroupValue()->GetTopTourQtyValue(), 8u);
  // The file holds no C-scan view, and reopening does not invent one.
  EXPECT_EQ(opened->GetCScanViewGroupValue(), nullptr);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  // That is 448 bytes for the package's name item and 27 values, 16 for its entry for the view and
  // 112 for the view's own table: 576 in all. Counting both views would give 704.
  EXPECT_EQ(tables, 16 * (1 + 27) + 16 + 112u) << "one view counted";
}

TEST_F(ECTPackages, AListIsBroughtToTheSourcesLengthUnlessTheSourceHasNone) {
  struct Case {
    ULONG source, destination, expected;
  };
  // The three cases are a longer list cut down, a list left alone because the source has none, and
  // a shorter list extended. The second means that copying an empty list does not clear the
  // destination.
  const Case cases[] = {{2, 5, 2}, {0, 5, 5}, {3, 1, 3}};
  for (const Case& k : cases) {
    IECTPackagePtr source = MakePackage();
    IECTPackagePtr destination = MakePackage();
    for (ULONG i = 0; i < k.source; ++i) {
      source->AddLayoutValue()->SetType(static_cast<BYTE>(i + 1));
      source->AddViewECTScanValue()->SetScanID(static_cast<BYTE>(i + 1));
      source->AddECTCScanConfigValue()->SetViewMode(static_cast<LONG>(i + 1));
    }
    for (ULONG i = 0; i < k.destination; ++i) {
      // The marker 99 never occurs among the source values, so an entry that was kept but not
      // overwritten is noticed.
      destination->AddLayoutValue()->SetType(99);
      destination->AddViewECTScanValue()->SetScanID(99);
      destination->AddECTCScanConfigValue()->SetViewMode(99);
    }
    ASSERT_EQ(source->Transfert(destination), S_OK);
    ASSERT_EQ(destination->GetLayoutQtyValue(), k.expected);
    ASSERT_EQ(destination->GetViewECTScanQtyValue(), k.expected);
    ASSERT_EQ(destination->GetECTCScanConfigQtyValue(), k.expected);
    // The loop runs over the source's entries, so when the source has none only the unchanged
    // lengths are checked.
    for (ULONG i = 0; i < k.source; ++i) {
      EXPECT_EQ(destination->GetLayoutValue(i)->GetTypeValue(), i + 1);
      EXPECT_EQ(destination->GetViewECTScanValue(i)->GetScanIDValue(), i + 1);
      EXPECT_EQ(destination->GetECTCScanConfigValue(i)->GetViewModeValue(), static_cast<LONG>(i + 1));
    }
  }
}

// The one item of another class byte: a file holding the first source group under the package's
// own class byte does not give it.
TEST_F(ECTPackages, TheFirstSourceGroupIsReadUnderItsOwnTagOnly) {
  std::vector<double> numbers = Samples(c);
  SetupClass misplaced = c;
  // 24264 is 0x5EC8, the same upper byte as the real tag 0x5E1A but with the package's class byte.
  // Row 19 must stay Source1Group for this to replace the right item.
  misplaced.properties[19].tag = 24264;
  WriteHost(kHostPath, treefile_test::FileOfTree({kPackageTag, kPackageName, Items(misplaced, numbers, SampleTexts())},
                                                 {}, false)
                           .str());
  IECTPackagePtr opened(OpenGroup(c));
  // The sample 5 is in the file but under the other tag, so the item counts as absent and reads 0.
  // Source2Group still reads its sample 6, which shows that the rest of the file is understood.
  EXPECT_EQ(opened->GetSource1GroupValue(), 0);
  EXPECT_EQ(opened->GetSource2GroupValue(), 6);
}

TEST_F(ECTPackages, AnItemAbsentFromAFileReadsZeroAndLeavesTheCopysValue) {
  for (size_t missing : {size_t{22}, size_t{4}, size_t{9}}) {  // saturation, manual cursor, second reading
    SCOPED_TRACE(c.properties[missing].name);
    std::vector<treefile_test::Value> items = Items(c, Samples(c), SampleTexts());
    // Removing an item this way works because numbers come first in Items, so an index into the
    // properties is also an index into the items.
    items.erase(items.begin() + static_cast<ptrdiff_t>(missing));
    WriteHost(kHostPath, treefile_test::FileOfTree({kPackageTag, kPackageName, items}, {}, false).str());
    IECTPackagePtr opened(OpenGroup(c));
    std::vector<double> read = Samples(c);
    // Reading and copying treat an absent item differently. For entry 9, with sample 13 and
    // default 2, the opened package reads 0, but the copy keeps its own 2 because no zero is
    // copied over it.
    read[missing] = 0;
    Expect(opened, c, read);
    IECTPackagePtr copy = MakePackage();
    ASSERT_EQ(opened->Transfert(copy), S_OK);
    std::vector<double> copied = Samples(c);
    copied[missing] = c.properties[missing].defaultValue;
    Expect(copy, c, copied);
    // The package is released before its file is closed, and the file is closed before the next
    // round writes to the same path.
    opened = nullptr;
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

// Items whose type or count is not the property's are refused as a corrupt file, by the getter
// and by a copy, which names the package.
TEST_F(ECTPackages, HostileItemsAreRefused) {
  struct Case {
    const char* what;
    size_t item;  // in copying order: the numbers, then the texts
    uint32_t count;
    USHORT type;
  };
  // The first case changes only the type and the others only the count. Item 23 is the first text,
  // as items 0 to 22 are numbers.
  const Case cases[] = {
      {"a number of another type", 0, 1, hxt_TYPE_ULONG},
      {"a number of many elements", 3, 1000, hxt_TYPE_ULONG},
      {"a byte of many elements", 0, 0xFFFFFFFF, hxt_TYPE_UCHAR},
      {"a text past the file's end", 23, 0x40000000, hxt_TYPE_STRING},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    vectors::Bytes bytes =
        treefile_test::FileOfTree({kPackageTag, kPackageName, Items(c, Samples(c), SampleTexts())}, {}, false);
    // The package's table follows the name, the values beside it and its own name item.
    const std::string plain = bytes.str();
    // Positions are counted from the end of the file, so the varying lengths of names and texts in
    // front do not matter. The package has no children here, so its table is 16 * 28 = 448 bytes
    // and begins 480 bytes before the end.
    const size_t table = plain.size() - 32 - 16 * (1 + c.properties.size() + std::size(kTexts));
    // The added 1 skips the name item. Item 3 therefore starts 64 bytes into the table and item 23
    // starts 384 bytes into it.
    const size_t at = table + 16 * (1 + k.item);
    // Within an item the type is at offset 2 and the count at offset 4. The count has to be
    // patched before the string is taken, since the type is then changed in that copy.
    bytes.Patch32(at + 4, k.count);
    std::string hostile = bytes.str();
    // Only one byte of the type is replaced, which is enough as long as the type codes used here
    // are below 256.
    hostile[at + 2] = static_cast<char>(k.type);
    WriteHost(kHostPath, hostile);

    IECTPackagePtr opened(OpenGroup(c));
    IECTPackagePtr copy = MakePackage();
    // The refusal must come back from the copy as an error code and leave a description naming the
    // component, not pass as a missing item that reads zero.
    EXPECT_EQ(opened->Transfert(copy), hxtiff::kCorruptFile);
    ExpectFailureText(_bstr_t(LastDescription().c_str()), "Application\\HXTiff\\Setupmodel\\ECTPackage");
    opened = nullptr;
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

TEST_F(ECTPackages, ARefreshNeedsAFile) {
  IECTPackagePtr package = MakePackage();
  EXPECT_EQ(package->Refresh(), E_POINTER);
}

TEST_F(ECTPackages, FindIsNotOffered) {
  IECTPackagePtr package = MakePackage();
  LONG found = 0;
  // A layout that really is in the list is passed here, so the answer does not depend on whether
  // the entry exists.
  EXPECT_EQ(package->FindLayout(package->AddLayoutValue(), &found), E_NOTIMPL);
  EXPECT_EQ(package->FindViewECTChannel(nullptr, &found), E_NOTIMPL);
  EXPECT_EQ(package->FindECTCScanConfig(nullptr, &found), E_NOTIMPL);
  EXPECT_EQ(package->FindViewECTScan(nullptr, &found), E_NOTIMPL);
}

TEST_F(ECTPackages, TheInterfaceKeepsItsSlots) {
  struct Case {
    size_t slot;
    size_t expected;
  };
  // COM clients call methods by their position in the interface's table, so a method added in the
  // middle would make existing callers reach the wrong one. The entries pin the ends of runs: each
  // list takes six slots, so they start at 13, 19, 25 and 31, and the numbers begin at 37. Slot
  // order is not copying order: XSpot comes after the eight readings.
  const Case cases[] = {
      {SlotOf(&P::GetCScanViewGroup), 7},
      {SlotOf(&P::CreateImpedanceStripViewGroup), 12},
      {SlotOf(&P::AddLayout), 13},
      {SlotOf(&P::AddViewECTChannel), 19},
      {SlotOf(&P::AddECTCScanConfig), 25},
      {SlotOf(&P::RemoveViewECTScan), 36},
      {SlotOf(&P::SetChannelQty), 37},
      {SlotOf(&P::GetCurrentLayout), 46},
      {SlotOf(&P::SetReadingResult1), 47},
      {SlotOf(&P::GetReadingResult8), 62},
      {SlotOf(&P::SetXSpot), 63},
      {SlotOf(&P::GetSaveMode), 74},
      {SlotOf(&P::SetReportFilenameTemplate), 75},
      {SlotOf(&P::GetSource1Group), 84},
      {SlotOf(&P::CreateDefaultTree), 85},
      {SlotOf(&P::GetSize), 89},
      {SlotOf(&P::SetSource2Group), 90},
      {SlotOf(&P::GetSaturationNotification), 95},
  };
  for (const Case& k : cases) EXPECT_EQ(k.slot, k.expected);
}

}  // namespace
}  // namespace leafclass_test
