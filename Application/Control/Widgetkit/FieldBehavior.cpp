#include "Application/Control/Widgetkit/FieldBehavior.h"

#include <cwctype>

#include "Platform/Window/VirtualKeys.h"

void FieldBehavior::_OnChar(UINT code, UINT, UINT) {
  if (m_pEdit->IsReadOnly()) return;
  const TCHAR c = static_cast<TCHAR>(code);
  if (std::iswprint(c)) {
    TypeChar(c);
    return;
  }
  int start = 0, end = 0;
  m_pEdit->GetSel(start, end);
  if (c == u'\b' && start < m_pEdit->GetWindowTextLength()) {
    ProcessKeyDown(VK_LEFT);
    return;
  }
  EnterChar(c);
}

void FieldBehavior::_OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (m_pEdit->IsReadOnly()) return;
  if (key == VK_UP || key == VK_DOWN) {
    StepField(key);
    return;
  }
  if (key == VK_DELETE) {
    int start = 0, end = 0;
    m_pEdit->GetSel(start, end);
    const int length = m_pEdit->GetWindowTextLength();
    if (end == length || start == length - 1) ProcessKeyDown(VK_DELETE);
    return;
  }
  Behavior::_OnKeyDown(key, repeat, flags);
}
