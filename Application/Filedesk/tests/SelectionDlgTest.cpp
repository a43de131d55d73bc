// The probe and wedge selections through their entries: the order of the catalogue, the
// provided part kept between shows while the user group is read again, the initial choice, the
// descriptions in the caller's units and what closing leaves.
#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Fileformats/CUT_UTWedgeInformation.h"
#include "Application/Filedesk/CProbeSelectionDlg_PA.h"
#include "Application/Filedesk/CWedgeSelectionDlg_PA.h"
#include "Application/Filedesk/CWedgeSelectionDlg_UT.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/tests/FiledeskTestSupport.h"

namespace selectiontest {

using namespace filedesk_test;

// Each test has a provided folder of its own: the entries' dialogs outlive a test, and a folder
// they have not read yet makes them read it.
constexpr char16_t kProvided[] = u"\\Storage Card\\Provided\\";
// Used by the test of the initial choice alone, so the files other tests put into kProvided do not
// show up in its list.
constexpr char16_t kProvidedToo[] = u"\\Storage Card\\ProvidedToo\\";
// Its files appear in the catalogue as the last group, named User.
constexpr char16_t kUser[] = u"\\Storage Card\\User\\Probe\\";

class SelectionDlgTest : public FiledeskTest {
 protected:
  SelectionDlgTest() {
    CreateDirectory(u"\\Storage Card\\Provided", nullptr);
    CreateDirectory(u"\\Storage Card\\ProvidedToo", nullptr);
    CreateDirectory(u"\\Storage Card\\User", nullptr);
    CreateDirectory(u"\\Storage Card\\User\\Probe", nullptr);
  }
  // Values are in base units: hertz for the frequency, metres for the pitch and the reference
  // point. The ASSERT leaves only this helper when the writing fails; the calling test goes on.
  static void PAProbe(const CString& path, double frequency = 5000000.0, double referencePoint = 0.012) {
    CUT_PAProbeInformation probe;
    EStructError result{};
    probe.SetAll(1, u"5L64", u"S1", 64, 0.0006, frequency, referencePoint, &result);
    ASSERT_TRUE(probe.Write(path)) << CStringA(path).GetString();
  }
  // The catalogue's names, groups with their members in brackets.
  Step NoteCatalogue() {
    return [this](HWND hwnd) {
      auto* dialog = dynamic_cast<CSelectionDlgBase*>(CWnd::FromHandlePermanent(hwnd));
      ASSERT_NE(dialog, nullptr) << "no selection dialog is up";
      // Emptied at each show, so a second reading does not add to the first.
      catalogue.clear();
      for (INT_PTR i = 0; i < dialog->GetMainItems().GetSize(); ++i) {
        CDualListSelection::CItem* entry = dialog->GetMainItems()[i];
        std::u16string text = entry->GetName().GetString();
        // Groups and plain entries share one list, and the cast tells them apart. A group Zeta
        // with two files becomes Zeta[Z1,z2], one without files Alpha[].
        if (auto* group = dynamic_cast<CDualListSelection::CGroup*>(entry)) {
          text += u"[";
          for (INT_PTR k = 0; k < group->GetItems().GetSize(); ++k) {
            text += (k ? u"," : u"") + std::u16string(group->GetItems()[k]->GetName().GetString());
          }
          text += u"]";
        }
        catalogue.push_back(text);
      }
    };
  }
  // The defaults ask for probe files in millimetres with None as the first entry. The choice goes
  // in as well as out, which lets a test see whether closing has touched it.
  int ShowPAProbes(Steps steps, const CString& noChoice = u"None", const CString& current = CString(),
                   const CString& provided = kProvided, const CString& extension = u".tpp") {
    Script(std::move(steps));
    return filedesk_DisplayProbeSelection_Dlg_PA(kUser, provided, extension, noChoice, current, 1000.0, u"mm",
                                                 &choice);
  }

  std::vector<std::u16string> catalogue;
  // Starts as a text no entry has, so a choice left alone can be recognised.
  CString choice = u"left by the caller";
};

TEST_F(SelectionDlgTest, TheCatalogueOrderAndWhatASecondShowKeeps) {
  // The order expected below is None, files, subfolders, user group. Files go by character code,
  // so capitals come before small letters and alpha follows Gamma. The .tpw file does not have the
  // extension asked for and is left out.
  for (const char16_t* file : {u"Beta.tpp", u"alpha.tpp", u"Gamma.tpp", u"other.tpw"}) PAProbe(CString(kProvided) + file);
  // Zeta is created before Alpha, so the order in the catalogue cannot simply be that of creation.
  // Alpha stays empty and is listed all the same.
  CreateDirectory(u"\\Storage Card\\Provided\\Zeta", nullptr);
  CreateDirectory(u"\\Storage Card\\Provided\\Alpha", nullptr);
  PAProbe(u"\\Storage Card\\Provided\\Zeta\\z2.tpp");
  PAProbe(u"\\Storage Card\\Provided\\Zeta\\Z1.tpp");
  PAProbe(CString(kUser) + u"Mine.tpp");
  EXPECT_EQ(ShowPAProbes({Wait(250), NoteCatalogue(), Key(VK_ESCAPE)}), IDCANCEL);
  EXPECT_EQ(catalogue, (std::vector<std::u16string>{u"None", u"Beta", u"Gamma", u"alpha", u"Alpha[]", u"Zeta[Z1,z2]",
                                                    u"User[Mine]"}));
  EXPECT_EQ(choice, CString(u"left by the caller"));

  // Files added since: the provided part stays as read, the user group is read again.
  PAProbe(CString(kProvided) + u"Delta.tpp");
  // One file goes into each part. Only this one may appear in the next show, which proves that the
  // two parts are refreshed by different rules.
  PAProbe(CString(kUser) + u"Added.tpp");
  ShowPAProbes({Wait(250), NoteCatalogue(), Key(VK_ESCAPE)});
  EXPECT_EQ(catalogue, (std::vector<std::u16string>{u"None", u"Beta", u"Gamma", u"alpha", u"Alpha[]", u"Zeta[Z1,z2]",
                                                    u"User[Added,Mine]"}));

  // The provided folder written without its backslash is another text: read again, Delta with it.
  ShowPAProbes({Wait(250), Wait(250), Key(VK_DOWN), Wait(250), Key(VK_RETURN)}, u"None", CString(),
               u"\\Storage Card\\Provided");
  EXPECT_EQ(choice, CString(u"\\Storage Card\\Provided\\Beta.tpp")) << "one backslash between folder and file";
  // Another no-choice text rebuilds it all; an empty one has no entry.
  ShowPAProbes({Wait(250), NoteCatalogue(), Key(VK_ESCAPE)}, u"");
  // Without the None entry the list starts at Beta. Delta is there now, since the provided part
  // has been read again.
  EXPECT_EQ(catalogue, (std::vector<std::u16string>{u"Beta", u"Delta", u"Gamma", u"alpha", u"Alpha[]",
                                                    u"Zeta[Z1,z2]", u"User[Added,Mine]"}));
}

TEST_F(SelectionDlgTest, TheInitialChoiceIsHighlightedAndAcceptedAsAPath) {
  PAProbe(CString(kProvidedToo) + u"Beta.tpp");
  // The same name as in the provided folder: the case Beta expects the provided file to win.
  PAProbe(CString(kUser) + u"Beta.tpp");
  PAProbe(CString(kUser) + u"Mine.tpp");
  struct Case {
    const char16_t* current;
    // A file comes back as its full path, while the no-choice entry comes back as its own text.
    const char16_t* chosen;
  } cases[] = {
      {u"None", u"None"},
      {u"Beta", u"\\Storage Card\\ProvidedToo\\Beta.tpp"},
      {u"Mine", u"\\Storage Card\\User\\Probe\\Mine.tpp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.current).GetString());
    // The current choice goes in as a bare name without folder or extension, and Enter accepts the
    // highlighted entry without any movement.
    EXPECT_EQ(ShowPAProbes({Wait(250), Wait(250), Key(VK_RETURN)}, u"None", c.current, kProvidedToo), IDOK);
    EXPECT_EQ(choice, CString(c.chosen));
  }
}

TEST_F(SelectionDlgTest, DescriptionsInTheCallersUnits) {
  CProbeSelectionDlg_PA probes;
  // The show comes first because it hands over the unit factor and name that DescribeFile uses
  // below.
  probes.ShowSelection(kUser, kProvided, u".tpp", u"None", 1000.0, u"mm");
  // Written after the show, so the description has to come from reading the file at the call and
  // not from the list.
  PAProbe(u"\\Storage Card\\Provided\\P.tpp", 5000000.0, 0.012);
  // The pitch of 0.0006 m times 1000 gives 0.600 mm. The reference point is shown with its sign
  // turned: 0.012 in the file becomes -12.000 mm.
  EXPECT_EQ(probes.DescribeFile(u"\\Storage Card\\Provided\\P.tpp"),
            CString(u"Model: 5L64\t\tFrequency: 5.0 MHz\nElement Quantity: 64\t\tElement Pitch: 0.600 mm\n"
                    u"Reference Point: -12.000 mm"));
  // A file that cannot be read gives a sentence with its path instead of an empty text.
  EXPECT_EQ(probes.DescribeFile(u"\\Storage Card\\Provided\\Gone.tpp"),
            CString(u"Unable to read the detailed information on this ultrasonic phased array probe "
                    u"(\"\\Storage Card\\Provided\\Gone.tpp\")."));

  CUT_PAWedgeInformation wedge;
  EStructError result{};
  // The orientation 2 is a value the description has no name for, so it appears as N/A.
  wedge.SetAll(u"SA10", u"W1", 36.1, static_cast<E_WEDGE_ORIENTATION>(2), 0.0125, 0.002, 0.0071, 2330.0, &result);
  ASSERT_TRUE(wedge.Write(u"\\Storage Card\\Provided\\W.tpw"));
  CWedgeSelectionDlg_PA wedges;
  Script({Key(VK_ESCAPE)});
  // Velocity has a factor of its own: 2330 m/s times 0.001 gives 2.3300 mm/us.
  wedges.ShowSelection(kUser, kProvided, u".tpw", u"None", 1000.0, u"mm", 0.001, u"mm/us");
  EXPECT_EQ(wedges.DescribeFile(u"\\Storage Card\\Provided\\W.tpw"),
            CString(u"Model: SA10\t\tAngle: 36.1 \u00b0\t\tOrientation: N/A\nHeight: 7.100 mm\t\tVelocity: 2.3300 "
                    u"mm/us\nPrimary Offset: 12.500 mm\t\tSecondary Offset: 2.000 mm"));

  CUT_UTWedgeInformation ut;
  ut.SetModel(u"ST1", &result);
  ut.SetAngle(45.0);
  // Kept in seconds; the factor of 1000000 passed to the show makes it 4.20 us.
  ut.SetProbeDelay(0.0000042);
  // Shown as Shear in the description below.
  ut.SetWaveType(1);
  ut.SetReferencePoint(0.015);
  ASSERT_TRUE(ut.Write(u"\\Storage Card\\Provided\\U.tuw"));
  CWedgeSelectionDlg_UT utWedges;
  Script({Key(VK_ESCAPE)});
  utWedges.ShowSelection(kUser, kProvided, u".tuw", u"None", 1000.0, u"mm", 1000000.0, u"us");
  EXPECT_EQ(utWedges.DescribeFile(u"\\Storage Card\\Provided\\U.tuw"),
            CString(u"Model: ST1\t\tAngle: 45.0 \u00b0\nWave Type: Shear\t\tProbe Delay: 4.20 us\nReference Point: "
                    u"15.000 mm"));
}

TEST_F(SelectionDlgTest, ClosingLeavesTheCallersChoiceAndNoPath) {
  PAProbe(CString(kProvided) + u"Beta.tpp");
  // A no-choice text of its own makes the entry's dialog rebuild the list, even if an earlier test
  // has already read this folder.
  EXPECT_NE(ShowPAProbes({Wait(250), Key(VK_ESCAPE)}, u"Nothing"), IDOK);
  EXPECT_EQ(choice, CString(u"left by the caller"));
  CProbeSelectionDlg_PA dialog;
  Script({Wait(250), Key(VK_ESCAPE)});
  EXPECT_NE(dialog.ShowSelection(kUser, kProvided, u".tpp", u"None", 1000.0, u"mm"), IDOK);
  // After closing, the dialog object holds an empty path, whereas the entry above leaves the
  // caller's text as it was.
  EXPECT_EQ(dialog.GetSelectionPath(), CString());
}

}  // namespace selectiontest
