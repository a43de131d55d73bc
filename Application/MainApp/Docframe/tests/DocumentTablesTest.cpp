// The document tables: materials, averaging factors, filter lists, zoom modes and the
// eddy-current lists, against the instrument's published tables; and a document without a
// remote console.
#include <gtest/gtest.h>

#include <string>

#include "Application/MainApp/Docframe/CVQDUTDocClass.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

class UTDocument : public CVQDUTDocClass {};
class ECTDocument : public CVQDECTDocClass {};

std::u16string Str(const CString& text) { return std::u16string(static_cast<LPCTSTR>(text)); }

class DocumentTablesTest : public ::testing::Test {
 protected:
  platform::TemporaryRoot m_root;
};

TEST_F(DocumentTablesTest, MaterialsInTableOrder) {
  UTDocument document;
  CStringArray names;
  names.Add(u"left over");
  document.GetUTMaterialNameList(&names);
  ASSERT_EQ(names.GetSize(), 40);
  EXPECT_EQ(Str(names[0]), u"AL OXIDE");
  EXPECT_EQ(Str(names[30]), u"STEEL, MILD");
  EXPECT_EQ(Str(names[39]), u"ZIRCONIUM");
  struct Case {
    unsigned char index;
    int longitudinal;
    int shear;
  } cases[] = {{0, 9900, 5800}, {2, 12900, 8900}, {7, 1900, 0}, {30, 5890, 3240}, {37, 1480, 0}, {39, 4648, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(document.GetUTMaterialLongitudinalVelocity(c.index), c.longitudinal) << int{c.index};
    EXPECT_EQ(document.GetUTMaterialShearVelocity(c.index), c.shear) << int{c.index};
  }
  const unsigned char beyond = 40;
  EXPECT_EQ(document.GetUTMaterialLongitudinalVelocity(beyond), VQD_NO_MATERIAL);
  EXPECT_EQ(document.GetUTMaterialShearVelocity(beyond), VQD_NO_MATERIAL);
}

TEST_F(DocumentTablesTest, AveragingFactors) {
  UTDocument document;
  EXPECT_EQ(document.GetAvgFactor(3), 7);
  EXPECT_EQ(document.GetAvgFactor(5), 0);
  EXPECT_EQ(document.GetAvgFactorIndex(7), 3);
  EXPECT_EQ(document.GetAvgFactorIndex(2), 0);
  EXPECT_EQ(document.GetAvgFactorIndex(15), 4);
}

TEST_F(DocumentTablesTest, FilterListsKeepOnlyBroadbandAndHighResolution) {
  UTDocument document;
  CString list[15];
  document.GetFilterDetailList(list, eFilterListType_3);
  EXPECT_EQ(Str(list[0]), u"2 - 25 MHz");
  EXPECT_EQ(Str(list[13]), u" ");
  EXPECT_EQ(Str(list[14]), u"High Resolution for Probe > 10 MHz");
  for (int i = 1; i <= 12; ++i) EXPECT_TRUE(list[i].IsEmpty()) << i;
  document.GetFilterDetailList(list, static_cast<eFilterListType>(9));
  EXPECT_EQ(Str(list[0]), u"0.54 - 22 MHz");
  EXPECT_EQ(Str(list[13]), u"High Resolution for Probe > 4.5 MHz");
  document.GetFilterDetailList(list, eFilterListType_0);
  EXPECT_EQ(Str(list[0]), u"2.1 - 22 MHz");
  EXPECT_EQ(Str(list[13]), u"High Resolution for Probe > 6 MHz");
  EXPECT_TRUE(document.GetFilterDetailAtIndex(0, eFilterListType_0).IsEmpty());
}

TEST_F(DocumentTablesTest, ZoomModes) {
  UTDocument document;
  EXPECT_EQ(Str(document.GetAvalaibleZoomMode(0)), u",Zoom Off");
  EXPECT_EQ(Str(document.GetAvalaibleZoomMode(3)), u",A-Scan Gate A,A-Scan Gate B,A-Scan,B-Scan,Zoom Off");
  EXPECT_EQ(Str(document.GetAvalaibleZoomMode(0xFF)),
            u",A-Scan Gate A,A-Scan Gate B,A-Scan,B-Scan,C-Scan,B-Scan D,S-Scan,FFT-Scan,Zoom Off");
  EXPECT_EQ(document.GetZoomStringIndex(3, 3), 3);
  EXPECT_EQ(document.GetZoomStringIndex(3, 1), VQD_ZOOM_NOT_OFFERED);
  EXPECT_EQ(document.GetZoomStringIndex(9, 0), 0);
  EXPECT_EQ(document.GetZoomModePos(CString(u"S-Scan")), 5);
  EXPECT_EQ(document.GetZoomModePos(CString(u"Video")), 7);
  EXPECT_EQ(document.GetZoomModePos(CString(u"s-scan")), 0);
  EXPECT_EQ(document.GetZoomModePos(static_cast<unsigned char>(16)), 5);
  EXPECT_EQ(document.GetZoomModePos(static_cast<unsigned char>(3)), 9);
}

TEST_F(DocumentTablesTest, EddyCurrentLists) {
  ECTDocument document;
  CString display[7], temporal[10], spatial[10];
  document.GetDisplaySelectDetailList(display);
  document.GetTemporalFilterTypeDetailList(temporal);
  document.GetSpacialFilterTypeDetailList(spatial);
  EXPECT_EQ(Str(display[6]), u"Two C-Scans and Two Impedances");
  EXPECT_EQ(Str(temporal[0]), u" ");
  EXPECT_EQ(Str(temporal[9]), u"DC offset filter");
  EXPECT_EQ(Str(spatial[4]), u"Keep short-defect length");
  EXPECT_EQ(Str(spatial[5]), u"Low-pass on average data value");
}

TEST_F(DocumentTablesTest, WithoutARemoteConsoleTheDocumentStillWorks) {
  UTDocument document;
  EXPECT_FALSE(document.HasRemoteConsole());
  document.SetPtrWindow(nullptr);
  EXPECT_TRUE(document.ExecuteRemoteControlCommand(u"GAIN?").IsEmpty());
  UTDocument copy(document);
  EXPECT_EQ(copy.GetAvgFactor(4), 15);
  EXPECT_EQ(Str(CVQDDocClass::GetUnknownStringConstant()), u"Unknown");
  EXPECT_EQ(Str(CVQDDocClass::GetIntegratedStringConstant()), u"Integrated");
}

}  // namespace
