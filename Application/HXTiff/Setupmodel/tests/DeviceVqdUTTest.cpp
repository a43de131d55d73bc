// The old device group: its table, the unsigned 16-bit values kept bit for bit in signed items,
// the gain that never marks the document, its default children, and a whole group saved, reopened
// and copied back.
#include <string>

#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoDeviceVqdUT.h"

namespace leafclass_test {
namespace {

using D = IDeviceVqdUT;

// Describes the group for the fixture's helpers: a row has the setter and getter, the item's
// identifier and type, the default and a sample. A sample must differ from its default, or the
// notice test would wait for a change that does not come. The samples 40000 and 65535 lie above
// 32767, the largest signed 16-bit value, to put the SHORT items to the test. The rows are not
// sorted by identifier: 0x41B8 stands before 0x40B8.
SetupClass Device() {
  return {"DeviceVqdUT",
          &CLSID_DeviceVqdUT,
          &hxtiff::OperationsOf<IDeviceVqdUT>(),
          15800,
          u"VqdUT_Device_GROUP",
          {
              Row<&D::SetAcquisitionRate_UseOnlyToConvertGroup, &D::GetAcquisitionRate_UseOnlyToConvertGroup>(
                  "AcquisitionRate", 0x3EB8, hxt_TYPE_SHORT, 60, 40000),
              Row<&D::SetAcquisitionRateMode_UseOnlyToConvertGroup, &D::GetAcquisitionRateMode_UseOnlyToConvertGroup>(
                  "AcquisitionRateMode", 0x3FB8, hxt_TYPE_ULONG, 2, 3),
              Row<&D::SetAScanDivider_UseOnlyToConvertGroup, &D::GetAScanDivider_UseOnlyToConvertGroup>(
                  "AScanDivider", 0x41B8, hxt_TYPE_DOUBLE, 0.0, 4.5),
              Row<&D::SetRejectLevel_UseOnlyToConvertGroup, &D::GetRejectLevel_UseOnlyToConvertGroup>(
                  "RejectLevel", 0x43B8, hxt_TYPE_SHORT, 0, 65535),
              Row<&D::SetPAVoltage_UseOnlyToConvertGroup, &D::GetPAVoltage_UseOnlyToConvertGroup>(
                  "PAVoltage", 0x44B8, hxt_TYPE_UCHAR, 1, 3),
              Row<&D::SetVoltage_UseOnlyToConvertGroup, &D::GetVoltage_UseOnlyToConvertGroup>(
                  "Voltage", 0x40B8, hxt_TYPE_UCHAR, 1, 2),
              Unmarked(Row<&D::SetGain_UseOnlyToConvertGroup, &D::GetGain_UseOnlyToConvertGroup>(
                  "Gain", 0x42B8, hxt_TYPE_DOUBLE, 20.0, 36.5)),
              Row<&D::SetCurrentContext_UseOnlyToConvertGroup, &D::GetCurrentContext_UseOnlyToConvertGroup>(
                  "CurrentContext", 0x45B8, hxt_TYPE_UCHAR, 0, 7),
              Row<&D::SetTcgCalibrationAmplitude_UseOnlyToConvertGroup,
                  &D::GetTcgCalibrationAmplitude_UseOnlyToConvertGroup>("TcgCalibrationAmplitude", 0x46B8,
                                                                        hxt_TYPE_DOUBLE, 80.0, 50.0),
              Row<&D::SetReferenceGainActive_UseOnlyToConvertGroup, &D::GetReferenceGainActive_UseOnlyToConvertGroup>(
                  "ReferenceGainActive", 0x47B8, hxt_TYPE_ULONG, 0, 1),
              Row<&D::SetReferenceGain_UseOnlyToConvertGroup, &D::GetReferenceGain_UseOnlyToConvertGroup>(
                  "ReferenceGain", 0x48B8, hxt_TYPE_DOUBLE, 0.0, -6.0),
              Row<&D::SetIsPulseWidthAutoEnable_UseOnlyToConvertGroup,
                  &D::GetIsPulseWidthAutoEnable_UseOnlyToConvertGroup>("IsPulseWidthAutoEnable", 0x49B8,
                                                                       hxt_TYPE_ULONG, 1, 0),
          },
          0,
          0};
}

class Devices : public SetupObject {
 protected:
  // A device group as its parent gets it, before any default tree or value.
  IDeviceVqdUTPtr Bare(E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY, HXTIFF_NODE_PTR node = nullptr) {
    IDeviceVqdUTPtr device;
    EXPECT_EQ(device.CreateInstance(CLSID_DeviceVqdUT), S_OK);
    // Memory mode gets no file, while the other modes get the fixture's file and the node to work
    // on. The fixture's parent collects the notices of changes.
    EXPECT_EQ(IHXTGroupPtr(device)->InitGroup(mode == E_HXTIFF_MODE_MEMORY ? nullptr : file.GetInterfacePtr(), node,
                                              0, &parent, mode, E_HXTIFF_FILE_TYPE_UT,
                                              _bstr_t(u"VqdUT_Device_GROUP")),
              S_OK);
    return device;
  }

  // The group of the file at kPath, rebuilt as the document root rebuilds its tree.
  IDeviceVqdUTPtr Reopen() {
    // Opening the group is enough to read its own values. The refresh process then rebuilds the
    // tree below it, and its kind has to be set before the group is asked to run it.
    IDeviceVqdUTPtr opened(OpenGroup(Device()));
    IHXTIFFProcessPtr refresh;
    EXPECT_EQ(refresh.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    EXPECT_EQ(refresh->put_eProcessToDo(eProcessRefresh), S_OK);
    EXPECT_EQ(IProcessObjectPtr(opened)->Process(refresh), S_OK);
    return opened;
  }

  // A device whose values and children all differ from their defaults; its lists are at least as
  // long as a new group's, so that a save only grows the file.
  IDeviceVqdUTPtr Sample() {
    IDeviceVqdUTPtr device(Make(Device()));
    Fill(device, Device(), Samples(Device()));
    // The default tree already has one context and eight probe modes, so the added ones take
    // positions 1 and 8.
    device->AddContextValue()->SetGain(44.0);
    device->AddProbeModeValue()->SetMode(VqdUTReceiver_MODE_PC);
    // The states alternate 0, 1, 0, 1, so a list shifted by one place would be noticed.
    for (ULONG n = 0; n < 8; ++n) device->GetAttenuationValue(n)->SetState(n % 2);
    device->GetProbeModeValue(3)->SetMode(VqdUTReceiver_MODE_PC);
    return device;
  }
  static void ExpectSample(IDeviceVqdUT* device) {
    Expect(device, Device(), Samples(Device()));
    ASSERT_EQ(device->GetContextQtyValue(), 2u);
    EXPECT_EQ(device->GetContextValue(1)->GetGainValue(), 44.0);
    // The three gates show that the first context came through with its own children and not just
    // with its values.
    EXPECT_EQ(device->GetContextValue(0)->GetGateQtyValue(), 3u);
    ASSERT_EQ(device->GetProbeModeQtyValue(), 9u);
    EXPECT_EQ(device->GetProbeModeValue(3)->GetModeValue(), VqdUTReceiver_MODE_PC);
    EXPECT_EQ(device->GetProbeModeValue(8)->GetModeValue(), VqdUTReceiver_MODE_PC);
    // A probe mode that Sample left alone keeps its default, so the changed mode did not spread
    // over the list.
    EXPECT_EQ(device->GetProbeModeValue(0)->GetModeValue(), VqdUTReceiver_MODE_PE);
    ASSERT_EQ(device->GetAttenuationQtyValue(), 8u);
    for (ULONG n = 0; n < 8; ++n) EXPECT_EQ(device->GetAttenuationValue(n)->GetStateValue(), LONG(n % 2));
  }
};

// The three child lists start six slots apart, at 7, 13 and 19. The slots 25 to 48 are 24, a
// setter and a getter for each of the twelve rows of Device(), though in another order: Voltage
// comes first here and sixth there.
TEST_F(Devices, TheInterfaceKeepsItsSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&D::AddContext), 7},
      {SlotOf(&D::AddAttenuation), 13},
      {SlotOf(&D::AddProbeMode), 19},
      {SlotOf(&D::SetVoltage_UseOnlyToConvertGroup), 25},
      {SlotOf(&D::SetAcquisitionRate_UseOnlyToConvertGroup), 29},
      {SlotOf(&D::GetIsPulseWidthAutoEnable_UseOnlyToConvertGroup), 48},
      {SlotOf(&D::CreateDefaultTree), 49},
      {SlotOf(&D::GetSize), 53},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(Devices, ANewGroupHoldsOneContextEightProbeModesAndEightAttenuations) {
  IDeviceVqdUTPtr device(Make(Device()));
  Expect(device, Device(), Defaults(Device()));
  ASSERT_EQ(device->GetContextQtyValue(), 1u);
  EXPECT_EQ(device->GetContextValue(0)->GetGateQtyValue(), 3u) << "the context has its own default tree";
  ASSERT_EQ(device->GetProbeModeQtyValue(), 8u);
  ASSERT_EQ(device->GetAttenuationQtyValue(), 8u);
  for (ULONG n = 0; n < 8; ++n) {
    EXPECT_EQ(device->GetProbeModeValue(n)->GetModeValue(), VqdUTReceiver_MODE_PE);
    EXPECT_EQ(device->GetAttenuationValue(n)->GetStateValue(), 0);
    // The groups report their positions themselves, so this checks the numbering made with the
    // default tree and not just the order of the list.
    EXPECT_EQ(IHXTGroupPtr(device->GetProbeModeValue(n))->GetIndexValue(), n);
  }
}

TEST_F(Devices, OnlyANewValueMarksTheDocumentAndTheGainNever) {
  IDeviceVqdUTPtr device(Make(Device()));
  // Binding the reference to a member keeps the whole temporary SetupClass alive until the end of
  // the test.
  const auto& rows = Device().properties;
  for (const Property& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared for each row, so that notices from the row before do not count.
    parent.notices.clear();
    ASSERT_EQ(row.set(device, row.defaultValue), S_OK);
    EXPECT_TRUE(parent.notices.empty()) << "the same value is no change";
    ASSERT_EQ(row.set(device, row.sample), S_OK);
    // The list must stay empty exactly for a row that does not mark the document: the gain may go
    // from 20.0 to 36.5 without a notice, while the other rows have to leave one.
    EXPECT_EQ(parent.notices.empty(), !row.marksModified);
  }
}

TEST_F(Devices, ItsOwnItemsAreTheTableExactlyAndUnsignedShortsKeepTheirBits) {
  // This device gets values but no default tree, so no child groups reach the file and its bytes
  // can be compared with the rows alone.
  IDeviceVqdUTPtr source = Bare();
  ASSERT_EQ(source->InitWithFileOrDefault(), S_OK);
  Fill(source, Device(), Samples(Device()));
  {
    // The block releases the group and the destination before the file is closed.
    HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), 15800, u"VqdUT_Device_GROUP");
    IDeviceVqdUTPtr destination = Bare(E_HXTIFF_MODE_FILE_SAVE, group);
    ASSERT_EQ(source->Transfert(destination), S_OK) << platform::ToUtf8(LastDescription());
  }
  ASSERT_EQ(file->Close(1), S_OK);
  // 40000 and 65535 are the items 0x9C40 and 0xFFFF, as signed 16-bit values.
  EXPECT_EQ(HostContent(kHostPath), FileOf(Device(), Samples(Device())).str());
  IDeviceVqdUTPtr opened(OpenGroup(Device()));
  // As signed 16-bit values the two items read -25536 and -1, so the getters have to turn them
  // back into 40000 and 65535.
  EXPECT_EQ(opened->GetAcquisitionRate_UseOnlyToConvertGroupValue(), 40000);
  EXPECT_EQ(opened->GetRejectLevel_UseOnlyToConvertGroupValue(), 65535);

  opened = nullptr;
  ASSERT_EQ(file->Close(0), S_OK);
}

TEST_F(Devices, AFileModeSetterWritesTheSignedPatternOfAnUnsignedShort) {
  {
    HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), 15800, u"VqdUT_Device_GROUP");
    IDeviceVqdUTPtr device = Bare(E_HXTIFF_MODE_FILE_SAVE, group);
    // In this mode the setter itself writes the item; no Save or Transfert follows.
    ASSERT_EQ(device->SetAcquisitionRate_UseOnlyToConvertGroup(40001), S_OK);
    EXPECT_EQ(device->GetAcquisitionRate_UseOnlyToConvertGroupValue(), 40001);
  }
  ASSERT_EQ(file->Close(1), S_OK);
  // Looks for this one item only, whatever else the file holds. The value is 0x9C41 and not
  // 0xFFFF9C41: the sign of the 16-bit value must not spread into the rest of the item.
  const std::string item = vectors::Bytes().Item(0x3EB8, hxt_TYPE_SHORT, 1, 0x9C41).str();
  EXPECT_NE(HostContent(kHostPath).find(item), std::string::npos);
}

TEST_F(Devices, AWholeGroupIsSavedReopenedAndCopiedBack) {
  IDeviceVqdUTPtr source = Sample();
  const ULONG announced = Save(source, Device());
  EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced) << "GetSize is what the save writes";

  // The children have to be rebuilt from the file first, because the comparison and the size below
  // both take them in.
  IDeviceVqdUTPtr opened = Reopen();
  ExpectSample(opened);
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(names + values + tables, announced);

  // The copy starts with one context and eight probe modes, so Transfert has to lengthen the lists
  // to 2 and 9.
  IDeviceVqdUTPtr copy(Make(Device()));
  ASSERT_EQ(opened->Transfert(copy), S_OK) << platform::ToUtf8(LastDescription());
  ExpectSample(copy);
  opened = nullptr;
  ASSERT_EQ(file->Close(0), S_OK);
}

}  // namespace
}  // namespace leafclass_test
