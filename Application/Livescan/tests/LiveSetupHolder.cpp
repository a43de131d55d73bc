#include "Application/Livescan/tests/LiveSetupHolder.h"

#include <gtest/gtest.h>

#include "Application/Displaysync/tests/DocumentHolder.h"
#include "Hxtiff.h"
#include "Platform/Com.h"

namespace livephasedarray {

namespace {
IGroupUTPtr FirstGroup(IHXTIFF50* document) { return IHXTIFF50Ptr(document)->GetGroupUTPointerValue(0); }
}  // namespace

CLiveSetup::CLiveSetup(IHXTIFF50* document)
    : m_document(document), m_instrument(std::make_unique<displaysynctest::CDocumentHolder>()) {
  m_instrument->SetInspectionFile(IHXTIFF50Ptr(document));
}

CLiveSetup::~CLiveSetup() = default;

void CLiveSetup::ShowAScanAndSScan() {
  ASSERT_EQ(IHXTIFF50Ptr(m_document)->GetUTPackagePointerValue()->SetCurrentLayout(eLayoutID_A_S_Scan), S_OK);
}

void CLiveSetup::SetTrueDepth(bool trueDepth) {
  ASSERT_EQ(FirstGroup(m_document)->SetSoundPath(trueDepth ? eTrueDepth : eHalfPath), S_OK);
}

void CLiveSetup::SetSectorialLaws() {
  ASSERT_EQ(FirstGroup(m_document)->SetLawConfiguration(eLawConfiguration_Sectorial), S_OK);
}

void CLiveSetup::SetAScanProjection(bool projection) {
  IAScanViewPtr view = IHXTIFF50Ptr(m_document)->GetAScanViewPointerFromGroupUTValue(FirstGroup(m_document));
  ASSERT_EQ(view->SetProjection(projection ? 1 : 0), S_OK);
}

int32_t CLiveSetup::AScanSource() const {
  IAScanViewPtr view = IHXTIFF50Ptr(m_document)->GetAScanViewPointerFromGroupUTValue(FirstGroup(m_document));
  return static_cast<int32_t>(view->GetSourceValue());
}

void CLiveSetup::SetCurrentContext(uint16_t context) {
  ASSERT_EQ(FirstGroup(m_document)->SetCurrentContext(context), S_OK);
}

uint16_t CLiveSetup::GetCurrentContext() const { return FirstGroup(m_document)->GetCurrentContextValue(); }

CLiveSetup::SGate CLiveSetup::Gate(uint32_t gate) const {
  IGroupUTPtr group = FirstGroup(m_document);
  IVqdUT_GatePtr setupGate = group->GetContextValue(group->GetCurrentContextValue())->GetGateValue(gate);
  return SGate{setupGate->GetStartValue(), setupGate->GetRangeValue(), static_cast<double>(setupGate->GetLevelValue())};
}

}  // namespace livephasedarray
