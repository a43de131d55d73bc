#include "Application/Filedesk/CManageWedgeDlgs.h"

#include <cmath>

#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Filedesk/ImportExportOperations.h"
#include "Application/Report/ReportEntryPoints.h"
#include "Application/Report/ReportEntryPreviews.h"

namespace {

constexpr double kMicrometresPerMetre = 1000000.0;
constexpr double kMicrosecondsPerSecond = 1000000.0;
constexpr WCHAR kPASource[] = u"APPLICATION\\Filedesk\\Manage\\ManageWedgePADlg";
constexpr WCHAR kUTSource[] = u"APPLICATION\\Filedesk\\Manage\\ManageWedgeUTDlg";
constexpr double kMetricLengthSteps[] = {1, 10, 0.1};
constexpr double kImperialLengthSteps[] = {0.01, 0.1, 0.001};

// Metres of a length field, cut to the whole micrometres the record holds.
double WholeMicrometres(double metres) { return std::trunc(metres * kMicrometresPerMetre) / kMicrometresPerMetre; }

}  // namespace

// ---- Wedge base ----------------------------------------------------------------------------

CManageWedgeBase::CManageWedgeBase(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                   const CString& tempFolder, const CString& initialName, const double& unitFactor,
                                   const CString& unitName, const double& secondFactor, const CString& secondUnit,
                                   const bool& inch, const ePackageSchemeSet& schemeSet,
                                   const unsigned char& schemeIndex, const CString& memoryFolder,
                                   CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                                   const EMouseMode* mouseMode, void* const& keyboard,
                                   const unsigned long& fileVersion, const CString& previewTemplatePath)
    : CManageProbeWedgeBase(parent, filters, filterCount, tempFolder, initialName, unitFactor, unitName, inch,
                            schemeSet, schemeIndex, memoryFolder, keyboardStrings, toggleStrings1, toggleStrings2,
                            mouseMode, keyboard, fileVersion, previewTemplatePath),
      m_dSecondFactor(secondFactor),
      m_strSecondUnit(secondUnit) {}

BOOL CManageWedgeBase::OnInitDialog() {
  CManageProbeWedgeBase::OnInitDialog();
  const double angleSteps[] = {1, 10, 0.1};
  m_pAngle = MakeField(kAngleId, IDS_FILEDESK_ANGLE, VK_F7, 0, 90, 1, angleSteps, 3,
                       filedesk::LoadLibraryString(IDS_FILEDESK_DEGREES));
  m_pOffset = MakeField(kOffsetId, GetOffsetCaptionId(), VK_F10, -1.0 * m_dUnitFactor, MaxOffset(), m_bInch ? 3 : 2,
                        m_bInch ? kImperialLengthSteps : kMetricLengthSteps, 3, m_strUnitName);
  CreateFields();
  ActivateList();
  return TRUE;
}

void CManageWedgeBase::GetImportExportItems(
    CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*>& items) {
  OfferImportExport<CImportWedgeFromStorageDeviceToInternalMemory, CExportWedgeFromInternalMemoryToStorageDevice>(
      items);
}

void CManageWedgeBase::GetItemPrefix(const CString& path, CString* prefix) {
  *prefix = ModelPrefix(ReadWedgeModel(path));
}

void CManageWedgeBase::AfterEnterEditMode() {
  if (m_pAngle) m_pAngle->SetFocus();
}

void CManageWedgeBase::ShowWedgePreview(const CString& path, bool* shown) {
  CString page;
  if (!BuildWedgePage(path, &page)) {
    report_BuildPreviewNotAvailableUnsupportedFile(m_hWnd, m_strPreviewTemplatePath, m_strTempFolder, &page);
  }
  ShowPage(page, m_bFullScreenPreview);
  *shown = true;
}

void CManageWedgeBase::OnEditModeKey(UINT key) {
  if (key == VK_F7) {
    PressControl(m_pAngle);
  } else if (key == VK_F10) {
    PressControl(m_pOffset);
  } else {
    CManageProbeWedgeBase::OnEditModeKey(key);
  }
}

// ---- Phased array --------------------------------------------------------------------------

UINT CManageWedgePADlg::GetOffsetCaptionId() const { return IDS_FILEDESK_PRI_OFFSET; }

void CManageWedgePADlg::CreateFields() {
  const double f = m_dUnitFactor;
  const unsigned char decimals = m_bInch ? 3 : 2;
  const double* lengthSteps = m_bInch ? kImperialLengthSteps : kMetricLengthSteps;
  m_pOrientation = MakeField(kOrientationId, IDS_FILEDESK_ORIENTATION, VK_F8, 0, 0, 255, nullptr, 0, CString());
  // Off is Normal, on is Reverse.
  m_pOrientation->SetSpecialToggleStringValues(filedesk::LoadLibraryString(IDS_FILEDESK_REVERSE),
                                               filedesk::LoadLibraryString(IDS_FILEDESK_NORMAL));
  const double metricVelocity[] = {10, 100, 1};
  if (m_bInch) {
    m_pVelocity = MakeField(kVelocityId, IDS_FILEDESK_VELOCITY, VK_F9, 25 * f / kMicrometresPerMetre,
                            10000 * f / kMicrometresPerMetre, 3, kImperialLengthSteps, 3,
                            filedesk::LoadLibraryString(IDS_FILEDESK_INCH) + u"/µs");
  } else {
    m_pVelocity = MakeField(kVelocityId, IDS_FILEDESK_VELOCITY, VK_F9, 25, 10000, 1, metricVelocity, 3, u"m/s");
  }
  m_pSecondaryOffset =
      MakeField(kSecondaryOffsetId, IDS_FILEDESK_SEC_OFFSET, VK_F11, 0, f, decimals, lengthSteps, 3, m_strUnitName);
  m_pHeight = MakeField(kHeightId, IDS_FILEDESK_HEIGHT, VK_F12, 0, f, decimals, lengthSteps, 3, m_strUnitName);
}

void CManageWedgePADlg::FillAngleField() { m_pAngle->SetValue(m_Wedge.GetAngle()); }
void CManageWedgePADlg::FillOffsetField() { m_pOffset->SetValue(m_Wedge.GetPrimaryOffset() * m_dUnitFactor); }

CString CManageWedgePADlg::ReadWedgeModel(const CString& path) {
  return ReadRecordModel<CUT_PAWedgeInformation, &CUT_PAWedgeInformation::GetModel>(path, kPASource);
}

bool CManageWedgePADlg::BuildWedgePage(const CString& path, CString* page) {
  return report_BuildPreviewWedgePA(m_hWnd, m_strPreviewTemplatePath, m_dUnitFactor, m_strUnitName, m_bInch,
                                    m_strTempFolder, path, page);
}

bool CManageWedgePADlg::LoadItemForEdit() {
  if (!ReadForEdit(&m_Wedge)) return false;
  FillAngleField();
  FillOffsetField();
  m_pOrientation->SetToggleValue(m_Wedge.GetOrientation() == eWedgeOrientationReverse ? 1 : 0);
  const double velocity = m_Wedge.GetVelocity();
  m_pVelocity->SetValue(m_bInch ? velocity * m_dUnitFactor / kMicrometresPerMetre : velocity);
  m_pSecondaryOffset->SetValue(m_Wedge.GetSecondaryOffset() * m_dUnitFactor);
  m_pHeight->SetValue(m_Wedge.GetHeight() * m_dUnitFactor);
  return true;
}

void CManageWedgePADlg::SaveEditedItem(const CString& path) {
  CUT_PAWedgeInformation wedge;
  if (!ReadForSave(path, &wedge)) return;
  if (FieldChanged(m_pAngle)) wedge.SetAngle(m_pAngle->GetDoubleValue());
  wedge.SetOrientation(m_pOrientation->GetToggleValue() ? eWedgeOrientationReverse : eWedgeOrientationNormal);
  const double velocity = m_pVelocity->GetDoubleValue();
  if (FieldChanged(m_pVelocity)) {
    wedge.SetVelocity(m_bInch ? velocity / m_dUnitFactor * kMicrometresPerMetre : velocity);
  }
  if (FieldChanged(m_pOffset)) wedge.SetPrimaryOffset(WholeMicrometres(m_pOffset->GetDoubleValue() / m_dUnitFactor));
  if (FieldChanged(m_pSecondaryOffset)) {
    wedge.SetSecondaryOffset(WholeMicrometres(m_pSecondaryOffset->GetDoubleValue() / m_dUnitFactor));
  }
  if (FieldChanged(m_pHeight)) wedge.SetHeight(WholeMicrometres(m_pHeight->GetDoubleValue() / m_dUnitFactor));
  if (!wedge.Write(path)) ShowMessage(IDS_FILEDESK_CANNOT_WRITE_INFO);
}

bool CManageWedgePADlg::CreateItemFile(const CString& serialNumber, const CString& path) {
  return CreateRecordFile<CUT_PAWedgeInformation, &CUT_PAWedgeInformation::SetSerialNumber>(serialNumber, path);
}

int CManageWedgePADlg::WriteSerialNumber(const CString& path, const CString& serialNumber) {
  return WriteRecordSerial<CUT_PAWedgeInformation, &CUT_PAWedgeInformation::SetSerialNumber>(path, serialNumber);
}

void CManageWedgePADlg::OnModelToggle() {
  const double velocityFactor = m_bInch ? m_dUnitFactor / kMicrometresPerMetre : 1.0;
  const CString velocityUnit = m_bInch ? CString(u"in/µs") : CString(u"m/s");
  CString chosen = m_strModelPath;
  if (filedesk_DisplayWedgeSelection_Dlg_PA(CurrentFilter().strUserFolder, CurrentFilter().strProvidedFolder,
                                            CurrentFilter().strExtensions, GetNoModelText(),
                                            GetFileTitle(m_strModelPath), m_dUnitFactor, m_strUnitName,
                                            velocityFactor, velocityUnit, &chosen) == 1) {
    TakeModel(chosen);
  }
}

void CManageWedgePADlg::OnEditModeKey(UINT key) {
  switch (key) {
    case VK_F8: PressControl(m_pOrientation); break;
    case VK_F9: PressControl(m_pVelocity); break;
    case VK_F11: PressControl(m_pSecondaryOffset); break;
    case VK_F12: PressControl(m_pHeight); break;
    default: CManageWedgeBase::OnEditModeKey(key); break;
  }
}

void CManageWedgePADlg::OnEditModeNavigation(UINT key, UINT id) {
  FocusNextInRing({m_pAngle, m_pOrientation, m_pVelocity, m_pOffset, m_pSecondaryOffset, m_pHeight}, id, key);
}

// ---- Conventional --------------------------------------------------------------------------

UINT CManageWedgeUTDlg::GetOffsetCaptionId() const { return IDS_FILEDESK_REF_POINT; }

void CManageWedgeUTDlg::CreateFields() {
  const double delaySteps[] = {1, 10};
  m_pProbeDelay = MakeField(kProbeDelayId, IDS_FILEDESK_PROBE_DELAY, VK_F8, 0, 1000, 2, delaySteps, 2, u"µs");
  m_pWaveType = MakeField(kWaveTypeId, IDS_FILEDESK_WAVE_TYPE, VK_F9, 0, 0, 255, nullptr, 0, CString());
}

void CManageWedgeUTDlg::FillAngleField() { m_pAngle->SetValue(m_Wedge.GetAngle()); }
void CManageWedgeUTDlg::FillOffsetField() { m_pOffset->SetValue(m_Wedge.GetReferencePoint() * m_dUnitFactor); }

CString CManageWedgeUTDlg::ReadWedgeModel(const CString& path) {
  return ReadRecordModel<CUT_UTWedgeInformation, &CUT_UTWedgeInformation::GetModel>(path, kUTSource);
}

bool CManageWedgeUTDlg::BuildWedgePage(const CString& path, CString* page) {
  return report_BuildPreviewWedgeUT(m_hWnd, m_strPreviewTemplatePath, m_dUnitFactor, m_strUnitName, m_bInch,
                                    m_strTempFolder, path, page);
}

bool CManageWedgeUTDlg::LoadItemForEdit() {
  if (!ReadForEdit(&m_Wedge)) return false;
  FillAngleField();
  FillOffsetField();
  m_pProbeDelay->SetValue(m_Wedge.GetProbeDelay() * kMicrosecondsPerSecond);
  m_pWaveType->SetListSelection(static_cast<unsigned char>(m_Wedge.GetWaveType()));
  return true;
}

void CManageWedgeUTDlg::SaveEditedItem(const CString& path) {
  CUT_UTWedgeInformation wedge;
  if (!ReadForSave(path, &wedge)) return;
  if (FieldChanged(m_pAngle)) wedge.SetAngle(m_pAngle->GetDoubleValue());
  if (FieldChanged(m_pProbeDelay)) wedge.SetProbeDelay(m_pProbeDelay->GetDoubleValue() / kMicrosecondsPerSecond);
  wedge.SetWaveType(m_pWaveType->GetListSelection());
  if (FieldChanged(m_pOffset)) wedge.SetReferencePoint(m_pOffset->GetDoubleValue() / m_dUnitFactor);
  if (!wedge.Write(path)) ShowMessage(IDS_FILEDESK_CANNOT_WRITE_INFO);
}

bool CManageWedgeUTDlg::CreateItemFile(const CString& serialNumber, const CString& path) {
  return CreateRecordFile<CUT_UTWedgeInformation, &CUT_UTWedgeInformation::SetSerialNumber>(serialNumber, path);
}

int CManageWedgeUTDlg::WriteSerialNumber(const CString& path, const CString& serialNumber) {
  return WriteRecordSerial<CUT_UTWedgeInformation, &CUT_UTWedgeInformation::SetSerialNumber>(path, serialNumber);
}

void CManageWedgeUTDlg::OnModelToggle() {
  CString chosen = m_strModelPath;
  if (filedesk_DisplayWedgeSelection_Dlg_UT(CurrentFilter().strUserFolder, CurrentFilter().strProvidedFolder,
                                            CurrentFilter().strExtensions, GetNoModelText(),
                                            GetFileTitle(m_strModelPath), m_dUnitFactor, m_strUnitName,
                                            m_dSecondFactor, m_strSecondUnit, &chosen) == 1) {
    TakeModel(chosen);
  }
}

void CManageWedgeUTDlg::OnEditModeKey(UINT key) {
  switch (key) {
    case VK_F8: PressControl(m_pProbeDelay); break;
    case VK_F9: PressControl(m_pWaveType); break;
    default: CManageWedgeBase::OnEditModeKey(key); break;
  }
}

void CManageWedgeUTDlg::OnEditModeNavigation(UINT key, UINT id) {
  FocusNextInRing({m_pAngle, m_pProbeDelay, m_pWaveType, m_pOffset}, id, key);
}
