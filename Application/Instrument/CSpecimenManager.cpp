#include "Application/Instrument/CSpecimenManager.h"

#include "Application/Instrument/InstrumentError.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kNoRadius = 0.01;
}  // namespace

IHXTIFF50Ptr CSpecimenManager::GetInspectionFilePointer() const { return m_document; }

ISpecimenDimensionPtr CSpecimenManager::GetSpecimenDimensionPointer() const {
  if (!m_document) RaiseInstrumentError(E_POINTER);
  ISpecimenDimensionPtr dimension = m_document->GetSpecimenDimensionPointerValue();
  if (!dimension) RaiseInstrumentError(E_POINTER);
  return dimension;
}

ISpecimenInformationPtr CSpecimenManager::GetSpecimenInformationPointer() const {
  if (!m_document) RaiseInstrumentError(E_POINTER);
  ISpecimenInformationPtr information = m_document->GetSpecimenInformationPointerValue();
  if (!information) RaiseInstrumentError(E_POINTER);
  return information;
}

double CSpecimenManager::GetThickness() const { return GetSpecimenDimensionPointer()->GetZ2Value(); }
double CSpecimenManager::GetOuterRadius() const { return GetSpecimenDimensionPointer()->GetExternalRadiusValue(); }
double CSpecimenManager::GetOuterDiameter() const { return 2 * GetOuterRadius(); }
double CSpecimenManager::GetOuterCircumference() const { return kPi * 2 * GetOuterRadius(); }
double CSpecimenManager::GetInnerRadius() const { return GetOuterRadius() - GetThickness(); }
double CSpecimenManager::GetInnerDiameter() const { return 2 * GetInnerRadius(); }
double CSpecimenManager::GetInnerCircumference() const { return kPi * GetInnerDiameter(); }
Specimen_enumType CSpecimenManager::GetType() const { return GetSpecimenInformationPointer()->GetTypeValue(); }

double CSpecimenManager::GetInspectionRadius() const {
  double radius = kNoRadius;
  switch (static_cast<long>(GetType())) {
    case Specimen_INFO_PLATE:
    case Specimen_INFO_OD: radius = GetOuterRadius(); break;
    case Specimen_INFO_ID: radius = GetInnerRadius(); break;
    default: break;
  }
  return radius == 0 ? kNoRadius : radius;
}

double CSpecimenManager::GetInspectionDiameter() const { return 2 * GetInspectionRadius(); }
double CSpecimenManager::GetInspectionCircumference() const { return kPi * 2 * GetInspectionRadius(); }
