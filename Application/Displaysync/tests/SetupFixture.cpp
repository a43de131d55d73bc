/*
 * Builds a setup document in memory through COM, hands it to an instrument container and changes
 * single settings of it for tests. The constructor registers the class objects, creates the
 * document with its standard tree and gives its root to the container. Each setter then walks from
 * that same root to one object and asserts that the call returned S_OK, so a refused value shows
 * up as a test failure at the setter. Groups and contexts are addressed by index, so the quantity
 * setters have to run before a setter that names an added one.
 */
#include "Application/Displaysync/tests/SetupFixture.h"

#include <gtest/gtest.h>

#include "Application/Displaysync/tests/DocumentHolder.h"
#include "Hxtiff.h"
#include "Platform/Com.h"

namespace displaysynctest {

// Keeps the COM smart pointers out of the header, which only declares this struct. Group() asks
// the root afresh on each call, so no group pointer is kept between setters.
struct CSetupFixture::SDocument {
  IHXTIFF50Ptr root;
  IGroupUTPtr Group(uint8_t group) const { return root->GetGroupUTPointerValue(group); }
};

CSetupFixture::CSetupFixture() : m_document(std::make_unique<SDocument>()) {
  // Registration comes before CreateInstance so that class objects of this module can be found in
  // the process; the destructor revokes them.
  EXPECT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
  EXPECT_EQ(m_document->root.CreateInstance(CLSID_HXTIFF50), S_OK);
  // The version is the one CDocumentHolder::GetAppFileVersion returns, so document and container
  // agree on it.
  EXPECT_EQ(m_document->root->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                                         E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
            S_OK);
  EXPECT_EQ(m_document->root->CreateStandardTree(), S_OK);
  m_instrument = std::make_unique<CDocumentHolder>();
  m_instrument->SetInspectionFile(m_document->root);
}

// The order mirrors the construction: the container goes first because it was given the root, then
// the document drops its own reference, and the class objects are revoked last.
CSetupFixture::~CSetupFixture() {
  m_instrument.reset();
  m_document.reset();
  platform::ThisModule().RevokeClassObjects();
}

// Only adds groups. With one group present, asking for 3 adds two; asking for fewer than exist
// changes nothing.
void CSetupFixture::SetGroupQty(uint32_t quantity) {
  ISetupPtr setup = m_document->root->GetSetupGroupValue();
  while (setup->GetGroupUTQtyValue() < quantity) setup->AddGroupUTValue();
}

void CSetupFixture::SetCurrentGroup(uint8_t group) {
  // A failed ASSERT_EQ returns from this setter only; the calling test goes on unless it checks
  // for the fatal failure itself.
  ASSERT_EQ(m_document->root->GetSetupGroupValue()->SetCurrentGroup(group), S_OK);
}

// Grows the group's contexts one by one up to the quantity and, like SetGroupQty, never removes
// one.
void CSetupFixture::SetContextQty(uint8_t group, uint16_t quantity) {
  IGroupUTPtr g = m_document->Group(group);
  while (g->GetContextQtyValue() < quantity) g->AddContextValue();
}

void CSetupFixture::SetFirstContext(uint8_t group, uint16_t first) {
  ASSERT_EQ(m_document->Group(group)->SetFirstContext(first), S_OK);
}

void CSetupFixture::SetCurrentContext(uint8_t group, uint16_t context) {
  ASSERT_EQ(m_document->Group(group)->SetCurrentContext(context), S_OK);
}

// Reads the value back from the document, so a test sees a change made by other code holding the
// same root.
uint16_t CSetupFixture::GetCurrentContext(uint8_t group) const {
  return m_document->Group(group)->GetCurrentContextValue();
}

void CSetupFixture::SetLayout(uint32_t layout) {
  ASSERT_EQ(m_document->root->GetUTPackagePointerValue()->SetCurrentLayout(static_cast<eLayoutID>(layout)), S_OK);
}

void CSetupFixture::SetTrueDepth(uint8_t group, bool trueDepth) {
  ASSERT_EQ(m_document->Group(group)->SetSoundPath(trueDepth ? eTrueDepth : eHalfPath), S_OK);
}

void CSetupFixture::SetLinearLaws(uint8_t group, bool linear) {
  ASSERT_EQ(m_document->Group(group)->SetLawConfiguration(linear ? eLawConfiguration_Linear
                                                                 : eLawConfiguration_Sectorial),
            S_OK);
}

void CSetupFixture::SetIndexOffset(uint8_t group, double offset) {
  ASSERT_EQ(m_document->Group(group)->SetInterfaceIndexOffset(offset), S_OK);
}

void CSetupFixture::SetScanOffset(uint8_t group, double offset) {
  ASSERT_EQ(m_document->Group(group)->SetInterfaceScanOffset(offset), S_OK);
}

void CSetupFixture::SetSkews(uint8_t group, double interfaceSkew, double beamSkew) {
  IGroupUTPtr g = m_document->Group(group);
  ASSERT_EQ(g->SetInterfaceSkewAngle(interfaceSkew), S_OK);
  // Only beam 0 of the group gets the beam skew; other beams keep theirs.
  ASSERT_EQ(m_document->root->GetUTBeamPointerFromGroupUTValue(g, 0)->SetSkewAngle(beamSkew), S_OK);
}

void CSetupFixture::SetCScanSources(uint8_t group, std::initializer_list<int32_t> sources) {
  IUTViewPtr view = m_document->root->GetUTViewPointerValue(group);
  while (view->GetCScanViewQtyValue() < sources.size()) view->AddCScanViewValue();
  // The loop above can add views but not remove them, so a list shorter than the existing views
  // stops here instead of leaving extra views with their old sources.
  ASSERT_EQ(view->GetCScanViewQtyValue(), sources.size()) << "the standard tree has more C-scan views";
  ULONG c = 0;
  for (int32_t source : sources) {
    ASSERT_EQ(view->GetCScanViewValue(c++)->SetDataSource(static_cast<eCScanDataSource>(source)), S_OK);
  }
}

void CSetupFixture::SetMeasurementMode(uint8_t group, uint32_t gate, int32_t mode) {
  // The gate is taken from context 0, whatever context is current.
  IVqdUT_ContextPtr context = m_document->Group(group)->GetContextValue(0);
  ASSERT_EQ(context->GetGateValue(gate)->SetMeasurementMode(static_cast<EGateMeasurementMode>(mode)), S_OK);
}

void CSetupFixture::SetThicknessGates(uint8_t group, int32_t first, int32_t second) {
  IGroupUTPtr g = m_document->Group(group);
  ASSERT_EQ(g->SetThicknessGate1(static_cast<EGate>(first)), S_OK);
  ASSERT_EQ(g->SetThicknessGate2(static_cast<EGate>(second)), S_OK);
}

void CSetupFixture::SetStripChartMode(int32_t mode) {
  IStripChartViewPtr view = m_document->root->GetSetupGroupValue()->GetStripChartViewGroupValue();
  ASSERT_EQ(view->SetMode(static_cast<EStripChartMode>(mode)), S_OK);
}

void CSetupFixture::SetAScan(uint8_t group, uint32_t context, double start, double range) {
  IVqdUT_AscanPtr ascan = m_document->root->GetAScanPointerFromGroupUTValue(m_document->Group(group), context);
  ASSERT_EQ(ascan->SetStart(start), S_OK);
  ASSERT_EQ(ascan->SetRange(range), S_OK);
}

void CSetupFixture::SetAScanView(uint8_t group, bool projection, int32_t source) {
  IAScanViewPtr view = m_document->root->GetAScanViewPointerFromGroupUTValue(m_document->Group(group));
  ASSERT_EQ(view->SetProjection(projection ? 1 : 0), S_OK);
  ASSERT_EQ(view->SetSource(static_cast<E_UT_ASCAN_SOURCE>(source)), S_OK);
}

void CSetupFixture::SetPalette(uint8_t group, uint32_t kind, uint8_t palette, const std::vector<uint32_t>& colors,
                               const std::vector<uint8_t>& special) {
  // The colour array is passed on below without a length, so its size has to be checked here.
  ASSERT_EQ(colors.size(), 256u);
  IDisplayPtr display = m_document->root->GetDisplayGroupValue();
  while (display->GetPaletteQtyValue() <= palette) display->AddPaletteValue();
  IPalettePtr target = display->GetPaletteValue(palette);
  // Copied element by element because ULONG and uint32_t are distinct types, and the setter takes
  // a pointer to non-const data.
  std::vector<ULONG> table(colors.begin(), colors.end());
  ASSERT_EQ(target->SetPaletteColorArray(table.data()), S_OK);
  std::vector<BYTE> bytes(special.begin(), special.end());
  bytes.push_back(0);  // a valid address for an empty table
  // The size is that of special, not of bytes, so the extra zero is not counted as an entry.
  ASSERT_EQ(target->SetSpecialColorTable(bytes.data(), static_cast<ULONG>(special.size())), S_OK);
  IGroupBasePtr base = m_document->Group(group)->GetGroupBaseGroupValue();
  // Done last, when the palette exists and is filled, so the group's info palette never points at
  // an index the display lacks.
  ASSERT_EQ(base->GetInfoPaletteValue(kind)->SetPaletteIndex(palette), S_OK);
}

void CSetupFixture::SetStripChartView(int32_t data1, int32_t data2, int32_t orientation, double realTimeRange) {
  IStripChartViewPtr view = m_document->root->GetSetupGroupValue()->GetStripChartViewGroupValue();
  ASSERT_EQ(view->SetData1(static_cast<EStripChartDataType>(data1)), S_OK);
  ASSERT_EQ(view->SetData2(static_cast<EStripChartDataType>(data2)), S_OK);
  ASSERT_EQ(view->SetOrientation(static_cast<EStripChartOrientation>(orientation)), S_OK);
  ASSERT_EQ(view->SetRealTimeRange(realTimeRange), S_OK);
}

void CSetupFixture::SetStripChartAveragePRF(double prf) {
  IStripChartViewPtr view = m_document->root->GetSetupGroupValue()->GetStripChartViewGroupValue();
  ASSERT_EQ(view->SetAveragePRF(prf), S_OK);
}

}  // namespace displaysynctest
