// How a remote client names itself when it reserves, forces and releases an alarm output: two
// descriptions, compared exactly (letter case counts).
#pragma once

#include "Platform/Kernel/CString.h"

class CReservationInformations {
 public:
  CReservationInformations() = default;
  CReservationInformations(const CString& longDescription, const CString& shortDescription)
      : m_longDescription(longDescription), m_shortDescription(shortDescription) {}
  CReservationInformations(const CReservationInformations& other) = default;
  CReservationInformations& operator=(const CReservationInformations& other) = default;
  virtual ~CReservationInformations() = default;

  bool IsValid() const { return !m_longDescription.IsEmpty() && !m_shortDescription.IsEmpty(); }
  bool operator==(const CReservationInformations& other) const {
    return m_longDescription == other.m_longDescription && m_shortDescription == other.m_shortDescription;
  }
  void SetEmpty() {
    m_longDescription.Empty();
    m_shortDescription.Empty();
  }
  const CString& GetLongDescription() const { return m_longDescription; }
  void SetLongDescription(const CString& text) { m_longDescription = text; }
  const CString& GetShortDescription() const { return m_shortDescription; }
  void SetShortDescription(const CString& text) { m_shortDescription = text; }

 private:
  CString m_longDescription;
  CString m_shortDescription;
};
