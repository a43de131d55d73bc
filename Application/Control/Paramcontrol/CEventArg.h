// Arguments of the events a box raises; all travel by value.
#pragma once

#include "Platform/Kernel/CString.h"

enum : long {
  VQD_EVENT_CHANGE = 0,
  VQD_EVENT_DELAY = 1,
  VQD_EVENT_ACCEPT = 2,
};

class CEventArg {
 public:
  explicit CEventArg(long kind = VQD_EVENT_CHANGE) : m_kind(kind) {}
  virtual ~CEventArg() = default;
  CEventArg(const CEventArg&) = default;
  CEventArg& operator=(const CEventArg&) = default;

  long m_kind;
};

class CEditTextEventArg : public CEventArg {
 public:
  // Leaves m_kind at VQD_EVENT_CHANGE, the default of the base constructor.
  CEditTextEventArg() = default;
  CEditTextEventArg(long kind, const CString& text, double value, long signedValue, unsigned long unsignedValue)
      : CEventArg(kind), m_text(text), m_value(value), m_signed(signedValue), m_unsigned(unsignedValue) {}

  CString m_text;
  double m_value = 0.0;
  long m_signed = 0;
  unsigned long m_unsigned = 0;
};

class CListSelectionEventArg : public CEventArg {
 public:
  CListSelectionEventArg() = default;
  CListSelectionEventArg(long kind, const CString& text, long index, unsigned long data)
      : CEventArg(kind), m_text(text), m_index(index), m_data(data) {}

  CString m_text;
  long m_index = 0;
  // All 32 bits set rather than 0, so an event built without data differs from one whose item data
  // is 0.
  unsigned long m_data = 0xFFFFFFFF;
};

class CListTextEventArg : public CListSelectionEventArg {
 public:
  CListTextEventArg() = default;
  // The base part copies its kind from selection, while m_edit keeps the kind it came with, so the
  // two m_kind fields can differ. Read the outer one for the list event.
  CListTextEventArg(const CListSelectionEventArg& selection, const CEditTextEventArg& edit)
      : CListSelectionEventArg(selection), m_edit(edit) {}

  CEditTextEventArg m_edit;
};

class CToggleEventArg : public CEventArg {
 public:
  // The kind is fixed to VQD_EVENT_ACCEPT, so a toggle event never carries the change or delay
  // kind unless m_kind is overwritten later.
  explicit CToggleEventArg(bool on = false) : CEventArg(VQD_EVENT_ACCEPT), m_on(on) {}

  bool m_on;
};
