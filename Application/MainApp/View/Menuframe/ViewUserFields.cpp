// The framework's File menu pages on the open document's general information: the User Field page
// (the user fields a report quotes, one at a time) and the Notes page (the notes and the header of
// the document, each edited in the memo box). What is typed goes straight into the document, whose
// preview follows it, and the document counts as modified.
#include <algorithm>

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"

namespace {

constexpr WCHAR kSource[] = u"ViewUserFields";
constexpr unsigned int kUserFieldText = 580, kEnableText = 581, kNameText = 582, kValueText = 583,
                       kEditNotesText = 584, kEditHeaderText = 585, kNotesTitle = 586, kHeaderTitle = 587;
constexpr int kFieldPosition = 0, kEnablePosition = 1, kNamePosition = 2, kValuePosition = 3;
constexpr int kEditNotesPosition = 0, kEditHeaderPosition = 1;
// A list holds at most this many items.
constexpr ULONG kListedFields = 0xFF;
constexpr unsigned char kFieldCharacters = 64;

CString Text(const _bstr_t& text) { return CString(static_cast<const WCHAR*>(text)); }

// What the list shows for a field: its name, or its number while it has none.
CString ListedName(const CString& name, unsigned long index) {
  if (!name.IsEmpty()) return name;
  CString number;
  number.Format(u"%lu", index + 1);
  return number;
}

}  // namespace

void CVQDViewClass::UpdateMenu1SubMenu4(const bool& describe) {
  CVQDControl* list = m_params[kFieldPosition];
  CVQDControl* enable = m_params[kEnablePosition];
  CVQDControl* name = m_params[kNamePosition];
  CVQDControl* value = m_params[kValuePosition];
  try {
    IHXTIFF50Ptr file = GetInspectionFile();
    IGeneralInformationPtr information;
    if (file) information = file->GetGeneralInformationGroupValue();
    const ULONG count = information ? std::min(information->GetGenInfoUserFieldQtyValue(), kListedFields) : 0;
    if (count == 0) {
      // A document without user fields leaves nothing to edit on the page.
      for (CVQDControl* control : m_params) SetEmptyParam(control);
      return;
    }
    if (describe) {
      for (CVQDControl* control : m_params) SetEmptyParam(control);
      list->SetControl(GetString(kUserFieldText), VQD_NO_HELP_ID);
      enable->SetControl(GetString(kEnableText), VQD_NO_HELP_ID);
      name->SetControl(GetString(kNameText), VQD_NO_HELP_ID);
      value->SetControl(GetString(kValueText), VQD_NO_HELP_ID);
      for (CVQDControl* text : {name, value}) {
        text->SetCharMode(VQD_CHARMODE_TEXT);
        text->SetMaxCharQty(kFieldCharacters);
        text->EnableAutoAccept();
      }
    }
    m_selectedUserField = std::min<unsigned long>(m_selectedUserField, count - 1);
    CArray<CString, CString> names;
    for (ULONG i = 0; i < count; ++i)
      names.Add(ListedName(Text(information->GetGenInfoUserFieldValue(i)->GetNameValue()), i));
    list->SetListItems(names, static_cast<unsigned char>(m_selectedUserField));
    IGenInfoUserFieldPtr field = information->GetGenInfoUserFieldValue(static_cast<ULONG>(m_selectedUserField));
    enable->SetToggleValue(field->GetEnableValue() != 0 ? 1 : 0);
    name->SetValue(Text(field->GetNameValue()));
    value->SetValue(Text(field->GetValueValue()));
  } catch (const _com_error&) {
    for (CVQDControl* control : m_params) SetEmptyParam(control);
    ReportProblem(kSource, __LINE__, u"The user fields of the open document could not be read.");
  }
}

namespace {

// The user field at `index` of the open document, or none when it has no such field.
IGenInfoUserFieldPtr UserField(const IHXTIFF50Ptr& file, unsigned long index) {
  IGeneralInformationPtr information;
  if (file) information = file->GetGeneralInformationGroupValue();
  if (!information || index >= information->GetGenInfoUserFieldQtyValue()) return nullptr;
  return information->GetGenInfoUserFieldValue(static_cast<ULONG>(index));
}

}  // namespace

void CVQDViewClass::OnUserFieldNameTextChange(unsigned long index, const CString& text) {
  try {
    IGenInfoUserFieldPtr field = UserField(GetInspectionFile(), index);
    if (!field) return;
    if (FAILED(field->SetName(_bstr_t(text.GetString())))) _com_issue_error(E_FAIL);
    // The list names the field as it is now called; the text being typed is left alone.
    if (index < kListedFields && index < m_params[kFieldPosition]->GetListItemQuantity())
      m_params[kFieldPosition]->SetValue(ListedName(text, index), static_cast<unsigned char>(index));
    UpdateReadingFilename();
  } catch (const _com_error&) {
    ReportProblem(kSource, __LINE__, u"The name of the user field could not be written.");
    UpdateParam(false);
  }
}

void CVQDViewClass::OnUserFieldValueTextChange(unsigned long index, const CString& text) {
  try {
    IGenInfoUserFieldPtr field = UserField(GetInspectionFile(), index);
    if (!field) return;
    if (FAILED(field->SetValue(_bstr_t(text.GetString())))) _com_issue_error(E_FAIL);
    UpdateReadingFilename();
  } catch (const _com_error&) {
    ReportProblem(kSource, __LINE__, u"The value of the user field could not be written.");
    UpdateParam(false);
  }
}

void CVQDViewClass::OnUserFieldEnableToggleChange(unsigned long index, bool enable) {
  try {
    IGenInfoUserFieldPtr field = UserField(GetInspectionFile(), index);
    if (!field) return;
    if (FAILED(field->SetEnable(enable ? 1 : 0))) _com_issue_error(E_FAIL);
    UpdateReadingFilename();
  } catch (const _com_error&) {
    ReportProblem(kSource, __LINE__, u"The user field could not be changed.");
    UpdateParam(false);
  }
}

void CVQDViewClass::UpdateMenu1SubMenu5(const bool& describe) {
  if (!describe) return;
  for (CVQDControl* control : m_params) SetEmptyParam(control);
  SetNotesEditNotesControl(m_params[kEditNotesPosition]);
  SetNotesEditHeaderControl(m_params[kEditHeaderPosition]);
}

void CVQDViewClass::SetNotesEditNotesControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kEditNotesText), VQD_NO_HELP_ID);
}

void CVQDViewClass::SetNotesEditHeaderControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kEditHeaderText), VQD_NO_HELP_ID);
}

void CVQDViewClass::EditNotes() { EditGeneralInformationText(false); }

void CVQDViewClass::EditHeader() { EditGeneralInformationText(true); }

void CVQDViewClass::EditGeneralInformationText(bool header) {
  // A command from afar opens no box.
  if (m_remoteControl) return;
  try {
    IHXTIFF50Ptr file = GetInspectionFile();
    IGeneralInformationPtr information;
    if (file) information = file->GetGeneralInformationGroupValue();
    if (!information) {
      ReportProblem(kSource, __LINE__, u"The open document has no notes to edit.");
      return;
    }
    const CString before = Text(header ? information->GetHeaderValue() : information->GetNotesValue());
    CMessagesWrapper memo(this);
    memo.SetKeyboardStrings(m_keypad);
    // 0: the user keeps the changes; anything else leaves the document as it was.
    if (memo.InputMemoDlg(AfxGetStaticModuleState(), header ? kHeaderTitle : kNotesTitle, before) != 0) return;
    const _bstr_t text(memo.GetInputMemoText().GetString());
    if (FAILED(header ? information->SetHeader(text) : information->SetNotes(text))) _com_issue_error(E_FAIL);
    UpdateReadingFilename();
  } catch (const _com_error&) {
    ReportProblem(kSource, __LINE__,
                  header ? u"The header of the open document could not be written."
                         : u"The notes of the open document could not be written.");
  }
}
