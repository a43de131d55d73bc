/*
 * Checks the scan axis, index axis and part objects that present a document's patch and specimen
 * to clients. Reads come straight from the document, while changes to an axis go to a gateway,
 * which here only logs them, so the document keeps its values. The settings object needs
 * Initialize with a document before a getter works, and a gateway as well before an axis can be
 * changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Instrument/MechanicalObjects.h"
#include "Application/Instrument/tests/InstrumentFixture.h"

namespace {

using namespace instrument_test;
namespace iu = InstrumentUltrasound;

// The application's gateway as the axes see it: it logs each patch change it is asked for.
class LoggingGateWay : public iu::IViewGateWay {
 public:
  // No test needs another interface of the gateway, so each request is refused with the out
  // pointer cleared.
  STDMETHODIMP QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The gateway is a member of the fixture, so the counts are constants and Release never deletes
  // it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP PatchScanChange(double start, double end, double resolution, iu::EPatchValue which) override {
    return Log("scan", start, end, resolution, which);
  }
  STDMETHODIMP PatchIndexChange(double start, double end, double resolution, iu::EPatchValue which) override {
    return Log("index", start, end, resolution, which);
  }

  std::vector<std::string> log;
  // Handed back from each patch change, so a test can make the gateway fail and see what the axis
  // returns.
  HRESULT answer = S_OK;

 private:
  HRESULT Log(const char* axis, double start, double end, double resolution, iu::EPatchValue which) {
    char line[96];
    // %g prints whole numbers without decimals, so an end of 110.0 is logged as "110"; the last
    // number is the patch value being changed.
    snprintf(line, sizeof line, "%s %g %g %g %d", axis, start, end, resolution, static_cast<int>(which));
    log.push_back(line);
    return answer;
  }
};

class MechanicalSettings : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    IPatchPtr patch = document->GetPatchPointerValue();
    ASSERT_TRUE(patch);
    // The axes report a length, not an end: scan 250 - 10 = 240, index 30 - (-20) = 50.
    ASSERT_EQ(patch->SetScanStart(10), S_OK);
    ASSERT_EQ(patch->SetScanEnd(250), S_OK);
    ASSERT_EQ(patch->SetScanIncrement(1), S_OK);
    ASSERT_EQ(patch->SetIndexStart(-20), S_OK);
    ASSERT_EQ(patch->SetIndexEnd(30), S_OK);
    ASSERT_EQ(patch->SetIndexIncrement(0.5), S_OK);
    platform::ComObject<CMechanicalSettings>* made = nullptr;
    ASSERT_EQ(platform::CreateComObject(&made), S_OK);
    // A plain pointer to the object that settings keeps alive, needed for Initialize,
    // SetViewGateWay and Uninitialize; it must not be used after settings is released.
    object = made;
    settings.Attach(static_cast<iu::IMechanicalSettings*>(made));
    ASSERT_EQ(settings->get_ScanAxis(&scan), S_OK);
    ASSERT_EQ(settings->get_IndexAxis(&index), S_OK);
    ASSERT_EQ(settings->get_Part(&part), S_OK);
  }
  void TearDown() override {
    scan = nullptr;
    index = nullptr;
    part = nullptr;
    settings = nullptr;
    DocumentTest::TearDown();
  }
  // Start, length and resolution as the axis reads them.
  std::vector<double> Read(iu::IAxis* axis) {
    // None of the expected values is -1, so a getter that succeeds without writing its value shows
    // up.
    std::vector<double> values(3, -1);
    EXPECT_EQ(axis->get_Start(&values[0]), S_OK);
    EXPECT_EQ(axis->get_Length(&values[1]), S_OK);
    EXPECT_EQ(axis->get_Resolution(&values[2]), S_OK);
    return values;
  }

  CMechanicalSettings* object = nullptr;
  iu::IMechanicalSettingsPtr settings;
  iu::IAxisPtr scan, index;
  iu::IPartPtr part;
  LoggingGateWay gateway;
};

TEST_F(MechanicalSettings, BeforeInitialiseEveryGetterIsAPointerError) {
  double value = 0;
  EXPECT_EQ(scan->get_Start(&value), E_POINTER);
  EXPECT_EQ(index->get_Length(&value), E_POINTER);
  EXPECT_EQ(part->get_Thickness(&value), E_POINTER);
  EXPECT_EQ(part->get_Velocity(1, &value), E_POINTER);
  // Initialize reports a null document by raising an error, unlike the getters, which return their
  // code.
  EXPECT_EQ(RaisedBy([&] { object->Initialize(nullptr); }), E_INVALIDARG);
  iu::IAxisPtr none;
  EXPECT_EQ(settings->get_ScanAxis(nullptr), E_POINTER);
}

TEST_F(MechanicalSettings, EachAxisReadsItsOwnPatchValues) {
  object->Initialize(document);
  EXPECT_EQ(Read(scan), (std::vector<double>{10, 240, 1}));
  EXPECT_EQ(Read(index), (std::vector<double>{-20, 50, 0.5}));
  EXPECT_EQ(scan->get_Start(nullptr), E_POINTER);
}

TEST_F(MechanicalSettings, ChangesGoToTheGatewayWithTheOtherValuesAsTheyAre) {
  object->Initialize(document);
  EXPECT_EQ(scan->put_Length(100), E_POINTER) << "without a gateway nothing could write the patch";
  object->SetViewGateWay(&gateway);
  EXPECT_EQ(scan->put_Length(100), S_OK);
  EXPECT_EQ(scan->put_Start(5), S_OK);
  EXPECT_EQ(scan->put_Resolution(2), S_OK);
  EXPECT_EQ(index->put_Length(10), S_OK);
  // A new length moves the end: 10 + 100 = 110 for scan, -20 + 10 = -10 for index. A new start
  // keeps the end at 250, so the length changes with it. The last number is 0 for start, 1 for end
  // and 2 for resolution.
  EXPECT_EQ(gateway.log, (std::vector<std::string>{"scan 10 110 1 1", "scan 5 250 1 0", "scan 10 250 2 2",
                                                   "index -20 -10 0.5 1"}));
  EXPECT_EQ(Read(scan), (std::vector<double>{10, 240, 1})) << "the axes do not write the document";
  gateway.answer = DISP_E_OVERFLOW;
  // The gateway's failure code reaches the client unchanged.
  EXPECT_EQ(index->put_Start(0), DISP_E_OVERFLOW);
  object->Uninitialize();
  gateway.log.clear();
  // The gateway is still set here, but without a document the axis has no other values to send
  // along and fails before calling it.
  EXPECT_EQ(scan->put_Start(1), E_POINTER) << "no document";
  EXPECT_TRUE(gateway.log.empty());
}

TEST_F(MechanicalSettings, PartThicknessAndGroupVelocity) {
  object->Initialize(document);
  // The part's thickness is read from Z2 of the first specimen.
  ASSERT_EQ(document->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue()->SetZ2(12.5), S_OK);
  ISetupPtr setup = document->GetSetupGroupValue();
  while (setup->GetGroupUTQtyValue() < 2) setup->AddGroupUTValue();
  ASSERT_EQ(setup->GetGroupUTValue(0)->SetMaterialVelocity(5920), S_OK);
  ASSERT_EQ(setup->GetGroupUTValue(1)->SetMaterialVelocity(3230), S_OK);
  double value = 0;
  ASSERT_EQ(part->get_Thickness(&value), S_OK);
  EXPECT_EQ(value, 12.5);
  // Clients count groups from 1, so velocity 1 is the document's group 0.
  ASSERT_EQ(part->get_Velocity(1, &value), S_OK);
  EXPECT_EQ(value, 5920);
  ASSERT_EQ(part->get_Velocity(2, &value), S_OK);
  EXPECT_EQ(value, 3230);
  EXPECT_EQ(part->get_Velocity(0, &value), E_POINTER);
  EXPECT_TRUE(FAILED(part->get_Velocity(9, &value))) << "a group the document does not have";
  EXPECT_EQ(part->get_Thickness(nullptr), E_POINTER);
}

}  // namespace
