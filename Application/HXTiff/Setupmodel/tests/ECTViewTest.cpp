// The impedance views, the active channels of the strip view and the eddy-current channel and scan
// views: their tables of values and items, the second name of the top tour quantity, the channels
// of the strip view and the palettes that only old files carry.
#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/tests/ECTViewTables.h"
#include "Application/HXTiff/Setupmodel/tests/TreeFile.h"
#include "CoActiveChannel.h"
#include "CoImpedanceStripView.h"
#include "CoImpedanceView.h"
#include "CoViewECTChannel.h"
#include "CoViewECTScan.h"

namespace leafclass_test {

using IV = IImpedanceView;
using SV = IImpedanceStripView;
using AC = IActiveChannel;
using CV = IViewECTChannel;
using NV = IViewECTScan;

// Enumerations are stored unchecked: some samples lie outside their tables.
SetupClass ImpedanceViewClass() {
  // The last two numbers are the bytes the view reports for its own large values and for its own
  // item table. An item takes 16 bytes and holds up to four bytes of value itself, so only the
  // double Persistency needs 8 bytes elsewhere; the name item and six property items make 7 * 16 =
  // 112. A row added or retyped here changes them. In each row the type is followed by the value
  // of a new object and then by the sample.
  return {"ImpedanceView",
          &CLSID_ImpedanceView,
          &hxtiff::OperationsOf<IImpedanceView>(),
          15829,
          u"ImpedanceView_GROUP",
          {
              Row<&IV::SetColor, &IV::GetColor>("Color", 16085, hxt_TYPE_ULONG, eImpedColorYellow, eImpedColorRed),
              Row<&IV::SetPersistency, &IV::GetPersistency>("Persistency", 16341, hxt_TYPE_DOUBLE, 1.0, 2.5),
              Row<&IV::SetPersistencyMax, &IV::GetPersistencyMax>("PersistencyMax", 16597, hxt_TYPE_ULONG, 1, 0),
              Row<&IV::SetGridChoice, &IV::GetGridChoice>("GridChoice", 17447, hxt_TYPE_ULONG, eImpedGridNone, 9),
              Row<&IV::SetTools, &IV::GetTools>("Tools", 17703, hxt_TYPE_ULONG, eImpedToolsNone,
                                                eImpedToolsCalibrate),
              Row<&IV::SetTopTourQty, &IV::GetTopTourQty>("TopTourQty", 18133, hxt_TYPE_ULONG, 1, 4000000000.0),
          },
          8,
          112};
}

// The 112 bytes are the table of a strip view without channels; each channel adds to it. The tags
// differ from those of the impedance view even where the names agree, such as 16086 against 16085
// for Color, so the rows cannot be shared between the two tables.
SetupClass ImpedanceStripViewClass() {
  return {"ImpedanceStripView",
          &CLSID_ImpedanceStripView,
          &hxtiff::OperationsOf<IImpedanceStripView>(),
          15830,
          u"ImpedanceStripView_GROUP",
          {
              Row<&SV::SetColor, &SV::GetColor>("Color", 16086, hxt_TYPE_ULONG, eImpedColorYellow, eImpedColorBlue),
              Row<&SV::SetPersistency, &SV::GetPersistency>("Persistency", 16342, hxt_TYPE_DOUBLE, 1.0, 0.25),
              Row<&SV::SetPersistencyMax, &SV::GetPersistencyMax>("PersistencyMax", 16598, hxt_TYPE_ULONG, 1, 0),
              Row<&SV::SetGridChoice, &SV::GetGridChoice>("GridChoice", 16680, hxt_TYPE_ULONG, eStripGridNone,
                                                          eStripGridRectangular),
              Row<&SV::SetComponentChoice, &SV::GetComponentChoice>("ComponentChoice", 17110, hxt_TYPE_ULONG,
                                                                    eImaginaryComponent, eBothComponents),
              Row<&SV::SetDirectionChoice, &SV::GetDirectionChoice>("DirectionChoice", 17366, hxt_TYPE_ULONG,
                                                                    eTopBottom, 5),
          },
          8,
          112};
}

// The name item and ChannelID make 2 * 16 = 32 bytes of table. A UCHAR fits into its item, which
// leaves 0 bytes of large values. The sample 255 is the largest value the type holds.
SetupClass ActiveChannelClass() {
  return {"ActiveChannel",
          &CLSID_ActiveChannel,
          &hxtiff::OperationsOf<IActiveChannel>(),
          15818,
          u"ActiveChannel_GROUP",
          {Row<&AC::SetChannelID, &AC::GetChannelID>("ChannelID", 16074, hxt_TYPE_UCHAR, 0, 255)},
          0,
          32};
}

// Three of the six properties are doubles, which gives 3 * 8 = 24 bytes of large values. The
// negative samples of YGain and Angle show whether the sign survives, and 200 for ChannelID would
// turn negative if it went through a signed byte.
SetupClass ViewECTChannelClass() {
  return {"ViewECTChannel",
          &CLSID_ViewECTChannel,
          &hxtiff::OperationsOf<IViewECTChannel>(),
          15831,
          u"ViewECTChannel_GROUP",
          {
              Row<&CV::SetXGain, &CV::GetXGain>("XGain", 16087, hxt_TYPE_DOUBLE, 0.0, 12.5),
              Row<&CV::SetYGain, &CV::GetYGain>("YGain", 16343, hxt_TYPE_DOUBLE, 0.0, -3.25),
              Row<&CV::SetAngle, &CV::GetAngle>("Angle", 16599, hxt_TYPE_LONG, 0, -90),
              Row<&CV::SetChannelID, &CV::GetChannelID>("ChannelID", 16855, hxt_TYPE_UCHAR, 0, 200),
              Row<&CV::SetChannelGroupID, &CV::GetChannelGroupID>("ChannelGroupID", 17111, hxt_TYPE_UCHAR, 0, 3),
              Row<&CV::SetXYGain, &CV::GetXYGain>("XYGain", 17367, hxt_TYPE_DOUBLE, 0.0, 6.0),
          },
          24,
          112};
}

// The group tag 15846 is also what the palette test below uses to pick the interface it queries.
// The name and two properties make 3 * 16 = 48 bytes.
SetupClass ViewECTScanClass() {
  return {"ViewECTScan",
          &CLSID_ViewECTScan,
          &hxtiff::OperationsOf<IViewECTScan>(),
          15846,
          u"ViewECTScan_GROUP",
          {
              Row<&NV::SetScanID, &NV::GetScanID>("ScanID", 16102, hxt_TYPE_UCHAR, 0, 7),
              Row<&NV::SetCurrentPalette, &NV::GetCurrentPalette>("CurrentPalette", 16358, hxt_TYPE_UCHAR, 0, 255),
          },
          0,
          48};
}

// Gives one value per property in the order of the table, so index i of the result belongs to
// properties[i]. A failed getter is recorded and the loop goes on, which keeps the positions
// right.
std::vector<double> Read(IUnknown* object, const SetupClass& c) {
  std::vector<double> values;
  for (const Property& p : c.properties) {
    // This start value is neither a default nor a sample in the tables here, so a getter that
    // returns S_OK without writing shows up in the result.
    double value = -12345;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns one.
    EXPECT_EQ(p.get(object, &value), S_OK) << c.name << "." << p.name;
    values.push_back(value);
  }
  return values;
}

namespace {

// The class name becomes the end of the test name, so googletest needs it to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(ECTView, SetupClassTest,
                         ::testing::Values(ImpedanceViewClass(), ImpedanceStripViewClass(), ActiveChannelClass(),
                                           ViewECTChannelClass(), ViewECTScanClass()),
                         [](const ::testing::TestParamInfo<SetupClass>& info) { return std::string(info.param.name); });

// Stored as UTF-16 with an end mark, these 19 characters take 2 * 19 + 2 = 40 bytes.
constexpr char16_t kChannelName[] = u"ActiveChannel_GROUP";
constexpr char16_t kPaletteName[] = u"InfoPalette_GROUP";
constexpr USHORT kPaletteTag = 15845;

// Adds typed access to what SetupObject offers: the inherited helpers work on a table and an
// object, while these return the interface under test, through which the child lists can be
// reached.
class ECTViews : public SetupObject {
 protected:
  template <class Ptr>
  Ptr MakeAs(const SetupClass& c) {
    // The smart pointer asks the new object for its own interface, so Ptr and `c` have to name the
    // same class.
    return Ptr(Make(c));
  }

  // A group of `c` opened from the one group of the file at kPath and rebuilt from its items.
  template <class Ptr>
  Ptr Reopened(const SetupClass& c) {
    // The refresh is sent to the same object that is returned, so the caller sees its rebuilt
    // lists. Failures are recorded without stopping, as a pointer has to be returned.
    Ptr opened(OpenGroup(c));
    IHXTIFFProcessPtr refresh;
    EXPECT_EQ(refresh.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    EXPECT_EQ(refresh->put_eProcessToDo(eProcessRefresh), S_OK);
    EXPECT_EQ(IProcessObjectPtr(opened)->Process(refresh), S_OK);
    return opened;
  }

  // The three parts of a group's size in bytes; their sum is what Save announces for the same
  // content.
  struct Sizes {
    ULONG names = 0, values = 0, tables = 0;
  };
  template <class Ptr>
  static Sizes SizeOf(const Ptr& group) {
    Sizes s;
    EXPECT_EQ(group->GetSize(&s.names, &s.values, &s.tables), S_OK);
    return s;
  }

  // The group items of `tag` directly under `node`.
  ULONG GroupsUnder(HXTIFF_NODE_PTR node, USHORT tag) {
    ULONG items = 0, groups = 0;
    EXPECT_EQ(file->GetItemQty(node, &items), S_OK);
    for (ULONG i = 0; i < items; ++i) {
      USHORT itemTag = 0, type = 0;
      ULONG count = 0, value = 0;
      HXTIFF_NODE_PTR sub = nullptr;
      EXPECT_EQ(file->GetItemInfo(node, i, &itemTag, &type, &count, &value, &sub, nullptr), S_OK);
      if (type == hxt_TYPE_GROUP && itemTag == tag) ++groups;
    }
    return groups;
  }
};

TEST_F(ECTViews, TheTopTurnQuantityIsTheTopTourQuantityUnderASecondName) {
  const SetupClass c = ImpedanceViewClass();
  IImpedanceViewPtr view = MakeAs<IImpedanceViewPtr>(c);
  ULONG turns = 0;
  EXPECT_EQ(view->GetTopTurnQuantity(&turns), S_OK);
  EXPECT_EQ(turns, 1u);
  // Only the notice of the next setter is to be counted: a write through the second name has to
  // notify the parent exactly once.
  parent.notices.clear();
  ASSERT_EQ(view->SetTopTurnQuantity(7), S_OK);
  EXPECT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(view->GetTopTourQtyValue(), 7u);
  // The other direction: a write under the first name is read under the second, so there is one
  // value and not two that a single setter keeps in step.
  ASSERT_EQ(view->SetTopTourQty(9), S_OK);
  EXPECT_EQ(view->GetTopTurnQuantityValue(), 9u);

  // Back to 7, because the value is 9 by now and the saved one has to come from this setter.
  ASSERT_EQ(view->SetTopTurnQuantity(7), S_OK);
  Save(view, c);
  std::vector<double> values = Defaults(c);
  // Index 5 is TopTourQty, the sixth row; the other five stay at their defaults. The whole file is
  // compared, so an extra item for the second name would make it differ.
  values[5] = 7;
  EXPECT_EQ(HostContent(kHostPath), FileOf(c, values).str()) << "one item, 18133, holds the turns";
  // Opening is enough to read a property; no refresh is sent here.
  IImpedanceViewPtr opened(OpenGroup(c));
  EXPECT_EQ(opened->GetTopTurnQuantityValue(), 7u);
}

TEST_F(ECTViews, ANewStripViewShowsTheImaginaryComponentAndNoChannel) {
  // The expected values are spelled out instead of taken from the table, so a mistake made in both
  // the table and the view does not pass.
  IImpedanceStripViewPtr strip = MakeAs<IImpedanceStripViewPtr>(ImpedanceStripViewClass());
  EXPECT_EQ(strip->GetComponentChoiceValue(), eImaginaryComponent);
  EXPECT_EQ(strip->GetPersistencyValue(), 1.0);
  EXPECT_EQ(strip->GetPersistencyMaxValue(), 1);
  EXPECT_EQ(strip->GetActiveChannelQtyValue(), 0u);
}

TEST_F(ECTViews, TheStripViewCountsItsChannelsInItsSize) {
  IImpedanceStripViewPtr strip = MakeAs<IImpedanceStripViewPtr>(ImpedanceStripViewClass());
  // Taken before a channel exists, so the differences below come from the two channels alone.
  const Sizes alone = SizeOf(strip);
  strip->AddActiveChannelValue();
  strip->AddActiveChannelValue();
  const Sizes both = SizeOf(strip);
  // Each channel costs 16 bytes for its group item in the strip view's table and 32 for its own
  // table. Two of them give 112 + 2 * 48 = 208.
  EXPECT_EQ(both.tables - alone.tables, 2u * (16 + 32));
  EXPECT_EQ(both.tables, 208u);
  // The same as without channels: the 8 bytes are the strip view's Persistency, and a ChannelID
  // sits inside its item.
  EXPECT_EQ(both.values, 8u);
  // The name is counted once per channel although both have the same one: 2 * 40 = 80 bytes more.
  EXPECT_EQ(both.names, alone.names + 2 * (2 * std::char_traits<char16_t>::length(kChannelName) + 2));
}

TEST_F(ECTViews, TheStripViewsChannelsAreSavedReopenedAndCopied) {
  const SetupClass c = ImpedanceStripViewClass();
  IImpedanceStripViewPtr strip = MakeAs<IImpedanceStripViewPtr>(c);
  Fill(strip, c, Samples(c));
  // The ids are not in rising order, so a list sorted on the way would show. The 0 is also the id
  // of a new channel and has to be kept like the others.
  const BYTE ids[] = {4, 9, 0};
  for (BYTE id : ids) ASSERT_EQ(strip->AddActiveChannelValue()->SetChannelID(id), S_OK);
  const ULONG announced = Save(strip, c);  // the save-mode view starts without channels
  EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);

  IImpedanceStripViewPtr opened = Reopened<IImpedanceStripViewPtr>(c);
  Expect(opened, c, Samples(c));
  ASSERT_EQ(opened->GetActiveChannelQtyValue(), 3u);
  for (ULONG i = 0; i < 3; ++i) {
    EXPECT_EQ(opened->GetActiveChannelValue(i)->GetChannelIDValue(), ids[i]);
    // None of the three channels has index 99, so a GetIndex that writes nothing is noticed.
    USHORT index = 99;
    EXPECT_EQ(IHXTGroupPtr(opened->GetActiveChannelValue(i))->GetIndex(&index), S_OK);
    EXPECT_EQ(index, i);
  }
  // The rebuilt view has to need the same room as the one it was saved from, channels included.
  const Sizes reopened = SizeOf(opened);
  EXPECT_EQ(reopened.names + reopened.values + reopened.tables, announced);

  // The copy starts without channels, so the three found in it come from Transfert.
  IImpedanceStripViewPtr copy = MakeAs<IImpedanceStripViewPtr>(c);
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  Expect(copy, c, Samples(c));
  ASSERT_EQ(copy->GetActiveChannelQtyValue(), 3u);
  EXPECT_EQ(copy->GetActiveChannelValue(1)->GetChannelIDValue(), 9);
}

TEST_F(ECTViews, AChannelListIsBroughtToTheSourcesLengthUnlessTheSourceHasNone) {
  const SetupClass c = ImpedanceStripViewClass();
  struct Case {
    ULONG source, destination, expected;
  };
  // {1, 3, 1} drops two channels, {3, 1, 3} adds two and {2, 0, 2} starts from none. {0, 3, 3} is
  // the exception: an empty source leaves the destination's channels alone, so Transfert cannot be
  // used to empty a list.
  const Case cases[] = {{0, 3, 3}, {1, 3, 1}, {3, 1, 3}, {2, 0, 2}};
  for (const Case& k : cases) {
    IImpedanceStripViewPtr source = MakeAs<IImpedanceStripViewPtr>(c);
    IImpedanceStripViewPtr destination = MakeAs<IImpedanceStripViewPtr>(c);
    for (ULONG i = 0; i < k.source; ++i) source->AddActiveChannelValue()->SetChannelID(static_cast<BYTE>(10 + i));
    // 77 is none of the source's ids, which run from 10 to 12, so a channel that was not
    // overwritten is told apart.
    for (ULONG i = 0; i < k.destination; ++i) destination->AddActiveChannelValue()->SetChannelID(77);
    ASSERT_EQ(source->Transfert(destination), S_OK);
    ASSERT_EQ(destination->GetActiveChannelQtyValue(), k.expected) << k.source << " into " << k.destination;
    // Runs over the source's count, so for {0, 3, 3} only the length is checked.
    for (ULONG i = 0; i < k.source; ++i)
      EXPECT_EQ(destination->GetActiveChannelValue(i)->GetChannelIDValue(), 10 + i);
  }
}

TEST_F(ECTViews, FindIsNotOffered) {
  LONG found = 0;
  IImpedanceStripViewPtr strip = MakeAs<IImpedanceStripViewPtr>(ImpedanceStripViewClass());
  // The channel looked for is in the list, so E_NOTIMPL is the answer of the method itself and not
  // of a failed search.
  EXPECT_EQ(strip->FindActiveChannel(strip->AddActiveChannelValue(), &found), E_NOTIMPL);
  IViewECTChannelPtr channel = MakeAs<IViewECTChannelPtr>(ViewECTChannelClass());
  EXPECT_EQ(channel->FindInfoPalette_UseOnlyToConvert(nullptr, &found), E_NOTIMPL);
  IViewECTScanPtr scan = MakeAs<IViewECTScanPtr>(ViewECTScanClass());
  EXPECT_EQ(scan->FindInfoPalette_UseOnlyToConvert(nullptr, &found), E_NOTIMPL);
}

// Old files carry palettes under the views; they are read, but neither counted nor copied, so a
// new file never holds them.
TEST_F(ECTViews, PalettesOfOldFilesAreReadButNeitherCountedNorCopied) {
  for (const SetupClass& c : {ViewECTScanClass(), ViewECTChannelClass()}) {
    SCOPED_TRACE(c.name);
    const std::u16string name = c.groupName;
    // The file is put together by hand because Save cannot produce one with palettes: the views
    // leave them out.
    treefile_test::GroupImage view{c.groupTag, name, {}};
    for (size_t i = 0; i < c.properties.size(); ++i)
      view.values.push_back({c.properties[i].tag, c.properties[i].type, c.properties[i].sample});
    // The value 3 is read back below as the palette's index. The same palette goes under the view
    // twice, so a count of 2 shows that equal ones are not merged.
    const treefile_test::GroupImage palette{kPaletteTag, kPaletteName, {{0x40E5, hxt_TYPE_UCHAR, 3}}};
    WriteHost(kHostPath, treefile_test::FileOfTree(view, {palette, palette}, false).str());

    IUnknownPtr opened = OpenGroup(c);
    IHXTIFFProcessPtr refresh;
    ASSERT_EQ(refresh.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    ASSERT_EQ(refresh->put_eProcessToDo(eProcessRefresh), S_OK);
    ASSERT_EQ(IProcessObjectPtr(opened)->Process(refresh), S_OK);
    Expect(opened, c, Samples(c));
    ULONG palettes = 0;
    // The two views offer the palette list through separate interfaces, so the group tag decides
    // which one to query.
    if (c.groupTag == 15846) {
      palettes = IViewECTScanPtr(opened)->GetInfoPalette_UseOnlyToConvertQtyValue();
      EXPECT_EQ(IViewECTScanPtr(opened)->GetInfoPalette_UseOnlyToConvertValue(1)->GetPaletteIndexValue(), 3);
    } else {
      palettes = IViewECTChannelPtr(opened)->GetInfoPalette_UseOnlyToConvertQtyValue();
    }
    EXPECT_EQ(palettes, 2u);
    // Only the view's own shares are expected. For the scan view the name of 17 characters gives 2
    // * 17 + 2 = 36 and the table stays at 48; if the two palettes were counted, their group items
    // alone would add 2 * 16.
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(c.operations->getSize(Typed(opened, c), &names, &values, &tables), S_OK);
    EXPECT_EQ(names, 2 * name.size() + 2);
    EXPECT_EQ(values, c.largeValuesSize);
    EXPECT_EQ(tables, c.closeGroupSize);

    IUnknownPtr copy = Make(c);
    ASSERT_EQ(Transfert(opened, copy, c), S_OK);
    Expect(copy, c, Samples(c));
    const ULONG copied = c.groupTag == 15846 ? IViewECTScanPtr(copy)->GetInfoPalette_UseOnlyToConvertQtyValue()
                                             : IViewECTChannelPtr(copy)->GetInfoPalette_UseOnlyToConvertQtyValue();
    EXPECT_EQ(copied, 0u);
    // The view is released before the file it came from is closed, and both happen before Save
    // writes the same path.
    opened = nullptr;
    ASSERT_EQ(file->Close(0), S_OK);

    const ULONG announced = Save(copy, c);
    EXPECT_EQ(HostContent(kHostPath), FileOf(c, Samples(c)).str()) << "no palette group under the view";
    EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);
  }
}

TEST_F(ECTViews, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot;
    size_t expected;
  };
  // COM callers reach a method by its position, so a method inserted or moved breaks programs
  // already built. A property takes two slots: the six of IImpedanceView fill 7 to 18. The three
  // interfaces with a child list spend 7 to 12 on it, and their properties start at 13. The second
  // name of the top tour quantity comes after GetSize, at 24 and 25, which leaves the slots before
  // it as they are.
  const Case cases[] = {
      {SlotOf(&IV::SetColor), 7},
      {SlotOf(&IV::GetTopTourQty), 18},
      {SlotOf(&IV::GetSize), 23},
      {SlotOf(&IV::SetTopTurnQuantity), 24},
      {SlotOf(&IV::GetTopTurnQuantity), 25},
      {SlotOf(&SV::AddActiveChannel), 7},
      {SlotOf(&SV::RemoveActiveChannel), 12},
      {SlotOf(&SV::SetColor), 13},
      {SlotOf(&SV::GetDirectionChoice), 24},
      {SlotOf(&SV::GetSize), 29},
      {SlotOf(&AC::SetChannelID), 7},
      {SlotOf(&AC::GetSize), 13},
      {SlotOf(&CV::AddInfoPalette_UseOnlyToConvert), 7},
      {SlotOf(&CV::RemoveInfoPalette_UseOnlyToConvert), 12},
      {SlotOf(&CV::SetAngle), 13},
      {SlotOf(&CV::GetYGain), 24},
      {SlotOf(&CV::GetSize), 29},
      {SlotOf(&NV::SetCurrentPalette), 13},
      {SlotOf(&NV::GetScanID), 16},
      {SlotOf(&NV::GetSize), 21},
  };
  for (const Case& k : cases) EXPECT_EQ(k.slot, k.expected);
}

}  // namespace
}  // namespace leafclass_test
