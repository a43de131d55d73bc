/*
 * Moves probe data between the records and the Edit-mode fields of the phased-array and
 * conventional managers. LoadItemForEdit reads the focused file into m_Probe and fills the fields,
 * with lengths multiplied by m_dUnitFactor. SaveEditedItem reads the file again into a fresh
 * record, puts the fields into it with lengths divided by the same factor, and writes it back, so
 * values without a field are kept. The function keys and the focus ring follow the fields from
 * left to right, starting with the frequency field of the base.
 */
#include "Application/Filedesk/CManageProbeUT_Dlgs.h"

#include <cmath>

#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Report/ReportEntryPreviews.h"
#include "Platform/Kernel/Files.h"

namespace {

// Records hold hertz while the frequency list works in megahertz: 5000000 is shown as 5.
constexpr double kHertzPerMegahertz = 1000000.0;
constexpr unsigned char kQuantityEntry = 4;
constexpr WCHAR kPASource[] = u"APPLICATION\\Filedesk\\Manage\\ManageProbeUT_PADlg";
constexpr WCHAR kUTSource[] = u"APPLICATION\\Filedesk\\Manage\\ManageProbeUT_UTDlg";
// Record types written for the items Custom, Angle Beam, Contact and Immersion.
constexpr int kTypeOfItem[] = {1, 3, 5, 6};

}  // namespace

// ---- Phased array --------------------------------------------------------------------------

int CManageProbeUT_PADlg::ListItemOfType(int type) {
  // Inverse of kTypeOfItem for the types it lists. Any other type shows as item 0, so a record of
  // type 4 would be saved as type 1.
  switch (type) {
    case 3: return 1;
    case 5: return 2;
    case 6: return 3;
    default: return 0;
  }
}

int CManageProbeUT_PADlg::TypeOfListItem(int item) {
  // An index outside the list falls back to the first item's type instead of reading past the
  // table.
  return item >= 0 && item < static_cast<int>(std::size(kTypeOfItem)) ? kTypeOfItem[item] : kTypeOfItem[0];
}

void CManageProbeUT_PADlg::CreateFields() {
  // The limits below are given in the record's unit and scaled by the factor. With a factor of
  // 25.4 the reference point runs from -7.62 to 0.
  const double f = m_dUnitFactor;
  const unsigned char decimals = m_bInch ? 3 : 2;
  const double refMetric[] = {1, 10, 0.01};
  const double pitchMetric[] = {0.1, 1, 0.01};
  const double imperial[] = {0.01, 0.1, 0.001};
  const double quantity[] = {1, 10, 100};
  m_pRefPoint = MakeField(kRefPointId, IDS_FILEDESK_REF_POINT, VK_F8, -0.3 * f, 0, decimals,
                          m_bInch ? imperial : refMetric, 3, m_strUnitName);
  // Equal limits make MakeField set no range, which suits a list.
  m_pProbeType = MakeField(kProbeTypeId, IDS_FILEDESK_PROBE_TYPE, VK_F9, 0, 0, 255, nullptr, 0, CString());
  m_pElementQty = MakeField(kElementQtyId, IDS_FILEDESK_ELEMENT_QTY, VK_F10, 0, 0, 0, quantity, 3, CString());
  m_pElementQty->SetCharMode(kQuantityEntry);
  // The quantity is a whole number, so its limits are set here as unsigned long and not through
  // MakeField's doubles.
  m_pElementQty->SetMinValue(1UL);
  m_pElementQty->SetMaxValue(128UL);
  m_pPitch = MakeField(kPitchId, IDS_FILEDESK_PITCH, VK_F11, 0.0001 * f, 0.065 * f, decimals,
                       m_bInch ? imperial : pitchMetric, 3, m_strUnitName);
}

CString CManageProbeUT_PADlg::ReadProbeModel(const CString& path) {
  return ReadRecordModel<CUT_PAProbeInformation, &CUT_PAProbeInformation::GetProbeModel>(path, kPASource);
}

double CManageProbeUT_PADlg::GetProbeFrequencyMHz() { return m_Probe.GetProbeFrequency() / kHertzPerMegahertz; }
// 1 MHz is what the first list item stands for, the one FillFrequency selects after this call.
void CManageProbeUT_PADlg::ResetProbeFrequency() { m_Probe.SetProbeFrequency(kHertzPerMegahertz); }

bool CManageProbeUT_PADlg::LoadItemForEdit() {
  // On false EnterEditMode returns before changing mode, so the fields are not shown with another
  // probe's values.
  if (!ReadForEdit(&m_Probe)) return false;
  m_pProbeType->SetListSelection(static_cast<unsigned char>(ListItemOfType(m_Probe.GetProbeType())));
  FillFrequency();
  // The record keeps the distance as a positive number and the field shows it as negative; its
  // range ends at 0. SaveEditedItem undoes the sign with fabs.
  m_pRefPoint->SetValue(-(m_Probe.GetReferencePoint() * m_dUnitFactor));
  m_pElementQty->SetValue(static_cast<unsigned long>(m_Probe.GetElementQty()));
  m_pPitch->SetValue(m_Probe.GetElementPitch() * m_dUnitFactor);
  return true;
}

void CManageProbeUT_PADlg::SaveEditedItem(const CString& path) {
  // A separate record, not m_Probe: FillFrequency may have altered that one, and the file itself
  // is the basis for what is saved.
  CUT_PAProbeInformation probe;
  if (!ReadForSave(path, &probe)) return;
  probe.SetProbeType(TypeOfListItem(m_pProbeType->GetListSelection()));
  probe.SetProbeFrequency(ChosenFrequency());
  // Lengths are written only when their text changed. A pitch of 0.0236 at a factor of 25.4 is
  // 0.59944 and shows as 0.60; writing that back unasked would turn it into 0.02362.
  if (FieldChanged(m_pRefPoint)) probe.SetReferencePoint(std::fabs(m_pRefPoint->GetDoubleValue()) / m_dUnitFactor);
  probe.SetElementQty(static_cast<unsigned>(m_pElementQty->GetULongValue()));
  if (FieldChanged(m_pPitch)) probe.SetElementPitch(m_pPitch->GetDoubleValue() / m_dUnitFactor);
  // Tested on the record's value, after any new pitch is in and without the unit factor. An entry
  // of 0.5 at a factor of 25.4 is about 0.0197 and brings the message; the file is written all the
  // same.
  if (probe.GetElementPitch() > kWidePitch) ShowMessage(IDS_FILEDESK_WIDE_PITCH);
  if (!probe.Write(path)) ShowMessage(IDS_FILEDESK_CANNOT_WRITE_INFO);
}

bool CManageProbeUT_PADlg::CreateItemFile(const CString& serialNumber, const CString& path) {
  return CreateRecordFile<CUT_PAProbeInformation, &CUT_PAProbeInformation::SetProbeSerialNumber>(serialNumber,
                                                                                                   path);
}

int CManageProbeUT_PADlg::WriteSerialNumber(const CString& path, const CString& serialNumber) {
  return WriteRecordSerial<CUT_PAProbeInformation, &CUT_PAProbeInformation::SetProbeSerialNumber>(
      path, serialNumber);
}

void CManageProbeUT_PADlg::OnModelToggle() {
  CString chosen = m_strModelPath;
  // Any result other than 1 leaves the model and the modified flag as they were.
  if (filedesk_DisplayProbeSelection_Dlg_PA(CurrentFilter().strUserFolder, CurrentFilter().strProvidedFolder,
                                            CurrentFilter().strExtensions, GetNoModelText(),
                                            GetFileTitle(m_strModelPath), m_dUnitFactor, m_strUnitName,
                                            &chosen) != 1) {
    return;
  }
  TakeModel(chosen);
}

void CManageProbeUT_PADlg::OnEditModeKey(UINT key) {
  switch (key) {
    case VK_F7: PressControl(m_pFrequency); break;
    case VK_F8: PressControl(m_pRefPoint); break;
    case VK_F9: PressControl(m_pProbeType); break;
    case VK_F10: PressControl(m_pElementQty); break;
    case VK_F11: PressControl(m_pPitch); break;
    // F6, the Save key, is handled by the base, so keys without a field have to be passed on.
    default: CManageProbeUT_Base::OnEditModeKey(key); break;
  }
}

void CManageProbeUT_PADlg::OnEditModeNavigation(UINT key, UINT id) {
  // The order must be that of the keys F7 to F11, or the focus would jump about the bottom row.
  FocusNextInRing({m_pFrequency, m_pRefPoint, m_pProbeType, m_pElementQty, m_pPitch}, id, key);
}

bool CManageProbeUT_PADlg::BuildProbePage(const CString& path, CString* page) {
  return report_BuildPreviewProbeUT_PA(m_hWnd, m_strPreviewTemplatePath, m_dUnitFactor, m_strUnitName, m_bInch,
                                       m_strTempFolder, path, page);
}


// ---- Conventional --------------------------------------------------------------------------

void CManageProbeUT_UTDlg::CreateFields() {
  const double f = m_dUnitFactor;
  const double metric[] = {0.1, 1};
  const double imperial[] = {0.01, 0.5, 0.001};
  // The step count goes with the array: the metric one has two steps, the imperial one three. A
  // count of 3 with the metric array would read past its end.
  m_pElementSize = MakeField(kElementSizeId, IDS_FILEDESK_ELEMENT_SIZE, VK_F8, 0.001 * f, 0.1 * f,
                             m_bInch ? 3 : 2, m_bInch ? imperial : metric, m_bInch ? 3 : 2, m_strUnitName);
}

CString CManageProbeUT_UTDlg::ReadProbeModel(const CString& path) {
  return ReadRecordModel<CUT_UTProbeInformation, &CUT_UTProbeInformation::GetProbeModel>(path, kUTSource);
}

double CManageProbeUT_UTDlg::GetProbeFrequencyMHz() { return m_Probe.GetProbeFrequency() / kHertzPerMegahertz; }
void CManageProbeUT_UTDlg::ResetProbeFrequency() { m_Probe.SetProbeFrequency(kHertzPerMegahertz); }

bool CManageProbeUT_UTDlg::LoadItemForEdit() {
  // m_Probe has to be read before FillFrequency, which takes the frequency from it.
  if (!ReadForEdit(&m_Probe)) return false;
  FillFrequency();
  m_pElementSize->SetValue(m_Probe.GetElementSize() * m_dUnitFactor);
  return true;
}

void CManageProbeUT_UTDlg::SaveEditedItem(const CString& path) {
  CUT_UTProbeInformation probe;
  if (!ReadForSave(path, &probe)) return;
  probe.SetProbeFrequency(ChosenFrequency());
  // An unchanged size keeps the exact stored value instead of the rounded one on the screen.
  if (FieldChanged(m_pElementSize)) probe.SetElementSize(m_pElementSize->GetDoubleValue() / m_dUnitFactor);
  if (!probe.Write(path)) ShowMessage(IDS_FILEDESK_CANNOT_WRITE_INFO);
}

bool CManageProbeUT_UTDlg::CreateItemFile(const CString& serialNumber, const CString& path) {
  return CreateRecordFile<CUT_UTProbeInformation, &CUT_UTProbeInformation::SetProbeSerialNumber>(serialNumber,
                                                                                                   path);
}

int CManageProbeUT_UTDlg::WriteSerialNumber(const CString& path, const CString& serialNumber) {
  return WriteRecordSerial<CUT_UTProbeInformation, &CUT_UTProbeInformation::SetProbeSerialNumber>(
      path, serialNumber);
}

void CManageProbeUT_UTDlg::OnModelToggle() {
  CString chosen = m_strModelPath;
  if (filedesk_DisplayProbeSelection_Dlg_UT(CurrentFilter().strUserFolder, CurrentFilter().strProvidedFolder,
                                            CurrentFilter().strExtensions, GetNoModelText(),
                                            GetFileTitle(m_strModelPath), m_dUnitFactor, m_strUnitName,
                                            &chosen) != 1) {
    return;
  }
  TakeModel(chosen);
}

void CManageProbeUT_UTDlg::OnEditModeKey(UINT key) {
  switch (key) {
    case VK_F7: PressControl(m_pFrequency); break;
    case VK_F8: PressControl(m_pElementSize); break;
    default: CManageProbeUT_Base::OnEditModeKey(key); break;
  }
}

void CManageProbeUT_UTDlg::OnEditModeNavigation(UINT key, UINT id) {
  // With two fields either direction leads to the other one.
  FocusNextInRing({m_pFrequency, m_pElementSize}, id, key);
}

// A false result makes ShowProbePreview put up the page for files that cannot be shown.
bool CManageProbeUT_UTDlg::BuildProbePage(const CString& path, CString* page) {
  return report_BuildPreviewProbeUT_UT(m_hWnd, m_strPreviewTemplatePath, m_dUnitFactor, m_strUnitName, m_bInch,
                                       m_strTempFolder, path, page);
}
