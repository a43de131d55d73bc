// The dialogs as the user sees them: the open dialog with the preview of its focused setup, the
// save-as dialog with its name edit, the file manager's two panes and a probe manager in Edit
// mode, compared with golden pictures.
#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/tests/FiledeskTestSupport.h"

namespace filedeskpicturetest {

using namespace filedesk_test;

constexpr char16_t kFolder[] = u"\\Storage Card\\User\\Setup\\";

class FiledeskPictureTest : public FiledeskTest {
 protected:
  FiledeskPictureTest() {
    CreateDirectory(u"\\Storage Card\\User", nullptr);
    CreateDirectory(kFolder, nullptr);
    SYSTEMTIME now{};
    now.wYear = 2026;
    now.wMonth = 3;
    now.wDay = 14;
    now.wHour = 9;
    SetLocalTime(&now);
  }
  stFilterInfo filters[1];
  CString path;
};

TEST_F(FiledeskPictureTest, TheOpenDialogShowsThePreviewOfTheFocusedSetup) {
  MakeSetup(CString(kFolder) + u"Plate.tus");
  MakeSetup(CString(kFolder) + u"Weld.tus");
  Put(CString(kFolder) + u"Notes.txt");
  filters[0] = Filter(u".tus", kFolder, eFileKind_Setup, ePreviewKind_Setup);
  Script({Opened(), Key(VK_DOWN), Wait(500), Golden("open-dialog.png"), Key(VK_APPS)});
  filedesk_DisplayOpenFileUT_Dlg(&m_owner, filters, 1, temp, u"Plate.tus", 1000.0, u"mm", 1.0, u"us", false, scheme,
                                 schemeIndex, keys, toggle1, toggle2, &path, &mouse, keypad, version, templates);
}

TEST_F(FiledeskPictureTest, TheSaveAsDialogShowsItsNameEdit) {
  Put(CString(kFolder) + u"Alpha.tps");
  Put(CString(kFolder) + u"Beta.tps");
  filters[0] = Filter(u".tps", kFolder);
  Script({Opened(), Golden("save-as-dialog.png"), Key(VK_APPS)});
  filedesk_DisplaySaveAsDlg(&m_owner, filters, 1, temp, u"Beta.tps", false, scheme, schemeIndex, keys, toggle1,
                            toggle2, &path, &mouse, keypad, version, templates);
}

TEST_F(FiledeskPictureTest, TheFileManagerShowsItsTwoPanes) {
  Put(CString(kFolder) + u"Alpha.tps");
  Put(CString(kFolder) + u"Beta.tps");
  CreateDirectory(u"\\Storage Card\\User\\Setup\\Old", nullptr);
  filters[0] = Filter(u"*.*", kFolder, eFileKind_All);
  Script({Opened(), Key(VK_DOWN), Key(VK_F7), Golden("file-manager.png"), Key(VK_APPS)});
  filedesk_DisplayManageFileDlg(&m_owner, filters, 1, temp, scheme, schemeIndex, keys, toggle1, toggle2, &mouse,
                                keypad, version, templates);
}

TEST_F(FiledeskPictureTest, TheProbeManagerInEditModeShowsTheProbeFields) {
  const CString folder = u"\\Storage Card\\User\\Probe\\";
  CreateDirectory(folder, nullptr);
  for (const char16_t* serial : {u"A1", u"B2"}) {
    CUT_PAProbeInformation probe;
    EStructError error = eStructErrorNone;
    probe.SetProbeModel(u"5L64", &error);
    probe.SetProbeSerialNumber(serial, &error);
    probe.SetProbeFrequency(5e6);
    probe.SetElementPitch(0.0006);
    probe.SetReferencePoint(0.0125);
    probe.SetElementQty(64);
    probe.SetProbeType(3);
    ASSERT_TRUE(probe.Write(folder + serial + u".tpp"));
  }
  filters[0] = Filter(u".tpp", folder, eFileKind_Probe, ePreviewKind_Probe);
  Script({Opened(), Key(VK_F4), Wait(500), Golden("probe-manager-edit.png"), Key(VK_F2), Key(VK_APPS)});
  filedesk_DisplayManageProbeUT_PADlg(&m_owner, filters, 1, temp, u"B2", 1000.0, u"mm", false, scheme, schemeIndex,
                                      u"\\Flash\\Probe\\", keys, toggle1, toggle2, &path, &mouse, keypad, version,
                                      templates);
}

}  // namespace filedeskpicturetest
