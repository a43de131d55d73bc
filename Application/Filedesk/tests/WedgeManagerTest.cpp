// The wedge managers: the list of "model / serial", the Edit fields read from and written to the
// phased-array and conventional wedge records in metric and imperial units, a failed read, a new
// wedge, Change Serial # and the deletion of a read-only wedge.
#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Fileformats/CUT_UTWedgeInformation.h"
#include "Application/Filedesk/CManageWedgeDlgs.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/tests/FiledeskTestSupport.h"

namespace wedgemanagertest {

using namespace filedesk_test;

// Opens the wedge managers on real files and follows values from the record to the Edit fields and
// back. WritePA and WriteUT lay down records in base units, RunPA and RunUT show the manager with
// a display factor, and steps read or set the fields while it is up. The tests then read the file
// again and compare it in base units, so both directions of the conversion are checked. The helper
// runs put Opened before the given steps.
constexpr char16_t kUser[] = u"\\Storage Card\\User\\Wedge\\";
constexpr char16_t kProvided[] = u"\\Storage Card\\App\\Wedge\\";
constexpr char16_t kMemory[] = u"\\Flash\\Wedge\\";
constexpr double kMm = 1000.0;
// Inches in a metre, about 39.37; 0.0127 m becomes 0.5 in.
constexpr double kInch = 1000.0 / 25.4;

// Lengths are in metres, the velocity in metres per second and the angle in degrees. The default
// primary offset is negative, so the sign has to survive the way through the field.
void WritePA(const CString& path, const char16_t* model, const char16_t* serial, double primary = -0.0125,
             double velocity = 2330, E_WEDGE_ORIENTATION orientation = eWedgeOrientationNormal) {
  CUT_PAWedgeInformation wedge;
  EStructError error = eStructErrorNone;
  wedge.SetModel(model, &error);
  wedge.SetSerialNumber(serial, &error);
  wedge.SetAngle(36.1);
  wedge.SetPrimaryOffset(primary);
  wedge.SetSecondaryOffset(0.004);
  wedge.SetHeight(0.0075);
  wedge.SetVelocity(velocity);
  wedge.SetOrientation(orientation);
  ASSERT_TRUE(wedge.Write(path));
}

// The delay is in seconds and the reference point in metres, so the fields should show 5 us and 10
// mm.
void WriteUT(const CString& path, const char16_t* model, const char16_t* serial) {
  CUT_UTWedgeInformation wedge;
  EStructError error = eStructErrorNone;
  wedge.SetModel(model, &error);
  wedge.SetSerialNumber(serial, &error);
  wedge.SetAngle(45);
  wedge.SetProbeDelay(0.000005);
  wedge.SetWaveType(eUTWaveTypeShear);
  wedge.SetReferencePoint(0.01);
  ASSERT_TRUE(wedge.Write(path));
}

class WedgeManagerTest : public FiledeskTest {
 protected:
  WedgeManagerTest() {
    // Parents come before their subfolders, because CreateDirectory makes one level at a time.
    for (const char16_t* folder : {u"\\Storage Card\\User", kUser, u"\\Storage Card\\App", kProvided}) {
      CreateDirectory(folder, nullptr);
    }
    // The file name is the serial number plus the extension. The runs pass W1 or T1 as the initial
    // name, which picks these files.
    WritePA(CString(kUser) + u"W1.tpw", u"SA10-N55S", u"W1");
    WriteUT(CString(kUser) + u"T1.tuw", u"ABWM-4T", u"T1");
  }
  // The velocity goes in with factor 1 and m/s in every call; in the imperial case it is the inch
  // flag, not the factor, that changes its unit.
  int RunPA(Steps steps, double factor = kMm, const CString& unit = u"mm", bool inch = false) {
    // Set at each run because RunUT uses the same array with another extension.
    filters[0] = Filter(u".tpw", kUser, eFileKind_Wedge, ePreviewKind_Wedge, kProvided);
    Script(Steps{Opened()} + steps);
    return filedesk_DisplayManageWedgePADlg(&m_owner, filters, 1, temp, u"W1", factor, unit, 1.0, u"m/s", inch,
                                            scheme, schemeIndex, kMemory, keys, toggle1, toggle2, &name, &mouse,
                                            keypad, version, templates);
  }
  // The place that takes the velocity unit in RunPA takes the unit of the probe delay here:
  // seconds times 1000000 give microseconds.
  int RunUT(Steps steps) {
    filters[0] = Filter(u".tuw", kUser, eFileKind_Wedge, ePreviewKind_Wedge, kProvided);
    Script(Steps{Opened()} + steps);
    return filedesk_DisplayManageWedgeUTDlg(&m_owner, filters, 1, temp, u"T1", kMm, u"mm", 1000000.0, u"us", false,
                                            scheme, schemeIndex, kMemory, keys, toggle1, toggle2, &name, &mouse,
                                            keypad, version, templates);
  }
  // Gives the text as displayed, rounded to the decimals of the field, which is not the exact
  // value in the file.
  static CString Value(CFiledeskBase& d, UINT id) { return d.Control(id)->GetStringValue(); }
  // The value is in the unit on display, not in metres. It is captured by copy, so the step can
  // run long after this call.
  Step Set(UINT id, double value) {
    return Look([id, value](CFiledeskBase& d) { d.Control(id)->SetValue(value); });
  }

  stFilterInfo filters[1];
  CString name = u"left by the caller";
};

TEST_F(WedgeManagerTest, TheListShowsModelAndSerialAndSelectAndCloseGivesTheFileName) {
  // One character is no wedge record. The file is still listed, with its bare name in the place of
  // the serial number.
  Put(CString(kUser) + u"bad.tpw", "x");
  std::vector<std::u16string> listed;
  EXPECT_EQ(RunPA({Look([&](CFiledeskBase& d) { listed = Listed(d); }), Key(VK_F7)}), IDOK);
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"SA10-N55S / W1", u"Unsupported File / bad"}));
  // The caller gets the file name with its extension but without the folder.
  EXPECT_EQ(name, CString(u"W1.tpw"));
}

TEST_F(WedgeManagerTest, APhasedArrayWedgeIsEditedInMillimetres) {
  CString angle, primary, secondary, height, velocity;
  // Starts as true, so the false expected below must have been read from the control.
  bool reverse = true;
  // F4 opens the fields for editing. The loaded values are noted before the Set steps change them,
  // so one run covers both reading and writing. F6 saves, and the Opened after it waits for the
  // manager before the closing key.
  RunPA({Key(VK_F4), Look([&](CFiledeskBase& d) {
           angle = Value(d, CManageWedgeBase::kAngleId);
           primary = Value(d, CManageWedgeBase::kOffsetId);
           secondary = Value(d, CManageWedgePADlg::kSecondaryOffsetId);
           height = Value(d, CManageWedgePADlg::kHeightId);
           velocity = Value(d, CManageWedgePADlg::kVelocityId);
           reverse = d.Control(CManageWedgePADlg::kOrientationId)->GetToggleValue();
           d.Control(CManageWedgePADlg::kOrientationId)->SetToggleValue(1);
         }),
         Set(CManageWedgeBase::kOffsetId, -7.25), Set(CManageWedgePADlg::kHeightId, 9.5),
         Set(CManageWedgePADlg::kVelocityId, 2400), Set(CManageWedgeBase::kAngleId, 39.5), Key(VK_F6), Opened(),
         Key(VK_APPS)});
  EXPECT_EQ(angle, CString(u"36.1"));
  EXPECT_EQ(primary, CString(u"-12.50"));
  EXPECT_EQ(secondary, CString(u"4.00"));
  EXPECT_EQ(height, CString(u"7.50"));
  EXPECT_EQ(velocity, CString(u"2330.0"));
  EXPECT_FALSE(reverse) << "a normal wedge shows Normal";
  CUT_PAWedgeInformation saved;
  ASSERT_TRUE(saved.Read(CString(kUser) + u"W1.tpw"));
  // -7.25 mm on display divided by 1000 is -0.00725 m in the file.
  EXPECT_NEAR(saved.GetPrimaryOffset(), -0.00725, 1e-9);
  EXPECT_NEAR(saved.GetHeight(), 0.0095, 1e-9);
  // The secondary offset was not touched and has to come through the saving unchanged.
  EXPECT_NEAR(saved.GetSecondaryOffset(), 0.004, 1e-9);
  EXPECT_NEAR(saved.GetVelocity(), 2400, 1e-6);
  EXPECT_NEAR(saved.GetAngle(), 39.5, 1e-9);
  EXPECT_EQ(saved.GetOrientation(), eWedgeOrientationReverse);
  EXPECT_EQ(saved.GetSerialNumber(), CString(u"W1"));
}

TEST_F(WedgeManagerTest, ImperialVelocitiesAreInchesPerMicrosecondAndSaveBackAsMetresPerSecond) {
  CString velocity, primary;
  // This first run only looks and saves without changing a field. Had the save taken the rounded
  // texts, 0.092 in/us would have come back as 2336.8 m/s instead of 2330.
  RunPA({Key(VK_F4), Look([&](CFiledeskBase& d) {
           velocity = Value(d, CManageWedgePADlg::kVelocityId);
           primary = Value(d, CManageWedgeBase::kOffsetId);
         }),
         Key(VK_F6), Opened(), Key(VK_APPS)},
        kInch, u"in.", true);
  EXPECT_EQ(velocity, CString(u"0.092")) << "2330 m/s = 0.0917 in/us";
  EXPECT_EQ(primary, CString(u"-0.492")) << "-12.5 mm";
  CUT_PAWedgeInformation saved;
  ASSERT_TRUE(saved.Read(CString(kUser) + u"W1.tpw"));
  EXPECT_DOUBLE_EQ(saved.GetVelocity(), 2330) << "a field left alone keeps the file's value, not the rounded one";
  EXPECT_DOUBLE_EQ(saved.GetPrimaryOffset(), -0.0125);

  // The second run does change both fields, so now the conversion back is at work: 0.1 in/us is
  // 2540 m/s, and -0.5 in is -12.7 mm.
  RunPA({Key(VK_F4), Set(CManageWedgePADlg::kVelocityId, 0.1), Set(CManageWedgeBase::kOffsetId, -0.5), Key(VK_F6),
         Opened(), Key(VK_APPS)},
        kInch, u"in.", true);
  ASSERT_TRUE(saved.Read(CString(kUser) + u"W1.tpw"));
  // Near and not equal, as a value typed in inches goes through a conversion; the untouched ones
  // above are compared exactly.
  EXPECT_NEAR(saved.GetVelocity(), 2540, 0.05) << "0.1 in/us";
  EXPECT_NEAR(saved.GetPrimaryOffset(), -0.0127, 1e-6) << "-0.5 in, whole micrometres";
}

TEST_F(WedgeManagerTest, AConventionalWedgeIsEdited) {
  CString delay, wave, reference;
  RunUT({Key(VK_F4), Look([&](CFiledeskBase& d) {
           delay = Value(d, CManageWedgeUTDlg::kProbeDelayId);
           wave = Value(d, CManageWedgeUTDlg::kWaveTypeId);
           reference = Value(d, CManageWedgeBase::kOffsetId);
           // Index 0 is the longitudinal wave, as the saved record shows. The cast makes the
           // argument an index, where a bare 0 is also a null pointer constant.
           d.Control(CManageWedgeUTDlg::kWaveTypeId)->SetListSelection(static_cast<unsigned char>(0));
         }),
         Set(CManageWedgeUTDlg::kProbeDelayId, 7.25), Set(CManageWedgeBase::kOffsetId, 12), Key(VK_F6), Opened(),
         Key(VK_APPS)});
  EXPECT_EQ(delay, CString(u"5.00"));
  // The list shows a short form, SW for the shear wave written by WriteUT.
  EXPECT_EQ(wave, CString(u"SW"));
  EXPECT_EQ(reference, CString(u"10.00"));
  CUT_UTWedgeInformation saved;
  ASSERT_TRUE(saved.Read(CString(kUser) + u"T1.tuw"));
  // 7.25 us on display divided by 1000000.
  EXPECT_NEAR(saved.GetProbeDelay(), 7.25e-6, 1e-12);
  EXPECT_EQ(saved.GetWaveType(), eUTWaveTypeLongitudinal);
  EXPECT_NEAR(saved.GetReferencePoint(), 0.012, 1e-9);
}

TEST_F(WedgeManagerTest, AFailedReadReturnsToBrowseWithTheFieldsHidden) {
  // Overwrites the good record of the fixture, so the initial choice still finds a file, but one
  // that cannot be read.
  Put(CString(kUser) + u"W1.tpw", "x");
  std::vector<bool> visible;
  // F4 tries to read the record and fails; the message is closed, and only then are the mode and
  // the fields looked at.
  RunPA({Key(VK_F4), Answer(VK_RETURN), Opened(), Look([&](CFiledeskBase& d) {
           // The cast is unchecked and holds only because RunPA opens a wedge manager.
           auto& manager = static_cast<CManageProbeWedgeBase&>(d);
           EXPECT_EQ(manager.Mode(), CManageProbeWedgeBase::eBrowse);
           for (UINT id : {CManageWedgeBase::kAngleId, CManageWedgeBase::kOffsetId, CManageWedgePADlg::kOrientationId,
                           CManageWedgePADlg::kVelocityId, CManageWedgePADlg::kSecondaryOffsetId,
                           CManageWedgePADlg::kHeightId}) {
             visible.push_back(d.Control(id)->IsWindowVisible() != FALSE);
           }
         }),
         Key(VK_APPS)});
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"Cannot read the information."}));
  // Six entries, one for each field asked. The length also proves that the step has run, since an
  // empty vector would not match.
  EXPECT_EQ(visible, std::vector<bool>(6, false));
}

// Three runs that build on each other: T2 is created, T1 becomes T9, and T9 is deleted. Their
// order cannot be changed.
TEST_F(WedgeManagerTest, NewRenameAndDeleteWork) {
  RunUT({Key(VK_F3), Key(VK_F7), [this](HWND) { m_driver.TypeText(u"T2"); }, Key(VK_RETURN), Key(VK_F6), Key(VK_F2),
         Key(VK_APPS)});
  CUT_UTWedgeInformation made;
  ASSERT_TRUE(made.Read(CString(kUser) + u"T2.tuw"));
  CUT_UTWedgeInformation defaults;
  EStructError error = eStructErrorNone;
  // The new file must equal a default record apart from its serial number, so nothing may leak in
  // from T1, which was selected before. Comparing the bytes covers fields without a check of their
  // own.
  defaults.SetSerialNumber(u"T2", &error);
  EXPECT_TRUE(made.Bytes() == defaults.Bytes());

  // EnterCode serves here to type the new serial number into the prompt. The change has to reach
  // both the file name and the record, and the old file must be gone.
  RunUT({Key(VK_F5), Key(VK_F7), EnterCode(u"T9"), Opened(), Key(VK_APPS)});
  EXPECT_FALSE(Exists(CString(kUser) + u"T1.tuw"));
  CUT_UTWedgeInformation renamed;
  ASSERT_TRUE(renamed.Read(CString(kUser) + u"T9.tuw"));
  EXPECT_EQ(renamed.GetSerialNumber(), CString(u"T9"));

  // DeleteFile refuses a read-only file, so the deletion works only if the attribute is dealt with
  // first.
  SetFileAttributes(CString(kUser) + u"T9.tuw", FILE_ATTRIBUTE_READONLY);
  filters[0] = Filter(u".tuw", kUser, eFileKind_Wedge, ePreviewKind_Wedge, kProvided);
  // RunUT always starts on T1, which no longer exists, so filter, script and entry are spelled out
  // here with T9 as the initial name.
  Script({Opened(), Key(VK_F5), Key(VK_F8), Answer(VK_RETURN), Opened(), Key(VK_APPS)});
  filedesk_DisplayManageWedgeUTDlg(&m_owner, filters, 1, temp, u"T9", kMm, u"mm", 1.0, u"us", false, scheme,
                                   schemeIndex, kMemory, keys, toggle1, toggle2, &name, &mouse, keypad, version,
                                   templates);
  EXPECT_FALSE(Exists(CString(kUser) + u"T9.tuw"));
  // The neighbour has to survive, which shows that only the selected file was deleted.
  EXPECT_TRUE(Exists(CString(kUser) + u"T2.tuw"));
}

}  // namespace wedgemanagertest
