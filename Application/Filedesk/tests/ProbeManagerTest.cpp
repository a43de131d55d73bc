// The probe managers: the list of "model / serial", the four modes, a new probe from no model or
// from a model (the serial number refused when a provided probe uses it, an existing file replaced
// only after the question and only once the new one is whole), the Edit fields read and written,
// Change Serial #, Copy and Delete with the characterisation files in "CRS\", and the question
// before unsaved changes are lost.
#include "Application/Fileformats/CECTProbeInformation.h"
#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_UTProbeInformation.h"
#include "Application/Filedesk/CManageProbeECT_Dlg.h"
#include "Application/Filedesk/CManageProbeUT_Dlgs.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/tests/FiledeskTestSupport.h"

namespace probemanagertest {

using namespace filedesk_test;

constexpr char16_t kUser[] = u"\\Storage Card\\User\\Probe\\";
constexpr char16_t kCrs[] = u"\\Storage Card\\User\\Probe\\CRS\\";
constexpr char16_t kProvided[] = u"\\Storage Card\\App\\Probe\\";
constexpr char16_t kFamily[] = u"\\Storage Card\\App\\Probe\\Family\\";
// Stands for the internal memory. The managers get it as a separate argument, apart from the
// folder in the filter, and offer no import or export when the two are the same.
constexpr char16_t kMemory[] = u"\\Flash\\Probe\\";
constexpr char16_t kSaveChanges[] = u"Do you want to save changes?";
constexpr char16_t kNoItem[] = u"No item selected.";
// Factor from the metres in the records to the millimetres on screen: a pitch of 0.0006 is shown
// as 0.60.
constexpr double kMm = 1000.0;

// The values written into a test probe. The defaults let a case give just the model and serial
// number, or stop after the frequency. Lengths are in metres, as in the record; the frequency is
// in megahertz and is converted on writing.
struct PAProbe {
  const char16_t* model;
  const char16_t* serial;
  double megahertz = 5;
  double pitch = 0.0006;
  // Shown with the opposite sign: 0.0125 in the record appears as -12.50 mm in the Edit field.
  double reference = 0.0125;
  unsigned elements = 64;
  // The number in the record, not the position in the list: type 3 is list item 1.
  int type = 3;
};

// The serial number goes into the record only and does not name the file, so the caller has to
// keep the path and the serial number in step. The function returns void because ASSERT_TRUE needs
// that to leave it early.
void WritePA(const CString& path, const PAProbe& p) {
  CUT_PAProbeInformation probe;
  EStructError error = eStructErrorNone;
  probe.SetProbeModel(p.model, &error);
  probe.SetProbeSerialNumber(p.serial, &error);
  probe.SetProbeFrequency(p.megahertz * 1e6);
  probe.SetElementPitch(p.pitch);
  probe.SetReferencePoint(p.reference);
  probe.SetElementQty(p.elements);
  probe.SetProbeType(p.type);
  ASSERT_TRUE(probe.Write(path));
}

// Uses EXPECT_TRUE because a function that returns a value cannot use the ASSERT form. After a
// failed read the test goes on with whatever the record then holds, and the path in the message
// tells which file it was.
CUT_PAProbeInformation ReadPA(const CString& path) {
  CUT_PAProbeInformation probe;
  EXPECT_TRUE(probe.Read(path)) << CStringA(path).GetString();
  return probe;
}

// The test's own view into a manager built directly.
class CTestPA : public CManageProbeUT_PADlg {
 public:
  using CManageProbeUT_PADlg::CManageProbeUT_PADlg;
  // Sets the model without going through the probe selection. It has to run before Save, when the
  // new probe is made from the model.
  void SetModel(const CString& path) { m_strModelPath = path; }
  // The items are allocated for the caller, who has to delete them, so they are counted and then
  // freed here.
  int ItemsOffered() {
    CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*> items;
    GetImportExportItems(items);
    const int count = static_cast<int>(items.GetSize());
    for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
    return count;
  }
};

class ProbeManagerTest : public FiledeskTest {
 protected:
  ProbeManagerTest() {
    // Each parent folder comes before its children, since CreateDirectory makes one level at a
    // time. "CRS" is left out on purpose: the tests that need characterisation files create it
    // themselves.
    for (const char16_t* folder : {u"\\Storage Card\\User", kUser, u"\\Storage Card\\App", kProvided, kFamily,
                                   u"\\Flash", kMemory}) {
      CreateDirectory(folder, nullptr);
    }
    // The model lies in a family folder below the provided one. Its serial number M1 is the one
    // that a new probe is refused.
    WritePA(CString(kFamily) + u"M1.tpp", {u"5L64-A2", u"M1", 5, 0.0006, 0.0125, 64, 3});
    WritePA(CString(kUser) + u"A1.tpp", {u"5L64", u"A1", 5, 0.0006, 0.0125, 64, 3});
    // Differs from A1 in every field, and its model sorts before "5L64" because the list compares
    // text: "1" comes before "5", although 10 is greater than 5.
    WritePA(CString(kUser) + u"B2.tpp", {u"10L32", u"B2", 10, 0.0003, 0.005, 32, 5});
    filters[0] = Filter(u".tpp", kUser, eFileKind_Probe, ePreviewKind_Probe, kProvided);
  }

  // Puts Opened() in front of the given steps, so the tests list only what happens once the
  // manager is up. By default A1 has the focus. The steps have to end by closing the manager, or
  // the call would not return.
  int Run(Steps steps, const CString& initial = u"A1") {
    Script(Steps{Opened()} + steps);
    return filedesk_DisplayManageProbeUT_PADlg(&m_owner, filters, 1, temp, initial, kMm, u"mm", false, scheme,
                                               schemeIndex, kMemory, keys, toggle1, toggle2, &name, &mouse, keypad,
                                               version, templates);
  }
  // The cast is unchecked, so it may be used only in scripts that run one of the probe managers.
  static CManageProbeWedgeBase& Manager(CFiledeskBase& d) { return static_cast<CManageProbeWedgeBase&>(d); }
  // Keeps the pointer and not a copy of the text. The text has to live until the step runs, which
  // string literals do.
  Step Type(const char16_t* text) {
    return [this, text](HWND) { m_driver.TypeText(text); };
  }
  // New mode, the serial number typed into its edit, Save.
  Steps NewProbe(const char16_t* serial) {
    // The keys in order: F3 goes to New mode, F7 opens the serial number field, Enter accepts the
    // typed text and F6 saves. A question raised by Save has to be answered by the steps that
    // follow.
    return {Key(VK_F3), Key(VK_F7), Type(serial), Key(VK_RETURN), Key(VK_F6)};
  }
  Step Field(UINT id, std::function<void(CVQDControl&)> act) {
    return Look([id, act](CFiledeskBase& d) {
      CVQDControl* field = d.Control(id);
      // The assertion leaves only this step when the control is missing, which is enough to keep
      // the next line from using a null pointer. The rest of the script goes on.
      ASSERT_NE(field, nullptr);
      act(*field);
    });
  }
  // The mode is compared while the manager is still open, at this point of the script, and not
  // after the run.
  Step ExpectMode(CManageProbeWedgeBase::EMode mode) {
    return Look([mode](CFiledeskBase& d) { EXPECT_EQ(Manager(d).Mode(), mode); });
  }

  stFilterInfo filters[1];
  CString name = u"left by the caller";
};

TEST_F(ProbeManagerTest, TheListShowsModelAndSerialAndSelectAndCloseGivesTheFileName) {
  // A file with the right extension but unreadable content is still listed, with its file name in
  // place of the serial number. The text file has another extension and must not appear.
  Put(CString(kUser) + u"bad.tpp", "no probe");
  Put(CString(kUser) + u"Notes.txt");
  std::vector<std::u16string> listed;
  EXPECT_EQ(Run({Look([&](CFiledeskBase& d) { listed = Listed(d); }), ExpectMode(CManageProbeWedgeBase::eBrowse),
                 Key(VK_F7)}),
            IDOK);
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"10L32 / B2", u"5L64 / A1", u"Unsupported File / bad"}));
  EXPECT_EQ(name, CString(u"A1.tpp")) << "the initial serial number is the focused entry";

  EXPECT_EQ(Run({Key(VK_APPS)}), IDCANCEL);
  // The first run left "A1.tpp" here, so an empty name shows that closing clears it.
  EXPECT_EQ(name, CString());
}

TEST_F(ProbeManagerTest, ANewProbeWithoutModelHasTheRecordDefaultsAndOpensInEdit) {
  // Save leaves the manager in Edit on the new probe. F2 returns to Browse, where F7 means Select
  // and Close; in New mode the same key opened the serial number field.
  EXPECT_EQ(Run(NewProbe(u"N7") + Steps{ExpectMode(CManageProbeWedgeBase::eEdit), Key(VK_F2), Key(VK_F7)}), IDOK);
  EXPECT_EQ(name, CString(u"N7.tpp"));
  CUT_PAProbeInformation expected;
  EStructError error = eStructErrorNone;
  expected.SetProbeSerialNumber(u"N7", &error);
  const CUT_PAProbeInformation made = ReadPA(CString(kUser) + u"N7.tpp");
  // Comparing the whole records also catches a field that this test does not know of.
  EXPECT_TRUE(made.Bytes() == expected.Bytes()) << "only the serial number differs from the defaults";
}

TEST_F(ProbeManagerTest, ANewProbeFromAModelCopiesItWritableWithTheNewSerial) {
  // A plain file copy would carry the read-only attribute over to the new probe, which could then
  // not be edited. The attribute is checked on the new file below.
  SetFileAttributes(CString(kFamily) + u"M1.tpp", FILE_ATTRIBUTE_READONLY);
  // The dialog is built here and not through its entry, because the script needs a CTestPA to set
  // the model.
  CTestPA dialog(&m_owner, filters, 1, temp, u"A1", kMm, u"mm", false, scheme, schemeIndex, kMemory, keys, toggle1,
                 toggle2, &mouse, keypad, version, templates);
  // The model is set in the first step, before the usual wait for the manager, so it is in place
  // when the new probe is saved.
  Script(Steps{Look([](CFiledeskBase& d) { static_cast<CTestPA&>(d).SetModel(CString(kFamily) + u"M1.tpp"); }),
               Opened()} +
         NewProbe(u"N8") + Steps{Key(VK_APPS)});
  dialog.DoModal();
  const CString made = CString(kUser) + u"N8.tpp";
  const CUT_PAProbeInformation probe = ReadPA(made);
  EXPECT_EQ(probe.GetProbeModel(), CString(u"5L64-A2"));
  EXPECT_EQ(probe.GetProbeSerialNumber(), CString(u"N8"));
  EXPECT_DOUBLE_EQ(probe.GetProbeFrequency(), 5e6);
  EXPECT_EQ(GetFileAttributes(made) & FILE_ATTRIBUTE_READONLY, 0u);
  // The new serial number must go only into the copy. The model is read again to show that it kept
  // its own.
  EXPECT_EQ(ReadPA(CString(kFamily) + u"M1.tpp").GetProbeSerialNumber(), CString(u"M1")) << "the model stays";
}

TEST_F(ProbeManagerTest, TheModelIsChosenInTheProbeSelection) {
  // Pitch, reference point and the other values keep their defaults. The frequency of 2.25 MHz is
  // unlike that of every other probe here, so finding it in N9 shows that P1 was the source.
  WritePA(CString(kProvided) + u"P1.tpp", {u"2L16", u"P1", 2.25});
  CString model, shown;
  bool modified = false;
  // The selection lists None, P1, Family[M1] and the user's probes: Down goes to P1.
  Run({Key(VK_F3), Key(VK_F10), Wait(250), Wait(250), Key(VK_DOWN), Wait(250), Key(VK_RETURN), Opened(),
       Look([&](CFiledeskBase& d) {
         // Taken after the selection has closed and the manager is back, but before Save, so these
         // are the values of the pending new probe.
         model = Manager(d).ModelPath();
         shown = Manager(d).Button(CManageProbeWedgeBase::kModelId)->GetCurrent()->GetValueText();
         modified = Manager(d).IsModified();
       }),
       Key(VK_F7), Type(u"N9"), Key(VK_RETURN), Key(VK_F6), Key(VK_F2), Key(VK_APPS)});
  EXPECT_EQ(model, CString(kProvided) + u"P1.tpp");
  EXPECT_EQ(shown, CString(u"P1"));
  // Choosing a model already counts as an unsaved change, before a serial number is typed.
  EXPECT_TRUE(modified);
  const CUT_PAProbeInformation made = ReadPA(CString(kUser) + u"N9.tpp");
  EXPECT_EQ(made.GetProbeModel(), CString(u"2L16"));
  EXPECT_EQ(made.GetProbeSerialNumber(), CString(u"N9"));
  EXPECT_DOUBLE_EQ(made.GetProbeFrequency(), 2.25e6);
}

TEST_F(ProbeManagerTest, NewProbeSerialNumbersRefusedOrReplacedAfterTheQuestion) {
  // The question mark stands inside the closing quotation mark; the comparison is exact, so it has
  // to stay there.
  const std::u16string replace = u"Would you like to replace the existing file \"A1.tpp?\"";
  struct Case {
    const char* what;
    const char16_t* serial;
    bool readOnly;
    // One key for each message, in the order in which they appear: Enter for Yes or OK, Escape for
    // No.
    std::vector<BYTE> answers;
    std::vector<std::u16string> asked;
    const char16_t* modelAfter;  // of A1.tpp
    // The mode in which Save leaves the manager: Edit when the probe was written, New when it was
    // refused, so that another serial number can be tried.
    CManageProbeWedgeBase::EMode mode;
  } cases[] = {
      {"a provided probe's serial number", u"M1", false, {VK_RETURN},
       {u"This serial number is already used by a model."}, u"5L64", CManageProbeWedgeBase::eNew},
      {"an existing serial number, No", u"A1", false, {VK_ESCAPE}, {replace}, u"5L64", CManageProbeWedgeBase::eNew},
      {"an existing serial number, Yes", u"A1", false, {VK_RETURN}, {replace}, u"Custom",
       CManageProbeWedgeBase::eEdit},
      {"a read-only file in the way", u"A1", true, {VK_RETURN, VK_RETURN}, {replace, u"Cannot replace the file."},
       u"5L64", CManageProbeWedgeBase::eNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A1 is written afresh because the case with the answer Yes replaces it. Its model tells
    // afterwards which file is there: "5L64" is this one, "Custom" is the default of a new record
    // made without a model.
    WritePA(CString(kUser) + u"A1.tpp", {u"5L64", u"A1"});
    SetFileAttributes(CString(kUser) + u"A1.tpp", c.readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
    asked.clear();
    Steps answers;
    for (BYTE key : c.answers) answers.push_back(Answer(key));
    Run(NewProbe(c.serial) + answers + Steps{Opened(), ExpectMode(c.mode), Key(VK_APPS)});
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(ReadPA(CString(kUser) + u"A1.tpp").GetProbeModel(), CString(c.modelAfter));
    // The refused serial number must not have produced a file in the user's folder either.
    EXPECT_FALSE(Exists(CString(kUser) + u"M1.tpp"));
    // The replacement is first written under this name, so it must be gone both when it took the
    // place of A1.tpp and when it could not.
    EXPECT_FALSE(Exists(CString(kUser) + u"A1.tpp.new0")) << "nothing is left half-written beside it";
    // Removes the read-only attribute again, so that the file can be rewritten or deleted later.
    SetFileAttributes(CString(kUser) + u"A1.tpp", FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(ProbeManagerTest, ABadSerialNumberIsRefusedAndThePreviousTextComesBack) {
  CString shown;
  // The colon is not allowed in a file name, and the serial number becomes one. The text is
  // refused when Enter ends the field, before any Save.
  Run({Key(VK_F3), Key(VK_F7), Type(u"A:1"), Key(VK_RETURN), Answer(VK_RETURN), Opened(),
       Field(CManageProbeWedgeBase::kSerialNumberId, [&](CVQDControl& f) { shown = f.GetStringValue(); }),
       Key(VK_APPS)});
  // An assertion, since the next line reads the first entry and would go out of bounds if nothing
  // had been asked.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find(u"cannot contain"), std::u16string::npos);
  // The text that comes back is the serial number of the probe that had the focus when New was
  // entered.
  EXPECT_EQ(shown, CString(u"A1"));
  EXPECT_FALSE(Exists(CString(kUser) + u"A:1.tpp"));
}

TEST_F(ProbeManagerTest, EditShowsTheRecordAndSavesTheFields) {
  // The frequency and type differ from the defaults of the fixture, so the fields have to show
  // what is in this file.
  WritePA(CString(kUser) + u"A1.tpp", {u"5L64", u"A1", 2.25, 0.0006, 0.0125, 64, 6});
  CString frequency, reference, type, quantity, pitch;
  // Starts as true, so that false has to come from the manager: just loading the fields is not a
  // change.
  bool modified = true;
  auto note = Look([&](CFiledeskBase& d) {
    frequency = d.Control(CManageProbeUT_Base::kFrequencyId)->GetStringValue();
    reference = d.Control(CManageProbeUT_PADlg::kRefPointId)->GetStringValue();
    type = d.Control(CManageProbeUT_PADlg::kProbeTypeId)->GetStringValue();
    quantity = d.Control(CManageProbeUT_PADlg::kElementQtyId)->GetStringValue();
    pitch = d.Control(CManageProbeUT_PADlg::kPitchId)->GetStringValue();
    modified = Manager(d).IsModified();
  });
  // The fields are noted first and changed afterwards. F6 brings up the warning about the wide
  // pitch, and once it is answered the probe is saved and the manager goes back to Browse. All
  // five values are set before the one Save, so the record has to take them together.
  Run({Key(VK_F4), ExpectMode(CManageProbeWedgeBase::eEdit), note,
       Field(CManageProbeUT_PADlg::kPitchId, [](CVQDControl& f) { f.SetValue(12.0); }),
       Field(CManageProbeUT_PADlg::kRefPointId, [](CVQDControl& f) { f.SetValue(-7.5); }),
       Field(CManageProbeUT_PADlg::kElementQtyId, [](CVQDControl& f) { f.SetValue(16UL); }),
       Field(CManageProbeUT_PADlg::kProbeTypeId, [](CVQDControl& f) { f.SetListSelection(2); }),
       Field(CManageProbeUT_Base::kFrequencyId, [](CVQDControl& f) { f.SetListSelection(7); }), Key(VK_F6),
       Answer(VK_RETURN), Opened(), ExpectMode(CManageProbeWedgeBase::eBrowse), Key(VK_APPS)});
  EXPECT_EQ(frequency, CString(u"2.25"));
  // 0.0125 m times 1000 is 12.5 mm, and the field shows it with the sign reversed and two
  // decimals.
  EXPECT_EQ(reference, CString(u"-12.50"));
  EXPECT_EQ(type, CString(u"Immersion"));
  EXPECT_EQ(quantity, CString(u"64"));
  EXPECT_EQ(pitch, CString(u"0.60"));
  EXPECT_FALSE(modified);
  // The pitch of 12 mm gives a warning and not a refusal, and there is no question about saving
  // changes since Save was pressed.
  EXPECT_EQ(asked, (std::vector<std::u16string>{
                       u"Using a wide probe pitch might result in a display problem, especially with an S-scan.\n\n"
                       u"Validate that the display is correct."}));
  const CUT_PAProbeInformation saved = ReadPA(CString(kUser) + u"A1.tpp");
  // The way back from the screen: 12.0 mm divided by 1000 is 0.012 m. The tolerance of a
  // thousandth of a millimetre allows for rounding.
  EXPECT_NEAR(saved.GetElementPitch(), 0.012, 1e-6) << "written despite the warning";
  // The sign is reversed again on saving: -7.5 mm in the field becomes 0.0075 m in the record.
  EXPECT_NEAR(saved.GetReferencePoint(), 0.0075, 1e-6);
  EXPECT_EQ(saved.GetElementQty(), 16u);
  // List item 2 is type 5 in the record.
  EXPECT_EQ(saved.GetProbeType(), 5) << "Contact";
  EXPECT_DOUBLE_EQ(saved.GetProbeFrequency(), 10e6);
  EXPECT_EQ(saved.GetProbeSerialNumber(), CString(u"A1"));
}

TEST_F(ProbeManagerTest, TheFrequencyOfTheFileSelectsItsListItem) {
  // A frequency that has no item of its own, such as 3.5 MHz, falls back to item 0. The field then
  // no longer agrees with the file, so the manager counts as modified without any input.
  struct Case {
    double megahertz;
    int item;
    bool modified;
  } cases[] = {{1, 0, false}, {2.25, 3, false}, {7.5, 6, false}, {10, 7, false}, {20, 10, false}, {3.5, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.megahertz);
    WritePA(CString(kUser) + u"A1.tpp", {u"5L64", u"A1", c.megahertz});
    // No case expects -1, so a step that never ran cannot pass as item 0.
    int item = -1;
    bool modified = false;
    Run({Key(VK_F4), Look([&](CFiledeskBase& d) {
           item = d.Control(CManageProbeUT_Base::kFrequencyId)->GetListSelection();
           modified = Manager(d).IsModified();
         }),
         Key(VK_F2), Answer(VK_ESCAPE), Key(VK_APPS)});
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(modified, c.modified);
  }
}

TEST_F(ProbeManagerTest, TheProbeTypeMapping) {
  // Pairs of record type and list item. Just 3, 5 and 6 have an item of their own; type 1 and the
  // others tested here share item 0.
  const int itemOfType[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 2}, {6, 3}, {7, 0}, {9, 0}};
  for (const auto& pair : itemOfType) EXPECT_EQ(CManageProbeUT_PADlg::ListItemOfType(pair[0]), pair[1]) << pair[0];
  // The way back is not the exact reverse: item 0 always gives type 1, so a record of type 2 read
  // through the list would come back as type 1.
  const int typeOfItem[] = {1, 3, 5, 6};
  for (int item = 0; item < 4; ++item) EXPECT_EQ(CManageProbeUT_PADlg::TypeOfListItem(item), typeOfItem[item]);
}

TEST_F(ProbeManagerTest, LeavingEditWithChangesAsksOnceAndNoDiscardsThem) {
  struct Case {
    const char* what;
    BYTE answer;
    unsigned elements;
  } cases[] = {{"Yes saves", VK_RETURN, 16}, {"No discards", VK_ESCAPE, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePA(CString(kUser) + u"A1.tpp", {u"5L64", u"A1"});
    asked.clear();
    // F10 opens the element quantity field in Edit. F5 then asks for Manage mode, which brings up
    // the question. Either answer lets the change of mode go on; only what is saved differs.
    Run({Key(VK_F4), Key(VK_F10), Type(u"16"), Key(VK_RETURN), Key(VK_F5), Answer(c.answer), Opened(),
         ExpectMode(CManageProbeWedgeBase::eManage), Key(VK_F2), Key(VK_APPS)});
    // Exactly one question: the later keys F2 and Apps must not ask again, because the changes are
    // by then saved or dropped.
    EXPECT_EQ(asked, (std::vector<std::u16string>{kSaveChanges}));
    EXPECT_EQ(ReadPA(CString(kUser) + u"A1.tpp").GetElementQty(), c.elements);
  }
}

TEST_F(ProbeManagerTest, EditWithoutAnEntryStaysInItsMode) {
  // The fixture wrote both probes, so both have to go before the list is empty.
  DeleteFile(CString(kUser) + u"A1.tpp");
  DeleteFile(CString(kUser) + u"B2.tpp");
  // The message appears as soon as F4 is pressed, and the mode must not have changed behind it.
  Run({Key(VK_F4), Answer(VK_RETURN), Opened(), ExpectMode(CManageProbeWedgeBase::eBrowse), Key(VK_APPS)});
  EXPECT_EQ(asked, (std::vector<std::u16string>{kNoItem}));
}

TEST_F(ProbeManagerTest, ChangeSerialMovesTheCharacterisationFiles) {
  CreateDirectory(kCrs, nullptr);
  // The companions share the file name of the probe and differ in extension. Their contents are
  // distinct, so the checks show that each was moved to its own new name.
  Put(CString(kCrs) + u"A1.crs", "characterisation");
  Put(CString(kCrs) + u"A1.jpg", "picture");
  // F5 goes to Manage mode, F7 opens the box for the new serial number and EnterCode fills it in.
  Run({Key(VK_F5), Key(VK_F7), EnterCode(u"Z9"), Opened(), Key(VK_APPS)});
  // The prompt of the input box is recorded like a question, though it needs no Answer step.
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"Enter a new name for \"A1.\""}));
  EXPECT_FALSE(Exists(CString(kUser) + u"A1.tpp"));
  // The serial number inside the record has to change as well as the file name, since the list
  // shows the one from the record.
  EXPECT_EQ(ReadPA(CString(kUser) + u"Z9.tpp").GetProbeSerialNumber(), CString(u"Z9"));
  EXPECT_EQ(Read(CString(kCrs) + u"Z9.crs"), "characterisation");
  EXPECT_EQ(Read(CString(kCrs) + u"Z9.jpg"), "picture");
  EXPECT_FALSE(Exists(CString(kCrs) + u"A1.crs"));
  EXPECT_FALSE(Exists(CString(kCrs) + u"A1.jpg"));
}

TEST_F(ProbeManagerTest, ChangeSerialAndCopyCases) {
  struct Case {
    const char* what;
    BYTE key;
    const char16_t* newName;
    // The answers to messages that come after the new name was entered. The box itself is handled
    // by EnterCode.
    std::vector<BYTE> answers;
    // Leaves out the prompt of the input box, which is the same in every case and is added in the
    // loop.
    std::vector<std::u16string> asked;
    bool a1Stays;
    const char16_t* b2Serial;  // inside B2.tpp afterwards
  } cases[] = {
      {"rename to the same name", VK_F7, u"A1", {}, {}, true, u"B2"},
      {"rename onto an existing probe", VK_F7, u"B2", {VK_RETURN}, {u"Cannot rename the probe \"A1.\""}, true,
       u"B2"},
      {"copy onto an existing probe, No", VK_F9, u"B2", {VK_ESCAPE},
       {u"Would you like to replace the existing file \"B2?\""}, true, u"B2"},
      {"copy onto an existing probe, Yes", VK_F9, u"B2", {VK_RETURN},
       {u"Would you like to replace the existing file \"B2?\""}, true, u"B2"},
      {"copy under a new name", VK_F9, u"C3", {}, {}, true, u"B2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePA(CString(kUser) + u"A1.tpp", {u"5L64", u"A1"});
    WritePA(CString(kUser) + u"B2.tpp", {u"10L32", u"B2"});
    // A leftover C3 would turn the copy under a new name into a copy onto an existing probe and
    // bring up a question that the case does not expect.
    DeleteFile(CString(kUser) + u"C3.tpp");
    asked.clear();
    Steps answers;
    for (BYTE key : c.answers) answers.push_back(Answer(key));
    Run(Steps{Key(VK_F5), Key(c.key), EnterCode(c.newName)} + answers + Steps{Opened(), Key(VK_APPS)});
    // The prompt comes first because the name has to be known before a clash with another probe
    // can be found.
    std::vector<std::u16string> expected{u"Enter a new name for \"A1.\""};
    expected.insert(expected.end(), c.asked.begin(), c.asked.end());
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(Exists(CString(kUser) + u"A1.tpp"), c.a1Stays);
    EXPECT_EQ(ReadPA(CString(kUser) + u"B2.tpp").GetProbeSerialNumber(),
              CString(c.answers.size() == 1 && c.key == VK_F9 && c.answers[0] == VK_RETURN ? u"B2" : c.b2Serial));
  }
  // C3 comes from the last case of the loop, so that case has to stay at the end: every pass
  // deletes the file first. The copy has its own serial number and keeps the model of A1.
  EXPECT_EQ(ReadPA(CString(kUser) + u"C3.tpp").GetProbeSerialNumber(), CString(u"C3"));
  EXPECT_EQ(ReadPA(CString(kUser) + u"C3.tpp").GetProbeModel(), CString(u"5L64"));
}

TEST_F(ProbeManagerTest, DeletingAReadOnlyProbeAlsoRemovesItsCompanions) {
  CreateDirectory(kCrs, nullptr);
  Put(CString(kCrs) + u"A1.crs");
  Put(CString(kCrs) + u"A1.jpg");
  // DeleteFile fails on a read-only file, so a manager that merely called it would leave the probe
  // behind after the user had said Yes.
  SetFileAttributes(CString(kUser) + u"A1.tpp", FILE_ATTRIBUTE_READONLY);
  Run({Key(VK_F5), Key(VK_F8), Answer(VK_RETURN), Opened(), Key(VK_APPS)});
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"Do you want to delete A1?"}));
  EXPECT_FALSE(Exists(CString(kUser) + u"A1.tpp"));
  EXPECT_FALSE(Exists(CString(kCrs) + u"A1.crs"));
  EXPECT_FALSE(Exists(CString(kCrs) + u"A1.jpg"));
  // The neighbour in the same folder shows that only the focused probe was deleted.
  EXPECT_TRUE(Exists(CString(kUser) + u"B2.tpp"));
}

TEST_F(ProbeManagerTest, ImportAndExportAreOfferedOutsideTheInternalMemoryOnly) {
  struct Case {
    const char16_t* folder;
    // Two items, import and export, for the user's folder and none for the internal memory.
    int items;
  } cases[] = {{kUser, 2}, {kMemory, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.folder).GetString());
    filters[0] = Filter(u".tpp", c.folder, eFileKind_Probe, ePreviewKind_Probe, kProvided);
    // The internal memory is passed unchanged in both passes. Just the folder in the filter
    // varies, so the difference has to come from comparing them.
    CTestPA dialog(&m_owner, filters, 1, temp, u"A1", kMm, u"mm", false, scheme, schemeIndex, kMemory, keys,
                   toggle1, toggle2, &mouse, keypad, version, templates);
    // Cannot be mistaken for the 0 that is expected in the internal memory.
    int offered = -1;
    Script({Opened(), Look([&](CFiledeskBase& d) { offered = static_cast<CTestPA&>(d).ItemsOffered(); }),
            Key(VK_APPS)});
    dialog.DoModal();
    EXPECT_EQ(offered, c.items);
  }
}

TEST_F(ProbeManagerTest, PreviewWithoutAProbeSaysNoItemSelected) {
  DeleteFile(CString(kUser) + u"A1.tpp");
  DeleteFile(CString(kUser) + u"B2.tpp");
  // F12 is pressed in Manage mode with nothing in the list. The message replaces the preview, and
  // the manager stays open until Apps closes it.
  Run({Key(VK_F5), Key(VK_F12), Answer(VK_RETURN), Opened(), Key(VK_APPS)});
  EXPECT_EQ(asked, (std::vector<std::u16string>{kNoItem}));
}

// ---- The conventional and eddy-current managers --------------------------------------------

TEST_F(ProbeManagerTest, TheConventionalManagerEditsTheElementSize) {
  CUT_UTProbeInformation probe;
  EStructError error = eStructErrorNone;
  probe.SetProbeModel(u"A12", &error);
  probe.SetProbeSerialNumber(u"U1", &error);
  probe.SetProbeFrequency(10e6);
  // In metres: 0.00635 times 1000 is the 6.35 shown in the field.
  probe.SetElementSize(0.00635);
  ASSERT_TRUE(probe.Write(CString(kUser) + u"U1.tup"));
  filters[0] = Filter(u".tup", kUser, eFileKind_Probe, ePreviewKind_Probe, kProvided);
  CString frequency, size;
  std::vector<std::u16string> listed;
  // The whole round is one script: list, Edit, a new size, Save, and then Select and Close. F7 has
  // that meaning only because Save from Edit returns to Browse.
  Script({Opened(), Look([&](CFiledeskBase& d) { listed = Listed(d); }), Key(VK_F4),
          Look([&](CFiledeskBase& d) {
            frequency = d.Control(CManageProbeUT_Base::kFrequencyId)->GetStringValue();
            size = d.Control(CManageProbeUT_UTDlg::kElementSizeId)->GetStringValue();
            d.Control(CManageProbeUT_UTDlg::kElementSizeId)->SetValue(12.7);
          }),
          Key(VK_F6), Opened(), Key(VK_F7)});
  EXPECT_EQ(filedesk_DisplayManageProbeUT_UTDlg(&m_owner, filters, 1, temp, u"U1", kMm, u"mm", false, scheme,
                                                schemeIndex, kMemory, keys, toggle1, toggle2, &name, &mouse, keypad,
                                                version, templates),
            IDOK);
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"A12 / U1"}));
  EXPECT_EQ(frequency, CString(u"10"));
  EXPECT_EQ(size, CString(u"6.35"));
  // The name has the extension of this kind of probe, which comes from the filter.
  EXPECT_EQ(name, CString(u"U1.tup"));
  CUT_UTProbeInformation saved;
  ASSERT_TRUE(saved.Read(CString(kUser) + u"U1.tup"));
  // 12.7 mm entered in the field is 0.0127 m in the record.
  EXPECT_NEAR(saved.GetElementSize(), 0.0127, 1e-6);
}

TEST_F(ProbeManagerTest, TheEddyCurrentManagerOnlyBrowses) {
  // The content does not matter to this manager: the entry is listed with an empty model and the
  // file name as its serial number, not as an unsupported file.
  Put(CString(kUser) + u"E1.ecp", "unreadable");
  filters[0] = Filter(u".ecp", kUser, eFileKind_Probe, ePreviewKind_Probe, kProvided);
  std::vector<std::u16string> listed;
  std::vector<bool> visible;
  // The keys for New, Edit and Manage are pressed on purpose. None of them may change the mode or
  // bring up a message.
  Script({Opened(), Key(VK_F3), Key(VK_F4), Key(VK_F5), Opened(), Look([&](CFiledeskBase& d) {
            listed = Listed(d);
            auto& manager = Manager(d);
            EXPECT_EQ(manager.Mode(), CManageProbeWedgeBase::eBrowse);
            // The order of these ids is the order of the expected values: Browse and Select and
            // Close are visible, and the three between them are hidden.
            for (UINT id : {CManageProbeWedgeBase::kBrowseId, CManageProbeWedgeBase::kNewId,
                            CManageProbeWedgeBase::kEditId, CManageProbeWedgeBase::kManageId,
                            CManageProbeWedgeBase::kSelectAndCloseId}) {
              // IsWindowVisible returns an integer, and the comparison makes it a plain true or
              // false for the list.
              visible.push_back(manager.Button(id)->IsWindowVisible() != FALSE);
            }
          }),
          Key(VK_APPS)});
  // This entry has no output for the file name, so only the list and the buttons are checked.
  filedesk_DisplayManageProbeECT_Dlg(&m_owner, filters, 1, temp, u"E1", kMm, u"mm", false, scheme, schemeIndex,
                                     kMemory, keys, toggle1, toggle2, &mouse, keypad, version, templates);
  EXPECT_EQ(listed, (std::vector<std::u16string>{u" / E1"}));
  EXPECT_EQ(visible, (std::vector<bool>{true, false, false, false, true}));
}

}  // namespace probemanagertest
